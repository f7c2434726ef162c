#pragma once

// SR_Sampling: the accumulator of one canvas row while its objects are
// shaded front to back. Each pixel keeps the sub-pixel coverage already
// resolved and the colour gathered so far, so that an object further back
// contributes only where nothing opaque lies in front. Transparent colours
// are kept exactly, as per-pixel lists of regions under their composite
// colour (a pixel's first two nodes its own, the others from an
// SR_TSP_MemoryPool), or approximated by thinning the
// coverage to the colour's opacity (screen door). The accumulator also holds
// the clipping masks of enclosing stencils, the coverage of the current
// flatten group and the back-projector of the object being shaded.

#include "Service/Canvas/Software/SR_Colour.h"
#include "Service/Canvas/Software/SR_SamplingMask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <memory>
#include <vector>

class GR_ShaderBackProjector;
class SR_LayerContainer;
struct SR_TSP_MemoryPool;

struct SR_SubPixel
{
    SR_SamplingMask coverage;
    SR_Colour colour;

    // Adds c weighted by the fraction of the pixel m covers.
    void Add(const SR_SamplingMask& m, const SR_Colour& c)
    {
        if (coverage.IsEmpty() && m.IsFull()) {
            colour = c;
            coverage.SetFull();
            return;
        }
        if (m.IsEmpty())
            return;
        const float f = m.Coverage();
        if (!(f > 0.0f))
            return;
        colour += c * f;
        coverage.Union(m);
    }
};

struct SR_TransparencySubPixel
{
    SR_SamplingMask mask;
    // Kept in a list's head: the regions cover the pixel whole and none is
    // emptied, so a full mask added behind them shares each region whole
    // and leaves nothing over. Only adds that keep both set it; an opaque
    // add, which takes samples from the regions, clears it.
    bool closed = false;
    SR_TransparencySubPixel* next = nullptr;
    SR_Colour colour;

    // Adds the transparent colour c behind the regions from this one on.
    void ClipAndAdd(SR_SamplingMask& m, const SR_Colour& c, SR_TSP_MemoryPool& pool);
    // ClipAndAdd of a full mask m.
    void AddBehindAll(SR_SamplingMask& m, const SR_Colour& c, SR_TSP_MemoryPool& pool);
    // ClipAndAdd of a partial mask m in AVX2 vectors, where the processor
    // has them.
    void ClipAndAddWide(SR_SamplingMask& m, const SR_Colour& c, SR_TSP_MemoryPool& pool);
    // AddBehindAll in AVX2 vectors, where the processor has them.
    void AddBehindAllWide(SR_SamplingMask& m, const SR_Colour& c, SR_TSP_MemoryPool& pool);
    // ClipAndAdd of a partial mask in SSE2 vectors, or plainly, on any
    // processor.
    void ClipAndAddNarrow(SR_SamplingMask& m, const SR_Colour& c, SR_TSP_MemoryPool& pool);
};

// Region nodes in blocks of one canvas width; rewound for every row.
struct SR_TSP_MemoryPool
{
    struct Block
    {
        Block* next = nullptr;
        // 32 bits: a block holds one node per pixel of the canvas width.
        std::uint32_t count = 0;
        SR_TransparencySubPixel* nodes = nullptr;
    };

    int nodesPerBlock = 0;
    Block* current = nullptr;
    Block* first = nullptr;

    SR_TransparencySubPixel* Allocate(SR_SamplingMask& m, const SR_Colour& c)
    {
        if (current->count >= std::uint32_t(nodesPerBlock))
            NextBlock();
        SR_TransparencySubPixel* node = &current->nodes[current->count++];
        node->mask = m;
        node->closed = false;
        node->next = nullptr;
        node->colour = c;
        return node;
    }
    // Moves on to a block with room, made when there is none.
    void NextBlock();
    // Gives back the node allocated last.
    void GiveBack() { --current->count; }
    void Rewind();
};

class SR_Sampling
{
public:
    SR_Sampling(int width, int y, bool exactTransparency, bool antiAliasedMasks, SR_TSP_MemoryPool* pool);
    SR_Sampling(const SR_Sampling&) = delete;
    SR_Sampling& operator=(const SR_Sampling&) = delete;
    ~SR_Sampling();

    static SR_TSP_MemoryPool* CreatePool(int nodesPerBlock);
    static void DeletePool(SR_TSP_MemoryPool* pool);

    void Reset(int y);
    bool Full() const;

    // Rows that repeat: a layer container that shaded row y - 1 into this
    // sampling marks it as its own; when row y shades the same, the container
    // moves the row on to y instead of shading it again, and Compose copies
    // the row above where its pixels did not depend on the target. Reset
    // forgets the owner, and so does screen-door thinning (its patterns
    // change from one use to the next).
    void MarkRowOf(const SR_LayerContainer* owner)
    {
        m_rowOwner = m_thinned ? nullptr : owner;
        m_repeatsThrough = kNoRun;
    }
    bool HoldsRowOf(const SR_LayerContainer* owner, int line) const
    {
        return owner && m_rowOwner == owner && y == line;
    }
    // The last row of the run of repeating rows that the held row is in, as
    // its owner found it at the run's first row; none after a reset or a
    // shaded row.
    int RepeatsThrough() const { return m_repeatsThrough; }
    int KeepRepeatsThrough(int last)
    {
        m_repeatsThrough = last;
        return last;
    }
    // KeepRepeatsThrough of what line's owner found for line ahead of it.
    int KeepRepeatsThrough(int last, int line)
    {
        m_repeatsAskedFor = line;
        return KeepRepeatsThrough(last);
    }
    // Whether the held row's owner has found where line's run ends.
    bool AskedRepeatsFor(int line) const { return m_repeatsAskedFor == line; }
    // The row's records are not read after the next Compose, but for the
    // reset: Compose may clear them as it reads them, while they are at
    // hand, and the reset then leaves them.
    void ClearWhenComposed() { m_clearWhenComposed = true; }
    void MoveRowTo(int line)
    {
        y = line;
        m_clearWhenComposed = false;
        m_clipping.clear();
        m_moved = true;
    }
    // The last row through which the held row, moved on from the one above,
    // repeats unchanged: its own row when it was shaded.
    int MovedThrough() const { return m_moved && m_repeatsThrough > y ? m_repeatsThrough : y; }
    // Rows y + 1 .. last, which repeat the held row, were written as copies
    // of the held row's pixels (a whole row copy, CopiesWholeRow): the row
    // moves on to last, composed at lastRow.
    void CopiedThrough(int last, const void* lastRow)
    {
        MoveRowTo(last);
        m_composedRow = lastRow;
        m_composedLine = last;
    }
    void SetFlattenActive(bool on);
    bool FlattenActive() const { return m_flattenActive; }
    void PushMask(const SR_MaskLine& mask) { m_clipping.push_back(&mask); }
    void PopMask() { m_clipping.pop_back(); }
    bool HasMasks() const { return !m_clipping.empty(); }
    void ClipWithClippingPlane(int x, SR_SamplingMask& m) const;

    // AddNoAlpha of a full mask where that is a plain store (an empty pixel,
    // no flatten group, no transparency lists); false when it is not. The
    // caller widens the drawn range over the filled pixels (Widen) before the
    // row is used again.
    bool FillEmpty(int x, const SR_Colour& c)
    {
        SR_SubPixel& pixel = m_pixels[x];
        if (!pixel.coverage.IsEmpty() || m_listsInUse || m_flattenActive)
            return false;
        pixel.colour = c;
        pixel.coverage.SetFull();
        m_drawn[x] = 1;
        // Widen tells the row a pixel is hidden: a store fewer a pixel.
        m_hidden[std::size_t(x) >> 6] |= std::uint64_t(1) << (x & 63);
        return true;
    }
    // FillEmpty of pixels x .. last while their masks in line are empty
    // (full pixels of a run) and their coverage is; the first pixel not
    // filled is returned. Over a line that keeps runs, x .. last lie in one
    // of its runs (FillColours and BlendRun too).
    int FillRun(int x, int last, const SR_MaskLine& line, const SR_Colour& c)
    {
        if (m_listsInUse || m_flattenActive)
            return x;
        const int first = x;
        SR_SubPixel* pixels = m_pixels.get();
        // A line's own runs hold no mask: there only coverage stops the fill.
        const bool bare = line.KeepsRuns();
        for (; x <= last && (bare || line[x].IsEmpty()) && pixels[x].coverage.IsEmpty(); ++x) {
            pixels[x].colour = c;
            pixels[x].coverage.SetFull();
        }
        if (x == first)
            return x;
        ++m_runCount;
        m_runLast[first] = x - 1;
        m_runStarts[std::size_t(first) >> 6] |= std::uint64_t(1) << (first & 63);
        MarkFilled(first, x - 1);
        return x;
    }
    // FillRun with a colour of its own for each pixel: pixel x takes
    // colours[x - first] (opaque, as FillEmpty takes it). With fullMasks,
    // over the pixels whose masks in line are full instead.
    int FillColours(int x, int last, const SR_MaskLine& line, const SR_Colour* colours, bool fullMasks = false)
    {
        if (m_listsInUse || m_flattenActive)
            return x;
        const int first = x;
        SR_SubPixel* pixels = m_pixels.get();
        const bool bare = !fullMasks && line.KeepsRuns();
        for (; x <= last && (fullMasks ? line[x].IsFull() : bare || line[x].IsEmpty()) && pixels[x].coverage.IsEmpty();
             ++x) {
            pixels[x].colour = colours[x - first];
            pixels[x].coverage.SetFull();
        }
        if (x > first)
            MarkFilled(first, x - 1);
        return x;
    }
    // AddWithAlpha of a full mask and the transparent c over pixels x ..
    // last while their masks in line are empty (a run's); the first pixel not
    // done is returned.
    int BlendRun(int x, int last, const SR_MaskLine& line, const SR_Colour& c);
    // Whether pixel x's coverage is full: nothing added later shows there.
    bool Hidden(int x) const { return m_hidden[std::size_t(x) >> 6] >> (x & 63) & 1u; }
    // Hidden's bits, pixel x at bit x & 63 of word x >> 6.
    const std::uint64_t* HiddenWords() const { return m_hidden.get(); }
    // Whether any pixel of from .. to is not hidden.
    bool AnyVisible(int from, int to) const { return NextOf(from, to, true) <= to; }
    bool AnyHidden(int from, int to) const { return NextOf(from, to, false) <= to; }
    // The first hidden pixel of from .. to; to + 1 when none is.
    int FirstHidden(int from, int to) const { return NextOf(from, to, false); }
    // No pixel was hidden since the reset: most rows of transparent shapes
    // hide none, and need not read their words.
    bool NoneHidden() const { return !m_hidden[kAnyHidden]; }
    // NoneHidden answers false whatever the row (on): a test compares the
    // two ways.
    void ReadHiddenWordsAlways(bool on)
    {
        m_readHiddenAlways = on;
        m_hidden[kAnyHidden] |= std::uint64_t(on);
    }
    // The runs of pixels from .. to whose coverage is not full, in order:
    // visit(first, last) for each.
    template <class Visit>
    void ForVisible(int from, int to, Visit visit) const
    {
        int x = from;
        while (x <= to) {
            x = NextOf(x, to, true);
            if (x > to)
                return;
            const int end = NextOf(x, to, false);
            visit(x, end - 1);
            x = end;
        }
    }
    // Pixels first .. last may have been drawn; some may have been filled
    // (FillEmpty, FillRun, FillColours), and so hidden.
    void Widen(int first, int last)
    {
        if (first > last)
            return;
        m_hidden[kAnyHidden] = 1;
        m_nothingDrawn = false;
        m_lowest = first < m_lowest ? first : m_lowest;
        m_highest = last > m_highest ? last : m_highest;
    }
    void AddNoAlpha(int x, SR_SamplingMask& m, const SR_Colour& c)
    {
        SR_SubPixel& pixel = m_pixels[x];
        if (m.IsEmpty() || pixel.coverage.IsFull())
            return;
        if (pixel.coverage.IsEmpty() && m.IsPartial() && !m_flattenActive && !m_listsInUse) {
            // The first mask over a pixel: one count of its samples tells
            // whether it adds nothing, some, or covers the pixel whole.
            const int area = m.Area();
            if (area == 0) {
                m.SetEmpty();
            } else {
                pixel.colour += c * (float(area) * 0.00390625f);
                pixel.coverage = m;
                if (area == 256) {
                    pixel.coverage.SetFull();
                    markHidden(m_hidden.get(), std::size_t(x));
                }
            }
            MarkDrawn(x);
            return;
        }
        m.Difference(pixel.coverage);
        if (m_flattenActive || m_listsInUse) {
            AddNoAlphaBehind(x, m, c);
            return;
        }
        // Without lists what is left is added to the pixel (AddOpaque).
        if (m.IsPartial() && m.NoBitsSet())
            m.SetEmpty();
        if (!m.IsEmpty())
            pixel.Add(m, c);
        Finish(x, m);
    }
    // AddNoAlpha of a full mask. Over a partly covered pixel without lists
    // the colour takes the samples the pixel has left, and the pixel ends
    // covered whole with every bit set, as the mask's difference, add and
    // union leave it.
    void AddFullNoAlpha(int x, const SR_Colour& c)
    {
        SR_SubPixel& pixel = m_pixels[x];
        if (!pixel.coverage.IsPartial() || m_flattenActive || m_listsInUse) {
            SR_SamplingMask full = SR_SamplingMask::Full();
            AddNoAlpha(x, full, c);
            return;
        }
        const int rest = 256 - pixel.coverage.Area();
        if (rest > 0)
            pixel.colour += c * (float(rest) * 0.00390625f);
        std::fill(std::begin(pixel.coverage.rows), std::end(pixel.coverage.rows), 0xffffffffu);
        pixel.coverage.SetFull();
        markHidden(m_hidden.get(), std::size_t(x));
        MarkDrawn(x);
    }
    void AddWithAlpha(int x, SR_SamplingMask& m, const SR_Colour& c)
    {
#if defined(__x86_64__)
        // Thinning goes straight to its vector form.
        if (m_thinsWide && c.a > 0.0f && c.a < 1.0f && !m_flattenActive) {
            if (!m.IsEmpty() && !m_pixels[x].coverage.IsFull())
                thinOneWide(x, m, c);
            return;
        }
#endif
        addWithAlpha(x, m, c);
    }
    // AddWithAlpha of each mask of line from x on, at most to last, while
    // the masks are not empty, each emptied after (a shape's edge pixels
    // in a row); the first pixel not done is returned. Thinned in AVX2
    // vectors in one loop where AddWithAlpha would thin them so
    // (ThinsEdges).
    bool ThinsEdges(const SR_Colour& c) const
    {
        return m_thinsWide && c.a > 0.0f && c.a < 1.0f && !m_flattenActive;
    }
    // Exact transparency clips the stretch into the pixels' lists in one
    // loop with AVX2 vectors, where the processor has them.
    bool ClipsEdges(const SR_Colour& c) const
    {
        return m_clipsWide && c.a > 0.0f && c.a < 1.0f && !m_flattenActive;
    }
    // AddEdges takes the stretch in a loop of its own: worth asking for
    // rather than adding pixel by pixel.
    bool AddsEdgesAtOnce(const SR_Colour& c) const { return ThinsEdges(c) || ClipsEdges(c); }
    int AddEdges(int x, int last, SR_MaskLine& line, const SR_Colour& c)
    {
#if defined(__x86_64__)
        if (ThinsEdges(c))
            return thinEdges(x, last, line, c);
        if (ClipsEdges(c))
            return clipEdges(x, last, line, c);
#endif
        for (; x <= last && !line[x].IsEmpty(); ++x) {
            AddWithAlpha(x, line[x], c);
            line[x].SetEmpty();
        }
        return x;
    }
    // A shape's row of the transparent colour c over line's drawn range:
    // in each stretch of visible pixels, in order, a pixel of one of runs
    // whose mask is empty is covered whole (BlendRun from it), a pixel with
    // a mask adds it (AddEdges from it, emptying the masks). Where the colour
    // is thinned in AVX2 vectors (ThinsEdges), the row goes in one loop, and
    // takes the pixels line left passed by without a sample (LeavePassed)
    // as their masks without samples.
    void ThinRow(SR_MaskLine& line, std::span<const SR_MaskLine::Run> runs, const SR_Colour& c);
    // The same row into the exact lists: in one loop where the stretches
    // are clipped in AVX2 vectors (ClipsEdges), else by BlendRun and
    // AddEdges.
    void ClipRow(SR_MaskLine& line, std::span<const SR_MaskLine::Run> runs, const SR_Colour& c);
    void AddOpaque(int x, SR_SamplingMask& m, const SR_Colour& c);
    void AddTransparent(int x, SR_SamplingMask& m, const SR_Colour& c);

    // Writes the row into pixels of channels elements each (8-bit channels
    // up to 255, 16-bit ones up to 32767).
    // previous, when given, is the target's row above row.
    template <class T>
    void Compose(const SR_Options& options, T* row, unsigned char channels, unsigned char rOff, unsigned char gOff,
                 unsigned char bOff, unsigned char aOff, const T* previous = nullptr) const;

    // Compose would write every channel of the whole row as a copy of
    // previous, the target's row above: nothing of the row is read or kept.
    template <class T>
    bool CopiesWholeRow(const SR_Options& options, unsigned char channels, unsigned char rOff, unsigned char gOff,
                        unsigned char bOff, unsigned char aOff, const T* previous) const
    {
        const bool copy = channels == 4 && options.writeAlpha;
        return !m_nothingDrawn && m_lowest == 0 && m_highest == m_width - 1
               && copiesRowAbove(previous, composeFormat(channels, rOff, gOff, bOff, aOff, copy, sizeof(T)));
    }

    // The loops screen-door thinning may take, each giving the same pixels:
    // masks in SSE2 vectors counted by SSE2, counted by popcnt, in AVX2
    // vectors, or in AVX2 vectors whose rows count by vpopcntq. A sampling
    // takes the best the processor has; a test may ask for a lesser one (a
    // better one than the processor has is not taken).
    enum class ThinningLoop : std::uint8_t { eSse2, eCounted, eWide, eWideCounted };
    void UseThinningLoop(ThinningLoop loop);
    // The screen-door patterns this sampling's thinning takes in turn, from
    // the first order on.
    SR_Thinning& Thinning() { return m_thinning; }
    // Compose writes runs of four drawn pixels in AVX2 vectors where the
    // processor has them; a test may ask for the SSE2 loop (off).
    void UseWideCompose(bool on);
    // Closed lists of a pixel's own two regions keep their colours and first
    // area in pixel order (PairSlot), where the lists are clipped in AVX2
    // vectors; a test may ask for the lists alone (off).
    void UsePairSlots(bool on) { m_pairSlots = on && m_clipsWide; }
    // Where lists are clipped in AVX2 vectors, a run over pixels without
    // coverage of their own takes spans and the pixels between them in one
    // loop, and the pixel after each pair with it where that is a pair too;
    // a test may ask for the loop by spans, one pixel a step (off).
    void BlendRunsInOneLoop(bool on)
    {
        m_runsInOneLoop = on;
    }
    // A row whose records were not written since the reset composes its
    // pairs, its spans and its other pixels each in a loop of their own, over
    // bit words of where they lie; a test may ask for the one loop over all
    // pixels in order (off).
    void ComposeByKind(bool on) { m_composesByKind = on; }
    // Whether pixel x's list is held so.
    bool HeldAsPair(int x) const { return m_listsInUse && m_forms[x] == ePair; }
    ThinningLoop ThinningLoopInUse() const { return m_thinLoop; }

    int width() const { return m_width; }
    int y = 0;
    bool ExactTransparency() const { return m_exact; }
    // Transparent colours are added by screen-door thinning.
    bool ThinsTransparency() const { return !(m_exact && m_pool); }
    bool AntiAliasedMasks() const { return m_antiAliasedMasks; }
    const SR_SubPixel& Pixel(int x) const { return m_pixels[x]; }
    // Pixel x's regions; a pixel of a span shares the span's one region.
    const SR_TransparencySubPixel* List(int x) const
    {
        if (!m_listsInUse)
            return nullptr;
        if (InSpan(x))
            return spanRegion(spanStartOf(x));
        if (m_forms[x] == ePair)
            pairToNodes(x);
        return m_lists[x];
    }

    SR_MaskLine& ShapeLine() { return m_shapeLine; }
    SR_MaskLine& GroupLine() { return m_groupLine; }
    // Bit x % 64 of word x / 64: pixel x of the group line may hold coverage
    // of the colour group being shaded; zero between groups.
    std::vector<std::uint64_t>& GroupTouched() { return m_groupTouched; }
    // The line a stencil builds its mask in, one for each depth of stencils
    // inside stencils (the masks pushed when it starts).
    SR_MaskLine& StencilLine(std::size_t depth);
    std::size_t MaskDepth() const { return m_clipping.size(); }
    // The band of rows of a frame that this sampling shades: objects keep
    // what they carry from row to row once for each band (0 for a frame
    // shaded whole).
    int Band() const { return m_band; }
    void SetBand(int band) { m_band = band; }
    SR_WideMaskLine& CounterLine() { return m_counterLine; }
    // Scratch colours for one row of a shader, width() of them.
    SR_Colour* RowColours() { return m_rowColours.get(); }
    GR_ShaderBackProjector* BackProjector() const { return m_backProjector; }
    void SetBackProjector(GR_ShaderBackProjector* bp) { m_backProjector = bp; }

private:
    // Compose's work; kCounted takes partial regions' areas from the
    // processor's bit count (composeCounted, where it has one).
    template <class T, bool kCounted>
    void composeRow(const SR_Options& options, T* row, unsigned char channels, unsigned char rOff, unsigned char gOff,
                    unsigned char bOff, unsigned char aOff, const T* previous) const;
    // composeRow's loop for four-byte pixels written opaque, red first or
    // blue first, with transparency lists in use or not; kClear (without
    // lists) clears each record once it is written, as the reset would;
    // kBare (with lists) reads no record, as none was written since the
    // reset.
    template <bool kCounted, bool kRedFirst, bool kLists, bool kClear = false, bool kBare = false>
    bool composeFours(unsigned char* row) const;
    // composeFours's pixels of the span starting at first; its last pixel
    // is returned. kBare: no record was written since the reset.
    template <bool kCounted, bool kRedFirst, bool kBare>
    int composeSpan(int first, unsigned char* row) const;
    // composeFours's loop for rows without records (kBare), by kind of
    // pixel: pairs, spans, then lists and undrawn pixels.
    template <bool kCounted, bool kRedFirst>
    bool composeBareByKind(unsigned char* row) const;
    template <class T>
    void composeCounted(const SR_Options& options, T* row, unsigned char channels, unsigned char rOff,
                        unsigned char gOff, unsigned char bOff, unsigned char aOff, const T* previous) const;
    // composeCounted built for AVX2 (m_composesWide).
    template <class T>
    void composeCountedWide(const SR_Options& options, T* row, unsigned char channels, unsigned char rOff,
                            unsigned char gOff, unsigned char bOff, unsigned char aOff, const T* previous) const;

    // The layout Compose writes, as it keeps it for the next row.
    static std::uint32_t composeFormat(unsigned char channels, unsigned char rOff, unsigned char gOff,
                                       unsigned char bOff, unsigned char aOff, bool copy, std::size_t size)
    {
        return std::uint32_t(channels) | std::uint32_t(rOff) << 4 | std::uint32_t(gOff) << 8 | std::uint32_t(bOff) << 12
               | std::uint32_t(aOff) << 16 | std::uint32_t(copy) << 20 | std::uint32_t(size) << 24;
    }
    // The row was moved on from the row composed last into previous, whose
    // drawn range did not depend on the target: its pixels are this row's.
    bool copiesRowAbove(const void* previous, std::uint32_t format) const
    {
        return m_moved && previous && m_composedAlone && m_composedRow == previous && m_composedLine == y - 1
               && m_composedFormat == format;
    }
    // Pixels first .. last were filled full: drawn and hidden.
    void MarkFilled(int first, int last)
    {
        std::memset(m_drawn.get() + first, 1, std::size_t(last - first + 1));
        for (int at = first; at <= last;) {
            const int word = at >> 6, upTo = std::min(last + 1, (word + 1) << 6);
            const int bits = upTo - at;
            const std::uint64_t ones = bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
            m_hidden[std::size_t(word)] |= ones << (at & 63);
            at = upTo;
        }
    }
    // Pixel x was added to.
    void MarkDrawn(int x)
    {
        m_nothingDrawn = false;
        m_drawn[x] = 1;
        m_lowest = x < m_lowest ? x : m_lowest;
        m_highest = x > m_highest ? x : m_highest;
    }
    // The pixel marked drawn after an add: a coverage with every bit set
    // becomes full, the flatten group takes m.
    void Finish(int x, const SR_SamplingMask& m)
    {
        SR_SamplingMask& coverage = m_pixels[x].coverage;
        if (coverage.IsPartial() && coverage.AllBitsSet())
            coverage.SetFull();
        if (coverage.IsFull())
            markHidden(m_hidden.get(), std::size_t(x));
        MarkDrawn(x);
        if (m_flattenActive)
            m_flatten[x].Union(m);
    }
    // The first pixel from x on, at most to + 1, that is visible (or, with
    // visible false, hidden).
    int NextOf(int x, int to, bool visible) const
    {
        while (x <= to) {
            const std::uint64_t word = visible ? ~m_hidden[std::size_t(x) >> 6] : m_hidden[std::size_t(x) >> 6];
            const std::uint64_t ahead = word >> (x & 63);
            if (ahead)
                return std::min(x + __builtin_ctzll(ahead), to + 1);
            x = (x | 63) + 1;
        }
        return to + 1;
    }
    // The first pixel from x on, at most last + 1, whose mask in masks is
    // not empty: four masks are looked at a time.
    static int runEnd(const SR_SamplingMask* masks, int x, int last)
    {
        constexpr std::int32_t kEmpty = SR_SamplingMask::eEmpty;
        while (x + 3 <= last
               && ((masks[x].state ^ kEmpty) | (masks[x + 1].state ^ kEmpty) | (masks[x + 2].state ^ kEmpty)
                   | (masks[x + 3].state ^ kEmpty))
                      == 0)
            x += 4;
        while (x <= last && masks[x].IsEmpty())
            ++x;
        return x;
    }
#if defined(__x86_64__)
    // AddBehindAllWide of a full mask behind the lone first region head of
    // pixel x, uncovered, where it leaves the pixel a pair: the region keeps
    // its samples under the composite colour, the pixel's own second node
    // takes the rest in c, closed. False, with nothing done, when the region
    // has no sample or every one.
    [[gnu::always_inline]] bool pairBehind(int x, SR_TransparencySubPixel* head, const SR_Colour& c);
#endif
    // A row's state for its stretches and runs of exact transparency
    // (clipStretch, blendExact), taken once by startExactRow; drewRow gives
    // the drawn range the pixels they drew.
    struct ExactRow;
    void startExactRow(ExactRow& row, const SR_Colour& c);
    void drewRow(const ExactRow& row);
    // BlendRun of exact transparency, without a flatten group.
    [[gnu::always_inline]] int blendExact(int x, int last, const SR_MaskLine& line, const SR_Colour& c,
                                          ExactRow& row);
    // BlendRun by screen-door thinning, without a flatten group: what
    // AddWithAlpha does to each pixel, in the same order.
    int ThinRun(int x, int last, const SR_MaskLine& line, const SR_Colour& c);
    // ThinRun's loop; kCounted counts the thinned samples by popcnt
    // (thinCounted, where the processor has it).
    template <bool kCounted>
    int thinPixels(int x, int last, const SR_MaskLine& line, const SR_Colour& c);
    int thinCounted(int x, int last, const SR_MaskLine& line, const SR_Colour& c);
    // thinCounted in AVX2 vectors, where the processor has them.
    int thinWide(int x, int last, const SR_MaskLine& line, const SR_Colour& c);
#if defined(__x86_64__)
    // The colour, its shares and the pattern order of the pixels thinned in
    // AVX2 vectors by one call; the order is stepped in a register and
    // stored back when the thinner goes.
    struct WideThinner;
    // thinWide's loop; kAllMade when the thinner has every order's words,
    // so that the loop makes no call; kVpopcnt counts a pixel's samples by
    // vpopcntq (eWideCounted).
    template <bool kAllMade, bool kVpopcnt>
    [[gnu::always_inline]] __attribute__((target("avx2,popcnt"))) int thinWidePixels(WideThinner& t, int x, int last,
                                                              const SR_SamplingMask* masks);
    // thinWidePiece's edges over pixels passed by without a sample, left empty,
    // from x to last at most while the masks are empty.
    template <bool kAllMade>
    [[gnu::always_inline]] __attribute__((target("avx2,popcnt"))) int thinWidePassed(WideThinner& t, int x, int last,
                                                                                     const SR_SamplingMask* masks);
    // The edges of a stretch and thinWidePixels over the run after them, as
    // ThinRow's loop (and thinEdges, without a run) takes them in turn.
    template <bool kAllMade, bool kVpopcnt>
    [[gnu::always_inline]] __attribute__((target("avx2,popcnt"))) int thinWidePiece(WideThinner& t, int x, int last,
                                                                                    int runFirst, int runLast,
                                                                                    SR_SamplingMask* masks);
    // ThinRow's loop.
    template <bool kAllMade, bool kVpopcnt>
    __attribute__((target("avx2,popcnt"))) void thinWideRow(SR_MaskLine& line, std::span<const SR_MaskLine::Run> runs,
                                                            const SR_Colour& c);
#endif
    // A thinned pixel's share of a colour of alpha a for each area (of
    // 256): float(area) / 256 / a, as the adds divide it, made once per
    // area while a stays the alpha asked for. Thinning a row of pixels of
    // ever-changing areas then takes no divide, and no branch on the area.
    float* ThinningShares(float a)
    {
        if (std::memcmp(&a, &m_sharesAlpha, sizeof a) != 0) {
            m_sharesAlpha = a;
            m_sharesLevel = SR_SamplingMask::ThinningLevel(a);
            m_sharesAll = false;
            std::fill(std::begin(m_shares), std::end(m_shares), std::numeric_limits<float>::quiet_NaN());
        }
        return m_shares;
    }
    // ThinningShares with the share of every area made, for the loops over
    // a row, which take them without asking (a row meets most areas; the
    // divides go in vectors, a lane each).
    float* AllThinningShares(float a);
    static float ThinningShare(float* shares, int area, float a)
    {
        float share = shares[area];
        if (std::isnan(share))
            share = shares[area] = float(area) * 0.00390625f / a;
        return share;
    }
    // The drawn range and row state after pixels done .. lastDone were
    // thinned (none when done < 0).
    void thinned(int done, int lastDone);
    // ThinRow by BlendRun and AddEdges.
    void thinRowByAdds(SR_MaskLine& line, std::span<const SR_MaskLine::Run> runs, const SR_Colour& c);
    // AddTransparent's work, inlined into AddWithAlpha.
    void addTransparent(int x, SR_SamplingMask& m, const SR_Colour& c);
    // AddTransparent by thinning, with the masks in vectors; kCounted as
    // thinPixels's (thinOneCounted).
    template <bool kCounted>
    void thinOne(int x, SR_SamplingMask& m, const SR_Colour& c);
    void thinOneCounted(int x, SR_SamplingMask& m, const SR_Colour& c);
    // AddEdges's loop in AVX2 vectors: each pixel as thinOneWide thins it.
    int thinEdges(int x, int last, SR_MaskLine& line, const SR_Colour& c);
#if defined(__x86_64__)
    // AddEdges's loop for exact transparency in AVX2 vectors: each pixel
    // as addWithAlpha adds it.
    __attribute__((target("avx2,popcnt"))) int clipEdges(int x, int last, SR_MaskLine& line, const SR_Colour& c);
    // clipEdges's work; atEdge: pixel x, at most last, has a mask.
    [[gnu::always_inline]] __attribute__((target("avx2"))) int clipStretch(int x, int last, SR_MaskLine& line,
                                                                           const SR_Colour& c, ExactRow& row,
                                                                           bool atEdge);
    // ClipRow's loop.
    __attribute__((target("avx2,popcnt"))) void clipWideRow(SR_MaskLine& line,
                                                            std::span<const SR_MaskLine::Run> runs, const SR_Colour& c);
    struct SpanWords;
    // addTransparent of the partial mask m over pixel x of a span, without
    // coverage: the lists ownList then ClipAndAddWide leave, made at once
    // (a mask without a sample leaves the pixel in its span).
    [[gnu::always_inline]] __attribute__((target("avx2,popcnt"))) void clipIntoSpan(int x, SR_SamplingMask& m,
                                                                                    const SR_Colour& c,
                                                                                    const SpanWords& words);
    // addTransparent of the partial mask m over pixel x, a pair without
    // coverage: the lists leavePair then ClipAndAddWide leave, made from
    // the pair's slot at once.
    [[gnu::always_inline]] __attribute__((target("avx2,popcnt"))) void clipIntoPair(int x, SR_SamplingMask& m,
                                                                                    const SR_Colour& c);
    // clipIntoSpan of a mask that shares samples, where the pixel's list
    // is not a pair: out of line, so that the pair's way makes no mask.
    [[gnu::noinline, gnu::cold]] __attribute__((target("avx2,popcnt"))) void
    clipIntoSpanListed(int x, SR_SamplingMask& m, const SR_Colour& c);
#endif
#if defined(__x86_64__)
    // thinOneWide's work on pixel x, not full, by the words keep: m becomes
    // the thinned mask (kThinsMask; else m is left for its caller to empty),
    // the pixel takes its share of the colour (shares of alpha, every
    // area's made with kAllShares); hidden holds the row's bits of full
    // pixels.
    template <bool kThinsMask, bool kAllShares, bool kVpopcnt>
    static __attribute__((target("avx2,popcnt"))) void thinMaskWide(SR_SubPixel& pixel, int x, std::uint64_t* hidden,
                                                                    SR_SamplingMask& m, const std::uint32_t* keep,
                                                                    __m128 colour, float alpha, float* shares);
    // thinWidePixels's work on pixel, not full, of the row's pixels from
    // row, by the words keep, which keep *keepArea samples; shares holds
    // every area's (AllThinningShares).
    template <bool kVpopcnt>
    static __attribute__((target("avx2,popcnt"))) void thinRunPixel(SR_SubPixel& pixel, const SR_SubPixel* row,
                                                                    std::uint64_t* hidden,
                                                                    const std::uint32_t* keep,
                                                                    const std::uint16_t* keepArea, __m128 colour,
                                                                    const float* shares);
#endif
    // AddWithAlpha by thinning, without a flatten group, in AVX2 vectors
    // (m_thinsWide).
    void thinOneWide(int x, SR_SamplingMask& m, const SR_Colour& c);
    // AddWithAlpha but by thinning in AVX2 vectors.
    void addWithAlpha(int x, SR_SamplingMask& m, const SR_Colour& c);
    // AddNoAlpha past the pixel's own coverage, with a flatten group or
    // transparency lists.
    void AddNoAlphaBehind(int x, SR_SamplingMask& m, const SR_Colour& c);

    // Spans: a stretch of uncovered pixels whose lists would each be one
    // whole region of the same colour keeps that region once. Only whole
    // transparent runs (BlendRun) make and add to spans; any other add to a
    // pixel of a span first gives the pixel its own list (ownList), so the
    // pixels and lists are always those the pixel-by-pixel adds would leave.
    struct Span
    {
        SR_Colour colour;
        int last;
    };
    // The records of spans by first pixel, and the words of where spans
    // start and of the pixels they hold.
    struct SpanWords
    {
        Span* spans;
        std::uint64_t* starts;
        std::uint64_t* in;
    };
    SpanWords spanWords() const { return {m_spans.get(), m_spanStarts.get(), m_inSpan.get()}; }
    bool InSpan(int x) const { return m_inSpan[std::size_t(x) >> 6] >> (x & 63) & 1u; }
    // The first pixel of the span holding x.
    int spanStartOf(int x) const { return spanStartIn(m_spanStarts.get(), x); }
    // spanStartOf by the words of where spans start.
    static int spanStartIn(const std::uint64_t* starts, int x)
    {
        int word = x >> 6;
        std::uint64_t bits = starts[std::size_t(word)] & (~std::uint64_t(0) >> (63 - (x & 63)));
        while (!bits)
            bits = starts[std::size_t(--word)];
        return (word << 6) + 63 - __builtin_clzll(bits);
    }
    // The first pixel from x on, at most to, in a span (to when none is).
    int nextInSpan(int x, int to) const
    {
        while (x < to) {
            const std::uint64_t ahead = m_inSpan[std::size_t(x) >> 6] >> (x & 63);
            if (ahead)
                return std::min(x + __builtin_ctzll(ahead), to);
            x = (x | 63) + 1;
        }
        return to;
    }
    // A span of colour c over pixels first .. last, none of them in one.
    void newSpan(int first, int last, const SR_Colour& c);
    // The span starting at first ends at last, its region of colour c.
    void setSpan(int first, int last, const SR_Colour& c)
    {
        setSpan(m_spans.get(), m_spanStarts.get(), first, last, c);
    }
    // setSpan into the records spans and the words starts.
    static void setSpan(Span* spans, std::uint64_t* starts, int first, int last, const SR_Colour& c)
    {
        Span& span = spans[first];
        span.colour = c;
        span.last = last;
        starts[std::size_t(first) >> 6] |= std::uint64_t(1) << (first & 63);
    }
    // Pixel x, of a span, leaves it with a list of the span's region.
    void ownList(int x);
    // Pixel x leaves its span, which keeps the pixels either side; the
    // span's colour is returned.
    SR_Colour leaveSpan(int x);
    // leaveSpan by the span records and words, which a loop storing bytes
    // (which may alias anything) keeps in locals rather than reading them
    // again at every pixel.
    static SR_Colour leaveSpan(int x, const SpanWords& words);
    // The per-pixel lists, made empty at their first use in a row.
    void useLists()
    {
        if (m_listsInUse)
            return;
        if (!m_lists)
            makeLists();
        std::fill(m_lists.get(), m_lists.get() + m_width, nullptr);
        std::memset(m_forms.get(), eListed, std::size_t(m_width));
        m_listsInUse = true;
        // Until now only opaque adds and fills drew, each into its pixel's
        // record and marking it drawn (fills widen the drawn range later).
        m_recordsTouched = anyDrawn();
    }
    bool anyDrawn() const
    {
        if (!m_nothingDrawn)
            return true;
        return std::memchr(m_drawn.get(), 1, std::size_t(m_width)) != nullptr;
    }
    // The per-pixel lists and first nodes, made at their first use.
    void makeLists();
    // Node k (0 or 1) of pixel x's own two, made the region of mask m and
    // colour c: the first nodes a pixel's list takes (the pixel was without
    // one since the reset) lie in pixel order rather than in the pool, so
    // that a row's walks over the lists read them in order.
    SR_TransparencySubPixel* firstNode(int x, int k, const SR_SamplingMask& m, const SR_Colour& c)
    {
        SR_TransparencySubPixel* const node = &m_firstNodes.get()[2 * std::size_t(x) + std::size_t(k)];
        node->mask = m;
        node->closed = false;
        node->next = nullptr;
        node->colour = c;
        return node;
    }
    // Pixel x's list head, to be added to.
    SR_TransparencySubPixel*& listAt(int x)
    {
        if (InSpan(x))
            ownList(x);
        else if (m_forms[x] == ePair)
            leavePair(x);
        return m_lists[x];
    }
    // What a pixel's list is, so that the loops over a row know it from x
    // alone, without reading the list. ePair: the list is the pixel's own
    // two first nodes, closed, under no coverage of the pixel's own, the
    // second region the samples the first leaves. Their colours and the
    // first one's mask are in the pixel's PairSlot, one cache line (the
    // compose counts the mask's area there); the nodes are made and the
    // head written into the pixel's list (which may not hold it till then)
    // when the pixel leaves the form (leavePair; every change to the list
    // but a full mask behind it goes through listAt, which does so). An
    // edge that cuts a span so writes one line of the pixel's records
    // where the first node would be a second.
    enum : std::uint8_t { eListed = 0, ePair = 1 };
    struct alignas(64) PairSlot
    {
        SR_Colour colour[2];
        // The first node's mask, partial.
        std::uint32_t rows[8];
    };
    // composeBareByKind's pairs of one 64-pixel word (bit k: pixel k from
    // pairs and row), out of line and built for AVX2.
    template <bool kRedFirst>
    static void composePairsWide(const PairSlot* pairs, unsigned char* row, std::uint64_t bits);
    // composeSpan of the spans starting at the bits of one 64-pixel word
    // from base, for rows without records; the wide form out of line and
    // built for AVX2.
    template <bool kRedFirst>
    static void composeWordSpans(const Span* spans, int width, std::uint64_t bits, int base, unsigned char* row);
    template <bool kRedFirst>
    static void composeWordSpansWide(const Span* spans, int width, std::uint64_t bits, int base, unsigned char* row);
    // Pixel x's list becomes its own two first nodes, closed, the second
    // behind the first: the first's colour and mask words (neither all nor
    // none of the bits set) are front and rows, the second's colour back.
    void makePair(int x, const SR_Colour& front, const SR_Colour& back, const std::uint32_t* rows)
    {
        std::memcpy(pairColours(x, front, back).rows, rows, sizeof(PairSlot::rows));
    }
    // makePair but for the mask words, which the caller writes into the
    // slot returned.
    PairSlot& pairColours(int x, const SR_Colour& front, const SR_Colour& back)
    {
        PairSlot& slot = m_pairs[x];
        slot.colour[0] = front;
        slot.colour[1] = back;
        m_forms[x] = ePair;
        return slot;
    }
    // Pixel x's pair made whole in its nodes, its list headed by them.
    void pairToNodes(int x) const;
    // Pixel x's list leaves the pair form: the nodes hold it whole.
    void leavePair(int x)
    {
        pairToNodes(x);
        m_forms[x] = eListed;
    }
    static void setBits(std::uint64_t* words, int first, int last, bool on);
    // The region of the span starting at first, as a node for List.
    const SR_TransparencySubPixel* spanRegion(int first) const;

    bool m_exact;
    bool m_antiAliasedMasks;
    // Transparent colours are thinned, or clipped into exact lists, in AVX2
    // vectors.
    bool m_thinsWide = false;
    ThinningLoop m_thinLoop = ThinningLoop::eSse2;
    SR_Thinning m_thinning;
    bool m_clipsWide = false;
    bool m_composesWide = false;
    bool m_composesByKind = true;
    int m_width;
    std::unique_ptr<SR_SubPixel[]> m_pixels;
    SR_MaskLine m_shapeLine;
    SR_MaskLine m_groupLine;
    std::vector<std::uint64_t> m_groupTouched;
    std::vector<std::unique_ptr<SR_MaskLine>> m_stencilLines;
    int m_band = 0;
    SR_WideMaskLine m_counterLine;
    bool m_listsInUse = false;
    std::unique_ptr<SR_TransparencySubPixel*[]> m_lists;
    // Two nodes a pixel, in pixel order on whole cache lines (firstNode).
    struct NodesDeleter
    {
        void operator()(SR_TransparencySubPixel* nodes) const;
    };
    std::unique_ptr<SR_TransparencySubPixel, NodesDeleter> m_firstNodes;
    // Made with the lists: each pixel's form, and the pair form's colours
    // and first masks (makePair).
    std::unique_ptr<std::uint8_t[]> m_forms;
    std::unique_ptr<PairSlot[]> m_pairs;
    bool m_pairSlots = false;
    bool m_runsInOneLoop = true;
    // Made with the lists; m_spans[first] is the span starting at first.
    // Bit x % 64 of word x / 64: a span starts at pixel x, pixel x lies in
    // a span.
    bool m_spansInUse = false;
    std::unique_ptr<Span[]> m_spans;
    mutable std::unique_ptr<SR_TransparencySubPixel[]> m_spanRegions;
    std::unique_ptr<std::uint64_t[]> m_spanStarts;
    std::unique_ptr<std::uint64_t[]> m_inSpan;
    SR_TSP_MemoryPool* m_pool;
    std::vector<const SR_MaskLine*> m_clipping;
    mutable bool m_full = false;
    bool m_nothingDrawn = true;
    // The pixels drawn since the last reset are marked and lie in
    // [m_lowest, m_highest]; the others are as a reset leaves them. Eight
    // bytes past the row, never marked, let a run read the marks by words.
    std::unique_ptr<std::uint8_t[]> m_drawn;
    // Bit x % 64 of word x / 64: pixel x's coverage is full. The word
    // before the first is not zero once a pixel is hidden since the reset
    // (markHidden): the loops that hide pixels hold only this pointer.
    struct HiddenWordsDeleter
    {
        void operator()(std::uint64_t* words) const { delete[] (words - 1); }
    };
    static constexpr std::ptrdiff_t kAnyHidden = -1;
    static void markHidden(std::uint64_t* hidden, std::size_t x)
    {
        hidden[x >> 6] |= std::uint64_t(1) << (x & 63);
        hidden[kAnyHidden] = 1;
    }
    std::unique_ptr<std::uint64_t[], HiddenWordsDeleter> m_hidden;
    bool m_readHiddenAlways = false;
    int m_lowest = 0;
    int m_highest = -1;
    bool m_flattenActive = false;
    // Made when a flatten group first starts.
    std::unique_ptr<SR_SamplingMask[]> m_flatten;
    // The stretches FillRun filled since the reset (at most one a pixel):
    // each pixel of one holds the same colour, full, and keeps it to the end
    // of the row. Compose writes them as stretches, in order of their first
    // pixels, which the bits give without a sort. Bit x % 64 of word x / 64:
    // a stretch starts at pixel x; m_runLast[x] is its last pixel.
    std::unique_ptr<std::uint64_t[]> m_runStarts;
    std::unique_ptr<int[]> m_runLast;
    int m_runCount = 0;
    std::unique_ptr<SR_Colour[]> m_rowColours;
    float m_sharesAlpha = std::numeric_limits<float>::quiet_NaN();
    // The thinning level of m_sharesAlpha.
    int m_sharesLevel = 0;
    float m_shares[257];
    // Every share of m_sharesAlpha is made.
    bool m_sharesAll = false;
    GR_ShaderBackProjector* m_backProjector = nullptr;
    // Row repeats: the container whose row this is, whether the row was
    // moved on unshaded, screen-door thinning since the reset, and where and
    // how the row was last written (its drawn range independent of the
    // target's pixels or not).
    static constexpr int kNoRun = -2147483647 - 1;
    const SR_LayerContainer* m_rowOwner = nullptr;
    int m_repeatsThrough = kNoRun;
    int m_repeatsAskedFor = kNoRun;
    bool m_moved = false;
    // ClearWhenComposed asked, and Compose cleared every record of the
    // drawn range.
    mutable bool m_clearWhenComposed = false;
    mutable bool m_recordsClear = false;
    // With lists in use: a pixel's record (coverage, colour) may have been
    // written since the reset. Once lists are in use only AddOpaque writes
    // records; before, whatever drew or filled did. Without it, every record is as
    // the reset left it, and the list loops, Compose and the reset need not
    // read or clear them.
    bool m_recordsTouched = false;
    bool m_thinned = false;
    mutable const void* m_composedRow = nullptr;
    mutable int m_composedLine = -1;
    mutable std::uint32_t m_composedFormat = 0;
    mutable bool m_composedAlone = false;
};

extern template void SR_Sampling::Compose<unsigned char>(const SR_Options&, unsigned char*, unsigned char,
                                                         unsigned char, unsigned char, unsigned char, unsigned char,
                                                         const unsigned char*) const;
extern template void SR_Sampling::Compose<short>(const SR_Options&, short*, unsigned char, unsigned char, unsigned char,
                                                 unsigned char, unsigned char, const short*) const;
