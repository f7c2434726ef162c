/*
 * Stores a motion-path point as a flat run of floats and reads it back, all or nothing. Write and
 * Read pair by array position alone, so a change of order in one needs the same change in the
 * other: index 9 is rotation in both.
 */
#include "GUI/ScenePlanning/SP_SplinePointClipboard.h"

#include "Service/Persistence/DB_MemFile.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kFloats = 12;

} // namespace

void SP_SplinePointClipboardInfo::Write(DB_MemFile& memory) const
{
    const float values[kFloats] = {position.x, position.y, position.z, tension, continuity, bias,
                                   pivot.x,    pivot.y,    pivot.z,    rotation, scaleX,   scaleY};
    memory.Write(values, sizeof values);
}

bool SP_SplinePointClipboardInfo::Read(DB_MemFile& memory)
{
    // Tested before reading, so a record cut short takes nothing from the memory.
    if (memory.BytesLeft() < static_cast<long long>(kSize))
        return false;
    float values[kFloats];
    if (memory.Read(values, sizeof values) != sizeof values)
        return false;
    // Another program may have put the record there: a value no path can
    // hold refuses the whole point.
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    position = C3DPoint(values[0], values[1], values[2]);
    tension = values[3];
    continuity = values[4];
    bias = values[5];
    pivot = C3DPoint(values[6], values[7], values[8]);
    rotation = values[9];
    scaleX = values[10];
    scaleY = values[11];
    return true;
}
