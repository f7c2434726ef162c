// The contour editor in the running program: a brush loop drawn on the
// drawing view, the tool chosen from the Tools menu, the loop clicked and
// one of its anchors dragged; the outline in the drawing and on the screen,
// the undo step and its exact reversal.
#include "GUI/Application/tests/Shell/ShellDrawingView.h"
#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/DrawingTools/DT_ContourEditingTool.h"
#include "GUI/DrawingTools/DT_DrawingTools.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QFileInfo>

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace contour_editor_shell {

using shell_view::Differing;
using shell_view::Mouse;
using shell_view::Shown;

// The tests steer the program through mouse events in device pixels and read the result back in
// model coordinates from the drawing. Device and the view's graphics operations translate between
// the two. A drawing is compared in two ways: Bytes for exact equality within one session, and
// Outline for the geometry, which can be held on to after the project is closed.
class ContourEditorShellTest : public ShellDrawingViewTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenDrawingView(320, 240));
        // The first paint lays out the view. Without it the canvas size and the pixel positions
        // the tests work out from it could still change.
        Shown(canvas);
    }
    void TearDown() override
    {
        // Pending editor refreshes are run now, while the view and the project they concern still
        // exist.
        App()->RefreshAllEditorsDelayed();
        ShellDrawingViewTest::TearDown();
    }
    // Drags a circle from 0 to 380 degrees, so the end runs 20 degrees over the start and the loop
    // is surely closed. The moves come every 5 degrees, and positions are rounded to whole pixels:
    // with a radius of 48, 90 degrees is the centre plus (0, 48), which is downwards on the
    // screen.
    void Loop(QPoint centre, int radius)
    {
        auto at = [&](double degrees) {
            const double a = degrees * M_PI / 180.0;
            return centre + QPoint(int(std::lround(radius * std::cos(a))), int(std::lround(radius * std::sin(a))));
        };
        Mouse(canvas, QEvent::MouseButtonPress, at(0), Qt::LeftButton);
        for (double d = 5; d < 380; d += 5)
            Mouse(canvas, QEvent::MouseMove, at(d), Qt::LeftButton);
        // The release passes no button, since in Qt the buttons of a release event no longer
        // include the one let go.
        Mouse(canvas, QEvent::MouseButtonRelease, at(380), Qt::NoButton);
    }
    void Click(QPoint at)
    {
        Mouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(canvas, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // Looked up afresh at each call, so it follows the view's current drawing. It gives null when
    // there is none or when it is not a vector drawing.
    GR_VectorDrawingObj* Drawing() { return dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()); }
    QPoint Device(GR_Point2d const& model)
    {
        UT_Point d;
        drawing->GetCurrentContext()->GetGrOps()->ModelToDevice(model, d);
        return QPoint(d.x, d.y);
    }
    std::string Bytes()
    {
        DB_MemFile file;
        {
            // The inner block ends the store's life before the buffer is read. The string is built
            // from pointer and length, so zero bytes in the data do not cut it short.
            CPersistentStore store(&file, true);
            Drawing()->Store(store);
        }
        return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
    }
    // Every stroke of a drawing as its points, bottom layer first.
    static std::vector<std::vector<GR_Point2d>> Outline(GR_VectorDrawingObj* vector)
    {
        // The points are copied, so the result stays valid when the drawing changes or is deleted.
        // Two outlines are equal when they have the same strokes in the same order with the same
        // points.
        std::vector<std::vector<GR_Point2d>> out;
        for (GR_LayerNode* n = vector->GetBottomLayerNode(); n; n = n->GetNextLayerNode())
            for (GR_VectorStroke* s : n->GetLayer()->GetStrokes()) {
                std::vector<GR_Point2d> points;
                for (std::size_t i = 0; i < s->GetPath().GetPointCount(); ++i)
                    points.push_back(s->GetPath().GetPoint(i));
                out.push_back(points);
            }
        return out;
    }
    // A pixel of the anchor squares' blue within two pixels of the point.
    static bool BlueNear(QImage const& image, QPoint at)
    {
        // Looks at up to 25 pixels, leaving out those beyond the image's edge. The colour must
        // match exactly, so a blend at the rim of a square does not count, and the small search
        // area makes up for rounding in the position.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                if (!image.rect().contains(p))
                    continue;
                const QRgb c = image.pixel(p);
                if (qRed(c) == 64 && qGreen(c) == 128 && qBlue(c) == 255)
                    return true;
            }
        return false;
    }

};

} // namespace contour_editor_shell
using namespace contour_editor_shell;

TEST_F(ContourEditorShellTest, an_anchor_of_a_brush_loop_dragged_bends_the_outline_in_one_undoable_step)
{
    App()->ChangeCurrentColor(CM_Rgba(220, 20, 20, 255));
    Trigger("brushTool");
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    // A fifth of the shorter side leaves room for the drag below, which ends at about one and a
    // half radii. In a view 240 high the radius is 48 and the drag ends near 72, well inside the
    // 120 available.
    const int radius = std::min(canvas->width(), canvas->height()) / 5;
    Loop(centre, radius);
    ASSERT_NE(Drawing(), nullptr);
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();

    Trigger("contourEditorTool");
    auto* tool = dynamic_cast<DT_ContourEditingTool*>(drawing->GetDrawingTool());
    ASSERT_NE(tool, nullptr);
    // Taken with the tool already chosen but nothing selected, so that the anchor squares are what
    // the click adds to the next picture.
    const QImage bare = Shown(canvas);

    // A click on the outline selects the loop and shows its anchors.
    Click(centre + QPoint(radius, 0));
    ASSERT_FALSE(tool->GetSelectedComponents().empty());
    ASSERT_FALSE(tool->GetAnchorTable().empty());
    const QImage selected = Shown(canvas);
    // Whichever anchor comes first in the table will do. Its key is a model point, which has to be
    // turned into a pixel before the mouse can grip it.
    const GR_Point2d anchor = tool->GetAnchorTable().begin()->first;
    const QPoint grip = Device(anchor);
    EXPECT_TRUE(BlueNear(selected, grip)) << "the anchor square shows at " << grip.x() << "," << grip.y();
    EXPECT_FALSE(BlueNear(bare, grip));
    EXPECT_EQ(undo.GetUndoCount(), steps) << "selecting records nothing";

    // The anchor dragged outwards.
    const std::string before = Bytes();
    // Half the radius further out on the line from the centre. With the centre at (160, 120) and
    // the grip at (208, 120) this is (232, 120).
    const QPoint away = grip + (grip - centre) / 2;
    Mouse(canvas, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    for (int i = 1; i <= 8; ++i)
        Mouse(canvas, QEvent::MouseMove, grip + (away - grip) * i / 8, Qt::LeftButton);
    Mouse(canvas, QEvent::MouseButtonRelease, away, Qt::NoButton);

    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Contour Editing"));
    GR_Point2d target;
    drawing->GetCurrentContext()->GetGrOps()->DeviceToModel(UT_Point(away.x(), away.y()), target);
    // The moved anchor's place in the stroke is not known here, so all points are searched for the
    // one closest to where the pointer let go.
    double nearest = 1e9;
    for (GR_LayerNode* n = Drawing()->GetBottomLayerNode(); n; n = n->GetNextLayerNode())
        for (GR_VectorStroke* s : n->GetLayer()->GetStrokes())
            for (std::size_t i = 0; i < s->GetPath().GetPointCount(); ++i) {
                const GR_Point2d p = s->GetPath().GetPoint(i);
                nearest = std::min(nearest, std::hypot(p.x - target.x, p.y - target.y));
            }
    // One pixel's length in model units, so the tolerance holds at whatever zoom the view has.
    // Half a pixel more than one leaves room for the rounding of grip and target to whole pixels.
    const double pixel = drawing->GetCurrentContext()->GetGrOps()->DeviceToModel(1.0);
    EXPECT_LT(nearest, 1.5 * pixel) << "an outline point follows the pointer (" << pixel << " a pixel)";
    const std::string after = Bytes();
    EXPECT_NE(after, before);
    const QImage bent = Shown(canvas);
    EXPECT_GT(Differing(selected, bent), 20) << "the outline is drawn bent";

    Trigger("editUndo");
    EXPECT_EQ(Bytes(), before) << "undo puts the loop back exactly";
    Trigger("editRedo");
    EXPECT_EQ(Bytes(), after);
}

TEST_F(ContourEditorShellTest, the_smooth_command_refits_the_selected_loop_and_the_edit_is_kept_in_the_saved_project)
{
    // Declared before the save helper, and therefore destroyed after it, so the folder exists for
    // as long as a save can be directed into it.
    CvnTestTemp temp;
    const QString saveTo = temp.file("Contoured");
    ShellSaveAs saving(saveTo);

    Trigger("brushTool");
    const QPoint centre(canvas->width() / 2, canvas->height() / 2);
    const int radius = std::min(canvas->width(), canvas->height()) / 5;
    Loop(centre, radius);
    Trigger("contourEditorTool");
    auto* tool = dynamic_cast<DT_ContourEditingTool*>(drawing->GetDrawingTool());
    ASSERT_NE(tool, nullptr);
    Click(centre + QPoint(radius, 0));
    ASSERT_FALSE(tool->GetAnchorTable().empty());
    UT_UndoRedoManager& undo = *drawing->GetAnimationSet()->GetUndoRedoManager();
    const std::size_t steps = undo.GetUndoCount();
    const auto before = Outline(Drawing());

    Trigger("smoothSelection");
    ASSERT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Contour Editing"));
    // This copy is what the reopened project is compared with, long after the drawing it was read
    // from has been closed.
    const auto smoothed = Outline(Drawing());
    EXPECT_NE(smoothed, before);
    EXPECT_FALSE(tool->GetSelectedComponents().empty()) << "the loop stays selected";
    EXPECT_TRUE(tool->GetSelectedAnchors().empty());

    Trigger("fileSave");
    const QString package = saveTo + ".qvpd";
    ASSERT_TRUE(QFileInfo(package).isDir());
    // The refreshes still waiting are run before the document they belong to is closed.
    App()->RefreshAllEditorsDelayed();
    App()->CloseWorkingDoc(false);
    // Objects marked with deleteLater go away when their event is delivered, and no event loop
    // runs here to do that. After this line the tool, the undo manager and the old drawing must
    // not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    // The global cell iterator read next gives the drawing of the current cell, so the reopened
    // project's vector level has to be made current first.
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    AS_DopeSheetDrawingObj* cell = AS_GlobalCellIteratorObservable::GetInstance().GetDrawing();
    ASSERT_NE(cell, nullptr);
    auto* reopened = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Outline(reopened), smoothed) << "the smoothed outline is kept";
}
