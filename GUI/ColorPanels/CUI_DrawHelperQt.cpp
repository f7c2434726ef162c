#include "GUI/ColorPanels/CUI_DrawHelperQt.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/UtilitiesSrv/PL_Bitmap.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kWhite = 255;
constexpr int kGrey = 210;

// Rows of an image this file made and owns alone: no detach to check.
QRgb* Row(QImage& swatch, int row)
{
    return reinterpret_cast<QRgb*>(swatch.bits() + std::ptrdiff_t(row) * swatch.bytesPerLine());
}

bool IsWhiteCell(int col, int row)
{
    return (col / 4 + row / 4) % 2 == 0;
}

// A colour over both cell shades, computed once for every pixel it covers.
// Each channel of the colour and of the shade, weighted by alpha, is
// truncated separately and added; the colour's part is the same over
// either shade.
struct OverChecker
{
    QRgb white;
    QRgb grey;
    explicit OverChecker(const CM_Rgba& c)
    {
        const int alpha = c.Alpha();
        const int red = c.Red() * alpha / 255;
        const int green = c.Green() * alpha / 255;
        const int blue = c.Blue() * alpha / 255;
        const int overWhite = kWhite * (255 - alpha) / 255;
        const int overGrey = kGrey * (255 - alpha) / 255;
        white = qRgb(overWhite + red, overWhite + green, overWhite + blue);
        grey = qRgb(overGrey + red, overGrey + green, overGrey + blue);
    }
    QRgb At(int col, int row) const { return IsWhiteCell(col, row) ? white : grey; }
};

// The gradient at each position over both cell shades, the markers looked
// up once for all of them.
void ColoursAt(const CM_Color& colour, const CM_StyleId& style, const std::vector<double>& positions,
               std::vector<OverChecker>& out)
{
    std::vector<CM_Rgba> colours(positions.size());
    colour.GetColors(style, positions.data(), positions.size(), colours.data());
    out.clear();
    out.reserve(colours.size());
    for (const CM_Rgba& c : colours)
        out.emplace_back(c);
}

void FillSolid(QImage& swatch, const CM_Rgba& colour)
{
    const QRgb opaque = qRgb(colour.Red(), colour.Green(), colour.Blue());
    const OverChecker over(colour);
    const int w = swatch.width();
    const int h = swatch.height();
    for (int row = 0; row < h; ++row) {
        QRgb* line = Row(swatch, row);
        for (int col = 0; col < w; ++col)
            line[col] = row <= h / 2 ? opaque : over.At(col, row);
    }
}

void FillChecker(QImage& swatch)
{
    const int w = swatch.width();
    for (int row = 0; row < swatch.height(); ++row) {
        QRgb* line = Row(swatch, row);
        for (int col = 0; col < w; ++col)
            line[col] = IsWhiteCell(col, row) ? qRgb(kWhite, kWhite, kWhite) : qRgb(kGrey, kGrey, kGrey);
    }
}

// One colour per column; a swatch one pixel wide is t = 0 (no w - 1 to
// divide by).
void FillLinear(QImage& swatch, const CM_Color& colour, const CM_StyleId& style)
{
    const int w = swatch.width();
    std::vector<double> positions(std::size_t(w), 0.0);
    for (int col = 1; col < w; ++col)
        positions[std::size_t(col)] = double(col) / double(w - 1);
    std::vector<OverChecker> columns;
    ColoursAt(colour, style, positions, columns);
    const int h = swatch.height();
    for (int row = 0; row < h; ++row) {
        QRgb* line = Row(swatch, row);
        for (int col = 0; col < w; ++col)
            line[col] = columns[std::size_t(col)].At(col, row);
    }
}

// t is the distance from the centre over the distance from the centre to
// the top-left corner. With whole-pixel distances (the list's swatches) the
// colour depends only on how far across and down a pixel is from the
// centre, so each such pair takes its colour once for all four quadrants.
void FillRadial(QImage& swatch, const CM_Color& colour, const CM_StyleId& style, bool exactCentre)
{
    const int w = swatch.width();
    const int h = swatch.height();
    if (exactCentre) {
        const double cx = w * 0.5;
        const double cy = h * 0.5;
        const double reach = std::sqrt(cx * cx + cy * cy);
        std::vector<double> positions(std::size_t(w), 0.0);
        std::vector<OverChecker> pixels;
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col)
                positions[std::size_t(col)] = reach > 0 ? std::hypot(col - cx, row - cy) / reach : 0.0;
            ColoursAt(colour, style, positions, pixels);
            QRgb* line = Row(swatch, row);
            for (int col = 0; col < w; ++col)
                line[col] = pixels[std::size_t(col)].At(col, row);
        }
        return;
    }
    const int cx = w / 2;
    const int cy = h / 2;
    const int spanX = std::max(cx, w - 1 - cx);
    const int spanY = std::max(cy, h - 1 - cy);
    const double reach = std::sqrt(double((long long)cx * cx + (long long)cy * cy));
    const std::size_t across = std::size_t(spanX) + 1;
    std::vector<double> positions;
    positions.reserve(across * (std::size_t(spanY) + 1));
    for (long long dy = 0; dy <= spanY; ++dy)
        for (long long dx = 0; dx <= spanX; ++dx)
            positions.push_back(reach > 0 ? std::sqrt(double(dx * dx + dy * dy)) / reach : 0.0);
    std::vector<OverChecker> byOffset;
    ColoursAt(colour, style, positions, byOffset);
    for (int row = 0; row < h; ++row) {
        QRgb* line = Row(swatch, row);
        const OverChecker* offsets = byOffset.data() + std::size_t(std::abs(row - cy)) * across;
        for (int col = 0; col < w; ++col)
            line[col] = offsets[std::abs(col - cx)].At(col, row);
    }
}

// Solid, linear or radial by the colour's type, into an opaque image.
void FillColor(QImage& swatch, const CM_Color& colour, const CM_StyleId& style, bool alwaysLinear,
               bool exactCentre)
{
    switch (colour.GetColorType()) {
    case CM_Color::eSolid:
        FillSolid(swatch, colour.GetColor(style));
        return;
    case CM_Color::eLinearGradient:
        FillLinear(swatch, colour, style);
        return;
    case CM_Color::eRadialGradient:
        if (alwaysLinear)
            FillLinear(swatch, colour, style);
        else
            FillRadial(swatch, colour, style, exactCentre);
        return;
    }
    FillChecker(swatch);
}

} // namespace

void CUI_DrawHelperQt::DrawColorRect(const QRect& rect, QPainter& painter, const CM_StylizedColor& colour,
                                     bool alwaysLinear)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const CM_BaseColorObj* object = colour.GetBaseColorObj();
    if (object && object->GetKindOfColor() == CM_BaseColorObj::eTexture) {
        if (const auto* texture = dynamic_cast<const CM_Texture*>(object)) {
            const PL_Bitmap thumbnail = texture->GetDisplayBmp16x16(colour.GetStyleId());
            if (const QPixmap* pixmap = thumbnail.GetQPixmap()) {
                painter.drawPixmap(rect, *pixmap, pixmap->rect());
                return;
            }
        }
    }
    QImage swatch(rect.size(), QImage::Format_RGB32);
    const auto* solidOrGradient = dynamic_cast<const CM_Color*>(object);
    if (object && object->GetKindOfColor() == CM_BaseColorObj::eColor && solidOrGradient)
        FillColor(swatch, *solidOrGradient, colour.GetStyleId(), alwaysLinear, false);
    else
        FillChecker(swatch);
    // The painter's clip skips the pixels outside it.
    painter.drawImage(rect.topLeft(), swatch);
}

void CUI_DrawHelperQt::DrawSolidColorRect(const QRect& rect, QPainter& painter, const CM_Rgba& colour)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    QImage swatch(rect.size(), QImage::Format_RGB32);
    FillSolid(swatch, colour);
    painter.drawImage(rect.topLeft(), swatch);
}

void DrawColorRect(const QRectF& rect, QPainter& painter, const CM_SingleVersionColor& colour, bool alwaysLinear)
{
    const double width = rect.width();
    const double height = rect.height();
    if (!(width >= 1.0) || !(height >= 1.0) || width > 1e5 || height > 1e5)
        return;
    QImage swatch(int(width), int(height), QImage::Format_RGB32);
    if (swatch.isNull())
        return;
    FillColor(swatch, colour.GetColor(), colour.GetStyle(), alwaysLinear, true);
    painter.drawImage(rect.topLeft(), swatch);
}
