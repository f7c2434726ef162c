/*
 * Checks what new scenes, level lists and pages contain before a user adds anything, and how the
 * level factory, duplicates and clones behave. Scene tests install a configuration first, then let
 * the scene add its default levels and look them up by id, type and name. The page test stores a
 * template page on disk, points the resource resolver at it, and runs one fresh page level per
 * combination of setting and file. Configuration, style repository and resolver are shared by the
 * whole process, so tests that change them reset them.
 */
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Geometry/GR_PageStyle.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>
#include <memory>

namespace {

// The product's configuration of new scenes, with more drawing levels
// when asked.
class DefaultsConfig : public TestProductConfig
{
public:
    // Fewer names than drawing levels are allowed; the levels beyond the list get an empty name.
    explicit DefaultsConfig(int drawings = 1, std::vector<UT_String> names = {UT_String("Drawing")})
        : m_drawings(drawings)
        , m_names(std::move(names))
    {}
    void Init(BoolMap& bools, IntMap& ints, StringMap& strings) override
    {
        // The base fills the maps first, so the values below replace the product's where both set
        // the same key.
        TestProductConfig::Init(bools, ints, strings);
        ints[eNewSceneFrameCount] = 10;
        ints[eStartDrawingLevels] = m_drawings;
        ints[eStartBitmapLevels] = 0;
        ints[eStartPageLevels] = 0;
        ints[eFirstPageCells] = 1;
        bools[eNewSceneDefaultLevelsFlag] = true;
    }
    UT_String GetDefaultDrawingLevelName(int i) const override
    {
        // The cast turns a negative index into a huge one, so it too yields the empty name. With
        // Ink and Paint configured, index 2 is already past the end.
        return std::size_t(i) < m_names.size() ? m_names[std::size_t(i)] : UT_String();
    }

private:
    int m_drawings;
    std::vector<UT_String> m_names;
};

// Keeps a configuration installed for one scope. Declared ahead of the scene in a test, it is
// destroyed after it, so the scene has its configuration to the end.
struct InstalledDefaults
{
    explicit InstalledDefaults(std::unique_ptr<UT_ConfigCore> config)
    {
        // Clears values an earlier test may have left before the new configuration goes in.
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::move(config));
    }
    ~InstalledDefaults() { UT_Config<UT_ConfigCore>::Reset(); }
};

} // namespace

TEST(DefaultSceneContent, a_new_scene_gets_its_camera_peg_and_drawing_level)
{
    InstalledDefaults defaults(std::make_unique<DefaultsConfig>());
    CDopeSheetObj scene;
    scene.Initialize(1, UT_String("Scene-1"), nullptr);
    // Ids are handed out in order: 2001 to the default camera, 2002 to the visible camera, 2003 to
    // its peg and 2004 to the drawing level.
    scene.AddDefaultLevelsForNewScene(640, 480);

    ASSERT_NE(scene.GetDefaultCamera(), nullptr);
    EXPECT_EQ(scene.GetDefaultCamera()->GetLevelId(), 2001);
    EXPECT_EQ(scene.GetLevelPtr(2001), nullptr) << "the default camera is not in the list";
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    // The default camera is reachable through GetDefaultCamera alone: lookup by id gives null and
    // the composition order answers -1.
    EXPECT_EQ(order.GetIdxFromLevelId(2001), -1);

    // The cast checks two things at once, as a missing level and a level of another kind both give
    // null.
    auto* camera = dynamic_cast<AS_CameraLevelObj*>(scene.GetLevelPtr(2002));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetLevelName(), UT_String("Camera"));
    EXPECT_EQ(scene.GetCurrentCamera(), camera);
    auto* peg = dynamic_cast<AS_PegLevelObj*>(scene.GetLevelPtr(2003));
    ASSERT_NE(peg, nullptr);
    EXPECT_EQ(peg->GetLevelName(), UT_String("Camera-P"));
    EXPECT_EQ(order.GetParent(camera), peg) << "the peg holds the camera";
    auto* drawing = dynamic_cast<AS_VectorGraphicLevelObj*>(scene.GetLevelPtr(2004));
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->GetLevelName(), UT_String("Drawing"));
    // Camera, peg and drawing level; the default camera is not counted.
    EXPECT_EQ(scene.GetNumberOfLevel(), 3);

    scene.AddDefaultCamera(640, 480);
    EXPECT_EQ(scene.GetNextLevelId(), 2005) << "a second default camera uses no id";
}

TEST(DefaultSceneContent, three_configured_drawing_levels_mark_the_last_as_background)
{
    InstalledDefaults defaults(
        std::make_unique<DefaultsConfig>(3, std::vector<UT_String>{UT_String("Ink"), UT_String("Paint")}));
    CDopeSheetObj scene(1);
    std::vector<UT_String> names{UT_String("Ink"), UT_String("Paint")};
    // Three levels are asked for with two names, so the third has to get a generated one.
    scene.AddDefaultLevels(640, 480, 0, {}, 3, names, 0);
    ASSERT_EQ(scene.GetNumberOfLevel(), 3);
    auto* ink = dynamic_cast<AS_DrawingLevelObj*>(scene.GetLevelPtr(2002));
    auto* paint = dynamic_cast<AS_DrawingLevelObj*>(scene.GetLevelPtr(2003));
    auto* last = dynamic_cast<AS_DrawingLevelObj*>(scene.GetLevelPtr(2004));
    ASSERT_TRUE(ink && paint && last);
    EXPECT_EQ(ink->GetLevelName(), UT_String("Ink"));
    // Names cover indexes 0 and 1; the third level has index 2, which its generated name carries.
    EXPECT_EQ(last->GetLevelName(), UT_String("level 2"));
    // Element type 2 is the background mark, and only the last of the three levels may have it.
    EXPECT_EQ(int(last->GetElementType()), 2);
    EXPECT_NE(int(ink->GetElementType()), 2);
    EXPECT_NE(int(paint->GetElementType()), 2);

    // The same request again finds its three levels present, so the count must stay at 3.
    scene.AddDefaultLevels(640, 480, 0, {}, 3, names, 0);
    EXPECT_EQ(scene.GetNumberOfLevel(), 3) << "only what is missing is added";
}

TEST(DefaultSceneContent, configured_sound_names_go_to_unnamed_sound_levels_then_to_new_ones)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(AS_SoundLevel::BuildLevel(UT_String("Voice"), scene.GetNextLevelId()));
    // A level called Sound counts as unnamed and may be given a configured name.
    scene.AddLevel(AS_SoundLevel::BuildLevel(UT_String("Sound"), scene.GetNextLevelId()));
    // The map sorts by key, so the names are taken as Voice, Music, Fx although Music is written
    // first. Voice is already borne by a level, Music replaces the name Sound, and Fx finds no
    // unnamed level left and gets a new one.
    const std::map<int, UT_String> names{{2, UT_String("Music")}, {1, UT_String("Voice")}, {3, UT_String("Fx")}};
    scene.AddDefaultLevels(640, 480, 0, names, 0, {}, 0);
    std::vector<UT_String> got;
    // Walks the list in order, so the comparison below checks the position of the names as well as
    // their presence.
    for (int i = 0; i < scene.GetNumberOfLevel(); ++i)
        if (auto* sound = dynamic_cast<AS_SoundLevel*>(scene.GetLevelListElem(i).GetLevel()))
            got.push_back(sound->GetLevelName());
    EXPECT_EQ(got, (std::vector<UT_String>{UT_String("Voice"), UT_String("Music"), UT_String("Fx")}));
    scene.AddDefaultLevels(640, 480, 0, names, 0, {}, 0);
    EXPECT_EQ(scene.GetNumberOfLevel(), 3) << "every name is borne now";
}

TEST(DefaultSceneContent, the_factory_builds_each_kind_with_its_arguments)
{
    const AS_DopeSheetLevelObjFactory& factory = AS_DopeSheetLevelObjFactory::_instance;
    // Each kind is paired with whether the factory can build it; the values 6 and 12 must give
    // null instead of a level.
    const struct
    {
        AS_DopeSheetLevelType kind;
        bool made;
    } rows[] = {
        {eVectorDrawingLevel, true}, {eBitmapLevel, true}, {eSoundLevel, true},       {ePegLevel, true},
        {eCameraLevel, true},        {eMediaLinkLevel, true}, {eEffectLevel, true},  {eParameterGroupLevel, true},
        {ePageLevel, true},          {eSkeletonLevel, true},  {eBoneLevel, true},    {AS_DopeSheetLevelType(6), false},
        {AS_DopeSheetLevelType(12), false},
    };
    for (const auto& row : rows) {
        // The pointer owns the level, so each one is freed at the end of its row.
        std::unique_ptr<AS_DopeSheetLevelObj> level(factory.CreateLevel(row.kind, UT_String("L"), 7, 0, 0, 0));
        ASSERT_EQ(level != nullptr, row.made) << row.kind;
        if (level) {
            EXPECT_EQ(level->GetLevelType(), row.kind);
            EXPECT_EQ(level->GetLevelId(), 7);
            // A newly built level shares its content with no other, so its common id equals its
            // own.
            EXPECT_EQ(level->GetCommonLevelId(), 7);
        }
    }
    std::unique_ptr<AS_DopeSheetLevelObj> camera(factory.CreateLevel(eCameraLevel, UT_String("C"), 8, 0, 0, 0));
    EXPECT_EQ(static_cast<AS_CameraLevelObj*>(camera.get())->GetAnimationRange(), 10) << "range 0 becomes 10";
    // Leaves out the last three arguments, so the factory's defaults decide the group type.
    std::unique_ptr<AS_DopeSheetLevelObj> group(factory.CreateLevel(eParameterGroupLevel, UT_String("G"), 9));
    EXPECT_EQ(static_cast<AS_ParamGroupLevel*>(group.get())->GetGroupType(), AS_ParamGroupLevel::eByKind);
}

TEST(DefaultSceneContent, page_levels_duplicate_their_pages_and_clones_share_them)
{
    std::unique_ptr<AS_PageLevelObj> pages(AS_PageLevelObj::BuildLevel(UT_String("Pages"), 2010));
    const DopeSheetDrawingId id = pages->CreateDrawing();
    // Puts the page in the first cell; the lookups with 0u below go by cell and would not find it
    // otherwise.
    pages->SetCellDrawingId(id, 0, 1);
    pages->InitDrawing(id);
    auto* page = dynamic_cast<GR_PageObj*>(pages->GetDrawing(0u)->GetLoadedDrawingObj());
    ASSERT_NE(page, nullptr) << "a new page starts empty";
    EXPECT_TRUE(page->GetPageElements().empty());
    // An id that belongs to no drawing has to be tolerated, and the level must still duplicate and
    // clone afterwards.
    pages->InitDrawing(id + 100);

    std::unique_ptr<AS_ClonableLevel> copy(pages->Duplicate(UT_String("Pages 2"), 2011, true));
    // Clone takes no name, only an id, whereas Duplicate above takes both.
    std::unique_ptr<AS_ClonableLevel> clone(pages->Clone(2012, true));
    auto* duplicated = dynamic_cast<AS_PageLevelObj*>(copy.get());
    auto* cloned = dynamic_cast<AS_PageLevelObj*>(clone.get());
    ASSERT_TRUE(duplicated && cloned);
    // Compares pointers: a clone returns the very same drawing object, so a change made through
    // one level shows in the other.
    EXPECT_EQ(cloned->GetDrawing(0u), pages->GetDrawing(0u)) << "clones share the pages";
    ASSERT_NE(duplicated->GetDrawing(0u), nullptr);
    EXPECT_NE(duplicated->GetDrawing(0u), pages->GetDrawing(0u));
    EXPECT_NE(duplicated->GetDrawing(0u)->GetLoadedDrawingObj(), page) << "duplicated pages are independent";
    EXPECT_EQ(duplicated->GetLevelType(), ePageLevel);
}

namespace {

// The resolver receives only a resource name, so the folder reaches it through this variable. It
// has to be set before InitDrawing looks for a page file.
QString s_pagesFolder;

UT_String PagesResource(const UT_String& name)
{
    // With the folder /tmp/x, the name Templates/Pages/LetterPortrait.tpo becomes
    // /tmp/x/Templates/Pages/LetterPortrait.tpo.
    return UT_String(s_pagesFolder + "/" + name.ToQString());
}

} // namespace

TEST(DefaultSceneContent, a_new_page_reads_its_styles_default_page_file_only_when_configured)
{
    using Config = UT_Config<UT_ConfigCore>;
    Config::Reset();
    GR_PageElementStyleRepository::Instance().ResetForTesting();
    // Default format and orientation match the only style added below, which leads a new page to
    // LetterPortrait.tpo.
    Config::_intConfigs[UT_ConfigCore::ePageFormatDefault] = UT_PageFormat::eLetter;
    Config::_intConfigs[UT_ConfigCore::ePageOrientationDefault] = UT_PageFormat::ePortrait;
    GR_PageElementStyleRepository::Instance().AddStyle(
        new GR_PageStyle(UT_String("Letter"), UT_PageFormat::eLetter, UT_PageFormat::ePortrait));
    CvnTestTemp temp;
    s_pagesFolder = temp.path();
    ASSERT_TRUE(QDir().mkpath(temp.path() + "/Templates/Pages"));
    const QString letter = temp.path() + "/Templates/Pages/LetterPortrait.tpo";
    DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
    DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    std::size_t storedElements = 0;
    {
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        GR_PageObj stored;
        // Adds elements so that a page read from the file can be told from a newly made one by its
        // element count.
        for (int i = 0; i < 3; ++i)
            stored.AddPageElement(stored.CreatePageElement(nullptr), true);
        storedElements = stored.GetPageElements().size();
        CDatabaseManager::StorePageObj(PL_FileSpec(UT_String(letter)), &stored, nullptr, 1);
        // While the journal is held the save is not finished; Execute completes it, and only then
        // is the file expected under its final name.
        ASSERT_TRUE(journal->Execute());
    }
    ASSERT_TRUE(QFile::exists(letter));
    // If both counts were equal, the rows below would pass whether or not the file was read.
    ASSERT_NE(storedElements, GR_PageObj().GetPageElements().size());
    const AS_PageLevelObj::ResourceResolver before = AS_PageLevelObj::InstallResourceResolver(&PagesResource);

    // Absent is a case of its own: it acts like on, and only an explicit off lets the page file be
    // read.
    enum Setting { eAbsent, eOff, eOn };
    struct Row
    {
        const char* name;
        Setting setting;
        QByteArray file; // empty: the stored page; "-": no file
        bool loaded;
    };
    const Row rows[] = {
        {"setting 68 off and a default page file", eOff, QByteArray(), true},
        {"setting 68 absent", eAbsent, QByteArray(), false},
        {"setting 68 on", eOn, QByteArray(), false},
        {"no file for the format", eOff, QByteArray("-"), false},
        {"a damaged file", eOff, QByteArray("not a page"), false},
    };
    for (Row const& r : rows) {
        // Removes the previous row's value first; otherwise the absent row would still see the off
        // set by the row before it.
        Config::_boolConfigs.erase(UT_ConfigCore::eOnePageElementPerPage);
        if (r.setting != eAbsent)
            Config::_boolConfigs[UT_ConfigCore::eOnePageElementPerPage] = r.setting == eOn;
        if (r.file == "-") {
            // This folder is never created, so the resolved path names no file.
            s_pagesFolder = temp.path() + "/none";
        } else if (!r.file.isEmpty()) {
            // The bad file gets a folder of its own, leaving the stored page intact.
            s_pagesFolder = temp.path() + "/damaged";
            QDir().mkpath(s_pagesFolder + "/Templates/Pages");
            // Closed when this block ends, so the bytes are on disk before InitDrawing reads them.
            QFile damaged(s_pagesFolder + "/Templates/Pages/LetterPortrait.tpo");
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
            damaged.write(r.file);
        } else {
            // Set again on each such row, because an earlier row may have pointed the resolver
            // elsewhere.
            s_pagesFolder = temp.path();
        }
        // A fresh level per row, so no page loaded for an earlier row can be returned.
        std::unique_ptr<AS_PageLevelObj> pages(AS_PageLevelObj::BuildLevel(UT_String("Pages"), 2010));
        const DopeSheetDrawingId id = pages->CreateDrawing();
        testing::internal::CaptureStderr();
        pages->InitDrawing(id);
        // Ends the capture and drops the text; rows are judged by the resulting page, not by what
        // is printed.
        testing::internal::GetCapturedStderr();
        auto* page = dynamic_cast<GR_PageObj*>(pages->GetDrawing(id)->GetLoadedDrawingObj());
        // A missing or damaged file still has to give a page, just not a loaded one.
        ASSERT_NE(page, nullptr) << r.name;
        // An empty page is what the constructor makes (one element per
        // page when setting 68 is on).
        EXPECT_EQ(page->GetPageElements().size(), r.loaded ? storedElements : GR_PageObj().GetPageElements().size()) << r.name;
    }
    // The resolver goes back first, since the folder it points into is removed with temp at the
    // end of the test.
    AS_PageLevelObj::InstallResourceResolver(before);
    DB_FileIO::setCertificate(nullptr);
    DB_FileIO::setIdentityFile(UT_String());
    GR_PageElementStyleRepository::Instance().ResetForTesting();
    Config::Reset();
}
