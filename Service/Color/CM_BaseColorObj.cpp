#include "Service/Color/CM_BaseColorObj.h"

CM_BaseColorObj::~CM_BaseColorObj() = default;
