/*
 * Gives the stroke record its defaulted constructor and virtual destructor.
 */
#include "Service/Geometry/GR_StrokeData.h"

GR_StrokeData::GR_StrokeData() = default;
GR_StrokeData::~GR_StrokeData() = default;
