// Object-stream throughput over a 50 MB body of typical records, plain and
// through the signing digest, beside memcpy and a plain SHA-1 of the same
// bytes; the signed project file (sign on write, verify on read) of a small
// and a large project beside writing or reading the same bytes and digesting
// them once; and execute/undo/redo cycles of the undo manager.
//
// The digest of a large pass runs on a thread of its own beside the stream's.
// The ratios beside SHA-1 are printed three ways: by the wall clock, by the
// CPU time of all threads, and by the busier thread's CPU time (the larger of
// the stream's thread and the digest's over the timed loop). The last is the
// figure to read on a shared machine: it is what a pass takes with a free
// core for each thread, whereas the wall time also holds the waits for one.
// BM_DigestedLoadRounds runs the digested load, the plain load and SHA-1 in
// interleaved rounds, so that a busy spell of the machine falls on all three
// alike, and gives the medians of each clock and of the per-round ratios;
// vs_sha1_busier, SHA-1's CPU time over the digested load's busier thread
// (digested_stream_ms the stream's own, digested_worker_ms the digest's), is
// the figure to read.
// BM_IntactCheckRounds: the look a project that opens takes at each of 500
// signed drawing-sized files (header and signature, IsIntact) beside reading
// the same files and taking their SHA-1, in interleaved rounds;
// vs_read_sha1_wall is the peer's time over the check's.

#include "BenchRounds.h"
#include "CvnBenchRatios.h"

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_DigestStream.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kBodyBytes = 50u * 1024 * 1024;

// A record shaped like a level cell or a stroke header: a few numbers, a
// point, a flag and a short name, one stream call per value.
struct TypicalRecord : CPersistentObjBase
{
    short kind = 3;
    int frame = 12;
    float x = 10.5f, y = -4.25f;
    double scale = 1.0;
    long long id = 0x0123456789ABCDEFll;
    bool visible = true;
    UT_String name = UT_String("Drawing-12");

    void Store(CPersistentStore& s) const override { s << kind << frame << x << y << scale << id << visible << name; }
    void Load(CPersistentStore& s) override { s >> kind >> frame >> x >> y >> scale >> id >> visible >> name; }
};

CVN_REGISTER_STORED_CLASS(TypicalRecord, "TypicalRecord", 990)

std::size_t RecordBytes()
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    TypicalRecord record;
    store.StoreObject(&record);
    return mem.GetLength();
}

std::size_t RecordCount()
{
    return kBodyBytes / RecordBytes();
}

void WriteBody(DB_Stream& stream, std::size_t count)
{
    CPersistentStore store(&stream, false);
    TypicalRecord record;
    for (std::size_t i = 0; i < count; ++i)
        store.StoreObject(&record);
}

void ReadBody(DB_Stream& stream, std::size_t count)
{
    CPersistentStore store(&stream, false);

    TypicalRecord record;
    for (std::size_t i = 0; i < count; ++i)
        store.LoadObject(&record);
    benchmark::DoNotOptimize(record.frame);
}

DB_MemFile& FilledBody()
{
    static DB_MemFile* body = [] {
        auto* mem = new DB_MemFile;
        WriteBody(*mem, RecordCount());
        return mem;
    }();
    return *body;
}

void BM_ObjectStreamWrite(benchmark::State& state)
{
    const std::size_t count = RecordCount();
    const cvn_bench::CpuClocks clocks;
    for (auto _ : state) {
        DB_MemFile mem;
        WriteBody(mem, count);
        benchmark::DoNotOptimize(mem.GetBuffer());
    }
    clocks.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * RecordBytes()));
}

void BM_ObjectStreamWriteDigested(benchmark::State& state)
{
    const std::size_t count = RecordCount();
    const cvn_bench::CpuClocks clocks;
    for (auto _ : state) {
        DB_MemFile mem;
        DB_DigestStream digest(&mem);
        WriteBody(digest, count);
        std::string signature;
        benchmark::DoNotOptimize(digest.sign(nullptr, signature));
        benchmark::DoNotOptimize(mem.GetBuffer());
    }
    clocks.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * RecordBytes()));
}

// A memory sink whose pages are in place already, like memcpy's target: a
// fresh memory file of 50 MB spends much of its time in the kernel's first
// touch of each page, which is no part of the object stream's cost.
class WarmSink : public DB_Stream
{
public:
    explicit WarmSink(std::size_t capacity)
        : m_bytes(capacity, 1)
    {
        Reset();
    }
    unsigned long Read(void*, unsigned long) override { std::abort(); }
    unsigned long Write(const void* source, unsigned long count) override
    {
        if (count > static_cast<unsigned long>(m_putEnd - m_putNext))
            std::abort();
        std::memcpy(m_putNext, source, count);
        m_putNext += count;
        return count;
    }
    UT_String GetStreamName() const override { return UT_String("<warm sink>"); }
    bool IsEOF() override { return false; }
    void Reset() override
    {
        m_putNext = m_bytes.data();
        m_putEnd = m_bytes.data() + m_bytes.size();
    }

private:
    std::vector<unsigned char> m_bytes;
};

WarmSink& TheWarmSink()
{
    static WarmSink sink(kBodyBytes + (1u << 20));
    return sink;
}

void BM_ObjectStreamWriteWarm(benchmark::State& state)
{
    const std::size_t count = RecordCount();
    WarmSink& sink = TheWarmSink();
    const cvn_bench::CpuClocks clocks;
    for (auto _ : state) {
        sink.Reset();
        WriteBody(sink, count);
        benchmark::ClobberMemory();
    }
    clocks.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * RecordBytes()));
}

void BM_ObjectStreamWriteDigestedWarm(benchmark::State& state)
{
    const std::size_t count = RecordCount();
    WarmSink& sink = TheWarmSink();
    const cvn_bench::CpuClocks clocks;
    for (auto _ : state) {
        sink.Reset();
        DB_DigestStream digest(&sink);
        WriteBody(digest, count);
        std::string signature;
        benchmark::DoNotOptimize(digest.sign(nullptr, signature));
    }
    clocks.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * RecordBytes()));
}

void BM_ObjectStreamRead(benchmark::State& state)
{
    DB_MemFile& body = FilledBody();
    const std::size_t count = RecordCount();
    const cvn_bench::CpuClocks clocks;
    for (auto _ : state) {
        body.Reset();
        ReadBody(body, count);
    }
    clocks.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.GetLength()));
}

// As the signed loader reads a body: the digest may take the body ahead.
void ReadDigested(DB_MemFile& body, std::size_t count)
{
    body.Reset();
    DB_DigestStream digest(&body);
    digest.SetReadAhead(body.GetLength());
    ReadBody(digest, count);
    std::string signature;
    benchmark::DoNotOptimize(digest.verifySignature(nullptr, signature));
}

void BM_ObjectStreamReadDigested(benchmark::State& state)
{
    DB_MemFile& body = FilledBody();
    const std::size_t count = RecordCount();
    const cvn_bench::CpuClocks clocks;
    for (auto _ : state)
        ReadDigested(body, count);
    clocks.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.GetLength()));
}

// Every read goes to the inner stream as it comes.
void BM_ObjectStreamReadDigestedAsAsked(benchmark::State& state)
{
    DB_MemFile& body = FilledBody();
    const std::size_t count = RecordCount();
    const cvn_bench::CpuClocks clocks;
    for (auto _ : state) {
        body.Reset();
        DB_DigestStream digest(&body);
        ReadBody(digest, count);
        std::string signature;
        benchmark::DoNotOptimize(digest.verifySignature(nullptr, signature));
    }
    clocks.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.GetLength()));
}

void BM_Memcpy(benchmark::State& state)
{
    DB_MemFile& body = FilledBody();
    std::vector<unsigned char> target(body.GetLength());
    const cvn_bench::CpuClocks clocks;
    for (auto _ : state) {
        std::memcpy(target.data(), body.GetBuffer(), body.GetLength());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    clocks.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.GetLength()));
}

void BM_Sha1(benchmark::State& state)
{
    DB_MemFile& body = FilledBody();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const cvn_bench::CpuClocks clocks;
    for (auto _ : state) {
        EVP_Digest(body.GetBuffer(), body.GetLength(), digest, &length, EVP_sha1(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    clocks.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.GetLength()));
}

void BM_DigestedLoadRounds(benchmark::State& state)
{
    DB_MemFile& body = FilledBody();
    const std::size_t count = RecordCount();
    unsigned char sha[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const std::vector<std::function<void()>> sides = {
        [&] { ReadDigested(body, count); },
        [&] {
            body.Reset();
            ReadBody(body, count);
        },
        [&] {
            EVP_Digest(body.GetBuffer(), body.GetLength(), sha, &length, EVP_sha1(), nullptr);
            benchmark::DoNotOptimize(sha);
        }};
    std::vector<bench_rounds::Times> all(sides.size());
    for (auto _ : state) {
        const auto times = bench_rounds::Interleave(sides, int(state.range(0)));
        for (std::size_t k = 0; k < sides.size(); ++k) {
            all[k].wall.insert(all[k].wall.end(), times[k].wall.begin(), times[k].wall.end());
            all[k].thread.insert(all[k].thread.end(), times[k].thread.begin(), times[k].thread.end());
            all[k].process.insert(all[k].process.end(), times[k].process.begin(), times[k].process.end());
        }
    }
    // The busier thread of a round: the stream's, or all the others together
    // (the digest's worker).
    std::vector<std::vector<double>> busier(sides.size());
    for (std::size_t k = 0; k < sides.size(); ++k)
        for (std::size_t i = 0; i < all[k].thread.size(); ++i)
            busier[k].push_back(std::max(all[k].thread[i], all[k].process[i] - all[k].thread[i]));
    // Which thread of the digested load is the busier: the stream's, or the
    // digest's worker (all the others).
    std::vector<double> others;
    for (std::size_t i = 0; i < all[0].thread.size(); ++i)
        others.push_back(all[0].process[i] - all[0].thread[i]);
    state.counters["digested_stream_ms"] = bench_rounds::Median(all[0].thread);
    state.counters["digested_worker_ms"] = bench_rounds::Median(others);
    const char* names[3] = {"digested", "plain", "sha1"};
    for (std::size_t k = 0; k < sides.size(); ++k) {
        state.counters[std::string(names[k]) + "_busier_ms"] = bench_rounds::Median(busier[k]);
        state.counters[std::string(names[k]) + "_wall_ms"] = bench_rounds::Median(all[k].wall);
    }
    // Speed beside SHA-1: its time over ours, per round.
    state.counters["vs_sha1_busier"] = bench_rounds::MedianRatio(busier[2], busier[0]);
    state.counters["vs_sha1_cpu"] = bench_rounds::MedianRatio(all[2].process, all[0].process);
    state.counters["vs_sha1_wall"] = bench_rounds::MedianRatio(all[2].wall, all[0].wall);
    state.counters["plain_vs_sha1_busier"] = bench_rounds::MedianRatio(busier[2], busier[1]);
}

// The body of a project file: `count` typical records, read back into one.
struct RecordBody : CPersistentObjBase
{
    std::size_t count = 0;
    void Store(CPersistentStore& s) const override { WriteBody(*s.GetStream(), count); }
    void Load(CPersistentStore& s) override { ReadBody(*s.GetStream(), count); }
};

// A signed project file whose body holds about `bodyBytes` of records,
// signed with the shipped identity.
struct SignedProject
{
    QTemporaryDir dir;
    RecordBody body;
    PL_FileSpec file;
    long long bytes = 0;

    explicit SignedProject(long long bodyBytes)
        : file(UT_String(dir.filePath("Project.qvp")))
    {
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        body.count = static_cast<std::size_t>(bodyBytes) / RecordBytes();
        DB_FileIO().StoreFile(file, &body, DB_FileIO::eAnimationSet, nullptr);
        bytes = QFile(dir.filePath("Project.qvp")).size();
    }
};

constexpr long long kSmallProject = 64 * 1024;
constexpr long long kLargeProject = static_cast<long long>(kBodyBytes);

SignedProject& Project(long long bodyBytes)
{
    static std::map<long long, std::unique_ptr<SignedProject>> projects;
    auto& project = projects[bodyBytes];
    if (!project)
        project = std::make_unique<SignedProject>(bodyBytes);
    return *project;
}

void BM_SignedFileStore(benchmark::State& state)
{
    SignedProject& project = Project(state.range(0));
    for (auto _ : state)
        DB_FileIO().StoreFile(project.file, &project.body, DB_FileIO::eAnimationSet, nullptr);
    state.SetBytesProcessed(state.iterations() * project.bytes);
}

void BM_SignedFileLoad(benchmark::State& state)
{
    SignedProject& project = Project(state.range(0));
    for (auto _ : state)
        DB_FileIO().LoadFile(project.file, &project.body, DB_FileIO::eAnimationSet, nullptr);
    state.SetBytesProcessed(state.iterations() * project.bytes);
}

std::vector<unsigned char> FileBytes(const SignedProject& project)
{
    QFile file(project.file.GetFilePath().ToQString());
    file.open(QIODevice::ReadOnly);
    const QByteArray all = file.readAll();
    return std::vector<unsigned char>(all.begin(), all.end());
}

// The floor of a signed store: the same bytes written to a file and
// digested once.
void BM_SameBytesWrittenAndDigested(benchmark::State& state)
{
    SignedProject& project = Project(state.range(0));
    const std::vector<unsigned char> bytes = FileBytes(project);
    const std::string path = project.dir.filePath("Copy.qvp").toStdString();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr);
        std::fclose(out);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * project.bytes);
}

// The floor of a signed load: the file read and digested once.
void BM_SameBytesReadAndDigested(benchmark::State& state)
{
    SignedProject& project = Project(state.range(0));
    std::vector<unsigned char> bytes(static_cast<std::size_t>(project.bytes));
    const std::string path = project.file.GetUTF8Path();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), in));
        std::fclose(in);
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * project.bytes);
}

// Adds one to a counter; its reverse subtracts it again.
struct StepCommand : UT_Command
{
    long& value;
    int delta;
    StepCommand(long& v, int d)
        : value(v)
        , delta(d)
    {}
    UT_Command* Execute() override
    {
        value += delta;
        return new StepCommand(value, -delta);
    }
};

void BM_UndoRedoCycles(benchmark::State& state)
{
    for (auto _ : state) {
        UT_UndoRedoManager manager;
        long value = 0;
        StepCommand step(value, 1);
        for (int i = 0; i < 100000; ++i) {
            manager.ExecuteBorrowed(step, UT_String("Step"));
            manager.Undo();
            manager.Redo();
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

} // namespace

// Real time throughout: the digest runs partly on a second thread.
// 500 signed files of about 10 KB, as a project's drawings are.
struct SignedDrawings
{
    QTemporaryDir dir;
    std::vector<PL_FileSpec> files;

    SignedDrawings()
    {
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        RecordBody body;
        body.count = 10 * 1024 / RecordBytes();
        for (int i = 0; i < 500; ++i) {
            files.emplace_back(UT_String(dir.filePath(QString("Walk-%1.qvd").arg(i))));
            DB_FileIO().StoreFile(files.back(), &body, DB_FileIO::eAnimationSet, nullptr);
        }
    }
};

void BM_IntactCheckRounds(benchmark::State& state)
{
    static SignedDrawings drawings;
    unsigned char sha[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    int intact = 0;
    const std::vector<std::function<void()>> sides = {
        [&] {
            for (const PL_FileSpec& file : drawings.files)
                intact += DB_FileIO().IsIntact(file, DB_FileIO::eAnimationSet);
        },
        [&] {
            for (const PL_FileSpec& file : drawings.files) {
                QFile in(file.GetFilePath().ToQString());
                in.open(QIODevice::ReadOnly);
                const QByteArray bytes = in.readAll();
                EVP_Digest(bytes.constData(), std::size_t(bytes.size()), sha, &length, EVP_sha1(), nullptr);
                benchmark::DoNotOptimize(sha);
            }
        }};
    std::vector<bench_rounds::Times> all(sides.size());
    for (auto _ : state) {
        const auto times = bench_rounds::Interleave(sides, int(state.range(0)));
        for (std::size_t k = 0; k < sides.size(); ++k)
            all[k].wall.insert(all[k].wall.end(), times[k].wall.begin(), times[k].wall.end());
    }
    if (intact == 0)
        state.SkipWithError("no file read as intact");
    state.counters["intact_wall_ms"] = bench_rounds::Median(all[0].wall);
    state.counters["read_sha1_wall_ms"] = bench_rounds::Median(all[1].wall);
    state.counters["vs_read_sha1_wall"] = bench_rounds::MedianRatio(all[1].wall, all[0].wall);
}

BENCHMARK(BM_ObjectStreamWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjectStreamWriteDigested)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjectStreamWriteWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjectStreamWriteDigestedWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjectStreamRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjectStreamReadDigested)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjectStreamReadDigestedAsAsked)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DigestedLoadRounds)->Arg(8)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IntactCheckRounds)->Arg(8)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SignedFileStore)->Arg(kSmallProject)->Arg(kLargeProject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SameBytesWrittenAndDigested)
    ->Arg(kSmallProject)
    ->Arg(kLargeProject)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SignedFileLoad)->Arg(kSmallProject)->Arg(kLargeProject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SameBytesReadAndDigested)
    ->Arg(kSmallProject)
    ->Arg(kLargeProject)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_UndoRedoCycles)->Unit(benchmark::kMillisecond);

CVN_BENCHMARK_MAIN_WITH_RATIOS({
    {"BM_ObjectStreamWriteDigested", "BM_Sha1", "digested store / SHA-1 of the same bytes"},
    {"BM_ObjectStreamWriteDigestedWarm", "BM_Sha1", "digested store into warm memory / SHA-1"},
    {"BM_ObjectStreamReadDigested", "BM_Sha1", "digested load / SHA-1 of the same bytes"},
    {"BM_ObjectStreamReadDigestedAsAsked", "BM_Sha1", "digested load, no read-ahead / SHA-1"},
    {"BM_ObjectStreamWrite", "BM_Memcpy", "plain store / memcpy"},
    {"BM_ObjectStreamWriteWarm", "BM_Memcpy", "plain store into warm memory / memcpy"},
    {"BM_ObjectStreamRead", "BM_Memcpy", "plain load / memcpy"},
    {"BM_SignedFileStore/65536", "BM_SameBytesWrittenAndDigested/65536", "signed store, small project / write + SHA-1"},
    {"BM_SignedFileStore/52428800", "BM_SameBytesWrittenAndDigested/52428800",
     "signed store, large project / write + SHA-1"},
    {"BM_SignedFileLoad/65536", "BM_SameBytesReadAndDigested/65536", "signed load, small project / read + SHA-1"},
    {"BM_SignedFileLoad/52428800", "BM_SameBytesReadAndDigested/52428800", "signed load, large project / read + SHA-1"},
})
