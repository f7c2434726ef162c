#include "GUI/Views/CCanvasView.h"

#include "GUI/ToolFramework/DT_OverlayWindow.h"

#include "Service/Compositing/CCanvasObjAdapter.h"
#include "Service/Compositing/CAutoLightTableControl.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/COnionSkinControl.h"
#include "Service/Drawing/CGraphicOps.h"

#include <gtest/gtest.h>

TEST(CDrawingView, the_light_table_the_onion_skin_and_the_tools_are_canvas_objects_bound_to_the_view)
{
    CDrawingView view(nullptr, "DrawingView");
    std::vector<CCanvasObj*> const& objects = view.GetCanvas()->GetCanvasObjs();
    // Then the current drawing, the stroke display, and the drawing tools'
    // overlay, where the overlays start.
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_EQ(objects[2], view.GetCellIteratorCanvasAdapter());
    EXPECT_NE(objects[3], nullptr);
    EXPECT_NE(objects[4], nullptr);
    EXPECT_EQ(view.GetCanvas()->GetFirstOverlayIndex(), 4);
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

TEST(CCanvasView, the_overlay_is_made_once_and_kept_while_a_temporary_request_holds_it)
{
    CDrawingView view(nullptr, "DrawingView");
    EXPECT_EQ(view.GetOverlayWindow(), nullptr);
    DT_OverlayWindow* overlay = view.CreateOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetWidget(), view.GetCanvasWidget());
    EXPECT_EQ(overlay->GetCanvas(), view.GetCanvas());
    EXPECT_EQ(view.CreateOverlayWindow(), overlay);
    view.ReleaseOverlayWindow();
    EXPECT_EQ(view.GetOverlayWindow(), nullptr) << "a persistent overlay goes when released";

    overlay = view.CreateTemporaryOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(view.CreateOverlayWindow(), overlay);
    view.ReleaseOverlayWindow();
    EXPECT_EQ(view.GetOverlayWindow(), overlay) << "the temporary request keeps it";
}

TEST(CCanvasView, invalidating_clears_the_overlay)
{
    CDrawingView view(nullptr, "DrawingView");
    DT_OverlayWindow* overlay = view.CreateTemporaryOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    auto* cursor = new QWidget(view.GetCanvasWidget());
    cursor->setVisible(true);
    overlay->SetCursorWidget(cursor);
    view.InvalidateCanvas();
    EXPECT_FALSE(cursor->isVisibleTo(view.GetCanvasWidget()));
}

TEST(CVNCanvasWidget, a_host_without_a_view_paints_nothing_and_names_its_view_to_the_routing)
{
    CVNCanvasWidget host(nullptr);
    host.resize(40, 30);
    QObject* answer = &host;
    host.GetDelegate(&answer);
    EXPECT_EQ(answer, nullptr);
    QImage blank(40, 30, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    QImage painted = blank;
    host.render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(painted, blank);

    CDrawingView view(nullptr, "DrawingView");
    auto* widget = dynamic_cast<CVNCanvasWidget*>(view.GetCanvasWidget());
    ASSERT_NE(widget, nullptr);
    widget->GetDelegate(&answer);
    EXPECT_EQ(answer, &view);
    EXPECT_FALSE(view.HasPainted());
    EXPECT_EQ(view.GetSoftwarePicture(), nullptr);
}

TEST(CDrawingView, painting_without_an_editor_or_a_current_level_shows_a_blank_page)
{
    CDrawingView view(nullptr, "DrawingView");
    view.GetCanvasWidget()->resize(64, 48);
    QImage shown(64, 48, QImage::Format_ARGB32);
    shown.fill(Qt::black);
    view.GetCanvasWidget()->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    ASSERT_TRUE(view.HasPainted());
    ASSERT_NE(view.GetSoftwarePicture(), nullptr);
    EXPECT_EQ(view.GetSoftwarePicture()->size(), QSize(64, 48));
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(Qt::white));
    EXPECT_EQ(QColor(shown.pixel(63, 47)), QColor(Qt::white));
}
