/*
 * Runs page element commands through the project's undo manager and compares the page's state
 * after execute, undo and redo. The fixture builds a scene with one page of two elements, and the
 * tests construct commands on those elements, either directly or through the selection
 * manipulator. State is read back from the elements and the page, not from the commands, apart
 * from their reported sizes. Configuration entries and the style repository are shared by the
 * whole process, so whatever a test changes there has to be put back.
 */
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_PageElementCommand.h"
#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace page_element_command_tests {

// A page level "Book" whose page, exposed at frame 0 and current, holds
// two elements.
using Elements = std::list<GR_PageElementObj*>;

// The page and element pointers are borrowed from the rig's scene and are never deleted here.
struct PageCommandTest : ::testing::Test
{
    void SetUp() override
    {
        // Turned off before the page is made, because the tests need two elements on one page.
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eOnePageElementPerPage] = false;
        CDopeSheetObj* scene = rig.Project().GetCurrentDopeSheet();
        AS_PageLevelObj* pages = AS_PageLevelObj::BuildLevel(UT_String("Book"), scene->GetNextLevelId());
        scene->AddLevel(pages);
        const DopeSheetDrawingId id = pages->CreateDrawing();
        pages->InitDrawing(id);
        pages->SetCellDrawingId(id, 0);
        page = dynamic_cast<GR_PageObj*>(pages->GetDrawing(id)->GetDrawingObj());
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // page without checking it.
        ASSERT_NE(page, nullptr);
        // Drops whatever InitDrawing put on the page, so the element counts in the tests start
        // from exactly two.
        page->clearPageElements();
        a = page->CreatePageElement(nullptr);
        b = page->CreatePageElement(nullptr);
        // The level is already in the scene when the rig is built, so it can then be selected by
        // name.
        rig.Build();
        rig.SelectLevel("Book");
        sceneId = scene->GetId();
    }
    void TearDown() override
    {
        // Erases the entry instead of writing a value, so later tests find it unset.
        UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eOnePageElementPerPage);
    }
    UT_UndoRedoManager& Undo() { return *rig.Project().GetUndoRedoManager(); }
    // The commands are locals of the tests, passed by reference, so a test makes its Undo and Redo
    // calls while the command is still in scope.
    bool Run(UT_Command& command) { return Undo().ExecuteBorrowed(command, UT_String("Page")); }
    DT_DrawingToolManager& Manager() { return rig.Manager(); }

    ToolTests::ToolRig rig;
    GR_PageObj* page = nullptr;
    GR_PageElementObj* a = nullptr;
    GR_PageElementObj* b = nullptr;
    AS_DopeSheetId sceneId = AS_NoDopeSheetId;
};

TEST_F(PageCommandTest, a_transform_is_undone_by_its_inverse_and_redone)
{
    const double before = a->GetTransform().tx;
    auto* vector = dynamic_cast<DT_VectorToolContext*>(Manager().GetCurrentContext());
    ASSERT_NE(vector, nullptr);
    // A reference into the current context, not a copy, so the same object shows the selection
    // being flushed and then brought back by undo.
    DT_DrawingSelection& selected = vector->GetSelection().GetPaintedZoneSelection();
    selected.AddToSelection(a);
    DT_TransformPageElementCommand move(sceneId, Elements{a, b}, GR_Matrix2x3::CreateTranslate(GR_Vector2d(10, 0)),
                                        Manager(), false);
    EXPECT_EQ(move.GetSize(), 100);
    ASSERT_TRUE(Run(move));
    EXPECT_DOUBLE_EQ(a->GetTransform().tx, before + 10);
    Manager().FlushSelection();
    ASSERT_TRUE(Undo().Undo());
    EXPECT_DOUBLE_EQ(a->GetTransform().tx, before);
    EXPECT_TRUE(selected.HasPageElements()) << "undo brings the selection made before the move back";
    ASSERT_TRUE(Undo().Redo());
    EXPECT_DOUBLE_EQ(a->GetTransform().tx, before + 10);

    GR_Matrix2x3 flat = GR_Matrix2x3::CreateTranslate(GR_Vector2d(0, 0));
    // A translation has zeros off the diagonal, so clearing a and d makes the determinant 0. Undo
    // works by applying the inverse, so such a matrix has to be refused before any element
    // changes.
    flat.a = 0;
    flat.d = 0;
    DT_TransformPageElementCommand collapse(sceneId, Elements{a}, flat, Manager(), false);
    EXPECT_FALSE(Run(collapse)) << "a matrix without inverse is refused";
    EXPECT_DOUBLE_EQ(a->GetTransform().tx, before + 10);
}

TEST_F(PageCommandTest, restacking_is_undone_from_the_order_before_the_first_move)
{
    const std::list<UT_Id> order = page->GetZOrder();
    // Puts a in front first, so that sending it to the back is sure to change the order: a, b
    // becomes b, a.
    page->BringToFront(a);
    const std::list<UT_Id> start = page->GetZOrder();
    DT_ChangePageElementZOrderCommand back(sceneId, Elements{a}, Manager(),
                                           DT_ChangePageElementZOrderCommand::eSendToBack);
    ASSERT_TRUE(Run(back));
    EXPECT_NE(page->GetZOrder(), start);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(page->GetZOrder(), start);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_NE(page->GetZOrder(), start);
    (void)order;
}

TEST_F(PageCommandTest, inserted_elements_go_in_front_and_undo_removes_them)
{
    // The duplicate is not on the page until the command runs, so the element count goes 2, 3, 2,
    // 3 over run, undo and redo.
    GR_PageElementObj* loose = a->Duplicate();
    DT_InsertPageElementCommand insert(sceneId, Elements{loose}, page, Manager());
    ASSERT_TRUE(Run(insert));
    EXPECT_EQ(page->GetZOrder().front(), loose->GetID());
    EXPECT_EQ(page->GetPageElements().size(), 3u);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(page->GetPageElements().size(), 2u);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(page->GetPageElements().size(), 3u);
}

// None of these commands is run: the size is known right after construction. That is also why
// elements already on the page can be given to the insert command here.
TEST_F(PageCommandTest, command_sizes_follow_their_element_counts)
{
    GR_PageElementObj* c = page->CreatePageElement(nullptr);
    DT_RemovePageElementCommand remove(sceneId, Elements{a, b, c}, Manager());
    EXPECT_EQ(remove.GetSize(), 76);
    DT_InsertPageElementCommand insert(sceneId, Elements{a, b, c}, page, Manager());
    EXPECT_EQ(insert.GetSize(), 20);
    DT_ChangePageElementZOrderCommand order(sceneId, Elements{a}, Manager(), 0);
    EXPECT_EQ(order.GetSize(), 104);
}

TEST_F(PageCommandTest, styles_apply_to_every_key_and_come_back_one_by_one)
{
    // The repository is a single shared instance. Resetting it at both ends keeps styles from
    // other tests out and these three from leaking.
    GR_PageElementStyleRepository::Instance().ResetForTesting();
    const UT_Id first =
        GR_PageElementStyleRepository::Instance().AddStyle(new GR_PageElementStyle(GR_PageElementStyle::ePanel));
    const UT_Id second =
        GR_PageElementStyleRepository::Instance().AddStyle(new GR_PageElementStyle(GR_PageElementStyle::ePanel));
    const UT_Id third =
        GR_PageElementStyleRepository::Instance().AddStyle(new GR_PageElementStyle(GR_PageElementStyle::ePanel));
    a->SetStyleID(first, false);
    b->SetStyleID(second, false);
    // Never run; it exists only because GetPageElementObjId, called on a command, turns an element
    // into the drawing key the style command expects.
    DT_InsertPageElementCommand probe(sceneId, Elements{}, page, Manager());
    const std::list<AS_DrawingKey> keys{probe.GetPageElementObjId(a), probe.GetPageElementObjId(b)};

    // One style for three keys: the lengths differ, so the command refuses as a whole and a keeps
    // its first style.
    DT_ChangePageElementStyleCommand wrong(
        std::list<UT_Id>{third}, std::list<AS_DrawingKey>{keys.front(), keys.back(), keys.front()}, sceneId, Manager());
    EXPECT_FALSE(Run(wrong)) << "a list of another length refuses to run";
    EXPECT_EQ(a->GetStyleID(), first);

    // This form takes a single style id instead of a list and applies it to both keys. The
    // elements start with different styles, so undo passes only if each one's own style was
    // remembered.
    DT_ChangePageElementStyleCommand all(third, keys, sceneId, Manager());
    ASSERT_TRUE(Run(all));
    EXPECT_EQ(a->GetStyleID(), third);
    EXPECT_EQ(b->GetStyleID(), third);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(a->GetStyleID(), first);
    EXPECT_EQ(b->GetStyleID(), second);
    GR_PageElementStyleRepository::Instance().ResetForTesting();
}

TEST_F(PageCommandTest, pens_go_to_the_elements_found_in_order_and_undo_gives_back_their_own)
{
    const unsigned widthA = a->GetPenStyle().GetWidth();
    GR_PageElmPenStyle thick;
    thick.SetWidth(widthA + 7);
    // Pens are matched to elements by position: the single pen goes to a, and b has none. The
    // width is a's own plus 7, so the change shows whatever the default is.
    DT_ChangePageElemPenStyleCommand pen(sceneId, Elements{a, b}, Manager(), {thick});
    ASSERT_TRUE(Run(pen));
    EXPECT_EQ(a->GetPenStyle().GetWidth(), widthA + 7);
    EXPECT_EQ(b->GetPenStyle().GetWidth(), widthA) << "fewer pens than elements leave the rest alone";
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(a->GetPenStyle().GetWidth(), widthA);
}

TEST_F(PageCommandTest, selected_elements_are_transformed_or_copied_as_one_transform_panel_step)
{
    DT_ToolContext& context = *Manager().GetCurrentContext();
    // The manipulator gets only the context, so the undo counts below mean something only if the
    // context uses the project's own manager.
    ASSERT_EQ(context.GetUndoRedoManager(), &Undo());
    DT_DrawingSelection selection;
    ASSERT_TRUE(selection.AddToSelection(a));
    ASSERT_TRUE(selection.AddToSelection(b));
    const GR_Matrix2x3 m = GR_Matrix2x3::CreateTranslate(GR_Vector2d(10, 0));
    const double before = a->GetTransform().tx;
    DT_SelectionManipulator manipulator;
    DT_DrawingSelection::PageElementContainer result;

    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eSelectAllPageElements] = false;
    manipulator.TransformPageElements(context, selection, result, m, false, false);
    EXPECT_EQ(Undo().GetUndoCount(), 0u) << "with entry 72 off nothing is recorded";
    EXPECT_DOUBLE_EQ(a->GetTransform().tx, before);
    // TearDown does not clear this entry, so it is done here. The checks above are non-fatal, so
    // this line is reached even when one of them fails.
    UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eSelectAllPageElements);

    // The entry is unset again and the move now goes through. Both elements move in one undo step,
    // and the result holds the originals.
    manipulator.TransformPageElements(context, selection, result, m, false, false);
    ASSERT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Transform Panel"));
    EXPECT_DOUBLE_EQ(a->GetTransform().tx, before + 10);
    EXPECT_EQ(result.size(), 2u);
    EXPECT_TRUE(result.contains(a));

    // With the first flag true, copies are transformed instead. They start from the already moved
    // originals, so they end at before + 20 while a stays at before + 10, and the page holds 2 + 2
    // elements.
    manipulator.TransformPageElements(context, selection, result, m, true, false);
    ASSERT_EQ(Undo().GetUndoCount(), 2u);
    EXPECT_EQ(page->GetPageElements().size(), 4u) << "copies inserted";
    EXPECT_FALSE(result.contains(a));
    EXPECT_DOUBLE_EQ(result.InZOrder().begin()->second->GetTransform().tx, before + 20);
    EXPECT_DOUBLE_EQ(a->GetTransform().tx, before + 10) << "the originals stay";
    // Undo runs in reverse: the first step removes the two copies, the second takes back the move
    // of the originals.
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(page->GetPageElements().size(), 2u);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_DOUBLE_EQ(a->GetTransform().tx, before);
}

} // namespace page_element_command_tests
