/*
 * Makes shaders through the canvas framework and files them with the canvas object manager under a
 * colour's canvas-object id. Gradients and textures are added when a colour or bitmap is handed
 * in, a gradient can also be made on demand from its id alone, and the three setters look a
 * registered shader up again and change it in place. Without a framework nothing is made or
 * registered.
 */
#include "Service/Color/CM_ColorCanvasObjRegisterImplementation.h"

#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Color/CM_Color.h"
#include "Service/Canvas/VS_Framework.h"
#include "Service/Canvas/VS_GradientShader.h"
#include "Service/Canvas/VS_TextureShader.h"

namespace {

template <class S>
S* FindShader(VS_CanvasObjId id)
{
    // The manager's own reference has to keep the shader alive once this local one is gone. A null
    // look-up result stays null through the dynamic_cast.
    SmPtr<VS_Shader> shader = VS_CanvasObjManager::Instance()->GetCanvasObj(id, 0.0f, 2.0f);
    // Ids of gradients only reach SetLinear and ids of textures the other
    // two, so the wrong kind means the caller mixed them up: skip it.
    return dynamic_cast<S*>(shader.get());
}

} // namespace

CM_ColorCanvasObjRegisterImplementation::~CM_ColorCanvasObjRegisterImplementation() = default;

CM_ColorCanvasObjRegisterImplementation* CM_ColorCanvasObjRegisterImplementation::Install()
{
    // Built on the first call; later calls hand out the same object, which callers must not
    // delete.
    static CM_ColorCanvasObjRegisterImplementation implementation;
    _instance = &implementation;
    return &implementation;
}

void CM_ColorCanvasObjRegisterImplementation::AddGradientCanvasObj(VS_CanvasObjId id, CM_Color* color)
{
    // Without a back-end yet, the first look-up makes the shader.
    VS_Framework* framework = VS_Framework::m_pInst;
    SmPtr<VS_Shader> shader(framework ? framework->CreateGradientShader(color) : nullptr);
    if (shader)
        VS_CanvasObjManager::Instance()->AddCanvasObj(id, shader, 0.0f);
}

void CM_ColorCanvasObjRegisterImplementation::AddTextureCanvasObj(VS_CanvasObjId id, BM_QVXBitmap* bitmap)
{
    VS_Framework* framework = VS_Framework::m_pInst;
    SmPtr<VS_Shader> shader(framework ? framework->CreateTextureShader(bitmap) : nullptr);
    if (shader)
        VS_CanvasObjManager::Instance()->AddCanvasObj(id, shader, 0.0f);
}

SmPtr<VS_Shader> CM_ColorCanvasObjRegisterImplementation::ProvideCanvasObj(VS_CanvasObjId id)
{
    CM_Color* color = CM_Color::FindByCanvasObjId(id);
    VS_Framework* framework = VS_Framework::m_pInst;
    VS_GradientShader* made = color && framework ? framework->CreateGradientShader(color) : nullptr;
    if (!made)
        return SmPtr<VS_Shader>();
    // A SetLinear call that came before the shader existed changed nothing, so the flag is taken
    // from the colour here, before the shader is registered. A colour type other than
    // eLinearGradient gives false.
    made->m_linear = color->GetColorType() == CM_Color::eLinearGradient;
    SmPtr<VS_Shader> shader(made);
    VS_CanvasObjManager::Instance()->AddCanvasObj(id, shader, 0.0f);
    return shader;
}

void CM_ColorCanvasObjRegisterImplementation::DestroyAllCanvasObj(VS_CanvasObjId id)
{
    VS_CanvasObjManager::Instance()->DestroyAllCanvasObj(id);
}

void CM_ColorCanvasObjRegisterImplementation::SetTile(VS_CanvasObjId id, bool tile)
{
    if (VS_TextureShader* shader = FindShader<VS_TextureShader>(id))
        shader->SetTile(tile);
}

void CM_ColorCanvasObjRegisterImplementation::SetLinear(VS_CanvasObjId id, bool linear)
{
    if (VS_GradientShader* shader = FindShader<VS_GradientShader>(id))
        shader->m_linear = linear;
}

void CM_ColorCanvasObjRegisterImplementation::SetDeformable(VS_CanvasObjId id, bool deformable)
{
    if (VS_TextureShader* shader = FindShader<VS_TextureShader>(id))
        shader->setDeformable(deformable);
}
