// Opening a project in the shell: fileOpen of a saved 20-scene project
// through to the shown window set, then the close back to the start screen,
// beside CVNDocument::InitDocument of the same file alone (the document's
// share of the open); Save As of the shipped sample project, into a new
// folder and over a project already there, beside a copy of its files that
// syncs each file and folder as a durable save does.

#include "GUI/Application/CVNApplication.h"
#include "GUI/Application/CVNStartup.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/Documents/CVNDocumentHost.h"
#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_ProgressPace.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct QuietBoxes : UT_MessageHandler
{
    int HandleMessage(MessageType, const UT_String&, const UT_String&, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        return 1;
    }
};

// The application started once, and a saved project of 20 scenes.
PL_FileSpec SavedProject()
{
    static bool started = false;
    static QTemporaryDir folder;
    static PR_PreferenceAccess access;
    static QuietBoxes boxes;
    static UT_MsgHandlerSetter setter(&boxes);
    if (!started) {
        started = true;
        PLPR_Store::SetFoldersForTesting(folder.filePath("user").toStdString(), folder.filePath("system").toStdString());
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        CVNInstallConfigurations();
        CVNInstallResourceServices();
        // Start-up refuses to go on without a bitmap system.
        MMX_BitmapSystemQT::Install();
        UT_PreferenceAccess::Install(&access);
        PR_Preferences::GetInstance()->StoreUserPref(UT_String("General"), UT_String("StartupBehavior"), 5);
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        GUT_AdvancedProgress::SetClosingDelay(0);
        MainApplication::Instance()->ManageStartup();
        const QString target = folder.filePath("Twenty");
        GUT_FileDialog::SetSaveAsScript(
            [target](const PL_FileSpec&, const UT_String&, const UT_String&) { return PL_FileSpec(UT_String(target)); });
        CVNDocument document(nullptr);
        document.InitDocument();
        for (int i = document.GetAnimationSet()->GetDopeSheetCount(); i < 20; ++i)
            document.GetAnimationSet()->AddDopeSheet(UT_String(QStringLiteral("Scene %1").arg(i + 1)));
        document.saveAs();
        GUT_FileDialog::SetSaveAsScript(nullptr);
    }
    return PL_FileSpec(UT_String(folder.filePath("Twenty.qvpd")));
}

void BM_OpenAndCloseProject(benchmark::State& state)
{
    const PL_FileSpec project = SavedProject();
    MainApplication* app = MainApplication::Instance();
    for (auto _ : state) {
        app->fileOpen(project, false);
        if (!app->GetWorkingDocument())
            state.SkipWithError("the project did not open");
        app->OnFileClose();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OpenAndCloseProject)->Unit(benchmark::kMillisecond);

void BM_InitDocumentAlone(benchmark::State& state)
{
    // The project file inside the package, as the open finds it.
    const PL_FileSpec project = MainApplication::ResolveProjectPackage(SavedProject());
    // The document alone: nobody is set up around it.
    CVNDocumentHost plain;
    CVNDocumentHost::Install(&plain);
    for (auto _ : state) {
        CVNDocument document(nullptr);
        document.InitDocument(project, false);
        benchmark::DoNotOptimize(document.GetAnimationSet());
    }
    CVNDocumentHost::Install(MainApplication::Instance());
}
BENCHMARK(BM_InitDocumentAlone)->Unit(benchmark::kMillisecond);

// The shipped sample project, copied once into a folder of the run.
PL_FileSpec SampleProject()
{
    SavedProject();
    static QTemporaryDir folder;
    static const QString project = [] {
        const QString from = QStringLiteral(CVN_SOURCE_ROOT "/Resources/help/Bouncing Ball");
        const QString to = folder.filePath(QStringLiteral("Bouncing Ball"));
        QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString target = to + file.mid(from.size());
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
        return to + QStringLiteral("/Bouncing Ball.qvp");
    }();
    return PL_FileSpec(UT_String(project));
}

int FileCount(const QString& folder)
{
    int count = 0;
    for (QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        files.next();
        ++count;
    }
    return count;
}

// Save As of the open sample into a new folder, as the menu command does
// (the file dialog answered at once), again and again from the last copy.
void SaveAsSample(benchmark::State& state)
{
    const PL_FileSpec sample = SampleProject();
    CVNDocumentHost plain;
    CVNDocumentHost::Install(&plain);
    CVNDocument document(nullptr);
    document.InitDocument(sample, false);
    QTemporaryDir targets;
    int made = 0;
    for (auto _ : state) {
        const QString target = targets.filePath(QStringLiteral("Copy %1").arg(made++));
        GUT_FileDialog::SetSaveAsScript(
            [target](const PL_FileSpec&, const UT_String&, const UT_String&) { return PL_FileSpec(UT_String(target)); });
        if (!document.saveAs())
            state.SkipWithError("the Save As failed");
        GUT_FileDialog::SetSaveAsScript(nullptr);
        // The copy stays: it is where the document lives now, and the next
        // Save As copies from it.
        state.PauseTiming();
        state.counters["files"] = FileCount(target) + FileCount(target + ".qvpd");
        state.ResumeTiming();
    }
    CVNDocumentHost::Install(MainApplication::Instance());
}

void BM_SaveAsSample(benchmark::State& state)
{
    SaveAsSample(state);
}
BENCHMARK(BM_SaveAsSample)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with its progress windows up from the start and repainted at
// every step, as they were before they kept a pace.
void BM_SaveAsSampleWindowsAtOnce(benchmark::State& state)
{
    GUT_ProgressPace::SetTiming({0, 0, 0});
    SaveAsSample(state);
    GUT_ProgressPace::SetTiming({});
}
BENCHMARK(BM_SaveAsSampleWindowsAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

// Save As of the open sample over a project already there, answered Yes to
// the overwrite question: saved beside it and swapped in. Two targets in
// turn, so that each Save As replaces the one the document is not in.
void BM_SaveAsOverProject(benchmark::State& state)
{
    const PL_FileSpec sample = SampleProject();
    CVNDocumentHost plain;
    CVNDocumentHost::Install(&plain);
    CVNDocument document(nullptr);
    document.InitDocument(sample, false);
    QTemporaryDir targets;
    const QString names[] = {targets.filePath(QStringLiteral("First")), targets.filePath(QStringLiteral("Second"))};
    int made = 0;
    const auto saveOver = [&](const QString& target) {
        GUT_FileDialog::SetSaveAsScript(
            [target](const PL_FileSpec&, const UT_String&, const UT_String&) { return PL_FileSpec(UT_String(target)); });
        const bool saved = document.saveAs();
        GUT_FileDialog::SetSaveAsScript(nullptr);
        return saved;
    };
    // Both targets exist before the first measured Save As.
    if (!saveOver(names[0]) || !saveOver(names[1]))
        state.SkipWithError("the first Save As failed");
    for (auto _ : state) {
        const QString target = names[made++ % 2];
        if (!saveOver(target))
            state.SkipWithError("the Save As failed");
        state.PauseTiming();
        state.counters["files"] = FileCount(target + ".qvpd");
        state.ResumeTiming();
    }
    CVNDocumentHost::Install(MainApplication::Instance());
}
BENCHMARK(BM_SaveAsOverProject)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the sample's files copied into a new folder, each file synced
// and each folder synced after its entries, as a durable save does.
void BM_SyncedCopyOfSample(benchmark::State& state)
{
    const QString from = QFileInfo(SampleProject().GetFilePath().ToQString()).path();
    QTemporaryDir targets;
    int made = 0;
    auto sync = [](const QString& path, int flags) {
        const int fd = ::open(QFile::encodeName(path).constData(), flags);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    };
    for (auto _ : state) {
        const QString to = targets.filePath(QStringLiteral("Copy %1").arg(made++));
        QStringList folders{to};
        QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString target = to + file.mid(from.size());
            const QString folder = QFileInfo(target).path();
            if (!folders.contains(folder))
                folders << folder;
            QDir().mkpath(folder);
            QFile::copy(file, target);
            sync(target, O_RDONLY);
        }
        for (const QString& folder : folders)
            sync(folder, O_RDONLY | O_DIRECTORY);
        state.PauseTiming();
        state.counters["files"] = FileCount(to);
        QDir(to).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SyncedCopyOfSample)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    int count = argc;
    return BenchMainWithRatios<CVNApplication>(
        count, argv,
        {{"BM_OpenAndCloseProject", "BM_InitDocumentAlone"},
         {"BM_SaveAsSample/real_time", "BM_SyncedCopyOfSample/real_time"},
         {"BM_SaveAsSampleWindowsAtOnce/real_time", "BM_SyncedCopyOfSample/real_time"},
         {"BM_SaveAsOverProject/real_time", "BM_SyncedCopyOfSample/real_time"}});
}
