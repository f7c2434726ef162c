// Saving a project of 1,000 stand-in drawings (about 50 MB) through the save
// journal and reading it back, beside a plain file-to-file copy of the same
// files in the same run.

#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

constexpr int kDrawings = 1000;
constexpr unsigned long kDrawingBytes = 50u * 1024;

struct Project
{
    QTemporaryDir dir;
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
    for (auto _ : state)
        project.Save();
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_SaveProjectThroughJournal)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ReopenProject)->Unit(benchmark::kMillisecond);

void BM_PlainCopyOfTheSameFiles(benchmark::State& state)
{
    Project& project = TheProject();
    project.Save();
    const QString target = project.dir.filePath("copy");
    QDir().mkpath(target);
    for (auto _ : state) {
        for (int i = 0; i < kDrawings; ++i) {
            const QString to = target + QString("/drawing-%1.qvd").arg(i);
            QFile::remove(to);
            QFile::copy(project.Drawing(i).GetFilePath().ToQString(), to);
        }
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_PlainCopyOfTheSameFiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
