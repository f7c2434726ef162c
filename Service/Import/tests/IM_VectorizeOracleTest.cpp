// The black-and-white trace beside a reference tracer: the same thresholded
// picture traced by libpotrace, both filled back at the picture's size, must
// cover the same pixels.

#include "Service/Import/IM_BmpVectorize.h"

#include "Service/Bitmap/BM_Util.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Import/PotraceTrace.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The picture on white, as a grey map.
BM_PixelMap<BM_PixelGray8> GreyOnWhite(QImage const& picture)
{
    QImage flat(picture.size(), QImage::Format_ARGB32);
    // A new image has undefined content, and transparent parts of the picture let this colour
    // through, so it must be filled before painting.
    flat.fill(Qt::white);
    {
        // The painter ends with this block, before the pixels are read back.
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
    }
    BM_PixelMap<BM_PixelGray8> grey(unsigned(flat.width()), unsigned(flat.height()));
    // qGray weighs the channels as (11 r + 16 g + 5 b) / 32, so pure red becomes 87 and white
    // stays 255.
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x)
            grey.GetPixelAt(unsigned(x), unsigned(y))->v = std::uint8_t(qGray(flat.pixel(x, y)));
    return grey;
}

// Our trace and potrace's, both from the vectoriser's own threshold map.
double TraceOverlap(QImage const& picture, std::string const& name)
{
    SCOPED_TRACE(name);
    CAnimationSetObj project;
    const AS_CellIterator cells;
    IM_BmpVectorize vectorizer(cells, &project);
    const BM_PixelMap<BM_PixelGray8> grey = GreyOnWhite(picture);
    std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(&grey));
    // An expectation and not an assertion, since an assertion would return without a value from a
    // function that yields a double.
    EXPECT_NE(drawing, nullptr);
    BM_PixelMap<BM_Pixel1> const* map = vectorizer.GetThresholdMap();
    // An overlap of 0 is below the bar of both tests, so a run without a map fails there as well.
    if (!map)
        return 0.0;
    PotraceTrace::Mask mask;
    mask.width = int(map->GetWidth());
    mask.height = int(map->GetHeight());
    mask.ink.resize(std::size_t(mask.width) * std::size_t(mask.height));
    // Eight pixels share a byte, the leftmost in the highest bit: x = 10 is in byte 1 at shift 7 -
    // 2 = 5. A set bit is paper and a clear one is ink, hence the negation.
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            mask.ink[std::size_t(y) * std::size_t(mask.width) + std::size_t(x)] =
                !((map->GetRow(unsigned(y))[x >> 3] >> (7 - (x & 7))) & 1);
    QImage reference;
    EXPECT_GT(PotraceTrace::Trace(mask, &reference), 0);
    std::vector<GR_StrokeData const*> strokes;
    // The pointers are borrowed from the vectoriser, which must stay alive until the strokes have
    // been filled.
    for (auto const& stroke : vectorizer.GetResultStrokes())
        strokes.push_back(stroke.get());
    const QImage ours = PotraceTrace::FillStrokes(strokes, mask.width, mask.height);
    const double overlap = PotraceTrace::Overlap(ours, reference);
    ::testing::Test::RecordProperty(name + "_overlap", std::to_string(overlap));
    return overlap;
}

// A file that cannot be loaded gives a null image, which the caller checks.
QImage Committed(char const* name)
{
    return QImage(QStringLiteral(CVN_SOURCE_ROOT "/Service/Canvas/Software/tests/data/") + QString::fromLatin1(name));
}

} // namespace

TEST(IM_VectorizeOracle, line_art_traces_as_the_reference_tracer_does)
{
    for (char const* name : {"stroked_star.png", "gradient_disc.png"}) {
        const QImage picture = Committed(name);
        ASSERT_FALSE(picture.isNull()) << name;
        // Scaling without a smoothing mode repeats pixels, so each one becomes a 4 by 4 block and
        // no new grey levels appear.
        EXPECT_GE(TraceOverlap(picture.scaled(picture.size() * 4), name), 0.98) << name;
    }
}

// Makes its scan with ImageMagick and is skipped where that is not installed. The noise is given
// no seed and so varies between runs; the bar of 0.975 leaves 0.003 below the measured 0.978.
TEST(IM_VectorizeOracle, a_scan_with_text_blur_and_noise_traces_as_the_reference_tracer_does)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    CvnTestTemp temp;
    const QString path = temp.file(QStringLiteral("scan.png"));
    QStringList arguments = {QStringLiteral("-size"), QStringLiteral("1200x800"), QStringLiteral("xc:white")};
    // Text where a font is at hand; the strokes in any case.
    const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (QFile::exists(font))
        arguments << QStringLiteral("-font") << font << QStringLiteral("-fill") << QStringLiteral("black")
                  << QStringLiteral("-pointsize") << QStringLiteral("180") << QStringLiteral("-draw")
                  << QStringLiteral("text 75,300 'Scan 42'");
    // ImageMagick works through its arguments in order: fill none replaces the black used for the
    // text, so the circle stays an outline, and blur and noise act on the finished drawing. The
    // circle is given by its centre and a point on it, 150 across and 100 down, a radius of about
    // 180.
    arguments << QStringLiteral("-stroke") << QStringLiteral("black") << QStringLiteral("-strokewidth")
              << QStringLiteral("15") << QStringLiteral("-fill") << QStringLiteral("none") << QStringLiteral("-draw")
              << QStringLiteral("circle 900,550 1050,650") << QStringLiteral("-draw")
              << QStringLiteral("line 50,700 750,500") << QStringLiteral("-blur") << QStringLiteral("0x2")
              << QStringLiteral("-attenuate") << QStringLiteral("0.3") << QStringLiteral("+noise")
              << QStringLiteral("Gaussian") << QStringLiteral("-colorspace") << QStringLiteral("Gray") << path;
    QProcess magick;
    magick.start(convert, arguments);
    ASSERT_TRUE(magick.waitForFinished(30000));
    // A failed run shows ImageMagick's own error text in the test output.
    ASSERT_EQ(magick.exitCode(), 0) << magick.readAllStandardError().toStdString();
    const QImage scan(path);
    ASSERT_FALSE(scan.isNull());
    // A page scanned at about 300 dpi: pen lines 15 pixels wide. Blur and
    // noise leave edges that the two tracers place a fraction of a pixel
    // apart: 0.978 here, where the clean page reaches 0.98.
    EXPECT_GE(TraceOverlap(scan, "scan"), 0.975);
}
