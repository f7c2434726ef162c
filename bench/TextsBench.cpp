// Message formatting and localised-text look-up, the two text services every
// user-visible message goes through. Formatting runs beside QString::arg on
// the same arguments; look-ups run against a table of 2,000 keys. Copying the
// selected text of a text layer runs beside a plain string copy of as many
// characters. Ratios to the peers follow the table.
#include "bench/BenchRatios.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_FormatMessage(benchmark::State& state)
{
    // Built outside the loop, so that formatting is timed and not the making of the arguments.
    const UT_String file(u"Walk cycle \u00e9t\u00e9.qvp"), folder("/home/user/Projects");
    for (auto _ : state) {
        UT_String s = UT_FormatMessage("%1$S could not be saved in %2$S (%3$d files, %4$08lx).\n[E1012]", file, folder,
                                       42, 0xBEEFu);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_FormatMessage);

void BM_QStringArg(benchmark::State& state)
{
    // The escapes are the UTF-8 bytes of the accented letters, so both benchmarks format the same
    // file name.
    const QString file = QString::fromUtf8("Walk cycle \xC3\xA9t\xC3\xA9.qvp"), folder("/home/user/Projects");
    for (auto _ : state) {
        // The first arg call fills %1 and %2 together; each later one fills the lowest marker
        // left. The number comes out in hexadecimal, padded with zeros to eight places: 0000beef.
        QString s = QStringLiteral("%1 could not be saved in %2 (%3 files, %4).\n[E1012]")
                        .arg(file, folder)
                        .arg(42)
                        .arg(0xBEEF, 8, 16, QLatin1Char('0'));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_QStringArg);

constexpr int kSelectedChars = 100000;

void BM_CopySelectedText(benchmark::State& state)
{
    // Bold every hundred characters, so the walk crosses records and tags.
    GR_TextLayer layer;
    for (int i = 0; i < kSelectedChars; ++i) {
        // Characters 0 to 99 are bold, 100 to 199 plain, and so on, which makes 1,000 runs of
        // style in the whole text.
        if (i % 100 == 0)
            layer.setBold(i % 200 == 0);
        layer.insertCharacter(static_cast<unsigned short>('a' + i % 26));
    }
    layer.selectAll();
    for (auto _ : state) {
        UT_String s = layer.getSelectedText();
        benchmark::DoNotOptimize(s);
    }
    // Counts characters, not copies, so the report gives characters per second for both the layer
    // and its peer.
    state.SetItemsProcessed(state.iterations() * kSelectedChars);
}
BENCHMARK(BM_CopySelectedText);

void BM_CopyPlainU16String(benchmark::State& state)
{
    std::u16string text;
    for (int i = 0; i < kSelectedChars; ++i)
        text.push_back(char16_t('a' + i % 26));
    for (auto _ : state) {
        // Building from pointer and length forces a new buffer and a full copy in each run.
        std::u16string s(text.data(), text.size());
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kSelectedChars);
}
BENCHMARK(BM_CopyPlainU16String);

class Tables
{
public:
    Tables()
    {
        QDir(m_dir.path()).mkpath("en.lproj");
        QFile f(m_dir.filePath("en.lproj/Localizable.strings"));
        f.open(QIODevice::WriteOnly);
        // For 7 the line reads "Message 7" = "Text 7 of %#APPLICATION_NAME#%". Both %1 markers
        // take the number, while the macro stays as it is, since arg replaces a percent sign only
        // when a number follows.
        for (int i = 0; i < 2000; ++i)
            f.write(QStringLiteral("\"Message %1\" = \"Text %1 of %#APPLICATION_NAME#%\";\n").arg(i).toUtf8());
        // Closing flushes the table to disk before the bundle is pointed at the folder.
        f.close();
        PLT_Bundle::SetResourceFolder(m_dir.path().toStdU16String());
        PLT_Bundle::SetPreferredLanguages({"en"});
    }
    // Runs before m_dir is destroyed and deletes the folder, so the bundle is not left with its
    // path.
    ~Tables() { PLT_Bundle::SetResourceFolder(u""); }

private:
    QTemporaryDir m_dir;
};

void BM_LoadStringWithMacro(benchmark::State& state)
{
    Tables tables;
    int i = 0;
    for (auto _ : state) {
        // The counter goes round all 2,000 keys, starting again at 0 after 1999. Making the key is
        // part of the time here, unlike in the missing-key benchmark, so the two times do not
        // compare directly.
        UT_String s = UT_LoadString(UT_String(QStringLiteral("Message %1").arg(i++ % 2000)));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_LoadStringWithMacro);

void BM_LoadStringMissingKey(benchmark::State& state)
{
    Tables tables;
    const UT_String key("A message no table holds");
    for (auto _ : state) {
        UT_String s = UT_LoadString(key);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_LoadStringMissingKey);

} // namespace

int main(int argc, char** argv)
{
    // The look-ups have no peer, so they stand in no pair.
    return BenchMainWithRatios(argc, argv, {{"BM_FormatMessage", "BM_QStringArg"}, {"BM_CopySelectedText", "BM_CopyPlainU16String"}});
}
