// Layout of text layers: the frame maker, which walks the stream with a copy
// of the cursor, breaks lines and places every character with a pen, and the
// layer's drawings, boxes and cursor placement built on it.

#include "Service/Drawing/GR_TextLayer.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_DrawingContext.h"
#include "Service/Drawing/GR_DrawingSelfMerge.h"
#include "Service/Drawing/GR_FontManagerIntrf.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

using FM = GR_FontManagerIntrf;
using Metrix = GR_TextLayer::TextCursor::TextMetrix_;

const char* StyleName(FM::FontStyle_ style)
{
    switch (style) {
    case FM::BOLD: return "BOLD";
    case FM::ITALIC: return "ITALIC";
    case FM::BOLD_ITALIC: return "BOLD_ITALIC";
    default: return "PLAIN";
    }
}

// Counts and widths add up, while ascent and descent keep the larger value. The flags endsWithEol
// and noTrailingSpace are not carried over, so the line breaker sets them itself on the metrics it
// stores.
void Add(Metrix& to, Metrix const& m)
{
    to.count += m.count;
    to.width += m.width;
    to.ascent = std::max(to.ascent, m.ascent);
    to.descent = std::max(to.descent, m.descent);
}

// Whole units, as a double: a damaged spacing or indent of a billion points
// has no int of its units.
double PointsToUnits(int points)
{
    // trunc drops the fraction toward zero, so negative indents and spacings shrink in size as
    // well.
    return std::trunc(points * GR_TextLayer::dWorldUnitsPerFontPoint);
}

// A null transform leaves the point in layout units.
GR_Point2d Map(GR_Matrix2x3 const* transform, GR_Point2d const& p)
{
    return transform ? transform->Transform(p) : p;
}

// The format of one data record as the font manager sees it.
struct RecordFont
{
    unsigned id = 0;
    FM::FontStyle_ style = FM::PLAIN;
    double scale = 0;
    float size = 0;
    float ascent = 0;
    float descent = 0;
};

// Turns the bold and italic flags into one style, lets the font manager settle id and style, and
// scales the vertical metrics to layout units. If the manager has no size metrics, ascent and
// descent stay 0. The report flag only controls the message. frameMaker clears it while measuring,
// so a missing style is not logged again by the measuring walk that comes before a placing walk.
RecordFont FontOf(GR_TextLayer::TextCursor::TextCursorState const& state, bool report)
{
    FM& fonts = FM::Get();
    RecordFont f;
    f.id = state.fontId;
    const FM::FontStyle_ wanted = state.bold && state.italic ? FM::BOLD_ITALIC
                                  : state.bold               ? FM::BOLD
                                  : state.italic             ? FM::ITALIC
                                                             : FM::PLAIN;
    f.style = wanted;
    if (fonts.fixFontStyle(f.id, f.style) == FM::kOk && f.style != wanted && report) {
        UT_String name;
        fonts.getFontName(f.id, name);
        qCDebug(cvnDiagnostics, "Font %s, style %s not available", name.utf8().c_str(), StyleName(wanted));
    }
    f.size = float(state.size);
    f.scale = state.size * GR_TextLayer::dFontScaleFactor;
    FM::SizeMetrics const* size = nullptr;
    FM::GenMetrix const* gen = nullptr;
    if (fonts.getFontInfo(f.id, f.style, size, gen) == FM::kOk && size) {
        const double descent = size->descender * f.scale;
        const double ascent = size->ascender * f.scale;
        // A font's descender lies below the baseline and is negative. It is kept here as a
        // positive depth, and a descender above the baseline counts as 0. Later code therefore
        // subtracts descent from y and adds ascent.
        f.descent = descent < 0 ? float(-descent) : 0.0f;
        f.ascent = ascent > 0 ? float(ascent) : 0.0f;
    }
    return f;
}

void AddCorner(GR_Box2d& box, GR_Point2d const& p)
{
    box.Add(p, GR_Constants::kClosed);
}

// Glyph outline elements into closed strokes of the layer, one per contour.
void DrawGlyph(double scale, GR_Matrix2x3 const& pen, GR_Matrix2x3 const* transform, long long fill,
               FM_const_StrokeIterator begin, FM_const_StrokeIterator end, GR_Layer& layer)
{
    if (begin == end)
        return;
    // The glyph is scaled first and moved second. The pen already holds layout units, so its
    // offset must not pass through the glyph scale.
    GR_Matrix2x3 m = GR_Matrix2x3::CreateScale(GR_Vector2d(scale, scale));
    m *= pen;
    if (transform)
        m *= *transform;
    GR_Matrix2x3 colourMatrix;
    colourMatrix.Scale(GR_Vector2d(5000, 3500));
    const UT_SharedPtr<GR_Color> colour(new GR_Color(CM_ColorId_t(fill), colourMatrix));
    GR_AppendGlyphOutline(begin, end, m, colour, layer);
}

} // namespace

// One walk serves all the operations, so that drawing, boxes, caret and hit testing agree on where
// a character stands. An operation other than eLineMetrics first calls this method again with
// eLineMetrics to get the line table L, then walks the text a second time to place characters by
// it. The cursor itself never moves. False means a missing output, no first character, or a walk
// that stopped before the end of the stream; in the last case the outputs still hold what was
// reached.
bool GR_TextLayer::TextCursor::frameMaker(_FrameOps op, GR_Matrix2x3 const* transform, int first, int last, int W,
                                          BlockFormatStyle_ align, int leftMargin, int rightMargin, int indent,
                                          int lineSpacing, GR_Layer* layer, GR_Box2d* box,
                                          std::vector<GR_Box2d>* boxes, std::vector<TextMetrix_>* lines,
                                          std::vector<GR_Point2d>* points, GR_Point2d* pair) const
{
    switch (op) {
    // The box starts with no width and a height of 100 at the origin. Corners are only added to
    // it, so the result always contains that segment, whatever the text.
    case eBox:
        if (!box)
            return false;
        *box = GR_Box2d(GR_Point2d(0, 0), GR_Point2d(0, 100));
        break;
    case eDraw:
    // The layer is required here, but boxes stay optional: a selection can be drawn with or
    // without collecting its rectangles.
    case eDrawSelection:
        if (!layer)
            return false;
        break;
    case eSelectionBoxes:
        if (!boxes)
            return false;
        break;
    case eLineMetrics:
        if (!lines)
            return false;
        break;
    case eCharPositions:
    case eCharMiddles:
        if (!points)
            return false;
        break;
    case eCaret:
        if (!pair)
            return false;
        break;
    default: return false;
    }

    std::vector<TextMetrix_> L;
    // The inner call uses eLineMetrics and so does not recurse again.
    if (op != eLineMetrics) {
        // A walk that stops early still gives the lines up to there.
        frameMaker(eLineMetrics, transform, first, last, W, align, leftMargin, rightMargin, indent, lineSpacing,
                   nullptr, nullptr, nullptr, &L, nullptr, nullptr);
        if (boxes)
            boxes->clear();
    }
    const double width = std::max(W, 0);
    const double spacing = PointsToUnits(lineSpacing);
    const double indentUnits = PointsToUnits(indent);

    TextCursor walk = *this;
    GR_Matrix2x3 pen = GR_Matrix2x3::CreateTranslate(GR_Vector2d(indentUnits, 0));
    TextMetrix_ line;
    // The indent is part of the first line's width, so both wrapping and alignment take it into
    // account. Later lines start from an empty metric and have no indent.
    if (op == eLineMetrics)
        line.width = float(indentUnits);
    if (!L.empty()) {
        if (align == eRight)
            pen.Translate(GR_Vector2d(width - L[0].width, 0));
        else if (align == eCentred)
            pen.Translate(GR_Vector2d((width - L[0].width) / 2, 0));
    }
    if (!walk.goToFirstChar())
        return false;

    FM& fonts = FM::Get();
    // The last character seen, kept across records. 0 means there was none yet, which suppresses
    // pair kerning. After the loop it also tells whether the text closed with an end of line.
    unsigned short previous = 0;
    // index counts characters over the whole text, l is the current line in L, and p is the number
    // of characters met so far on that line, the current one included.
    int index = 0;
    std::size_t l = 0;
    int p = 0;
    // Measuring works in three stages: the newest character waits in character, joins word when
    // the next one arrives, and word joins line at a space or an end of line. This lets an
    // unfinished word move to the next line as a whole.
    TextMetrix_ character;
    TextMetrix_ word;
    float lastSpace = 0;
    float trailingSpace = 0;
    GR_Box2d selection;
    RecordFont font;
    bool anyRecord = false;
    bool stopped = false;
    auto lineWidth = [&](std::size_t k) { return k < L.size() ? double(L[k].width) : 0.0; };
    // Closes the selection box of the finished line, then rebuilds the pen from scratch for the
    // next one, so the advances and justification gaps gathered so far are dropped. Lines beyond
    // the table count as having no width and no height.
    auto newLine = [&] {
        if (boxes && !selection.IsEmpty()) {
            boxes->push_back(selection);
            selection = GR_Box2d();
        }
        double x = 0;
        if (align == eCentred)
            x = (width - lineWidth(l + 1)) / 2;
        else if (align == eRight)
            x = width - lineWidth(l + 1);
        // y grows upward, so a new line lowers the pen. With a descent of 20, a next ascent of 80
        // and a spacing of 10, the baseline falls by 110.
        const double drop = (l < L.size() ? L[l].descent : 0.0f) + (l + 1 < L.size() ? L[l + 1].ascent : 0.0f)
                            + spacing;
        pen = GR_Matrix2x3::CreateTranslate(GR_Vector2d(x, pen.ty - drop));
        ++l;
        p = 0;
    };

    for (;;) {
        const std::size_t size = walk.RecordSize(walk.m_pos);
        // Size 0 means no further record can be read. That is the normal end only when the
        // position has reached the stream's size; otherwise the walk counts as stopped.
        if (size == 0) {
            stopped = walk.m_pos < walk.m_stream->size();
            break;
        }
        if ((*walk.m_stream)[walk.m_pos] != eDataRecord) {
            walk.skipRecord();
            continue;
        }
        anyRecord = true;
        // Read anew for each data record, because the state may have changed in the records
        // between them.
        font = FontOf(walk.m_state, op != eLineMetrics);
        const GR_Matrix2x3 glyphScale = GR_Matrix2x3::CreateScale(GR_Vector2d(font.scale, font.scale));
        const std::uint32_t n = walk.DataCount(walk.m_pos);
        for (std::uint32_t k = 0; k < n; ++k, ++index) {
            // A data record has five bytes before its text, then two bytes per character, low byte
            // first. Character 2 of a record therefore starts at m_pos + 9.
            const std::size_t at = walk.m_pos + 5 + 2 * std::size_t(k);
            const auto c = static_cast<unsigned short>((*walk.m_stream)[at] | (*walk.m_stream)[at + 1] << 8);
            GR_Box2d charBox;
            FM_const_StrokeIterator outlineBegin;
            FM_const_StrokeIterator outlineEnd;
            // An end of line is never looked up in the font. A character needs both a box and an
            // outline to be visible, but one that is not visible still takes part in counting and
            // may still advance the pen.
            const bool visible = c != usEol && fonts.getCharBox(font.id, font.style, c, charBox) == FM::kOk
                                 && fonts.getChar(font.id, font.style, c, outlineBegin, outlineEnd) == FM::kOk;

            // Only now does the preceding character enter the word; below, word holds what came
            // before the current character. After a commit to the line, character is empty and
            // this adds nothing.
            Add(word, character);
            character = TextMetrix_();
            character.count = 1;
            character.endsWithEol = c == usEol;
            if (op == eLineMetrics || op == eCaret) {
                character.descent = font.descent;
                character.ascent = font.ascent;
            }

            // The pair adjustment goes to both the pen and word.width. If only one of them got it,
            // measured and placed widths would drift apart. It goes to word, not character, so the
            // wrap test below already sees it.
            if (walk.m_state.kerningOn && previous != 0) {
                int dx = 0;
                int dy = 0;
                // Asked in glyph units, at 72, as the glyph scale takes them.
                if (fonts.getKerning(font.id, font.style, previous, c, 72.0f, dx, dy) == FM::kOk) {
                    pen.Translate(GR_Vector2d(dx * font.scale, dy * font.scale));
                    word.width += float(dx * font.scale);
                }
            }
            // Extra spacing in points, put in front of the character and independent of pair
            // kerning. Unlike line spacing it is not cut to whole units.
            if (walk.m_state.kerning != 0) {
                const double k2 = walk.m_state.kerning * dWorldUnitsPerFontPoint;
                pen.Translate(GR_Vector2d(k2, 0));
                word.width += float(k2);
            }
            previous = c;

            if (op != eLineMetrics) {
                ++p;
                // Justification spreads the free width over the gaps between characters, not only
                // between words. Lines closed by an end of line and the last line keep their
                // natural width, and the first character of a line gets no gap.
                if (align == eJustified && W > 0 && p > 1 && l < L.size() && !L[l].endsWithEol
                    && l + 1 < L.size()) {
                    // The count includes the trailing space, which should not use up a gap. "ab "
                    // has count 3 and so one gap: at width 60 in a W of 100, b moves by 40. A line
                    // broken inside a word has no such space, so three characters give two gaps. A
                    // result of 0 or less also guards the division.
                    const int g = L[l].count - 2 + (L[l].noTrailingSpace ? 1 : 0);
                    if (g > 0) {
                        const double extra = (W - L[l].width) / g;
                        if (extra > 0)
                            pen.Translate(GR_Vector2d(extra, 0));
                    }
                }
                // The break happens when the first character beyond the line's count arrives. With
                // a count of 3, the fourth character raises p to 4, starts the next line and
                // becomes its character 1. This must come before the origin is read.
                if (l < L.size() && p > L[l].count)
                    newLine(), p = 1;
                const GR_Point2d origin(pen.tx, pen.ty);
                // The caret stands before the character at the cursor's index, from descent to
                // ascent of that character's font. The walk ends here, so nothing later in the
                // stream affects the result.
                if (op == eCaret && index == m_index) {
                    pair[0] = Map(transform, GR_Point2d(origin.x, origin.y - character.descent));
                    pair[1] = Map(transform, GR_Point2d(origin.x, origin.y + character.ascent));
                    return true;
                }
                const bool inRange = first <= index && index < last;
                // Spaces add no corner of their own, so those at the ends of a selection do not
                // widen it, while those between two glyphs lie inside the joined box. The range
                // excludes last.
                if (visible && c != ' ' && boxes && inRange && !charBox.IsEmpty()) {
                    GR_Point2d lo = glyphScale.Transform(charBox.m_min);
                    GR_Point2d hi = glyphScale.Transform(charBox.m_max);
                    // Stretched to the font's full depth and height, so that the selection box
                    // does not shrink and grow with the letters in it.
                    lo.y = std::min(lo.y, -double(font.descent));
                    hi.y = std::max(hi.y, double(font.ascent));
                    AddCorner(selection, pen.Transform(lo));
                    AddCorner(selection, pen.Transform(hi));
                }
                // Uses the glyph's own box, unlike the selection. The line height at the end of
                // the text is added after the loop.
                if (op == eBox && visible && c != ' ' && !charBox.IsEmpty()) {
                    AddCorner(*box, pen.Transform(glyphScale.Transform(charBox.m_min)));
                    AddCorner(*box, pen.Transform(glyphScale.Transform(charBox.m_max)));
                }
                // No transform is passed, so strokes are placed in layout units.
                if (visible && (op == eDraw || (op == eDrawSelection && inRange)))
                    DrawGlyph(font.scale, pen, nullptr, walk.m_state.fillColor, outlineBegin, outlineEnd, *layer);
                if (op == eCharPositions)
                    points->push_back(Map(transform, origin));
            }

            // An end of line does not advance the pen, but it still gets a middle, 100 units to
            // the right. That keeps one middle per character, so a position in the list is a
            // character index, and a point shortly after the last glyph lands before the end of
            // line.
            if (c == usEol) {
                if (op == eCharMiddles)
                    points->push_back(Map(transform, GR_Point2d(pen.tx + 100, pen.ty)));
            } else {
                FM::GlyphInfo info;
                int advance = 0;
                // Without glyph information the right edge of the character's box, in glyph units,
                // stands in for the advance. With neither, the character takes no room.
                if (fonts.getGlyphInfo(font.id, font.style, c, info) == FM::kOk)
                    advance = info.advance;
                else if (!charBox.IsEmpty())
                    advance = int(charBox.m_max.x);
                const double a = advance * font.scale;
                if (op == eCharMiddles)
                    points->push_back(Map(transform, GR_Point2d(pen.tx + a / 2, pen.ty)));
                pen.Translate(GR_Vector2d(a, 0));
                character.width = float(a);
            }

            if (op == eLineMetrics) {
                // The line's count includes the end of line, which adds no width. Spaces in front
                // of it stay in the width, since trailing space is removed only at a wrap or at
                // the end of the text.
                if (c == usEol) {
                    Add(line, word);
                    character.width = 0;
                    Add(line, character);
                    line.endsWithEol = true;
                    lines->push_back(line);
                    line = word = character = TextMetrix_();
                    lastSpace = trailingSpace = 0;
                } else if (c == ' ') {
                    lastSpace = character.width;
                    // The space's own width is left out of the test, so it may hang over the edge.
                    // If the text before it already fills W, nothing is committed and the space
                    // stays with the word.
                    if (W <= 0 || W > word.width + line.width) {
                        Add(line, word);
                        Add(line, character);
                        word = character = TextMetrix_();
                        trailingSpace = lastSpace;
                    }
                } else {
                    lastSpace = 0;
                    // Take W = 100, letters 30 wide and a space of 20. In "ab cd" the space
                    // commits "ab " with width 80; c would make 110, so the line is stored with
                    // count 3 and width 60, and "cd" goes on to the next line.
                    if (W > 0 && word.width + line.width + character.width > W) {
                        if (line.count > 0) {
                            line.width -= trailingSpace;
                            lines->push_back(line);
                        } else {
                            // No space has been committed, so the word itself is broken in front
                            // of the current character. With letters of 30 in a W of 100, "abcd"
                            // gives a line of three, and d begins the next.
                            word.noTrailingSpace = true;
                            lines->push_back(word);
                            word = TextMetrix_();
                        }
                        line = TextMetrix_();
                        trailingSpace = 0;
                    }
                }
            }
        }
        walk.skipRecord();
    }

    // The end: the font of the last data record.
    if (op == eLineMetrics) {
        // Collects what is still waiting in the three stages. A final line is stored even when
        // nothing is left: "ab" plus an end of line gives counts 3 and 0. The last font supplies
        // the height, so that an empty last line is not flat.
        TextMetrix_ end = line;
        end.ascent = std::max({line.ascent, word.ascent, character.ascent, font.ascent});
        end.descent = std::max({line.descent, word.descent, character.descent, font.descent});
        end.count = line.count + word.count + character.count;
        // A space at the very end stays in the count but not in the width. lastSpace is 0 when the
        // last character was not a space.
        end.width = line.width + word.width + character.width - lastSpace;
        end.noTrailingSpace = lastSpace == 0;
        end.endsWithEol = false;
        lines->push_back(end);
    }
    // newLine stores a box only when a line is left, so the last line's box is still pending here.
    if ((op == eSelectionBoxes || op == eDrawSelection) && boxes && !selection.IsEmpty())
        boxes->push_back(selection);
    if (op == eBox || op == eCaret) {
        // Text without a data record still needs a caret height, so the font of a default state is
        // used.
        if (!anyRecord)
            font = FontOf(TextCursorState(), false);
        // The loop changes lines only when another character follows. After a closing end of line
        // the pen must be moved by hand, or the caret would stay on the line above and the box
        // would miss the empty last line.
        if (previous == usEol && l < L.size() && p >= L[l].count)
            newLine();
        const GR_Point2d bottom(pen.tx, pen.ty - font.descent);
        const GR_Point2d top(pen.tx, pen.ty + font.ascent);
        if (op == eBox) {
            // This corner reuses the left edge and so extends the box only downward, to the last
            // line's depth. Without a wrapping width the next one stretches it to the pen, which
            // takes in trailing spaces that have no glyph box.
            AddCorner(*box, GR_Point2d(box->m_min.x, bottom.y));
            if (W < 1)
                AddCorner(*box, GR_Point2d(pen.tx, box->m_max.y));
        } else {
            // Reached when the cursor's index matched no character, as it does behind the last
            // one.
            pair[0] = Map(transform, bottom);
            pair[1] = Map(transform, top);
        }
    }
    return !stopped;
}

// The walk's result is ignored on purpose of use: lines measured before a stop still count. On
// false, width is left untouched, which happens when there was no first character. Otherwise it is
// at least 0, even if a negative indent makes a line's width negative.
bool GR_TextLayer::TextCursor::getMaxLineWidth(float& width, GR_Matrix2x3 const* transform, int W,
                                               BlockFormatStyle_ align, int leftMargin, int rightMargin, int indent,
                                               int lineSpacing) const
{
    std::vector<TextMetrix_> lines;
    frameMaker(eLineMetrics, transform, 0, 0, W, align, leftMargin, rightMargin, indent, lineSpacing, nullptr,
               nullptr, nullptr, &lines, nullptr, nullptr);
    if (lines.empty())
        return false;
    width = 0;
    for (TextMetrix_ const& m : lines)
        width = std::max(width, m.width);
    return true;
}

GR_Box2d GR_TextLayer::TextCursor::getPlainBox(int W, BlockFormatStyle_ align, int leftMargin, int rightMargin,
                                               int indent, int lineSpacing) const
{
    GR_Box2d box;
    if (!frameMaker(eBox, nullptr, 0, 0, W, align, leftMargin, rightMargin, indent, lineSpacing, nullptr, &box,
                    nullptr, nullptr, nullptr, nullptr))
        return GR_Box2d();
    // With a fixed width the box spans at least W from its left edge: text from 0 to 60 in a W of
    // 100 gives 0 to 100. Wider text is not cut.
    if (W > box.GetWidth())
        AddCorner(box, GR_Point2d(box.m_min.x + W, box.m_min.y));
    return box;
}

// Returns the next run of characters that share one record, and so one format, and one laid out
// line, then leaves the cursor behind it for the following call. The cursor must stand on a data
// record. False means no text is left; out and state have been reset by then, while index keeps
// its old value.
bool GR_TextLayer::TextCursor::getData(std::vector<TextMetrix_> const& lines, int limit, UT_String& out,
                                       TextCursorState& state, unsigned& index)
{
    out.clear();
    state = TextCursorState();
    auto onData = [&] { return RecordSize(m_pos) != 0 && (*m_stream)[m_pos] == eDataRecord; };
    auto charAt = [&](std::int32_t offset) {
        const std::size_t at = m_pos + 5 + 2 * std::size_t(offset);
        return static_cast<unsigned short>((*m_stream)[at] | (*m_stream)[at + 1] << 8);
    };
    if (!onData())
        return false;
    for (;;) {
        const auto n = std::int32_t(DataCount(m_pos));
        // Ends of line are counted in m_index but never returned. The search goes on through later
        // records until a real character is found.
        while (m_offset < n && charAt(m_offset) == usEol) {
            ++m_offset;
            ++m_index;
        }
        if (m_offset < n)
            break;
        skipRecord();
        while (RecordSize(m_pos) != 0 && (*m_stream)[m_pos] != eDataRecord)
            skipRecord();
        if (!onData())
            return false;
    }
    // Taken after the skipping, so format and index belong to the first character returned.
    state = m_state;
    index = unsigned(m_index);
    std::int64_t lineEnd = m_total;
    std::int64_t cumulative = 0;
    for (TextMetrix_ const& m : lines) {
        cumulative += m.count;
        // Finds the line that holds the cursor. With counts 3 and 2, index 3 is not below 3 but is
        // below 5, so the run may go up to 5. Text beyond the table is bounded by m_total.
        if (m_index < cumulative) {
            lineEnd = cumulative;
            break;
        }
    }
    const auto n = std::int32_t(DataCount(m_pos));
    while (m_offset < n && charAt(m_offset) != usEol && m_index < lineEnd
           && (limit <= 0 || out.size() < std::size_t(limit))) {
        out.push_back(char16_t(charAt(m_offset)));
        ++m_offset;
        ++m_index;
    }
    // Past a record's end the next call starts at the next data record.
    if (m_offset >= n) {
        skipRecord();
        while (RecordSize(m_pos) != 0 && (*m_stream)[m_pos] != eDataRecord)
            skipRecord();
    }
    return true;
}

// Finds the character boundary nearest the point by comparing it with the characters' middles,
// then starts or extends the selection. A drag keeps m_origin as anchor and stores a signed
// distance in m_count, negative when the pointer is before the anchor.
bool GR_TextLayer::TextSelection::setCursorUnderMouse(unsigned& index, GR_Matrix2x3 const* transform, int W,
                                                      BlockFormatStyle_ align, int leftMargin, int rightMargin,
                                                      int indent, int lineSpacing, GR_Point2d const& point,
                                                      bool newClick)
{
    GR_Point2d q = point;
    if (transform) {
        // The point is brought into layout units, where the middles are computed. A transform that
        // cannot be inverted gives no position.
        GR_Matrix2x3 inverse;
        if (!inverse.MatrixInverse(*transform))
            return false;
        q = inverse.Transform(point);
    }
    std::vector<GR_Point2d> middles;
    m_cursor.frameMaker(TextCursor::eCharMiddles, nullptr, 0, 0, W, align, leftMargin, rightMargin, indent,
                        lineSpacing, nullptr, nullptr, nullptr, nullptr, &middles, nullptr);
    int candidate = -1;
    double reference = 0;
    int endedAt = int(middles.size());
    for (int i = 0; i < int(middles.size()); ++i) {
        // Skips lines whose baseline is above the point. The first character left over starts the
        // search, and a point below the last baseline finds none and returns false.
        if (middles[std::size_t(i)].y > q.y)
            continue;
        const double x = middles[std::size_t(i)].x;
        if (candidate < 0) {
            candidate = i;
            reference = x;
            continue;
        }
        // Moves right while the middles stay left of the point. With middles 10, 30 and 50 and a
        // point at 35, the candidate reaches 1; then 50 lies beyond the point and the result is 2,
        // the boundary before the third character.
        if (x > reference && x <= q.x) {
            candidate = i;
            reference = x;
            continue;
        }
        if (reference <= q.x && x >= q.x)
            candidate = i;
        endedAt = i;
        break;
    }
    if (candidate < 0)
        return false;
    // The point lies to the right of the last middle the search accepted, so the position is the
    // one behind that character. At the end of the text this equals the number of characters.
    if (candidate == endedAt - 1 && middles[std::size_t(candidate)].x < q.x)
        ++candidate;
    index = unsigned(candidate);
    if (newClick) {
        m_origin = candidate;
        m_count = 0;
        return m_cursor.setCursor(candidate);
    }
    // A drag back onto the anchor leaves an empty selection and a plain cursor again.
    if (candidate == m_origin) {
        m_count = 0;
        return m_cursor.setCursor(candidate);
    }
    m_count = candidate - m_origin;
    return true;
}

// The layer.

int GR_TextLayer::LayoutWidth() const
{
    // A negative width tells frameMaker not to wrap.
    if (!m_fixedWidth)
        return -1;
    // A damaged stored width (not a number, beyond an int) has no int of its own.
    if (std::isnan(m_textWidth))
        return -1;
    return int(std::clamp(m_textWidth, double(INT_MIN), double(INT_MAX)));
}

// Built on first use and kept until DropDrawing. While a drawing is cached, ops has no influence.
// The layer keeps ownership of the returned object.
GR_VectorDrawingObj* GR_TextLayer::getDrawing(CGraphicOps* ops) const
{
    if (!m_drawing)
        m_drawing.reset(createDrawing(ops));
    return m_drawing.get();
}

namespace {

GR_Layer* Skeleton(GR_VectorDrawingObj& drawing)
{
    auto* layer = new GR_Layer(&drawing);
    UT_NodePosition at;
    // The path leads to the first child of the root and, within it, to the place after the
    // existing layers.
    at.Append(0);
    at.Append(drawing.GetLayerCount());
    if (!drawing.InsertNodeAt(at, *new GR_LayerNode(layer)))
        return nullptr;
    return layer;
}

void MergeWhenIncoherent(GR_VectorDrawingObj& drawing, CGraphicOps* ops)
{
    if (!ops || drawing.IsColorCoherent())
        return;
    drawing.SetMergeFlag(GR_VectorDrawingObj::eOldStoredForm);
    GR_DrawingSelfMerge::Run(drawing, *ops);
}

} // namespace

// The caller owns the result. The range 0, 0 is not used by eDraw, which draws the whole text. If
// no layer could be inserted, frameMaker refuses to draw and the drawing is returned without text.
GR_VectorDrawingObj* GR_TextLayer::createDrawing(CGraphicOps* ops) const
{
    auto* drawing = new GR_VectorDrawingObj;
    GR_Layer* layer = Skeleton(*drawing);
    GetCursor().frameMaker(TextCursor::eDraw, nullptr, 0, 0, LayoutWidth(), m_alignment, m_leftMargin,
                           m_rightMargin, m_indent, m_lineSpacing, layer, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    MergeWhenIncoherent(*drawing, ops);
    return drawing;
}

GR_VectorDrawingObj* GR_TextLayer::createSelectionDrawing(std::vector<GR_Box2d>* boxes, CGraphicOps* ops) const
{
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    GR_Layer* layer = Skeleton(*drawing);
    if (m_selection.m_count != 0) {
        // Normalises the signed count: an origin of 5 and a count of -3 select from 2 up to, but
        // not including, 5. With no selection the walk is skipped and boxes keeps whatever it
        // held.
        const int from = m_selection.m_origin + std::min(m_selection.m_count, 0);
        const int to = m_selection.m_origin + std::max(m_selection.m_count, 0);
        GetCursor().frameMaker(TextCursor::eDrawSelection, nullptr, from, to, LayoutWidth(), m_alignment,
                               m_leftMargin, m_rightMargin, m_indent, m_lineSpacing, layer, nullptr, boxes, nullptr,
                               nullptr, nullptr);
    }
    // A selection without strokes, such as one of spaces only, yields null; the unique_ptr then
    // frees the drawing.
    if (!layer || layer->GetStrokeCount() == 0)
        return nullptr;
    MergeWhenIncoherent(*drawing, ops);
    return drawing.release();
}

// The transform travels in ops, which the merge step uses, while the strokes are placed in layout
// units. Each call builds a new drawing for the caller and leaves the cached one alone.
GR_VectorDrawingObj* GR_TextLayer::getTransfoDrawing() const
{
    CGraphicOps ops;
    AS_DopeSheetId scene = AS_NoDopeSheetId;
    if (CM_PaletteList* palettes = GR_CurrentSceneIntrf::CurrentPalettes(scene))
        ops.AttachPalettes(palettes, scene);
    ops.TransformModel(m_transform);
    return createDrawing(&ops);
}

GR_Box2d GR_TextLayer::getPlainBox() const
{
    const GR_Box2d box = GetCursor().getPlainBox(LayoutWidth(), m_alignment, m_leftMargin, m_rightMargin, m_indent,
                                                 m_lineSpacing);
    // Never hands out an empty or single-point box, so a layer without measurable text still has a
    // height of 100.
    if (box.IsEmpty() || box.m_min == box.m_max)
        return GR_Box2d(GR_Point2d(0, 0), GR_Point2d(0, 100));
    return box;
}

// Corners run around the box: lower left, lower right, upper right, upper left. Four points are
// needed because a rotated box no longer has sides along the axes.
std::array<GR_Point2d, 4> GR_TextLayer::getTransfoBox() const
{
    const GR_Box2d box = getPlainBox();
    const GR_Point2d lo = box.m_min;
    const GR_Point2d hi = box.m_max;
    return {m_transform.Transform(lo), m_transform.Transform(GR_Point2d(hi.x, lo.y)), m_transform.Transform(hi),
            m_transform.Transform(GR_Point2d(lo.x, hi.y))};
}

// caret must have room for two points, bottom first and then top. They come back with the layer's
// transform applied, unlike the positions of compCharPos.
bool GR_TextLayer::compCursor(GR_Point2d* caret) const
{
    return GetCursor().frameMaker(TextCursor::eCaret, &m_transform, 0, 0, LayoutWidth(), m_alignment, m_leftMargin,
                                  m_rightMargin, m_indent, m_lineSpacing, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, caret);
}

bool GR_TextLayer::compCharPos(std::vector<GR_Point2d>* points) const
{
    return GetCursor().frameMaker(TextCursor::eCharPositions, nullptr, 0, 0, LayoutWidth(), m_alignment,
                                  m_leftMargin, m_rightMargin, m_indent, m_lineSpacing, nullptr, nullptr, nullptr,
                                  nullptr, points, nullptr);
}

bool GR_TextLayer::setCursorUnderMouse(GR_Point2d const& point, bool newClick)
{
    unsigned index = 0;
    return m_selection.setCursorUnderMouse(index, &m_transform, LayoutWidth(), m_alignment, m_leftMargin,
                                           m_rightMargin, m_indent, m_lineSpacing, point, newClick);
}

bool GR_TextLayer::getData(TextCursor& cursor, UT_String& out, TextCursor::TextCursorState& state,
                           unsigned& index) const
{
    std::vector<TextCursor::TextMetrix_> lines;
    if (!cursor.frameMaker(TextCursor::eLineMetrics, nullptr, 0, 0, LayoutWidth(), m_alignment, m_leftMargin,
                           m_rightMargin, m_indent, m_lineSpacing, nullptr, nullptr, nullptr, &lines, nullptr,
                           nullptr)) {
        qCDebug(cvnDiagnostics, "Could not compute line lenghts");
        return false;
    }
    // Justified text is returned one character at a time, since each character can have its own
    // gap and a longer run could not be placed as one piece.
    return cursor.getData(lines, m_alignment == eJustified ? 1 : 0, out, state, index);
}

void GR_TextLayer::setAlignment(BlockFormatStyle_ a)
{
    // Without a fixed width, changing the alignment moves the text relative to x = 0, so the
    // transform is shifted to make up for it. From left to right with a width of 300, the text
    // starts at -300 and the origin moves by 300. With a fixed width the text is meant to move
    // inside its box.
    if (!m_fixedWidth) {
        float m = 0;
        GetCursor().getMaxLineWidth(m, nullptr, -1, m_alignment, m_leftMargin, m_rightMargin, m_indent,
                                    m_lineSpacing);
        // Subtracting the transformed origin removes the translation and leaves the width as a
        // vector, with scale and rotation included.
        const GR_Vector2d d = m_transform.Transform(GR_Point2d(m, 0)) - m_transform.Transform(GR_Point2d(0, 0));
        // Justified text without a width to fill starts at the left, so switching between the two
        // needs no shift.
        auto side = [](BlockFormatStyle_ s) { return s == eJustified ? eLeft : s; };
        const BlockFormatStyle_ from = side(m_alignment);
        const BlockFormatStyle_ to = side(a);
        // Where the text's left end moves: 0 (left), half (centred) or all (right) of the width.
        auto share = [](BlockFormatStyle_ s) { return s == eRight ? 1.0 : s == eCentred ? 0.5 : 0.0; };
        const double k = share(to) - share(from);
        if (from != to)
            m_transform.Translate(GR_Vector2d(d.x * k, d.y * k));
    }
    m_alignment = a;
    DropDrawing();
}

void GR_TextLayer::setFixedWidth(bool v)
{
    if (v == m_fixedWidth)
        return;
    float m = 0;
    // Must run before m_fixedWidth changes, because LayoutWidth depends on it.
    GetCursor().getMaxLineWidth(m, nullptr, LayoutWidth(), m_alignment, m_leftMargin, m_rightMargin, m_indent,
                                m_lineSpacing);
    const GR_Vector2d d = m_transform.Transform(GR_Point2d(m, 0)) - m_transform.Transform(GR_Point2d(0, 0));
    // Free right-aligned text ends at x = 0, fixed text at the text width. The shift goes one way
    // when fixing and back when freeing; the text stays in place when the text width equals the
    // widest line. Left and justified text need none.
    const double sign = m_fixedWidth ? 1.0 : -1.0;
    if (m_alignment == eRight)
        m_transform.Translate(GR_Vector2d(d.x * sign, d.y * sign));
    else if (m_alignment == eCentred)
        m_transform.Translate(GR_Vector2d(d.x * sign / 2, d.y * sign / 2));
    m_fixedWidth = v;
    DropDrawing();
}

// w is measured after the transform and is stored in layout units: with a transform that doubles
// lengths, 400 is stored as 200. A scale close to zero would blow up the division, so the old
// width is kept.
void GR_TextLayer::setTextWidth(double w)
{
    const GR_Vector2d unit = m_transform.Transform(GR_Point2d(1, 0)) - m_transform.Transform(GR_Point2d(0, 0));
    const auto length = float(std::sqrt(unit.x * unit.x + unit.y * unit.y));
    if (length <= 0.001f)
        return;
    m_textWidth = w / length;
    DropDrawing();
}

void GR_AppendGlyphOutline(FM_const_StrokeIterator begin, FM_const_StrokeIterator end, GR_Matrix2x3 const& matrix,
                           UT_SharedPtr<GR_Color> const& colour, GR_Layer& layer)
{
    GR_StrokeData data;
    data.SetFirstColor(colour);
    // Stores the finished contour and empties the path, while the colour stays in data for the
    // next contour. A start with no segments after it produces no stroke.
    const auto flush = [&] {
        if (data.GetSegmentCount() == 0)
            return;
        layer.Insert(data);
        data.GetPath().Clear();
    };
    GR_Point2d current;
    for (FM_const_StrokeIterator it = begin; it != end; ++it) {
        const FM_OutlineElement e = *it;
        GR_Point2d p[3];
        for (int i = 0; i < FM_const_StrokeIterator::PointCount(e.kind); ++i)
            p[i] = matrix.Transform(GR_Point2d(e.x[i], e.y[i]));
        switch (e.kind) {
        // A start element ends the previous contour. The following kinds, 1 to 3, are a line, a
        // quadratic and a cubic curve, each beginning where the last one ended.
        case 0:
            flush();
            current = p[0];
            break;
        case 1:
            data.Append(GR_Bezier2d(current, p[0]));
            current = p[0];
            break;
        case 2:
            data.Append(GR_Bezier2d(current, p[0], p[1]));
            current = p[1];
            break;
        case 3:
            data.Append(GR_Bezier2d(current, p[0], p[1], p[2]));
            current = p[2];
            break;
        default: qCDebug(cvnDiagnostics, "glyph outline: element of unknown kind %d", e.kind); break;
        }
    }
    // No start element follows the last contour, so it has to be stored here.
    flush();
}
