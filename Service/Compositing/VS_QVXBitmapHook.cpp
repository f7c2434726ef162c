/*
 * Ties a bitmap to a cached texture shader through the id of its hook. TextureShaderOf finds or
 * makes the shader, NotifyChange marks it stale, and the destructor takes it out of the manager.
 */
#include "Service/Compositing/VS_QVXBitmapHook.h"

#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_Framework.h"
#include "Service/Canvas/VS_TextureShader.h"

// The texture goes with the bitmap.
VS_QVXBitmapHook::~VS_QVXBitmapHook()
{
    VS_CanvasObjManager::Instance()->RemoveCanvasObj(m_id);
}

void VS_QVXBitmapHook::NotifyChange()
{
    VS_CanvasObjManager::Instance()->MarkAllCanvasObjAsDirty(m_id);
}

VS_QVXBitmapHook& VS_QVXBitmapHook::HookOf(BM_QVXBitmap& bitmap)
{
    if (auto* hook = dynamic_cast<VS_QVXBitmapHook*>(bitmap.GetHook()))
        return *hook;
    auto* hook = new VS_QVXBitmapHook;
    bitmap.SetHook(hook);
    return *hook;
}

SmPtr<VS_Shader> VS_QVXBitmapHook::TextureShaderOf(BM_QVXBitmap& bitmap)
{
    VS_CanvasObjManager* manager = VS_CanvasObjManager::Instance();
    // This must be read before HookOf, which installs a hook where there was none. A fresh id has
    // nothing cached, so the lookup is then skipped.
    const bool hooked = dynamic_cast<VS_QVXBitmapHook*>(bitmap.GetHook()) != nullptr;
    const VS_CanvasObjId id = HookOf(bitmap).GetCanvasObjId();
    SmPtr<VS_Shader> shader;
    if (hooked) {
        shader = manager->GetCanvasObj(id, 0.0f, 2.0f);
        if (shader && shader->IsDirty()) {
            // The stale entry leaves the manager before its replacement is added under the same
            // id.
            manager->RemoveCanvasObj(id);
            shader = SmPtr<VS_Shader>();
        }
    }
    if (!shader && VS_Framework::m_pInst) {
        if (VS_TextureShader* made = VS_Framework::m_pInst->CreateTextureShader(&bitmap)) {
            made->SetTile(false);
            shader = SmPtr<VS_Shader>(made);
            manager->AddCanvasObj(id, shader, 0.0f);
        }
    }
    return shader;
}
