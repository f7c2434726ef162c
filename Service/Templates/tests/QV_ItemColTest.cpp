// The item model a browser's panes share: keys, the empty entry, what each
// kind of entry reads from the project, and the search predicates.

#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_ItemCol.h"
#include "Service/Templates/QV_LeftTreeCtrlIntr.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Has no behaviour of its own; the tests need just an address to hand to SetTreeItem.
struct TreeItem : QV_LeftTreeCtrlItemIntr
{};

// The project text gives scene A a vector level Walk with two drawings, and scene B a level Run.
// The pointers a and walk refer into the project and do not own what they point to.
class ItemColTest : public ::testing::Test
{
protected:
    ItemColTest()
        : project(SceneTests::BuildProject("scene A\nvector Walk: A B\nscene B\nvector Run: X\n"))
        , a(SceneTests::SceneNamed(*project, "A"))
        , walk(SceneTests::DrawingLevelNamed(*a, "Walk"))
    {}

    // Scene id plus level id names a level. The tests pass -1 as the level id to name the scene
    // itself.
    QV_ItemElem LevelEntry() const { return QV_ItemElem(project.get(), a->GetId(), walk->GetCommonLevelId()); }
    DopeSheetDrawingId DrawingAt(unsigned frame) const { return walk->GetDrawing(frame)->GetDrawingId(); }

    // Declaration order matters: members are initialised in this order, and a is looked up in
    // project, then walk in a.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* a;
    AS_DrawingLevelObj* walk;
    QV_ItemCol items;
};

TEST_F(ItemColTest, keys_start_at_two_and_are_never_reused)
{
    QV_CatalogRootNode root;
    EXPECT_EQ(items.Add(QV_ItemElem(&root)), 2);
    EXPECT_EQ(items.Add(QV_ItemElem(&root)), 3);
    items.RemoveItem(3);
    // Key 3 is free again but is not handed out; numbering goes on to 4, so a pane still holding 3
    // cannot reach another entry by mistake.
    EXPECT_EQ(items.Add(QV_ItemElem(&root)), 4);
}

TEST_F(ItemColTest, unknown_and_removed_keys_give_the_empty_entry)
{
    QV_CatalogRootNode root;
    const QV_ItemId id = items.Add(QV_ItemElem(&root));
    items.RemoveItem(id);
    // 0 is a key Add did not hand out, and id was valid until its removal; both have to give the
    // same empty entry.
    for (QV_ItemId key : {QV_ItemId(0), id}) {
        const QV_ItemElem& entry = items.At(key);
        EXPECT_TRUE(entry.IsLocked());
        EXPECT_EQ(entry.GetCatalogNode(), nullptr);
        EXPECT_FALSE(entry.IsMedia());
        EXPECT_FALSE(entry.IsDopeSheet());
        EXPECT_EQ(entry.GetDopeSheet(), nullptr);
    }
}

TEST_F(ItemColTest, removing_an_unknown_key_changes_nothing)
{
    QV_CatalogRootNode root;
    const QV_ItemId id = items.Add(QV_ItemElem(&root));
    items.RemoveItem(77);
    EXPECT_EQ(items.Size(), 1u);
    EXPECT_EQ(items.At(id).GetNode(), &root);
}

TEST_F(ItemColTest, project_entries_have_no_lasting_id_and_are_never_found)
{
    const QV_ItemElem scene(project.get(), a->GetId(), AS_CommonLevelId(-1));
    items.Add(scene);
    items.Add(LevelEntry());
    // An entry of the project gives an id that equals nothing, not even the id from a second call
    // on the same entry. A search with such an id therefore ends at 0, the answer for not found.
    EXPECT_FALSE(scene.GetGuid() == scene.GetGuid());
    EXPECT_EQ(items.Find(scene.GetGuid()), 0);
    EXPECT_EQ(items.Find(UT_Id(0)), 0);
}

TEST_F(ItemColTest, a_node_entry_is_found_by_the_node_id_and_locked_with_its_library)
{
    QV_CatalogRootNode root;
    items.Add(QV_ItemElem(project.get(), a->GetId(), AS_CommonLevelId(-1)));
    const QV_ItemId id = items.Add(QV_ItemElem(&root));
    EXPECT_EQ(items.Find(root.GetId()), id);
    EXPECT_EQ(items.At(id).GetCatalogNode(), &root);
    EXPECT_FALSE(items.At(id).IsLocked());
    // The lock is read from the library when asked, not copied when the entry was added: the entry
    // was unlocked one line earlier.
    root.Lock(true);
    EXPECT_TRUE(items.At(id).IsLocked());
}

TEST_F(ItemColTest, entries_read_their_scene_level_and_drawing_from_the_project)
{
    const QV_ItemElem scene(project.get(), a->GetId(), AS_CommonLevelId(-1));
    EXPECT_TRUE(scene.IsDopeSheet());
    EXPECT_EQ(scene.GetDopeSheet(), a);
    EXPECT_EQ(scene.GetLevel(), nullptr);

    const QV_ItemElem level = LevelEntry();
    EXPECT_FALSE(level.IsDopeSheet());
    EXPECT_EQ(level.GetDrawingLevel(), walk);
    // A drawing entry takes the scene and level from the entry it is built on and adds the drawing
    // id.
    const QV_ItemElem drawing(level, DrawingAt(1));
    EXPECT_EQ(drawing.GetDrawingObj(), walk->GetDrawing(1u));
    EXPECT_TRUE(drawing.IsLocked());
}

TEST_F(ItemColTest, a_drawing_below_a_media_scene_names_the_project_scene_of_that_id)
{
    // The third argument is a media id here, not a level id. No media object has 0x1234, so the
    // entry counts as media but finds no sheet.
    const QV_ItemElem media(project.get(), a->GetId(), UT_Id::FromInt64(0x1234));
    EXPECT_TRUE(media.IsMedia());
    EXPECT_EQ(media.GetDopeSheet(), nullptr); // no such media object
    // The new entry keeps the scene id and drops the media id, so the lookup goes to the project's
    // own scene and finds a.
    const QV_ItemElem drawing(media, DrawingAt(0));
    EXPECT_FALSE(drawing.IsMedia());
    EXPECT_EQ(drawing.GetDopeSheet(), a);
}

TEST_F(ItemColTest, the_predicates_tell_scenes_levels_and_drawings_apart)
{
    TreeItem tree;
    const QV_ItemElem level = LevelEntry();
    const QV_ItemElem scene(project.get(), a->GetId(), AS_CommonLevelId(-1));
    // Same scene as the entry above but with media id 9, to show that QV_EqualAllId still takes
    // the two for equal.
    QV_ItemElem other(project.get(), a->GetId(), UT_Id::FromInt64(9));
    const QV_ItemId sceneKey = items.Add(scene);
    const QV_ItemId levelKey = items.Add(level);
    const QV_ItemId drawingKey = items.Add(QV_ItemElem(level, DrawingAt(0)));
    other.SetTreeItem(&tree);
    items.At(sceneKey).SetTreeItem(&tree);

    // Collects keys in the order of iteration. The expected lists below rely on that order being
    // the order of insertion. The predicate receives the whole pair of key and entry.
    auto matches = [&](auto predicate) {
        std::vector<QV_ItemId> keys;
        for (auto it = items.Begin(); it != items.End(); ++it)
            if (predicate(*it))
                keys.push_back(it->first);
        return keys;
    };
    // Media id and tree item are not compared.
    EXPECT_EQ(matches(QV_EqualAllId(other)), std::vector<QV_ItemId>{sceneKey});
    // The level and drawing entries carry the same scene id but are not matched; this predicate
    // takes the entry of the scene itself.
    EXPECT_EQ(matches(QV_EqualSceneId(a->GetId())), std::vector<QV_ItemId>{sceneKey});
    // The drawing is not compared, so the level and the drawing on it both match.
    EXPECT_EQ(matches(QV_EqualLevelId(a->GetId(), walk->GetCommonLevelId())),
              (std::vector<QV_ItemId>{levelKey, drawingKey}));
    // Follows from the ids of project entries being unequal to themselves: even the entry the id
    // was taken from does not match.
    EXPECT_TRUE(matches(QV_EqualGUID(scene.GetGuid())).empty());
}

} // namespace

#include "Service/Scene/AS_MediaManager.h"

namespace {

TEST_F(ItemColTest, an_entry_whose_node_went_is_passed_over_by_find)
{
    // The current project is a global pointer. It is cleared again at the end, before the fixture
    // destroys the project it points to.
    CAnimationSetObj::s_pAS = project.get();
    auto root = std::make_unique<QV_CatalogRootNode>(UT_String("Lib"));
    const UT_Id id = root->GetId();
    project->GetMediaManager()->InsertTemplateNode(root.get());
    const QV_ItemId stale = items.Add(QV_ItemElem(root.get()));
    // The manager was given a plain pointer while root keeps ownership, so the node is taken out
    // of the manager before it is freed.
    project->GetMediaManager()->RemoveTemplateNode(id);
    root.reset();
    EXPECT_EQ(items.At(stale).GetGuid(), id) << "answered without touching the node";
    EXPECT_EQ(items.Find(id), stale) << "a node no manager holds is not checked";

    // The same library made again (an undo): its new entry is found, the
    // old one passed over.
    QV_CatalogRootNode again(UT_String("Lib"));
    // Two entries now answer to one id: the stale one, whose node is freed, and the one added
    // below. Find has to return the second although the first comes earlier.
    QV_CatalogNode::FieldsOf(again)->id = id;
    project->GetMediaManager()->InsertTemplateNode(&again);
    const QV_ItemId renewed = items.Add(QV_ItemElem(&again));
    EXPECT_EQ(items.Find(id), renewed);
    project->GetMediaManager()->RemoveTemplateNode(id);
    CAnimationSetObj::s_pAS = nullptr;
}

} // namespace
