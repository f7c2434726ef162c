/*
 * Gives the failure code whatever kind is asked for.
 */
#include "Platform/Desktop/PLD_Tablet.h"

std::int32_t ResendLastTabletEventofType(std::int32_t)
{
    return kTabletDriverNotAvailable;
}
