/*
 * Starts the installed register as null and gives ProvideCanvasObj a default that finds nothing,
 * so overriding it is optional.
 */
#include "Service/Canvas/VS_CanvasObjRegister.h"

#include "Service/Canvas/VS_Shader.h"

VS_CanvasObjRegisterIntrf* VS_CanvasObjRegisterIntrf::_instance = nullptr;

VS_CanvasObjRegisterIntrf::~VS_CanvasObjRegisterIntrf() = default;

SmPtr<VS_Shader> VS_CanvasObjRegisterIntrf::ProvideCanvasObj(VS_CanvasObjId)
{
    return SmPtr<VS_Shader>();
}
