/*
 * Checks how the layer list mirrors a scene and passes selections on. Rows come from the
 * composition order: scene and iterator messages only mark them stale, and Update rebuilds them if
 * a mark is pending, keeping row objects and selection by level. Internal indices count every
 * level, visible ones leave out what is collapsed, and the selection is translated between the
 * two. A selection made in the list is written to the shared cell iterator and announced there, so
 * tests that replace the current scene or iterator have to put them back.
 */
#include "GUI/Timeline/tests/AdapterFixture.h"

#include "GUI/TimelineControls/TL_FrameTypeCursors.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Scene/AS_CommonBoneLevel.h"

#include "GUI/Timeline/TL_LumwickLayerList.h"

#include <QMetaObject>

using namespace AdapterTests;

// Rebuild

TEST_F(AdapterTest, the_rows_mirror_the_composition_order)
{
    Bind(kTree);
    EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"Top", "Walk", "Run", "Back"}));
    EXPECT_EQ(list->GetLayer(0)->GetLayerType(), ePegLayer);
    EXPECT_EQ(list->GetLayer(1)->GetLayerType(), eElementLayer);
    EXPECT_EQ(list->GetLayer(1)->GetDepth(), list->GetLayer(0)->GetDepth() + 1);
    EXPECT_TRUE(list->GetLayer(0)->HasChild());
    EXPECT_EQ(list->GetInternalLayer(-1), nullptr);
    EXPECT_EQ(list->GetInternalLayer(4), nullptr);
    EXPECT_EQ(list->GetInternalLayer(3), list->GetLayer(3));
}

TEST_F(AdapterTest, an_update_with_nothing_pending_changes_nothing)
{
    Bind(kTree);
    list->SetInternalSelection(Internal({2}));
    // Setting a name on the level does not mark the list, which makes a name a probe for rebuilds
    // here and in later tests: the row shows the new text only after a rebuild has run.
    SceneTests::LevelNamed(*scene, "Walk")->SetLevelName(UT_String("Renamed"));
    list->Update(true);
    EXPECT_EQ(Name(1), "Walk") << "no rebuild without a pending change";
    EXPECT_EQ(Rows(list->GetInternalSelection()), std::vector<int>{2});
    list->MarkForUpdate(true);
    list->Update(true);
    EXPECT_EQ(Name(1), "Renamed");
}

TEST_F(AdapterTest, rows_are_reused_and_a_scene_switch_destroys_them)
{
    Bind(kTree);
    // Kept as a raw pointer to compare identities; a pointer held across a rebuild would not stay
    // valid if the rows were made anew.
    TL_Layer* walk = list->GetLayer(1);
    SceneTests::AddToProject(*project, "vector Extra: A\n");
    Rebuild();
    EXPECT_EQ(list->GetNumberOfLayers(), 5);
    EXPECT_EQ(list->GetInternalLayer(Node("Walk")), walk) << "the same object after a rebuild";

    TL_LumwickTimeline timeline(nullptr);
    timeline.ConnectToDataSet(project.get(), &Global(), nullptr);
    TL_LumwickLayerList& owned = *timeline.GetLayerList();
    CDopeSheetObj* other = project->AddDopeSheet(UT_String("Other"));
    // Index 1 is the sheet just added, which has no levels. The old rows must be gone as soon as
    // the call returns, as no Update comes between.
    owned.SetCurrentScene(1);
    ASSERT_EQ(project->GetCurrentDopeSheet(), other);
    EXPECT_EQ(owned.GetNumberOfInternalLayers(), 0) << "no row of the old scene is left";
    owned.SetCurrentScene(0);
    EXPECT_EQ(owned.GetNumberOfLayers(), 5);
    timeline.ConnectToDataSet(nullptr, nullptr, nullptr);
}

TEST_F(AdapterTest, note_levels_and_collapsed_groups)
{
    Bind("scene Main\n"
         "peg Outer: rot 0=0\n"
         "peg Inner < Outer: rot 0=0\n"
         "vector Deep < Inner: A\n"
         "vector Side < Outer: A\n"
         "vector After: A\n");
    // The last argument makes it a note level, whose row carries a prefix that the level's own
    // name does not have.
    Add(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Memo"), scene->GetNextLevelId()), nullptr, true);
    Rebuild();
    EXPECT_EQ(Name(5), "Annotation-Memo");
    EXPECT_TRUE(list->GetLayer(5)->m_noteLayer);

    // Collapsing hides the descendants and keeps the group's own row, so Deep goes and Inner
    // stays.
    order->SetCollapsed(Node("Inner"), true);
    Rebuild();
    EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"Outer", "Inner", "Side", "After", "Annotation-Memo"}));
    EXPECT_FALSE(order->IsTimelineVisible(Node("Deep")));

    order->SetCollapsed(Node("Outer"), true);
    order->SetCollapsed(Node("Inner"), true);
    Rebuild();
    EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"Outer", "After", "Annotation-Memo"}))
        << "a collapsed group inside a collapsed group stays hidden with its descendants";
    // The internal count ignores collapsing: all six levels keep a row while three are visible.
    EXPECT_EQ(list->GetNumberOfInternalLayers(), 6);
}

TEST_F(AdapterTest, exposure_marks_and_boxes)
{
    Bind("scene Main\nvector Walk: A _ B B B\n");
    const TL_Track& track = list->GetLayer(0)->GetTrack();
    ASSERT_EQ(track.GetNumberOfFrames(), 5);
    std::string marks;
    for (int p = 0; p < 5; ++p)
        marks += char('0' + track.GetExposureSymbol(p)->GetSymbolType());
    // Type 3 marks the last frame of a run, so a run of one gets it at once: A alone is 3, the gap
    // is 0, and the three frames of B give 2, 1 and 3.
    EXPECT_EQ(marks, "30213") << "single frame 3, empty 0, a run of three 2 1 3";
    // Boxes are pairs of start and length: one frame at 0, then three frames from 2, with no box
    // over the gap.
    EXPECT_EQ(track.GetBackgroundBoxes(), (std::vector<std::pair<int, int>>{{0, 1}, {2, 3}}));
}

TEST_F(AdapterTest, a_peg_row_marks_each_frame_as_its_curves_walked_frame_by_frame_would)
{
    // Keys close together, far apart, a constant interval, a child's key
    // between the parent's, and curves that end early.
    Bind("scene Main\n"
         "peg Move: rot 0=0 1=1 2=2 30=3 31=3 sns 5=1 40=2 skew 3=0\n"
         "peg Arm < Move: rot 17=0\n");
    auto* move = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, "Move"));
    // The point at index 2 is the key at frame 2, so the constant interval reaches to 30 and the
    // child's key at 17 falls inside it.
    move->GetPegRotationAngle()->GetPointList()[2]->SetConstant(true);
    move->SetFirstkeyframe(0);
    // The bar has 45 frames while the rotation ends at 31, the skew at 3 and the scale at 40, so
    // the frames after the last key are compared too.
    move->SetKeyframeDuration(45);
    Rebuild();
    const TL_Track& track = list->GetInternalLayer(Node("Move"))->GetTrack();
    ASSERT_EQ(track.GetNumberOfFrames(), 45);
    // A cursor holds its own position and gives one frame's type per call, so each has to be
    // advanced exactly once in every pass of the loop, or its curve would slip against the others.
    TL_FrameTypeCursor3D motion(move->GetPegMotionPath(), 0);
    TL_FrameTypeCursor2D rotation(move->GetPegRotationAngle(), 0);
    TL_FrameTypeCursor2D skew(move->GetPegSkewingAngle(), 0);
    TL_FrameTypeCursor2D scaleEW(move->GetPegScaleEW(), 0);
    TL_FrameTypeCursor2D scaleNS(move->GetPegScaleNS(), 0);
    TL_FrameTypeChildPegCursor child(order, move);
    // Two curves can share one part of the symbol; the greater frame type then wins, which relies
    // on the order of the enum's values.
    auto larger = [](TL_PegSymbol::FrameType a, TL_PegSymbol::FrameType b) { return a > b ? a : b; };
    for (int p = 0; p < 45; ++p) {
        const auto m = motion.NextSymbol();
        const auto r = larger(rotation.NextSymbol(), skew.NextSymbol());
        const auto sc = larger(scaleEW.NextSymbol(), scaleNS.NextSymbol());
        const auto c = child.NextSymbol();
        // Compares pointers: the row has to hold the very symbol object that the lookup gives for
        // these four types.
        EXPECT_EQ(track.GetFrameSymbol(p), TL_PegLayer::GetKeyFrameSymbol(m, r, sc, c)) << "frame " << p;
    }
}

TEST_F(AdapterTest, a_bone_row_marks_each_frame_as_its_curves_walked_frame_by_frame_would)
{
    // Keys next to each other and far apart on two curves, and a key of
    // the bone below between them.
    Bind("scene Main\n");
    Add(AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), scene->GetNextLevelId(), 40));
    auto* arm = Add(AS_BoneLevelObj::BuildBone(UT_String("Arm"), scene->GetNextLevelId(), 40), "Rig");
    auto* hand = Add(AS_BoneLevelObj::BuildBone(UT_String("Hand"), scene->GetNextLevelId(), 40), "Arm");
    // Rotation has keys at 0, 1, 2 and 20, the length at 9 and the child at 13, so the long gap is
    // broken first by another curve and then by the bone below.
    for (int f : {0, 1, 2, 20})
        arm->GetCommon()->GetRotationAngle()->AddPoint(false, false, f, f, false);
    arm->GetCommon()->GetLength()->AddPoint(false, false, 9, 2.0, false);
    hand->GetCommon()->GetRotationAngle()->AddPoint(false, false, 13, 1.0, false);
    Rebuild();
    const TL_Track& track = list->GetInternalLayer(Node("Arm"))->GetTrack();
    ASSERT_GT(track.GetNumberOfFrames(), 20);
    AS_CommonBoneLevel& common = *arm->GetCommon();
    TL_FrameTypeCursor2D x(common.GetPositionX(), 0);
    TL_FrameTypeCursor2D y(common.GetPositionY(), 0);
    TL_FrameTypeCursor2D length(common.GetLength(), 0);
    TL_FrameTypeCursor2D rotation(common.GetRotationAngle(), 0);
    TL_FrameTypeChildBoneCursor children(order, arm);
    int keys = 0;
    for (int p = 0; p < track.GetNumberOfFrames(); ++p) {
        const auto mx = x.NextSymbol();
        const auto my = y.NextSymbol();
        const auto turn = rotation.NextSymbol();
        const auto scale = length.NextSymbol();
        TL_PegSymbol* expected =
            TL_PegLayer::GetKeyFrameSymbol(mx > my ? mx : my, turn, scale, children.NextSymbol());
        // Counts the rotation keys met on the way, so that a walk over empty curves cannot pass
        // unnoticed.
        keys += turn == TL_PegSymbol::eKeyFrame;
        EXPECT_EQ(track.GetFrameSymbol(p), expected) << "frame " << p;
    }
    EXPECT_EQ(keys, 4);
}

TEST_F(AdapterTest, keys_before_the_first_exposure_start_the_track)
{
    Bind("scene Main\nvector Walk: _ _ _ A A\n");
    auto* walk = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*scene, "Walk"));
    ASSERT_NE(walk, nullptr);
    // Keys cover frames 1 and 2, the drawings frames 3 and 4. The track therefore starts at 1 and
    // is 4 long, while the exposure range keeps start 3 and length 2.
    walk->SetFirstkeyframe(1);
    walk->SetKeyframeDuration(2);
    Rebuild();
    const TL_Track& track = list->GetLayer(0)->GetTrack();
    EXPECT_EQ(track.GetStartFrame(), 1);
    EXPECT_EQ(track.GetNumberOfFrames(), 4);
    EXPECT_EQ(track.GetExposureStartFrame(), 3);
    EXPECT_EQ(track.GetExposureNumberOfFrames(), 2);
}

TEST_F(AdapterTest, parameter_groups_follow_the_last_effect)
{
    Bind("scene Main\nvector Walk: A\n");
    AS_SkeletonLevelObj* rig = Add(AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), scene->GetNextLevelId(), 5));
    Add(AS_ParamGroupLevel::BuildLevel(UT_String("Bones"), scene->GetNextLevelId(), AS_ParamGroupLevel::eBoneGroup),
        "Rig");
    Rebuild();
    EXPECT_EQ(VisibleNames().size(), 3u) << "groups before any effect are shown";

    auto* effect = Add(AS_EffectLevel::BuildLevel(UT_String("Blur"), scene->GetNextLevelId(), nullptr));
    AddUnder(AS_ParamGroupLevel::BuildLevel(UT_String("Params"), scene->GetNextLevelId(),
                                            AS_ParamGroupLevel::eEffectGroup),
             effect);
    const int effectNode = order->GetIdxFromLevelId(effect->GetLevelId());
    // The flag hides the groups below this effect alone: of five levels Params drops out, and
    // Bones under Rig stays visible.
    order->SetIncludeChildGroups(effectNode, false);
    Rebuild();
    EXPECT_EQ(list->GetNumberOfLayers(), 4) << "the effect's own group is hidden";
    TL_Layer* effectRow = list->GetInternalLayer(effectNode);
    ASSERT_NE(effectRow, nullptr);
    EXPECT_EQ(effectRow->GetCollapseState(), 0) << "no collapse control over hidden groups only";
    (void)rig;
}

TEST_F(AdapterTest, a_bone_takes_the_colour_of_its_skeleton)
{
    Bind("scene Main\n");
    AS_SkeletonLevelObj* rig = Add(AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), scene->GetNextLevelId(), 5));
    rig->GetAttributes().red = 0x12;
    rig->GetAttributes().green = 0x34;
    rig->GetAttributes().blue = 0x56;
    Add(AS_BoneLevelObj::BuildBone(UT_String("Arm"), scene->GetNextLevelId(), 5), "Rig");
    Rebuild();
    // The bar colour packs red in the lowest byte, then green, then blue: 0x12, 0x34 and 0x56 read
    // as 0x563412.
    EXPECT_EQ(list->GetInternalLayer(Node("Rig"))->GetTrack().GetBarColor(), 0x563412ul);
    EXPECT_EQ(list->GetInternalLayer(Node("Arm"))->GetTrack().GetBarColor(), 0x563412ul);
}

TEST_F(AdapterTest, the_restored_selection_follows_the_levels)
{
    Bind(kTree);
    list->SetInternalSelection(Internal({Node("Run"), Node("Back")}, Node("Run")));
    // Walk goes: every row after it moves up by one.
    order->DeleteLevel(SceneTests::LevelNamed(*scene, "Walk")->GetLevelId());
    Rebuild();
    EXPECT_EQ(Rows(list->GetInternalSelection()), (std::vector<int>{1, 2}));
    // Run was at 2 and is now at 1; the current row is carried over by level and not by number.
    EXPECT_EQ(list->GetInternalSelection().GetCurrentSelectedLayer(), 1);

    order->DeleteLevel(SceneTests::LevelNamed(*scene, "Run")->GetLevelId());
    Rebuild();
    // Losing the current level empties the whole selection, although Back was selected too and
    // still exists.
    EXPECT_EQ(list->GetInternalSelection().GetNumberOfLayers(), 0) << "the current level went";
}

TEST_F(AdapterTest, notifications_only_mark_the_rows_stale)
{
    Bind(kTree);
    AS_DopeSheetLevelObj* walk = SceneTests::LevelNamed(*scene, "Walk");
    AS_DopeSheetUpdateData renamed;
    renamed.subject = AS_DopeSheetUpdateData::eLevelSubject;
    renamed.kind = AS_DopeSheetUpdateData::eLevelNameChanged;
    renamed.scene = scene;
    renamed.level = walk;
    for (int n = 0; n < 100; ++n)
        list->OnUpdateDopeSheet(renamed);
    // The name changes after the notifications, so the row can show it only if the level is read
    // at the update and not when the message arrives.
    walk->SetLevelName(UT_String("Once"));
    list->Update(true);
    EXPECT_EQ(Name(1), "Once");
    walk->SetLevelName(UT_String("Twice"));
    list->Update(true);
    EXPECT_EQ(Name(1), "Once") << "a hundred notifications, one rebuild";

    using D = AS_DopeSheetUpdateData;
    struct Row
    {
        const char* name;
        int subject;
        D::enNotifKind kind;
        bool withLevel;
    };
    const Row rows[] = {
        {"a scene change", D::eSceneSubject, D::eScenePropertiesChanged, false},
        {"a level removed", D::eLevelSubject, D::eLevelRemoved, true},
        {"a level renamed", D::eLevelSubject, D::eLevelNameChanged, true},
        {"levels without a level", D::eLevelSubject, D::eLevelsAdded, false},
        {"a drawing of a level", D::eDrawingSubject, D::eDrawingAdded, true},
        {"a drawing of no level", D::eDrawingSubject, D::eDrawingAdded, false},
        {"the level tree", D::eCompositionOrderSubject, D::eCompositionOrderChanged, false},
        {"a peg", D::eSceneElementSubject, D::ePegChanged, true},
        {"scene planning of no level", D::eSceneElementSubject, D::ePegChanged, false},
        {"the frame rate", D::eAnimSettingsSubject, D::eNoKind, false},
    };
    int n = 0;
    for (Row const& r : rows) {
        D data;
        data.subject = r.subject;
        data.kind = r.kind;
        data.scene = scene;
        data.level = r.withLevel ? walk : nullptr;
        // A level message without a level pointer names its levels by id instead.
        if (r.subject == D::eLevelSubject && !r.withLevel)
            data.levelIds = {walk->GetLevelId()};
        list->OnUpdateDopeSheet(data);
        // A fresh name per row, N0, N1 and so on, so that text left by an earlier case cannot
        // satisfy the check.
        const std::string name = "N" + std::to_string(n++);
        walk->SetLevelName(UT_String(name));
        list->Update(true);
        EXPECT_EQ(Name(1), name) << r.name;
    }
}

TEST_F(AdapterTest, scene_switches_and_tree_changes_forget_the_last_child)
{
    Bind(kTree);
    using D = AS_DopeSheetUpdateData;
    struct Row
    {
        const char* name;
        int subject;
        D::enNotifKind kind;
        bool forgets;
    };
    const Row rows[] = {
        {"a scene switch", D::eSceneSubject, D::eCurrentSceneChanged, true},
        {"a level removed", D::eLevelSubject, D::eLevelRemoved, true},
        {"a drawing removal", D::eDrawingSubject, D::eDrawingRemovalStart, true},
        {"the level tree", D::eCompositionOrderSubject, D::eCompositionOrderChanged, true},
        {"a level renamed", D::eLevelSubject, D::eLevelNameChanged, false},
    };
    for (Row const& r : rows) {
        // Makes Run current and steps up to Top, after which the list remembers Run as the child
        // to return to. Run is the second child, so that it differs from the fallback, the first
        // child Walk.
        Global().SetSelection(AS_COVisIdx(AS_COVisIdx::eGroup1, Node("Run")));
        list->SelectParent();
        D data;
        data.subject = r.subject;
        data.kind = r.kind;
        data.scene = scene;
        data.level = r.subject == D::eDrawingSubject ? SceneTests::LevelNamed(*scene, "Walk") : nullptr;
        list->OnUpdateDopeSheet(data);
        // The update rebuilds the rows in the rename case as well, which shows that the memory
        // survives a rebuild and is dropped by particular messages.
        list->Update(true);
        list->SelectChild();
        EXPECT_EQ(Global().GetCurrentLevelIdx(AS_COVisIdx::eGroup1).index, r.forgets ? Node("Walk") : Node("Run"))
            << r.name;
    }
}

TEST_F(AdapterTest, cell_iterator_notifications)
{
    Bind(kTree);
    CountingListener heard;
    list->AddListener(heard);
    // The iterator is moved first; the message carries just its kind, and the list reads the new
    // selection from the iterator.
    Global().SetSelection(AS_COVisIdx(AS_COVisIdx::eGroup1, 2));
    list->OnUpdateCellIterator(AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    EXPECT_EQ(Rows(list->GetInternalSelection()), std::vector<int>{2});
    EXPECT_EQ(heard.codes, std::vector<int>{0});

    heard.codes.clear();
    // Playback neither tells the listeners nor marks the rows: the new name is still missing after
    // the update.
    list->OnUpdateCellIterator(AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePlaybackFrameAdvanced));
    EXPECT_TRUE(heard.codes.empty()) << "playback is not a change";
    AS_DopeSheetLevelObj* walk = SceneTests::LevelNamed(*scene, "Walk");
    walk->SetLevelName(UT_String("Moved"));
    list->Update(true);
    EXPECT_EQ(Name(1), "Walk");
    // A moved position marks the rows but keeps the listeners quiet; the general update further
    // down does reach them.
    list->OnUpdateCellIterator(AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    EXPECT_TRUE(heard.codes.empty());
    list->Update(true);
    EXPECT_EQ(Name(1), "Moved");
    list->OnUpdateCellIterator(AS_CellIteratorObserverData(AS_CellIteratorObserverData::eGeneralUpdate));
    EXPECT_EQ(heard.codes, std::vector<int>{0});

    // Its own broadcast leaves it alone.
    walk->SetLevelName(UT_String("Own"));
    // Select broadcasts through the iterator the list listens to. If the list reacted to its own
    // message, the next update would already show Own.
    Select({1});
    list->Update(true);
    EXPECT_EQ(Name(1), "Moved");

    // The delayed refresh of other panels reaches the slot by name.
    list->MarkForUpdate(true);
    // A call by name needs Update to be known to Qt's meta-object system without arguments. List
    // and caller share a thread, so it has run before invokeMethod returns.
    ASSERT_TRUE(QMetaObject::invokeMethod(list.get(), "Update"));
    EXPECT_EQ(Name(1), "Own");
}

TEST_F(AdapterTest, binding_leaves_the_previous_project)
{
    Bind(kTree);
    CountingListener told;
    list->AddSelectionListener(told);
    list->ConnectToDataSet(project.get(), &Global(), nullptr);
    EXPECT_TRUE(told.codes.empty()) << "no settings manager, nobody told";

    auto observers = [](CAnimationSetObj& p, AS_DopeSheetObserverInterface* o) {
        auto const& all = p.GetDopeSheetNotifProxy()->GetObservers();
        return std::count(all.begin(), all.end(), o);
    };
    // The list has two observer bases, and each register holds pointers of its own base type, so
    // the conversions are made while the list exists. After the reset the two pointers serve as
    // addresses to count and are not dereferenced.
    AS_DopeSheetObserverInterface* self = list.get();
    AS_CellIteratorObserverInterface* cellSelf = list.get();
    EXPECT_EQ(observers(*project, self), 1) << "binding twice registers once";
    auto other = SceneTests::BuildProject("scene Other\nvector Solo: A\n");
    list->ConnectToDataSet(other.get(), &Global(), nullptr);
    EXPECT_EQ(observers(*project, self), 0);
    EXPECT_EQ(observers(*other, self), 1);
    list.reset();
    EXPECT_EQ(observers(*other, self), 0) << "the destructor unbinds";
    auto const& cells = Global().GetObservers();
    EXPECT_EQ(std::count(cells.begin(), cells.end(), cellSelf), 0);
}

// Queries

TEST_F(AdapterTest, effective_ranges_count_drawings_only)
{
    Bind("scene Main\npeg Move: rot 0=0 5=1\n");
    Add(AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId()));
    Rebuild();
    EXPECT_EQ(list->GetEffectiveStartFrame(), 0);
    EXPECT_EQ(list->GetEffectiveExposureStartFrame(), 0);
    EXPECT_EQ(list->GetEffectiveNumberOfFrames(false), 0);
    // With no drawing at all the exposure count is 1, whereas the plain frame count above is 0.
    EXPECT_EQ(list->GetEffectiveExposureNumberOfFrames(false), 1);

    // Late is drawn on frames 2 and 3. Hidden would pull the start to 0 and the length to 8 if it
    // counted.
    SceneTests::AddToProject(*project, "vector Late: _ _ A A\nvector Hidden: A A A A A A A A\n");
    order->SetSceneVisible(Node("Hidden"), false);
    Rebuild();
    EXPECT_EQ(list->GetEffectiveStartFrame(), 2);
    EXPECT_EQ(list->GetEffectiveNumberOfFrames(false), 2) << "the hidden row counts in no range";
    EXPECT_EQ(list->GetEffectiveExposureNumberOfFrames(false), 2);
    EXPECT_TRUE(list->TestHidedLayer());
}

TEST_F(AdapterTest, child_ranges)
{
    Bind("scene Main\nvector Parent: _ A\nvector Child < Parent: _ _ _ B B\n");
    Add(AS_ParamGroupLevel::BuildLevel(UT_String("Empty"), scene->GetNextLevelId(), AS_ParamGroupLevel::eSkinGroup));
    Rebuild();
    // The row itself takes part in the range: the start 1 is Parent's own and the end 4 is
    // Child's.
    EXPECT_EQ(list->GetChildsStartFrame(0), 1);
    EXPECT_EQ(list->GetChildsEndFrame(0), 4);
    const int empty = 2;
    const TL_Track& track = list->GetLayer(empty)->GetTrack();
    // A track of no frames ends one before it starts: start plus count minus one, with a count of
    // 0.
    EXPECT_EQ(list->GetChildsEndFrame(empty), track.GetStartFrame() - 1) << "childless with an empty track";
}

TEST_F(AdapterTest, hidden_pegs_are_not_hidden_layers)
{
    Bind("scene Main\npeg Move: rot 0=0\nvector Walk: A\n");
    order->SetSceneVisible(Node("Move"), false);
    Rebuild();
    EXPECT_FALSE(list->TestHidedLayer());
}

TEST_F(AdapterTest, scenes_of_the_project)
{
    Bind("scene One\nvector A: A\nscene Two\nvector B: B\n");
    EXPECT_EQ(list->GetNumberOfScenes(), 2);
    EXPECT_EQ(list->GetSceneName(1).utf8(), "Two");
    EXPECT_EQ(list->GetCurrentScene(), 0);

    SceneTests::NotificationRecorder heard(*project);
    list->SetCurrentScene(1);
    EXPECT_EQ(list->GetCurrentScene(), 1);
    const auto kinds = heard.Kinds();
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), int(AS_DopeSheetUpdateData::eCurrentSceneChanged)), kinds.end());
    // The adapter heard it as well: its rows are stale.
    list->Update(true);

    CDopeSheetObj lost;
    project->SetCurrentDopeSheet(&lost);
    // A sheet outside the project gives the number of scenes, here 2, which is one past the last
    // valid index.
    EXPECT_EQ(list->GetCurrentScene(), 2) << "never -1";
    // lost is a local, so project and iterator are both pointed back at a real scene before it
    // goes out of scope.
    project->SetCurrentDopeSheet(SceneTests::SceneNamed(*project, "One"));
    Global().Initialize(project->GetCurrentDopeSheet(), project->GetCurrentDopeSheet()->GetSPCompositionOrder());
}

TEST_F(AdapterTest, solo_mode_excludes_the_unselected)
{
    Bind(kTree);
    SceneTests::NotificationRecorder heard(*project);
    // Solo with nothing selected leaves no level considered.
    list->SetSoloMode(true);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(order->IsConsidered(i)) << i;
    // Has to be fatal, as back() must not be called on an empty container.
    ASSERT_FALSE(heard.Kinds().empty());
    EXPECT_EQ(heard.Kinds().back(), int(AS_DopeSheetUpdateData::eCompositionOrderChanged));
    Rebuild();
    EXPECT_TRUE(list->GetLayer(0)->IsExcluded());

    list->SetInternalSelection(Internal({1}));
    // Turning solo on again applies it to the new selection; it need not be switched off first.
    list->SetSoloMode(true);
    EXPECT_TRUE(order->IsConsidered(1));
    EXPECT_FALSE(order->IsConsidered(2));
    list->SetSoloMode(false);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(order->IsConsidered(i)) << i;
    EXPECT_FALSE(list->IsInSoloMode());
}

// Selection

TEST_F(AdapterTest, visible_and_internal_rows_map_both_ways)
{
    Bind("scene Main\n"
         "peg Top: rot 0=0\n"
         "vector A < Top: A\n"
         "vector B < Top: B\n"
         "vector C: C\n"
         "vector D: D\n"
         "vector E: E\n");
    order->SetCollapsed(Node("Top"), true);
    Rebuild();
    ASSERT_EQ(VisibleNames(), (std::vector<std::string>{"Top", "C", "D", "E"}));
    // Internal rows run Top 0, A 1, B 2, C 3, D 4, E 5. With A and B hidden, visible row 3 is E,
    // so two is added on the way in and taken off on the way out.
    TL_Selection visible(3);
    list->SetSelection(visible);
    EXPECT_EQ(Rows(list->GetInternalSelection()), std::vector<int>{5}) << "visible 3 is internal 5";
    EXPECT_EQ(Rows(list->GetSelection()), std::vector<int>{3});
    EXPECT_EQ(list->GetSelection().GetCurrentSelectedLayer(), 3);

    // B is selected but has no visible row. The visible selection is therefore empty, while its
    // collapsed parent still reports a selected child.
    list->SetInternalSelection(Internal({2}));
    EXPECT_TRUE(list->GetSelection().GetNumberOfLayers() == 0) << "hidden under the collapsed peg";
    EXPECT_TRUE(list->ChildIsSelected(0));
    EXPECT_FALSE(list->ChildIsSelected(1));

    // Row 3 is added before row 1 and no current row is set, so E at internal 5 becomes current
    // although C comes earlier in the list.
    TL_Selection two;
    two.AddLayer(3);
    two.AddLayer(1);
    list->SetSelection(two);
    EXPECT_EQ(list->GetInternalSelection().GetCurrentSelectedLayer(), 5) << "the first row given is current";
    EXPECT_FALSE(list->IsSelectChildrenPossible());
    list->SetSelection(TL_Selection(0));
    EXPECT_TRUE(list->IsSelectChildrenPossible());
}

TEST_F(AdapterTest, the_selection_reaches_the_cell_iterator)
{
    Bind(kTree);
    AS_CellIterator cells(Global());
    cells.SetCurrentFrame(7);
    struct Row
    {
        const char* name;
        TL_CellsSelection run;
        bool byRows, fromZero;
        bool whole;
        int first, count;
    };
    // The two ways of starting from zero differ in length. By rows the run 10 to 13 is stretched
    // back to 0 and has 14 frames; by levels it keeps its 4 frames and moves to 0.
    const Row rows[] = {
        {"a whole row keeps the current frame", {}, true, false, true, 7, 1},
        {"a run of four from frame 10", {10, 4}, true, false, false, 10, 4},
        {"by rows from frame zero", {10, 4}, true, true, false, 0, 14},
        {"by levels from frame zero", {10, 4}, false, true, false, 0, 4},
    };
    for (Row const& r : rows) {
        TL_Selection s;
        s.AddLayer(3, r.run);
        s.AddLayer(1, r.run);
        s.SetCurrentSelectedLayer(1);
        list->SetSelectionOnIterator(s, cells, false, r.byRows, r.fromZero);
        EXPECT_EQ(cells.IsWholeLevels(), r.whole) << r.name;
        ASSERT_EQ(cells.GetAbsoluteSelection().GetNumberOfLevels(), 2) << r.name;
        EXPECT_TRUE(cells.IsLevelSelected(AS_COVisIdx(AS_COVisIdx::eGroup1, 1))) << r.name;
        EXPECT_TRUE(cells.IsLevelSelected(AS_COVisIdx(AS_COVisIdx::eGroup1, 3))) << r.name;
        if (!r.whole) {
            EXPECT_EQ(cells.GetTopFrame(), r.first) << r.name;
            EXPECT_EQ(cells.GetBottomFrame(), r.first + r.count - 1) << r.name;
        }
        EXPECT_EQ(cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup1).index, 1) << r.name;
        // The frame stays at 7 even where the selected run does not contain it, such as 10 to 13.
        EXPECT_EQ(cells.GetCurrentFrame(), 7) << r.name;
    }
    list->SetSelectionOnIterator(TL_Selection(), cells, false, true, false);
    EXPECT_TRUE(cells.IsEmptySelection());
}

TEST_F(AdapterTest, telling_the_others_sends_two_then_zero)
{
    Bind(kTree);
    SceneTests::CellIteratorRecorder heard;
    Select({2});
    // Fatal, since the two entries are indexed next. The order is part of the check: the selection
    // message comes before the position message.
    ASSERT_EQ(heard.Seen().size(), 2u);
    EXPECT_EQ(heard.Seen()[0].state, AS_CellIteratorObserverData::eSelectionChanged);
    EXPECT_EQ(heard.Seen()[1].state, AS_CellIteratorObserverData::ePositionMoved);
    EXPECT_TRUE(Global().IsLevelSelected(AS_COVisIdx(AS_COVisIdx::eGroup1, 2)));
    EXPECT_EQ(Global().GetCurrentLevelIdx(AS_COVisIdx::eGroup1).index, 2);
}

TEST_F(AdapterTest, parent_and_child_steps)
{
    Bind("scene Main\n"
         "peg Top: rot 0=0\n"
         "vector A < Top: A\n"
         "vector B < Top: B\n"
         "vector C < Top: C\n"
         "vector Last: D\n");
    auto current = [] { return Global().GetCurrentLevelIdx(AS_COVisIdx::eGroup1).index; };
    // C is the third child, so coming back to it cannot be confused with falling back to the first
    // one.
    Select({Node("C")});
    list->SelectParent();
    EXPECT_EQ(current(), Node("Top"));
    list->SelectChild();
    EXPECT_EQ(current(), Node("C")) << "back to the child it came from";

    list->SelectPreviousChild();
    EXPECT_EQ(current(), Node("B"));
    Select({Node("A")});
    list->SelectPreviousChild();
    EXPECT_EQ(current(), Node("A")) << "the first child stays";
    Select({Node("C")});
    // Last follows C in the tree but lies outside Top, so the step must not reach it.
    list->SelectNextChild();
    EXPECT_EQ(current(), Node("C")) << "the last child stays";

    Select({Node("Top")});
    list->SelectChildren();
    EXPECT_EQ(Rows(list->GetInternalSelection()), (std::vector<int>{0, 1, 2, 3}));
    list->DeselectAll();
    EXPECT_EQ(list->GetInternalSelection().GetNumberOfLayers(), 0);
    list->SelectAll();
    EXPECT_EQ(list->GetInternalSelection().GetNumberOfLayers(), 5);
}

TEST_F(AdapterTest, level_steps_start_at_an_end_and_never_wrap)
{
    struct Row
    {
        const char* name;
        std::vector<int> selected;
        bool next;
        std::vector<int> after;
    };
    // With three rows the ends are 0 and 2. A step needs at most one selected row; with several it
    // has no single starting point and changes nothing.
    const Row rows[] = {
        {"next with nothing selected takes the first", {}, true, {0}},
        {"previous with nothing selected takes the last", {}, false, {2}},
        {"next moves one down", {1}, true, {2}},
        {"previous moves one up", {1}, false, {0}},
        {"next at the last does nothing", {2}, true, {2}},
        {"previous at the first does nothing", {0}, false, {0}},
        {"several selected stay", {0, 1}, true, {0, 1}},
        {"several selected stay going up", {1, 2}, false, {1, 2}},
    };
    Bind("scene Main\nvector A: A\nvector B: B\nvector C: C\n");
    for (Row const& r : rows) {
        list->SetInternalSelection(Internal(r.selected));
        if (r.next)
            list->NextLevel();
        else
            list->PreviousLevel();
        EXPECT_EQ(Rows(list->GetSelection()), r.after) << r.name;
    }
    Bind("scene Main\n");
    list->NextLevel();
    EXPECT_EQ(list->GetSelection().GetNumberOfLayers(), 0) << "an empty scene selects nothing";
}

TEST_F(AdapterTest, the_bone_group_of_the_nearest_skeleton)
{
    Bind("scene Main\n");
    Add(AS_SkeletonLevelObj::BuildSkeleton(UT_String("Outer"), scene->GetNextLevelId(), 5));
    Add(AS_ParamGroupLevel::BuildLevel(UT_String("OuterBones"), scene->GetNextLevelId(), AS_ParamGroupLevel::eBoneGroup),
        "Outer");
    Add(AS_SkeletonLevelObj::BuildSkeleton(UT_String("Inner"), scene->GetNextLevelId(), 5), "Outer");
    Add(AS_ParamGroupLevel::BuildLevel(UT_String("Skin"), scene->GetNextLevelId(), AS_ParamGroupLevel::eSkinGroup),
        "Inner");
    // Outer holds OuterBones and Inner; Inner holds Skin, with Drawing in it, and InnerBones.
    // Drawing is added once its parent Skin exists.
    SceneTests::AddToProject(*project, "vector Drawing < Skin: A\n");
    Add(AS_ParamGroupLevel::BuildLevel(UT_String("InnerBones"), scene->GetNextLevelId(), AS_ParamGroupLevel::eBoneGroup),
        "Inner");
    SceneTests::AddToProject(*project, "vector Loose: A\n");
    Rebuild();
    struct Row
    {
        const char* name;
        const char* selected;
        const char* after;
    };
    const Row rows[] = {
        {"a drawing deep under two skeletons gets the nearer one's bones", "Drawing", "InnerBones"},
        {"a skeleton gets its own bones", "Inner", "InnerBones"},
        {"the outer skeleton's group", "OuterBones", "OuterBones"},
        {"a level under no skeleton stays", "Loose", "Loose"},
    };
    for (Row const& r : rows) {
        list->SetInternalSelection(Internal({Node(r.selected)}));
        // For Drawing the way up goes over Skin to Inner, whose own bone group is taken, so Outer
        // is not reached. OuterBones lies directly under Outer and leads back to itself.
        list->SelectSkeletonBoneGroup();
        EXPECT_EQ(Rows(list->GetInternalSelection()), std::vector<int>{Node(r.after)}) << r.name;
    }
}

// The timeline owns its list and binds it with itself.
TEST(TL_LumwickTimeline, the_timeline_binds_its_layer_list)
{
    auto project = SceneTests::BuildProject("scene Main\nvector Walk: A A\npeg Move: rot 0=0\n");
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    // There is no fixture here, so the shared iterator is set on the scene before the timeline is
    // bound to it.
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
    {
        TL_LumwickTimeline timeline(nullptr);
        ASSERT_NE(timeline.GetLayerList(), nullptr);
        timeline.ConnectToDataSet(project.get(), &AS_GlobalCellIteratorObservable::GetInstance(), nullptr);
        EXPECT_EQ(timeline.GetLayerList()->GetAnimationSet(), project.get());
        EXPECT_EQ(timeline.GetLayerList()->GetNumberOfLayers(), 2);
        SceneTests::AddToProject(*project, "vector New: B\n");
        // Marks the timeline's list as stale, so that the update below picks up the third level.
        project->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr,
                                                                  AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                                  *scene);
        timeline.GetLayerList()->Update();
        EXPECT_EQ(timeline.GetLayerList()->GetNumberOfLayers(), 3);
    }
    // The timeline has left its scope by now; the shared iterator lets go of the scene before the
    // local project is destroyed.
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
}
