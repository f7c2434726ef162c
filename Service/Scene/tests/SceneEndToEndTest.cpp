// A project of two scenes with pegs, a skeleton, bones and drawing levels:
// built, walked by the global iterator, stored, loaded and stored again.

#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/Persistence/CvnTestBytes.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets up what a new scene holds, so the node and cell counts checked below follow from these
// settings rather than from the shared test defaults.
class EndToEndConfig : public TestProductConfig
{
public:
    void Init(BoolMap& bools, IntMap& ints, StringMap& strings) override
    {
        // The base fills the maps first, so the assignments after it win over whatever it stored
        // under the same keys.
        TestProductConfig::Init(bools, ints, strings);
        ints[eNewSceneFrameCount] = 10;
        ints[eStartDrawingLevels] = 1;
        bools[eNewSceneDefaultLevelsFlag] = true;
    }
};

Bytes StoredWholeProject(const CAnimationSetObj& project)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    project.Store(out);
    return BytesOf(mem);
}

// Under the scene's default content: a chain of two pegs holding a drawing
// level, a skeleton with a chain of three bones, and cells in both drawing
// levels.
void Furnish(CDopeSheetObj& scene, int seed)
{
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    // The level joins the scene before it is moved, because ChangeParent works on positions in the
    // composition order and a level has one only once it is added. Both positions are looked up
    // from the ids on every call, since earlier additions and moves can shift them. With a null
    // parent the level stays where AddLevel put it.
    auto add = [&](AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent) {
        scene.AddLevel(level);
        if (parent)
            order.ChangeParent(order.GetIdxFromLevelId(level->GetLevelId()),
                               order.GetIdxFromLevelId(parent->GetLevelId()));
        return level;
    };
    auto* outer = static_cast<AS_PegLevelObj*>(
        add(AS_PegLevelObj::BuildPeg(UT_String("Outer"), scene.GetNextLevelId(), 12), nullptr));
    outer->SetLoopType(Keyframe::eLoopFixedLength);
    outer->SetLoopValue(12);
    auto* inner = add(AS_PegLevelObj::BuildPeg(UT_String("Inner"), scene.GetNextLevelId(), 6), outer);
    auto* walk = static_cast<AS_DrawingLevelObj*>(
        add(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene.GetNextLevelId()), inner));
    // The seed shifts the second argument: 2, 4 and 6 for seed 0, but 3, 5 and 7 for seed 1. The
    // two scenes therefore hold different cells, and a mix-up between them would show in the
    // stored bytes.
    for (int d = 1; d <= 3; ++d) {
        walk->GetCommon()->InsertDrawing(d);
        walk->SetCellDrawingId(d, unsigned(2 * d + seed), 2);
    }
    AS_DopeSheetLevelObj* skeleton =
        add(AS_SkeletonLevelObj::BuildSkeleton(UT_String("Skeleton"), scene.GetNextLevelId(), 8), nullptr);
    AS_DopeSheetLevelObj* parent = skeleton;
    // Each bone becomes the parent of the next, which nests them one level deeper every time. The
    // lengths 100, 101 and 102 tell the equally named bones apart in the stored form.
    for (int b = 0; b < 3; ++b) {
        auto* bone = AS_BoneLevelObj::BuildBone(UT_String("Bone"), scene.GetNextLevelId(), 8);
        bone->GetCommon()->GetAttributes().resting.length = 100 + b;
        parent = add(bone, parent);
    }
    // Finds the drawing levels that the scene had before this function ran; the one added above is
    // left out because its cells are already set.
    for (int i = 0; i < order.GetSize(); ++i)
        if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(order.GetLevelPtr(unsigned(i))))
            if (drawing != walk) {
                drawing->GetCommon()->InsertDrawing(1);
                drawing->SetCellDrawingId(1, 0, unsigned(5 + seed));
            }
    // New pegs loop by cycles; a stored one reads back as a fixed length.
    for (int i = 0; i < order.GetSize(); ++i)
        if (auto* peg = dynamic_cast<AS_PegLevelBase*>(order.GetLevelPtr(unsigned(i))))
            peg->ChangeLoopTypeToFixedLength();
}

// Three parallel lists with one entry per position in the composition order. The defaulted
// comparison also fails when the same levels come in another sequence or at another depth.
struct SceneSummary
{
    std::vector<std::pair<DopeSheetLevelId, int>> nodes; // id and depth
    std::vector<UT_String> names;
    std::vector<int> kinds;
    bool operator==(const SceneSummary&) const = default;
};

SceneSummary Summary(CDopeSheetObj& scene)
{
    SceneSummary s;
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    for (int i = 0; i < order.GetSize(); ++i) {
        AS_DopeSheetLevelObj* level = order.GetLevelPtr(unsigned(i));
        s.nodes.emplace_back(level->GetLevelId(), order.GetLevelDepth(i));
        s.names.push_back(level->GetLevelName());
        s.kinds.push_back(level->GetLevelType());
    }
    return s;
}

// The iterator is one shared instance and is given no scene, so the scene has to be made current
// before the walk begins. NextTopLevel is reached only when NextFrame returns false, that is, when
// the frames of a level have run out. Ten levels walked over frames 0 to 11 would count 10 * 12 =
// 120 cells.
int WalkedCells(CAnimationSetObj& project, CDopeSheetObj* scene)
{
    project.SetCurrentDopeSheet(scene);
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    int cells = 0;
    for (bool more = global.BeginFullIteration(true); more; more = global.NextFrame() || global.NextTopLevel())
        ++cells;
    return cells;
}

} // namespace

TEST(SceneEndToEnd, two_scenes_are_built_walked_stored_loaded_and_stored_again)
{
    UT_Config<UT_ConfigCore>::Reset();
    // Installed before the project is built, so that both scenes are created under these settings.
    UT_Config<UT_ConfigCore>::Install(std::make_unique<EndToEndConfig>());
    CAnimationSetObj project;
    project.SettingsChanged(24, 640, 480);
    project.InitializeEmptyAnim(UT_String("Scene-1"));
    CDopeSheetObj* first = project.GetDopeSheetAt(0);
    CDopeSheetObj* second = project.AddDopeSheet(UT_String("Scene-2"));
    second->AddDefaultLevelsForNewScene(640, 480);
    Furnish(*first, 0);
    Furnish(*second, 1);

    const int nodes = first->GetSPCompositionOrder()->GetSize();
    EXPECT_EQ(nodes, 10) << "camera, camera peg, drawing, two pegs, a drawing, a skeleton, three bones";
    for (CDopeSheetObj* scene : {first, second}) {
        // The walk covers the same number of frames for every level, set by the longest one.
        // Frames count from 0, hence last + 1.
        int last = 0;
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        for (int i = 0; i < order.GetSize(); ++i)
            last = std::max(last, order.GetLevelPtr(unsigned(i))->LastFrame());
        EXPECT_EQ(WalkedCells(project, scene), order.GetSize() * (last + 1)) << "every cell of every level once";
    }

    const Bytes written = StoredWholeProject(project);
    CAnimationSetObj loaded;
    {
        // The memory file and the store end with this block, so the checks that follow also show
        // that the loaded project can be used without them.
        DB_MemFile mem;
        Append(mem, written);
        CPersistentStore in(&mem, false);
        loaded.Load(in);
    }
    // Stops the test here if a scene is missing, since the loop below dereferences both.
    ASSERT_EQ(loaded.GetDopeSheetCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        CDopeSheetObj* built = project.GetDopeSheetAt(i);
        CDopeSheetObj* read = loaded.GetDopeSheetAt(i);
        EXPECT_EQ(Summary(*read), Summary(*built)) << "scene " << i;
        ASSERT_NE(read->GetCurrentCamera(), nullptr);
        EXPECT_EQ(read->GetCurrentCamera()->GetLevelName(), UT_String("Camera"));
        ASSERT_NE(read->GetDefaultCamera(), nullptr) << "loading adds a fresh default camera";
    }
    const Bytes again = StoredWholeProject(loaded);
    // Equal sizes are required before the loop, which uses one index for both arrays.
    ASSERT_EQ(again.size(), written.size());
    std::vector<std::size_t> differing;
    // A raised counter must show as a single byte that is one higher. Going from 2010 to 2011
    // changes only 0xDA to 0xDB, while 2047 to 2048 would carry into a second byte and fail both
    // checks.
    for (std::size_t i = 0; i < written.size(); ++i)
        if (written[i] != again[i]) {
            differing.push_back(i);
            EXPECT_EQ(int(again[i]), int(written[i]) + 1) << "at " << i;
        }
    EXPECT_EQ(differing.size(), 2u) << "each scene's level counter, one higher";
    UT_Config<UT_ConfigCore>::Reset();
    // The shared iterator outlives this test, so it lets go of the composition order while the
    // project that owns the scene still exists.
    AS_GlobalCellIteratorObservable::GetInstance().ResetCompOrder();
}
