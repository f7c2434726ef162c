// The widget framework beside Qt's own means to the same end, in one run:
// - a 300-element description (frames with grids, texts, buttons, sliders)
//   built with KLV_BuilderFactory::getWidget, and the equivalent designer
//   form loaded with QUiLoader (both parse their XML every time);
// - 1,000 nine-piece frames of 200 x 40 painted into a QImage with
//   KLV_Style::drawFrame, and the same nine pieces drawn by a style sheet's
//   border-image on a 200 x 40 frame; plus a frame widget styled with
//   KLV_Style rendered the same way, so the two widget paths compare too.
// The ratios are printed after the table.

#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_Style.h"
#include "bench/BenchTimes.h"

#include <QApplication>
#include <QBuffer>
#include <QDomDocument>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUiLoader>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

// The five are the text, the button, the slider, the inner frame and the text inside it, so 60
// rows give 300; the outer frame comes on top. The row number is also the slider position, so more
// than 101 rows would leave the range 0 to 100.
constexpr int kRows = 60; // five widget elements a row: 300 in all

QByteArray description()
{
    QByteArray xml = "<frame name=\"panel\"><layout margin=\"2\" spacing=\"1\">";
    for (int i = 0; i < kRows; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "<row><col><text value=\"Label " + n
               + "\"/></col>"
                 "<col><button text=\"Button "
               + n
               + "\"/></col>"
                 "<col><slider orientation=\"hor\" min=\"0\" max=\"100\" pos=\""
               + n
               + "\"/></col>"
                 "<col><frame><layout><row><col><text value=\"Inner "
               + n
               + "\"/></col></row></layout></frame></col>"
                 "</row>";
    }
    return xml + "</layout></frame>";
}

// Builds the same tree as description(): label, button, slider and a frame with a label in each
// row, with equal texts, margin and spacing. A change to one of the two functions needs the same
// change in the other, or the ratio compares different work.
QByteArray designerForm()
{
    QByteArray ui = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\"><class>Panel</class>"
                    "<widget class=\"QFrame\" name=\"panel\"><layout class=\"QGridLayout\">"
                    "<property name=\"margin\"><number>2</number></property>"
                    "<property name=\"spacing\"><number>1</number></property>";
    for (int i = 0; i < kRows; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray row = " row=\"" + n + "\"";
        // Each item names its row and column, where the other description relies on the nesting of
        // row and col. The slider has no minimum property because QSlider starts at 0 by default,
        // which equals min="0" there.
        ui += "<item" + row + " column=\"0\"><widget class=\"QLabel\"><property name=\"text\"><string>Label " + n
              + "</string></property></widget></item>"
                "<item"
              + row + " column=\"1\"><widget class=\"QPushButton\"><property name=\"text\"><string>Button " + n
              + "</string></property></widget></item>"
                "<item"
              + row
              + " column=\"2\"><widget class=\"QSlider\">"
                "<property name=\"orientation\"><enum>Qt::Horizontal</enum></property>"
                "<property name=\"maximum\"><number>100</number></property>"
                "<property name=\"value\"><number>"
              + n
              + "</number></property></widget></item>"
                "<item"
              + row
              + " column=\"3\"><widget class=\"QFrame\"><layout class=\"QGridLayout\">"
                "<item row=\"0\" column=\"0\"><widget class=\"QLabel\"><property name=\"text\">"
                "<string>Inner "
              + n + "</string></property></widget></item></layout></widget></item>";
    }
    return ui + "</layout></widget></ui>";
}

void BM_Description_getWidget(benchmark::State& state)
{
    const QByteArray xml = description();
    QWidget top;
    for (auto _ : state) {
        QDomDocument document;
        document.setContent(xml);
        // The panel is passed top as its parent, yet the unique_ptr deletes it at the end of each
        // pass; a QWidget leaves its parent when destroyed, so top does not delete it again. The
        // deletion counts in the time, as it does for QUiLoader.
        std::unique_ptr<QWidget> panel(KLV_BuilderFactory::getWidget(document.documentElement(), &top, nullptr));
        benchmark::DoNotOptimize(panel.get());
    }
}

void BM_Description_QUiLoader(benchmark::State& state)
{
    const QByteArray ui = designerForm();
    // The loader is created once, so its construction is not measured. The buffer is new in each
    // pass because reading moves its position, and the next load has to begin at the start of the
    // form.
    QUiLoader loader;
    for (auto _ : state) {
        QBuffer device;
        device.setData(ui);
        std::unique_ptr<QWidget> panel(loader.load(&device));
        benchmark::DoNotOptimize(panel.get());
    }
}

// One 24 x 24 picture with 8-pixel borders: the style sheet slices it into
// nine; KLV_Style gets its eight border pieces and the centre as fill colour.
struct NinePieces
{
    NinePieces()
    {
        QImage whole(24, 24, QImage::Format_ARGB32);
        whole.fill(QColor(40, 80, 160));
        QPainter painter(&whole);
        // The centre square gets 230, 230, 230, which is #e6e6e6 in hexadecimal, the fill colour
        // handed to KLV_Style below. Both values have to change together, or the two ways paint
        // different centres.
        painter.fillRect(8, 8, 8, 8, QColor(230, 230, 230));
        painter.fillRect(0, 0, 4, 4, Qt::white);
        // Painting is ended by hand because the painter would otherwise stay active on the image
        // until the constructor returns, while the image is being saved and cut.
        painter.end();
        nine = dir.filePath(QStringLiteral("nine.png"));
        whole.save(nine);
        // Saves the 8 x 8 square whose top left corner is at x, y as a file of its own and returns
        // its path, which is what the KLV_Style constructor is given. The right edge, for example,
        // is cut at 16, 8.
        auto cut = [&](const char* name, int x, int y) {
            const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
            whole.copy(x, y, 8, 8).save(path);
            return path;
        };
        style = std::make_unique<KLV_Style>(cut("tl", 0, 0), cut("t", 8, 0), cut("tr", 16, 0), cut("l", 0, 8),
                                            cut("r", 16, 8), cut("bl", 0, 16), cut("b", 8, 16), cut("br", 16, 16),
                                            QString(), QString(), QString(), QStringLiteral("#e6e6e6"), QString(),
                                            QString(), QString(), false);
    }
    // Declared first and so destroyed last: the picture files stay on disk for as long as the
    // style made from their paths exists.
    QTemporaryDir dir;
    QString nine;
    std::unique_ptr<KLV_Style> style;
};

NinePieces& pieces()
{
    // Created on first use, which is inside a benchmark and so after main has made the
    // QApplication. The callers ask for it before their timed loop, so writing the files is not
    // measured.
    static NinePieces p;
    return p;
}

constexpr int kFrames = 1000;

void BM_Frames_drawFrame(benchmark::State& state)
{
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    const KLV_Style& style = *pieces().style;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            // A painter is made for every frame on purpose: QWidget::render also sets one up for
            // each call on an image, so the cost is present in all three frame benchmarks.
            QPainter painter(&image);
            style.drawFrame(&painter, image.rect(), style.fillColor());
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void renderFrames(benchmark::State& state, QFrame& frame)
{
    frame.resize(200, 40);
    // The frame is never shown, so its style or style sheet is applied here. Otherwise the first
    // render would do that inside the timed loop.
    frame.ensurePolished();
    QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i)
            frame.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_Frames_KLV_Style_widget(benchmark::State& state)
{
    QFrame frame;
    KLV_Style style(pieces().style.get());
    // setStyle does not take ownership, so the local style must stay alive for as long as
    // renderFrames draws the frame.
    frame.setStyle(&style);
    // StyledPanel makes QFrame leave the drawing of its border to the style, which is how
    // KLV_Style comes into play. The casts are there because shape and shadow are separate enums
    // and the function takes their combined int.
    frame.setFrameStyle(int(QFrame::StyledPanel) | int(QFrame::Sunken));
    renderFrames(state, frame);
}

void BM_Frames_StyleSheet_border_image(benchmark::State& state)
{
    QFrame frame;
    // The slices and the border width are both 8, so the corners are drawn at their own size and
    // the rest is stretched. On a 200 x 40 frame the centre grows from 8 x 8 to 184 x 24.
    frame.setStyleSheet(QStringLiteral("QFrame { border-width: 8px; border-image: url(%1) 8 8 8 8 stretch stretch; }")
                            .arg(pieces().nine));
    renderFrames(state, frame);
}

// Keeps each benchmark's real time (the median when repeated), for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        kept.Keep(runs);
        ConsoleReporter::ReportRuns(runs);
    }
    // Divides the first time by the second, so 3 ms against 6 ms prints 0.50. Nothing is printed
    // when either benchmark did not run, for instance because a filter left it out, or when the
    // second time is zero.
    void printRatio(const char* what, const std::string& ours, const std::string& peer) const
    {
        auto a = times.find(ours);
        auto b = times.find(peer);
        if (a != times.end() && b != times.end() && b->second > 0)
            std::printf("%-48s %6.2f (%s / %s)\n", what, a->second / b->second, ours.c_str(), peer.c_str());
    }
    BenchTimes kept;
    // Must stay below kept: members are initialised in the order of their declaration, and this
    // one calls a method of kept.
    const std::map<std::string, double>& times = kept.Times();
};

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin in the QApplication constructor, so the variable must be set
    // before it. A value already in the environment wins, which allows a run on a real display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Widgets need a QApplication, so it precedes all the benchmarks. It also takes Qt's own
    // options out of argc and argv, so that the check for unrecognised arguments below does not
    // stop on them.
    QApplication app(argc, argv);
    // The names given here are the keys that printRatio looks up after the run; a renamed
    // benchmark would silently lose its ratio line.
    benchmark::RegisterBenchmark("BM_Description_getWidget", BM_Description_getWidget)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Description_QUiLoader", BM_Description_QUiLoader)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Frames_drawFrame", BM_Frames_drawFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Frames_KLV_Style_widget", BM_Frames_KLV_Style_widget)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Frames_StyleSheet_border_image", BM_Frames_StyleSheet_border_image)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios of real time (below 1: ours is faster)\n");
    reporter.printRatio("300-element description:", "BM_Description_getWidget", "BM_Description_QUiLoader");
    reporter.printRatio("1,000 frames, drawFrame vs style sheet:", "BM_Frames_drawFrame",
                        "BM_Frames_StyleSheet_border_image");
    reporter.printRatio("1,000 frames, styled widget vs style sheet:", "BM_Frames_KLV_Style_widget",
                        "BM_Frames_StyleSheet_border_image");
    benchmark::Shutdown();
    return 0;
}
