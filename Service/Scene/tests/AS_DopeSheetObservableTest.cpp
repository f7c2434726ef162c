/*
 * Checks how changes in a project reach its observers, and what follows from them for the current
 * scene, the palette list and the cached frame range. A project owns scenes and a notification
 * proxy; the typed Notify calls fill a record and pass it to the observers except the sender.
 * Small recorder observers keep what they hear, so the tests can compare order and content. Code
 * that is given no project finds it through the static CAnimationSetObj::s_pAS, which the tests
 * set and clear by hand.
 */
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_ProjectAccess.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/MediaTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
struct SceneKindRecorder : AS_DopeSheetObserverInterface
{
    // The subject is checked on every call, so a recorder also fails the test when a record about
    // something other than a scene arrives.
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override
    {
        kinds.push_back(data.kind);
        EXPECT_EQ(data.subject, AS_DopeSheetUpdateData::eSceneSubject);
    }
    std::vector<int> kinds;
};
} // namespace

TEST(AS_DopeSheetObservable, a_current_scene_change_is_announced_after_a_changing_notice)
{
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene-1"));
    SceneKindRecorder sender, other;
    AS_DopeSheetNotifProxy* proxy = project.GetDopeSheetNotifProxy();
    proxy->AddObserver(&sender);
    proxy->AddObserver(&other);
    proxy->NotifyDopeSheet(&sender, AS_DopeSheetUpdateData::eCurrentSceneChanged, *scene);
    proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneAdded, *scene);
    // One current-scene call produces two records, 6 for the coming change and then 5 for the
    // change itself; the 0 is the added scene. The sender misses the first pair because it is
    // skipped as the origin, but hears the second call, which names no sender.
    EXPECT_EQ(other.kinds, (std::vector<int>{6, 5, 0}));
    EXPECT_EQ(sender.kinds, (std::vector<int>{0}));

    EXPECT_EQ(AS_DopeSheetNotifProxy::GetInstance(), nullptr);
    CAnimationSetObj::s_pAS = &project;
    EXPECT_EQ(AS_DopeSheetNotifProxy::GetInstance(), proxy);
    // The project is a local object, so the static pointer must be cleared before the test ends or
    // it would dangle.
    CAnimationSetObj::s_pAS = nullptr;
}

TEST(CAnimationSetObj, scenes_are_found_and_made_current_by_id)
{
    CAnimationSetObj project;
    CDopeSheetObj* first = project.AddDopeSheet(UT_String("Scene-1"));
    CDopeSheetObj* second = project.AddDopeSheet(UT_String("Scene-2"));
    EXPECT_EQ(project.GetDopeSheet(second->GetId()), second);
    EXPECT_EQ(project.GetDopeSheet(99), nullptr);
    project.SetCurrentDopeSheet(second->GetId());
    EXPECT_EQ(project.GetCurrentDopeSheet(), second);
    // An unknown id is ignored and the current scene stays, so callers are not left with a null
    // scene.
    project.SetCurrentDopeSheet(99);
    EXPECT_EQ(project.GetCurrentDopeSheet(), second);
    EXPECT_EQ(project.GetDopeSheetAt(0), first);
}

TEST(CAnimationSetObj, a_template_scene_is_made_current_by_its_id_and_an_undo_there_brings_it_back_before_it_says_so)
{
    MediaTestLibrary library;
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene-1"));
    project.SetCurrentDopeSheet(scene->GetId());
    MediaTestNode node(0x0102030405060708LL, "Walk", "Local/Walk", 6);
    AS_MediaObj* media = project.GetMediaManager()->FindOrAddTemplate(node);
    ASSERT_TRUE(media->Load());
    CDopeSheetObj* templateScene = media->GetDopeSheet();
    ASSERT_NE(templateScene, nullptr);

    project.SetCurrentDopeSheet(templateScene->GetId());
    EXPECT_EQ(project.GetCurrentDopeSheet(), templateScene);
    EXPECT_TRUE(project.IsCurrDSaTemplate());
    project.SetCurrentDopeSheet(scene->GetId());
    EXPECT_TRUE(project.IsCurrDSaScene());

    // Undo of an edit made in the template scene, from the project scene.
    SceneKindRecorder views;
    project.GetDopeSheetNotifProxy()->AddObserver(&views);
    // The command context is given just a scene id, so the project has to be reachable through
    // s_pAS before Restore runs.
    CAnimationSetObj::s_pAS = &project;
    GUT_CommandContext(templateScene->GetId()).Restore();
    EXPECT_EQ(project.GetCurrentDopeSheet(), templateScene);
    EXPECT_TRUE(project.IsCurrDSaTemplate());
    // Returning to the template scene sends the same pair as a direct change, 6 and then 5.
    EXPECT_EQ(views.kinds, (std::vector<int>{6, 5}));
    views.kinds.clear();
    GUT_CommandContext(4242).Restore();
    EXPECT_EQ(project.GetCurrentDopeSheet(), templateScene) << "a scene found nowhere changes nothing";
    EXPECT_TRUE(views.kinds.empty()) << "and is not announced";
    CAnimationSetObj::s_pAS = nullptr;
    project.GetDopeSheetNotifProxy()->RemoveObserver(&views);
}

TEST(CAnimationSetObj, its_palette_list_follows_the_scenes_of_the_open_project_and_leaves_them_when_gone)
{
    // Held by pointer so that the project can be destroyed in mid-test while the second palette
    // list lives on.
    auto project = std::make_unique<CAnimationSetObj>();
    CDopeSheetObj* first = project->AddDopeSheet(UT_String("Scene-1"));
    CDopeSheetObj* second = project->AddDopeSheet(UT_String("Scene-2"));
    CAnimationSetObj::s_pAS = project.get();
    // Adding the second scene does not make it current; the first one stays current until another
    // is chosen.
    EXPECT_EQ(CM_ProjectAccess::CurrentSceneId(), first->GetId());
    EXPECT_EQ(CM_ProjectAccess::UndoRedoManager(), project->GetUndoRedoManager());
    project->CreateDefaultPalette();
    CM_PaletteList* list = project->GetMainPaletteList();
    ASSERT_EQ(list->GetPaletteCount(), 1u);
    EXPECT_EQ(list->GetPalette(0u)->GetColorCount(), 120u);
    EXPECT_TRUE(list->IsMainList());

    AS_DopeSheetNotifProxy* proxy = project->GetDopeSheetNotifProxy();
    proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneAdded, *second);
    EXPECT_EQ(list->GetSceneStyles().count(second->GetId()), 1u) << "the record names the scene by id";

    // A list that outlives the project leaves nothing behind it.
    CM_PaletteList outliving;
    outliving.CreateDefaultPalette();
    // Cleared before the project is destroyed, so that nothing looks up a project that is being
    // torn down.
    CAnimationSetObj::s_pAS = nullptr;
    project.reset();
    EXPECT_EQ(CM_ProjectAccess::CurrentSceneId(), AS_NoDopeSheetId);
}

namespace {
// Counts how often the scene's frame range was recomputed.
struct RangeCountingLevel : AS_DopeSheetLevelObj
{
    // Mutable because Range is const, yet the count has to grow when the scene asks the level for
    // its range.
    mutable int asked = 0;
    RangeCountingLevel()
        : AS_DopeSheetLevelObj(1, eVectorDrawingLevel)
    {}
    int Range() const override
    {
        ++asked;
        return 0;
    }
};
struct SubjectRecorder : AS_DopeSheetObserverInterface
{
    std::vector<int> subjects;
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override { subjects.push_back(data.subject); }
};
} // namespace

TEST(AS_DopeSheetNotifProxy, only_subjects_that_change_a_scenes_length_mark_its_frame_range_stale)
{
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene-1"));
    auto* level = new RangeCountingLevel;
    scene->AddLevel(level);
    AS_DopeSheetNotifProxy* proxy = project.GetDopeSheetNotifProxy();
    for (int subject = 0; subject <= 10; ++subject) {
        // This first call brings the cached range up to date, so that the count taken next is a
        // firm base. After the notice the range is asked for again: if the cache still holds, the
        // level isn't asked and the count stays equal; if the subject marked it stale, the count
        // grows. Subjects 1 to 5 and 8 must do so, the others from 0 to 10 must not.
        scene->GetDSMaxRange();
        const int before = level->asked;
        AS_DopeSheetUpdateData data;
        data.subject = subject;
        proxy->UpdateAllObserver(nullptr, data); // no scene: the current one
        scene->GetDSMaxRange();
        const bool stale = level->asked != before;
        EXPECT_EQ(stale, (subject >= 1 && subject <= 5) || subject == 8) << subject;
    }
}

TEST(AS_DopeSheetNotifProxy, the_global_cell_iterator_hears_first_and_the_typed_records_carry_their_subject)
{
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene-1"));
    AS_DopeSheetNotifProxy* proxy = project.GetDopeSheetNotifProxy();
    // front() on an empty vector is undefined, so the test stops here if nothing is registered.
    ASSERT_FALSE(proxy->GetObservers().empty());
    // The list holds observer pointers, so the iterator's address is converted to that base before
    // comparing.
    EXPECT_EQ(proxy->GetObservers().front(),
              static_cast<AS_DopeSheetObserverInterface*>(&AS_GlobalCellIteratorObservable::GetInstance()));
    SubjectRecorder any;
    proxy->AddObserver(&any);
    proxy->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eNoKind, *scene);
    proxy->NotifyAnimSettings(nullptr);
    proxy->NotifyPreferences(&any);
    // The composition order arrives as subject 4 and the animation settings as 6. The preferences
    // notice leaves no entry because the recorder itself is its sender.
    EXPECT_EQ(any.subjects, (std::vector<int>{4, 6}));
    proxy->RemoveObserver(&any);
}

namespace {
struct RecordKeeper : AS_DopeSheetObserverInterface
{
    // Records are copied, but the scene and cells inside them are pointers, so the objects behind
    // them must live until the checks below are done.
    std::vector<AS_DopeSheetUpdateData> records;
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override { records.push_back(data); }
};
} // namespace

TEST(AS_DopeSheetNotifProxy, level_list_drawing_and_timing_records_carry_their_ids_key_and_cells)
{
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene-1"));
    AS_DopeSheetNotifProxy* proxy = project.GetDopeSheetNotifProxy();
    RecordKeeper keeper;
    proxy->AddObserver(&keeper);
    // The ids and the common ids travel as two separate lists, and the repeated 2001 in the second
    // one must survive.
    proxy->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *scene, {2001, 2002}, {2001, 2001});
    const AS_DrawingKey key(scene->GetId(), 2001, 1002);
    proxy->NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eNoKind, key, *scene, nullptr, nullptr);
    AS_CellIterator cells;
    cells.Initialize(scene, scene->GetSPCompositionOrder());
    // No scene is passed here; the record's scene has to come from the cell iterator, which is why
    // it is initialised with one first.
    proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eNoKind, cells);
    proxy->RemoveObserver(&keeper);

    ASSERT_EQ(keeper.records.size(), 3u);
    EXPECT_EQ(keeper.records[0].subject, AS_DopeSheetUpdateData::eLevelSubject);
    EXPECT_EQ(keeper.records[0].level, nullptr);
    EXPECT_EQ(keeper.records[0].levelIds, (std::vector<std::int32_t>{2001, 2002}));
    EXPECT_EQ(keeper.records[0].commonLevelIds, (std::vector<std::int32_t>{2001, 2001}));
    EXPECT_EQ(keeper.records[1].subject, AS_DopeSheetUpdateData::eDrawingSubject);
    EXPECT_EQ(keeper.records[1].drawingKey, key);
    EXPECT_EQ(keeper.records[2].subject, AS_DopeSheetUpdateData::eTimingSubject);
    EXPECT_EQ(keeper.records[2].scene, scene);
    ASSERT_NE(keeper.records[2].cells, nullptr);
    EXPECT_EQ(keeper.records[2].cells->GetDopeSheet(), scene);
    // A record that names no drawing has -1 as its key's element.
    EXPECT_EQ(AS_DopeSheetUpdateData().drawingKey.element, UT_Id::FromInt64(-1));
}

namespace {
struct StorylineRecorder : AS_DopeSheetObserverInterface
{
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData&) override { ++records; }
    void onStorylineSelectionChanged(const AS_StorylineSelectionData& selection) override
    {
        heard.push_back(selection.index);
        // Detaches from inside the callback, while the observable is still going through its
        // observers. A null pointer keeps the recorder attached.
        if (detachWhenTold)
            detachWhenTold->RemoveObserver(this);
    }
    std::vector<int> heard;
    int records = 0;
    AS_DopeSheetObservable* detachWhenTold = nullptr;
};
} // namespace

TEST(AS_DopeSheetObservable, a_storyline_selection_reaches_every_observer_and_no_record_is_sent)
{
    AS_DopeSheetObservable observable;
    StorylineRecorder first, second;
    first.detachWhenTold = &observable;
    observable.AddObserver(&first);
    observable.AddObserver(&second);
    AS_StorylineSelectionData selection;
    selection.kind = AS_StorylineSelectionData::eTransition;
    selection.index = 3;
    // The first recorder removes itself during this call. If the loop walked the live list by
    // position, the second would slide into the freed place and be passed over; it must still hear
    // the 3. The repeated call then reaches the second alone, which gives counts of 1 and 2.
    observable.notifyStoryline(selection);
    EXPECT_EQ(first.heard, std::vector<int>{3});
    EXPECT_EQ(second.heard, std::vector<int>{3}) << "the one detaching while told does not hide the next";
    observable.notifyStoryline(selection);
    EXPECT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(second.heard.size(), 2u);
    // A storyline selection has its own callback, so the ordinary record handler must not run for
    // either recorder.
    EXPECT_EQ(first.records + second.records, 0);
}
