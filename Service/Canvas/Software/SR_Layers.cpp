#include "Service/Canvas/Software/SR_Layers.h"

#include "Service/Canvas/Software/SR_BandPool.h"
#include "Service/Canvas/Software/SR_Filters.h"
#include "Service/Canvas/Software/SR_Sampling.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <span>

namespace {
int lineOf(float v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -2147483520.0f, 2147483520.0f));
}

// Adds c under the line's masks, emptying each: the line is left as a reset
// leaves it.
void addCells(SR_Sampling& s, SR_MaskLine& line, SR_Colour const& c)
{
    for (int x = line.lowest(); x <= line.highest(); ++x) {
        if (line[x].IsEmpty())
            continue;
        if (c.a < 1.0f)
            s.AddWithAlpha(x, line[x], c);
        else
            s.AddNoAlpha(x, line[x], c);
        line[x].SetEmpty();
    }
    line.Emptied();
}

// addCells of a line no clipping or thresholding reads, over the pixels
// marked in touched (the line's others are empty), in the same pass that
// drops partial masks without a bit (as CleanEmpty does); a full mask over
// an empty pixel is a plain store. The marks are cleared.
void addTouchedCells(SR_Sampling& s, SR_MaskLine& line, SR_Colour const& c, std::span<std::uint64_t> touched)
{
    const bool transparent = c.a < 1.0f;
    int firstFilled = SR_MaskLine::kNoLowest, lastFilled = SR_MaskLine::kNoHighest;
    for (std::size_t word = 0; word < touched.size(); ++word) {
        for (std::uint64_t bits = touched[word]; bits != 0; bits &= bits - 1) {
            const int x = int(word * 64) + __builtin_ctzll(bits);
            SR_SamplingMask& m = line[x];
            if (m.IsEmpty())
                continue;
            if (m.IsPartial() && m.NoBitsSet()) {
                m.SetEmpty();
                continue;
            }
            if (transparent) {
                s.AddWithAlpha(x, m, c);
            } else if (m.IsFull() && s.FillEmpty(x, c)) {
                firstFilled = std::min(firstFilled, x);
                lastFilled = x;
            } else {
                s.AddNoAlpha(x, m, c);
            }
            m.SetEmpty();
        }
        touched[word] = 0;
    }
    s.Widen(firstFilled, lastFilled);
    line.Emptied();
}

void clipCells(SR_Sampling const& s, SR_MaskLine& line)
{
    if (s.HasMasks())
        for (int x = line.lowest(); x <= line.highest(); ++x)
            s.ClipWithClippingPlane(x, line[x]);
}
} // namespace

void SR_LayerContainer::Add(SR_Layer* layer)
{
    m_children.emplace_back(layer);
}

void SR_LayerContainer::ShadeChildren(SR_Sampling& s)
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        (*it)->Shade(s);
        if (s.Full())
            return;
    }
}

void SR_LayerContainer::Shade(SR_Sampling& s)
{
    ShadeChildren(s);
}

void SR_LayerContainer::ShadeRow(SR_Sampling& s, int y, bool more)
{
    // A run of repeating rows is found once, at its first row.
    if (s.HoldsRowOf(this, y - 1)
        && (y <= s.RepeatsThrough()
            || (!s.AskedRepeatsFor(y) && s.KeepRepeatsThrough(ChildrenRepeatThrough(y)) >= y))) {
        s.MoveRowTo(y);
        return;
    }
    s.Reset(y);
    Shade(s);
    s.MarkRowOf(this);
    // The next row asked now: when it is shaded afresh, nothing reads this
    // row's records after its compose.
    if (more && (!s.HoldsRowOf(this, y) || s.KeepRepeatsThrough(ChildrenRepeatThrough(y + 1), y + 1) < y + 1))
        s.ClearWhenComposed();
}

int SR_LayerContainer::ChildrenRepeatThrough(int y) const
{
    int last = std::numeric_limits<int>::max();
    for (auto const& child : m_children) {
        last = std::min(last, child->RepeatsThrough(y));
        if (last < y)
            return y - 1;
    }
    return last;
}

void SR_LayerContainer::Shade(SR_MaskLine& out, SR_Sampling* s) const
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        (*it)->Shade(out, s);
}

void SR_LayerContainer::Prepare(SR_BitMapCanvas* canvas, SR_Options const& options)
{
    for (auto& child : m_children)
        child->Prepare(canvas, options);
}

SR_PolyLineContainer::~SR_PolyLineContainer()
{
    SR_PieceStore::GiveBack(std::move(m_pieces));
}

void SR_PolyLineContainer::Prepare(int height, int width, SR_Options const& options)
{
    // Every piece's outline first, then all their rows at once: the rows'
    // segments point into one array that must not move meanwhile.
    m_pieces.ClearForReuse();
    std::vector<std::unique_ptr<SR_PolyLine>> kept;
    for (auto& line : m_lines)
        if (line->AddPieces(m_pieces, height, width))
            kept.push_back(std::move(line));
    m_pieces.Prepare(height, width, options);
    m_lines.clear();
    for (auto& line : kept)
        if (line->HasPreparedPieces()) {
            firstLine = std::min(firstLine, lineOf(line->top));
            lastLine = std::max(lastLine, lineOf(line->bottom));
            m_lines.push_back(std::move(line));
        }
    m_bandAt.clear();
    m_bandPieces.clear();
    const int first = std::max(firstLine, 0), end = std::min(lastLine, height - 1);
    if (end < first)
        return;
    // On the canvas's grid of 16 rows, which the layer's table of groups
    // shares, so that the layer hands a row's band of pieces straight over.
    const int base = first & ~15;
    m_bandBase = base;
    const std::size_t bands = std::size_t((end - base) >> 4) + 1;
    auto bandsOf = [&](SR_PieceStore::Piece const& piece, std::size_t& b0, std::size_t& b1) {
        const int top = std::clamp(lineOf(piece.top), base, end), bottom = std::clamp(lineOf(piece.bottom), base, end);
        b0 = std::size_t((top - base) >> 4);
        b1 = std::size_t((bottom - base) >> 4);
    };
    m_bandAt.assign(bands + 1, 0);
    for (auto const& line : m_lines)
        for (SR_PieceStore::Piece const& piece : line->Pieces()) {
            if (piece.count == 0)
                continue;
            std::size_t b0, b1;
            bandsOf(piece, b0, b1);
            for (std::size_t b = b0; b <= b1; ++b)
                ++m_bandAt[b + 1];
        }
    for (std::size_t b = 0; b < bands; ++b)
        m_bandAt[b + 1] += m_bandAt[b];
    m_bandPieces.resize(m_bandAt[bands]);
    std::vector<std::uint32_t> cursor(m_bandAt.begin(), m_bandAt.end() - 1);
    for (auto const& line : m_lines)
        for (SR_PieceStore::Piece const& piece : line->Pieces()) {
            if (piece.count == 0)
                continue;
            std::size_t b0, b1;
            bandsOf(piece, b0, b1);
            for (std::size_t b = b0; b <= b1; ++b)
                m_bandPieces[cursor[b]++] = {piece.top, piece.bottom, &piece};
        }
}

std::pair<std::uint32_t, std::uint32_t> SR_PolyLineContainer::BandPieces(int y) const
{
    if (y < m_bandBase || m_bandAt.empty())
        return {0, 0};
    const std::size_t band = std::size_t((y - m_bandBase) >> 4);
    if (band + 1 >= m_bandAt.size())
        return {0, 0};
    return {m_bandAt[band], m_bandAt[band + 1]};
}

void SR_PolyLineContainer::Shade(SR_Sampling& s) const
{
    if (s.y < firstLine || s.y > lastLine)
        return;
    const auto [from, to] = BandPieces(s.y);
    ShadeBand(s, from, to);
}

void SR_PolyLineContainer::ShadeBand(SR_Sampling& s, std::uint32_t from, std::uint32_t to) const
{
    SR_MaskLine& group = s.GroupLine();
    group.Reset(s.y);
    if (from >= to)
        return;
    // Coverage unites, so the pieces' order does not matter.
    const bool unclipped = !s.HasMasks() && s.AntiAliasedMasks();
    const std::size_t words = (std::size_t(group.count()) + 63) / 64;
    std::vector<std::uint64_t>& marks = s.GroupTouched();
    if (marks.size() < words)
        marks.assign(words, 0);
    const std::span<std::uint64_t> touched(marks.data(), words);
    for (std::uint32_t k = from; k < to; ++k)
        if (m_bandPieces[k].ContainsLine(s.y)) {
            if (unclipped)
                m_pieces.ShadeUnclipped(*m_bandPieces[k].object, group, s, touched);
            else
                m_pieces.Shade(*m_bandPieces[k].object, group, &s);
        }
    if (unclipped) {
        addTouchedCells(s, group, colour, touched);
        return;
    }
    if (!group.CleanEmpty()) {
        group.Emptied();
        return;
    }
    clipCells(s, group);
    if (!s.AntiAliasedMasks())
        group.Threshold(0.5f);
    addCells(s, group, colour);
}

namespace {
// Whether objects of a band table (entries of the bands holding rows y - 1
// and y) shade row y as row y - 1: an object on only one of the two rows
// does not, one on both asks repeats.
template <class Entry, class Repeats>
bool bandsRepeat(int y, int base, std::vector<std::uint32_t> const& at, std::vector<Entry> const& entries,
                 Repeats repeats)
{
    auto range = [&](int line) -> std::pair<std::uint32_t, std::uint32_t> {
        if (line < base || at.empty())
            return {0, 0};
        const std::size_t band = std::size_t((line - base) >> 4);
        if (band + 1 >= at.size())
            return {0, 0};
        return {at[band], at[band + 1]};
    };
    const auto above = range(y - 1), row = range(y);
    auto check = [&](std::pair<std::uint32_t, std::uint32_t> r) {
        for (std::uint32_t k = r.first; k < r.second; ++k) {
            const bool onRow = entries[k].ContainsLine(y), onAbove = entries[k].ContainsLine(y - 1);
            if (onRow != onAbove)
                return false;
            if (onRow && !repeats(*entries[k].object))
                return false;
        }
        return true;
    };
    return check(row) && (above == row || check(above));
}

// bandsRepeat from row y on: the last row up to which every row repeats the
// one above, y - 1 when row y does not; through(object, y) is the object's
// own RepeatsThrough. An object starting or ending between rows ends the run
// there; only the bands that the run reaches are looked at.
template <class Entry, class Through>
int bandsRepeatThrough(int y, int base, std::vector<std::uint32_t> const& at, std::vector<Entry> const& entries,
                       Through through)
{
    constexpr int kNone = std::numeric_limits<int>::max();
    int last = kNone;
    if (at.size() < 2)
        return last;
    const std::size_t bands = at.size() - 1;
    // Rows outside the table's bands hold no object.
    const std::int64_t tableEnd = std::int64_t(base) + 16 * std::int64_t(bands);
    auto inTable = [&](std::int64_t line) { return line >= base && line < tableEnd; };
    // An object on row y - 1 is listed in that row's band, the first one
    // visited; later bands list it again, and it is asked once.
    const std::size_t first = y - 1 < base ? 0 : std::size_t((std::int64_t(y) - 1 - base) >> 4);
    for (std::size_t band = first; band < bands && std::int64_t(base) + 16 * std::int64_t(band) <= std::int64_t(last);
         ++band)
        for (std::uint32_t k = at[band]; k < at[band + 1]; ++k) {
            Entry const& e = entries[k];
            if (inTable(std::int64_t(y) - 1) && e.ContainsLine(y - 1)) {
                if (band != first)
                    continue;
                // It leaves at the first row past its bottom, or past the table.
                std::int64_t leaves = tableEnd;
                if (e.bottom < 2147483520.0f)
                    leaves = std::min(leaves, std::int64_t(std::floor(e.bottom)) + 1);
                leaves = std::max<std::int64_t>(leaves, y);
                if (leaves - 1 < last)
                    last = int(leaves - 1);
                if (last >= y)
                    last = std::min(last, through(*e.object, y));
            } else if (e.top <= e.bottom && e.bottom >= float(y)) {
                // It enters at the first row of the table at or past its top.
                std::int64_t enters = std::max<std::int64_t>(y, base);
                if (e.top > float(enters))
                    enters = e.top >= 2147483520.0f ? std::int64_t(kNone) : std::int64_t(std::ceil(e.top));
                if (enters <= last && inTable(enters) && e.ContainsLine(int(enters)))
                    last = int(enters - 1);
            }
            if (last < y)
                return y - 1;
        }
    return last;
}
} // namespace

bool SR_PolyLineContainer::RowRepeats(int y) const
{
    return bandsRepeat(y, m_bandBase, m_bandAt, m_bandPieces,
                       [this, y](SR_PieceStore::Piece const& piece) { return m_pieces.CoverageRepeats(piece, y); });
}

bool SR_DrawingLayer::GroupsRepeat(int y) const
{
    // A group on neither row repeats (it covers nothing on either).
    const auto row = GroupBandOf(y), above = GroupBandOf(y - 1);
    for (std::uint32_t k = row.first; k < row.second; ++k)
        if (!m_bandGroups[k].group->RowRepeats(y))
            return false;
    if (above != row)
        for (std::uint32_t k = above.first; k < above.second; ++k)
            if (!m_bandGroups[k].group->RowRepeats(y))
                return false;
    return true;
}

bool SR_DrawingLayer::RowRepeats(int y) const
{
    if (!GroupsRepeat(y))
        return false;
    return bandsRepeat(y, m_bandBase, m_bandAt, m_bandObjects,
                       [y](SR_ShadedObject const& object) { return object.RowRepeats(y); });
}

int SR_DrawingLayer::RepeatsThrough(int y) const
{
    // Strokes are asked a row at a time.
    int last = std::numeric_limits<int>::max();
    if (!m_polyLines.empty()) {
        if (!GroupsRepeat(y))
            return y - 1;
        last = y;
    }
    return std::min(
        last, bandsRepeatThrough(y, m_bandBase, m_bandAt, m_bandObjects,
                                 [](SR_ShadedObject const& object, int from) { return object.RepeatsThrough(from); }));
}

SR_PolyLineContainer& SR_DrawingLayer::PolyLines(std::uint32_t key, SR_Colour const& colour)
{
    m_preparedAhead.reset();
    auto [it, made] = m_polyLines.try_emplace(key);
    if (made)
        it->second.colour = colour;
    return it->second;
}

bool SR_DrawingLayer::TakePreparedAhead(SR_BitMapCanvas const* canvas, SR_Options const& options)
{
    const int height = canvas ? int(canvas->Height()) : 0, width = canvas ? int(canvas->Width()) : 0;
    const bool taken = m_preparedAhead == KeyOf(height, width, options);
    m_preparedAhead.reset();
    return taken;
}

void SR_DrawingLayer::PrepareAhead(int height, int width, SR_Options const& options)
{
    PrepareFor(height, width, options);
    m_preparedAhead = KeyOf(height, width, options);
}

void SR_DrawingLayer::Prepare(SR_BitMapCanvas* canvas, SR_Options const& options)
{
    if (!TakePreparedAhead(canvas, options))
        PrepareFor(canvas ? int(canvas->Height()) : 0, canvas ? int(canvas->Width()) : 0, options);
}

void SR_DrawingLayer::PrepareFor(int height, int width, SR_Options const& options)
{
    std::vector<std::unique_ptr<SR_ShadedObject>> kept;
    for (auto& object : m_objects)
        if (object->Prepare(height, width, options)) {
            m_firstLine = std::min(m_firstLine, lineOf(object->top));
            m_lastLine = std::max(m_lastLine, lineOf(object->bottom));
            kept.push_back(std::move(object));
        }
    m_objects = std::move(kept);
    for (auto& [key, container] : m_polyLines)
        container.Prepare(height, width, options);
    m_groupBandAt.clear();
    m_bandGroups.clear();
    int groupsFirst = 2147483647, groupsLast = -2147483647 - 1;
    for (auto const& [key, container] : m_polyLines)
        if (container.firstLine <= container.lastLine) {
            groupsFirst = std::min(groupsFirst, container.firstLine);
            groupsLast = std::max(groupsLast, container.lastLine);
        }
    const int groupsBase = std::max(groupsFirst, 0) & ~15, groupsEnd = std::min(groupsLast, height - 1);
    if (groupsBase <= groupsEnd) {
        m_groupBandBase = groupsBase;
        const std::size_t bands = std::size_t((groupsEnd - groupsBase) >> 4) + 1;
        m_groupBandAt.assign(bands + 1, 0);
        auto bandsOf = [&](SR_PolyLineContainer const& c, std::size_t& b0, std::size_t& b1) {
            b0 = std::size_t((std::clamp(c.firstLine, groupsBase, groupsEnd) - groupsBase) >> 4);
            b1 = std::size_t((std::clamp(c.lastLine, groupsBase, groupsEnd) - groupsBase) >> 4);
        };
        for (auto const& [key, container] : m_polyLines) {
            if (container.firstLine > container.lastLine || container.lastLine < groupsBase
                || container.firstLine > groupsEnd)
                continue;
            std::size_t b0, b1;
            bandsOf(container, b0, b1);
            for (std::size_t b = b0; b <= b1; ++b)
                ++m_groupBandAt[b + 1];
        }
        for (std::size_t b = 0; b < bands; ++b)
            m_groupBandAt[b + 1] += m_groupBandAt[b];
        m_bandGroups.resize(m_groupBandAt[bands]);
        std::vector<std::uint32_t> cursor(m_groupBandAt.begin(), m_groupBandAt.end() - 1);
        // In key order, as the map holds them, each with its pieces of
        // the band (the same grid of rows).
        for (auto const& [key, container] : m_polyLines) {
            if (container.firstLine > container.lastLine || container.lastLine < groupsBase
                || container.firstLine > groupsEnd)
                continue;
            std::size_t b0, b1;
            bandsOf(container, b0, b1);
            for (std::size_t b = b0; b <= b1; ++b) {
                const auto [from, to] = container.BandPieces(groupsBase + int(b) * 16);
                m_bandGroups[cursor[b]++] = {container.firstLine, container.lastLine, &container, from, to};
            }
        }
    }
    m_bandAt.clear();
    m_bandObjects.clear();
    const int base = std::max(m_firstLine, 0), end = std::min(m_lastLine, height - 1);
    if (end < base)
        return;
    m_bandBase = base;
    const std::size_t bands = std::size_t((end - base) >> 4) + 1;
    auto bandsOf = [&](SR_ShadedObject const& o, std::size_t& b0, std::size_t& b1) {
        b0 = std::size_t((std::clamp(lineOf(o.top), base, end) - base) >> 4);
        b1 = std::size_t((std::clamp(lineOf(o.bottom), base, end) - base) >> 4);
    };
    m_bandAt.assign(bands + 1, 0);
    for (auto const& object : m_objects) {
        std::size_t b0, b1;
        bandsOf(*object, b0, b1);
        for (std::size_t b = b0; b <= b1; ++b)
            ++m_bandAt[b + 1];
    }
    for (std::size_t b = 0; b < bands; ++b)
        m_bandAt[b + 1] += m_bandAt[b];
    m_bandObjects.resize(m_bandAt[bands]);
    std::vector<std::uint32_t> cursor(m_bandAt.begin(), m_bandAt.end() - 1);
    for (auto const& object : m_objects) {
        std::size_t b0, b1;
        bandsOf(*object, b0, b1);
        for (std::size_t b = b0; b <= b1; ++b)
            m_bandObjects[cursor[b]++] = {object->top, object->bottom, object.get()};
    }
}

std::pair<std::uint32_t, std::uint32_t> SR_DrawingLayer::BandOf(int y) const
{
    if (y < m_bandBase || m_bandAt.empty())
        return {0, 0};
    const std::size_t band = std::size_t((y - m_bandBase) >> 4);
    if (band + 1 >= m_bandAt.size())
        return {0, 0};
    return {m_bandAt[band], m_bandAt[band + 1]};
}

std::pair<std::uint32_t, std::uint32_t> SR_DrawingLayer::GroupBandOf(int y) const
{
    if (y < m_groupBandBase || m_groupBandAt.empty())
        return {0, 0};
    const std::size_t band = std::size_t((y - m_groupBandBase) >> 4);
    if (band + 1 >= m_groupBandAt.size())
        return {0, 0};
    return {m_groupBandAt[band], m_groupBandAt[band + 1]};
}

void SR_DrawingLayer::Shade(SR_Sampling& s)
{
    // Groups whose rows miss this one shade nothing: they are passed over
    // without a look at them.
    const auto [first, end] = GroupBandOf(s.y);
    for (std::uint32_t k = first; k < end; ++k) {
        GroupEntry const& e = m_bandGroups[k];
        if (s.y >= e.firstLine && s.y <= e.lastLine)
            e.group->ShadeBand(s, e.from, e.to);
    }
    if (s.y < m_firstLine || s.y > m_lastLine)
        return;
    const auto [from, to] = BandOf(s.y);
    // Each object's row state is cold by its turn (the row's pixels passed
    // through the cache since): it is fetched while the one before shades.
    // The band's objects that miss the row are passed over first, so that
    // the one fetched is the next to shade.
    const auto next = [&, to = to](std::uint32_t k) {
        while (k < to && !m_bandObjects[k].ContainsLine(s.y))
            ++k;
        return k;
    };
    std::uint32_t k = next(from);
    if (k < to)
        m_bandObjects[k].object->FetchRowLines();
    while (k < to) {
        const std::uint32_t after = next(k + 1);
        if (after < to)
            m_bandObjects[after].object->FetchRowLines();
        m_bandObjects[k].object->Shade(s);
        k = after;
    }
}

void SR_DrawingLayer::Shade(SR_MaskLine& out, SR_Sampling* s) const
{
    if (out.y < m_firstLine || out.y > m_lastLine)
        return;
    const auto [from, to] = BandOf(out.y);
    for (std::uint32_t k = from; k < to; ++k)
        if (m_bandObjects[k].ContainsLine(out.y))
            m_bandObjects[k].object->Shade(out, s);
}

SR_EffectLayer::SR_EffectLayer(SR_BitMapCanvasQImage* image, double radius, double angle, bool directional)
    : m_image(image)
    , m_radius(radius)
    , m_angle(angle)
    , m_directional(directional)
{
    if (m_image && m_image->GetImage())
        m_content = m_image->GetImage()->rect();
}

namespace {

// The smallest box holding every pixel with any byte set; empty (x1 < x0)
// when there is none.
QRect ContentOf(QImage const& image)
{
    const int w = image.width(), h = image.height();
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < w && !row[first])
            ++first;
        if (first == w)
            continue;
        int last = w - 1;
        while (!row[last])
            --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

} // namespace

void SR_EffectLayer::Prepare(SR_BitMapCanvas*, SR_Options const&)
{
    auto* map = m_image ? dynamic_cast<BM_PixelMap<BM_PixelBgra32>*>(m_image->RenderTarget()) : nullptr;
    QImage* image = m_image ? m_image->GetImage() : nullptr;
    if (!map || !image)
        return;
    // Only what the group drew, and what the blur spreads it to, is worked
    // on and shaded: a small element in a large view costs its own size.
    const QRect drawn = ContentOf(*image);
    m_content = drawn;
    if (drawn.isEmpty())
        return;
    {
        BM_Bitmap::BufferRef reference;
        map->GetPixelBuffer().GetRef(reference, true);
        if (!map->GetBaseAddr())
            return;
        for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
            BM_PixelBgra32* row = map->GetPixelAt(unsigned(drawn.left()), unsigned(y));
            for (int x = 0; x < drawn.width(); ++x) {
                BM_PixelBgra32& p = row[x];
                if (p.a == 0) {
                    p.b = p.g = p.r = 0;
                } else {
                    p.b = std::uint8_t(p.b * p.a / 255);
                    p.g = std::uint8_t(p.g * p.a / 255);
                    p.r = std::uint8_t(p.r * p.a / 255);
                }
            }
        }
    }
    if (m_directional)
        SR_Filters::directionalBlur(map, m_angle, m_radius, 1.0, 1.0, false, true, false);
    else
        SR_Filters::radialBlur(map, m_radius, SR_Filters::eHigh, 1.0, false);
    m_content = ContentOf(*image);
}

void SR_EffectLayer::Cover(SR_MaskLine& line, SR_Sampling const& s) const
{
    line.Reset(s.y);
    const QImage* image = m_image ? m_image->GetImage() : nullptr;
    const int width = std::min({line.count(), image ? image->width() : 0, m_content.right() + 1});
    if (width <= m_content.left() || s.y < m_content.top() || s.y > m_content.bottom())
        return;
    const auto* row = reinterpret_cast<const QRgb*>(image->constScanLine(s.y));
    line.Touch(m_content.left(), width - 1);
    for (int x = m_content.left(); x < width; ++x)
        if (qAlpha(row[x]) != 0)
            line[x].SetFull();
    clipCells(s, line);
}

void SR_EffectLayer::Shade(SR_Sampling& s)
{
    SR_MaskLine& line = s.ShapeLine();
    Cover(line, s);
    if (!line.HasTouched())
        return;
    const auto* row = reinterpret_cast<const QRgb*>(m_image->GetImage()->constScanLine(s.y));
    for (int x = line.lowest(); x <= line.highest(); ++x) {
        if (line[x].IsEmpty())
            continue;
        const QRgb p = row[x];
        const SR_Colour c(float(qBlue(p)), float(qGreen(p)), float(qRed(p)), float(qAlpha(p)) / 255.0f);
        if (c.a >= 1.0f)
            s.AddNoAlpha(x, line[x], c);
        else
            s.AddWithAlpha(x, line[x], c);
    }
}

void SR_EffectLayer::Shade(SR_MaskLine& out, SR_Sampling* s) const
{
    if (!s)
        return;
    SR_MaskLine& line = s->ShapeLine();
    Cover(line, *s);
    out.Add(line);
}

void SR_FlattenLayer::Shade(SR_Sampling& s)
{
    s.SetFlattenActive(true);
    ShadeChildren(s);
    s.SetFlattenActive(false);
}

void SR_StencilLayer::Add(SR_Layer* layer)
{
    if (m_buildingMask)
        m_mask.Add(layer);
    else
        SR_LayerContainer::Add(layer);
}

void SR_StencilLayer::Prepare(SR_BitMapCanvas* canvas, SR_Options const& options)
{
    m_mask.Prepare(canvas, options);
    SR_LayerContainer::Prepare(canvas, options);
}

void SR_StencilLayer::Shade(SR_Sampling& s)
{
    SR_MaskLine& line = s.StencilLine(s.MaskDepth());
    line.Reset(s.y);
    m_mask.Shade(line, &s);
    if (!line.CleanEmpty())
        return;
    for (int x = line.lowest(); x <= line.highest(); ++x) {
        if (s.HasMasks())
            s.ClipWithClippingPlane(x, line[x]);
        line[x].Invert();
    }
    if (!s.AntiAliasedMasks())
        line.Threshold(0.5f);
    s.PushMask(line);
    ShadeChildren(s);
    s.PopMask();
}

void SR_LayerContainer::DestroyChildren()
{
    std::vector<std::unique_ptr<SR_Layer>> children = std::move(m_children);
    m_children.clear();
    // Layers that shade in bands let go of nothing another thread holds.
    if (children.size() > 1
        && std::all_of(children.begin(), children.end(), [](auto const& c) { return c->ShadesInBands(); }))
        SR_BandPool::Instance().Run(int(children.size()), 0,
                                    [&children](int k) { children[std::size_t(k)].reset(); });
    children.clear();
}

bool SR_LayerContainer::ChildrenShadeInBands() const
{
    return std::all_of(m_children.begin(), m_children.end(),
                       [](std::unique_ptr<SR_Layer> const& child) { return child->ShadesInBands(); });
}

bool SR_DrawingLayer::ShadesInBands() const
{
    return std::all_of(m_objects.begin(), m_objects.end(),
                       [](std::unique_ptr<SR_ShadedObject> const& object) { return object->ShadesInBands(); });
}

namespace {
// Bands shorter than this cost more in what each starts afresh (the
// objects' walks, the first row that cannot repeat the one above) than
// they spread.
constexpr int kLeastBandRows = 16;
// Bands a thread, so that a thread done early takes another's.
constexpr int kBandsPerThread = 4;

// A sampling and its region pool kept by each thread for the bands it
// shades, frame after frame.
struct BandSampling
{
    std::unique_ptr<SR_Sampling> sampling;
    SR_TSP_MemoryPool* pool = nullptr;
    int width = -1;
    bool exact = false;
    bool antiAliasedMasks = false;
    ~BandSampling() { SR_Sampling::DeletePool(pool); }

    SR_Sampling& For(int w, int y, bool exactTransparency, bool masks)
    {
        if (!sampling || width != w || exact != exactTransparency || antiAliasedMasks != masks) {
            sampling.reset();
            SR_Sampling::DeletePool(pool);
            pool = exactTransparency ? SR_Sampling::CreatePool(w) : nullptr;
            sampling = std::make_unique<SR_Sampling>(w, y, exactTransparency, masks, pool);
            width = w;
            exact = exactTransparency;
            antiAliasedMasks = masks;
        }
        return *sampling;
    }
};

BandSampling& bandSampling()
{
    thread_local BandSampling kept;
    return kept;
}

// The layers under c that prepare themselves apart from each other (what
// stencils and flattened groups hold), in the order their Prepare meets them.
void preparedApart(SR_LayerContainer& c, std::vector<SR_Layer*>& out)
{
    for (auto const& child : c.Children()) {
        if (auto* stencil = dynamic_cast<SR_StencilLayer*>(child.get())) {
            preparedApart(stencil->Mask(), out);
            preparedApart(*stencil, out);
        } else if (auto* flatten = dynamic_cast<SR_FlattenLayer*>(child.get())) {
            preparedApart(*flatten, out);
        } else {
            out.push_back(child.get());
        }
    }
}
} // namespace

SR_Options SR_BandedOptions(int height, SR_Options options, SR_ImageRows const& rows)
{
    SR_BandPool& pool = rows.pool ? *rows.pool : SR_BandPool::Instance();
    const int threads = rows.threads > 0 ? rows.threads : pool.Threads();
    int bandRows = rows.bandRows;
    if (bandRows <= 0)
        bandRows = std::max(kLeastBandRows, (height + threads * kBandsPerThread - 1) / (threads * kBandsPerThread));
    const int bands = height > 0 ? (height + bandRows - 1) / bandRows : 0;
    options.bandRows = threads > 1 && bands > 1 ? bandRows : 0;
    return options;
}

bool SR_ShadeImage(SR_LayerContainer& root, SR_BitMapCanvas& canvas, SR_Options options, SR_ImageRows const& rows)
{
    const int width = int(canvas.Width()), height = int(canvas.Height());
    SR_BandPool& pool = rows.pool ? *rows.pool : SR_BandPool::Instance();
    const int threads = rows.threads > 0 ? rows.threads : pool.Threads();
    const int bandRows = SR_BandedOptions(height, options, rows).bandRows;
    const bool banded = bandRows > 0 && root.ChildrenShadeInBands();
    const int bands = banded ? (height + bandRows - 1) / bandRows : 0;
    options.bandRows = banded ? bandRows : 0;
    if (banded) {
        // Each layer readies its own objects: the layers go to the threads,
        // but for those made ready beforehand.
        std::vector<SR_Layer*> layers;
        preparedApart(root, layers);
        std::erase_if(layers, [&](SR_Layer* layer) { return layer->TakePreparedAhead(&canvas, options); });
        if (!layers.empty())
            pool.Run(int(layers.size()), threads,
                     [&](int k) { layers[std::size_t(k)]->Prepare(&canvas, options); });
    } else {
        root.Prepare(&canvas, options);
    }
    if (rows.prepared)
        rows.prepared();
    if (banded && canvas.BeginBands()) {
        std::atomic<bool> stop{false};
        std::atomic<int> composed{0};
        // Bands handed out far apart first: threads that start together
        // meet fewer of the same tall shapes, whose edges one of them sets
        // up while the others wait.
        std::vector<int> order;
        order.reserve(std::size_t(bands));
        const int perThread = (bands + threads - 1) / threads;
        for (int j = 0; j < perThread; ++j)
            for (int i = 0; i < threads; ++i)
                if (i * perThread + j < bands)
                    order.push_back(i * perThread + j);
        std::vector<float>* const times = rows.bandTimes;
        if (times && times->size() == std::size_t(bands))
            std::stable_sort(order.begin(), order.end(),
                             [times](int a, int b) { return (*times)[std::size_t(a)] > (*times)[std::size_t(b)]; });
        // Each band's own entry: no two threads write the same.
        std::vector<float> took(times ? std::size_t(bands) : 0);
        auto band = [&](int k) {
            const int b = order[std::size_t(k)];
            const auto started = std::chrono::steady_clock::now();
            const int first = b * bandRows, end = std::min(height, first + bandRows);
            SR_Sampling& s = bandSampling().For(width, first, rows.exactTransparency, rows.antiAliasedMasks);
            s.SetBand(b);
            s.Reset(first);
            for (int y = first; y < end; ++y) {
                if (stop.load(std::memory_order_relaxed))
                    break;
                root.ShadeRow(s, y, y + 1 < end);
                // Rows that repeat this one may go with it.
                const int last = canvas.ComposeRepeats(options, y, std::min(end - 1, s.MovedThrough()), s, true);
                composed.fetch_add(last - y + 1, std::memory_order_relaxed);
                y = last;
            }
            s.SetBand(0);
            if (times)
                took[std::size_t(b)] =
                    std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
        };
        auto waiting = [&] {
            if (!rows.keepGoing(composed.load(std::memory_order_relaxed)))
                stop.store(true, std::memory_order_relaxed);
        };
        pool.Run(bands, threads, band, rows.keepGoing ? std::function<void()>(waiting) : std::function<void()>());
        canvas.EndBands();
        // A stopped image's times are of the bands it reached.
        if (times)
            *times = stop.load() ? std::vector<float>() : std::move(took);
        return !stop.load();
    }
    SR_TSP_MemoryPool* regions = rows.exactTransparency ? SR_Sampling::CreatePool(width) : nullptr;
    bool finished = true;
    {
        SR_Sampling s(width, 0, rows.exactTransparency, rows.antiAliasedMasks, regions);
        for (int y = 0; y < height; ++y) {
            if (rows.keepGoing && !rows.keepGoing(y)) {
                s.Reset(y);
                finished = false;
                break;
            }
            root.ShadeRow(s, y, y + 1 < height);
            // keepGoing is asked before each row: rows go one at a time.
            y = canvas.ComposeRepeats(options, y, rows.keepGoing ? y : std::min(height - 1, s.MovedThrough()), s,
                                      false);
        }
    }
    SR_Sampling::DeletePool(regions);
    return finished;
}
