#include "Nimbrel/IC.h"

namespace IC {

bool isICloudSupported()
{
    return false;
}

} // namespace IC
