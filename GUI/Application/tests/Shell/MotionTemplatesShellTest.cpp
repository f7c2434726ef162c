// Motion templates as an animator reaches them: Element > Random Auto
// Animate moves the scene's "Foreground" drawing by three motions of the
// shipped basic motion library, its "Background" repeating, as one undo
// step; Element > Advanced Motion... applies the templates the user put in
// the dialog's strip, also as one step.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Templates/AA_AdvancedMotionDlg.h"
#include "GUI/Templates/AA_MenuManager.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "Service/Color/CM_Palette.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QToolButton>

#include <set>

// Both tests run a motion command from the menu on a one-frame "Foreground" level and judge it by
// the level's new length and the undo stack. The command is given no level, so each test first
// puts the global cell cursor on frame 0 of that level and selects it. The undo count is read
// after the drawings are in place, so the steps counted afterwards are the command's own. Undo
// must then bring the level back to one frame, and the first test also holds redo to the same
// scene digest.
TEST_F(ShellProjectTest, random_auto_animate_moves_the_foreground_by_three_basic_motions_as_one_step)
{
    // The size is asserted before front() is used, because front() on an empty list is undefined.
    const auto basic = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eBasicMotionTemplates);
    ASSERT_EQ(basic.size(), 1u) << "the shipped basic motion library is open";
    EXPECT_EQ(basic.front()->GetChildren().size(), 4u);

    // A green square in front of a grey backdrop, in colours of the
    // project's palette.
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    CM_Palette& palette = SceneTests::PaletteOf(*set);
    const CM_ColorId_t green = SceneTests::AddColour(palette, 94101, CM_Rgba(20, 170, 40, 255));
    const CM_ColorId_t grey = SceneTests::AddColour(palette, 94102, CM_Rgba(120, 120, 120, 255));
    GR_VectorDrawingObj* square = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*square, GR_Box2d(GR_Point2d(-300, -300), GR_Point2d(300, 300)), green);
    GR_VectorDrawingObj* backdrop = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*backdrop, GR_Box2d(GR_Point2d(-2500, -1800), GR_Point2d(2500, 1800)), grey);
    SceneTests::AddDrawnLevel(*scene, UT_String("Background"), backdrop, -10.0);
    SceneTests::AddDrawnLevel(*scene, UT_String("Foreground"), square, 0.0);
    AS_DrawingLevelObj* foreground = SceneTests::DrawingLevelNamed(*scene, "Foreground");
    ASSERT_NE(foreground, nullptr);
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    // The cursor wants a position in the composition order, not a level id, so the id is
    // translated within its group first. This is why the level was asserted non-null above.
    cursor.SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                               foreground->GetLevelId()));
    // The selection is taken from the current position, so it has to follow SetCurrentPos.
    cursor.SetSelectionToCurrentPos();
    const std::string before = SceneTests::Digest(*set);
    const std::size_t steps = set->GetUndoRedoManager()->GetUndoCount();

    ASSERT_TRUE(Enabled("randomAutoAnimate"));
    // A fixed seed set just before the command makes the random choice of motions repeat from run
    // to run. The check on differing places below rests on what was chosen.
    AA_MenuManager::SetRandomSeed(94);
    Trigger("randomAutoAnimate");

    // Every basic motion has 12 frames: 11 new frames each.
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Auto Animate"));
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), steps + 1);
    // Three motions add 11 frames each to the one already there: 1 + 3 * 11 = 34. The background
    // is held to the same length.
    EXPECT_EQ(foreground->Range(), 34);
    EXPECT_EQ(SceneTests::DrawingLevelNamed(*scene, "Background")->Range(), 34);
    // The new frames show moved copies: not all in the same place.
    std::set<std::pair<long, long>> places;
    // The loop covers frames 0 to 33, the whole new range. The assertions end the test before a
    // missing drawing could be dereferenced.
    for (unsigned f = 0; f < 34; ++f) {
        AS_DopeSheetDrawingObj* drawing = foreground->GetDrawing(f);
        ASSERT_NE(drawing, nullptr) << f;
        ASSERT_NE(drawing->GetDrawingObj(), nullptr) << f;
        const GR_Box2d box = drawing->GetDrawingObj()->GetWorldBBox();
        // Rounding to whole units keeps floating-point noise from counting as a move: -300.0001
        // and -300 are one place.
        places.insert({std::lround(box.m_min.x), std::lround(box.m_min.y)});
    }
    EXPECT_GT(places.size(), 1u);
    const std::string after = SceneTests::Digest(*set);
    EXPECT_NE(after, before);

    // The returned menu text carries the shortcut marker, which is removed before the comparison.
    EXPECT_EQ(UndoOrRedo("editUndo").remove('&'), QStringLiteral("Undo Auto Animate"));
    EXPECT_EQ(foreground->Range(), 1);
    UndoOrRedo("editRedo");
    // Redo has to restore the very frames made before. A redo that picked motions afresh could
    // give another digest.
    EXPECT_EQ(SceneTests::Digest(*set), after);
}

TEST_F(ShellProjectTest, advanced_motion_applies_the_strip_of_two_templates_as_one_step)
{
    const auto advanced = QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eAdvancedMotionTemplates);
    ASSERT_EQ(advanced.size(), 2u) << "the shipped advanced motion library is open";

    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    CM_Palette& palette = SceneTests::PaletteOf(*set);
    const CM_ColorId_t green = SceneTests::AddColour(palette, 94111, CM_Rgba(20, 170, 40, 255));
    GR_VectorDrawingObj* square = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*square, GR_Box2d(GR_Point2d(-300, -300), GR_Point2d(300, 300)), green);
    SceneTests::AddDrawnLevel(*scene, UT_String("Foreground"), square, 0.0);
    AS_DrawingLevelObj* foreground = SceneTests::DrawingLevelNamed(*scene, "Foreground");
    AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
    cursor.SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                               foreground->GetLevelId()));
    cursor.SetSelectionToCurrentPos();
    const std::size_t steps = set->GetUndoRedoManager()->GetUndoCount();

    // The user drags Hop (8 frames) and Slide Left (12 frames) of the first
    // page into the strip, then presses OK.
    QStringList strip;
    // The runner gets the dialog while Trigger is running and fills it in through its own objects.
    // It holds references to this test's locals, so it is cleared as soon as Trigger returns.
    AA_AdvancedMotionDlg::SetRunner([&](AA_AdvancedMotionDlg& dialog) {
        const auto& moves = dialog.GetIndex().at(UT_String("Moves"));
        // A template is recognised by its node's file name, but the payload carries the key it is
        // listed under.
        for (const auto& [name, node] : moves)
            if (node->GetName() == UT_String("Hop.qvx") || node->GetName() == UT_String("Slide Left.qvx"))
                dialog.GetSequence()->Insert(AA_MotionTemplatePayload{QIcon(), name.ToQString(), "Moves"},
                                             QPoint(-100, -100));
        // The strip is read back from the dialog before OK, so its size shows what was really
        // accepted.
        for (const auto& [name, catalogue] : dialog.GetSequence()->getNodeNames())
            strip << name.ToQString();
        if (auto* ok = dialog.GetDialog()->findChild<QToolButton*>(QStringLiteral("validate_ToolButton")))
            emit ok->pressed();
        return dialog.Result();
    });
    Trigger("advancedMotion");
    AA_AdvancedMotionDlg::SetRunner(nullptr);

    EXPECT_EQ(strip.size(), 2);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), steps + 1);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Auto Animate"));
    // Hop adds 8 - 1 = 7 frames and Slide Left 12 - 1 = 11, so the level has 19 frames whichever
    // of the two comes first.
    EXPECT_EQ(foreground->Range(), 1 + 7 + 11);
    UndoOrRedo("editUndo");
    EXPECT_EQ(foreground->Range(), 1);
}
