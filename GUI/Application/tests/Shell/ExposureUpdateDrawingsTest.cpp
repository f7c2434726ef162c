// Drawings taken from a library template brought up to date from the
// exposure sheet's cell menu: the user ticks them in the check list, and
// the update is one step that Edit > Undo takes back.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A template made from the element "Walk" (drawings A and B); the element
// "Run" holds C and D, taken from the template's A and B at an older version.
class ExposureUpdateDrawingsTest : public ShellProjectTest
{
protected:
    // Builds the whole situation in order: two elements, a template made from one of them, then
    // the links from the other's drawings to that template. The early return is needed because a
    // fatal failure in the base SetUp returns only from the base.
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        // The identity and the certificate are static settings of DB_FileIO, so they hold for the
        // whole process until TearDown changes them again. They are in place before the template
        // is made.
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        scene = set->GetCurrentDopeSheet();
        ASSERT_NE(scene, nullptr);
        // Each line gives an element and the drawings of its cells from frame 0 on. "C D C" shows
        // C at frames 0 and 2 and D at frame 1.
        SceneTests::AddToProject(*set, "vector Walk: A B\nvector Run: C D C\n");
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        // The order is refreshed after the two elements were added and before it is asked for
        // their positions.
        order->UpdateVisibleLevels();
        run = SceneTests::DrawingLevelNamed(*scene, "Run");
        AS_DrawingLevelObj* walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
        ASSERT_TRUE(run && walk);
        const AS_COVisIdx walkAt = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, walk->GetLevelId());
        DD_CellItrDragAdapter dragged(scene, order, {walkAt}, 0, 1, DD_DragMode(false));
        // The root node takes ownership of the template through the unique_ptr; `node` only points
        // into it and is valid as long as `root` lives.
        node = static_cast<QV_QuorvaneTemplate*>(
            root.AddChild(std::make_unique<QV_QuorvaneTemplate>(&root, UT_String("Walk.qvx"), dragged)));
        auto* sequence = static_cast<DD_DragSequence*>(dragged.GetLevelList()->GetLevel(0)->GetSequence(0));
        const char* names[] = {"C", "D"};
        // Pairs the drawings by position: C is linked to the template's first frame and D to its
        // second. Version 1 is recorded in place of the template's current version, and this
        // difference is what makes both count as out of date.
        for (int i = 0; i < 2; ++i) {
            auto* frame = static_cast<DD_DragFrame*>(sequence->GetFrame(i));
            run->GetDrawing(UT_String(names[i]))->SetTemplateId(frame->GetDrawingId(), node->GetId(), UT_Id(1));
        }
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        // The current cell is C at frame 0 of "Run". The command works on the whole element, so D
        // is listed too although its cell is not selected.
        cells.SetCurrentPos(0, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, run->GetLevelId()));
        cells.SetSelectionToCurrentPos();
        // The tests count the steps from zero, so those of the preparation are dropped.
        set->GetUndoRedoManager()->ClearAll();
    }
    // The static settings outlive the fixture and are put back only after the base has finished
    // its own clean-up.
    void TearDown() override
    {
        ShellProjectTest::TearDown();
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str()); // as start-up installs it
        DB_FileIO::setIdentityFile(UT_String());
    }
    // Answers the check list: the rows it lists into `rows`, then Clear All
    // when asked, then OK.
    static void AnswerCheckList(QStringList* rows, bool clearAll)
    {
        // Runs later, when the dialog opens. The lambda holds the caller's `rows` pointer, so the
        // list must live until the trigger has returned.
        CvnAnswerNextModal([=](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("m_listView"));
            ASSERT_NE(list, nullptr);
            // Joins both columns of a row with a bar, so that one string comparison covers the
            // drawing and its template together.
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                *rows << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1);
            if (clearAll)
                dialog->findChild<QPushButton*>(QStringLiteral("m_clearAllButton"))->click();
            dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
        });
    }

    // Being a member, it collects the message boxes of the whole test, from before SetUp to the
    // end.
    ShellBoxes boxes;
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* run = nullptr;
    // Its name is the start of the template's place as the check list shows it, hence the " in
    // Local/" expected in the rows.
    QV_CatalogRootNode root{UT_String("Local")};
    QV_QuorvaneTemplate* node = nullptr;
};

} // namespace

TEST_F(ExposureUpdateDrawingsTest, ticked_drawings_take_their_templates_content_in_one_undoable_step)
{
    ASSERT_TRUE(Enabled("updateDrawingsFromTemplate"));
    const std::string before = SceneTests::Digest(*set);
    QStringList rows;
    AnswerCheckList(&rows, false);
    Trigger("updateDrawingsFromTemplate");
    // One row for each drawing and not for each cell: C is shown twice in "Run" but listed once.
    ASSERT_EQ(rows.size(), 2) << rows.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(rows[0].contains(QStringLiteral(" in Local/"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral(" (Modified)"))) << "the template moved on since";
    EXPECT_EQ(SceneTests::CellsOf(*run), "C D C") << "the cells stay";
    // The update also moves the link on to the template's current version, so the drawing no
    // longer counts as out of date.
    EXPECT_EQ(run->GetDrawing(UT_String("C"))->GetTemplateVersionId(), node->GetVersionId());
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), 1u) << "one step";
    const std::string after = SceneTests::Digest(*set);
    EXPECT_NE(after, before);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains(QStringLiteral("Update Drawings")));
    // The digest and the version are both checked after the undo, as the link to the template has
    // to go back as well as the content.
    EXPECT_EQ(SceneTests::Digest(*set), before);
    EXPECT_EQ(run->GetDrawing(UT_String("C"))->GetTemplateVersionId(), UT_Id(1)) << "undone, out of date again";
    Trigger("editRedo");
    EXPECT_EQ(SceneTests::Digest(*set), after);

    // Undone once more, the command offers the same two drawings again.
    EXPECT_TRUE(UndoOrRedo("editUndo").contains(QStringLiteral("Update Drawings")));
    QStringList again;
    // Clears the ticks this time, so the list can be read again without a second update.
    AnswerCheckList(&again, true);
    Trigger("updateDrawingsFromTemplate");
    // Equal rows show that the undo restored the links completely enough for the command to find
    // the same drawings.
    EXPECT_EQ(again, rows);
}

TEST_F(ExposureUpdateDrawingsTest, cleared_ticks_update_nothing_and_leave_no_step)
{
    const std::string before = SceneTests::Digest(*set);
    QStringList rows;
    AnswerCheckList(&rows, true);
    Trigger("updateDrawingsFromTemplate");
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(SceneTests::Digest(*set), before);
    // SetUp left the history empty, so a step here could only come from the command. Its label is
    // printed if there is one.
    EXPECT_TRUE(set->GetUndoRedoManager()->IsUndoListEmpty()) << set->GetUndoRedoManager()->GetUndoLabel().ToQString().toStdString();
}

TEST_F(ExposureUpdateDrawingsTest, elements_without_changed_templates_say_so_and_change_nothing)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    // Moves the current cell to "Walk", from which the template was made. Its drawings were never
    // linked to a template, so there is nothing to bring up to date.
    cells.SetCurrentPos(0, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3,
                                                        SceneTests::DrawingLevelNamed(*scene, "Walk")->GetLevelId()));
    cells.SetSelectionToCurrentPos();
    const std::string before = SceneTests::Digest(*set);
    // Drops boxes collected earlier, so the single one expected below comes from this command. No
    // answer is armed, because the check list is not expected to open.
    boxes.shown.clear();
    Trigger("updateDrawingsFromTemplate");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.ToQString(),
              QStringLiteral("The drawings of the selected elements are those of their templates."));
    EXPECT_EQ(SceneTests::Digest(*set), before);
    EXPECT_TRUE(set->GetUndoRedoManager()->IsUndoListEmpty());
}
