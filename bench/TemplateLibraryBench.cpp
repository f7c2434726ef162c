// The template library's files, each beside a peer on the same data:
// - a library of 5,000 nodes (catalogues of 50 leaves, no leaf data) written
//   to and read from a catalogue stream, beside QDataStream writing and
//   reading the same fields;
// - a template of a 5 MB level list (500 drawings of 10 kB) written (signed)
//   and read (verified), beside OpenSSL's SHA-1 with RSA signing and
//   verifying of the same content bytes, and beside the same with the
//   copies a template cannot do without; the three also in interleaved
//   rounds, medians of wall and CPU time;
// - a bitmap trailer of 200 pictures of 1 MB appended to a template and
//   extracted into the cache folder, beside `cp` of the same files;
// - what the user waits for: a project's 5,000-node library opened by the
//   template manager (catalogue file read and every node registered with
//   the project), and the first paint of the Library window's frame over a
//   catalogue of 500 leaves beside a plain QListWidget of the same names.
#include "Platform/Desktop/PLD_Memory.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Certificate.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_QuorvaneTemplateFile.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "GUI/Templates/QV_Frame.h"
#include "bench/BenchRatios.h"

#include <QListWidget>

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCatalogues = 98;
constexpr int kLeaves = 50;

std::unique_ptr<QV_CatalogRootNode> Library()
{
    auto root = std::make_unique<QV_CatalogRootNode>(UT_String("Lib"));
    for (int c = 0; c < kCatalogues; ++c) {
        auto* catalog = static_cast<QV_CatalogNode*>(root->AddChild(
            std::make_unique<QV_CatalogNode>(root.get(), UT_String("Moves " + std::to_string(c)), false)));
        for (int l = 0; l < kLeaves; ++l) {
            auto leaf = std::make_unique<QV_SoundFileNode>(
                catalog, UT_String("step " + std::to_string(l) + ".wav"), PL_FileSpec(), false);
            leaf->SetSavePath(leaf->GetName());
            catalog->AddChild(std::move(leaf));
        }
    }
    return root;
}

void BM_CatalogueStoreLoad(benchmark::State& state)
{
    const std::unique_ptr<QV_CatalogRootNode> root = Library();
    for (auto _ : state) {
        DB_MemFile mem;
        CPersistentStore out(&mem, false);
        out.StoreObject(root.get());
        mem.Reset();
        CPersistentStore in(&mem, false);
        std::unique_ptr<CPersistentObjBase> back(in.LoadDynamic());
        benchmark::DoNotOptimize(back.get());
    }
}

// The same fields through QDataStream: per node its type, name, id,
// extension, save path, node type and thumbnail, and per catalogue a count.
struct Fields
{
    quint16 type;
    QString name, extension, savePath, thumbnail;
    qint64 id;
    quint32 nodeType;
};

void BM_QDataStreamFields(benchmark::State& state)
{
    std::vector<Fields> nodes;
    for (int c = 0; c < kCatalogues; ++c) {
        nodes.push_back({101, QString("Moves %1").arg(c), QString(), QString(), QString(), c, 59443});
        for (int l = 0; l < kLeaves; ++l) {
            const QString name = QString("step %1.wav").arg(l);
            nodes.push_back({104, name, "wav", name, QString(), c * 100 + l, 59427});
        }
    }
    for (auto _ : state) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setByteOrder(QDataStream::LittleEndian);
            for (const Fields& f : nodes)
                out << f.type << quint32(kLeaves) << f.name << f.id << f.extension << f.savePath << f.nodeType
                    << f.thumbnail;
        }
        QDataStream in(bytes);
        in.setByteOrder(QDataStream::LittleEndian);
        std::vector<Fields> back(nodes.size());
        for (Fields& f : back) {
            quint32 count = 0;
            in >> f.type >> count >> f.name >> f.id >> f.extension >> f.savePath >> f.nodeType >> f.thumbnail;
        }
        benchmark::DoNotOptimize(back.data());
    }
}

// 500 drawings of 10 kB in one level: a 5 MB level list.
struct BigTemplate
{
    DD_DragLevelDescriptorList descriptors;
    DD_DragLevelList levels{UT_String("Walk"), AS_DopeSheetId(1)};
    std::vector<unsigned char> file;
    std::string content;

    BigTemplate()
    {
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        auto* descriptor = new DD_DragVectorLevelDescriptor(1, true);
        descriptor->AddSequence(0, 500);
        descriptors.AddObjectDescriptor(descriptor, true);
        auto* level = new DD_DragLevel;
        auto* sequence = new DD_DragSequence;
        const std::vector<unsigned char> drawing(10 * 1024, 0x5a);
        for (int i = 0; i < 500; ++i) {
            auto* data = new DD_DragDataStore;
            data->GetStore().StoreBuffer(drawing.data(), unsigned(drawing.size()));
            sequence->AddFrame(new DD_DragFrame(data, true, UT_String("D" + std::to_string(i)), UT_Id(), UT_Id(),
                                                UT_Id(), UT_String()),
                               true);
        }
        level->AddSequence(0, sequence, true);
        levels.AddLevel(level, true);
        file = Write();
        DB_MemFile mem;
        CPersistentStore store(&mem, true);
        store.StoreObject(&descriptors);
        store.StoreObject(&levels);
        content.assign(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
    }
    std::vector<unsigned char> Write() const
    {
        DB_MemFile mem;
        CPersistentStore store(&mem, true);
        QV_QuorvaneTemplateWriter(store, QV_Version::kSignature(), UT_String("(c)"), UT_String("Ann"),
                                  QV_Version::kVersionCurrent(), &descriptors, &levels, nullptr);
        return std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
    }
};

BigTemplate& Big()
{
    static BigTemplate big;
    return big;
}

// Written into memory and read back from it, as a library save and open do
// through their files.
void TemplateWriteRead(const BigTemplate& big)
{
    DB_MemFile mem;
    {
        CPersistentStore out(&mem, true);
        QV_QuorvaneTemplateWriter(out, QV_Version::kSignature(), UT_String("(c)"), UT_String("Ann"),
                                  QV_Version::kVersionCurrent(), &big.descriptors, &big.levels, nullptr);
    }
    mem.Reset();
    CPersistentStore store(&mem, true);
    QV_QuorvaneTemplateReader reader(store, QV_QuorvaneTemplateReader::eHeaderAndBody);
    benchmark::DoNotOptimize(reader.GetLevelList(false));
}

// OpenSSL alone on the same content: SHA-1 with RSA signing, then
// verifying, with the installation's key.
void OpenSSLSignVerify(const BigTemplate& big, EVP_PKEY* key, std::vector<unsigned char>& signature)
{
    EVP_MD_CTX* sign = EVP_MD_CTX_new();
    std::size_t length = signature.size();
    EVP_DigestSignInit(sign, nullptr, EVP_sha1(), nullptr, key);
    EVP_DigestSign(sign, signature.data(), &length, reinterpret_cast<const unsigned char*>(big.content.data()),
                   big.content.size());
    EVP_MD_CTX_free(sign);
    EVP_MD_CTX* verify = EVP_MD_CTX_new();
    EVP_DigestVerifyInit(verify, nullptr, EVP_sha1(), nullptr, key);
    const int good = EVP_DigestVerify(verify, signature.data(), length,
                                      reinterpret_cast<const unsigned char*>(big.content.data()), big.content.size());
    EVP_MD_CTX_free(verify);
    benchmark::DoNotOptimize(good);
}

// Beside (not in place of) the peer above: the same signing and verifying
// with the copies a template file cannot do without, the content written
// into one new buffer and, read back, each drawing's bytes copied into a
// block of its own.
void OpenSSLSignVerifyCopies(const BigTemplate& big, EVP_PKEY* key, std::vector<unsigned char>& signature)
{
    const std::size_t drawing = 10 * 1024;
    DB_MemFile out;
    out.Write(big.content.data(), static_cast<unsigned long>(big.content.size()));
    EVP_MD_CTX* sign = EVP_MD_CTX_new();
    std::size_t length = signature.size();
    EVP_DigestSignInit(sign, nullptr, EVP_sha1(), nullptr, key);
    EVP_DigestSign(sign, signature.data(), &length, out.GetBuffer(), out.GetLength());
    EVP_MD_CTX_free(sign);
    EVP_MD_CTX* verify = EVP_MD_CTX_new();
    EVP_DigestVerifyInit(verify, nullptr, EVP_sha1(), nullptr, key);
    const int good = EVP_DigestVerify(verify, signature.data(), length, out.GetBuffer(), out.GetLength());
    EVP_MD_CTX_free(verify);
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    for (std::size_t at = 0; at + drawing <= out.GetLength(); at += drawing) {
        blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(drawing));
        std::memcpy(blocks.back().get(), out.GetBuffer() + at, drawing);
    }
    benchmark::DoNotOptimize(good);
    benchmark::DoNotOptimize(blocks.data());
}

EVP_PKEY* InstalledKey(benchmark::State& state)
{
    DB_Certificate* signer = DB_FileIO::installedCertificate();
    EVP_PKEY* key = signer ? signer->privateKey() : nullptr;
    if (!key)
        state.SkipWithError("no key in the installation's identity");
    return key;
}

void BM_TemplateWriteRead_5MB(benchmark::State& state)
{
    BigTemplate& big = Big();
    for (auto _ : state)
        TemplateWriteRead(big);
    state.SetBytesProcessed(state.iterations() * std::int64_t(big.file.size()));
}

void BM_OpenSSLSignVerify_5MB(benchmark::State& state)
{
    BigTemplate& big = Big();
    EVP_PKEY* key = InstalledKey(state);
    if (!key)
        return;
    std::vector<unsigned char> signature(std::size_t(EVP_PKEY_get_size(key)));
    for (auto _ : state)
        OpenSSLSignVerify(big, key, signature);
    state.SetBytesProcessed(state.iterations() * std::int64_t(big.file.size()));
}

void BM_OpenSSLSignVerifyCopies_5MB(benchmark::State& state)
{
    BigTemplate& big = Big();
    EVP_PKEY* key = InstalledKey(state);
    if (!key)
        return;
    std::vector<unsigned char> signature(std::size_t(EVP_PKEY_get_size(key)));
    for (auto _ : state)
        OpenSSLSignVerifyCopies(big, key, signature);
    state.SetBytesProcessed(state.iterations() * std::int64_t(big.file.size()));
}

// The three sides above in interleaved rounds (the order turns each round),
// so that a busy spell of the shared machine falls on all of them alike;
// medians of the wall and the CPU time (of the whole process: a side that
// used another thread would show it) of each side, and their ratios.
double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_TemplateRounds_5MB(benchmark::State& state)
{
    const BigTemplate& big = Big();
    EVP_PKEY* key = InstalledKey(state);
    if (!key)
        return;
    std::vector<unsigned char> signature(std::size_t(EVP_PKEY_get_size(key)));
    const std::array<std::function<void()>, 3> sides = {
        [&] { TemplateWriteRead(big); },
        [&] { OpenSSLSignVerify(big, key, signature); },
        [&] { OpenSSLSignVerifyCopies(big, key, signature); },
    };
    const int rounds = int(state.range(0));
    std::array<std::vector<double>, 3> wall, cpu;
    for (auto _ : state) {
        for (const auto& side : sides) // warm-up
            side();
        for (int round = 0; round < rounds; ++round) {
            for (int k = 0; k < 3; ++k) {
                const int s = (round + k) % 3;
                const double w0 = Seconds(CLOCK_MONOTONIC), c0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
                sides[std::size_t(s)]();
                cpu[std::size_t(s)].push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - c0) * 1e3);
                wall[std::size_t(s)].push_back((Seconds(CLOCK_MONOTONIC) - w0) * 1e3);
            }
        }
    }
    const char* names[3] = {"ours", "peer", "copies"};
    double w[3], c[3];
    for (int s = 0; s < 3; ++s) {
        w[s] = Median(wall[std::size_t(s)]);
        c[s] = Median(cpu[std::size_t(s)]);
        state.counters[std::string(names[s]) + "_ms"] = w[s];
        state.counters[std::string(names[s]) + "_cpu_ms"] = c[s];
    }
    state.counters["ratio"] = w[0] / w[1];
    state.counters["ratio_cpu"] = c[0] / c[1];
    state.counters["ratio_copies"] = w[0] / w[2];
    state.counters["ratio_copies_cpu"] = c[0] / c[2];
    std::printf("template write+read beside OpenSSL sign+verify, medians of %d interleaved rounds:\n"
                "  wall %.2f / %.2f ms = %.2f (equal-work peer %.2f ms: %.2f)\n"
                "  CPU  %.2f / %.2f ms = %.2f (equal-work peer %.2f ms: %.2f)\n",
                rounds, w[0], w[1], w[0] / w[1], w[2], w[0] / w[2], c[0], c[1], c[0] / c[1], c[2], c[0] / c[2]);
}

// 200 pictures of 1 MB in a folder of their own.
struct Pictures
{
    QTemporaryDir dir;
    std::map<UT_String, UT_String> paths;
    QStringList files;
    Pictures()
    {
        QDir().mkpath(dir.filePath("pictures"));
        QFile png(QStringLiteral(CVN_SOURCE_ROOT "/Resources/icons/progress_save.png"));
        png.open(QIODevice::ReadOnly);
        QByteArray bytes = png.readAll();
        bytes.append(QByteArray(1024 * 1024 - bytes.size(), '\0'));
        for (int i = 0; i < 200; ++i) {
            const QString path = dir.filePath(QStringLiteral("pictures/p%1.png").arg(i));
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
            files << path;
            paths[UT_String(path)] = UT_String();
        }
        UT_Cache::SetGeneralCacheFolderForTesting(UT_String(dir.filePath("cache/")));
    }
};

Pictures& Folder()
{
    static Pictures pictures;
    return pictures;
}

void BM_TrailerAppendExtract_200MB(benchmark::State& state)
{
    Pictures& pictures = Folder();
    const QString templ = pictures.dir.filePath("Walk.qvx");
    const std::vector<unsigned char>& file = Big().file;
    const QString cache = UT_Cache::Instance()->GetPrivateCacheFolder().ToQString();
    for (auto _ : state) {
        state.PauseTiming();
        QDir(cache).removeRecursively();
        {
            QFile out(templ);
            out.open(QIODevice::WriteOnly);
            out.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
        }
        state.ResumeTiming();
        QV_QuorvaneTemplate::AppendBitmapsToTemplate(PL_FileSpec(UT_String(templ)), pictures.paths);
        QV_QuorvaneTemplate::ExtractBitmapsFromTemplate(PL_FileSpec(UT_String(templ)));
    }
    if (QDir(cache).entryList(QDir::Files).size() != 200)
        state.SkipWithError("the trailer did not carry the 200 pictures");
}

// cp of the same files, twice (into the template and out of it).
void BM_CpSameFiles_200MB(benchmark::State& state)
{
    Pictures& pictures = Folder();
    const QString target = pictures.dir.filePath("copies");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target + "/a");
        QDir().mkpath(target + "/b");
        state.ResumeTiming();
        for (const char* to : {"/a", "/b"}) {
            QProcess cp;
            cp.start(QStringLiteral("cp"), QStringList(pictures.files) << target + to);
            cp.waitForFinished(-1);
        }
    }
}

// A project's library of 5,000 nodes opened as the manager opens it.
void BM_ProjectLibraryOpen_5000(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Templates"));
    {
        const std::unique_ptr<QV_CatalogRootNode> root = Library();
        CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(dir.filePath("Templates/Local.qvc"))), root.get());
    }
    CAnimationSetObj project;
    project.SetRootDirectory(PL_FileSpec(UT_String(dir.path())));
    CAnimationSetObj::s_pAS = &project;
    for (auto _ : state) {
        QV_TemplateMgr::GetInstance()->SetRootNode(UT_String("Local"), true);
        benchmark::DoNotOptimize(QV_TemplateMgr::GetInstance()->GetRoot(true));
    }
    QV_TemplateMgr::GetInstance()->Clear();
    CAnimationSetObj::s_pAS = nullptr;
}

// The Library window's frame shown over the project library's 500 leaves
// and painted once.
void BM_LibraryFrameFirstPaint_500(benchmark::State& state)
{
    CAnimationSetObj project;
    CAnimationSetObj::s_pAS = &project;
    QV_TemplateMgr::GetInstance()->SetRootNode(UT_String("Local"), true);
    QV_CatalogRootNode* root = QV_TemplateMgr::GetInstance()->GetRoot(true);
    for (int l = 0; l < 500; ++l)
        root->AddChild(std::make_unique<QV_SoundFileNode>(root, UT_String("step " + std::to_string(l) + ".wav"),
                                                          PL_FileSpec(), false));
    QV_TemplateMgr::InsertNodeToMap(root);
    for (auto _ : state) {
        QV_Frame frame(nullptr, UT_String("Library"), UT_String(), 1, {}, false, false, false);
        frame.resize(400, 600);
        frame.ConnectToAnimationSet(&project);
        frame.show();
        benchmark::DoNotOptimize(frame.grab());
    }
    QV_TemplateMgr::GetInstance()->Clear();
    CAnimationSetObj::s_pAS = nullptr;
}

void BM_QListWidgetFirstPaint_500(benchmark::State& state)
{
    for (auto _ : state) {
        QListWidget list;
        list.resize(400, 600);
        for (int l = 0; l < 500; ++l)
            list.addItem(QString("step %1.wav").arg(l));
        list.show();
        benchmark::DoNotOptimize(list.grab());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it up.
    PLD_Memory::KeepFreedHeap();
    UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
    // The trailer carries only pictures the bitmap system reads.
    MMX_BitmapSystemQT::Install();
    benchmark::RegisterBenchmark("BM_CatalogueStoreLoad_5000", BM_CatalogueStoreLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QDataStreamFields_5000", BM_QDataStreamFields)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_TemplateWriteRead_5MB", BM_TemplateWriteRead_5MB)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OpenSSLSignVerify_5MB", BM_OpenSSLSignVerify_5MB)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OpenSSLSignVerifyCopies_5MB", BM_OpenSSLSignVerifyCopies_5MB)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_TemplateRounds_5MB", BM_TemplateRounds_5MB)
        ->Arg(41)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_TrailerAppendExtract_200MB", BM_TrailerAppendExtract_200MB)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("BM_CpSameFiles_200MB", BM_CpSameFiles_200MB)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("BM_ProjectLibraryOpen_5000", BM_ProjectLibraryOpen_5000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LibraryFrameFirstPaint_500", BM_LibraryFrameFirstPaint_500)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QListWidgetFirstPaint_500", BM_QListWidgetFirstPaint_500)
        ->Unit(benchmark::kMillisecond);
    return BenchMainWithRatios(
        argc, argv,
        {{"BM_CatalogueStoreLoad_5000", "BM_QDataStreamFields_5000"},
         {"BM_TemplateWriteRead_5MB", "BM_OpenSSLSignVerify_5MB"},
         {"BM_TemplateWriteRead_5MB", "BM_OpenSSLSignVerifyCopies_5MB"},
         {"BM_TrailerAppendExtract_200MB/iterations:3/real_time", "BM_CpSameFiles_200MB/iterations:3/real_time"},
         {"BM_LibraryFrameFirstPaint_500", "BM_QListWidgetFirstPaint_500"}});
}
