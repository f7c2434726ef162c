// Drops onto the canvas views as the user makes them: files dragged from the
// desktop, and cells dragged from the exposure sheet.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_DropPreview.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragPayload.h"
#include "Service/DragDrop/Drops/DD_FileDragAdapter.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

namespace canvas_drops_shell {

class CanvasDropsShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellTestApplication::Get()->OnFileNewIndirect();
        ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
        CVNEditorEnvironment* drawing = ShellTestApplication::Get()->GetDrawingEnvironment();
        ASSERT_NE(drawing, nullptr);
        frame = drawing->GetCurrentFrame();
        ASSERT_NE(frame, nullptr) << "the drawing view is shown in a frame";
        if (frame->width() < 64 || frame->height() < 64)
            frame->resize(320, 240);
    }
    void TearDown() override
    {
        ShellTestApplication::Get()->CloseWorkingDoc(false);
        ShellTestApplication::Get()->ResetQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Lets the event loop run the import the drop left for its next turn.
    void FinishPendingDrop()
    {
        QElapsedTimer waited;
        waited.start();
        while (frame->HasPendingFileDrop() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ShellBoxes boxes;
    CScrollDrawView* frame = nullptr;
};

} // namespace canvas_drops_shell
using namespace canvas_drops_shell;

TEST_F(CanvasDropsShellTest, a_picture_dragged_from_the_desktop_onto_the_drawing_view_becomes_a_new_element_in_one_step)
{
    CvnTestTemp temp;
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(temp.file("walk.png"), "PNG"));
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    ASSERT_NE(project, nullptr);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    const int levels = project->GetCurrentDopeSheet()->GetSPCompositionOrder()->GetSize();

    // The import options come up after the drop; the user takes them as they are.
    int asked = 0;
    CvnAnswerNextModal([&asked](QWidget* modal) {
        ++asked;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    const auto record = CvnDragFiles(frame, {temp.file("walk.png"), temp.file("notes.txt")}, {{40, 40}, {60, 50}});
    ASSERT_TRUE(record.dropped);
    EXPECT_EQ(record.steps.front().action, Qt::CopyAction) << "the picture is offered as a copy";
    FinishPendingDrop();

    EXPECT_EQ(asked, 1) << "the import options are asked once";
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(project->GetCurrentDopeSheet()->GetSPCompositionOrder()->GetSize(), levels + 1)
        << "the picture is a new element; the text file is left out";
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String(CScrollDrawView::kDropUndoLabel));
    EXPECT_FALSE(undo->IsUndoMarkOpen());
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(project->GetCurrentDopeSheet()->GetSPCompositionOrder()->GetSize(), levels);

    // A text file alone is no picture: refused where it is dragged.
    boxes.shown.clear();
    const auto text = CvnDragFiles(frame, {temp.file("notes.txt")}, {{40, 40}});
    EXPECT_FALSE(text.steps.front().accepted);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CanvasDropsShellTest, cells_dragged_from_the_sheet_over_the_drawing_view_show_their_strokes_but_drop_nothing)
{
    DT_DrawingToolManager* tools = ShellTestApplication::Get()->GetDrawingEnvironment()->GetDrawingToolManager().get();
    ASSERT_NE(tools, nullptr);
    auto* descriptors = new DD_DragLevelDescriptorList;
    descriptors->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    DD_DragObject cells(nullptr, descriptors, nullptr, nullptr, 0);
    DD_DragSource source;
    auto* script = new CvnScriptedDragSource(frame, {{30, 30}, {50, 40}}, {}, false);
    source.SetNativeDragSource(script);
    DD_DropMode offer = DD_DropReceiver::Nothing();
    offer.SetDrop(DD_DropMode::eCopy, true);
    offer.SetDrop(DD_DropMode::eMove, true);
    const std::size_t steps = CAnimationSetObj::s_pAS->GetUndoRedoManager()->GetUndoCount();
    EXPECT_FALSE(source.DoDragAndDrop(offer, cells).IsDrop());
    EXPECT_FALSE(script->GetSteps().front().accepted) << "no drop is offered";
    EXPECT_FALSE(tools->GetDropPreview().shown) << "the preview went with the drag";
    EXPECT_EQ(CAnimationSetObj::s_pAS->GetUndoRedoManager()->GetUndoCount(), steps);
}

TEST_F(CanvasDropsShellTest, a_picture_dragged_from_the_library_onto_the_drawing_view_becomes_a_new_element_in_one_step)
{
    CvnTestTemp temp;
    QImage sky(8, 8, QImage::Format_ARGB32);
    sky.fill(qRgb(90, 160, 230));
    ASSERT_TRUE(sky.save(temp.file("sky.png"), "PNG"));
    QV_CatalogRootNode library{UT_String("Local")};
    auto* picture = static_cast<QV_ImageFileNode*>(library.AddChild(std::make_unique<QV_ImageFileNode>(
        &library, UT_String("sky.png"), PL_FileSpec(UT_String(temp.file("sky.png").toStdU16String())), false)));
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->FindTemplateNode(picture->GetId()), picture);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    const std::size_t steps = undo->GetUndoCount();
    const int levels = project->GetCurrentDopeSheet()->GetSPCompositionOrder()->GetSize();

    // What the library's list writes when the file is dragged out of it.
    DD_DropMode copyOnly = DD_DropMode::GetClipBoardDefault();
    copyOnly.SetDrop(DD_DropMode::eMove, false);
    copyOnly.SetDrop(DD_DropMode::eLink, false);
    const DD_DragObject dragged(new DD_DragFile(picture->GetId(), picture->GetName()),
                                picture->CreateDragFileDescriptor(), nullptr, nullptr, 76);
    const std::string bytes = DD_DragPayload::Write(dragged, copyOnly, {}, UT_Id::FromInt64(31));
    QMimeData data;
    data.setData(QStringLiteral("application/cvn.dd"), QByteArray(bytes.data(), int(bytes.size())));
    CvnAnswerNextModal([](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->accept();
    });
    CvnScriptedDragSource::Record record;
    EXPECT_EQ(CvnRunScriptedDrag(frame, {QPoint(40, 40), QPoint(44, 42)}, {}, true, data, Qt::CopyAction, record),
              DD_DropMode::eCopy);
    ASSERT_TRUE(record.dropped);
    FinishPendingDrop();

    EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? std::string() : boxes.shown[0].text.utf8());
    EXPECT_EQ(project->GetCurrentDopeSheet()->GetSPCompositionOrder()->GetSize(), levels + 1)
        << "the library picture is a new element";
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_FALSE(undo->IsUndoMarkOpen());
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(project->GetCurrentDopeSheet()->GetSPCompositionOrder()->GetSize(), levels);
}
