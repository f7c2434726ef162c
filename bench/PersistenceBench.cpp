// Object-stream throughput over a 50 MB body of typical records, plain and
// through the signing digest, beside memcpy and a plain SHA-1 of the same
// bytes; and execute/undo/redo cycles of the undo manager.

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_DigestStream.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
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
    for (auto _ : state) {
        DB_MemFile mem;
        WriteBody(mem, count);
        benchmark::DoNotOptimize(mem.GetBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * RecordBytes()));
}

void BM_ObjectStreamWriteDigested(benchmark::State& state)
{
    const std::size_t count = RecordCount();
    for (auto _ : state) {
        DB_MemFile mem;
        DB_DigestStream digest(&mem);
        WriteBody(digest, count);
        benchmark::DoNotOptimize(mem.GetBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * RecordBytes()));
}

void BM_ObjectStreamRead(benchmark::State& state)
{
    DB_MemFile& body = FilledBody();
    const std::size_t count = RecordCount();
    for (auto _ : state) {
        body.Reset();
        ReadBody(body, count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.GetLength()));
}

void BM_ObjectStreamReadDigested(benchmark::State& state)
{
    DB_MemFile& body = FilledBody();
    const std::size_t count = RecordCount();
    for (auto _ : state) {
        body.Reset();
        DB_DigestStream digest(&body);
        ReadBody(digest, count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.GetLength()));
}

void BM_Memcpy(benchmark::State& state)
{
    DB_MemFile& body = FilledBody();
    std::vector<unsigned char> target(body.GetLength());
    for (auto _ : state) {
        std::memcpy(target.data(), body.GetBuffer(), body.GetLength());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.GetLength()));
}

void BM_Sha1(benchmark::State& state)
{
    DB_MemFile& body = FilledBody();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(body.GetBuffer(), body.GetLength(), digest, &length, EVP_sha1(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.GetLength()));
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
            manager.ExecuteCommand(&step, UT_String("Step"));
            manager.Undo();
            manager.Redo();
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

} // namespace

BENCHMARK(BM_ObjectStreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectStreamWriteDigested)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectStreamRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectStreamReadDigested)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoCycles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
