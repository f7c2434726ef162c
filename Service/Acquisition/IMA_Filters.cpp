#include "Service/Acquisition/IMA_Filters.h"

#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLumaCorrectionKernel[7] = {0.006, 0.061, 0.242, 0.383, 0.242, 0.061, 0.006};

// The 5 x 5 mask kernels of the effect filters, rows top to bottom.
constexpr int kGaussianKernel[25] = {1, 4, 7, 4, 1, 4, 16, 26, 16, 4, 7, 26, 41, 26, 7, 4, 16, 26, 16, 4, 1, 4, 7, 4, 1};
constexpr int kBoxKernel[25] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
constexpr int kDistanceKernel[25] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 2, 3, 2, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1};

UT_String FilterTr(const char* text)
{
    return UT_String(QCoreApplication::translate("IMA_Filters", text));
}

// Starts a phase of the progress; false when the user cancelled.
bool FilterPhase(UT_Progress* progress, unsigned steps, const char* message)
{
    if (!progress)
        return true;
    progress->SetRange(0, steps, 1);
    progress->SetMsg(FilterTr(message));
    progress->PeekAndPump();
    return !progress->Cancelled();
}

// One column done; false when the user cancelled.
bool FilterStep(UT_Progress* progress)
{
    if (!progress)
        return true;
    progress->NextStep();
    return !progress->Cancelled();
}

int FilterClampByte(double value)
{
    return int(std::clamp(value, 0.0, 255.0));
}

void KeyYuv(QRgb pixel, double& y, double& u, double& v)
{
    const double r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    y = 0.299 * r + 0.587 * g + 0.114 * b;
    u = -0.147 * r - 0.289 * g + 0.436 * b;
    v = 0.615 * r - 0.515 * g - 0.100 * b;
}

const int* EffectKernel(IMA_Filters::t_EffectFilter effect)
{
    switch (effect) {
    case IMA_Filters::eGaussian:
        return kGaussianKernel;
    case IMA_Filters::eDistance:
        return kDistanceKernel;
    default:
        return kBoxKernel;
    }
}

// One pass of the effect over the mask's alphas; false when cancelled.
bool FilterMaskPass(IMA_Filters::t_EffectFilter effect, QImage& mask, UT_Progress* progress)
{
    const QImage previous = mask.copy();
    const int* kernel = EffectKernel(effect);
    const int width = mask.width(), height = mask.height();
    for (int x = 0; x < width; ++x) {
        if (!FilterStep(progress))
            return false;
        for (int y = 0; y < height; ++y) {
            const int own = qAlpha(previous.pixel(x, y));
            double sum = 0.0, weights = 0.0;
            bool allSet = true, anySet = false;
            for (int cell = 0; cell < 25; ++cell) {
                const int px = x + cell % 5 - 2, py = y + cell / 5 - 2;
                if (px < 0 || py < 0 || px >= width || py >= height)
                    continue;
                const int weight = kernel[cell];
                const int alpha = qAlpha(previous.pixel(px, py));
                weights += weight;
                sum += weight * alpha;
                if (weight != 0) {
                    allSet = allSet && alpha != 0;
                    anySet = anySet || alpha != 0;
                }
            }
            double value = own;
            if (effect == IMA_Filters::eErode)
                value = allSet ? own : 0;
            else if (effect == IMA_Filters::eDilate)
                value = anySet ? 255 : own;
            else if (weights > 0)
                value = sum / weights;
            mask.setPixel(x, y, qRgba(0, 0, 0, FilterClampByte(value)));
        }
    }
    return true;
}

} // namespace

QImage IMA_Filters::CreateDamier(int width, int height)
{
    QImage board(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    for (int y = 0; y < board.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(board.scanLine(y));
        for (int x = 0; x < board.width(); ++x)
            line[x] = ((x / 4 + y / 4) % 2 == 0) ? qRgb(255, 255, 255) : qRgb(192, 192, 192);
    }
    return board;
}

QImage IMA_Filters::applySeparatedGaussianKernel(const double kernel[7], const QImage& source, int passes,
                                                 UT_Progress* progress)
{
    QImage image = source.scaled(100, 100, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
    for (int round = 0; round < 2 * passes; ++round) {
        const QImage copy = image.copy();
        const bool horizontal = round % 2 == 0;
        for (int x = 0; x < image.width(); ++x) {
            if (progress) {
                progress->NextStep();
                if (progress->Cancelled())
                    return QImage();
            }
            for (int y = 0; y < image.height(); ++y) {
                double a = 0, r = 0, g = 0, b = 0;
                for (int o = -3; o <= 3; ++o) {
                    const int px = horizontal ? std::clamp(x + o, 0, image.width() - 1) : x;
                    const int py = horizontal ? y : std::clamp(y + o, 0, image.height() - 1);
                    const QRgb p = copy.pixel(px, py);
                    const double k = kernel[o + 3];
                    a += k * qAlpha(p);
                    r += k * qRed(p);
                    g += k * qGreen(p);
                    b += k * qBlue(p);
                }
                image.setPixel(x, y, qRgba(FilterClampByte(r), FilterClampByte(g), FilterClampByte(b), FilterClampByte(a)));
            }
        }
    }
    return image.scaled(source.width(), source.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void IMA_Filters::filterKeying(t_ColorSpace method, const QColor& key, int minimum, int maximum, t_EffectFilter effect,
                               double intensity, bool matte, bool hideBackground, const QImage& source,
                               QImage& output, const QImage& background, bool lumaCorrection, UT_Progress* progress)
{
    if (source.isNull()) {
        output = QImage();
        return;
    }
    if (method == eNone)
        return;
    const int width = source.width(), height = source.height();
    const QImage input = source.convertToFormat(QImage::Format_ARGB32);

    // The colour layer: the source, or for luma keying its corrected picture.
    QImage colours = input;
    if (lumaCorrection && method == eLumaYUV) {
        if (!FilterPhase(progress, unsigned(std::trunc(200 * intensity + width)), "Luma Correction...")) {
            output = QImage();
            return;
        }
        const QImage blurred = applySeparatedGaussianKernel(kLumaCorrectionKernel, input, int(intensity), progress);
        if (blurred.isNull()) {
            output = QImage();
            return;
        }
        colours = QImage(width, height, QImage::Format_ARGB32);
        for (int x = 0; x < width; ++x) {
            if (!FilterStep(progress)) {
                output = QImage();
                return;
            }
            for (int y = 0; y < height; ++y) {
                const QRgb s = input.pixel(x, y), b = blurred.pixel(x, y);
                colours.setPixel(x, y, qRgba(int(0.5 * (255 - qRed(b)) + 0.5 * qRed(s)),
                                             int(0.5 * (255 - qGreen(b)) + 0.5 * qGreen(s)),
                                             int(0.5 * (255 - qBlue(b)) + 0.5 * qBlue(s)), 255));
            }
        }
    }

    // The key mask: transparent near the key, opaque past the maximum.
    if (!FilterPhase(progress, unsigned(width), "Applying keying...")) {
        output = QImage();
        return;
    }
    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    double keyY = 0, keyU = 0, keyV = 0;
    KeyYuv(key.rgb(), keyY, keyU, keyV);
    for (int x = 0; x < width; ++x) {
        if (!FilterStep(progress)) {
            output = QImage();
            return;
        }
        for (int y = 0; y < height; ++y) {
            const QRgb p = input.pixel(x, y);
            double e = 0.0;
            if (method == eChromaYUV) {
                double py = 0, pu = 0, pv = 0;
                KeyYuv(p, py, pu, pv);
                e = std::abs(pu - keyU) + std::abs(pv - keyV);
            } else if (method == eChromaRGB) {
                const double dr = qRed(p) - key.red(), dg = qGreen(p) - key.green(), db = qBlue(p) - key.blue();
                e = std::sqrt(dr * dr + dg * dg + db * db);
            } else {
                double py = 0, pu = 0, pv = 0;
                KeyYuv(p, py, pu, pv);
                e = std::abs(py - 255.0);
            }
            e -= minimum;
            if (maximum != minimum)
                e /= (maximum - minimum) / 255.0;
            mask.setPixel(x, y, qRgba(0, 0, 0, e > 0 ? int(std::min(e, 255.0)) : 0));
        }
    }

    if (effect != eNoEffect) {
        if (!FilterPhase(progress, unsigned(std::trunc(width * intensity)), "Applying Filter...")) {
            output = QImage();
            return;
        }
        for (int pass = 0; pass < intensity; ++pass) {
            if (!FilterMaskPass(effect, mask, progress)) {
                output = QImage();
                return;
            }
        }
    }

    if (matte) {
        output = mask;
        return;
    }
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(result.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, mask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawImage(0, 0, colours);
    if (!hideBackground && !background.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.drawImage(0, 0, background);
    }
    painter.end();
    output = result;
}

void IMA_Filters::fastBlur(const QImage& source, QImage& output, double passes)
{
    output = source;
    if (source.isNull() || passes <= 0)
        return;
    const QImage alpha = source.convertToFormat(QImage::Format_ARGB32);
    QImage previous = alpha;
    const int w = previous.width();
    const int h = previous.height();
    for (int pass = 0; pass < passes; ++pass) {
        QImage work(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            const QRgb* up = y > 0 ? reinterpret_cast<const QRgb*>(previous.constScanLine(y - 1)) : nullptr;
            const QRgb* row = reinterpret_cast<const QRgb*>(previous.constScanLine(y));
            const QRgb* down = y + 1 < h ? reinterpret_cast<const QRgb*>(previous.constScanLine(y + 1)) : nullptr;
            const QRgb* a = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
            QRgb* out = reinterpret_cast<QRgb*>(work.scanLine(y));
            for (int x = 0; x < w; ++x) {
                int r = 20 * qRed(row[x]), g = 20 * qGreen(row[x]), b = 20 * qBlue(row[x]), weight = 20;
                auto add = [&](QRgb p) {
                    r += qRed(p), g += qGreen(p), b += qBlue(p), ++weight;
                };
                if (x > 0)
                    add(row[x - 1]);
                if (x + 1 < w)
                    add(row[x + 1]);
                if (up)
                    add(up[x]);
                if (down)
                    add(down[x]);
                out[x] = qRgba(std::clamp(r / weight, 0, 255), std::clamp(g / weight, 0, 255),
                               std::clamp(b / weight, 0, 255), qAlpha(a[x]));
            }
        }
        previous = work;
    }
    output = previous;
}
