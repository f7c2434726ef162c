#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_ProjectAccess.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
struct Recorder : AS_DopeSheetObserverInterface
{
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
    Recorder sender, other;
    AS_DopeSheetNotifProxy* proxy = project.GetDopeSheetNotifProxy();
    proxy->AddObserver(&sender);
    proxy->AddObserver(&other);
    proxy->NotifyDopeSheet(&sender, AS_DopeSheetUpdateData::eCurrentSceneChanged, *scene);
    proxy->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneAdded, *scene);
    EXPECT_EQ(other.kinds, (std::vector<int>{6, 5, 0}));
    EXPECT_EQ(sender.kinds, (std::vector<int>{0}));

    EXPECT_EQ(AS_DopeSheetNotifProxy::GetInstance(), nullptr);
    CAnimationSetObj::s_pAS = &project;
    EXPECT_EQ(AS_DopeSheetNotifProxy::GetInstance(), proxy);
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
    project.SetCurrentDopeSheet(99);
    EXPECT_EQ(project.GetCurrentDopeSheet(), second);
    EXPECT_EQ(project.GetDopeSheetAt(0), first);
}

TEST(CAnimationSetObj, its_palette_list_follows_the_scenes_of_the_open_project_and_leaves_them_when_gone)
{
    auto project = std::make_unique<CAnimationSetObj>();
    CDopeSheetObj* first = project->AddDopeSheet(UT_String("Scene-1"));
    CDopeSheetObj* second = project->AddDopeSheet(UT_String("Scene-2"));
    CAnimationSetObj::s_pAS = project.get();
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
    CAnimationSetObj::s_pAS = nullptr;
    project.reset();
    EXPECT_EQ(CM_ProjectAccess::CurrentSceneId(), AS_NoDopeSheetId);
}
