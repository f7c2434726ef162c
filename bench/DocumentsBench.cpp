// Saving a project of 1,000 stand-in drawings (about 50 MB) through the save
// journal and reading it back, beside a plain copy of the same files in the
// same run that syncs the same way: one fsync per file and one per folder,
// as the durable save does. Times are wall-clock, since the disk is what is
// measured; the ratio printed at the end is copy time / save time.
// CVN_BENCH_DIR chooses the disk (default: the system's temporary folder).

#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kDrawings = 1000;
constexpr unsigned long kDrawingBytes = 50u * 1024;

QString BenchFolder()
{
    const char* chosen = std::getenv("CVN_BENCH_DIR");
    return chosen && *chosen ? QString::fromLocal8Bit(chosen) + "/cvn-bench-XXXXXX"
                             : QDir::tempPath() + "/cvn-bench-XXXXXX";
}

// Mean wall time per iteration of each run (one per repetition) of each
// benchmark, for the ratio.
std::map<std::string, std::vector<double>>& MeanSeconds()
{
    static std::map<std::string, std::vector<double>> means;
    return means;
}

// The median over the repetitions, so one slow run does not make the ratio.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <class Body>
void Timed(benchmark::State& state, const char* name, Body body)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    MeanSeconds()[name].push_back(total / double(state.iterations()));
}

struct Project
{
    QTemporaryDir dir{BenchFolder()};
    CAnimationSetObj set;
    std::vector<std::unique_ptr<DB_MemFile>> drawings;

    Project()
    {
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        set.Set_AnimationSet_Name(UT_String("Walk"));
        set.AddDopeSheet(UT_String("Scene-1"));
        std::vector<unsigned char> bytes(kDrawingBytes);
        for (int i = 0; i < kDrawings; ++i) {
            for (unsigned long b = 0; b < kDrawingBytes; ++b)
                bytes[b] = static_cast<unsigned char>((b * 31u + static_cast<unsigned>(i)) & 0xff);
            auto mem = std::make_unique<DB_MemFile>();
            mem->Write(bytes.data(), kDrawingBytes);
            drawings.push_back(std::move(mem));
        }
        QDir().mkpath(Folder() + "/Scene-001");
    }
    QString Folder() const { return dir.filePath("Walk.qvpd"); }
    PL_FileSpec Drawing(int i) const
    {
        return PL_FileSpec(UT_String(Folder() + QString("/Scene-001/drawing-%1.qvd").arg(i)));
    }
    void Save()
    {
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        for (int i = 0; i < kDrawings; ++i)
            DB_FileIO().StoreDynamicFile(journal->AddNewFileEntry(Drawing(i)), drawings[i].get(),
                                         DB_FileIO::eVectorDrawing);
        CDatabaseManager::StoreAnimationSet(PL_FileSpec(UT_String(Folder())), &set);
        journal->Execute();
    }
};

Project& TheProject()
{
    static Project project;
    return project;
}

constexpr int64_t kBytes = static_cast<int64_t>(kDrawings) * kDrawingBytes;

void BM_SaveProjectThroughJournal(benchmark::State& state)
{
    Project& project = TheProject();
    Timed(state, "save", [&] { project.Save(); });
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_SaveProjectThroughJournal)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReopenProject(benchmark::State& state)
{
    Project& project = TheProject();
    project.Save();
    for (auto _ : state) {
        CAnimationSetObj set;
        CDatabaseManager::LoadAnimationSet(PL_FileSpec(UT_String(project.Folder() + "/Walk.qvp")), &set);
        for (int i = 0; i < kDrawings; ++i)
            delete DB_FileIO().LoadDynamicFile(project.Drawing(i), DB_FileIO::eVectorDrawing);
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_ReopenProject)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: each saved drawing read and written to a new file, the file
// synced, and the folder synced once at the end.
bool CopyAndSync(const std::string& from, const std::string& to, std::vector<char>& buffer)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    for (ssize_t n; ok && (n = read(in, buffer.data(), buffer.size())) > 0;)
        ok = write(out, buffer.data(), std::size_t(n)) == n;
    ok = ok && fsync(out) == 0;
    if (out >= 0)
        ok = close(out) == 0 && ok;
    close(in);
    return ok;
}

void BM_PlainCopyOfTheSameFilesSyncedAlike(benchmark::State& state)
{
    Project& project = TheProject();
    project.Save();
    const QString target = project.dir.filePath("copy");
    QDir().mkpath(target);
    const std::string folder = QFile::encodeName(target).toStdString();
    std::vector<char> buffer(64 * 1024);
    Timed(state, "copy", [&] {
        for (int i = 0; i < kDrawings; ++i) {
            const std::string to = folder + "/drawing-" + std::to_string(i) + ".qvd";
            unlink(to.c_str());
            if (!CopyAndSync(project.Drawing(i).GetUTF8Path(), to, buffer))
                state.SkipWithError("copy failed");
        }
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || fsync(dir) != 0)
            state.SkipWithError("folder sync failed");
        if (dir >= 0)
            close(dir);
    });
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_PlainCopyOfTheSameFilesSyncedAlike)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& means = MeanSeconds();
    if (means.count("save") && means.count("copy")) {
        const double copy = Median(means.at("copy")), save = Median(means.at("save"));
        std::printf("save speed / synced copy speed: %.2f (copy %.0f ms, save %.0f ms)\n", copy / save, copy * 1e3,
                    save * 1e3);
    }
    return 0;
}
