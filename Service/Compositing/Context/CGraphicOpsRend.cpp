#include "Service/Compositing/Context/CGraphicOpsRend.h"

CGraphicOpsRend::~CGraphicOpsRend() = default;
