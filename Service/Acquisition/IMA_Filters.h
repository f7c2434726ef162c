#pragma once

// IMA_Filters: image operations of capturing and importing pictures. Keying
// cuts a picture out against a key colour (or against white, for luma
// keying) with a soft edge between two distances, optionally filters the
// mask, and puts the cut-out over a background; the checkerboard shows
// transparency behind it. The light table blends the live picture with
// another; the paper filters make white paper transparent or replace it
// with a background. No state is kept between calls.

#include <QColor>
#include <QImage>

class UT_Progress;

// A copy with an alpha channel: 32-bit pictures whole, others in ARGB32.
QImage convertToAlpha(const QImage& source);

class IMA_Filters
{
public:
    // The keying methods.
    enum t_ColorSpace : int { eNone = 0, eChromaYUV = 1, eChromaRGB = 2, eLumaYUV = 3 };
    // The filters applied to the key mask.
    enum t_EffectFilter : int { eNoEffect = 0, eGaussian = 1, eMean = 2, eErode = 3, eDilate = 4, eDistance = 5 };

    // `passes` rounds of a 3 x 3 cross (0 1 0 / 1 20 1 / 0 1 0) over the
    // colours, neighbours outside the picture left out of the weights; the
    // alpha stays the source's. Passes <= 0 leave the output the source.
    static void fastBlur(const QImage& source, QImage& output, double passes);

    // A picture tiled with 4 x 4 squares, white at the top-left, then light
    // grey, in RGB32.
    static QImage CreateDamier(int width, int height);

    // The 7-tap kernel blurred over a 100 x 100 reduction of the source,
    // scaled back; a null image when the progress is cancelled.
    static QImage applySeparatedGaussianKernel(const double kernel[7], const QImage& source, int passes,
                                               UT_Progress* progress);

    // Writes the keyed source into output: pixels within `minimum` of the
    // key become transparent, pixels beyond `maximum` stay opaque. Method 0
    // leaves output as it was; a null source, or a cancelled progress, gives
    // a null output. With `matte` the mask itself is the output; unless
    // `hideBackground`, a non-null background shows behind the cut-out.
    static void filterKeying(t_ColorSpace method, const QColor& key, int minimum, int maximum, t_EffectFilter effect,
                             double intensity, bool matte, bool hideBackground, const QImage& source, QImage& output,
                             const QImage& background, bool lumaCorrection, UT_Progress* progress);

    // The base (in ARGB32, `colour` where it has no pixel) mixed with the
    // overlay centred over it, both put over white, `amount` of the
    // overlay; outside the overlay `colour` is mixed in. Amount 0 gives the
    // base as it is. A null image when either is not 8, 24 or 32 bits deep.
    static QImage blend(double amount, const QImage& base, const QImage& overlay, const QColor& colour);

    // The paper filters. Pixels brighter than `threshold` (0-1) become the
    // background, tiled, or transparent without one. filterColor keeps the
    // lines' colours (through a gamma) with an opacity that follows their
    // darkness; filterGrey stretches the greys between low and high;
    // filterBW makes them black below `level` and white above.
    static void filterColor(double threshold, double gamma, const QImage& source, QImage& output,
                            const QImage* background);
    static void filterGrey(double threshold, double low, double high, const QImage& source, QImage& output,
                           const QImage* background);
    static void filterBW(double threshold, double level, const QImage& source, QImage& output,
                         const QImage* background);
};
