/*
 * Checks the project harness itself: the builder that turns a small text notation into a project,
 * the digest that turns a project back into comparable text, and the recorders that log
 * notifications. The tests build from one shared description and compare digests before and after
 * a change, a reload or a second reading. Tests elsewhere that compare digests can be relied on
 * only as far as a digest reacts to changes and to nothing else, so both directions are covered
 * here.
 */
#include "TestSupport/Scene/ProjectHarness.h"

#include "Service/Functions/CFunctionBase.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

using namespace SceneTests;

namespace {

// One statement per line, scene first, since levels go to the scene named last. After the colon
// come the cells, `_` being an empty one, and `frame=value` pairs are keys. "A A B _ C" gives five
// cells but three drawings. `< Move` names the parent.
const char* const kProject = R"(
scene Main
peg Move: rot 0=0 3=30 9=0
vector Walk < Move: A A B _ C | sns 0=1 4=2
clone Walk: B _ A
image Back: X X
scene Other
vector Run: R S
)";

} // namespace

TEST(ProjectHarness, the_builder_reads_scenes_levels_cells_clones_and_parents)
{
    std::unique_ptr<CAnimationSetObj> project = BuildProject(kProject);
    ASSERT_EQ(project->GetDopeSheetCount(), 2u);
    // Dereferenced without a check, so a builder that lost the scene would crash here instead of
    // failing an expectation.
    CDopeSheetObj& main = *SceneNamed(*project, "Main");
    EXPECT_EQ(project->GetCurrentDopeSheet(), &main);

    AS_DrawingLevelObj* walk = DrawingLevelNamed(main, "Walk");
    AS_DrawingLevelObj* clone = DrawingLevelNamed(main, "Walk(1)");
    // Both pointers are dereferenced below, so a missing level has to end the test here. The
    // clone's name, "Walk(1)", is made from its source's name.
    ASSERT_TRUE(walk && clone);
    EXPECT_EQ(CellsOf(*walk), "A A B _ C");
    EXPECT_EQ(CellsOf(*clone), "B _ A");
    EXPECT_EQ(clone->GetCommon(), walk->GetCommon()) << "a clone shares the drawings";
    EXPECT_EQ(walk->GetCommon()->GetDrawingCount(), 3u);
    EXPECT_NE(walk->GetCommon()->GetDrawing(UT_String("A"))->GetLoadedDrawingObj(), nullptr);

    AS_SPCompositionOrder& order = *main.GetSPCompositionOrder();
    // The order stores parents as positions, not ids, so the peg's id is turned into an index
    // before the two are compared.
    EXPECT_EQ(order.GetParentIdxOfLevel(walk->GetLevelId()),
              order.GetIdxFromLevelId(LevelNamed(main, "Move")->GetLevelId()));

    const std::string digest = Digest(*project);
    // The three keys are matched as one run, so an additional key between them or a different
    // sequence fails as well as a wrong value.
    EXPECT_NE(digest.find("rot: 0.000000000=0.000000000 3.000000000=30.000000000 9.000000000=0.000000000"),
              std::string::npos)
        << digest;
    EXPECT_NE(digest.find("sns: 0.000000000=1.000000000 4.000000000=2.000000000"), std::string::npos) << digest;
    EXPECT_NE(digest.find("cells: R S"), std::string::npos) << digest;
}

// EXPECT_NONFATAL_FAILURE passes only when the statement raises exactly one non-fatal failure
// containing the given text. The builder must therefore report a bad line once, without a fatal
// assertion, and raise no follow-up failure.
TEST(ProjectHarness, a_malformed_line_fails_the_test)
{
    EXPECT_NONFATAL_FAILURE(BuildProject("scene S\nsprite Nope: A"), "unknown statement");
    EXPECT_NONFATAL_FAILURE(BuildProject("vector Early: A"), "no scene yet");
    EXPECT_NONFATAL_FAILURE(BuildProject("scene S\npeg P: turn 0=1"), "bad keys");
    EXPECT_NONFATAL_FAILURE(BuildProject("scene S\nclone Missing: A"), "cannot clone");
}

TEST(ProjectHarness, the_digest_survives_storing_and_loading)
{
    std::unique_ptr<CAnimationSetObj> project = BuildProject(kProject);
    // Equal digests prove only what the digest covers; every_part_of_the_model_shows_in_the_digest
    // below checks that coverage.
    EXPECT_EQ(Digest(*StoredAndLoaded(*project)), Digest(*project));
}

TEST(ProjectHarness, the_digest_names_levels_and_drawings_by_order_not_by_id)
{
    std::unique_ptr<CAnimationSetObj> plain = BuildProject(kProject);
    auto advanced = std::make_unique<CAnimationSetObj>();
    CDopeSheetObj* main = advanced->AddDopeSheet(UT_String("Main"));
    // Uses up five level ids, so the levels added next get other ids than their twins in the plain
    // project.
    for (int i = 0; i < 5; ++i)
        main->GetNextLevelId(); // as an undone creation leaves it
    // Cutting the text at the first "peg" drops the "scene Main" line, because that scene already
    // exists and the levels must land in it.
    AddToProject(*advanced, std::string(kProject).substr(std::string(kProject).find("peg")));
    EXPECT_EQ(Digest(*advanced), Digest(*plain));
}

// Each case gets a freshly built project, so no change can hide or cause another case's
// difference.
TEST(ProjectHarness, every_part_of_the_model_shows_in_the_digest)
{
    struct Case
    {
        const char* name;
        std::function<void(CAnimationSetObj&)> change;
    };
    // Looks the level up anew in the project passed in, since a pointer kept from one case would
    // dangle in the next.
    auto walk = [](CAnimationSetObj& p) { return DrawingLevelNamed(*SceneNamed(p, "Main"), "Walk"); };
    const Case cases[] = {
        {"scene order", [](CAnimationSetObj& p) { p.ReorderDopeSheet(0, 2); }},
        {"scene name", [](CAnimationSetObj& p) { SceneNamed(p, "Other")->Rename(UT_String("Else")); }},
        {"scene visibility", [](CAnimationSetObj& p) { SceneNamed(p, "Other")->SetVisible(false); }},
        {"current scene", [](CAnimationSetObj& p) { p.SetCurrentDopeSheet(SceneNamed(p, "Other")); }},
        {"frame rate", [](CAnimationSetObj& p) { p.SettingsChanged(p.GetFrameRate() + 1, p.GetCameraWidth(), p.GetCameraHeight()); }},
        {"level name", [&](CAnimationSetObj& p) { walk(p)->SetLevelName(UT_String("Run")); }},
        {"level annotation", [&](CAnimationSetObj& p) { walk(p)->SetAnnotation(UT_String("slow")); }},
        {"level lock", [&](CAnimationSetObj& p) { walk(p)->SetScenePlanningLock(true); }},
        {"note flag",
         [&](CAnimationSetObj& p) {
             AS_SPCompositionOrder& o = *SceneNamed(p, "Main")->GetSPCompositionOrder();
             o.SetNoteLevel(o.GetIdxFromLevelId(walk(p)->GetLevelId()), true);
         }},
        {"visibility",
         [&](CAnimationSetObj& p) {
             AS_SPCompositionOrder& o = *SceneNamed(p, "Main")->GetSPCompositionOrder();
             o.SetLevelVisible(o.GetIdxFromLevelId(walk(p)->GetLevelId()), false);
         }},
        {"cell", [&](CAnimationSetObj& p) { walk(p)->SetCellDrawingId(AS_NoDrawingId, 0); }},
        {"cell note", [&](CAnimationSetObj& p) { walk(p)->SetCellAnnotation(1, UT_String("hold")); }},
        {"drawing name",
         [&](CAnimationSetObj& p) { walk(p)->GetCommon()->GetDrawing(UT_String("B"))->SetNameSuffix(UT_String("Z")); }},
        {"drawing lock",
         [&](CAnimationSetObj& p) { walk(p)->GetCommon()->GetDrawing(UT_String("B"))->LockDrawing(true); }},
        {"drawing content",
         [&](CAnimationSetObj& p) {
             // Moves the content of C into B, so B keeps its name while what it shows changes.
             walk(p)->GetCommon()->GetDrawing(UT_String("B"))->SetDrawingObj(
                 walk(p)->GetCommon()->GetDrawing(UT_String("C"))->TakeDrawingObj());
         }},
        {"peg keys", [](CAnimationSetObj& p) {
             auto* peg = dynamic_cast<AS_PegLevelBase*>(LevelNamed(*SceneNamed(p, "Main"), "Move"));
             // A fatal assertion leaves only this lambda. The loop goes on, and the unchanged
             // digest is then reported as a second failure.
             ASSERT_NE(peg, nullptr);
             peg->GetPegRotationAngle()->AddPoint(true, false, 5, 7, false);
         }}};
    for (const Case& c : cases) {
        std::unique_ptr<CAnimationSetObj> project = BuildProject(kProject);
        // The reorder case uses scene position 2, which the two scenes of kProject do not provide.
        // The scene is added before the first digest, so it is no difference in itself.
        project->AddDopeSheet(UT_String("Third"));
        const std::string before = Digest(*project);
        c.change(*project);
        EXPECT_NE(Digest(*project), before) << c.name;
    }
}

TEST(ProjectHarness, the_recorders_hear_the_project_and_the_current_cell)
{
    std::unique_ptr<CAnimationSetObj> project = BuildProject(kProject);
    CDopeSheetObj& main = *SceneNamed(*project, "Main");
    // Created after the build, so nothing sent while building counts towards the single
    // notification expected below.
    NotificationRecorder heard(*project);
    project->GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelNameChanged, main,
                                                   LevelNamed(main, "Walk"));
    ASSERT_EQ(heard.Seen().size(), 1u);
    EXPECT_EQ(heard.Seen()[0].subject, AS_DopeSheetUpdateData::eLevelSubject);
    EXPECT_EQ(heard.Kinds(), std::vector<int>{11});
    EXPECT_EQ(heard.Seen()[0].level, "Walk");
    EXPECT_EQ(heard.Seen()[0].scene, "Main");

    CellIteratorRecorder cells;
    // This observable is a global instance rather than part of a project, so the recorder needs no
    // project to listen to.
    AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    ASSERT_EQ(cells.Seen().size(), 1u);
    EXPECT_EQ(cells.Seen()[0].state, AS_CellIteratorObserverData::eSelectionChanged);
}

// Taking a digest must not alter the project, or the comparisons before and after a change would
// prove nothing.
TEST(ProjectHarness, the_digest_is_the_same_when_taken_twice)
{
    std::unique_ptr<CAnimationSetObj> project = BuildProject("scene S\nvector V: A");
    const std::string first = Digest(*project);
    EXPECT_EQ(Digest(*project), first);
}
