/*
 * Builds small projects in memory, drives the exporter over them and checks the movie, the size
 * report, the warnings and the stored file. Project holds the scenes and an iterator over their
 * frames, and Export walks copies of that iterator twice, first through PrepareScene and then,
 * after BeginExport, through ExportScene. The exporter stays in ExportRun afterwards, so a test
 * can look at the movie first and then call EndExport itself, which writes the file and releases
 * the movie. A progress object that cancels ends the walk early and leaves the movie as the
 * preparing pass made it.
 */
#include "Service/Swf/Export/FL_FlashExport.h"

#include "Platform/Files/PLF_Durable.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Export/FL_SizeReporter.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

namespace {

// The list of lengths must not be empty, because front() is taken below and in Export.
struct Project
{
    // Scenes of the given lengths, each with its own background.
    explicit Project(std::vector<unsigned> lengths)
    {
        project.SettingsChanged(24, 640, 480);
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            CDopeSheetObj* scene = project.AddDopeSheet(UT_String(QStringLiteral("Scene %1").arg(i + 1)));
            // Red is 10 times the scene's index, 0 for the first and 10 for the second, so a movie
            // frame's background tells which scene it came from. Blue is 200 throughout.
            scene->SetBackgroundColor(VS_RGBA(std::uint8_t(10 * i), 100, 200, 255));
            SceneTests::AddDrawnLevel(*scene, UT_String("Level"), SceneTests::NewDrawing(), 0.0, lengths[i]);
            scenes.push_back(scene);
        }
        project.SetCurrentDopeSheet(scenes.front());
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
    }
    CAnimationSetObj project;
    std::vector<CDopeSheetObj*> scenes;
    AS_SceneExportIterator frames;
};

// Cancels when the preparing pass reaches a given step.
class CancellingProgress : public UT_Progress
{
public:
    explicit CancellingProgress(int after) : m_after(after) {}
    void SetRange(unsigned, unsigned upper, unsigned) override { m_upper = upper; }
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override { ++m_pos; }
    // With m_after at 10 the eleventh pump cancels, since 11 > 10; a negative value never does.
    // NextStep and SetPos do not count towards it.
    bool Cancelled() const override { return m_after >= 0 && m_pumps > m_after; }
    void SetPos(unsigned position) override { m_pos = position; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override { ++m_pumps; }
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}

private:
    int m_after;
    int m_pumps = 0;
    unsigned m_pos = 0;
    unsigned m_upper = 0;
};

struct ExportRun
{
    std::unique_ptr<FL_FlashExport> exporter;
    CM_PaletteList palettes;
    // Stays 0, and backgrounds stays empty, when the export is cancelled in the preparing pass.
    int movieFrames = 0;
    std::vector<std::array<unsigned char, 4>> backgrounds;
};

// The exporter's fixed order over the project, up to EndExport.
void Export(Project& p, ExportRun& run, bool compress = false, bool preloader = false, unsigned rate = 24,
            UT_Progress* progress = nullptr)
{
    // The palette list is empty: the drawings in these projects have no colours to look up.
    run.exporter = std::make_unique<FL_FlashExport>(true, rate, 640, 480, false, false, false, 80, compress,
                                                    preloader, run.palettes, p.scenes.front()->GetId(), nullptr,
                                                    progress);
    // Comes before the scenes so that the loading screen takes movie frames 0 and 1.
    if (preloader)
        run.exporter->ExportPreloader();
    // A copy, as is the one for the second pass, so p.frames stays at its start and the same
    // project can be exported again.
    AS_SceneExportIterator scenes(p.frames);
    AS_CellIterator it;
    while (!run.exporter->Cancelled() && scenes.GetNextIterator(it))
        run.exporter->PrepareScene(it);
    if (run.exporter->Cancelled())
        return;
    run.exporter->BeginExport(p.frames.GetTotalNbOfFrames());
    AS_SceneExportIterator again(p.frames);
    while (!run.exporter->Cancelled() && again.GetNextIterator(it))
        run.exporter->ExportScene(it);
    // Read here because EndExport releases the movie.
    const flaMovie* movie = run.exporter->GetMovie();
    run.movieFrames = movie->GetFrameCount();
    for (int i = 0; i < movie->GetFrameCount(); ++i) {
        const unsigned char* c = movie->GetFrame(i)->GetBackGroundColor();
        run.backgrounds.push_back({c[0], c[1], c[2], c[3]});
    }
}

// The scene and frame items with their parents' names (the levels and
// drawings have items of their own).
std::vector<std::pair<std::string, std::string>> DriverItems(const FL_SizeReporter& sizes)
{
    std::vector<std::pair<std::string, std::string>> items;
    for (auto it = sizes.BeginItems(); it != sizes.EndItems(); ++it) {
        const std::string name = it->GetName().ToQString().toStdString();
        // rfind at position 0 tests how the name begins.
        if (name.rfind("Scene", 0) != 0 && name.rfind("Frame", 0) != 0 && name != "Other")
            continue;
        // A parent is an index into the items, and index 0 counts as no parent.
        const std::string parent =
            it->GetParent() ? (sizes.BeginItems() + long(it->GetParent()))->GetName().ToQString().toStdString() : "";
        items.emplace_back(name, parent);
    }
    return items;
}

} // namespace

TEST(FL_FlashExport, each_scene_frame_is_one_movie_frame_and_the_second_scene_follows_the_first)
{
    Project one({1});
    ExportRun single;
    Export(one, single);
    EXPECT_EQ(single.movieFrames, 1);

    // Movie frames 0 to 2 are the first scene and 3 and 4 the second; the report's frame numbers
    // start again at 1 with the second scene.
    Project two({3, 2});
    ExportRun run;
    Export(two, run);
    ASSERT_EQ(run.movieFrames, 5);
    EXPECT_EQ(run.backgrounds[2][0], 0);
    EXPECT_EQ(run.backgrounds[3][0], 10) << "the second scene's background from its first frame";
    EXPECT_EQ(DriverItems(run.exporter->GetSizeReporter()),
              (std::vector<std::pair<std::string, std::string>>{{"Other", ""},
                                                                {"Scene 1", ""},
                                                                {"Frame # 1", "Scene 1"},
                                                                {"Frame # 2", "Scene 1"},
                                                                {"Frame # 3", "Scene 1"},
                                                                {"Scene 2", ""},
                                                                {"Frame # 1", "Scene 2"},
                                                                {"Frame # 2", "Scene 2"}}));
}

TEST(FL_FlashExport, the_file_counts_and_charges_its_frames_and_reports_its_header)
{
    Project p({3, 2});
    ExportRun run;
    Export(p, run);
    CvnTestTemp temp;
    const QString path = temp.file("movie.swf");
    ASSERT_TRUE(run.exporter->EndExport(PL_FileSpec(UT_String(path))));
    EXPECT_EQ(run.exporter->GetMovie(), nullptr) << "released";
    EXPECT_FALSE(run.exporter->IsCompressed());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const FL_SizeReporter& sizes = run.exporter->GetSizeReporter();
    // The report counts in bits.
    EXPECT_EQ(sizes.GetTotalSize(), unsigned(bytes.size()) * 8u);
    // Each frame's ShowFrame is its own.
    int frames = 0;
    for (auto it = sizes.BeginItems(); it != sizes.EndItems(); ++it)
        if (it->GetName().ToQString().startsWith(QStringLiteral("Frame # "))) {
            ++frames;
            // A ShowFrame is a bare two-byte tag header, 16 bits.
            EXPECT_GE(it->GetBitCount(), 16u) << it->GetName().ToQString().toStdString();
        }
    EXPECT_EQ(frames, 5);
    // The header gives the stored path and the size in bytes, while the total above is in bits.
    EXPECT_EQ(sizes.GetHeader(),
              UT_String(QStringLiteral("Export report for %1\nTotal size: %2 bytes\nCamera size: 640 x 480 "
                                       "pixels\nFrame rate: 24 fps\r\n")
                            .arg(path)
                            .arg(bytes.size())));
}

TEST(FL_FlashExport, a_preloader_keeps_the_first_two_frames_and_the_scenes_follow_them)
{
    Project p({3});
    ExportRun run;
    Export(p, run, false, true);
    // Two frames of loading screen and three of the scene.
    EXPECT_EQ(run.movieFrames, 5);
    EXPECT_EQ(run.backgrounds[2][2], 200) << "the scene starts at movie frame 2";
}

TEST(FL_FlashExport, a_cancel_in_the_preparing_pass_removes_the_frames_from_there)
{
    // Long enough for the preparing pass to be cut well before its end: the eleventh pump cancels,
    // and ten of the 5000 frames remain.
    Project p({5000});
    CancellingProgress progress(10);
    ExportRun run;
    Export(p, run, false, false, 24, &progress);
    ASSERT_TRUE(run.exporter->Cancelled());
    EXPECT_EQ(run.exporter->GetMovie()->GetFrameCount(), 10);
}

TEST(FL_FlashExport, warnings_are_listed_once_and_an_odd_rate_keeps_24_and_says_so)
{
    Project p({2});
    ExportRun run;
    Export(p, run, false, false, 240);
    EXPECT_TRUE(run.exporter->AddWarning(UT_String("Something")));
    EXPECT_FALSE(run.exporter->AddWarning(UT_String("Something")));
    // The rate's warning, given during the export, stands first; the repeated text was not added a
    // second time.
    ASSERT_EQ(run.exporter->GetWarnings().size(), 2u);
    EXPECT_TRUE(run.exporter->GetWarnings()[0].ToQString().contains(QStringLiteral("240")));
    EXPECT_EQ(run.exporter->GetMovie()->GetFrameRate(), 24u);
}

TEST(FL_FlashExport, a_compressed_movie_says_so_and_a_failed_store_has_no_header)
{
    Project p({300});
    ExportRun run;
    Export(p, run, true);
    CvnTestTemp temp;
    ASSERT_TRUE(run.exporter->EndExport(PL_FileSpec(UT_String(temp.file("small.swf")))));
    EXPECT_TRUE(run.exporter->IsCompressed());

    // The same project again, this time with a store that fails at its rename step with the
    // disk-full error.
    ExportRun failing;
    Export(p, failing);
    const QString path = temp.file("kept.swf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    PLF_Durable::SetFaultForTesting([](PLF_Durable::Step step, const std::string&) {
        return step == PLF_Durable::Step::Rename ? ENOSPC : 0;
    });
    EXPECT_FALSE(failing.exporter->EndExport(PL_FileSpec(UT_String(path))));
    // The fault is shared by the whole process, so it is taken away before the ASSERT below can
    // end the test. The check above is an EXPECT, which lets this line run even when it fails.
    PLF_Durable::SetFaultForTesting({});
    EXPECT_EQ(failing.exporter->GetSizeReporter().GetHeader(), UT_String("No Header"));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
}

TEST(FL_FlashExport, a_movie_of_more_definitions_than_swf_numbers_is_refused_whole_with_the_limit_named)
{
    CvnTestTemp temp;
    struct Case
    {
        int extra;
        bool written;
    };
    // Up to 65,535 definitions are written; one more is refused.
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.extra);
        Project p({2});
        ExportRun run;
        Export(p, run);
        flaMovie* movie = run.exporter->GetMovie();
        ASSERT_NE(movie, nullptr);
        // Each new id adds one definition, so the loop ends at exactly 65,535 or 65,536, however
        // many the scene has used already.
        while (movie->GetDefinitionCount() < flaMovie::kLargestCharacterId + c.extra)
            movie->GetNewCharacterId();
        const QString path = temp.file(QStringLiteral("many%1.swf").arg(c.extra));
        EXPECT_EQ(run.exporter->EndExport(PL_FileSpec(UT_String(path))), c.written);
        // A refusal leaves no file behind.
        EXPECT_EQ(QFile::exists(path), c.written);
        if (c.written)
            continue;
        ASSERT_EQ(run.exporter->GetWarnings().size(), 1u);
        const QString warning = run.exporter->GetWarnings()[0].ToQString();
        EXPECT_TRUE(warning.contains(QStringLiteral("65,535"))) << warning.toStdString();
        EXPECT_TRUE(warning.contains(QStringLiteral("65536"))) << warning.toStdString();
    }
}
