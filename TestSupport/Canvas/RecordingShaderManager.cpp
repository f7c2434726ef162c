/*
 * Turns each colour transform into one log line; terms must hold sixteen floats.
 */
#include "TestSupport/Canvas/RecordingShaderManager.h"

#include <sstream>

void RecordingShaderManager::setColorTransform(float const* terms)
{
    std::ostringstream line;
    line << "terms";
    for (int k = 0; k < 16; ++k)
        line << ' ' << terms[k];
    log.push_back(line.str());
}
