#include "Service/Color/CM_BaseColorObj.h"

CM_BaseColorObj::~CM_BaseColorObj() = default;

bool CM_BaseColorObj::IsOpaque(CM_StyleId const&) const
{
    return true;
}
