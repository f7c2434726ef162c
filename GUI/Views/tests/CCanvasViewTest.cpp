#include "GUI/Views/CCanvasView.h"

#include "Service/Compositing/CCanvasObjAdapter.h"
#include "Service/Compositing/CAutoLightTableControl.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/COnionSkinControl.h"
#include "Service/Drawing/CGraphicOps.h"

#include <gtest/gtest.h>

TEST(CDrawingView, the_light_table_then_the_onion_skin_are_canvas_objects_bound_to_the_view)
{
    CDrawingView view(nullptr, "DrawingView");
    std::vector<CCanvasObj*> const& objects = view.GetCanvas()->GetCanvasObjs();
    ASSERT_EQ(objects.size(), 2u);
    auto* lightTable = dynamic_cast<CCanvasObjAdapter<CAutoLightTableControl>*>(objects[0]);
    auto* onionSkin = dynamic_cast<CCanvasObjAdapter<COnionSkinControl>*>(objects[1]);
    ASSERT_TRUE(lightTable && onionSkin) << "the light table lies behind the onion skins";
    ASSERT_NE(view.GetAutoLightTableControl(), nullptr);
    EXPECT_EQ(lightTable->GetTarget(), view.GetAutoLightTableControl());
    EXPECT_EQ(onionSkin->GetTarget(), view.GetOnionSkinControl());
    EXPECT_EQ(view.GetAutoLightTableControl()->GetCanvas(), view.GetCanvas());
    EXPECT_EQ(view.GetOnionSkinControl()->GetCanvas(), view.GetCanvas());

    CMainSceneView camera(nullptr, nullptr, true, "CameraView");
    EXPECT_NE(camera.GetOnionSkinControl(), nullptr);
    EXPECT_EQ(camera.GetAutoLightTableControl(), nullptr);
    EXPECT_TRUE(camera.GetCanvas()->GetCanvasObjs().empty());
}

TEST(CCanvasObjAdapter, a_missing_control_draws_nothing)
{
    struct Counted
    {
        int draws = 0;
        void Draw(CGraphicOps&) { ++draws; }
    } target;
    CGraphicOps ops;
    CCanvasObjAdapter<Counted>(&target).Draw(ops);
    CCanvasObjAdapter<Counted>(nullptr).Draw(ops);
    EXPECT_EQ(target.draws, 1);
}
