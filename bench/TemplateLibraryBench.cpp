// A library of 5,000 nodes (catalogues of 50 leaves, no leaf data) written
// to and read from a catalogue stream, beside QDataStream writing and
// reading the same fields.
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "bench/BenchRatios.h"

#include <QBuffer>
#include <QDataStream>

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

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_CatalogueStoreLoad_5000", BM_CatalogueStoreLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QDataStreamFields_5000", BM_QDataStreamFields)->Unit(benchmark::kMillisecond);
    return BenchMainWithRatios(argc, argv, {{"BM_CatalogueStoreLoad_5000", "BM_QDataStreamFields_5000"}});
}
