#include "Service/Drawing/CGraphicOps.h"

CGraphicOps::~CGraphicOps() = default;
