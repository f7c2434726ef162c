/*
 * Tests copying, cutting, pasting and special pasting of a single motion path point through the
 * scene planning tool manager. The fixture sets up a peg with a three-point path, makes the
 * control point tool current and empties the system clipboard. Tests select a point through the
 * global cell iterator, call the manager's command, and then check the clipboard record, the path,
 * the command's state and the undo stack. Frames in the path are relative to the peg's start at
 * scene frame 2, whereas the peg's rotation is asked for by scene frame.
 */
#include "GUI/ScenePlanning/CPasteSpecialDlgIntr.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/SP_SelectionManager.h"
#include "GUI/ScenePlanning/SP_SplinePointClipboard.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/PL_Clipboard.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <limits>
#include <memory>
#include <string>

namespace {

// Accepts (1) or cancels (0) after ticking only the rotation.
class RotationOnlyDialog : public CPasteSpecialDlgIntr
{
public:
    explicit RotationOnlyDialog(int result)
        : m_result(result)
    {}
    // Keeps the caller's spec, so it has to stay alive until Exec has run. The null start value of
    // m_spec lets Exec run without this call.
    void SetPars(SP_SplinePointPasteSpec* spec, AS_PegLevelBase*, bool) override { m_spec = spec; }
    int Exec() override
    {
        // The tick is written even when the dialog is about to report a cancel, so a cancelled
        // paste has to ignore the spec and go by the result.
        if (m_spec)
            m_spec->rotation = true;
        return m_result;
    }

private:
    int m_result;
    SP_SplinePointPasteSpec* m_spec = nullptr;
};

// Peg Path, starting at scene frame 2, with a three-point Catmull path
// along x (relative frames 0, 4 and 8) and a rotation key at each end.
class PointClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SP_GlobalSelectionMgrObservable::Install();
        // The clipboard belongs to the whole process; a point left by another test would otherwise
        // enable paste here.
        QGuiApplication::clipboard()->clear();
        project = SceneTests::BuildProject("scene Main\npeg Path: rot 0=0 8=80\nvector Walk < Path: A A\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = project->GetCurrentDopeSheet();
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
        // A path frame f is scene frame f + 2, so the points lie at scene frames 2, 6 and 10. The
        // duration of 9 covers the relative frames 0 to 8.
        Peg()->SetFirstkeyframe(2);
        Peg()->SetKeyframeDuration(9);
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), Peg()->GetPegVelocityBox());
        for (auto const& [frame, x] : {std::pair{0.0, -4000.0f}, {4.0, 0.0f}, {8.0, 4000.0f}}) {
            short number = 0;
            path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
        }
        Peg()->SetPegMotionPath(std::move(path));
        settings = std::make_unique<SPO_SettingsMgr>(project.get());
        manager = std::make_unique<SP_ScenePlanningToolManager>(project.get(), settings.get());
        manager->SelectTool(SP_ScenePlanningToolManager::eControlPointTool);
    }
    void TearDown() override
    {
        manager.reset();
        // The static pointer must not outlive the project, which is destroyed after TearDown
        // together with the fixture's members.
        CAnimationSetObj::s_pAS = nullptr;
        SP_GlobalSelectionMgrObservable::Uninstall();
        Cells().Initialize(nullptr, nullptr);
    }
    static AS_CellIterator& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    AS_DopeSheetLevelObj* Level() { return SceneTests::LevelNamed(*scene, "Path"); }
    // Looked up afresh on each call, so no pointer is kept across an undo or an edit.
    AS_PegLevelBase* Peg() { return dynamic_cast<AS_PegLevelBase*>(Level()); }
    C3DFunction* Path() { return Peg()->GetPegMotionPath(); }
    UT_UndoRedoManager& Undo() { return *project->GetUndoRedoManager(); }
    void SelectPoint(int index) { Cells().SelectSplinePoint(Level(), index); }
    // Reads the record back through the clipboard as a paste would, rather than looking inside the
    // manager. A missing or unreadable record fails the test but still returns an info with its
    // default values.
    static SP_SplinePointClipboardInfo OnClipboard()
    {
        DB_MemFile memory;
        SP_SplinePointClipboardInfo info;
        EXPECT_TRUE(PL_Clipboard::GetData(memory, PL_Clipboard::GetSplinePointClipboardFormat()));
        EXPECT_TRUE(info.Read(memory));
        return info;
    }
    // Runs one of the manager's update methods on a new command state and returns it. The raw
    // pointer is needed because unique_ptr has no ->* operator.
    GUT_CmdUI State(void (SP_ScenePlanningToolManager::*update)(GUT_CmdUI*))
    {
        GUT_CmdUI ui;
        (manager.get()->*update)(&ui);
        return ui;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<SPO_SettingsMgr> settings;
    std::unique_ptr<SP_ScenePlanningToolManager> manager;
};

} // namespace

// The clipboard holds the point's position with the peg's offset added, and a paste takes off the
// offset in force by then. The copy gives 4000 + 10 = 4010, and after the offset changes to 4 the
// paste stores 4010 - 4 = 4006 in the path.
TEST_F(PointClipboardTest, a_copied_point_keeps_its_place_across_pegs_of_other_offsets)
{
    Peg()->SetOffsetEW(10.0);
    // Point 2 lies at relative frame 8 but scene frame 10. Searching the path with the scene frame
    // would miss this key and its tension.
    dynamic_cast<CCatmullPoint*>(Path()->GetFunctionPoint(2))->SetTension(0.5f);
    SelectPoint(2);
    EXPECT_EQ(State(&SP_ScenePlanningToolManager::updateCopy).GetText(), UT_String("&Copy Point"));
    manager->copy();
    const SP_SplinePointClipboardInfo copied = OnClipboard();
    EXPECT_FLOAT_EQ(copied.position.x, 4010.0f) << "path value plus the east-west offset";
    EXPECT_FLOAT_EQ(copied.tension, 0.5f) << "the key's own tension, found at its relative frame";
    EXPECT_FLOAT_EQ(copied.rotation, 80.0f);

    Peg()->SetOffsetEW(4.0);
    SelectPoint(1);
    const GUT_CmdUI paste = State(&SP_ScenePlanningToolManager::updatePaste);
    EXPECT_TRUE(paste.IsEnabled());
    EXPECT_EQ(paste.GetText(), UT_String("&Paste Point"));
    const std::size_t before = Undo().GetUndoCount();
    manager->paste();
    EXPECT_FLOAT_EQ(Path()->GetFunctionPoint(1)->x, 4006.0f);
    EXPECT_EQ(Undo().GetUndoCount(), before + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("&Paste Point"));
    // Scene frame 6 is relative frame 4, halfway between the keys 0 and 80, so the rotation there
    // is still 40 although the clipboard carries 80.
    EXPECT_FLOAT_EQ(float(Peg()->GetPegRotationAngleValueAt(6)), 40.0f) << "a plain paste moves the point only";
    Undo().Undo();
    EXPECT_FLOAT_EQ(Path()->GetFunctionPoint(1)->x, 0.0f);
}

TEST_F(PointClipboardTest, a_copied_point_holding_a_value_no_path_can_hold_is_refused_and_said_so)
{
    // As another program may leave it: a well-sized record with NaN and
    // infinity among its values.
    float values[12] = {100, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0, 0, 0, 0,
                        std::numeric_limits<float>::infinity(), 1, 1};
    DB_MemFile memory;
    memory.Write(values, sizeof values);
    ASSERT_TRUE(PL_Clipboard::SetData(memory, PL_Clipboard::GetSplinePointClipboardFormat()));
    SelectPoint(1);
    // The digest stands for the whole project, so an equal one afterwards shows that the refused
    // paste left nothing half changed.
    const std::string start = SceneTests::Digest(*project);
    const std::size_t before = Undo().GetUndoCount();
    // Catches the message box for as long as it lives; it has to exist before the paste so that
    // the warning is recorded.
    RecordingMessageHandler boxes;
    manager->paste();
    EXPECT_EQ(SceneTests::Digest(*project), start);
    EXPECT_EQ(Undo().GetUndoCount(), before);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eWarning);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("cannot be pasted"));
}

TEST_F(PointClipboardTest, only_the_control_point_tool_pastes_a_point)
{
    SelectPoint(2);
    manager->copy();
    // The clipboard still holds the point, so the disabled state and the plain text come from the
    // change of tool.
    manager->SelectTool(SP_ScenePlanningToolManager::eRotateTool);
    const GUT_CmdUI paste = State(&SP_ScenePlanningToolManager::updatePaste);
    EXPECT_FALSE(paste.IsEnabled());
    EXPECT_EQ(paste.GetText(), UT_String("&Paste"));
    EXPECT_FALSE(State(&SP_ScenePlanningToolManager::OnUpdateEditPasteSpecial).IsEnabled());
}

TEST_F(PointClipboardTest, a_paste_special_of_the_rotation_keys_the_points_scene_frame_in_one_step)
{
    SelectPoint(2);
    manager->copy();
    SelectPoint(1);
    const std::string start = SceneTests::Digest(*project);
    const std::size_t before = Undo().GetUndoCount();

    // A result of 0 must leave neither a change nor an empty undo step.
    RotationOnlyDialog cancelled(0);
    manager->OnEditPasteSpecial(&cancelled);
    EXPECT_EQ(SceneTests::Digest(*project), start);
    EXPECT_EQ(Undo().GetUndoCount(), before);

    RotationOnlyDialog accepted(1);
    manager->OnEditPasteSpecial(&accepted);
    EXPECT_EQ(Undo().GetUndoCount(), before + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Paste Special..."));
    // Point 1 lies at relative frame 4, scene frame 6.
    EXPECT_FLOAT_EQ(float(Peg()->GetPegRotationAngleValueAt(6)), 80.0f);
    EXPECT_FLOAT_EQ(Path()->GetFunctionPoint(1)->x, 0.0f) << "the motion was not ticked";
    Undo().Undo();
    EXPECT_EQ(SceneTests::Digest(*project), start);
}

TEST_F(PointClipboardTest, cut_is_offered_for_inner_points_and_copies_before_deleting)
{
    // Points 0 and 2 are the ends of the path; only point 1 has a neighbour on both sides.
    for (int end : {0, 2}) {
        SelectPoint(end);
        EXPECT_NE(State(&SP_ScenePlanningToolManager::updateCut).GetText(), UT_String("Cu&t Point")) << end;
    }
    SelectPoint(1);
    const GUT_CmdUI inner = State(&SP_ScenePlanningToolManager::updateCut);
    EXPECT_TRUE(inner.IsEnabled());
    EXPECT_EQ(inner.GetText(), UT_String("Cu&t Point"));
    SelectPoint(1);
    manager->cut();
    EXPECT_EQ(Path()->GetPointList().size(), 2u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Cu&t Point"));
    // The clipboard is read after the point has gone from the path, so the record must have been
    // written from its values before the deletion. Its x is 0 because the offset is 0 here.
    EXPECT_FLOAT_EQ(OnClipboard().position.x, 0.0f);
}
