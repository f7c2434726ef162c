#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"

#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Layer = TL_LumwickLayerList::Layer;

std::vector<Layer> Plain(int count)
{
    return std::vector<Layer>(std::size_t(count));
}

} // namespace

TEST(TL_LumwickLayerList, level_steps_start_at_an_end_and_never_wrap)
{
    struct Row
    {
        const char* name;
        int layers;
        std::set<int> selected;
        bool next;
        std::set<int> after;
    };
    const Row rows[] = {
        {"next with nothing selected takes the first", 3, {}, true, {0}},
        {"previous with nothing selected takes the last", 3, {}, false, {2}},
        {"next moves one down", 3, {1}, true, {2}},
        {"previous moves one up", 3, {1}, false, {0}},
        {"next at the last does nothing", 3, {2}, true, {2}},
        {"previous at the first does nothing", 3, {0}, false, {0}},
        {"several selected stay", 3, {0, 1}, true, {0, 1}},
        {"an empty list selects nothing", 0, {}, true, {}},
    };
    for (Row const& r : rows) {
        TL_LumwickLayerList list;
        list.SetLayers(Plain(r.layers));
        list.SetSelection(r.selected);
        QSignalSpy told(&list, &TL_LumwickLayerList::selectionChanged);
        if (r.next)
            list.NextLevel();
        else
            list.PreviousLevel();
        EXPECT_EQ(list.GetSelection(), r.after) << r.name;
        EXPECT_EQ(told.count(), r.after != r.selected ? 1 : 0) << r.name;
    }
}

TEST(TL_LumwickLayerList, the_bone_group_of_the_nearest_skeleton_above_is_selected)
{
    std::unique_ptr<AS_SkeletonLevelObj> outer(AS_SkeletonLevelObj::BuildSkeletonLevel(UT_String("outer"), 1));
    std::unique_ptr<AS_SkeletonLevelObj> inner(AS_SkeletonLevelObj::BuildSkeletonLevel(UT_String("inner"), 2));
    std::unique_ptr<AS_ParamGroupLevel> outerBones(
        AS_ParamGroupLevel::BuildLevel(UT_String("b"), 3, AS_ParamGroupLevel::eBoneGroup));
    std::unique_ptr<AS_ParamGroupLevel> skin(
        AS_ParamGroupLevel::BuildLevel(UT_String("s"), 4, AS_ParamGroupLevel::eSkinGroup));
    std::unique_ptr<AS_ParamGroupLevel> innerBones(
        AS_ParamGroupLevel::BuildLevel(UT_String("b"), 5, AS_ParamGroupLevel::eBoneGroup));
    //  0 outer skeleton
    //  1   outer bones
    //  2   inner skeleton
    //  3     skin group
    //  4       a drawing
    //  5     inner bones
    //  6 a layer at the top
    const std::vector<Layer> layers{{outer.get(), -1},      {outerBones.get(), 0}, {inner.get(), 0}, {skin.get(), 2},
                                    {nullptr, 3},           {innerBones.get(), 2}, {nullptr, -1}};
    struct Row
    {
        const char* name;
        std::set<int> selected;
        std::set<int> after;
    };
    const Row rows[] = {
        {"a drawing deep under two skeletons gets the nearer one's bones", {4}, {5}},
        {"the inner skeleton gets the outer one's bones", {2}, {1}},
        {"a layer under no skeleton stays", {6}, {6}},
        {"the first layer stays", {0}, {0}},
        {"several selected stay", {3, 4}, {3, 4}},
    };
    for (Row const& r : rows) {
        TL_LumwickLayerList list;
        list.SetLayers(layers);
        list.SetSelection(r.selected);
        QSignalSpy told(&list, &TL_LumwickLayerList::selectionChanged);
        list.SelectSkeletonBoneGroup();
        EXPECT_EQ(list.GetSelection(), r.after) << r.name;
        EXPECT_EQ(told.count(), r.after != r.selected ? 1 : 0) << r.name;
    }

    // A parent chain that loops ends the walk.
    TL_LumwickLayerList looped;
    looped.SetLayers({{nullptr, 1}, {nullptr, 0}});
    looped.SetSelection({1});
    looped.SelectSkeletonBoneGroup();
    EXPECT_EQ(looped.GetSelection(), (std::set<int>{1}));
}

TEST(TL_LumwickLayerList, the_timeline_owns_one)
{
    TL_LumwickTimeline timeline(nullptr);
    ASSERT_NE(timeline.GetLayerList(), nullptr);
    EXPECT_EQ(timeline.GetLayerList()->parent(), &timeline);
}
