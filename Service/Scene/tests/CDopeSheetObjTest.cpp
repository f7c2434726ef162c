/*
 * Tests a CDopeSheetObj through its stored record and through the rules for adding, deleting and
 * naming its levels. NewSceneWithOneLevel builds a scene by calls and OneLevelSceneBytes spells
 * out the record that scene must give, so the two have to be changed together. StoredScene and
 * ReadSceneAt carry scenes to and from bytes, and older records are written out by hand to check
 * the defaults for the fields they lack.
 */
#include "Service/Scene/CDopeSheetObj.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MetaData.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/Scene/tests/SceneBytes.h"
#include "Service/Scene/tests/SceneTestLevel.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SceneBytes;

namespace {

// The stream1 switch matters beyond the bytes: a normal store also drops levels waiting for
// deletion from the scene itself, while a stream1 store leaves them in place.
Bytes StoredScene(const CDopeSheetObj& scene, bool stream1 = false)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, stream1);
    scene.Store(out);
    return BytesOf(mem);
}

void ReadSceneAt(CDopeSheetObj& scene, const Bytes& bytes, int version)
{
    DB_MemFile mem;
    ::Append(mem, bytes);
    CPersistentStore in(&mem, false);
    // As the record does not state its version, it has to be set before Load decides which fields
    // to expect.
    in.SetFileVersion(version);
    scene.Load(in);
}

// One test level 2001 named "Walk" with the annotation "a", in a scene of
// id 3 named "S" with the given background.
Bytes OneLevelSceneBytes(VS_RGBA background)
{
    Bytes b;
    appendLE(b, 1, 4);
    appendLE(b, SceneTestLevel::kTypeId, 2);
    appendLE(b, 2001, 4);
    appendString(b, u"a");
    b.push_back(0x00); // lock
    appendLE(b, 3, 4);
    appendString(b, u"S");
    // Blue comes before green in the file. The last byte is the scene's visibility.
    Append(b, {background.r, background.b, background.g, background.a, 0x01});
    // The level tree, with type id 4, must follow the scene's own fields; Load refuses a record
    // with another kind of object here.
    Append(b, {0x04, 0x00});
    appendLE(b, 1, 4);
    appendLE(b, 2001, 4);
    b.push_back(0x01);
    appendLE(b, 1, 4);
    Append(b, {0x00, 0x01, 0x01, 0x00});
    // The last level id handed out, followed by the current camera, where FFFFFFFF is -1 for none.
    // After a load the next new level therefore gets 2002.
    appendLE(b, 2001, 4);
    appendLE(b, 0xFFFFFFFF, 4);
    Append(b, DefaultTransition());
    Append(b, DefaultMetaData());
    return b;
}

std::unique_ptr<CDopeSheetObj> NewSceneWithOneLevel(VS_RGBA background)
{
    auto scene = std::make_unique<CDopeSheetObj>();
    scene->Initialize(3, UT_String("S"), nullptr);
    // A new scene hands out 2001 first, which is the level id in the hand-built bytes.
    auto* level = new SceneTestLevel(scene->GetNextLevelId(), eVectorDrawingLevel, "Walk");
    level->SetAnnotation(UT_String("a"));
    scene->AddLevel(level);
    scene->SetBackgroundColor(background);
    return scene;
}

} // namespace

// The counter starts at 2000 and is raised before it is returned. Each call uses up an id, whether
// or not a level is added with it.
TEST(CDopeSheetObj, the_first_new_level_id_is_2001)
{
    CDopeSheetObj scene(1);
    EXPECT_EQ(scene.GetNextLevelId(), 2001);
    EXPECT_EQ(scene.GetNextLevelId(), 2002);
}

TEST(CDopeSheetObj, the_scene_record_is_written_with_its_colour_red_blue_green_and_reads_back_unchanged)
{
    const VS_RGBA colour(10, 20, 30, 255);
    std::unique_ptr<CDopeSheetObj> scene = NewSceneWithOneLevel(colour);
    const Bytes written = StoredScene(*scene);
    EXPECT_EQ(written, OneLevelSceneBytes(colour));
    // The colour starts at 27: level count 4, type 2, level id 4, annotation 6, lock 1, scene id 4
    // and name 6, where a one-letter string takes a four-byte length and one two-byte character.
    // The colour 10, 20, 30 must then read 0A 1E 14, with 30 ahead of 20.
    EXPECT_EQ(Bytes(written.begin() + 27, written.begin() + 31), (Bytes{0x0A, 0x1E, 0x14, 0xFF}));

    CDopeSheetObj back;
    ReadSceneAt(back, written, 76);
    EXPECT_EQ(back.GetBackgroundColor(), colour);
    EXPECT_EQ(back.GetId(), 3);
    EXPECT_EQ(back.GetName(), UT_String("S"));
    ASSERT_NE(back.GetLevelPtr(2001), nullptr);
    EXPECT_EQ(back.GetLevelPtr(2001)->GetAnnotation(), UT_String("a"));
    ASSERT_NE(back.GetSPCompositionOrder(), nullptr);
    EXPECT_EQ(back.GetSPCompositionOrder()->GetIdxFromLevelId(2001), 0);
    // A scene loaded on its own gets no extra camera, unlike a scene loaded within a project, so a
    // second store gives the same bytes.
    EXPECT_EQ(StoredScene(back), written);
    EXPECT_EQ(back.GetNextLevelId(), 2002);
}

TEST(CDopeSheetObj, every_cut_of_the_scene_record_fails_and_leaves_the_scene_as_it_was)
{
    const Bytes good = StoredScene(*NewSceneWithOneLevel(VS_RGBA(1, 2, 3, 4)));
    CDopeSheetObj target(8);
    target.Rename(UT_String("Kept"));
    // Each cut is loaded into the same scene, so one failed load that altered its id, name or
    // levels would show below.
    const auto read = [&](CPersistentStore& store) { target.Load(store); };
    EXPECT_EQ(TruncationsAccepted(good, read), std::vector<std::size_t>{});
    EXPECT_EQ(target.GetId(), 8);
    EXPECT_EQ(target.GetName(), UT_String("Kept"));
    EXPECT_EQ(target.GetNumberOfLevel(), 0);
}

TEST(CDopeSheetObj, older_records_take_the_defaults_of_what_they_lack)
{
    // Level count, id, name, then the version's fields.
    const auto head = [] {
        Bytes b;
        appendLE(b, 0, 4);
        appendLE(b, 4, 4);
        appendLE(b, 0, 4); // empty name
        return b;
    };
    const auto tail = [](Bytes b) {
        appendLE(b, 2000, 4);
        appendLE(b, 0xFFFFFFFF, 4);
        return b;
    };
    {
        SCOPED_TRACE("version 28: no colour, no visibility");
        Bytes b = head();
        appendLE(b, 2, 4);
        // The count of 2 announces two orders, the first of type 5 and the second of type 4, each
        // with four zero bytes for an empty content. The scene comes out visible and opaque white
        // because this version stores neither.
        Append(b, {0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00});
        CDopeSheetObj scene;
        ReadSceneAt(scene, tail(b), 28);
        EXPECT_TRUE(scene.IsVisible());
        EXPECT_EQ(scene.GetBackgroundColor(), VS_RGBA(255, 255, 255, 255));
        EXPECT_EQ(scene.GetTransition().GetData().m_type, AS_SceneTransition::eNoTransition);
    }
    {
        SCOPED_TRACE("version 37: visibility, no colour");
        Bytes b = head();
        // A zero is used because the default is visible; a one could not show that the byte was
        // read.
        b.push_back(0x00);
        appendLE(b, 2, 4);
        Append(b, {0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00});
        CDopeSheetObj scene;
        ReadSceneAt(scene, tail(b), 37);
        EXPECT_FALSE(scene.IsVisible());
        EXPECT_EQ(scene.GetBackgroundColor(), VS_RGBA(255, 255, 255, 255));
    }
    {
        SCOPED_TRACE("version 52: two orders, the second kept");
        Bytes b;
        appendLE(b, 1, 4);
        appendLE(b, SceneTestLevel::kTypeId, 2);
        appendLE(b, 2001, 4);
        // The level ends with its empty annotation, as this version has no lock byte. The scene id
        // 4 follows directly.
        appendLE(b, 0, 4);
        appendLE(b, 4, 4);
        appendLE(b, 0, 4);
        Append(b, {10, 30, 20, 255, 0x01});
        appendLE(b, 2, 4);
        // The first order is empty and only the second holds level 2001, so a size of 1 proves
        // that the second one was kept.
        Append(b, {0x05, 0x00, 0x00, 0x00, 0x00, 0x00});
        Append(b, {0x04, 0x00});
        appendLE(b, 1, 4);
        appendLE(b, 2001, 4);
        b.push_back(0x01);
        appendLE(b, 1, 4);
        Append(b, {0x01, 0x00}); // collapsed, scene hidden; no show-children, no note
        CDopeSheetObj scene;
        ReadSceneAt(scene, tail(b), 52);
        AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
        ASSERT_NE(order, nullptr);
        ASSERT_EQ(order->GetSize(), 1);
        EXPECT_TRUE(order->IsCollapsed(0));
        EXPECT_TRUE(order->IsShowChildElements(0));
        EXPECT_FALSE(order->IsSceneVisible(0));
        EXPECT_FALSE(order->IsNoteLevel(0));
        EXPECT_EQ(scene.GetBackgroundColor(), VS_RGBA(10, 20, 30, 255));
    }
}

TEST(CDopeSheetObj, a_record_without_its_level_tree_or_with_a_null_level_is_refused)
{
    Bytes noOrder;
    appendLE(noOrder, 0, 4);
    appendLE(noOrder, 4, 4);
    appendLE(noOrder, 0, 4);
    Append(noOrder, {1, 2, 3, 4, 1});
    // The rest of the record is complete, so the refusal comes from the wrong kind of object and
    // not from running out of bytes.
    appendLE(noOrder, SceneTestLevel::kTypeId, 2); // a level where the order belongs
    appendLE(noOrder, 2001, 4);
    appendLE(noOrder, 0, 4);
    noOrder.push_back(0);
    appendLE(noOrder, 2000, 4);
    appendLE(noOrder, 0xFFFFFFFF, 4);
    CDopeSheetObj scene;
    const std::string missing = MessageOf([&] { ReadSceneAt(scene, noOrder, 60); });
    EXPECT_NE(missing.find("[E1025]"), std::string::npos) << missing;

    Bytes orderAsLevel;
    appendLE(orderAsLevel, 1, 4);
    // The opposite mix-up: a level is announced, but the object that follows is an order. It gives
    // the same error code, and the scene stays without levels.
    Append(orderAsLevel, {0x04, 0x00, 0x00, 0x00, 0x00, 0x00});
    const std::string message = MessageOf([&] { ReadSceneAt(scene, orderAsLevel, 76); });
    EXPECT_NE(message.find("[E1025]"), std::string::npos) << message;
    EXPECT_EQ(scene.GetNumberOfLevel(), 0);
}

TEST(CDopeSheetObj, a_deleted_level_goes_with_the_next_store_and_comes_back_when_added_again)
{
    std::unique_ptr<CDopeSheetObj> scene = NewSceneWithOneLevel(VS_RGBA());
    auto* second = new SceneTestLevel(scene->GetNextLevelId(), eVectorDrawingLevel, "Run");
    scene->AddLevel(second);
    // A deleted level leaves the composition order at once but stays in the level list until the
    // next store. Until then its id still exists and its name "Run" stays taken.
    scene->DeleteLevel(2002, true);
    EXPECT_EQ(scene->GetNumberOfLevel(), 2) << "kept for undo";
    EXPECT_TRUE(scene->IsLevelIdExist(2002));
    EXPECT_EQ(scene->GetSPCompositionOrder()->GetIdxFromLevelId(2002), -1);
    EXPECT_FALSE(scene->CheckLevelName(UT_String("Run")));

    auto* again = new SceneTestLevel(2002, eVectorDrawingLevel, "Run");
    // The new object with the same id replaces the waiting entry instead of joining it, so the
    // count stays at 2 and the id leads to the new object.
    scene->AddLevel(again);
    EXPECT_EQ(scene->GetNumberOfLevel(), 2) << "one live entry";
    EXPECT_EQ(scene->GetLevelPtr(2002), again);

    scene->DeleteLevel(2002, true);
    CDopeSheetObj back;
    // The store writes only the live level and removes the deleted one from the stored scene as
    // well, so both scenes end up with one level.
    ReadSceneAt(back, StoredScene(*scene), 76);
    EXPECT_EQ(back.GetNumberOfLevel(), 1);
    EXPECT_FALSE(back.IsLevelIdExist(2002));
    EXPECT_EQ(scene->GetNumberOfLevel(), 1) << "the store compacted the list";
}

TEST(CDopeSheetObj, a_level_deleted_with_its_files_deletes_them_at_the_store_and_not_in_a_stream1_copy)
{
    CDopeSheetObj scene(1);
    auto* level = new SceneTestLevel(scene.GetNextLevelId(), eVectorDrawingLevel, "A");
    scene.AddLevel(level);
    scene.DeleteLevel(level->GetLevelId(), true);
    StoredScene(scene, true);
    EXPECT_EQ(scene.GetNumberOfLevel(), 1);
    // Reading the level here is possible only because the stream1 store kept it in the scene. No
    // file deletion may have been asked of it.
    EXPECT_EQ(level->filesDeleted, 0);
}

// The number at the end of the name is raised until the name is free: with "Drawing" and "Drawing
// 2" taken, the answer is "Drawing 3". A name without a number goes on with 2, and the result
// keeps the letter case that was asked for.
TEST(CDopeSheetObj, unique_level_names_count_on_from_the_number_they_end_with)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> taken;
        const char* asked;
        const char* expected;
    };
    const Case cases[] = {
        {"free name unchanged", {"Drawing"}, "Walk", "Walk"},
        {"first number is 2", {"Drawing"}, "Drawing", "Drawing 2"},
        {"taken numbers are skipped", {"Drawing", "Drawing 2"}, "Drawing", "Drawing 3"},
        {"a number counts on", {"Drawing 5"}, "Drawing 5", "Drawing 6"},
        {"a plain number", {"1"}, "1", "2"},
        {"letter case does not matter", {"drawing"}, "Drawing", "Drawing 2"},
    };
    for (const Case& c : cases) {
        CDopeSheetObj scene(1);
        for (const char* taken : c.taken)
            scene.AddLevel(new SceneTestLevel(scene.GetNextLevelId(), eVectorDrawingLevel, taken));
        EXPECT_EQ(scene.UniqLevelName(UT_String(c.asked)), UT_String(c.expected)) << c.name;
    }
}

TEST(CDopeSheetObj, deleting_every_level_with_cells_is_refused)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(new SceneTestLevel(2001, eVectorDrawingLevel));
    scene.AddLevel(new SceneTestLevel(2002, eSoundLevel));
    scene.AddLevel(new SceneTestLevel(2003, ePegLevel));
    // Deleting 2001 and 2002 would leave only the peg, which does not count as a level with cells.
    // Deleting 2001 and 2003 is allowed because the sound level remains and does count.
    EXPECT_FALSE(scene.CanDeleteLevelList({2001, 2002}));
    EXPECT_TRUE(scene.CanDeleteLevelList({2001, 2003}));
    EXPECT_TRUE(scene.CanDeleteLevelList({}));
}

TEST(CDopeSheetObj, one_vector_level_is_no_background)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(new SceneTestLevel(2001, eVectorDrawingLevel));
    EXPECT_EQ(scene.GetBackGroundLevel(), nullptr);
}

TEST(CDopeSheetObj, a_vector_element_marked_as_background_is_the_background_before_any_order_rule)
{
    CDopeSheetObj scene(1);
    AS_VectorGraphicLevelObj* top = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Top"), 2001);
    AS_VectorGraphicLevelObj* back = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Back"), 2002);
    scene.AddLevel(top);
    scene.AddLevel(back);
    // With two vector levels and no mark, the rule by order already finds a background. The mark
    // set next must override it.
    EXPECT_NE(scene.GetBackGroundLevel(), nullptr);
    top->SetElementType(AS_BaseLevelElement::eElementBackground);
    EXPECT_EQ(scene.GetBackGroundLevel(), top);
}

// Equality looks at frame and index only, so the group read back needs its own check at the end.
// The three numbers are stored in four bytes each, in the order frame 7, index 2, group 3.
TEST(CDopeSheetObj, a_cell_position_stores_frame_index_and_group_and_compares_without_the_group)
{
    const CSelection cell(7, AS_COVisIdx(AS_COVisIdx::eGroup3, 2));
    EXPECT_EQ(cell, CSelection(7, AS_COVisIdx(AS_COVisIdx::eGroup1, 2)));
    EXPECT_NE(cell, CSelection(7, AS_COVisIdx(AS_COVisIdx::eGroup3, 1)));
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out << cell;
    Bytes expected;
    appendLE(expected, 7, 4);
    appendLE(expected, 2, 4);
    appendLE(expected, 3, 4);
    EXPECT_EQ(BytesOf(mem), expected);
    CPersistentStore in(&mem, false);
    CSelection back;
    in >> back;
    EXPECT_EQ(back.visIdx.group, AS_COVisIdx::eGroup3);
    EXPECT_EQ(back, cell);
}

// Load refuses a record without a level tree, so a scene that was never initialized must still
// write one for this round trip to work. Its id stays AS_NoDopeSheetId.
TEST(CDopeSheetObj, storing_a_scene_made_without_an_id_writes_a_record_that_reads_back)
{
    const CDopeSheetObj scene;
    const Bytes written = StoredScene(scene);
    CDopeSheetObj back;
    ReadSceneAt(back, written, CPersistentStore::kCurrentVersion);
    EXPECT_EQ(back.GetId(), AS_NoDopeSheetId);
    EXPECT_EQ(StoredScene(back), written);
}
