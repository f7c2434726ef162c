/*
 * Tests a CAnimationSetObj from two sides, its stored bytes and its editing calls.
 * ProjectBodyBytes builds a project body by hand, ReadProjectAt loads such bytes from memory at a
 * chosen version, and StoredProject returns what Store writes, so format tests compare with
 * independent bytes and do not merely check that Store and Load agree. The editing tests add,
 * delete and reorder scenes and then look at ids, order and the current scene. Some tests change
 * process-wide state, such as CAnimationSetObj::s_pAS, the installed font list and the UT_Config
 * maps, and have to put it back for the tests that follow.
 */
#include "Service/Scene/CAnimationSetObj.h"

#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Drawing/GR_DrawingContext.h"
#include "Service/Geometry/Access/GR_CurrentSceneAccess.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_FontListIntrf.h"
#include "Service/Scene/AS_MetaData.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/tests/SceneBytes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Drawing/FakeFontManager.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>

using namespace SceneBytes;

namespace {

// The body of a project of one empty scene at 24 frames per second with a
// 640 by 480 camera, up to the version's last field.
// The display settings of a project without entries: type 400, no columns,
// no backgrounds, the four switches at their defaults.
const Bytes kDefaultDisplaySettings = {0x90, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x01, 0x01, 0x00};

// The version decides which late fields appear: the sound folder byte from 59, the start
// transition from 74, the metadata from 75. The tail goes in raw behind them, which is how the
// version 58 test supplies its font table. The level counter and current camera are parameters
// because loading changes them: a fresh project stores 2000 and -1, the same project after a load
// stores 2001 and 2001.
Bytes ProjectBodyBytes(int version, const Bytes& tail = {}, int levelCounter = 2000, int currentCamera = -1,
                       bool withSettings = true)
{
    Bytes b;
    appendLE(b, 2, 4);
    // The palette list needs its entry for scene 1, since this body is compared byte for byte with
    // a project whose scene was added through AddDopeSheet.
    CM_PaletteList palettes(true);
    palettes.AddNewScene(1);
    Append(b, Typed(palettes));
    appendLE(b, 0, 4); // media objects
    // The scene map: a count of 1, then the two-byte type id 2, low byte first, and the scene's
    // own record.
    appendLE(b, 1, 4);
    Append(b, {0x02, 0x00});
    Append(b, EmptyScene(1, u"Scene-1", version, levelCounter, currentCamera));
    // The storyline: its length 1, then the id of the one scene. Its length must equal the map's
    // count and each id must name a different scene of the map, or Load refuses the body.
    appendLE(b, 1, 4);
    appendLE(b, 1, 4);
    Append(b, Typed(CPenStyleList()));
    if (withSettings)
        Append(b, kDefaultDisplaySettings);
    appendLE(b, 24, 4);
    appendLE(b, 480, 4); // height before width
    appendLE(b, 640, 4);
    // This byte is the sound folder flag. Bodies below 59 lack it, and the project then keeps its
    // default of true.
    if (version >= 59)
        b.push_back(0x01);
    if (version > 73)
        Append(b, DefaultTransition());
    if (version >= 75)
        Append(b, DefaultMetaData());
    Append(b, tail);
    return b;
}

// Loads a bare body into the given project. An error thrown by Load passes through to the caller,
// where tests that expect one catch its text with MessageOf.
void ReadProjectAt(CAnimationSetObj& project, const Bytes& bytes, int version)
{
    DB_MemFile mem;
    ::Append(mem, bytes);
    CPersistentStore in(&mem, false);
    // The body does not state its own version, so the store must be told before Load, which picks
    // the fields to read by it.
    in.SetFileVersion(version);
    project.Load(in);
}

// Returns the bytes Store writes. The optional flag is taken from the store after writing, because
// Store is what sets legacySource, for a project read from version 75 or lower.
Bytes StoredProject(const CAnimationSetObj& project, bool* upgrade = nullptr)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    project.Store(out);
    if (upgrade)
        *upgrade = out.legacySource;
    return BytesOf(mem);
}

// Makes the project that ProjectBodyBytes describes with its default arguments: 24 frames per
// second, 640 by 480, one scene with id 1. Changing one of the two means changing the other. The
// caller owns the result.
CAnimationSetObj* NewTestProject()
{
    auto* project = new CAnimationSetObj;
    project->SettingsChanged(24, 640, 480);
    project->AddDopeSheet(UT_String("Scene-1"));
    return project;
}

} // namespace

TEST(CAnimationSetObj, is_registered_under_id_1_and_its_scenes_under_id_2)
{
    CAnimationSetObj set;
    set.AddDopeSheet(UT_String("Scene-1"));
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    // Two objects are written one after the other, so the second LoadDynamic finds its type id
    // only if the first load consumed exactly the bytes of the set. The id 5 then shows that the
    // scene's content came along with its type.
    out.StoreObject(&set);
    CDopeSheetObj scene(5);
    out.StoreObject(&scene);
    CPersistentStore in(&mem, true);
    std::unique_ptr<CPersistentObjBase> first(in.LoadDynamic());
    std::unique_ptr<CPersistentObjBase> second(in.LoadDynamic());
    EXPECT_NE(dynamic_cast<CAnimationSetObj*>(first.get()), nullptr);
    ASSERT_NE(dynamic_cast<CDopeSheetObj*>(second.get()), nullptr);
    EXPECT_EQ(static_cast<CDopeSheetObj*>(second.get())->GetId(), 5);
    // The type id comes first in the stream with its low byte leading, so the first byte is the
    // set's id 1.
    EXPECT_EQ(mem.GetBuffer()[0], 1);
}

TEST(CAnimationSetObj, a_new_project_has_the_default_start_transition_and_metadata)
{
    CAnimationSetObj project;
    EXPECT_EQ(project.GetStartTransition().GetData(), AS_SceneTransition::Data());
    EXPECT_EQ(project.GetMetaData().GetText().size(), 51u);
    EXPECT_EQ(project.GetFileVersion(), 76);
    EXPECT_TRUE(project.GetCreateSoundFolder());
    EXPECT_TRUE(project.IsCurrDSaScene());
}

TEST(CAnimationSetObj, the_project_body_is_written_in_its_field_order_and_reads_back_unchanged)
{
    std::unique_ptr<CAnimationSetObj> project(NewTestProject());
    // The first comparison is against hand-built bytes, which would catch a field order that is
    // wrong in the same way in Store and Load.
    const Bytes written = StoredProject(*project);
    EXPECT_EQ(written, ProjectBodyBytes(76));

    CAnimationSetObj back;
    ReadProjectAt(back, written, 76);
    EXPECT_EQ(back.GetFrameRate(), 24);
    EXPECT_EQ(back.GetCameraWidth(), 640);
    EXPECT_EQ(back.GetCameraHeight(), 480);
    ASSERT_EQ(back.GetDopeSheetCount(), 1u);
    EXPECT_EQ(back.GetCurrentDopeSheet(), back.GetDopeSheetAt(0));
    EXPECT_EQ(back.GetCurrentDopeSheet()->GetPalList(), back.GetMainPaletteList());
    // Loading a current body must not count as a change, even though it gives the scene a camera.
    // Bodies of older versions do leave the project modified.
    EXPECT_FALSE(back.IsSomethingModified());
    // The fresh camera takes level id 2001, so the scene's counter goes from 2000 to 2001 and its
    // current camera from -1 to 2001. Nothing else in the body may differ.
    EXPECT_EQ(StoredProject(back), ProjectBodyBytes(76, {}, 2001, 2001))
        << "loading gives the scene a fresh default camera, its current one";
    EXPECT_EQ(back.GetNextDopeSheetId(), 2);
}

TEST(CAnimationSetObj, a_body_without_display_settings_as_tools_wrote_it_reads_and_is_written_with_them)
{
    CAnimationSetObj back;
    // The settings block starts with its type 400, bytes 90 01. Without the block the frame rate
    // stands in that place, 24 as 18 00 00 00, so the reader must tell the two apart before
    // consuming anything. If it took the rate for settings, the rate and the camera size below
    // would come out wrong.
    ReadProjectAt(back, ProjectBodyBytes(76, {}, 2000, -1, false), 76);
    EXPECT_EQ(back.GetFrameRate(), 24);
    EXPECT_EQ(back.GetCameraWidth(), 640);
    EXPECT_EQ(back.GetCameraHeight(), 480);
    ASSERT_NE(back.GetTimelineSettings(), nullptr);
    EXPECT_EQ(StoredProject(back), ProjectBodyBytes(76, {}, 2001, 2001));
}

TEST(CAnimationSetObj, every_cut_of_the_body_fails_and_leaves_the_project_as_it_was)
{
    std::unique_ptr<CAnimationSetObj> stored(NewTestProject());
    stored->AddDopeSheet(UT_String("Scene-2"));
    const Bytes good = StoredProject(*stored);

    CAnimationSetObj target;
    target.Set_AnimationSet_Name(UT_String("Kept"));
    CDopeSheetObj* only = target.AddDopeSheet(UT_String("Only"));
    // The same target receives each cut body, so a single failed load that changed the name, the
    // scene list or the current scene would show in the checks afterwards. TruncationsAccepted
    // lists the cuts that loaded without an error, and the list must be empty.
    const auto read = [&](CPersistentStore& store) { target.Load(store); };
    EXPECT_EQ(TruncationsAccepted(good, read), std::vector<std::size_t>{});
    EXPECT_EQ(target.Get_AnimationSet_Name(), UT_String("Kept"));
    ASSERT_EQ(target.GetDopeSheetCount(), 1u);
    EXPECT_EQ(target.GetCurrentDopeSheet(), only);

    // This body claims 0x7FFFFFFF scenes and then ends. The count must not be believed: the load
    // has to stop with the ordinary truncation message when the first scene cannot be read.
    Bytes lying;
    appendLE(lying, 2, 4);
    Append(lying, Typed(CM_PaletteList(true)));
    appendLE(lying, 0, 4);
    appendLE(lying, 0x7FFFFFFF, 4);
    DB_MemFile bad;
    ::Append(bad, lying);
    CPersistentStore in(&bad, false);
    EXPECT_EQ(MessageOf([&] { read(in); }), "Error Reading - Truncated file.\n[E1017]");
}

TEST(CAnimationSetObj, a_body_without_scenes_or_with_a_wrong_storyline_is_refused_in_its_own_words)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> order;
        const char* message;
    };
    const Case cases[] = {
        {"no scene", {}, "Animation Set corrupted (invalid map)"},
        {"storyline shorter than the map", {}, "Animation Set Corrupted (invalid sequence)"},
        {"an id of no scene", {7}, "Animation Set Corrupted (invalid sequence)"},
        {"one scene twice", {1, 1}, "Animation Set Corrupted (invalid sequence)"},
    };
    for (const Case& c : cases) {
        // The case name steers the bytes: only "no scene" writes a map count of 0 and leaves the
        // scene record out. Renaming that case would turn it into a body with one scene and an
        // empty storyline, which fails with the other message.
        const bool noScene = std::string(c.name) == "no scene";
        Bytes b;
        appendLE(b, 2, 4);
        Append(b, Typed(CM_PaletteList(true)));
        appendLE(b, 0, 4);
        appendLE(b, noScene ? 0 : 1, 4);
        if (!noScene) {
            Append(b, {0x02, 0x00});
            Append(b, EmptyScene(1, u"Scene-1"));
        }
        // The body ends right after the storyline. Load therefore has to check the sequence before
        // it reads on, otherwise it would meet the end of the bytes and report a truncated file
        // instead.
        appendLE(b, c.order.size(), 4);
        for (std::uint32_t id : c.order)
            appendLE(b, id, 4);
        CAnimationSetObj project;
        EXPECT_EQ(MessageOf([&] { ReadProjectAt(project, b, 76); }), c.message) << c.name;
        EXPECT_EQ(project.GetDopeSheetCount(), 0u) << c.name;
    }
}

TEST(CAnimationSetObj, older_bodies_read_the_fields_of_their_version)
{
    struct Case
    {
        int version;
        bool modified;
        bool soundFlagRead;
    };
    for (const Case c : {Case{76, false, true}, Case{75, true, true}, Case{74, true, true}, Case{73, true, true},
                         Case{72, true, true}}) {
        SCOPED_TRACE(c.version);
        Bytes body = ProjectBodyBytes(c.version);
        // Clears the sound folder byte by counting back from the end, over whatever follows it. At
        // 73 nothing follows and it is the last byte; at 74 the transition is skipped; from 75 on
        // the transition and the metadata are. A zero differs from the default of true, so reading
        // false proves that the byte was used.
        if (c.version >= 59)
            body[body.size() - (c.version > 73 ? DefaultTransition().size() : 0)
                 - (c.version >= 75 ? DefaultMetaData().size() : 0) - 1] = 0x00;
        CAnimationSetObj project;
        ASSERT_EQ(MessageOf([&] { ReadProjectAt(project, body, c.version); }), "(no exception)");
        EXPECT_EQ(project.GetFileVersion(), c.version);
        EXPECT_EQ(project.IsSomethingModified(), c.modified) << c.version;
        EXPECT_FALSE(project.GetCreateSoundFolder()) << c.version;
        // Bodies up to 73 hold no start transition. They must read as no transition with all three
        // durations 0, and not as the default transition that a new project has.
        const AS_SceneTransition::Data none = [] {
            AS_SceneTransition::Data d;
            d.m_type = AS_SceneTransition::eNoTransition;
            d.m_thisDuration = d.m_blankDuration = d.m_thatDuration = 0;
            return d;
        }();
        EXPECT_EQ(project.GetStartTransition().GetData() == none, c.version <= 73) << c.version;
        // Storing lifts the project to version 76, so the checks of the version it was read with
        // have to stand before this call. The upgrade flag tells that the source was of version 75
        // or lower.
        bool upgrade = false;
        StoredProject(project, &upgrade);
        EXPECT_EQ(upgrade, c.version <= 75) << c.version;
        EXPECT_EQ(project.GetFileVersion(), 76);
    }
}

// Entries of the font table are a number and a name. The name "times" finds "Times" without regard
// to letter case, so it adds nothing, while Garamond is appended and makes the list three long.
// The sound folder flag stays true because version 58 has no byte for it.
TEST(CAnimationSetObj, a_body_of_version_58_keeps_the_sound_folder_flag_and_carries_a_font_table)
{
    struct Fonts : AS_FontListIntrf
    {
        FontList list{{UT_String("Helvetica"), 15}, {UT_String("Times"), 15}};
        const FontList& getAvailableFonts() override { return list; }
        bool addFont(const UT_String& name, unsigned value) override
        {
            list.emplace_back(name, value);
            return true;
        }
    } fonts;
    AS_FontListIntrf* before = AS_FontListIntrf::Install(&fonts);
    Bytes table;
    appendLE(table, 2, 4);
    appendLE(table, 4, 4);
    appendString(table, u"times");
    appendLE(table, 9, 4);
    appendString(table, u"Garamond");
    CAnimationSetObj project;
    ReadProjectAt(project, ProjectBodyBytes(58, table), 58);
    // The earlier list goes back in before the local one is destroyed, as Install was given only a
    // pointer to it.
    AS_FontListIntrf::Install(before);
    EXPECT_TRUE(project.GetCreateSoundFolder());
    ASSERT_EQ(fonts.list.size(), 3u) << "a font the list lacks is added";
    EXPECT_EQ(fonts.list[2].first, UT_String("Garamond"));
    EXPECT_EQ(fonts.list[2].second, 15u);

    CAnimationSetObj cut;
    Bytes shortTable;
    // A table that announces 1000 entries and holds none must fail as truncated, just like the
    // scene map with a false count.
    appendLE(shortTable, 1000, 4);
    EXPECT_EQ(MessageOf([&] { ReadProjectAt(cut, ProjectBodyBytes(58, shortTable), 58); }),
              "Error Reading - Truncated file.\n[E1017]");
}

TEST(CAnimationSetObj, scene_ids_count_up_and_are_never_handed_out_again)
{
    CAnimationSetObj project;
    EXPECT_EQ(project.AddDopeSheet(UT_String("A"))->GetId(), 1);
    EXPECT_EQ(project.AddDopeSheet(UT_String("B"))->GetId(), 2);
    // The false means that the scene's files stay. The scene leaves the storyline at once, but its
    // id remains used, so the next scene gets 3 and not 2.
    project.DeleteDopeSheet(2, false);
    EXPECT_EQ(project.AddDopeSheet(UT_String("C"))->GetId(), 3);
    EXPECT_EQ(project.GetDopeSheet(2), nullptr) << "a pending delete is not found";
    // The storyline now holds A and C. For an id that is not in it the answer is the number of
    // scenes, here 2, which is one past the last valid position.
    EXPECT_EQ(project.GetDopeSheetPos(2), 2u);
}

TEST(CAnimationSetObj, deleting_the_current_scene_hands_over_to_its_neighbour)
{
    struct Case
    {
        const char* name;
        int deleted;
        int current;
    };
    for (const Case c : {Case{"middle: the next one", 2, 3}, Case{"last: the previous one", 3, 2},
                         Case{"first: the next one", 1, 2}}) {
        CAnimationSetObj project;
        for (const char* name : {"A", "B", "C"})
            project.AddDopeSheet(UT_String(name));
        // The hand-over applies to the current scene, so the scene to be deleted is made current
        // first. With 1, 2, 3 in order, deleting 2 gives 3 and deleting 1 gives 2; only deleting
        // the last, 3, falls back to the one before.
        project.SetCurrentDopeSheet(c.deleted);
        project.DeleteDopeSheet(c.deleted, false);
        ASSERT_NE(project.GetCurrentDopeSheet(), nullptr) << c.name;
        EXPECT_EQ(project.GetCurrentDopeSheet()->GetId(), c.current) << c.name;
        EXPECT_EQ(project.GetDopeSheetCount(), 2u) << c.name;
    }
    CAnimationSetObj single;
    single.AddDopeSheet(UT_String("Only"));
    single.SetCurrentDopeSheet(1);
    single.DeleteDopeSheet(1, false);
    EXPECT_EQ(single.GetCurrentDopeSheet(), nullptr) << "deleting the only scene leaves none current";
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet(), nullptr);
}

// The target counts positions as they are before the move. With 1, 2, 3, moving from 0 to 3 gives
// 2, 3, 1, because 3 is the place behind the last scene, whereas moving from 1 to 2 changes
// nothing, since scene 2 already stands before scene 3. A source or target outside this range
// leaves the order alone.
TEST(CAnimationSetObj, reordering_moves_a_scene_before_the_one_at_the_target)
{
    struct Case
    {
        const char* name;
        unsigned from, to;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"onto itself", 1, 1, {1, 2, 3}},
        {"before its successor", 1, 2, {1, 2, 3}},
        {"first to the end", 0, 3, {2, 3, 1}},
        {"last to the front", 2, 0, {3, 1, 2}},
        {"outside the order", 5, 0, {1, 2, 3}},
        {"beyond the end", 0, 4, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        CAnimationSetObj project;
        for (const char* name : {"A", "B", "C"})
            project.AddDopeSheet(UT_String(name));
        project.ReorderDopeSheet(c.from, c.to);
        std::vector<int> ids;
        for (std::size_t i = 0; i < project.GetDopeSheetCount(); ++i)
            ids.push_back(project.GetDopeSheetAt(i)->GetId());
        EXPECT_EQ(ids, c.order) << c.name;
    }
}

TEST(CAnimationSetObj, a_deleted_scene_comes_back_under_its_id_and_re_adding_the_same_object_keeps_it)
{
    CAnimationSetObj project;
    project.AddDopeSheet(UT_String("A"));
    CDopeSheetObj* b = project.AddDopeSheet(UT_String("B"));
    project.DeleteDopeSheet(2, false);
    auto* restored = new CDopeSheetObj(2);
    // The deleted scene still waits under id 2 when another object with the same id arrives. From
    // here on, lookups by id and by position must find the new object.
    project.AddDopeSheet(restored, 0);
    EXPECT_EQ(project.GetDopeSheet(2), restored);
    EXPECT_EQ(project.GetDopeSheetAt(0), restored);

    // Position -1 means the end, so the object moves from place 0 to place 1. Re-adding a pointer
    // that the project already holds must neither free it nor list it twice.
    project.AddDopeSheet(restored, -1);
    EXPECT_EQ(project.GetDopeSheet(2), restored) << "still alive";
    EXPECT_EQ(project.GetDopeSheetCount(), 2u);
    EXPECT_EQ(project.GetDopeSheetAt(1), restored);
    (void)b;
}

// Scene 2 stays deleted and vanishes from the stored body. Scene 3 is deleted too but added again
// before the store, so its pending delete must not take the new object along. The root names a
// folder that does not exist, which leaves nothing on disk to remove for scene 2.
TEST(CAnimationSetObj, pending_deletes_go_with_the_next_store_and_only_with_files_their_folder)
{
    CAnimationSetObj project;
    project.SetRootDirectory(PL_FileSpec(UT_String("/nonexistent/Walk.qvpd")));
    project.AddDopeSheet(UT_String("A"));
    project.AddDopeSheet(UT_String("B"));
    project.AddDopeSheet(UT_String("C"));
    project.DeleteDopeSheet(2, true);
    project.DeleteDopeSheet(3, false);
    project.AddDopeSheet(new CDopeSheetObj(3), -1);
    const Bytes written = StoredProject(project);
    CAnimationSetObj back;
    ReadProjectAt(back, written, 76);
    EXPECT_EQ(back.GetDopeSheetCount(), 2u);
    EXPECT_EQ(back.GetDopeSheet(2), nullptr);
    EXPECT_NE(back.GetDopeSheet(3), nullptr);
    EXPECT_EQ(back.GetNextDopeSheetId(), 4) << "the id of a deleted scene stays used";
}

TEST(CAnimationSetObj, a_stored_frame_rate_of_0_reads_as_1)
{
    CAnimationSetObj project;
    // The zero goes in through SettingsChanged and GetFrameRate answers 1, so code that divides by
    // the rate does not meet it.
    project.SettingsChanged(0, 640, 480);
    EXPECT_EQ(project.GetFrameRate(), 1);
}

// Scene names are compared with their letter case, so "walk" is free beside "Walk". A name with a
// slash is refused even when no scene has it.
TEST(CAnimationSetObj, scene_names_must_be_valid_and_new_in_the_storyline)
{
    CAnimationSetObj project;
    project.AddDopeSheet(UT_String("Walk"));
    EXPECT_FALSE(project.ValidateDopeSheetName(UT_String("Walk")));
    EXPECT_TRUE(project.ValidateDopeSheetName(UT_String("walk")));
    EXPECT_FALSE(project.ValidateDopeSheetName(UT_String("a/b")));
    EXPECT_TRUE(project.ValidateDopeSheetName(UT_String("Run")));
}

TEST(CAnimationSetObj, the_current_scene_of_the_current_set_is_the_containers_scene_id)
{
    // Without a current set there is no scene id. This line relies on earlier tests having left
    // s_pAS null.
    EXPECT_EQ(DB_FileIO::CurrentSceneId(), -1);
    CAnimationSetObj set;
    set.AddDopeSheet(UT_String("Scene-1"));
    CDopeSheetObj* second = set.AddDopeSheet(UT_String("Scene-2"));
    set.SetCurrentDopeSheet(second);
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet(), second);
    // SetCurrentDopeSheet alone already informs the global cell iterator, but the container and
    // the drawing layers reach the scene through this pointer, so the checks below need it set.
    CAnimationSetObj::s_pAS = &set;
    EXPECT_EQ(DB_FileIO::CurrentSceneId(), 2);
    // The drawing layers see the same scene and its palettes.
    AS_DopeSheetId scene = AS_NoDopeSheetId;
    EXPECT_EQ(GR_CurrentSceneIntrf::CurrentPalettes(scene), second->GetPalList());
    EXPECT_EQ(scene, 2);
    EXPECT_EQ(GR_CurrentSceneAccess::CurrentSceneId(), 2);
    set.SetFileExtension(UT_String("skp"));
    EXPECT_TRUE(GR_CurrentProjectIntrf::IsSiblingProject());
    // The set is a local of this test, so the pointer is cleared while the set still lives. The
    // answer turning false shows that it is looked up through the pointer each time and not
    // remembered.
    CAnimationSetObj::s_pAS = nullptr;
    EXPECT_FALSE(GR_CurrentProjectIntrf::IsSiblingProject());
    EXPECT_NE(set.GetUndoRedoManager(), nullptr);
}

// A new set starts without pen styles and gets the five defaults only from the explicit call. That
// is why the hand-built project body can use an empty CPenStyleList.
TEST(CAnimationSetObj, keeps_the_projects_pen_styles_and_fills_them_with_the_defaults)
{
    CAnimationSetObj set;
    EXPECT_EQ(set.GetPenStyles().Size(), 0u);
    set.CreateDefaultPenStyles();
    EXPECT_EQ(set.GetPenStyles().Size(), 5u);
    EXPECT_EQ(set.GetDefaultPenStyleListCount(), 1);
}

TEST(CAnimationSetObj, a_new_empty_project_has_one_current_scene_named_scene_1)
{
    CAnimationSetObj project;
    project.InitializeEmptyAnim(UT_String());
    ASSERT_EQ(project.GetDopeSheetCount(), 1u);
    EXPECT_EQ(project.GetCurrentDopeSheet()->GetName(), UT_String("Scene-1"));
    EXPECT_EQ(project.GetCurrentDopeSheet()->GetId(), 1);
    EXPECT_EQ(project.Get_AnimationSet_Name(), UT_String("Untitled"));
    EXPECT_EQ(project.GetCurrentPaletteList(), project.GetMainPaletteList());
}

// The scene takes the project folder and appends its own part, the id padded to three digits: 1
// gives Scene-001 and 1234 stays whole. A scene added before the project has a folder gets its own
// when the root is set, and one added later gets it on being added.
TEST(CDopeSheetObj, a_scene_folder_is_the_project_folder_and_the_scene_id_in_three_digits_or_more)
{
    CAnimationSetObj set;
    CDopeSheetObj* first = set.AddDopeSheet(UT_String("Scene-1"));
    EXPECT_FALSE(first->GetRootDir().IsValid()) << "no folder before the project has one";
    set.SetRootDirectory(PL_FileSpec(UT_String("/p/Walk.qvpd")));
    EXPECT_EQ(first->GetRootDir().GetFilePath(), UT_String("/p/Walk.qvpd/Scene-001"));
    EXPECT_EQ(set.AddDopeSheet(UT_String("Scene-2"))->GetRootDir().GetFilePath(), UT_String("/p/Walk.qvpd/Scene-002"));
    CDopeSheetObj large(1234);
    large.SetRootDir(PL_FileSpec(UT_String("/p/Walk.qvpd")));
    EXPECT_EQ(large.GetRootDir().GetFilePath(), UT_String("/p/Walk.qvpd/Scene-1234"));
}

TEST(CAnimationSetObj, after_a_load_unexposed_drawings_and_stray_drawing_files_go_unless_configured_off)
{
    CvnTestTemp temp;
    UT_Config<UT_ConfigCore>::Reset();
    UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eDrawingExtension] = UT_String("qvd");
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene-1"));
    AS_VectorGraphicLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), 2001);
    scene->AddLevel(level);
    // Two drawings are made but only the first is put in a cell, so the second is the unexposed
    // one that cleaning up should drop.
    level->SetCellDrawingId(level->CreateDrawing(), 0);
    level->CreateDrawing();
    const QString folder = temp.path() + "/Drawing";
    QDir().mkpath(folder);
    for (const char* name : {"Stray.qvd", "notes.txt"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    level->GetCommon()->SetRoot(PL_FileSpec(UT_String(temp.path())));

    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCleanUpDrawingFiles] = false;
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCleanUpStrayDrawingFiles] = false;
    project.CleanupDrawingFiles();
    EXPECT_EQ(level->GetCommon()->GetDrawingCount(), 2u);
    EXPECT_TRUE(QFile::exists(folder + "/Stray.qvd"));

    // With the map emptied both switches fall back to their defaults, which have cleaning up on.
    // The same call that did nothing before now removes the unexposed drawing.
    UT_Config<UT_ConfigCore>::_boolConfigs.clear();
    project.CleanupDrawingFiles();
    EXPECT_EQ(level->GetCommon()->GetDrawingCount(), 1u);
    EXPECT_NE(level->GetDrawing(0u), nullptr);
    EXPECT_TRUE(QFile::exists(folder + "/Stray.qvd")) << "only a save deletes";
    {
        DB_SaveLog save;
        // Stray files are only entered in the save log here, and Execute does the deleting.
        // Stray.qvd goes because it has the configured drawing extension and belongs to no
        // drawing; notes.txt stays because its extension differs.
        project.ScheduleStrayDrawingFiles(save);
        EXPECT_TRUE(save.Execute());
    }
    EXPECT_FALSE(QFile::exists(folder + "/Stray.qvd"));
    EXPECT_TRUE(QFile::exists(folder + "/notes.txt"));
    UT_Config<UT_ConfigCore>::Reset();
}

TEST(CAnimationSetObj, an_iterator_of_another_scene_is_fitted_to_the_current_one)
{
    CAnimationSetObj project;
    CDopeSheetObj* other = project.AddDopeSheet(UT_String("Scene-1"));
    CDopeSheetObj* current = project.AddDopeSheet(UT_String("Scene-2"));
    for (CDopeSheetObj* scene : {other, current}) {
        AS_VectorGraphicLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), 2001);
        level->SetCellDrawingId(level->CreateDrawing(), 0, 5);
        scene->AddLevel(level);
        // A level added later lies above the earlier ones, so 2001 ends up under 2002. Both scenes
        // use the same level ids, and it is by the id that a row of one scene can be matched in
        // the other.
        scene->AddLevel(new AS_VectorGraphicLevelObj(2002, new AS_CommonVectorDrawingLevel(UT_String("Top"), 2002)));
    }
    // The current scene's level 2001 sits one row lower.
    current->AddLevel(new AS_VectorGraphicLevelObj(2003, new AS_CommonVectorDrawingLevel(UT_String("Sky"), 2003)));
    project.SetCurrentDopeSheet(current);
    // On the other scene, at its level 2001 (the second from the top) and far past the end.
    AS_CellIterator iterator;
    iterator.Initialize(other, other->GetSPCompositionOrder());
    const AS_COVisIdx walk = other->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, 2001);
    iterator.SetCurrentPos(40, walk);
    ASSERT_EQ(iterator.GetCurrentLevelPtr(), other->GetLevelPtr(2001));
    // Frame 40 is cut back to the end of the current scene, and the row follows level id 2001
    // rather than the old index. Keeping the index would land on a different level, since the
    // current scene has one more level on top.
    project.ValidateIterator(iterator, true);
    EXPECT_EQ(iterator.GetDopeSheet(), current);
    EXPECT_EQ(iterator.GetCurrentPos().frame, current->GetDSMaxRange());
    EXPECT_EQ(iterator.GetCurrentLevelPtr(), current->GetLevelPtr(2001));
    EXPECT_NE(iterator.GetCurrentPos().visIdx.index, walk.index);

    // A negative frame is out of range too and also goes to GetDSMaxRange, not to the first frame.
    iterator.SetCurrentPos(-3, iterator.GetCurrentPos().visIdx);
    project.ValidateIterator(iterator, true);
    EXPECT_EQ(iterator.GetCurrentPos().frame, current->GetDSMaxRange());
}

namespace {

// A drawing with one text of one character in the font.
GR_VectorDrawingObj* TextDrawing(unsigned font)
{
    auto* drawing = new GR_VectorDrawingObj;
    auto* text = new GR_TextLayer;
    // The font is set before the character goes in, so that the character takes it and
    // getUsedFonts reports it.
    text->setFont(font);
    text->insertCharacter('a');
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing->InsertTextNodeAt(at, *new GR_TextNode(text));
    return drawing;
}

std::set<unsigned> FontsOf(GR_VectorDrawingObj const* drawing)
{
    // Collects the font numbers of each text node from the bottom one upwards; a number used twice
    // appears once in the set.
    std::set<unsigned> used;
    for (GR_TextNode const* n = drawing->GetBottomTextNode(); n; n = n->GetNextTextNode())
        n->GetTextLayer()->getUsedFonts(used);
    return used;
}

} // namespace

TEST(CAnimationSetObj, font_numbers_follow_the_table_in_vector_drawings_and_page_element_layers)
{
    FakeFonts fonts;
    fonts.fonts = {{0, UT_String("Helvetica")}, {4, UT_String("Old Times")}};
    struct Available : AS_FontListIntrf
    {
        FontList list{{UT_String("Helvetica"), 15}, {UT_String("Times"), 15}};
        const FontList& getAvailableFonts() override { return list; }
        bool addFont(const UT_String& name, unsigned value) override
        {
            list.emplace_back(name, value);
            return true;
        }
    } available;
    AS_FontListIntrf* before = AS_FontListIntrf::Install(&available);

    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene-1"));
    AS_VectorGraphicLevelObj* vector = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), 2001);
    scene->AddLevel(vector);
    GR_VectorDrawingObj* vectorText = TextDrawing(4);
    vector->GetDrawing(vector->CreateDrawing())->SetDrawingObj(vectorText);

    AS_PageLevelObj* pages = AS_PageLevelObj::BuildLevel(UT_String("Book"), 2002);
    scene->AddLevel(pages);
    const DopeSheetDrawingId pageId = pages->CreateDrawing();
    pages->InitDrawing(pageId);
    auto* page = dynamic_cast<GR_PageObj*>(pages->GetDrawing(pageId)->GetDrawingObj());
    ASSERT_NE(page, nullptr);
    GR_PageElementObj* element = page->CreatePageElement(nullptr);
    std::unique_ptr<GR_VectorDrawingObj> source(TextDrawing(4));
    element->AddLayer(true, UT_String(), source.get(), 0, -1);
    page->AddPageElement(element, true);
    ASSERT_EQ(page->GetPageElements().size(), 1u);
    // The checks read the drawing that the element itself returns for the layer, not the source,
    // which stays owned by this test.
    GR_VectorDrawingObj* pageText = element->GetLayerDrawing(0);
    ASSERT_EQ(FontsOf(pageText), std::set<unsigned>{4});
    // The flag is cleared so that finding it set later can only come from RemapFonts.
    pageText->m_drawingModified = false;

    // The table says what the numbers in the drawings mean, and the position in the available list
    // is the new number. So 4 is looked up as "times", matches "Times" at position 1 without
    // regard to case, and each 4 in the drawings becomes 1.
    project.RemapFonts({{0, UT_String("Helvetica")}, {4, UT_String("times")}});
    AS_FontListIntrf::Install(before);
    EXPECT_EQ(FontsOf(vectorText), std::set<unsigned>{1});
    EXPECT_EQ(FontsOf(pageText), std::set<unsigned>{1}) << "page elements' layers are walked too";
    EXPECT_TRUE(vectorText->m_drawingModified);
    EXPECT_TRUE(pageText->m_drawingModified);
}

TEST(CAnimationSetObj, after_a_load_unexposed_pages_go_too)
{
    UT_Config<UT_ConfigCore>::Reset();
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene-1"));
    AS_PageLevelObj* pages = AS_PageLevelObj::BuildLevel(UT_String("Book"), 2002);
    scene->AddLevel(pages);
    const DopeSheetDrawingId shown = pages->CreateDrawing();
    pages->SetCellDrawingId(shown, 0);
    pages->CreateDrawing();
    // Only the stray file switch is turned off, so dropping unexposed pages must work without it.
    // The page put in a cell stays and the other one goes.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCleanUpStrayDrawingFiles] = false;
    project.CleanupDrawingFiles();
    EXPECT_EQ(pages->GetCommon()->GetDrawingCount(), 1u);
    EXPECT_NE(pages->GetDrawing(shown), nullptr);
    UT_Config<UT_ConfigCore>::Reset();
}
