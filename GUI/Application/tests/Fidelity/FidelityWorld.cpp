/*
 * Runs command-line tools to make and decode pictures, and measures QImages pixel by pixel, so a
 * picture of the program can be held against an independent decode. The ImageMagick helpers go
 * through RunTool, and MagickDecode turns its raw output into a QImage. MeanDifference and BoxOf
 * first flatten their input with OverWhite, so transparent pixels count as white. Failures come
 * back as false, a null image or the largest difference.
 */
#include "GUI/Application/tests/Fidelity/FidelityWorld.h"

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fidelity {

bool Have(const QString& tool)
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

bool RunTool(const QString& tool, const QStringList& arguments, QByteArray* out, int timeoutMs)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForStarted(10000))
        return false;
    // Closing standard input gives a tool that reads it an end of file instead of an endless wait.
    process.closeWriteChannel();
    QByteArray collected;
    // The output is drained every 50 ms. waitForFinished also returns false for a process that has
    // already ended, hence the state check.
    while (!process.waitForFinished(50)) {
        collected += process.readAllStandardOutput();
        if (process.state() == QProcess::NotRunning)
            break;
        // Time is counted in 50 ms slices, so 120000 allows 2400 rounds; zero or less sets no
        // limit. A timeout leaves `out` untouched, while a nonzero exit still fills it.
        if (timeoutMs > 0 && (timeoutMs -= 50) <= 0) {
            process.kill();
            process.waitForFinished(2000);
            return false;
        }
    }
    collected += process.readAllStandardOutput();
    if (out)
        *out = collected;
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        std::fprintf(stderr, "%s %s: %s\n", qPrintable(tool), qPrintable(arguments.join(' ')),
                     process.readAllStandardError().constData());
    return ok;
}

QImage MagickDecode(const QString& path, int index)
{
    const QString source = index >= 0 ? QStringLiteral("%1[%2]").arg(path).arg(index) : path;
    QByteArray size;
    if (!RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h\\n"), source}, &size))
        return QImage();
    // identify prints a line for each frame, so only the first line is read: "160 120" gives 160
    // and 120, and empty output gives 0 and 0, refused below.
    const QList<QByteArray> parts = size.split('\n').value(0).split(' ');
    const int width = parts.value(0).toInt();
    const int height = parts.value(1).toInt();
    // The rgba output has no header, so its length is checked against the size: 160 by 120 needs
    // 76800 bytes. More is accepted, and only the first picture is copied.
    QByteArray pixels;
    if (width <= 0 || height <= 0
        || !RunTool(QStringLiteral("convert"),
                    {source, QStringLiteral("-alpha"), QStringLiteral("on"), QStringLiteral("-depth"),
                     QStringLiteral("8"), QStringLiteral("rgba:-")},
                    &pixels)
        || pixels.size() < qsizetype(width) * height * 4)
        return QImage();
    QImage picture(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), pixels.constData() + qsizetype(y) * width * 4, size_t(width) * 4);
    return picture;
}

bool MakeAsymmetricPicture(const QString& path, int width, int height)
{
    // Corners are inclusive, hence the -1: at 160 by 120 the square spans 0,0 to 39,29 and the bar
    // 140,30 to 159,60.
    const QString square = QStringLiteral("rectangle 0,0 %1,%2").arg(width / 4 - 1).arg(height / 4 - 1);
    const QString bar =
        QStringLiteral("rectangle %1,%2 %3,%4").arg(width - width / 8).arg(height / 4).arg(width - 1).arg(height / 2);
    return RunTool(QStringLiteral("convert"),
                   {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height), QStringLiteral("xc:white"),
                    QStringLiteral("-fill"), QStringLiteral("#ff0000"), QStringLiteral("-draw"), square,
                    QStringLiteral("-fill"), QStringLiteral("#0000ff"), QStringLiteral("-draw"), bar,
                    QStringLiteral("-fill"), QStringLiteral("black"), QStringLiteral("-pointsize"),
                    QString::number(height / 5), QStringLiteral("-annotate"),
                    QStringLiteral("+%1+%2").arg(width / 3).arg(height - height / 12), QStringLiteral("Ab"), path});
}

QImage OverWhite(const QImage& picture)
{
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, picture);
    return out;
}

double MeanDifference(const QImage& a, const QImage& b)
{
    // A failed decode thus scores 255 and cannot slip under a caller's limit.
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return 255.0;
    const QImage x = OverWhite(a);
    const QImage y = OverWhite(b);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

QRect BoxOf(const QImage& picture, QRgb colour, int tolerance)
{
    QRect box;
    const QImage opaque = OverWhite(picture);
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x) {
            const QRgb p = opaque.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) < tolerance && std::abs(qGreen(p) - qGreen(colour)) < tolerance
                && std::abs(qBlue(p) - qBlue(colour)) < tolerance)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace fidelity
