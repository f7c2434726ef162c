// Drops onto the canvas views as the user makes them: files dragged from the
// desktop, and cells dragged from the exposure sheet.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_DropPreview.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragPayload.h"
#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

namespace canvas_drops_shell {

// Each test starts on a new project with a vector level current and the drawing view's frame at
// hand as the drop target. The tests then compare counts taken before and after a drag, so they
// don't depend on how many levels or undo steps a new project starts with.
class CanvasDropsShellTest : public ShellStoryTest
{
protected:
    // The project has to exist before a level can be made current, and the frame is read last,
    // from the environment that shows them. A failed ASSERT here ends SetUp, and the test body is
    // then not run, so the tests may use the frame without checking it.
    void SetUp() override
    {
        ShellTestApplication::Get()->OnFileNewIndirect();
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        CVNEditorEnvironment* drawing = ShellTestApplication::Get()->GetDrawingEnvironment();
        ASSERT_NE(drawing, nullptr);
        frame = drawing->GetCurrentFrame();
        ASSERT_NE(frame, nullptr) << "the drawing view is shown in a frame";
        // The desktop drags go as far as (60, 50), so a frame under 64 pixels either way is
        // enlarged to keep those points inside it.
        if (frame->width() < 64 || frame->height() < 64)
            frame->resize(320, 240);
    }
    // Lets the event loop run the import the drop left for its next turn.
    void FinishPendingDrop()
    {
        // Accepting the drop only queues the import, so results read straight after the drag would
        // still show the old project. The wait polls the frame's own flag; its result isn't
        // checked here, so an import that stays pending shows up in the expectations that follow.
        RunUntil([&] { return !frame->HasPendingFileDrop(); }, 10000);
    }
    // Collects the message boxes shown during the test, so that a test can count them and read
    // their text.
    ShellBoxes boxes;
    // Belongs to the drawing environment; the fixture borrows it and must not delete it.
    CScrollDrawView* frame = nullptr;
};

} // namespace canvas_drops_shell
using namespace canvas_drops_shell;

// Drags one picture and one text file together and follows both through the two stages: the drop
// itself, then the import in the event loop. The picture has to add one level and one undo step,
// and the text file one message. A second drag with the text file alone has to be refused while it
// is still over the view.
TEST_F(CanvasDropsShellTest, a_picture_dragged_from_the_desktop_onto_the_drawing_view_becomes_a_new_element_in_one_step)
{
    CvnTestTemp temp;
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(temp.file("walk.png"), "PNG"));
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    ASSERT_NE(project, nullptr);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // Taken before the drag, because the new project may already hold undo steps and levels of its
    // own.
    const std::size_t steps = undo->GetUndoCount();
    const int levels = project->GetCurrentDopeSheet()->GetSPCompositionOrder()->GetSize();

    // The import options come up after the drop; the user takes them as they are.
    int asked = 0;
    // The answer has to be in place before the drag starts, since the dialog blocks inside its own
    // loop once it opens. The counter shows that two files in one drop still bring up one dialog.
    CvnAnswerNextModal([&asked](QWidget* modal) {
        ++asked;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    // The test writes walk.png but never notes.txt, which is here just a path with an ending that
    // is no picture's. The pointer takes two steps, so the record holds a first step that can be
    // examined apart from the last.
    const auto record = CvnDragFiles(frame, {temp.file("walk.png"), temp.file("notes.txt")}, {{40, 40}, {60, 50}});
    ASSERT_TRUE(record.dropped);
    EXPECT_EQ(record.steps.front().action, Qt::CopyAction) << "the picture is offered as a copy";
    FinishPendingDrop();

    EXPECT_EQ(asked, 1) << "the import options are asked once";
    // Has to be an ASSERT: the next check reads the first box, which doesn't exist if the list is
    // empty.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown.front().text.utf8().find("Unsupported file format: notes.txt.\n[E1176]"), std::string::npos)
        << "the text file is named after the drop";
    EXPECT_EQ(project->GetCurrentDopeSheet()->GetSPCompositionOrder()->GetSize(), levels + 1)
        << "the picture is a new element; the text file is left out";
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String(CScrollDrawView::kDropUndoLabel));
    // An open mark would mean that the step begun for the drop was never closed, so later edits
    // could end up in it.
    EXPECT_FALSE(undo->IsUndoMarkOpen());
    // A single undo has to bring the level count back, which shows that the whole import sits in
    // that one step.
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(project->GetCurrentDopeSheet()->GetSPCompositionOrder()->GetSize(), levels);

    // A text file alone is no picture: refused where it is dragged.
    boxes.shown.clear();
    // One point is enough, as the answer is looked for on the first move. No FinishPendingDrop is
    // needed, because a refused drag leaves nothing to import.
    const auto text = CvnDragFiles(frame, {temp.file("notes.txt")}, {{40, 40}});
    EXPECT_FALSE(text.steps.front().accepted);
    EXPECT_TRUE(boxes.shown.empty());
}

// Plays a drag of a vector level's cells over the view through a scripted source in place of the
// platform's. The view may preview them, but it has to refuse the drop, clear the preview and
// leave the undo list as it was.
TEST_F(CanvasDropsShellTest, cells_dragged_from_the_sheet_over_the_drawing_view_show_their_strokes_but_drop_nothing)
{
    DT_DrawingToolManager* tools = ShellTestApplication::Get()->GetDrawingEnvironment()->GetDrawingToolManager().get();
    ASSERT_NE(tools, nullptr);
    auto* descriptors = new DD_DragLevelDescriptorList;
    descriptors->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    DD_DragObject cells(nullptr, descriptors, nullptr, nullptr, 0);
    DD_DragSource source;
    // The plain pointer is kept because the steps it records are read from it after the drag,
    // while the source it was given to is still in scope.
    auto* script = new CvnScriptedDragSource(frame, {{30, 30}, {50, 40}}, {}, false);
    source.SetNativeDragSource(script);
    // The offer starts empty and gains copy and move, so the refusal below comes from the view and
    // not from a source with nothing to offer.
    DD_DropMode offer = DD_DropReceiver::Nothing();
    offer.SetDrop(DD_DropMode::eCopy, true);
    offer.SetDrop(DD_DropMode::eMove, true);
    const std::size_t steps = CAnimationSetObj::s_pAS->GetUndoRedoManager()->GetUndoCount();
    EXPECT_FALSE(source.DoDragAndDrop(offer, cells).IsDrop());
    EXPECT_FALSE(script->GetSteps().front().accepted) << "no drop is offered";
    EXPECT_FALSE(tools->GetDropPreview().shown) << "the preview went with the drag";
    EXPECT_EQ(CAnimationSetObj::s_pAS->GetUndoRedoManager()->GetUndoCount(), steps);
}

// Here the picture travels as the application's own drag format instead of as file paths. The
// payload names a library node by its id, and the drop has to end as the desktop one does: one new
// level and one undo step.
TEST_F(CanvasDropsShellTest, a_picture_dragged_from_the_library_onto_the_drawing_view_becomes_a_new_element_in_one_step)
{
    CvnTestTemp temp;
    QImage sky(8, 8, QImage::Format_ARGB32);
    sky.fill(qRgb(90, 160, 230));
    ASSERT_TRUE(sky.save(temp.file("sky.png"), "PNG"));
    // The root holds its child through a unique_ptr, so the plain picture pointer below is good as
    // long as this local lives, which is until the end of the test.
    QV_CatalogRootNode library{UT_String("Local")};
    auto* picture = static_cast<QV_ImageFileNode*>(library.AddChild(std::make_unique<QV_ImageFileNode>(
        &library, UT_String("sky.png"), PL_FileSpec(UT_String(temp.file("sky.png").toStdU16String())), false)));
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    ASSERT_NE(project, nullptr);
    // The payload carries the node's id, so the project must be able to get from that id back to
    // this very node.
    ASSERT_EQ(project->FindTemplateNode(picture->GetId()), picture);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    const int levels = project->GetCurrentDopeSheet()->GetSPCompositionOrder()->GetSize();

    // What the library's list writes when the file is dragged out of it.
    DD_DropMode copyOnly = DD_DropMode::GetClipBoardDefault();
    // With move and link taken away copy is what remains, which is why the drag is expected to
    // return eCopy below.
    copyOnly.SetDrop(DD_DropMode::eMove, false);
    copyOnly.SetDrop(DD_DropMode::eLink, false);
    const DD_DragObject dragged(new DD_DragFile(picture->GetId(), picture->GetName()),
                                picture->CreateDragFileDescriptor(), nullptr, nullptr, 76);
    const std::string bytes = DD_DragPayload::Write(dragged, copyOnly, {}, UT_Id::FromInt64(31));
    QMimeData data;
    // The size is given explicitly because the payload is binary: a zero byte inside it would
    // otherwise end the array early.
    data.setData(QStringLiteral("application/cvn.dd"), QByteArray(bytes.data(), int(bytes.size())));
    CvnAnswerNextModal([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    CvnScriptedDragSource::Record record;
    // The record is filled by reference while the drag runs, so it may be read only after this
    // call. The returned mode is what the source learns about the drop.
    EXPECT_EQ(CvnRunScriptedDrag(frame, {QPoint(40, 40), QPoint(44, 42)}, {}, true, data, Qt::CopyAction, record),
              DD_DropMode::eCopy);
    ASSERT_TRUE(record.dropped);
    FinishPendingDrop();

    // On failure the first box's text goes into the log, which tells why the import complained.
    EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? std::string() : boxes.shown[0].text.utf8());
    EXPECT_EQ(project->GetCurrentDopeSheet()->GetSPCompositionOrder()->GetSize(), levels + 1)
        << "the library picture is a new element";
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_FALSE(undo->IsUndoMarkOpen());
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(project->GetCurrentDopeSheet()->GetSPCompositionOrder()->GetSize(), levels);
}

namespace canvas_drops_shell {

// Strokes in the panel's own sub-layers.
std::size_t PanelStrokes(GR_PageElementObj const& panel)
{
    std::size_t strokes = 0;
    // Layers without a drawing and nodes without a layer are passed over. A panel nobody has drawn
    // in therefore gives 0, the value expected before the drop and again after the undo.
    for (auto const& layer : panel.GetLayers())
        if (layer.drawing)
            for (GR_LayerNode const* node = layer.drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
                if (node->GetLayer())
                    strokes += node->GetLayer()->GetStrokeCount();
    return strokes;
}

} // namespace canvas_drops_shell

// With drops going into the drawing, a picture dropped on a page's panel is
// traced into that panel: one undo step, the rest of the project untouched.
TEST_F(CanvasDropsShellTest, a_picture_dropped_on_a_panel_of_a_page_is_traced_into_that_panel_in_one_step)
{
    using GuiConfig = UT_Config<GUT_ConfigGUI>;
    using CoreConfig = UT_Config<UT_ConfigCore>;
    // Being a destructor, the clean-up also runs when a failed ASSERT leaves the test early. It
    // erases both entries instead of writing false, so no override stays behind for later tests.
    struct Restore
    {
        ~Restore()
        {
            GuiConfig::_boolConfigs.erase(GUT_ConfigGUI::eCanvasDropsIntoDrawing);
            CoreConfig::_boolConfigs.erase(UT_ConfigCore::eCurrentPageElementFallback);
        }
    } restore;
    GuiConfig::_boolConfigs[GUT_ConfigGUI::eCanvasDropsIntoDrawing] = true;
    // Only the panel under the drop may take the strokes.
    CoreConfig::_boolConfigs[UT_ConfigCore::eCurrentPageElementFallback] = false;

    // A page whose one panel is a 1000-unit square framed around the origin.
    auto* style = new GR_PageElementStyle(GR_PageElementStyle::ePanel);
    GR_BezierPath2d outline;
    // Four corners take five points: the last repeats the first, (-500, -500), to close the
    // outline.
    outline.SetChecked({GR_BezierPath2d::Point(GR_Point2d(-500, -500)), GR_BezierPath2d::Point(GR_Point2d(500, -500)),
                        GR_BezierPath2d::Point(GR_Point2d(500, 500)), GR_BezierPath2d::Point(GR_Point2d(-500, 500)),
                        GR_BezierPath2d::Point(GR_Point2d(-500, -500))},
                       {}, 1);
    style->SetFrameCountour({outline});
    // The panel refers to its style by id, so the style has to be in the repository before
    // SetStyleID is called.
    const UT_Id square = GR_PageElementStyleRepository::Instance().AddStyle(style);
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    ASSERT_NE(project, nullptr);
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    const SceneTests::PageLevel made = SceneTests::AddPageLevel(*scene, UT_String("Pages"));
    ASSERT_NE(made.page, nullptr);
    GR_PageElementObj* panel = made.page->CreatePageElement(nullptr);
    ASSERT_NE(panel, nullptr);
    panel->SetStyleID(square, false);
    // An empty box would mean the style gave the panel no extent, and then no drop point could hit
    // it.
    ASSERT_FALSE(panel->GetWorldBBox().IsEmpty());
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The page's cell at frame 0 is made current first and the observers are told afterwards, so
    // that they find the new position when they look.
    cells.SetCurrentPos(
        0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, made.level->GetLevelId()));
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));

    // Where the panel's left edge shows, in the frame the drag crosses.
    CCanvasView* view = ShellTestApplication::Get()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(view, nullptr);
    QWidget* canvas = view->GetCanvasWidget();
    // Painting the canvas once lets the view settle before its graphics context is asked to
    // convert a point.
    canvas->grab();
    UT_Point device(0, 0);
    // (-500, 0) is the middle of the left edge, which runs from (-500, -500) to (-500, 500).
    view->GetGrOps()->ModelToDevice(GR_Point2d(-500, 0), device);
    ASSERT_TRUE(canvas->rect().contains(device.x, device.y)) << device.x << ", " << device.y;
    const QPoint onEdge = canvas->mapTo(frame, QPoint(device.x, device.y));
    // Two pixels in from the top right corner: on a canvas 320 wide this is (318, 2), far from the
    // left edge used for the accepted drop.
    const QPoint away = canvas->mapTo(frame, QPoint(canvas->width() - 2, 2));

    CvnTestTemp temp;
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    // The ink is a black block of 20 by 20 pixels with a white margin of 10 on each side, so there
    // is a clear edge to trace.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(picture.save(temp.file("ink.png"), "PNG"));
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    const int levels = scene->GetSPCompositionOrder()->GetSize();

    // Away from the panel the drop is refused and nothing changes.
    const auto refused = CvnDragFiles(frame, {temp.file("ink.png")}, {away});
    EXPECT_FALSE(refused.steps.back().accepted);
    EXPECT_EQ(undo->GetUndoCount(), steps);
    EXPECT_EQ(PanelStrokes(*panel), 0u);

    // There is no wait for a pending drop here: the strokes must be in the panel when the drag
    // returns. The test never writes more.png, and still no message box may appear.
    const auto record = CvnDragFiles(frame, {temp.file("ink.png"), temp.file("more.png")}, {onEdge});
    ASSERT_TRUE(record.dropped);
    EXPECT_TRUE(record.steps.back().accepted);
    EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? std::string() : boxes.shown[0].text.utf8());
    EXPECT_EQ(made.page->GetCurrentPageElementID(), panel->GetID()) << "the panel under the drop is made current";
    EXPECT_GT(PanelStrokes(*panel), 0u) << "the picture's ink is traced into the panel";
    // The level count tells this way of dropping from the other one, which would have added an
    // element.
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetSize(), levels) << "no new element";
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String(CScrollDrawView::kDropUndoLabel));
    EXPECT_FALSE(undo->IsUndoMarkOpen());
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(PanelStrokes(*panel), 0u) << "undo takes the traced strokes away";
}
