#include "Service/Canvas/VS_CanvasObjRegister.h"

namespace {
VS_CanvasObjId g_lastCanvasObjId = 0;
}

VS_CanvasObjId VS_CanvasObjIdFriend::GetUniqueId()
{
    return ++g_lastCanvasObjId;
}

VS_CanvasObjRegisterIntrf* VS_CanvasObjRegisterIntrf::_instance = nullptr;

VS_CanvasObjRegisterIntrf::~VS_CanvasObjRegisterIntrf() = default;
