// An export or a print that does not finish leaves the file the user had
// under that name byte for byte, and touches no other file: cancelled, in a
// folder that cannot be written, on a full disk (the file layer's fault hook
// answering ENOSPC), or killed midway. A finished one gets the permissions
// of any file the user makes (the creation mask).
#include "Platform/Files/PLF_Durable.h"
#include "Platform/Printing/PLPT_PrintSystem.h"
#include "Service/Export/EX_FlashExporter.h"
#include "Service/Export/EX_PrinterExporter.h"
#include "Service/Export/EX_QuickTimeExporter.h"
#include "Service/Export/EX_SnapshotExporter.h"
#include "Service/Export/tests/NoPagePrefs.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/CvnReadOnlyFolder.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Printing/CvnTestPrinters.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/stat.h>

namespace keeps_earlier {
namespace {

enum class Kind {
    Movie,
    Avi,
    Images,
    Swf,
    PrintPdf,
    PrintPostScript,
};

struct Case
{
    const char* name;
    Kind kind;
    const char* file;
};

const Case kCases[] = {
    {"movie", Kind::Movie, "film.mov"},         {"avi", Kind::Avi, "film.avi"},
    {"snapshot", Kind::Images, "still.png"},    {"swf", Kind::Swf, "film.swf"},
    {"print_pdf", Kind::PrintPdf, "sheet.pdf"}, {"print_postscript", Kind::PrintPostScript, "sheet.ps"},
};

// Cancels once pumped `after` times; with a last act, the process does it
// and dies there instead, as if the machine or the user had stopped it.
class StoppingProgress : public UT_Progress
{
public:
    // With `writing`, it also stops at the first step that finds the file
    // being written: how many steps an export takes varies where it waits
    // for its renderer, stepping meanwhile.
    explicit StoppingProgress(int after, std::function<void()> lastAct = {}, std::function<bool()> writing = {})
        : m_after(after)
        , m_lastAct(std::move(lastAct))
        , m_writing(std::move(writing))
    {}
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override { Pump(); }
    int Pumps() const { return m_pumps; }
    bool Cancelled() const override { return m_pumps > m_after; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override { Pump(); }
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}

private:
    void Pump()
    {
        if ((++m_pumps > m_after || (m_writing && m_writing())) && m_lastAct) {
            m_lastAct();
            std::raise(SIGKILL);
        }
    }
    int m_after;
    std::function<void()> m_lastAct;
    std::function<bool()> m_writing;
    int m_pumps = 0;
};

const QByteArray kEarlier("the file the user had before, byte for byte\n");

class KeepsEarlierFilesTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        std::string cells;
        for (int f = 0; f < 12; ++f)
            cells += f % 2 ? " B" : " A";
        project = SceneTests::BuildProject("scene Main\nvector Walk:" + cells + "\n");
        project->SettingsChanged(24, 64, 48);
        frames.InitIterator(project.get(), AS_SceneExportIterator::eWholeProject);
        ASSERT_EQ(frames.GetTotalNbOfFrames(), 12);
        target = temp.file(QLatin1String(GetParam().file));
    }
    void TearDown() override
    {
        PLF_Durable::SetFaultForTesting(nullptr);
        QDir(EX_PrinterExporter::WorkingFolder().GetFilePath().ToQString()).removeRecursively();
    }
    bool NeedsGhostscript() const
    {
        return GetParam().kind == Kind::PrintPostScript && !PLPT_PrintFile::PostScriptAvailable();
    }
    void WriteEarlier() const
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kEarlier);
    }
    QByteArray Contents() const
    {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every file of the folder, hidden ones too.
    QStringList Files() const { return QDir(temp.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Runs the export the case names into the target, as the program's
    // drivers do; true when it says the file was written.
    bool Export(UT_Progress* progress) { return Export(progress, target); }
    bool Export(UT_Progress* progress, const QString& path)
    {
        const PL_FileSpec file{UT_String(path)};
        const int option = 0;
        switch (GetParam().kind) {
        case Kind::Movie:
        case Kind::Avi: {
            EX_QuickTimeExporter movie;
            const unsigned long format =
                GetParam().kind == Kind::Avi ? EX_QuickTimeExporter::kAviFormat : EX_QuickTimeExporter::kMovieFormat;
            return movie.PrepareExport(format, file, frames, nullptr, 0, nullptr, 0, EX_ExporterBase::eDefaultVideo)
                   && movie.DoExport(progress, nullptr, option, EX_ExporterBase::eDefaultVideo);
        }
        case Kind::Images: {
            AS_SceneExportIterator one;
            one.InitIterator(project.get(), true, 3, 3);
            EX_SnapshotExporter snapshot;
            return snapshot.PrepareExport(EX_SnapshotExporter::kGraphicsFormat, file, one, nullptr, 1, nullptr, 0,
                                          EX_ExporterBase::eDefaultVideo)
                   && snapshot.DoExport(progress, nullptr, option, EX_ExporterBase::eDefaultVideo);
        }
        case Kind::Swf: {
            EX_FlashExporter swf;
            return swf.PrepareExport(0, file, frames, nullptr, 0, nullptr, 0, EX_ExporterBase::eDefaultVideo)
                   && swf.DoExport(progress, nullptr, option, EX_ExporterBase::eDefaultVideo);
        }
        case Kind::PrintPdf:
        case Kind::PrintPostScript: {
            EX_PrinterExporter print;
            QPrinter* printer = print.GetPrinter();
            printer->setResolution(72);
            printer->setPageSize(QPageSize(QPageSize::A4));
            printer->setOutputFileName(path);
            const QRectF page = printer->pageLayout().paintRectPixels(72);
            const QRectF paper = printer->pageLayout().fullRectPixels(72);
            print.InitLayout(EX_PrinterExporter::eGrid, 2, 2, EX_PrinterExporter::eNoDecoration, true, paper, page,
                             QPrinter::Portrait);
            return print.PrepareExport(EX_SnapshotExporter::kGraphicsFormat, PL_FileSpec(), frames, nullptr, 0, nullptr,
                                       0, EX_ExporterBase::eDefaultVideo)
                   && print.DoExport(progress, nullptr, option, EX_ExporterBase::eDefaultVideo);
        }
        }
        return false;
    }

    CvnTestTemp temp;
    CvnTestTemp jobs;
    NoPagePrefs prefs;
    CvnTestPrinters printers{jobs.path()};
    RecordingMessageHandler messages;
    std::unique_ptr<CAnimationSetObj> project;
    AS_SceneExportIterator frames;
    QString target;
};

} // namespace

TEST_P(KeepsEarlierFilesTest, a_finished_export_replaces_the_file_with_the_users_permissions)
{
    if (NeedsGhostscript())
        GTEST_SKIP() << "PostScript needs Ghostscript";
    WriteEarlier();
    const mode_t mask = ::umask(027);
    const bool written = Export(nullptr);
    ::umask(mask);
    ASSERT_TRUE(written);
    EXPECT_NE(Contents(), kEarlier);
    EXPECT_EQ(Files(), QStringList{QLatin1String(GetParam().file)}) << "no temporary file is left";
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "0666 narrowed by the creation mask, as any new file";
}

TEST_P(KeepsEarlierFilesTest, a_cancelled_export_keeps_the_earlier_file)
{
    if (NeedsGhostscript())
        GTEST_SKIP() << "PostScript needs Ghostscript";
    WriteEarlier();
    StoppingProgress cancel(2);
    EXPECT_FALSE(Export(&cancel));
    EXPECT_EQ(Contents(), kEarlier);
    EXPECT_EQ(Files(), QStringList{QLatin1String(GetParam().file)});
}

TEST_P(KeepsEarlierFilesTest, a_folder_that_cannot_be_written_keeps_the_earlier_file)
{
    if (NeedsGhostscript())
        GTEST_SKIP() << "PostScript needs Ghostscript";
    WriteEarlier();
    bool written = false;
    {
        CvnReadOnlyFolder locked(temp.path());
        if (!locked.Effective())
            GTEST_SKIP() << "this file system lets every write through";
        written = Export(nullptr);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(Contents(), kEarlier);
    EXPECT_EQ(Files(), QStringList{QLatin1String(GetParam().file)});
}

TEST_P(KeepsEarlierFilesTest, a_full_disk_keeps_the_earlier_file_and_leaves_nothing_else)
{
    if (NeedsGhostscript())
        GTEST_SKIP() << "PostScript needs Ghostscript";
    WriteEarlier();
    const std::string folder = QFile::encodeName(temp.path()).toStdString();
    int faults = 0;
    PLF_Durable::SetFaultForTesting([&](PLF_Durable::Step step, const std::string& path) {
        if (step != PLF_Durable::Step::SyncFile || path.compare(0, folder.size(), folder) != 0)
            return 0;
        ++faults;
        return ENOSPC;
    });
    EXPECT_FALSE(Export(nullptr));
    PLF_Durable::SetFaultForTesting(nullptr);
    EXPECT_GT(faults, 0) << "the write went through the file layer";
    EXPECT_EQ(Contents(), kEarlier);
    EXPECT_EQ(Files(), QStringList{QLatin1String(GetParam().file)});
}

TEST_P(KeepsEarlierFilesTest, an_export_killed_midway_keeps_the_earlier_file)
{
    if (NeedsGhostscript())
        GTEST_SKIP() << "PostScript needs Ghostscript";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Killed late, when the file is being written: once a hidden file
    // beside the target has bytes, or else two steps before the end of a
    // whole run into another folder.
    CvnTestTemp elsewhere;
    StoppingProgress count(1 << 30);
    ASSERT_TRUE(Export(&count, elsewhere.file(QLatin1String(GetParam().file))));
    const int late = std::max(count.Pumps() - 2, 1);
    WriteEarlier();
    // The dying process runs this test again from its start, with folders
    // of its own: it finds this run's target in its environment, and clears
    // its own folders, which nothing would remove after the kill.
    static const char kInto[] = "CVN_KILLED_EXPORT_INTO";
    const bool watching = !qEnvironmentVariableIsSet(kInto);
    if (watching)
        qputenv(kInto, QFile::encodeName(target));
    EXPECT_EXIT(
        {
            const QFileInfo into(qEnvironmentVariable(kInto));
            StoppingProgress kill(
                late,
                [&] {
                    for (const QString& own : {temp.path(), jobs.path(), elsewhere.path(),
                                               EX_PrinterExporter::WorkingFolder().GetFilePath().ToQString()})
                        QDir(own).removeRecursively();
                },
                [&into] {
                    // A hidden file beside the target with bytes in it.
                    for (const QFileInfo& beside :
                         into.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
                        if (beside.fileName().startsWith(QLatin1Char('.')) && beside.size() > 0)
                            return true;
                    return false;
                });
            Export(&kill, qEnvironmentVariable(kInto));
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    if (watching)
        qunsetenv(kInto);
    EXPECT_EQ(Contents(), kEarlier);
    // What a killed export leaves is hidden beside the file, never under
    // the user's name or another visible one.
    for (const QString& name : Files())
        EXPECT_TRUE(name == QLatin1String(GetParam().file) || name.startsWith(QLatin1Char('.'))) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KeepsEarlierFilesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace keeps_earlier
