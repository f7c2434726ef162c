/*
 * Decodes pictures by running ImageMagick as a child process: identify gives format and size,
 * convert the raw pixels, and Read joins them into a QImage. A failed run yields an empty byte
 * array, which Read turns into a null image. MeanDifference works on pictures in memory and runs
 * no program.
 */
#include "TestSupport/CvnOutsideImages.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cstdlib>
#include <cstring>

namespace CvnOutside {

namespace {

QByteArray Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout, a crash or a non-zero exit code all discard the output, so a partial result is
    // not taken for a whole one.
    if (!process.waitForStarted(30000) || !process.waitForFinished(120000)
        || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

} // namespace

bool HasImageMagick()
{
    return !QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty();
}

namespace {

QImage Read(const QString& path, QString* format, bool upright)
{
    // The first picture of the file only.
    const QString first = path + QStringLiteral("[0]");
    const QList<QByteArray> fields =
        Run(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"), first}).split(' ');
    // Empty output splits into one empty field, so a failed identify ends here.
    if (fields.size() != 3)
        return QImage();
    // Set before the pixels are decoded, so a format can come with a null image.
    if (format)
        *format = QString::fromLatin1(fields[0]);
    const int width = fields[1].toInt(), height = fields[2].toInt();
    if (width <= 0 || height <= 0)
        return QImage();
    QStringList arguments{first};
    if (upright)
        arguments << QStringLiteral("-auto-orient");
    arguments << QStringLiteral("-depth") << QStringLiteral("8") << QStringLiteral("rgba:-");
    const QByteArray raw = Run(QStringLiteral("convert"), arguments);
    // Four bytes a pixel: 10x5 must give exactly 200. Widening first keeps the product from
    // overflowing int.
    if (raw.size() != qsizetype(width) * height * 4)
        return QImage();
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), raw.constData() + qsizetype(y) * width * 4, std::size_t(width) * 4);
    return image;
}

} // namespace

QImage ReadWithImageMagick(const QString& path, QString* format)
{
    return Read(path, format, false);
}

QImage ReadUprightWithImageMagick(const QString& path)
{
    return Read(path, nullptr, true);
}

double MeanDifference(const QImage& a, const QImage& b)
{
    // Two null pictures count as fully different, so two failed reads do not pass as a match.
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                   + std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // Two pixels that differ by 30 in one red value give 30 / (3 * 2) = 5.
    return sum / (3.0 * x.width() * x.height());
}

} // namespace CvnOutside
