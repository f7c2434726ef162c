/*
 * Shades gradients by carrying a canvas point through the canvas-to-model matrix and then the
 * model-to-texture matrix, reducing it to one float parameter, and mapping that to a premultiplied
 * colour. The two-stop shader interpolates directly, while the multi-stop one searches a tree of
 * stops. Rows take a batched route to the same result: ShadeRow first leaves the parameters in the
 * alpha fields of the output pixels, then ColoursAt replaces them in place with colours. When a
 * gradient repeats from row to row, a memo per band of rows keeps the last parameters and colours.
 * PrepareBands and the colour transform setters empty those memos, so they belong before the
 * shading of rows, not during it.
 */
#include "Service/Canvas/Software/SR_Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SR_WIDE_PARAMETERS 1
#endif

namespace {
// Mixes colours that are not premultiplied, so premultiplying has to come afterwards. f is not
// clamped: callers pass a fraction from 0 to 1. The constructor takes its channels in the order b,
// g, r, a.
SR_ColourNonPreMul lerp(SR_ColourNonPreMul const& a, SR_ColourNonPreMul const& b, float f)
{
    return SR_ColourNonPreMul(a.b + (b.b - a.b) * f, a.g + (b.g - a.g) * f, a.r + (b.r - a.r) * f,
                              a.a + (b.a - a.a) * f);
}

// An exact test against 1, so an alpha of 0.999 already counts as translucent. An empty list gives
// false.
bool anyTranslucent(std::vector<SR_GradientShader::ColourPos> const& stops)
{
    return std::any_of(stops.begin(), stops.end(), [](auto const& s) { return s.colour.a != 1.0f; });
}

#if defined(SR_WIDE_PARAMETERS)
// Gradient parameters of pixels x, x + 1, ... of row py through an affine
// canvas matrix m, four at a time, each lane doing ShadeRow's scalar steps
// (no fused multiply-add, so the same bits); the first pixel not done is
// returned. Only where the processor has the wide registers.
__attribute__((target("avx"))) int wideParameters(const double* m, const GR_Matrix2x3& t, double py, bool radial,
                                                   int x, int x1, SR_Colour* out)
{
    // Everything that stays constant along the row is computed once here, including the products
    // with py. The order of the additions in the loop matches the scalar code, because regrouping
    // them could change the rounding.
    const __m256d m0 = _mm256_set1_pd(m[0]), m1 = _mm256_set1_pd(m[1]);
    const __m256d ym4 = _mm256_set1_pd(py * m[4]), ym5 = _mm256_set1_pd(py * m[5]);
    const __m256d m12 = _mm256_set1_pd(m[12]), m13 = _mm256_set1_pd(m[13]);
    const __m256d ta = _mm256_set1_pd(t.a), tb = _mm256_set1_pd(t.b), tc = _mm256_set1_pd(t.c);
    const __m256d td = _mm256_set1_pd(t.d), ttx = _mm256_set1_pd(t.tx), tty = _mm256_set1_pd(t.ty);
    const __m256d four = _mm256_set1_pd(4.0);
    __m256d px = _mm256_set_pd(double(x + 3), double(x + 2), double(x + 1), double(x));
    // x1 is inclusive, so a block of four needs x + 3 <= x1. For x = 0 and x1 = 6 one block is
    // done and 4 is returned, leaving columns 4 to 6 to the caller.
    for (; x + 3 <= x1; x += 4, px = _mm256_add_pd(px, four)) {
        const __m256d mx = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(px, m0), ym4), m12);
        const __m256d my = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(px, m1), ym5), m13);
        const __m256d u = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ta, mx), _mm256_mul_pd(tc, my)), ttx);
        const __m256d v = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(tb, mx), _mm256_mul_pd(td, my)), tty);
        const __m256d p =
            radial ? _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(u, u), _mm256_mul_pd(v, v))) : u;
        // _mm_store_ps requires a 16-byte aligned address. The lanes go through this array because
        // the targets are the alpha fields of separate pixels, not adjacent floats.
        alignas(16) float f[4];
        _mm_store_ps(f, _mm256_cvtpd_ps(p));
        for (int j = 0; j < 4; ++j)
            out[j].a = f[j];
        out += 4;
    }
    return x;
}

// Must be true before wideParameters is called, since its instructions fault on a processor
// without them. The static local asks the processor once and keeps the answer.
bool wideRegisters()
{
    static const bool has = __builtin_cpu_supports("avx");
    return has;
}
#endif
} // namespace

SR_TextureSpaceDependentShader::SR_TextureSpaceDependentShader(GR_Matrix2x3 const& modelToTexture,
                                                               SR_Matrix const& canvasToModel)
    : m_modelToTexture(modelToTexture)
{
    // The shader keeps its own copy of the matrix, so a later change to the caller's matrix has no
    // effect here.
    std::memcpy(m_canvasToModel, canvasToModel.m, sizeof m_canvasToModel);
}

// Treats p as the row vector (x, y, 0, 1), which is why elements 8 to 11 of the matrix are not
// read and the translation sits in 12 and 13. With m[0] = 2, m[12] = 10, m[4] = 0 and w = 1, x = 5
// becomes 20. A w of zero yields infinities or NaN, which the ColourAt methods accept.
GR_Point2d SR_TextureSpaceDependentShader::ScreenSpaceToTextureSpace(GR_Point2d const& p) const
{
    const double* m = m_canvasToModel;
    const double w = p.x * m[3] + p.y * m[7] + m[15];
    const double x = (p.x * m[0] + p.y * m[4] + m[12]) / w;
    const double y = (p.x * m[1] + p.y * m[5] + m[13]) / w;
    return m_modelToTexture.Transform(GR_Point2d(x, y));
}

// Replaces each box by the bounds of its four transformed corners, since a rotation or mirroring
// can move the minimum corner elsewhere. Turning the box (0,0)-(2,4) by (x,y) -> (-y,x) gives
// (-4,0)-(0,2) with the point (-2,1). The incoming m_point is not used. out is emptied before in
// is read, so the two must be different objects.
void SR_TextureSpaceDependentShader::ModelSpaceToTextureSpace(GR_Domain2d const& in, GR_Domain2d& out) const
{
    out = GR_Domain2d();
    for (GR_Domain2d::Component const& c : in.components()) {
        const GR_Point2d corners[4] = {c.m_box.m_min, GR_Point2d(c.m_box.m_max.x, c.m_box.m_min.y), c.m_box.m_max,
                                       GR_Point2d(c.m_box.m_min.x, c.m_box.m_max.y)};
        GR_Point2d lo = m_modelToTexture.Transform(corners[0]), hi = lo;
        for (int i = 1; i < 4; ++i) {
            const GR_Point2d q = m_modelToTexture.Transform(corners[i]);
            lo = GR_Point2d(std::min(lo.x, q.x), std::min(lo.y, q.y));
            hi = GR_Point2d(std::max(hi.x, q.x), std::max(hi.y, q.y));
        }
        GR_Domain2d::Component t;
        t.m_box = GR_Box2d(lo, hi);
        t.m_point = GR_Point2d((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
        out.add(t);
    }
}

// Applies multiply, then add, to the colour before premultiplying, and premultiplies with the
// resulting alpha. The arrays are indexed r, g, b, a, whereas SR_Colour is built as b, g, r, a.
void SR_TextureSpaceDependentShader::Transform(SR_ColourNonPreMul const& c, SR_Colour& out) const
{
    if (!m_active) {
        out = c.Premultiplied();
        return;
    }
    const float alpha = c.a * m_mul[3] + m_add[3];
    // Written as a negation so that a NaN alpha also ends here as a fully clear pixel.
    if (!(alpha > 0.0f)) {
        out = SR_Colour();
        return;
    }
    const float r = c.r * m_mul[0] + m_add[0];
    const float g = c.g * m_mul[1] + m_add[1];
    const float b = c.b * m_mul[2] + m_add[2];
    // Alpha is capped at 1 here: 0.75 * 1 + 0.5 = 1.25 gives an opaque pixel with r, g and b
    // unscaled. An alpha of 0.75 scales them by 0.75 instead.
    if (alpha >= 1.0f)
        out = SR_Colour(b, g, r, 1.0f);
    else
        out = SR_Colour(b * alpha, g * alpha, r * alpha, alpha);
}

void SR_TextureSpaceDependentShader::SetAdditiveColourTransform(float r, float g, float b, float a)
{
    m_active = true;
    m_add[0] = r;
    m_add[1] = g;
    m_add[2] = b;
    m_add[3] = a;
    // Neither setter lowers this flag again, so it stays set even if a later call restores an
    // alpha offset of 0 or a factor of 1.
    if (a != 0.0f)
        m_transparent = true;
}

void SR_TextureSpaceDependentShader::SetMultiplicativeColourTransform(float r, float g, float b, float a)
{
    m_active = true;
    m_mul[0] = r;
    m_mul[1] = g;
    m_mul[2] = b;
    m_mul[3] = a;
    if (a != 1.0f)
        m_transparent = true;
}

// On the deformed path p is taken as a model-space point, so only the model-to-texture matrix is
// applied. On the other path Shade starts from canvas space. bp merely selects the path here.
void SR_TextureSpaceDependentShader::shadeDeformed(GR_Point2d const& p, SR_Colour& out,
                                                   GR_ShaderBackProjector* bp) const
{
    if (!bp || !m_deformable) {
        Shade(p, out);
        return;
    }
    const GR_Point2d t = m_modelToTexture.Transform(p);
    GR_Domain2d d;
    GR_Domain2d::Component c;
    // A box of zero size: the domain stands for exactly one point.
    c.m_box = GR_Box2d(t, t);
    c.m_point = t;
    d.add(c);
    shadeTextureSpace(d, out);
}

void SR_TextureSpaceDependentShader::ShadePixel(GR_Domain2d const& d, SR_Colour& out) const
{
    GR_Domain2d t;
    ModelSpaceToTextureSpace(d, t);
    shadeTextureSpace(t, out);
}

// A linear gradient runs along u and ignores v; a radial one uses the distance from the origin, so
// (0.3, 0.4) gives 0.5. The work is done in double and narrowed last, an order ShadeRow repeats so
// that both give the same parameter.
float SR_GradientShader::Parameter(double u, double v) const
{
    return m_radial ? float(std::sqrt(u * u + v * v)) : float(u);
}

void SR_GradientShader::Shade(GR_Point2d const& p, SR_Colour& out) const
{
    const GR_Point2d t = ScreenSpaceToTextureSpace(p);
    ColourAt(Parameter(t.x, t.y), out);
}

// Fills x0 to x1 inclusive, so out needs x1 - x0 + 1 pixels. The alpha fields serve as scratch
// space for the parameters until ColoursAt has run.
bool SR_GradientShader::ShadeRow(int y, int x0, int x1, SR_Colour* out) const
{
    // The arithmetic of ScreenSpaceToTextureSpace, point by point; an affine
    // canvas matrix has w exactly 1, so its divide is left out.
    const double* m = m_canvasToModel;
    const GR_Matrix2x3& t = m_modelToTexture;
    const double py = double(y);
    // Exact comparisons, because dropping the divide is only free of rounding differences when w
    // is exactly 1.
    const bool affine = m[3] == 0.0 && m[7] == 0.0 && m[15] == 1.0;
    int x = x0;
#if defined(__SSE2__)
    // Two points at a time, each lane doing the scalar steps below (the
    // products of y are the same in every column, so they are taken once).
#if defined(SR_WIDE_PARAMETERS)
    if (affine && wideRegisters())
        x = wideParameters(m, t, py, m_radial, x, x1, out);
#endif
    // Continues from wherever the wide loop stopped. For columns 0 to 6 with wide registers, that
    // loop takes 0 to 3, this one 4 and 5, and the scalar loop 6.
    if (affine) {
        const __m128d m0 = _mm_set1_pd(m[0]), m1 = _mm_set1_pd(m[1]);
        const __m128d ym4 = _mm_set1_pd(py * m[4]), ym5 = _mm_set1_pd(py * m[5]);
        const __m128d m12 = _mm_set1_pd(m[12]), m13 = _mm_set1_pd(m[13]);
        const __m128d ta = _mm_set1_pd(t.a), tb = _mm_set1_pd(t.b), tc = _mm_set1_pd(t.c), td = _mm_set1_pd(t.d);
        const __m128d ttx = _mm_set1_pd(t.tx), tty = _mm_set1_pd(t.ty), two = _mm_set1_pd(2.0);
        // Whole numbers: adding two is exact.
        __m128d px = _mm_set_pd(double(x + 1), double(x));
        for (; x + 1 <= x1; x += 2, px = _mm_add_pd(px, two)) {
            const __m128d mx = _mm_add_pd(_mm_add_pd(_mm_mul_pd(px, m0), ym4), m12);
            const __m128d my = _mm_add_pd(_mm_add_pd(_mm_mul_pd(px, m1), ym5), m13);
            const __m128d u = _mm_add_pd(_mm_add_pd(_mm_mul_pd(ta, mx), _mm_mul_pd(tc, my)), ttx);
            const __m128d v = _mm_add_pd(_mm_add_pd(_mm_mul_pd(tb, mx), _mm_mul_pd(td, my)), tty);
            const __m128d p = m_radial ? _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(u, u), _mm_mul_pd(v, v))) : u;
            const __m128 f = _mm_cvtpd_ps(p);
            _mm_store_ss(&out[x - x0].a, f);
            // _mm_store_ss writes the lowest lane, so the second parameter is moved down first.
            _mm_store_ss(&out[x + 1 - x0].a, _mm_shuffle_ps(f, f, _MM_SHUFFLE(1, 1, 1, 1)));
        }
    }
#endif
    // Handles the leftover columns of an affine row and the whole of a perspective row.
    for (; x <= x1; ++x) {
        const double px = double(x);
        double mx = px * m[0] + py * m[4] + m[12];
        double my = px * m[1] + py * m[5] + m[13];
        if (!affine) {
            const double w = px * m[3] + py * m[7] + m[15];
            mx /= w;
            my /= w;
        }
        const double u = t.a * mx + t.c * my + t.tx;
        const double v = t.b * mx + t.d * my + t.ty;
        out[x - x0].a = m_radial ? float(std::sqrt(u * u + v * v)) : float(u);
    }
    const int n = x1 - x0 + 1;
    // The n <= 0 test also protects the conversion to size_t further down; ColoursAt does nothing
    // for such a row.
    if (!RowInvariant() || n <= 0) {
        ColoursAt(out, n);
        return true;
    }
    RowMemo* memo = MemoOf(y);
    if (!memo) {
        ColoursAt(out, n);
        return true;
    }
    const std::size_t count = std::size_t(n);
    // The same bits, so the same colours.
    bool same = memo->first == x0 && memo->parameters.size() == count;
    // Compares bits rather than values, so 0.0 and -0.0 count as different while identical NaNs
    // match. RowInvariant just says that a match is likely; this loop is what permits the reuse.
    for (std::size_t i = 0; same && i < count; ++i)
        same = std::memcmp(&memo->parameters[i], &out[i].a, sizeof(float)) == 0;
    if (same) {
        std::copy(memo->colours.begin(), memo->colours.end(), out);
        return true;
    }
    // The parameters must be saved before ColoursAt runs, as it overwrites the alpha fields that
    // hold them. The finished colours are stored after it, keeping both vectors the same length.
    memo->first = x0;
    memo->parameters.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        memo->parameters[i] = out[i].a;
    ColoursAt(out, n);
    memo->colours.assign(out, out + count);
    return true;
}

// Finds the memo for the band holding row y, or null when that band was not prepared, in which
// case the row is coloured without one. With bands of 16 rows and first band 2, row 40 uses
// m_memo, row 50 uses m_laterMemos[0] and row 10 gets null.
SR_GradientShader::RowMemo* SR_GradientShader::MemoOf(int y) const
{
    // Negative rows are caught before the division, which rounds towards zero and would put row -5
    // in band 0.
    if (m_bandRows <= 0 || y < 0)
        return &m_memo;
    const int k = y / m_bandRows - m_firstBand;
    if (k <= 0)
        return k == 0 ? &m_memo : nullptr;
    return std::size_t(k) <= m_laterMemos.size() ? &m_laterMemos[std::size_t(k - 1)] : nullptr;
}

// count includes the first band, which m_memo serves, so four bands need three later memos. A
// bandRows of zero or less turns banding off and leaves m_memo for every row. Resizing can move
// the memos, so no pointer from MemoOf may be in use during this call.
void SR_GradientShader::PrepareBands(int bandRows, int first, int count)
{
    m_bandRows = std::max(bandRows, 0);
    m_firstBand = m_bandRows > 0 ? first : 0;
    m_laterMemos.resize(m_bandRows > 0 ? std::size_t(std::max(count - 1, 0)) : 0);
    Forget();
}

// Clearing the parameters is enough to retire a memo: ShadeRow looks it up for non-empty rows, and
// a size of zero can't match those. The old colours stay until they are overwritten.
void SR_GradientShader::Forget()
{
    m_memo.parameters.clear();
    for (RowMemo& memo : m_laterMemos)
        memo.parameters.clear();
}

bool SR_GradientShader::RowInvariant() const
{
    // Only a gradient along the rows of an affine canvas matrix repeats its
    // parameters row by row: y reaches u through none of the terms.
    const double* m = m_canvasToModel;
    const GR_Matrix2x3& t = m_modelToTexture;
    const bool affine = m[3] == 0.0 && m[7] == 0.0 && m[15] == 1.0;
    // y enters u as y * m[4] * t.a and y * m[5] * t.c, so one factor of each product has to be
    // zero. A radial gradient also depends on v and is ruled out.
    return affine && !m_radial && (m[4] == 0.0 || t.a == 0.0) && (m[5] == 0.0 || t.c == 0.0);
}

void SR_GradientShader::SetAdditiveColourTransform(float r, float g, float b, float a)
{
    // The memo holds colours after the transform but is matched by parameters alone, so without
    // this the next row could get colours from the old transform.
    Forget();
    SR_TextureSpaceDependentShader::SetAdditiveColourTransform(r, g, b, a);
}

void SR_GradientShader::SetMultiplicativeColourTransform(float r, float g, float b, float a)
{
    Forget();
    SR_TextureSpaceDependentShader::SetMultiplicativeColourTransform(r, g, b, a);
}

// ColourAt takes the parameter by value, which makes it possible to read it from the very pixel
// being overwritten.
void SR_GradientShader::ColoursAt(SR_Colour* inOut, int n) const
{
    for (int i = 0; i < n; ++i)
        ColourAt(inOut[i].a, inOut[i]);
}

// Samples the point of each component and ignores its box. The last component decides the colour,
// and an empty domain leaves out untouched.
void SR_GradientShader::shadeTextureSpace(GR_Domain2d const& d, SR_Colour& out) const
{
    for (GR_Domain2d::Component const& c : d.components())
        ColourAt(Parameter(c.m_point.x, c.m_point.y), out);
}

// Uses the first two stops, in either order: positions 1 and 0 are swapped so that m_low is 0. A
// single stop serves as both ends. No stops at all means opaque black.
SR_GradientShaderDual::SR_GradientShaderDual(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& canvasToModel,
                                             std::vector<SR_GradientShader::ColourPos> const& stops, bool radial,
                                             bool deformable)
    : SR_GradientShader(modelToTexture, canvasToModel, radial)
{
    m_deformable = deformable;
    m_transparent = anyTranslucent(stops);
    if (stops.empty()) {
        m_lowColour = m_highColour = SR_ColourNonPreMul(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    const SR_GradientShader::ColourPos& first = stops[0];
    const SR_GradientShader::ColourPos& second = stops.size() > 1 ? stops[1] : stops[0];
    const bool firstLow = first.position < second.position;
    const SR_GradientShader::ColourPos& low = firstLow ? first : second;
    const SR_GradientShader::ColourPos& high = firstLow ? second : first;
    m_low = low.position;
    m_high = high.position;
    m_range = m_high - m_low;
    m_lowColour = low.colour;
    m_highColour = high.colour;
}

void SR_GradientShaderDual::ColourAt(float t, SR_Colour& out) const
{
    SR_ColourNonPreMul c;
    // A non-finite parameter (a degenerate matrix) takes the low colour.
    if (t <= m_low || std::isnan(t))
        c = m_lowColour;
    else if (t >= m_high)
        c = m_highColour;
    else {
        // Reached only with t strictly between the two positions, so m_range is above zero. With
        // ends at 0.25 and 0.75, t = 0.5 gives f = 0.5.
        const float f = (t - m_low) / m_range;
        if (m_active || m_transparent) {
            c = lerp(m_lowColour, m_highColour, f);
        } else {
            c = lerp(m_lowColour, m_highColour, f);
            c.a = 1.0f;
        }
    }
    Transform(c, out);
}

// Builds a balanced tree over stops[first..last], which must not be empty, with the middle stop at
// the root. previous and next are non-owning pointers to the stops just before and after within
// this subtree. For stops 0 to 4 the root is stop 2, its previous is stop 1 and its next is stop
// 3.
SR_GradientShaderMultiple::ColourTree::ColourTree(std::vector<SR_GradientShader::ColourPos> const& stops, int first,
                                                  int last)
{
    const int c = first + (last - first + 1) / 2;
    colour = stops[std::size_t(c)].colour;
    position = stops[std::size_t(c)].position;
    if (first < c) {
        left = std::make_unique<ColourTree>(stops, first, c - 1);
        const ColourTree* n = left.get();
        while (n->right)
            n = n->right.get();
        previous = n;
    }
    if (c < last) {
        right = std::make_unique<ColourTree>(stops, c + 1, last);
        const ColourTree* n = right.get();
        while (n->left)
            n = n->left.get();
        next = n;
    }
}

// Walks down until t lies between a node and its previous or next stop, then interpolates. Beyond
// either end the outermost colour is used. With stops at 0, 0.5 and 1, t = 0.25 stops at the root
// and mixes stops 0 and 0.5 with a fraction of 0.5.
void SR_GradientShaderMultiple::ColourTree::Search(float t, SR_ColourNonPreMul& out) const
{
    const ColourTree* n = this;
    // NaN fails every comparison below, so it is dealt with first and gets the leftmost stop's
    // colour.
    if (std::isnan(t)) {
        while (n->left)
            n = n->left.get();
        out = n->colour;
        return;
    }
    for (;;) {
        if (t < n->position) {
            if (!n->previous) {
                out = n->colour;
                return;
            }
            if (t < n->previous->position && n->left) {
                n = n->left.get();
                continue;
            }
            const float span = n->position - n->previous->position;
            out = lerp(n->previous->colour, n->colour, (t - n->previous->position) / span);
            return;
        }
        if (!n->next) {
            out = n->colour;
            return;
        }
        // Strictly greater, so a t equal to the next position is settled here, either with a
        // fraction of 1 or as a hard edge.
        if (t > n->next->position && n->right) {
            n = n->right.get();
            continue;
        }
        const float span = n->next->position - n->position;
        // Two stops at one position are a hard edge: the later one's colour.
        out = span > 0.0f ? lerp(n->colour, n->next->colour, (t - n->position) / span) : n->next->colour;
        return;
    }
}

SR_GradientShaderMultiple::SR_GradientShaderMultiple(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& canvasToModel,
                                                     std::vector<SR_GradientShader::ColourPos> const& stops,
                                                     bool radial, bool deformable)
    : SR_GradientShader(modelToTexture, canvasToModel, radial)
{
    m_deformable = deformable;
    m_transparent = anyTranslucent(stops);
    if (!stops.empty())
        m_root = std::make_unique<ColourTree>(stops, 0, int(stops.size()) - 1);
    // Equal neighbours still count as sorted. For unsorted stops m_ascending stays empty, and
    // ColoursAt then goes through the tree for each pixel.
    if (std::is_sorted(stops.begin(), stops.end(),
                       [](auto const& a, auto const& b) { return a.position < b.position; }))
        m_ascending = stops;
}

// Without a transform and with opaque stops, alpha is 1 and premultiplying would change nothing,
// so the channels are copied.
void SR_GradientShaderMultiple::Finish(SR_ColourNonPreMul const& c, SR_Colour& out) const
{
    if (m_active)
        Transform(c, out);
    else if (m_transparent)
        out = c.Premultiplied();
    else
        out = SR_Colour(c.b, c.g, c.r, c.a);
}

void SR_GradientShaderMultiple::ColoursAt(SR_Colour* inOut, int n) const
{
    const std::size_t count = m_ascending.size();
    if (!m_root || count < 2) {
        SR_GradientShader::ColoursAt(inOut, n);
        return;
    }
    // Strictly inside (p[k], p[k + 1]) every path of the tree interpolates
    // the same two stops; at a stop, outside or at NaN the tree decides.
    std::size_t k = 0;
    for (int i = 0; i < n; ++i) {
#if defined(__SSE2__)
        // Four parameters strictly between the same two stops, without a
        // colour transform: the steps below in vector lanes.
        if (!m_active) {
            const SR_GradientShader::ColourPos& a = m_ascending[k];
            const SR_GradientShader::ColourPos& b = m_ascending[k + 1];
            const __m128 low = _mm_set1_ps(a.position), high = _mm_set1_ps(b.position);
            const __m128 fromB = _mm_set1_ps(a.colour.b), fromG = _mm_set1_ps(a.colour.g);
            const __m128 fromR = _mm_set1_ps(a.colour.r), fromA = _mm_set1_ps(a.colour.a);
            const __m128 spanB = _mm_set1_ps(b.colour.b - a.colour.b), spanG = _mm_set1_ps(b.colour.g - a.colour.g);
            const __m128 spanR = _mm_set1_ps(b.colour.r - a.colour.r), spanA = _mm_set1_ps(b.colour.a - a.colour.a);
            const __m128 width = _mm_set1_ps(b.position - a.position);
            while (i + 3 < n) {
                const __m128 t4 = _mm_set_ps(inOut[i + 3].a, inOut[i + 2].a, inOut[i + 1].a, inOut[i].a);
                // All four lanes must pass. A NaN lane fails both comparisons and sends the group
                // to the scalar code below, one pixel at a time.
                if (_mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(t4, low), _mm_cmplt_ps(t4, high))) != 0xf)
                    break;
                // A channel of four pixels per vector: the same product and
                // sum per channel as one pixel's lerp below.
                const __m128 f = _mm_div_ps(_mm_sub_ps(t4, low), width);
                __m128 cb = _mm_add_ps(fromB, _mm_mul_ps(spanB, f));
                __m128 cg = _mm_add_ps(fromG, _mm_mul_ps(spanG, f));
                __m128 cr = _mm_add_ps(fromR, _mm_mul_ps(spanR, f));
                __m128 ca = _mm_add_ps(fromA, _mm_mul_ps(spanA, f));
                if (m_transparent) {
                    cb = _mm_mul_ps(cb, ca);
                    cg = _mm_mul_ps(cg, ca);
                    cr = _mm_mul_ps(cr, ca);
                }
                // Turns four vectors of one channel each into four pixels in the order b, g, r, a.
                // The stores rely on those four floats lying next to each other in SR_Colour, and
                // they replace parameters already loaded into t4.
                _MM_TRANSPOSE4_PS(cb, cg, cr, ca);
                _mm_storeu_ps(&inOut[i].b, cb);
                _mm_storeu_ps(&inOut[i + 1].b, cg);
                _mm_storeu_ps(&inOut[i + 2].b, cr);
                _mm_storeu_ps(&inOut[i + 3].b, ca);
                i += 4;
            }
            // The inner loop may have consumed the row exactly; without this check the scalar code
            // would read past its end.
            if (i >= n)
                break;
        }
#endif
        const float t = inOut[i].a;
        if (!(t > m_ascending[k].position && t < m_ascending[k + 1].position)) {
            if (!(t > m_ascending.front().position && t < m_ascending.back().position)) {
                ColourAt(t, inOut[i]);
                continue;
            }
            // upper_bound finds the first stop beyond t, and the one before it starts the
            // interval. With stops at 0, 0.5 and 1, t = 0.7 gives index 2 and so k = 1.
            k = std::size_t(std::upper_bound(m_ascending.begin(), m_ascending.end(), t,
                                             [](float v, auto const& s) { return v < s.position; })
                            - m_ascending.begin())
                - 1;
            // Here t sits exactly on a stop, such as 0.5 in that example, where a hard edge is
            // possible, so the tree picks the colour.
            if (!(t > m_ascending[k].position)) {
                k = 0;
                ColourAt(t, inOut[i]);
                continue;
            }
        }
        const SR_GradientShader::ColourPos& a = m_ascending[k];
        const SR_GradientShader::ColourPos& b = m_ascending[k + 1];
        // lerp, written out so that it stays in registers.
        const float f = (t - a.position) / (b.position - a.position);
        SR_ColourNonPreMul c;
        c.b = a.colour.b + (b.colour.b - a.colour.b) * f;
        c.g = a.colour.g + (b.colour.g - a.colour.g) * f;
        c.r = a.colour.r + (b.colour.r - a.colour.r) * f;
        c.a = a.colour.a + (b.colour.a - a.colour.a) * f;
        // The same three cases as Finish; the two must stay in step, or single pixels and rows
        // would come out different.
        if (m_active)
            Transform(c, inOut[i]);
        else if (m_transparent)
            inOut[i] = SR_Colour(c.b * c.a, c.g * c.a, c.r * c.a, c.a);
        else
            inOut[i] = SR_Colour(c.b, c.g, c.r, c.a);
    }
}

void SR_GradientShaderMultiple::ColourAt(float t, SR_Colour& out) const
{
    // With no stops the colour is opaque black, which still passes through the colour transform,
    // as in the two-stop shader.
    if (!m_root) {
        Transform(SR_ColourNonPreMul(0.0f, 0.0f, 0.0f, 1.0f), out);
        return;
    }
    SR_ColourNonPreMul c;
    m_root->Search(t, c);
    Finish(c, out);
}
