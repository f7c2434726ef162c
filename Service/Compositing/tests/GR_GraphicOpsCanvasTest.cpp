/*
 * Checks two ties that must be undone correctly: a canvas bound to graphics ops for a scope, and a
 * hook that links a bitmap to its cached texture. The first test watches the canvas held by the
 * ops' render part. The second watches the shared canvas object manager, which is reset first so
 * that its count covers this test alone.
 */
#include "Service/Compositing/GR_GraphicOpsCanvas.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VS_QVXBitmapHook.h"
#include "Service/Drawing/CGraphicOps.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

TEST(GR_GraphicOpsCanvas, binds_for_its_scope_and_a_second_attach_changes_nothing)
{
    CGraphicOps ops;
    RecordingCanvas before, first, second;
    ops.RendPart()->SetVisualCanvas(&before);
    {
        GR_GraphicOpsCanvas binding(ops, &first);
        EXPECT_EQ(ops.RendPart()->GetVisualCanvas(), &first);
        binding.Attach(ops, &second);
        EXPECT_EQ(ops.RendPart()->GetVisualCanvas(), &first) << "already bound";
        EXPECT_EQ(binding.GetCanvas(), &first);
    }
    EXPECT_EQ(ops.RendPart()->GetVisualCanvas(), &before);

    GR_GraphicOpsCanvas later;
    later.Attach(ops, &second);
    later.Detach();
    EXPECT_EQ(ops.RendPart()->GetVisualCanvas(), &before);
    ops.RendPart()->SetVisualCanvas(&first);
    // A second restore would overwrite &first, set by hand since the first Detach, with &before.
    later.Detach();
    EXPECT_EQ(ops.RendPart()->GetVisualCanvas(), &first) << "a detached binding puts nothing back";
    // The canvases are declared after ops and so are destroyed before it; this leaves no pointer
    // to them behind.
    ops.RendPart()->SetVisualCanvas(nullptr);
}

TEST(VS_QVXBitmapHook, a_change_of_the_pixels_marks_the_texture_dirty_and_the_texture_goes_with_the_hook)
{
    ResetCanvasLayerForTests();
    VS_CanvasObjManager& manager = *VS_CanvasObjManager::Instance();
    auto* hook = new VS_QVXBitmapHook;
    auto* other = new VS_QVXBitmapHook;
    EXPECT_NE(hook->GetCanvasObjId(), other->GetCanvasObjId());
    BM_QVXBitmap bitmap;
    bitmap.SetHook(hook);
    SmPtr<VS_Shader> texture(new TestShader);
    manager.AddCanvasObj(hook->GetCanvasObjId(), texture, 0.0f);

    bitmap.NotifyChange();
    EXPECT_TRUE(texture->IsDirty());
    // Replacing the hook removes the texture stored under its id, so the count falls from 1 to 0.
    bitmap.SetHook(other);
    EXPECT_EQ(manager.GetCount(), 0u);
}
