/*
 * Holds the defaulted CGraphicOpsRend destructor, defined out of line.
 */
#include "Service/Compositing/CGraphicOpsRend.h"

CGraphicOpsRend::~CGraphicOpsRend() = default;
