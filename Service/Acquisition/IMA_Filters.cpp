#include "Service/Acquisition/IMA_Filters.h"

#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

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

// Columns are worked in bands: the progress is stepped (and a cancel seen)
// once per column, while the pixels of a band are read row by row.
constexpr int kBand = 64;

// Steps the progress over the columns [x0, x1); false when cancelled.
bool FilterBand(UT_Progress* progress, int x0, int x1)
{
    for (int x = x0; x < x1; ++x)
        if (!FilterStep(progress))
            return false;
    return true;
}

// The weight of the cells of `kernel` that fall inside the picture.
int InsideWeight(const int* kernel, int x, int y, int width, int height)
{
    int weights = 0;
    for (int cell = 0; cell < 25; ++cell) {
        const int px = x + cell % 5 - 2, py = y + cell / 5 - 2;
        if (px >= 0 && py >= 0 && px < width && py < height)
            weights += kernel[cell];
    }
    return weights;
}

// The alphas with a 2-pixel border of `pad` around them.
struct AlphaPlane
{
    int width = 0, height = 0, stride = 0;
    std::vector<unsigned char> bytes;

    const unsigned char* Row(int y) const { return bytes.data() + std::size_t(y + 2) * stride + 2; }
    unsigned char* Row(int y) { return bytes.data() + std::size_t(y + 2) * stride + 2; }
    void Pad(unsigned char pad)
    {
        for (int y = -2; y < height + 2; ++y) {
            unsigned char* row = Row(y);
            if (y < 0 || y >= height) {
                std::fill(row - 2, row + width + 2, pad);
                continue;
            }
            row[-2] = row[-1] = row[width] = row[width + 1] = pad;
        }
    }
};

// A weighted mean of the 5 x 5 cells over the columns [x0, x1) of row y;
// the zero border adds nothing, and the weight sum counts only the cells
// inside (the full sum away from the edges).
void WeightedRow(const AlphaPlane& in, int y, int x0, int x1, const int* kernel, int fullWeight, unsigned char* out)
{
    // Whole bands are summed (the plane's rows are long enough), so that
    // the loops have a fixed length.
    int sums[kBand] = {};
    for (int r = 0; r < 5; ++r) {
        const unsigned char* row = in.Row(y + r - 2) + x0;
        for (int c = 0; c < 5; ++c) {
            const int k = kernel[r * 5 + c];
            if (k == 0)
                continue;
            const unsigned char* from = row + c - 2;
            for (int i = 0; i < kBand; ++i)
                sums[i] += k * from[i];
        }
    }
    for (int i = 0; i < kBand; ++i)
        out[x0 + i] = (unsigned char)(sums[i] / fullWeight);
    // Along the edges fewer cells count.
    const auto fix = [&](int x) {
        out[x] = (unsigned char)std::min(sums[x - x0] / InsideWeight(kernel, x, y, in.width, in.height), 255);
    };
    if (y < 2 || y + 2 >= in.height) {
        for (int x = x0; x < x1; ++x)
            fix(x);
        return;
    }
    for (int x = x0; x < std::min(x1, 2); ++x)
        fix(x);
    for (int x = std::max(x0, in.width - 2); x < x1; ++x)
        fix(x);
}

// Erode and dilate look at the 3 x 3 cells: the least and the greatest of
// each row's three neighbours first, then of three rows.
void MinMaxRows(const AlphaPlane& in, bool erode, std::vector<unsigned char>& across)
{
    across.resize(std::size_t(in.width) * (in.height + 2));
    for (int y = -1; y <= in.height; ++y) {
        const unsigned char* row = in.Row(y);
        unsigned char* to = across.data() + std::size_t(y + 1) * in.width;
        for (int x = 0; x < in.width; ++x)
            to[x] = erode ? std::min(std::min(row[x - 1], row[x]), row[x + 1])
                          : std::max(std::max(row[x - 1], row[x]), row[x + 1]);
    }
}

// One pass of the effect over the mask's alphas; false when cancelled.
bool FilterMaskPass(IMA_Filters::t_EffectFilter effect, AlphaPlane& plane, AlphaPlane& work, UT_Progress* progress)
{
    const int width = plane.width, height = plane.height;
    const bool erode = effect == IMA_Filters::eErode;
    const bool morphology = erode || effect == IMA_Filters::eDilate;
    // Cells outside never stop an erode (pad 255) nor start a dilate (pad 0).
    plane.Pad(erode ? 255 : 0);
    std::vector<unsigned char> across;
    if (morphology)
        MinMaxRows(plane, erode, across);
    const int* kernel = effect == IMA_Filters::eGaussian ? kGaussianKernel
                        : effect == IMA_Filters::eDistance ? kDistanceKernel
                                                           : kBoxKernel;
    const int fullWeight = effect == IMA_Filters::eGaussian ? 273 : effect == IMA_Filters::eDistance ? 35 : 9;
    for (int x0 = 0; x0 < width; x0 += kBand) {
        const int x1 = std::min(width, x0 + kBand);
        if (!FilterBand(progress, x0, x1))
            return false;
        for (int y = 0; y < height; ++y) {
            unsigned char* out = work.Row(y);
            if (!morphology) {
                WeightedRow(plane, y, x0, x1, kernel, fullWeight, out);
                continue;
            }
            const unsigned char* own = plane.Row(y);
            const unsigned char* up = across.data() + std::size_t(y) * width;
            const unsigned char* mid = up + width;
            const unsigned char* down = mid + width;
            if (erode) {
                for (int x = x0; x < x1; ++x) {
                    const unsigned char low = std::min(std::min(up[x], mid[x]), down[x]);
                    out[x] = low != 0 ? own[x] : 0;
                }
            } else {
                for (int x = x0; x < x1; ++x) {
                    const unsigned char high = std::max(std::max(up[x], mid[x]), down[x]);
                    out[x] = high != 0 ? 255 : own[x];
                }
            }
        }
    }
    std::swap(plane.bytes, work.bytes);
    return true;
}

// The pixels of the 8-bit level of a threshold in [0, 1].
unsigned char ThresholdLevel(double threshold)
{
    return (unsigned char)std::clamp(std::trunc(threshold * 255.0), 0.0, 255.0);
}

// The output of the paper filters, and the background they tile in.
void PreparePaperOutput(const QImage& source, QImage& output, const QImage* background, QImage& tiles)
{
    tiles = QImage();
    if (background && !background->isNull() && background->depth() == source.depth()) {
        output = source.copy();
        tiles = *background;
    } else {
        output = convertToAlpha(source);
        if (background && !background->isNull())
            tiles = background->convertToFormat(QImage::Format_ARGB32);
    }
    // Values are written as 0xAARRGGBB: a premultiplied copy would read
    // them wrongly.
    if (output.format() == QImage::Format_ARGB32_Premultiplied)
        output = output.convertToFormat(QImage::Format_ARGB32);
    if (tiles.format() == QImage::Format_ARGB32_Premultiplied)
        tiles = tiles.convertToFormat(QImage::Format_ARGB32);
}

QRgb TilePixel(const QImage& tiles, int x, int y)
{
    return reinterpret_cast<const QRgb*>(tiles.constScanLine(y % tiles.height()))[x % tiles.width()];
}

unsigned char TileByte(const QImage& tiles, int x, int y)
{
    return tiles.constScanLine(y % tiles.height())[x % tiles.width()];
}

// Runs `pixel(x, y, value)` over a 32-bit output and `byte(x, y, value)`
// over an 8-bit one; other depths are left as copied.
template <typename Pixel, typename Byte>
void RewritePaper(QImage& output, Pixel pixel, Byte byte)
{
    if (output.depth() == 32) {
        for (int y = 0; y < output.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(output.scanLine(y));
            for (int x = 0; x < output.width(); ++x)
                line[x] = pixel(x, y, line[x]);
        }
    } else if (output.depth() == 8) {
        for (int y = 0; y < output.height(); ++y) {
            uchar* line = output.scanLine(y);
            for (int x = 0; x < output.width(); ++x)
                line[x] = byte(x, y, line[x]);
        }
    }
}

// The 0xAARRGGBB value of a pixel of an 8, 24 or 32-bit picture as blend
// reads it: 32 bits as stored, 24 bits in the picture's byte order, 8 bits
// as a grey, both opaque.
QRgb BlendPixel(const QImage& image, int x, int y)
{
    const uchar* line = image.constScanLine(y);
    switch (image.depth()) {
    case 32:
        return reinterpret_cast<const QRgb*>(line)[x];
    case 24: {
        const uchar* p = line + 3 * x;
        return image.format() == QImage::Format_BGR888 ? qRgb(p[2], p[1], p[0]) : qRgb(p[0], p[1], p[2]);
    }
    default:
        return qRgb(line[x], line[x], line[x]);
    }
}

// A channel put over white.
int OverWhite(int channel, int alpha)
{
    return channel * alpha / 255 + 255 - alpha;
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
    AlphaPlane plane;
    plane.width = width;
    plane.height = height;
    // Rows of whole bands and the border, for the filters' fixed loops.
    plane.stride = (width + kBand - 1) / kBand * kBand + 4;
    plane.bytes.assign(std::size_t(plane.stride) * (height + 4), 0);
    double keyY = 0, keyU = 0, keyV = 0;
    KeyYuv(key.rgb(), keyY, keyU, keyV);
    const double divisor = maximum != minimum ? (maximum - minimum) / 255.0 : 1.0;
    const double keyR = key.red(), keyG = key.green(), keyB = key.blue();
    // The distance of each pixel from the key, for one method.
    const auto keyBand = [&](int x0, int x1, auto distance) {
        for (int y = 0; y < height; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(input.constScanLine(y));
            unsigned char* alphas = plane.Row(y);
            for (int x = x0; x < x1; ++x) {
                const QRgb p = line[x];
                const double e = (distance(double(qRed(p)), double(qGreen(p)), double(qBlue(p))) - minimum) / divisor;
                alphas[x] = (unsigned char)std::clamp(e, 0.0, 255.0);
            }
        }
    };
    for (int x0 = 0; x0 < width; x0 += kBand) {
        const int x1 = std::min(width, x0 + kBand);
        if (!FilterBand(progress, x0, x1)) {
            output = QImage();
            return;
        }
        if (method == eChromaYUV) {
            keyBand(x0, x1, [&](double r, double g, double b) {
                const double u = -0.147 * r - 0.289 * g + 0.436 * b;
                const double v = 0.615 * r - 0.515 * g - 0.100 * b;
                return std::abs(u - keyU) + std::abs(v - keyV);
            });
        } else if (method == eChromaRGB) {
            keyBand(x0, x1, [&](double r, double g, double b) {
                const double dr = r - keyR, dg = g - keyG, db = b - keyB;
                return std::sqrt(dr * dr + dg * dg + db * db);
            });
        } else {
            keyBand(x0, x1, [](double r, double g, double b) { return std::abs(0.299 * r + 0.587 * g + 0.114 * b - 255.0); });
        }
    }

    if (effect != eNoEffect) {
        if (!FilterPhase(progress, unsigned(std::trunc(width * intensity)), "Applying Filter...")) {
            output = QImage();
            return;
        }
        AlphaPlane work = plane;
        for (int pass = 0; pass < intensity; ++pass) {
            if (!FilterMaskPass(effect, plane, work, progress)) {
                output = QImage();
                return;
            }
        }
    }

    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        const unsigned char* alphas = plane.Row(y);
        for (int x = 0; x < width; ++x)
            line[x] = QRgb(alphas[x]) << 24;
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

QImage convertToAlpha(const QImage& source)
{
    QImage copy = source.depth() == 32 ? source.copy() : source.convertToFormat(QImage::Format_ARGB32);
    if (!copy.hasAlphaChannel())
        copy = copy.convertToFormat(QImage::Format_ARGB32);
    return copy;
}

QImage IMA_Filters::blend(double amount, const QImage& base, const QImage& overlay, const QColor& colour)
{
    const auto usable = [](const QImage& image) {
        return image.depth() == 8 || image.depth() == 24 || image.depth() == 32;
    };
    if (!usable(base) || !usable(overlay))
        return QImage();
    const int width = base.width(), height = base.height();
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour.rgba());
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = BlendPixel(base, x, y);
    }
    if (amount <= 0)
        return picture;
    const int left = (width - overlay.width()) / 2, top = (height - overlay.height()) / 2;
    const int fromX = std::max(left, 0), fromY = std::max(top, 0);
    const QRect placed(left, top, overlay.width(), overlay.height());
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int br = colour.red(), bg = colour.green(), bb = colour.blue();
            if (placed.contains(x, y)) {
                const QRgb o = BlendPixel(overlay, x - fromX, y - fromY);
                br = OverWhite(qRed(o), qAlpha(o));
                bg = OverWhite(qGreen(o), qAlpha(o));
                bb = OverWhite(qBlue(o), qAlpha(o));
            }
            const QRgb own = line[x];
            const int a = qAlpha(own);
            const auto mix = [amount](int b, int o) { return int(b * amount + o * (1.0 - amount)); };
            line[x] = qRgba(mix(br, OverWhite(qRed(own), a)), mix(bg, OverWhite(qGreen(own), a)),
                            mix(bb, OverWhite(qBlue(own), a)), 255);
        }
    }
    return picture;
}

void IMA_Filters::filterColor(double threshold, double gamma, const QImage& source, QImage& output,
                              const QImage* background)
{
    if (threshold >= 1.0 && gamma == 1.0) {
        output = source;
        return;
    }
    QImage tiles;
    PreparePaperOutput(source, output, background, tiles);
    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = (unsigned char)std::clamp(std::trunc(std::pow(i / 255.0, 1.0 / gamma) * 255.0), 0.0, 255.0);
    const int level = ThresholdLevel(threshold);
    const bool tiled = !tiles.isNull();
    RewritePaper(
        output,
        [&](int x, int y, QRgb p) {
            int r = table[qRed(p)], g = table[qGreen(p)], b = table[qBlue(p)];
            const int luminance = (unsigned char)(0.59 * g + 0.3 * r + 0.11 * b);
            const int darkest = std::min({r, g, b, luminance});
            const int alpha = level == 255 ? 255 : 255 - darkest;
            if (!tiled && level < 255)
                r -= darkest, g -= darkest, b -= darkest;
            if (luminance > level)
                return tiled ? TilePixel(tiles, x, y) : qRgba(r, g, b, 0);
            return qRgba(r, g, b, alpha);
        },
        [&](int x, int y, uchar v) { return v > level ? (tiled ? TileByte(tiles, x, y) : v) : table[v]; });
}

void IMA_Filters::filterGrey(double threshold, double low, double high, const QImage& source, QImage& output,
                             const QImage* background)
{
    QImage tiles;
    PreparePaperOutput(source, output, background, tiles);
    const int lo = ThresholdLevel(low), hi = ThresholdLevel(std::max(low, high));
    const int span = hi == lo ? 1 : hi - lo;
    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = (unsigned char)(i < lo ? 0 : i > hi ? 255 : (i - lo) * 255 / span);
    const int level = ThresholdLevel(threshold);
    const bool tiled = !tiles.isNull();
    RewritePaper(
        output,
        [&](int x, int y, QRgb p) {
            const int m = (unsigned char)(0.11 * qBlue(p) + 0.3 * qRed(p) + 0.59 * qGreen(p));
            if (m > level)
                return tiled ? TilePixel(tiles, x, y) : qRgba(m, m, m, 0);
            return qRgba(table[m], table[m], table[m], 255 - m);
        },
        [&](int x, int y, uchar v) { return v > level ? (tiled ? TileByte(tiles, x, y) : v) : table[v]; });
}

void IMA_Filters::filterBW(double threshold, double level, const QImage& source, QImage& output,
                           const QImage* background)
{
    if (source.depth() == 1) {
        output = source;
        return;
    }
    QImage tiles;
    PreparePaperOutput(source, output, background, tiles);
    const int top = ThresholdLevel(threshold), black = ThresholdLevel(level);
    const bool tiled = !tiles.isNull();
    RewritePaper(
        output,
        [&](int x, int y, QRgb p) {
            const int brightness = qRed(p);
            if (brightness > top)
                return tiled ? TilePixel(tiles, x, y) : QRgb(0x00FFFFFF);
            return brightness < black ? qRgba(0, 0, 0, qAlpha(p)) : qRgba(255, 255, 255, qAlpha(p));
        },
        [&](int x, int y, uchar v) {
            return v > top ? (tiled ? TileByte(tiles, x, y) : v) : uchar(v >= black ? 255 : 0);
        });
}
