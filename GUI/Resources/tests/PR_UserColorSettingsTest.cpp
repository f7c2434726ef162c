/*
 * Checks the timeline column settings a project carries (width, colour, background and four
 * switches), from look-ups in memory to the exact bytes in a project file. The fixture installs
 * the settings factory first and then builds a project, which is how the project comes to have
 * settings that Of can return. Entries are found by the current scene and the level id, so the
 * tests steer look-ups by changing the current scene. Storing clears the modified mark and leaves
 * out entries whose scene or level the project does not have. Loading is tested with handwritten
 * streams, whose layout depends on the file version.
 */
#include "GUI/Resources/PR_UserColorSettings.h"

#include "GUI/Resources/tests/ResourcesTestSupport.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

using Settings = PR_UserColorSettings::ColumnSettings;
using Bytes = std::vector<unsigned char>;

// Takes the width first, while a stored entry has the colour before the width: Make(140, 0x10,
// 0x20, 0x30) is written as 10 20 30 8C 00 00 00.
Settings Make(std::uint32_t width, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Settings s;
    s.width = width;
    s.red = r;
    s.green = g;
    s.blue = b;
    return s;
}

// A project of two scenes; scene 1 holds a peg (id 4) and a drawing level
// A level kind these tests store with the project.
struct ColorSettingsStoredLevel : AS_DopeSheetLevelObj
{
    static constexpr unsigned short kTypeId = 9911;
    // Needs no arguments, so that an object can be made from its type id alone before its data is
    // read.
    ColorSettingsStoredLevel()
        : AS_DopeSheetLevelObj(eVectorDrawingLevel)
    {}
    ColorSettingsStoredLevel(DopeSheetLevelId id, AS_DopeSheetLevelType kind)
        : AS_DopeSheetLevelObj(id, kind)
    {}
};
// Whole projects are stored and loaded further down, levels included, so the level class needs a
// type id of its own.
CVN_REGISTER_STORED_CLASS(ColorSettingsStoredLevel, "ColorSettingsStoredLevel", ColorSettingsStoredLevel::kTypeId)

// (id 7), scene 2 a drawing level with the same id 7.
class UserColorSettingsTest : public PreferencesEnvironment
{
protected:
    void SetUp() override
    {
        PreferencesEnvironment::SetUp();
        // Must come before the project is built: a project constructed without this factory has no
        // PR_UserColorSettings, and Of would return null. The factory is shared by the whole
        // program, so the one found here is kept and put back in TearDown.
        m_previousFactory = AS_UserColorSettingsIntrf::InstallFactory(&PR_UserColorSettings::Create);
        set = std::make_unique<CAnimationSetObj>();
        scene1 = set->AddDopeSheet(UT_String("One"));
        scene2 = set->AddDopeSheet(UT_String("Two"));
        peg = new ColorSettingsStoredLevel(4, ePegLevel);
        drawing = new ColorSettingsStoredLevel(7, eVectorDrawingLevel);
        scene1->AddLevel(peg);
        scene1->AddLevel(drawing);
        // Has the same id as the drawing in scene 1, so a look-up that ignored the scene would mix
        // the two up.
        other = new ColorSettingsStoredLevel(7, eVectorDrawingLevel);
        scene2->AddLevel(other);
        settings = PR_UserColorSettings::Of(set.get());
        ASSERT_NE(settings, nullptr);
        // Gives the kind colours their loaded values, which the expected colours below depend on.
        // Tests may then change the members directly.
        PR_Preferences::GetInstance()->LoadAllPreferences();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the project goes while its factory and the preferences are
        // still in place.
        set.reset();
        AS_UserColorSettingsIntrf::InstallFactory(m_previousFactory);
        PreferencesEnvironment::TearDown();
    }

    // Goes through StoreObject, so the bytes begin with the two-byte type id. Storing also clears
    // the modified mark of the settings, and one test calls this for that effect alone.
    static Bytes Stored(const PR_UserColorSettings& s)
    {
        DB_MemFile file;
        CPersistentStore store(&file, false);
        store.StoreObject(&s);
        return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
    }
    // Reads a body (without the type id) written at the given version.
    static void LoadBody(PR_UserColorSettings& s, const Bytes& bytes, int version)
    {
        DB_MemFile file;
        file.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
        CPersistentStore store(&file, false);
        // The bare body does not say which version it has, so the version must be set before Load.
        // Load decides by it whether entries have a width and whether the four switches follow.
        store.SetFileVersion(version);
        s.Load(store);
    }

    std::unique_ptr<CAnimationSetObj> set;
    CDopeSheetObj* scene1 = nullptr;
    CDopeSheetObj* scene2 = nullptr;
    AS_DopeSheetLevelObj* peg = nullptr;
    AS_DopeSheetLevelObj* drawing = nullptr;
    AS_DopeSheetLevelObj* other = nullptr;
    PR_UserColorSettings* settings = nullptr;

private:
    AS_UserColorSettingsIntrf::Factory m_previousFactory = nullptr;
};

} // namespace

// Project files refer to the class by this number, seen below as the leading bytes 90 01 (0x0190
// is 400), so neither the name nor the number can change without losing stored settings.
TEST_F(UserColorSettingsTest, is_registered_as_tl_uisettings_400)
{
    unsigned short id = 0;
    EXPECT_TRUE(CTypeInfoRepository::FindTypeId(settings, id));
    EXPECT_EQ(id, 400);
    EXPECT_EQ(CTypeInfoRepository::GetNameToIdCol().at("TL_UISettings"), 400);
    std::unique_ptr<CPersistentObjBase> made(CTypeInfoRepository::GetIdCol().at(400)->CreateObject());
    EXPECT_NE(dynamic_cast<PR_UserColorSettings*>(made.get()), nullptr);
}

TEST_F(UserColorSettingsTest, a_level_without_an_entry_reports_its_kinds_colour_and_red_without_one)
{
    // The peg colour 0xFF8080 is red 128, green 128, blue 255.
    EXPECT_EQ(settings->GetSettingForLevelObj(*peg), Make(100, 128, 128, 255));
    // No colour is known for kind 6, so the fallback red is used, together with the usual width of
    // 100.
    AS_DopeSheetLevelObj unknown(9, AS_DopeSheetLevelType(6));
    EXPECT_EQ(settings->GetSettingForLevelObj(unknown), Make(100, 255, 0, 0));
    EXPECT_EQ(settings->GetColumnWidth(*peg), 100);
    EXPECT_FALSE(settings->HasBackgroundColorForLevelObj(*peg));
    // Colours are packed with red in the lowest byte: 0x00332211 gives red 0x11, green 0x22 and
    // blue 0x33.
    PR_Preferences::GetInstance()->timelineBGColor = 0x00332211;
    EXPECT_EQ(settings->GetBackgroundColorForLevelObj(*peg), Make(100, 0x11, 0x22, 0x33));
    EXPECT_EQ(settings->GetTimelineDefaultBackgroundColor(), Make(100, 0x11, 0x22, 0x33));
    // Reading makes up default answers without marking the settings or the project as changed.
    EXPECT_FALSE(settings->IsModified());
    EXPECT_FALSE(set->IsSomethingModified());
}

TEST_F(UserColorSettingsTest, the_key_is_the_current_scene_and_the_level_id)
{
    settings->SetSettingForLevelObj(*drawing, Make(140, 1, 2, 3));
    EXPECT_TRUE(settings->IsModified());
    // The mark reaches the project too, which is how a changed column counts as a change to the
    // project.
    EXPECT_TRUE(set->IsSomethingModified());
    // The same id in another scene is another column...
    set->SetCurrentDopeSheet(scene2);
    EXPECT_EQ(settings->GetSettingForLevelObj(*other), Make(100, 163, 255, 163));
    // ...and the level object of the first scene, addressed while the second is current, reads the second's entry.
    EXPECT_EQ(settings->GetSettingForLevelObj(*drawing), Make(100, 163, 255, 163));
    // Scene 2 is current, so this is kept under scene 2 and id 7 although the level object belongs
    // to scene 1. That is why the other level sees the background and the drawing does not once
    // scene 1 is current again.
    settings->SetBackgroundColorForLevelObj(*drawing, Make(1, 9, 9, 9));
    EXPECT_TRUE(settings->HasBackgroundColorForLevelObj(*other));
    set->SetCurrentDopeSheet(scene1);
    EXPECT_EQ(settings->GetSettingForLevelObj(*drawing), Make(140, 1, 2, 3));
    EXPECT_EQ(settings->GetSettingForLevelObj(*other), Make(140, 1, 2, 3));
    EXPECT_FALSE(settings->HasBackgroundColorForLevelObj(*drawing));

    // Resetting removes the entry, so width and colour both return to the defaults, 100 and the
    // kind colour.
    settings->ResetSettingForLevelObj(*drawing);
    EXPECT_EQ(settings->GetSettingForLevelObj(*drawing), Make(100, 163, 255, 163));
}

TEST_F(UserColorSettingsTest, set_column_width_carries_the_kind_colour_and_marks_only_when_asked)
{
    // Setting a width makes a whole entry, and the kind colour of that moment is copied into it.
    settings->SetColumnWidth(*peg, 80, false);
    EXPECT_FALSE(settings->IsModified());
    EXPECT_EQ(settings->GetColumnWidth(*peg), 80);
    // The entry keeps today's kind colour when the preference changes later.
    PR_Preferences::GetInstance()->levelTypeColors[ePegLevel] = 0;
    EXPECT_EQ(settings->GetSettingForLevelObj(*peg), Make(80, 128, 128, 255));
    // The existing entry only gets its new width. Its colour stays 128, 128, 255 and is not taken
    // afresh from the preference, which is 0 by now.
    settings->SetColumnWidth(*peg, 90, true);
    EXPECT_TRUE(settings->IsModified());
    EXPECT_EQ(settings->GetSettingForLevelObj(*peg), Make(90, 128, 128, 255));
}

TEST_F(UserColorSettingsTest, reset_column_width_sets_every_scenes_widths_without_marking_modified)
{
    settings->SetSettingForLevelObj(*drawing, Make(140, 1, 2, 3));
    set->SetCurrentDopeSheet(scene2);
    settings->SetSettingForLevelObj(*other, Make(140, 4, 5, 6));
    // Called only to clear the modified mark left by the two setters, so that a mark set by
    // ResetColumnWidth would be noticed.
    Stored(*settings);
    ASSERT_FALSE(settings->IsModified());
    // The default width is read from the core settings when it is needed: both entries go from 140
    // to 120 and keep their colours.
    SetCoreInt(UT_ConfigCore::eColumnWidth, 120);
    settings->ResetColumnWidth();
    EXPECT_FALSE(settings->IsModified());
    EXPECT_EQ(settings->GetSettingForLevelObj(*other), Make(120, 4, 5, 6));
    set->SetCurrentDopeSheet(scene1);
    EXPECT_EQ(settings->GetSettingForLevelObj(*drawing), Make(120, 1, 2, 3));
}

TEST_F(UserColorSettingsTest, without_a_project_or_scene_getters_give_defaults_and_setters_do_nothing)
{
    // These settings belong to no project, so there is no scene to form a key with. Setters leave
    // them untouched, and getters fall back to the kind colour and a width of 100.
    PR_UserColorSettings alone;
    alone.SetSettingForLevelObj(*peg, Make(1, 2, 3, 4));
    alone.SetColumnWidth(*peg, 50, true);
    alone.SetBackgroundColorForLevelObj(*peg, Make(1, 2, 3, 4));
    EXPECT_FALSE(alone.IsModified());
    EXPECT_EQ(alone.GetSettingForLevelObj(*peg), Make(100, 128, 128, 255));
    EXPECT_EQ(alone.GetColumnWidth(*peg), 100);
    EXPECT_FALSE(alone.HasBackgroundColorForLevelObj(*peg));

    // Here a project exists but has no current scene, and the outcome is the same.
    CAnimationSetObj empty;
    PR_UserColorSettings* noScene = PR_UserColorSettings::Of(&empty);
    noScene->SetSettingForLevelObj(*peg, Make(1, 2, 3, 4));
    EXPECT_FALSE(noScene->IsModified());
    EXPECT_EQ(noScene->GetSettingForLevelObj(*peg), Make(100, 128, 128, 255));
    // These are the type id, two counts of 0, and the default switches: names, bar and notes on,
    // thumbnails off.
    EXPECT_EQ(Stored(*noScene), (Bytes{0x90, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0}));
}

TEST_F(UserColorSettingsTest, stores_golden_bytes_at_version_76_and_drops_stale_entries)
{
    settings->SetSettingForLevelObj(*drawing, Make(140, 0x10, 0x20, 0x30));
    // Set after the drawing but written before it, because columns go out in key order and id 4
    // comes before id 7.
    settings->SetSettingForLevelObj(*peg, Make(100, 1, 2, 3));
    settings->SetBackgroundColorForLevelObj(*peg, Make(100, 0xAA, 0xBB, 0xCC));
    // A level the scene no longer has, and a scene the project does not have.
    AS_DopeSheetLevelObj gone(12, ePegLevel);
    // The setter accepts an id the scene does not have. The entry is dropped when storing, which
    // is why the golden bytes count two columns and not three.
    settings->SetSettingForLevelObj(gone, Make(1, 1, 1, 1));
    set->SetCurrentDopeSheet(nullptr);
    CDopeSheetObj stray(9);
    // Scene 9 was not added to the project, so the background set under it is missing from the
    // golden bytes as well.
    set->SetCurrentDopeSheet(&stray);
    settings->SetBackgroundColorForLevelObj(*peg, Make(1, 1, 1, 1));
    // Scene 1 has to be current again, since the getters below look under the current scene.
    set->SetCurrentDopeSheet(scene1);
    settings->showNotes = false;
    settings->showThumbnails = true;

    // Numbers are little-endian, four bytes each. An entry takes 15 bytes: scene id, level id,
    // red, green, blue and width, where 0x64 is 100 and 0x8C is 140.
    const Bytes golden = {
        0x90, 0x01,             // type id 400
        0x02, 0x00, 0x00, 0x00, // two columns, in key order:
        0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x64, 0x00, 0x00, 0x00, // scene 1, peg
        0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30, 0x8C, 0x00, 0x00, 0x00, // scene 1, drawing
        0x01, 0x00, 0x00, 0x00,                                                                   // one background
        0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC, 0x64, 0x00, 0x00, 0x00,
        0x01, 0x01, 0x00, 0x01, // names, bar, notes, thumbnails
    };
    EXPECT_TRUE(settings->IsModified());
    EXPECT_EQ(Stored(*settings), golden);
    EXPECT_FALSE(settings->IsModified());

    PR_UserColorSettings back;
    back.SetAnimationSet(set.get());
    // Skips the two bytes of the type id, because Load reads the body alone.
    LoadBody(back, Bytes(golden.begin() + 2, golden.end()), 76);
    EXPECT_EQ(back.GetSettingForLevelObj(*drawing), Make(140, 0x10, 0x20, 0x30));
    EXPECT_EQ(back.GetBackgroundColorForLevelObj(*peg), Make(100, 0xAA, 0xBB, 0xCC));
    EXPECT_FALSE(back.showNotes);
    EXPECT_TRUE(back.showThumbnails);
    // Storing what was just loaded must give the same bytes, so nothing is lost or reordered on
    // the way.
    EXPECT_EQ(Stored(back), golden);
}

TEST_F(UserColorSettingsTest, a_version_31_stream_has_no_widths_and_default_switches)
{
    // An entry has 11 bytes at this version and ends after the colour, and the stream ends after
    // the background count.
    const Bytes v31 = {
        0x01, 0x00, 0x00, 0x00,                                           // one column
        0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30, // scene 1, drawing, colour
        0x00, 0x00, 0x00, 0x00,                                           // no backgrounds
    };
    PR_UserColorSettings back;
    back.SetAnimationSet(set.get());
    // Both switches are set against their defaults first, so the checks below show that Load
    // resets them when the stream has none.
    back.showThumbnails = true;
    back.showNotes = false;
    LoadBody(back, v31, 31);
    EXPECT_EQ(back.GetSettingForLevelObj(*drawing), Make(100, 0x10, 0x20, 0x30));
    EXPECT_TRUE(back.showLevelNames);
    EXPECT_TRUE(back.timingAsBar);
    EXPECT_TRUE(back.showNotes);
    EXPECT_FALSE(back.showThumbnails);
}

TEST_F(UserColorSettingsTest, a_repeated_key_takes_its_last_occurrence_and_counts_of_0_or_less_read_nothing)
{
    // Both entries are for scene 1 and level 7: colour 1, 1, 1 with width 10, then colour 2, 2, 2
    // with width 20. The second replaces the first. FF FF FF FF read as a signed number is -1.
    const Bytes repeated = {
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01,
        0x01, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00,
        0x00, 0x02, 0x02, 0x02, 0x14, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, // a negative count: no backgrounds
        0x01, 0x01, 0x01, 0x00,
    };
    PR_UserColorSettings back;
    back.SetAnimationSet(set.get());
    LoadBody(back, repeated, 76);
    EXPECT_EQ(back.GetSettingForLevelObj(*drawing), Make(20, 2, 2, 2));
    EXPECT_FALSE(back.HasBackgroundColorForLevelObj(*drawing));
}

TEST_F(UserColorSettingsTest, a_count_beyond_the_bytes_left_is_refused_before_reading)
{
    struct Row
    {
        const char* name;
        Bytes bytes;
        int version;
    };
    // An entry needs 15 bytes at version 76 and 11 at version 31. The second row has 13 bytes
    // after its count, and the third announces 2 backgrounds, 22 bytes, with 11 left. The first
    // asks for 2147483647 entries with four bytes left, so the count has to be checked before
    // space is made or a loop is started.
    const Row rows[] = {
        {"a huge column count", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, 76},
        {"one entry short of its width", {0x01, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 1, 2, 3, 0, 0}, 76},
        {"a background count past the end", {0, 0, 0, 0, 0x02, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 1, 2, 3}, 31},
        {"the switches cut off", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, 76},
        {"nothing at all", {}, 76},
    };
    for (const Row& row : rows) {
        PR_UserColorSettings back;
        back.SetAnimationSet(set.get());
        EXPECT_THROW(LoadBody(back, row.bytes, row.version), DB_Exception) << row.name;
    }
}

TEST_F(UserColorSettingsTest, the_project_stores_its_settings_with_its_scenes_and_loads_them_afresh)
{
    settings->SetSettingForLevelObj(*drawing, Make(140, 1, 2, 3));
    DB_MemFile file;
    {
        CPersistentStore store(&file, false);
        set->Store(store);
    }
    EXPECT_FALSE(set->IsSomethingModified());

    CAnimationSetObj back;
    // Set against its default, so that finding it true after the load proves the old settings did
    // not survive.
    PR_UserColorSettings::Of(&back)->showNotes = false;
    file.Reset();
    CPersistentStore store(&file, false);
    back.Load(store);
    PR_UserColorSettings* loaded = PR_UserColorSettings::Of(&back);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->showNotes);
    // The loaded settings answer for the loaded project's scenes.
    AS_DopeSheetLevelObj level(7, eVectorDrawingLevel);
    // A level object outside the project is enough here, since the look-up uses only its id and
    // the current scene of the loaded project.
    EXPECT_EQ(loaded->GetSettingForLevelObj(level), Make(140, 1, 2, 3));
}

namespace {

// Calls Store on the project directly, unlike Stored, which goes through StoreObject.
Bytes StoredProject(CAnimationSetObj& project)
{
    DB_MemFile file;
    {
        CPersistentStore store(&file, false);
        project.Store(store);
    }
    return Bytes(file.GetBuffer(), file.GetBuffer() + file.GetLength());
}

// Counterpart of StoredProject. Reset comes after the write so that reading begins at the first
// byte.
void LoadProject(CAnimationSetObj& project, const Bytes& bytes)
{
    DB_MemFile file;
    file.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    file.Reset();
    CPersistentStore store(&file, false);
    project.Load(store);
}

} // namespace

TEST_F(UserColorSettingsTest, the_project_body_is_the_same_bytes_with_and_without_the_settings_factory)
{
    settings->SetSettingForLevelObj(*drawing, Make(140, 0x10, 0x20, 0x30));
    settings->showThumbnails = true;
    // Width and height differ so that a swap would show. They are passed as width, height but
    // stored as height, width.
    set->SettingsChanged(set->GetFrameRate(), 320, 200);
    const Bytes withFactory = StoredProject(*set);

    // The settings, then frame rate, camera height and camera width.
    Bytes field9 = {
        0x90, 0x01,             // type id 400
        0x01, 0x00, 0x00, 0x00, // one column
    };
    // The scene id is taken from the project and spelled out byte by byte, lowest first, so the
    // expected bytes do not rely on a certain number.
    const AS_DopeSheetId scene = scene1->GetId();
    for (int shift = 0; shift < 32; shift += 8)
        field9.push_back(static_cast<unsigned char>((scene >> shift) & 0xFF));
    const Bytes rest = {
        0x07, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30, 0x8C, 0x00, 0x00, 0x00, // level 7
        0x00, 0x00, 0x00, 0x00,                                           // no background
        0x01, 0x01, 0x01, 0x01,                                           // the four switches
    };
    field9.insert(field9.end(), rest.begin(), rest.end());
    // Written in stored order, lowest byte first: 200 becomes C8 00 00 00 and 320 becomes 40 01 00
    // 00.
    for (const int value : {set->GetFrameRate(), 200, 320})
        for (int shift = 0; shift < 32; shift += 8)
            field9.push_back(static_cast<unsigned char>((value >> shift) & 0xFF));
    // The expected run is searched for because what comes before it in the project body is not
    // spelled out here. The position found is used again below to cut the settings out.
    const auto at = std::search(withFactory.begin(), withFactory.end(), field9.begin(), field9.end());
    ASSERT_NE(at, withFactory.end()) << "the settings and the camera size, in this order";

    // Read and written again with the factory and without it: the same bytes.
    Bytes again;
    {
        CAnimationSetObj loaded;
        LoadProject(loaded, withFactory);
        ASSERT_NE(PR_UserColorSettings::Of(&loaded), nullptr);
        EXPECT_TRUE(PR_UserColorSettings::Of(&loaded)->showThumbnails);
        // Loaded and stored once, just like the copy without the factory, so the two can be
        // compared directly.
        again = StoredProject(loaded);
    }
    const AS_UserColorSettingsIntrf::Factory installed = AS_UserColorSettingsIntrf::InstallFactory(nullptr);
    Bytes withoutFactory;
    {
        CAnimationSetObj plain;
        EXPECT_EQ(PR_UserColorSettings::Of(&plain), nullptr);
        // Of finds no PR_UserColorSettings, yet the project still has a settings object. It
        // carries the stored values through, so a program without this factory does not lose them.
        ASSERT_NE(plain.GetTimelineSettings(), nullptr);
        LoadProject(plain, withFactory);
        withoutFactory = StoredProject(plain);
    }
    // Put back before the next project is built, because that one is expected to have
    // PR_UserColorSettings again.
    AS_UserColorSettingsIntrf::InstallFactory(installed);
    EXPECT_EQ(withoutFactory, again);
    EXPECT_NE(std::search(withoutFactory.begin(), withoutFactory.end(), field9.begin(), field9.end()),
              withoutFactory.end());

    // A body that tools wrote without the settings stays readable.
    Bytes older(withFactory.begin(), at);
    // The last 12 bytes of the run are the frame rate, height and width, three numbers of four
    // bytes. Of its 41 bytes the first 29, the settings, are left out, and the rest of the body
    // follows unchanged.
    older.insert(older.end(), at + std::ptrdiff_t(field9.size() - 12), withFactory.end());
    CAnimationSetObj old;
    LoadProject(old, older);
    EXPECT_EQ(old.GetCameraWidth(), 320);
    EXPECT_EQ(old.GetCameraHeight(), 200);
    EXPECT_EQ(old.GetFrameRate(), set->GetFrameRate());
    ASSERT_NE(PR_UserColorSettings::Of(&old), nullptr);
    // Thumbnails were switched on in the bytes that were cut out, so false here means the default
    // is in force.
    EXPECT_FALSE(PR_UserColorSettings::Of(&old)->showThumbnails);
}
