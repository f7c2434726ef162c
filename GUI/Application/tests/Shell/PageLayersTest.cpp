// The Pages menu on a page: panels and bubbles added, the same layer of
// every element shown, hidden and made current, and all of it taken back
// and done again through Edit > Undo and Redo.

#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QAction>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <set>

namespace page_layers_shell {

ShellTestApplication* App()
{
    return ShellTestApplication::Get();
}

GUT_Action* Action(const char* id)
{
    return App()->GetAccelerators().GetAction(QString::fromLatin1(id));
}

void Trigger(const char* id)
{
    GUT_Action* action = Action(id);
    ASSERT_NE(action, nullptr) << id;
    action->GetQAction()->trigger();
}

bool Enabled(const char* id)
{
    GUT_Action* action = Action(id);
    if (!action)
        return false;
    action->validateAction();
    return action->GetQAction()->isEnabled();
}

std::set<long long> IdsOf(GR_PageObj const& page)
{
    std::set<long long> ids;
    for (auto const& entry : page.GetPageElements())
        ids.insert(entry.first.GetValue());
    return ids;
}

class PageLayersShellTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        App()->CloseWorkingDoc(false);
        App()->ResetQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Closing a changed project answers Don't Save.
    ShellBoxes boxes;
};

TEST_F(PageLayersShellTest, panels_and_their_layers_from_the_pages_menu_are_undone_and_redone)
{
    ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
    App()->OnFileNewIndirect();
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    AS_PageLevelObj* pages = AS_PageLevelObj::BuildLevel(UT_String("Book"), scene->GetNextLevelId());
    scene->AddLevel(pages);
    const DopeSheetDrawingId id = pages->CreateDrawing();
    pages->InitDrawing(id);
    pages->SetCellDrawingId(id, 0);
    auto* page = dynamic_cast<GR_PageObj*>(pages->GetDrawing(id)->GetDrawingObj());
    ASSERT_NE(page, nullptr);
    page->clearPageElements();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetCurrentPos(
        0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, pages->GetLevelId()));
    cells.SetSelectionToCurrentPos();
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    ASSERT_EQ(cells.GetCurrentLevelPtr(), pages);
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    while (!undo.IsUndoListEmpty())
        undo.Undo();

    EXPECT_FALSE(Enabled("toggleVisibilityAllPageElementLayer1")) << "no element on the page yet";
    EXPECT_FALSE(Enabled("selectAllPageElementLayer1"));

    Trigger("createPanel");
    ASSERT_EQ(page->GetPageElements().size(), 1u);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Add panel"));
    Trigger("createBubble");
    ASSERT_EQ(page->GetPageElements().size(), 2u);
    const std::set<long long> ids = IdsOf(*page);
    for (auto const& entry : page->GetPageElements())
        ASSERT_GE(entry.second->GetLayerCount(), 1) << "each element has its first layer";

    ASSERT_TRUE(Enabled("toggleVisibilityAllPageElementLayer1"));
    Trigger("toggleVisibilityAllPageElementLayer1");
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Change layer visibility"));
    for (auto const& entry : page->GetPageElements())
        EXPECT_FALSE(entry.second->GetVisible(0));
    Trigger("editUndo");
    for (auto const& entry : page->GetPageElements())
        EXPECT_TRUE(entry.second->GetVisible(0));
    Trigger("editRedo");

    ASSERT_TRUE(Enabled("selectAllPageElementLayer1"));
    EXPECT_FALSE(Enabled("selectAllPageElementLayer5")) << "no element has five layers";
    Trigger("selectAllPageElementLayer1");
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Change current layer"));
    for (auto const& entry : page->GetPageElements())
        EXPECT_EQ(entry.second->GetCurrentLayerIndex(), 0);

    int steps = 0;
    while (!undo.IsUndoListEmpty() && steps < 10) {
        Trigger("editUndo");
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(page->GetPageElements().empty());
    while (!undo.IsRedoListEmpty())
        Trigger("editRedo");
    EXPECT_EQ(IdsOf(*page), ids);
    for (auto const& entry : page->GetPageElements())
        EXPECT_FALSE(entry.second->GetVisible(0));
}

} // namespace page_layers_shell
