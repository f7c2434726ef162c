#include "Service/Canvas/VS_CanvasObjRegister.h"

VS_CanvasObjRegisterIntrf* VS_CanvasObjRegisterIntrf::_instance = nullptr;

VS_CanvasObjRegisterIntrf::~VS_CanvasObjRegisterIntrf() = default;
