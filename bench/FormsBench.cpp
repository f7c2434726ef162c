// A form of 200 widgets (line edits, spin boxes, combo boxes and ten
// animated buttons) loaded through UI_WidgetFactory, beside plain QUiLoader
// on the same form; and 10,000 chosen files in 40 sequences ordered as the
// open dialog orders them, beside std::sort with a numeric QCollator. Each
// pair prints its ratio at the end.

#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/GUT_FileDialog.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QCollator>
#include <QUiLoader>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds the form's XML with unique widget names, w0 to w199: 10 animated buttons, then 63 line
// edits, 64 spin boxes and 63 combo boxes.
QByteArray Form()
{
    QByteArray ui = "<ui version=\"4.0\"><class>Big</class><widget class=\"QWidget\" name=\"Big\">"
                    "<layout class=\"QVBoxLayout\" name=\"column\">";
    for (int i = 0; i < 200; ++i) {
        // The test for the first ten comes before the remainders, so widget 3 is animated although
        // 3 % 3 is 0; widget 10 is the first plain one, a spin box.
        const char* kind = i < 10       ? "KLV_InterativeAnimatedElement"
                           : i % 3 == 0 ? "QLineEdit"
                           : i % 3 == 1 ? "QSpinBox"
                                        : "QComboBox";
        ui += QStringLiteral("<item><widget class=\"%1\" name=\"w%2\"/></item>").arg(kind).arg(i).toUtf8();
    }
    // The custom widget entry gives QToolButton as the base class, which QUiLoader falls back on
    // for a class it cannot create.
    ui += "</layout></widget><customwidgets><customwidget><class>KLV_InterativeAnimatedElement</class>"
          "<extends>QToolButton</extends></customwidget></customwidgets></ui>";
    return ui;
}

// Loader needs a default constructor and QUiLoader's load(device, parent). The XML is built once
// outside the loop, while making and destroying the loader are measured with each load.
template <class Loader>
void LoadForm(benchmark::State& state)
{
    const QByteArray form = Form();
    for (auto _ : state) {
        // A fresh buffer starts reading at the first byte; one kept from the last round would
        // stand at its end.
        QBuffer device;
        device.setData(form);
        Loader loader;
        // Without a parent the widget belongs to this pointer. It is declared after the loader, so
        // it is destroyed first, within the measured time.
        std::unique_ptr<QWidget> widget(loader.load(&device, nullptr));
        benchmark::DoNotOptimize(widget.get());
    }
}

void BM_FormThroughTheFactory(benchmark::State& state)
{
    LoadForm<UI_WidgetFactory>(state);
}
BENCHMARK(BM_FormThroughTheFactory)->Unit(benchmark::kMillisecond);

void BM_FormThroughPlainQUiLoader(benchmark::State& state)
{
    LoadForm<QUiLoader>(state);
}
BENCHMARK(BM_FormThroughPlainQUiLoader)->Unit(benchmark::kMillisecond);

// 40 sequences of 250 frames, shuffled as a multiple choice comes back.
std::vector<QString> ChosenFiles()
{
    // Frames are padded to four digits but shots are not: shot2_take_0001.png has to sort before
    // shot10_take_0001.png, which a plain character comparison gets wrong.
    std::vector<QString> files;
    for (int s = 0; s < 40; ++s)
        for (int f = 1; f <= 250; ++f)
            files.push_back(QStringLiteral("/shots/shot%1_take_%2.png").arg(s).arg(f, 4, 10, QLatin1Char('0')));
    // The fixed seed gives both benchmarks of the pair the same starting order.
    std::mt19937 random(7);
    std::shuffle(files.begin(), files.end(), random);
    return files;
}

void BM_SequencesAsTheOpenDialogOrdersThem(benchmark::State& state)
{
    const std::vector<QString> files = ChosenFiles();
    // The script holds files by reference and builds a new list of 10,000 names each time it is
    // called.
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest&) {
        std::vector<UT_String> answer;
        answer.reserve(files.size());
        for (const QString& f : files)
            answer.emplace_back(f);
        return answer;
    });
    for (auto _ : state) {
        std::vector<PL_FileSpec> ordered =
            GUT_FileDialog::GetOpenFileName(true, PL_FileSpec(), UT_String(), nullptr, "BenchImport", UT_String());
        benchmark::DoNotOptimize(ordered.data());
    }
    // Cleared before returning, since the script refers to a local vector that is about to go.
    GUT_FileDialog::SetDialogScript(nullptr);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}
BENCHMARK(BM_SequencesAsTheOpenDialogOrdersThem)->Unit(benchmark::kMillisecond);

void BM_StdSortWithNumericCollator(benchmark::State& state)
{
    const std::vector<QString> files = ChosenFiles();
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state) {
        // Each round sorts a new copy; sorting in place would hand later rounds a list already in
        // order.
        std::vector<QString> ordered = files;
        std::sort(ordered.begin(), ordered.end(), collator);
        benchmark::DoNotOptimize(ordered.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}
BENCHMARK(BM_StdSortWithNumericCollator)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The pairs are looked up by benchmark name. Adding an Arg to a registration appends it to
    // that name, so the entry here would have to change with it.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_FormThroughTheFactory", "BM_FormThroughPlainQUiLoader"},
                                {"BM_SequencesAsTheOpenDialogOrdersThem", "BM_StdSortWithNumericCollator"}});
}
