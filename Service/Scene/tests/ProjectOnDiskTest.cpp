// A whole project on disk: what opening it deletes, and what a save that is
// killed at any moment leaves behind.

#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Drawing/FakeFontManager.h"
#include "TestSupport/Utilities/CvnTestSpec.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kScenes[] = {"Scene-001", "Scene-002"};
const char* const kLevels[] = {"Body", "Hand"};

// A drawing of one text in font number v.
GR_VectorDrawingObj* TextDrawing(int v)
{
    auto* drawing = new GR_VectorDrawingObj;
    auto* text = new GR_TextLayer;
    text->setFont(unsigned(v));
    text->insertCharacter('v');
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing->InsertTextNodeAt(at, *new GR_TextNode(text));
    return drawing;
}

class ProjectOnDiskTest : public ::testing::Test
{
protected:
    CvnTestTemp temp;
    RecordingMessageHandler boxes;
    QString folder = temp.file("Walk.qvpd");

    void SetUp() override
    {
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eProjectExtension] = UT_String("qvp");
        UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eDrawingExtension] = UT_String("qvd");
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    }
    void TearDown() override
    {
        UT_Config<UT_ConfigCore>::Reset();
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
    }

    // Two scenes, each with the levels Body and Hand of one exposed drawing.
    static void Furnish(CAnimationSetObj& set)
    {
        set.Set_AnimationSet_Name(UT_String("Walk"));
        for (int s = 0; s < 2; ++s) {
            CDopeSheetObj* scene = set.AddDopeSheet(UT_String("Scene"));
            for (const char* name : kLevels) {
                AS_VectorGraphicLevelObj* level =
                    AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene->GetNextLevelId());
                scene->AddLevel(level);
                const DopeSheetDrawingId d = level->CreateDrawing();
                level->SetCellDrawingId(d, 0, 4);
                level->GetDrawing(d)->SetDrawingObj(TextDrawing(1));
            }
        }
    }
    static std::vector<AS_DrawingLevelObj*> DrawingLevels(CAnimationSetObj& set)
    {
        std::vector<AS_DrawingLevelObj*> levels;
        for (std::size_t s = 0; s < set.GetDopeSheetCount(); ++s) {
            CDopeSheetObj* scene = set.GetDopeSheetAt(s);
            for (int i = 0; i < scene->GetNumberOfLevel(); ++i)
                if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelListElem(i).GetLevel()))
                    if (level->GetLevelType() == eVectorDrawingLevel)
                        levels.push_back(level);
        }
        return levels;
    }
    // Every file of the scenes' drawing folders, scene by scene in name order.
    std::vector<std::string> DrawingFiles() const
    {
        std::vector<std::string> files;
        for (const char* scene : kScenes)
            for (const QString& name : QDir(folder + "/" + scene + "/Drawing").entryList(QDir::Files, QDir::Name))
                files.push_back(std::string(scene) + "/" + name.toStdString());
        return files;
    }
};

// Renames that take a while, so that a kill lands between two of them.
struct SlowRenames : DB_SaveLogFileOps
{
    int Rename(const PL_FileSpec& item, const UT_String& name) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(400));
        return DB_SaveLogFileOps::Rename(item, name);
    }
};

class SaveKilledTest : public ProjectOnDiskTest
{
protected:
    // The font numbers a drawing stores come back as the same numbers.
    FakeFonts fontList;
    // In memory where the system has such a volume: a kill tests the order
    // of the steps, not the disk, and a flush to a busy disk takes long.
    std::unique_ptr<QTemporaryDir> memory;
    void SetUp() override
    {
        ProjectOnDiskTest::SetUp();
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
            memory = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/cvn-save-killed-XXXXXX"));
            if (memory->isValid())
                folder = memory->filePath(QStringLiteral("Walk.qvpd"));
        }
        fontList.fonts.clear();
        for (unsigned n = 0; n < 4000; ++n)
            fontList.fonts[n] = UT_String(("Font " + std::to_string(n)).c_str());
    }

    // Version v: frame rate, camera and every drawing (its font) tell it.
    static void MakeVersion(CAnimationSetObj& set, int v)
    {
        set.SettingsChanged(12 + v % 24, 640 + v, 480 + v);
        for (AS_DrawingLevelObj* level : DrawingLevels(set))
            level->GetDrawing(0u)->SetDrawingObj(TextDrawing(v));
        set.SetModified(true);
    }
    // The version the project tells, or -1 when its parts tell different ones.
    static int VersionOf(CAnimationSetObj& set)
    {
        const int v = set.GetCameraWidth() - 640;
        if (set.GetCameraHeight() != 480 + v || set.GetFrameRate() != 12 + v % 24)
            return -1;
        const std::vector<AS_DrawingLevelObj*> levels = DrawingLevels(set);
        if (levels.size() != 4)
            return -1;
        for (AS_DrawingLevelObj* level : levels) {
            AS_DopeSheetDrawingObj* cell = level->GetDrawing(0u);
            auto* drawing = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
            std::set<unsigned> fonts;
            if (drawing && drawing->GetBottomTextNode())
                drawing->GetBottomTextNode()->GetTextLayer()->getUsedFonts(fonts);
            if (fonts != std::set<unsigned>{unsigned(v)})
                return -1;
        }
        return v;
    }
    static bool Save(CAnimationSetObj& set, const QString& folder)
    {
        SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        const bool stored = CDatabaseManager::StoreAnimationSet(Spec(folder), &set);
        const bool executed = journal->Execute();
        log->Clear();
        if (stored && executed)
            set.SaveWasSuccessfull();
        return stored && executed;
    }
    std::unique_ptr<CAnimationSetObj> Open()
    {
        auto set = std::make_unique<CAnimationSetObj>();
        // As the document does: the folder and its name.
        set->SetRootDirectory(Spec(folder));
        set->Set_AnimationSet_Name(UT_String("Walk"));
        if (!CDatabaseManager::LoadAnimationSet(Spec(folder + "/Walk.qvp"), set.get()))
            return nullptr;
        return set;
    }
    QStringList LeftOvers() const
    {
        QStringList found;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (name.endsWith(".new") || name.endsWith(".deleted") || name.contains("save.journal"))
                found << name;
        }
        return found;
    }

    // A child saves versions after `from` in a loop until it is killed at a
    // random moment; the project must then open as the last version it
    // reported saved or the one after, with nothing the saves left behind.
    // The moments span one and a half saves of a child from the time it is
    // ready, as measured by the first round on this build and machine: a
    // sanitizer build or a busy machine scales them, not the kills.
    void KillSavesAtRandom(int kills, bool slowRenames, std::mt19937& random)
    {
        std::unique_ptr<CAnimationSetObj> set = Open();
        ASSERT_NE(set, nullptr);
        int onDisk = VersionOf(*set);
        ASSERT_GE(onDisk, 0) << set->GetCameraWidth() << " " << set->GetCameraHeight() << " " << set->GetFrameRate() ;
        // The drawings are loaded before the children take copies of them.
        MakeVersion(*set, ++onDisk);
        ASSERT_TRUE(Save(*set, folder));
        SlowRenames slow;
        std::uniform_int_distribution<long> moment;

        int mixed = 0, completed = 0;
        // Round 0 measures one save and is killed as the second begins.
        for (int round = 0; round <= kills; ++round) {
            int pipeEnds[2];
            ASSERT_EQ(pipe(pipeEnds), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(pipeEnds[0]);
                if (slowRenames)
                    DB_SaveLogFileOps::Install(&slow);
                const int ready = -1;
                if (write(pipeEnds[1], &ready, sizeof ready) != sizeof ready)
                    _exit(4);
                for (int v = onDisk + 1;; ++v) {
                    MakeVersion(*set, v);
                    if (!Save(*set, folder))
                        _exit(3);
                    if (write(pipeEnds[1], &v, sizeof v) != sizeof v)
                        _exit(4);
                }
            }
            close(pipeEnds[1]);
            int reported = onDisk, v = 0;
            const bool ready = read(pipeEnds[0], &v, sizeof v) == sizeof v && v == -1;
            const auto start = std::chrono::steady_clock::now();
            if (ready && round == 0) {
                if (read(pipeEnds[0], &v, sizeof v) == sizeof v)
                    reported = v;
                const auto oneSave = std::chrono::steady_clock::now() - start;
                moment = std::uniform_int_distribution<long>(
                    0, long(std::chrono::duration_cast<std::chrono::microseconds>(oneSave).count() * 3 / 2));
            } else if (ready) {
                // Every other kill waits for a save to be reported first, so
                // that some kills fall after a finished save however the
                // machine's speed varies between the measured save and these.
                if (round % 2 == 1 && read(pipeEnds[0], &v, sizeof v) == sizeof v)
                    reported = v;
                std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            }
            ::kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(ready) << "the saving child did not start";
            ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << WEXITSTATUS(status);
            while (read(pipeEnds[0], &v, sizeof v) == sizeof v)
                reported = v;
            close(pipeEnds[0]);
            if (round > 0)
                completed += reported - onDisk;
            else
                ASSERT_GT(reported, onDisk) << "the measured save did not finish";

            set = Open();
            ASSERT_NE(set, nullptr) << "after kill " << round;
            const int opened = VersionOf(*set);
            if (opened != reported && opened != reported + 1) {
                ++mixed;
                ADD_FAILURE() << "kill " << round << ": opened " << opened << ", last saved " << reported;
                break;
            }
            EXPECT_TRUE(LeftOvers().isEmpty()) << "kill " << round << ": " << LeftOvers().join(" ").toStdString();
            onDisk = opened;
        }
        EXPECT_EQ(mixed, 0);
        // The kills fell inside saves, not only before the first one.
        EXPECT_GT(completed, 0);
    }
};

} // namespace

TEST_F(SaveKilledTest, a_save_killed_at_any_moment_leaves_the_last_saved_project_or_the_new_one)
{
    {
        CAnimationSetObj set;
        Furnish(set);
        MakeVersion(set, 0);
        ASSERT_TRUE(Save(set, folder));
    }
    std::mt19937 random(50);
    KillSavesAtRandom(100, false, random);
    KillSavesAtRandom(100, true, random);
    EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? std::string() : boxes.shown[0].text.utf8());
}

TEST_F(ProjectOnDiskTest, opening_with_the_clean_up_on_keeps_every_drawing_and_the_next_save_deletes_the_stray)
{
    {
        CAnimationSetObj set;
        Furnish(set);
        ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(folder), &set));
    }
    const std::vector<std::string> saved{"Scene-001/Body-1.qvd", "Scene-001/Hand-1.qvd", "Scene-002/Body-1.qvd",
                                         "Scene-002/Hand-1.qvd"};
    ASSERT_EQ(DrawingFiles(), saved);
    const auto drawings = Snapshot(folder + "/Scene-001/Drawing");
    writeFile(folder + "/Scene-001/Drawing/Old-3.qvd", "left by an earlier version");

    // Both switches count as on when the configuration does not name them.
    CAnimationSetObj opened;
    opened.SetRootDirectory(Spec(folder));
    ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(Spec(folder + "/Walk.qvp"), &opened));
    EXPECT_EQ(DrawingFiles(), (std::vector<std::string>{"Scene-001/Body-1.qvd", "Scene-001/Hand-1.qvd",
                                                        "Scene-001/Old-3.qvd", "Scene-002/Body-1.qvd",
                                                        "Scene-002/Hand-1.qvd"}))
        << "an open deletes nothing";
    const std::vector<AS_DrawingLevelObj*> levels = DrawingLevels(opened);
    ASSERT_EQ(levels.size(), 4u);
    for (AS_DrawingLevelObj* level : levels) {
        SCOPED_TRACE(level->GetLevelName().utf8());
        AS_DopeSheetDrawingObj* drawing = level->GetDrawing(0u);
        ASSERT_NE(drawing, nullptr) << "the cell keeps its drawing";
        EXPECT_NE(drawing->GetDrawingObj(), nullptr) << "and the drawing its file";
    }

    ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(folder), &opened));
    opened.SaveWasSuccessfull();
    EXPECT_EQ(DrawingFiles(), saved) << "the stray goes with the next save";
    for (const auto& [name, bytes] : drawings)
        EXPECT_EQ(Snapshot(folder + "/Scene-001/Drawing").at(name), bytes) << name.toStdString();
    EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? std::string() : boxes.shown[0].text.utf8());
}

// Drawings made without a name, however made, each get a file of their own:
// none writes "Body-.qvd" over another, and each opens as drawn.
TEST_F(SaveKilledTest, drawings_made_without_a_name_are_saved_each_to_its_own_file)
{
    using Make = DopeSheetDrawingId (*)(AS_VectorGraphicLevelObj&, DopeSheetDrawingId);
    const struct
    {
        const char* name;
        Make make;
    } cases[] = {
        {"inserted under an id",
         [](AS_VectorGraphicLevelObj& level, DopeSheetDrawingId id) {
             return level.GetCommon()->InsertDrawing(id)->GetDrawingId();
         }},
        {"created by the shared level",
         [](AS_VectorGraphicLevelObj& level, DopeSheetDrawingId) {
             return level.GetCommon()->CreateDrawing()->GetDrawingId();
         }},
        {"created with an empty suffix",
         [](AS_VectorGraphicLevelObj& level, DopeSheetDrawingId) { return level.CreateDrawing(UT_String()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        std::vector<DopeSheetDrawingId> ids;
        {
            CAnimationSetObj set;
            set.Set_AnimationSet_Name(UT_String("Walk"));
            CDopeSheetObj* scene = set.AddDopeSheet(UT_String("Scene"));
            AS_VectorGraphicLevelObj* level =
                AS_VectorGraphicLevelObj::BuildLevel(UT_String("Body"), scene->GetNextLevelId());
            scene->AddLevel(level);
            for (int v = 1; v <= 3; ++v) {
                const DopeSheetDrawingId id = c.make(*level, DopeSheetDrawingId(v));
                level->GetDrawing(id)->SetDrawingObj(TextDrawing(v));
                level->SetCellDrawingId(id, unsigned(v - 1), 1);
                ids.push_back(id);
            }
            ASSERT_TRUE(Save(set, folder));
        }
        EXPECT_EQ(DrawingFiles(),
                  (std::vector<std::string>{"Scene-001/Body-1.qvd", "Scene-001/Body-2.qvd", "Scene-001/Body-3.qvd"}));

        std::unique_ptr<CAnimationSetObj> opened = Open();
        ASSERT_NE(opened, nullptr);
        const std::vector<AS_DrawingLevelObj*> levels = DrawingLevels(*opened);
        ASSERT_EQ(levels.size(), 1u);
        for (int v = 1; v <= 3; ++v) {
            AS_DopeSheetDrawingObj* cell = levels[0]->GetDrawing(ids[std::size_t(v - 1)]);
            ASSERT_NE(cell, nullptr);
            auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
            ASSERT_NE(drawing, nullptr) << "drawing " << v;
            ASSERT_NE(drawing->GetBottomTextNode(), nullptr);
            std::set<unsigned> fonts;
            drawing->GetBottomTextNode()->GetTextLayer()->getUsedFonts(fonts);
            EXPECT_EQ(fonts, std::set<unsigned>{unsigned(v)}) << "drawing " << v << " opens as drawn";
        }
    }
    EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? std::string() : boxes.shown[0].text.utf8());
}
