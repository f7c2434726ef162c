/*
 * Turns a stream into grammar tokens, one for each call of Next. Next has LoadLine make the rest
 * of the current line available, lets MatchAt apply one rule at m_pos, and loops while that rule
 * only skips. Indices point into one buffer that Fill compacts and refills, so an index or pointer
 * taken before a Fill is stale after it; line facts and raster search answers are kept as stream
 * offsets instead. Once m_failed is set, Next returns nothing but SCAN_ERROR. For "0 0 m" the
 * caller gets FLOAT, FLOAT, MOVE_TO and must read Float() after each FLOAT, since the next one
 * overwrites it.
 */
#include "Service/Import/IM_AiScanner.h"

#include <algorithm>
#include <cstring>
#include <locale.h>
#include <stdlib.h>
#include <string_view>

namespace {

// Fill makes room for a whole block before it reads one, so this is also the least free space it
// needs.
constexpr std::size_t kBlock = 8192;
constexpr std::size_t kFirstBuffer = 16384;
// Differs from SCAN_ERROR (-1) and END_OF_INPUT (0), and stays inside the scanner: Next loops on
// it and does not return it.
constexpr int kSkipped = -2;

constexpr std::string_view kRasterBegin = "%AI5_BeginRaster";
constexpr std::string_view kRasterEnd = "%AI5_EndRaster";

bool IsScanDigit(char c) { return c >= '0' && c <= '9'; }
bool IsScanLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The zero test is needed because strchr also finds the terminator of the set, so the zero that
// stands for the line end would count as a member.
bool InSet(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

double ScanToDouble(const std::string& text)
{
    // The "C" locale keeps the point as decimal separator whatever locale the process runs in;
    // otherwise "0.5" could be read as 0. It is created once and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

struct ScanOperator
{
    const char* text;
    int token; // kSkipped: skipped; 0: records "Text"
};

// The scanner's operator table; two-letter entries before one-letter ones,
// so the first match found is the longest.
constexpr ScanOperator kScanOperators[] = {
    {"Bg", IM_AiTokens::GRAD_DATA},
    {"Bb", IM_AiTokens::BEGIN_GRAD},
    {"Xk", IM_AiTokens::FILL_COLOR},
    {"XK", IM_AiTokens::CONTOUR_COLOR},
    {"LB", IM_AiTokens::END_LAYER},
    {"Xa", IM_AiTokens::FILL_COLOR_RGB},
    {"XA", IM_AiTokens::CONTOUR_COLOR_RGB},
    {"XR", IM_AiTokens::FILL_RULE},
    {"Tx", 0},
    {"Ln", kSkipped},
    {"Te", kSkipped},
    {"Tj", kSkipped},
    {"TM", kSkipped},
    {"TO", kSkipped},
    {"TP", kSkipped},
    {"TX", kSkipped},
    {"XB", kSkipped},
    {"XH", kSkipped},
    {"XT", kSkipped},
    {"Xt", kSkipped},
    {"b", IM_AiTokens::CLOSE},
    {"B", IM_AiTokens::CLOSE},
    {"c", IM_AiTokens::CURVE_TO_c},
    {"C", IM_AiTokens::CURVE_TO_C},
    {"f", IM_AiTokens::CLOSE_PATH},
    {"F", IM_AiTokens::CLOSE_PATH},
    {"h", IM_AiTokens::CLOSE_PATH},
    {"H", IM_AiTokens::CLOSE_PATH},
    {"g", IM_AiTokens::GRAY_TINT_FILL},
    {"G", IM_AiTokens::GRAY_TINT_STROKE},
    {"k", IM_AiTokens::FILL_COLOR},
    {"x", IM_AiTokens::FILL_COLOR},
    {"K", IM_AiTokens::CONTOUR_COLOR},
    {"X", IM_AiTokens::CONTOUR_COLOR},
    {"L", IM_AiTokens::LINE_TO_L},
    {"l", IM_AiTokens::LINE_TO_l},
    {"n", IM_AiTokens::NEW_PATH},
    {"N", IM_AiTokens::NEW_PATH},
    {"m", IM_AiTokens::MOVE_TO},
    {"s", IM_AiTokens::CLOSE_S},
    {"S", IM_AiTokens::CLOSE_S},
    {"v", IM_AiTokens::CURVE_TO_v},
    {"V", IM_AiTokens::CURVE_TO_v},
    {"y", IM_AiTokens::CURVE_TO_y},
    {"Y", IM_AiTokens::CURVE_TO_y},
    {"w", IM_AiTokens::LINE_WIDTH},
};

// The numbers a run of digits, minus signs, points and blanks can be read
// as: each number is minus signs, digits and optionally a point with
// digits, and may be followed by blanks; digits written together may be
// one number or several. The run ends at the first other character
// (`length`); false when it cannot be read so or needs more than 16
// numbers, which also bounds how far it is followed.
bool RunCount(std::string_view text, std::size_t& length, int& lowest, int& highest)
{
    // States: boundary (start, or after blanks), minus signs, integer
    // digits, point, fraction digits; each keeps the fewest and the most
    // numbers that reach it.
    enum { kBoundary, kMinus, kInteger, kPoint, kFraction, kStates };
    // The counts with which one state can be reached; lo and hi mean nothing while ok is false.
    struct Range
    {
        bool ok = false;
        int lo = 0, hi = 0;
        // Merges the ways that come from another state. The argument add is 1 when the current
        // character starts a new number and 0 when it continues one or ends it.
        void Take(const Range& from, int add)
        {
            if (!from.ok)
                return;
            if (!ok) {
                ok = true;
                lo = from.lo + add;
                hi = from.hi + add;
            } else {
                lo = std::min(lo, from.lo + add);
                hi = std::max(hi, from.hi + add);
            }
        }
    };
    Range state[kStates];
    state[kBoundary].ok = true;
    length = 0;
    for (char c : text) {
        if (!IsScanDigit(c) && c != '-' && c != '.' && c != ' ')
            break;
        ++length;
        // Built afresh for each character, so a state that no rule reaches drops out.
        Range next[kStates];
        if (c == '-') {
            // A minus sign starts a number unless it follows another minus sign; after a point
            // there is no rule for it, so "1.-2" cannot be read.
            next[kMinus].Take(state[kBoundary], 1);
            next[kMinus].Take(state[kMinus], 0);
            next[kMinus].Take(state[kInteger], 1);
            next[kMinus].Take(state[kFraction], 1);
        } else if (IsScanDigit(c)) {
            next[kInteger].Take(state[kBoundary], 1);
            next[kInteger].Take(state[kMinus], 0);
            // A digit after integer digits both continues the number and starts a new one, so "12"
            // gives lowest 1 and highest 2, and "12 345" gives 2 and 5.
            next[kInteger].Take(state[kInteger], 0);
            next[kInteger].Take(state[kInteger], 1);
            next[kInteger].Take(state[kFraction], 1);
            next[kFraction].Take(state[kPoint], 0);
            next[kFraction].Take(state[kFraction], 0);
        } else if (c == '.') {
            // A point needs integer digits before it. "1.23.4" can be read as 1.2 and 3.4, two
            // numbers, but "1.2.3" cannot, because the 2 is only a fraction digit when the second
            // point comes.
            next[kPoint].Take(state[kInteger], 0);
        } else {
            // A blank must follow a complete number or another blank, so "- 5" and "1. 5" fail
            // here.
            next[kBoundary].Take(state[kInteger], 0);
            next[kBoundary].Take(state[kFraction], 0);
            next[kBoundary].Take(state[kBoundary], 0);
        }
        // No rule takes more than 16 numbers.
        bool fits = false;
        // The fewest numbers decide, not the most: a long unbroken row of digits may still be one
        // number. With no state left, or each one above 16, nothing later can bring the count down
        // again.
        for (int s = 0; s < kStates; ++s) {
            state[s] = next[s];
            fits = fits || (next[s].ok && next[s].lo <= 16);
        }
        if (!fits)
            return false;
    }
    // Minus and point are left out, since a run that stops in either ends in an unfinished number.
    Range end;
    end.Take(state[kBoundary], 0);
    end.Take(state[kInteger], 0);
    end.Take(state[kFraction], 0);
    // A count of 0 means the run was empty or blank.
    if (!end.ok || end.lo == 0)
        return false;
    lowest = end.lo;
    highest = end.hi;
    return true;
}

} // namespace

IM_AiScanner::IM_AiScanner(std::FILE* stream, bool crLineEnds, IM_AiScanObserver* observer)
    : m_stream(stream)
    , m_crLineEnds(crLineEnds)
    , m_observer(observer)
    , m_buffer(kFirstBuffer)
{
    // A stream that cannot tell its position counts from 0. Plain reading works with that, but
    // Search and SkipTo seek when they go beyond the buffer, and there a stream that cannot seek
    // ends in m_failed.
    const off_t at = stream ? ftello(stream) : -1;
    m_base = at < 0 ? 0 : std::int64_t(at);
    // A null stream counts as already at its end, so Fill returns before it touches the stream and
    // Next gives END_OF_INPUT.
    m_eof = stream == nullptr;
}

// Turns CRs into LFs from the given index on. It replaces byte for byte and removes nothing, so
// buffer indices still match stream offsets. A CR LF pair becomes two LFs, and the extra one is
// skipped as an empty line.
void IM_AiScanner::Rewrite(std::size_t from)
{
    m_pendingCr = false;
    for (std::size_t i = from; i < m_end; ++i) {
        if (m_buffer[i] != '\r')
            continue;
        if (m_crLineEnds) {
            m_buffer[i] = '\n';
        } else if (i + 1 < m_end) {
            if (m_buffer[i + 1] == '\n')
                m_buffer[i] = '\n';
        } else if (!m_eof) {
            // The CR is the last byte held, and whether it is a line end depends on a byte that is
            // not read yet.
            m_pendingCr = true;
        }
    }
}

bool IM_AiScanner::Fill()
{
    if (m_eof || m_failed)
        return false;
    // Moves the unread bytes to the front. m_base grows by what m_end loses, so a byte keeps its
    // stream offset, while m_pos becomes 0 and indices held by callers no longer fit.
    if (m_pos > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_end - m_pos);
        m_base += std::int64_t(m_pos);
        m_end -= m_pos;
        m_searched -= std::min(m_searched, m_pos);
        m_pos = 0;
    }
    // Doubling from 16384 passes 4194304, still below the limit of 4202496, and stops at 8388608.
    // Reaching the failure needs more than kMaxLine unread bytes.
    if (m_buffer.size() - m_end < kBlock) {
        if (m_buffer.size() >= kMaxLine + kBlock) {
            m_failed = true;
            return false;
        }
        m_buffer.resize(m_buffer.size() * 2);
    }
    const std::size_t got = std::fread(m_buffer.data() + m_end, 1, kBlock, m_stream);
    if (got == 0) {
        // fread returns 0 for an error as well as for the end; only ferror tells a broken stream
        // from a finished one.
        if (std::ferror(m_stream))
            m_failed = true;
        m_eof = true;
        // A CR held back for the byte after it ends the stream as it is.
        m_pendingCr = false;
        return false;
    }
    const std::size_t from = m_pendingCr ? m_end - 1 : m_end;
    m_end += got;
    Rewrite(from);
    m_searched = std::min(m_searched, from);
    return true;
}

bool IM_AiScanner::LoadLine(std::size_t& lineEnd)
{
    // While a long line grows over several blocks, the part already searched is not searched
    // again. The maximum is needed because m_pos may have moved past m_searched.
    m_searched = std::max(m_searched, m_pos);
    for (;;) {
        const void* nl = std::memchr(m_buffer.data() + m_searched, '\n', m_end - m_searched);
        if (nl) {
            lineEnd = std::size_t(static_cast<const char*>(nl) - m_buffer.data());
            // The bound is tested here too, because the block that brings the LF may also push the
            // line over it.
            if (lineEnd - m_pos > kMaxLine) {
                m_failed = true;
                return false;
            }
            // A CR held back may still become the line end.
            if (!(m_pendingCr && lineEnd + 1 == m_end))
                return true;
        }
        m_searched = m_end - (m_pendingCr ? 1 : 0);
        // An unfinished line over the bound fails before another block is read, which keeps the
        // buffer from growing with the input.
        if (m_end - m_pos > kMaxLine) {
            m_failed = true;
            return false;
        }
        // At the end of the stream what remains counts as a last line without LF: lineEnd equals
        // m_end, which MatchAt sees as hasNewline being false.
        if (!Fill()) {
            if (m_failed)
                return false;
            const void* last = std::memchr(m_buffer.data() + m_searched, '\n', m_end - m_searched);
            lineEnd = last ? std::size_t(static_cast<const char*>(last) - m_buffer.data()) : m_end;
            if (lineEnd - m_pos > kMaxLine) {
                m_failed = true;
                return false;
            }
            return true;
        }
    }
}

// Works across lines and is not bound by kMaxLine, since the bytes searched are given up before
// each Fill. Without a further star everything to the end of the stream is skipped, and that still
// counts as success.
bool IM_AiScanner::SkipToStar()
{
    for (;;) {
        const void* star = std::memchr(m_buffer.data() + m_pos, '*', m_end - m_pos);
        if (star) {
            m_pos = std::size_t(static_cast<const char*>(star) - m_buffer.data()) + 1;
            return true;
        }
        m_pos = m_end;
        if (!Fill())
            return !m_failed;
    }
}

// Remembers one search. With the marker at offset 1000 the answer is 1014; a new start up to 1000
// inclusive gets it again, while 1001 lies past the marker's first byte and needs a new search. A
// remembered -1 holds for each later start, so many begin marks without an end mark cost one pass
// through the stream.
std::int64_t IM_AiScanner::FindRasterEnd(std::int64_t from)
{
    // A search again from within what the last one covered has its answer.
    if (m_rasterFrom >= 0 && from >= m_rasterFrom &&
        (m_rasterEnd < 0 || from + std::int64_t(kRasterEnd.size()) <= m_rasterEnd))
        return m_rasterEnd;
    m_rasterFrom = from;
    m_rasterEnd = Search(from);
    return m_rasterEnd;
}

// Leaves m_pos and the buffer as they are; only the stream position moves, and it is put back
// before the return.
std::int64_t IM_AiScanner::Search(std::int64_t from)
{
    const std::string_view held(m_buffer.data(), m_end);
    const std::size_t start = std::size_t(from - m_base);
    const std::size_t at = held.find(kRasterEnd, start);
    if (at != std::string_view::npos)
        return m_base + std::int64_t(at + kRasterEnd.size());
    // At the end of the stream the buffer holds all that was left, so there is nothing further to
    // look at.
    if (m_eof)
        return -1;
    // Look further on in the stream, then come back to where the buffer
    // ends: a raster object may be far longer than the buffer may grow.
    const std::int64_t resume = m_base + std::int64_t(m_end);
    // The window starts with up to 13 bytes from the end of the buffer, one less than the marker's
    // length. A marker split between the buffer and the first block is found that way, and a whole
    // one cannot be in there, as the search above would have met it.
    std::string window(held.substr(std::max(start, m_end - std::min(m_end, kRasterEnd.size() - 1))));
    std::int64_t windowBase = m_base + std::int64_t(m_end) - std::int64_t(window.size());
    std::int64_t found = -1;
    std::vector<char> block(1 << 16);
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), m_stream);
        if (got == 0)
            break;
        window.append(block.data(), got);
        const std::size_t in = window.find(kRasterEnd);
        if (in != std::string::npos) {
            found = windowBase + std::int64_t(in + kRasterEnd.size());
            break;
        }
        const std::size_t keep = kRasterEnd.size() - 1;
        windowBase += std::int64_t(window.size() - keep);
        window.erase(0, window.size() - keep);
    }
    // The stream must stand where the buffer ends again, or the next Fill would append the wrong
    // bytes. The error is tested before the seek; the seek also clears the end-of-file state that
    // the search may have caused.
    if (std::ferror(m_stream) || fseeko(m_stream, off_t(resume), SEEK_SET) != 0) {
        m_failed = true;
        return -1;
    }
    return found;
}

// The offset must not lie before m_base, or the subtraction would wrap; the caller passes one at
// or after the end of the current line.
bool IM_AiScanner::SkipTo(std::int64_t absolute)
{
    if (absolute <= m_base + std::int64_t(m_end)) {
        m_pos = std::size_t(absolute - m_base);
        return true;
    }
    if (fseeko(m_stream, off_t(absolute), SEEK_SET) != 0) {
        m_failed = true;
        return false;
    }
    // The stream now stands beyond the bytes held, so they are dropped and the buffer starts
    // again, empty, at the new offset.
    m_base = absolute;
    m_pos = m_end = m_searched = 0;
    m_pendingCr = false;
    return true;
}

int IM_AiScanner::Next()
{
    for (;;) {
        if (m_failed)
            return IM_AiTokens::SCAN_ERROR;
        // Asked again for each token, because the last match may have ended the line or, with a
        // star comment or raster object, gone several lines on.
        std::size_t lineEnd = 0;
        if (!LoadLine(lineEnd))
            return IM_AiTokens::SCAN_ERROR;
        if (m_pos >= m_end)
            return IM_AiTokens::END_OF_INPUT;
        const int token = MatchAt(lineEnd);
        if (token != kSkipped)
            return token;
    }
}

const IM_AiScanner::LineFacts& IM_AiScanner::Facts(std::size_t lineEnd, bool hasNewline)
{
    // Asked at every "(" and "/" of a line: found once per line, so a line
    // of many of them costs no more than one pass.
    const std::int64_t end = m_base + std::int64_t(lineEnd);
    // Facts found from an earlier position serve later ones in the same line, since the last ")"
    // and the last "XT" stay the last. The rules that use them check that they lie far enough
    // after the current position.
    if (m_facts.lineEnd == end && m_facts.from <= m_base + std::int64_t(m_pos))
        return m_facts;
    const char* b = m_buffer.data();
    const std::size_t p = m_pos;
    const std::string_view line(b + p, lineEnd - p);
    m_facts = LineFacts{};
    m_facts.lineEnd = end;
    m_facts.from = m_base + std::int64_t(p);
    const std::size_t close = line.rfind(')');
    if (close != std::string_view::npos)
        m_facts.lastClose = m_facts.from + std::int64_t(close);
    const std::size_t xt = line.rfind("XT");
    if (xt != std::string_view::npos)
        m_facts.lastXT = m_facts.from + std::int64_t(xt);
    // Walks back from the line end. In "(Dots) 1 2 [3] p" with "(" at 0, j stops behind the "[" at
    // 11; s then steps over "2 " to 9 and "1 " to 7, where ") " stands before it, so swatchStart
    // is index 7 as a stream offset. Having no numbers at all is accepted too.
    if (hasNewline && line.size() >= 6 && line.substr(line.size() - 3) == "] p") {
        std::size_t j = lineEnd - 3;
        while (j > p && (IsScanDigit(b[j - 1]) || b[j - 1] == ' '))
            --j;
        if (j > p && b[j - 1] == '[') {
            // The latest place where ") " and the unsigned numbers can meet.
            std::size_t s = j - 1;
            for (;;) {
                if (s >= p + 3 && b[s - 2] == ')' && b[s - 1] == ' ') {
                    m_facts.swatchStart = m_base + std::int64_t(s);
                    break;
                }
                if (s >= p + 2 && b[s - 1] == ' ' && IsScanDigit(b[s - 2])) {
                    s -= 1;
                    while (s > p && IsScanDigit(b[s - 1]))
                        --s;
                    continue;
                }
                break;
            }
        }
    }
    return m_facts;
}

// Applies the one rule that wins at m_pos, which must be below m_end. Each way out that does not
// fail moves m_pos forward by at least one byte, and the loop in Next relies on this to come to an
// end.
int IM_AiScanner::MatchAt(std::size_t lineEnd)
{
    const char* b = m_buffer.data();
    const std::size_t p = m_pos;
    const bool hasNewline = lineEnd < m_end;
    const std::string_view line(b + p, lineEnd - p);
    // Gives a zero character from the line end on, so looking ahead needs no bounds test and does
    // not run into the next line.
    auto at = [&](std::size_t i) -> char { return i < lineEnd ? b[i] : '\0'; };
    auto digits = [&](std::size_t i) {
        std::size_t n = 0;
        while (IsScanDigit(at(i + n)))
            ++n;
        return n;
    };
    auto record = [&](const char* what) {
        if (m_observer)
            m_observer->AddErrorMsg(what);
    };
    const char c = b[p];

    if (c == '\n' || c == ' ' || c == '\t') {
        std::size_t n = 1;
        // An LF is taken alone, because the known line ends there and what follows needs a new
        // LoadLine.
        if (c != '\n')
            while (at(p + n) == ' ' || at(p + n) == '\t')
                ++n;
        m_pos += n;
        return kSkipped;
    }
    // "*u" and "*U" are group marks; any other star opens a stretch that runs to the next star,
    // even on a later line.
    if (c == '*') {
        if (at(p + 1) == 'u' || at(p + 1) == 'U') {
            m_pos += 2;
            return at(p + 1) == 'u' ? IM_AiTokens::GROUP : IM_AiTokens::UNGROUP;
        }
        m_pos += 1;
        if (!SkipToStar())
            return IM_AiTokens::SCAN_ERROR;
        return kSkipped;
    }
    if (c == '%') {
        struct Keyword
        {
            std::string_view text;
            int token;
        };
        static constexpr Keyword kKeywords[] = {
            {"%AI5_BeginLayer", IM_AiTokens::BEGIN_LAYER_TAG}, {"%AI5_EndLayer--", IM_AiTokens::END_LAYER_TAG},
            {"%AI3_Note:", kSkipped},                {"%AI5_File:", kSkipped},
            {"%%PageTrailer", IM_AiTokens::PAGE_TRAILER},      {"%%Trailer", IM_AiTokens::PAGE_TRAILER},
        };
        // A comment runs to the end of its line, so a keyword counts only
        // when nothing follows it there.
        for (const Keyword& k : kKeywords) {
            if (line == k.text) {
                m_pos += k.text.size();
                return k.token;
            }
        }
        if (line.substr(0, kRasterBegin.size()) == kRasterBegin) {
            // To the first end marker: everything after it is read again.
            const std::int64_t end = FindRasterEnd(m_base + std::int64_t(p + kRasterBegin.size()));
            if (m_failed)
                return IM_AiTokens::SCAN_ERROR;
            // The raster rule wins only if it reaches at least as far as the comment rule.
            // "%AI5_BeginRaster%AI5_EndRaster" alone on a line is 30 characters for both and
            // counts as a raster object; with " x" after it the comment is longer at 32 and wins.
            // Without an end mark only this line is skipped.
            if (end >= 0 && end - (m_base + std::int64_t(p)) >= std::int64_t(line.size())) {
                record("Raster Objects");
                return SkipTo(end) ? kSkipped : IM_AiTokens::SCAN_ERROR;
            }
        }
        m_pos = lineEnd;
        return kSkipped;
    }
    if (c == '(') {
        const LineFacts& facts = Facts(lineEnd, hasNewline);
        // A pattern fill: "(name) ", unsigned numbers each with a blank,
        // "[" digits and blanks "] p" and the line end.
        if (facts.swatchStart >= 0 && std::size_t(facts.swatchStart - m_base) >= p + 3) {
            record("Swatch");
            // The LF belongs to this match, and it is there because swatchStart is only set for
            // lines with one.
            m_pos = lineEnd + 1;
            return kSkipped;
        }
        // Text runs to the last ")" of the line, not the first: "(a) Tx (b)" is one PCHAR. At
        // least one character must stand between the parentheses; for "()" just the "(" is
        // skipped.
        if (facts.lastClose >= 0 && std::size_t(facts.lastClose - m_base) >= p + 2) {
            const std::size_t close = std::size_t(facts.lastClose - m_base) - p;
            m_text.assign(line.substr(0, close + 1));
            m_pos += close + 1;
            return IM_AiTokens::PCHAR;
        }
        m_pos += 1;
        return kSkipped;
    }
    if (c == '/') {
        if (line.substr(0, 19) == "/Adobe_Brushed_Path") {
            m_pos = lineEnd + (hasNewline ? 1 : 0);
        } else if (line.substr(0, 2) == "/_") {
            m_pos = lineEnd;
        } else {
            // Skips through the last "XT" of the line, or the slash alone when there is none.
            const LineFacts& facts = Facts(lineEnd, hasNewline);
            const bool xt = facts.lastXT >= 0 && std::size_t(facts.lastXT - m_base) >= p + 1;
            m_pos = xt ? std::size_t(facts.lastXT - m_base) + 2 : p + 1;
        }
        return kSkipped;
    }
    if (c == '[') {
        // The digit test must come before substr(4, 2): it proves that the line has four
        // characters, and substr throws when its start lies beyond the end.
        if (line.substr(0, 3) == "[] " && IsScanDigit(at(p + 3)) && line.substr(4, 2) == " d")
            m_pos += 6;
        else if (line.substr(0, 2) == "[]" && IsScanDigit(at(p + 2)))
            m_pos += 3;
        else
            m_pos += 1;
        return kSkipped;
    }
    if (c == '-' || IsScanDigit(c)) {
        // Every rule that starts here; the longest wins, then the first.
        struct Match
        {
            std::size_t length = 0;
            int rule = 0;
            int token = kSkipped;
        } best;
        // Order of the calls does not matter: a longer match replaces a shorter one, and at equal
        // length the lower rule number wins. In "1 i" rule 12 offers 3 characters against 1 for
        // the number, so the number is not returned.
        auto offer = [&best](std::size_t length, int rule, int token) {
            if (length > best.length || (length == best.length && rule < best.rule))
                best = Match{length, rule, token};
        };
        // Rules 15 and 16: a number.
        std::size_t j = p;
        while (at(j) == '-')
            ++j;
        std::size_t floatEnd = 0;
        if (const std::size_t d = digits(j)) {
            floatEnd = j + d;
            // A point belongs to the number only with a digit after it; in "5." the number is "5"
            // and the point is skipped by a later call.
            if (at(floatEnd) == '.' && IsScanDigit(at(floatEnd + 1)))
                floatEnd += 1 + digits(floatEnd + 1);
            offer(floatEnd - p, 15, IM_AiTokens::FLOAT);
        }
        if (IsScanDigit(c)) {
            const std::size_t d = digits(p);
            const std::size_t e = p + d;
            // Rule 12: operators of what cannot be reproduced, after one number.
            if (at(e) == ' ') {
                // Two-letter operators stand first because the loop stops at the first hit: with
                // "A" before "Ap", "1 Ap" would leave its "p" behind.
                static constexpr const char* kSkippedAfterNumber[] = {"Ap", "Ar", "BB", "XD", "A", "D",
                                                                       "J",  "O",  "R",  "i",  "j"};
                for (const char* op : kSkippedAfterNumber) {
                    const std::size_t n = std::strlen(op);
                    if (line.substr(d + 1, n) == op) {
                        offer(d + 1 + n, 12, kSkipped);
                        break;
                    }
                }
            }
            // Rule 22: text operators.
            if (at(e) == ' ' && at(e + 1) == 'T' && InSet(at(e + 2), "AGVYacgoqrstvw"))
                offer(d + 3, 22, 0);
            // Rules 23 and 27.
            std::size_t f = e;
            if (at(e) == '.' && IsScanDigit(at(e + 1))) {
                f = e + 1 + digits(e + 1);
                if (line.substr(f - p, 3) == " Tc")
                    offer(f - p + 3, 23, 0);
            }
            if (line.substr(f - p, 2) == " M")
                offer(f - p + 2, 27, kSkipped);
            // Rule 12 after a fractional number too ("1.0 i", as converters
            // write the flatness): left as a number, it would end the page.
            if (f != e && at(f) == ' ') {
                static constexpr const char* kSkippedAfterFraction[] = {"Ap", "Ar", "BB", "XD", "A", "D",
                                                                         "J",  "O",  "R",  "i",  "j"};
                for (const char* op : kSkippedAfterFraction) {
                    const std::size_t n = std::strlen(op);
                    if (line.substr(f - p + 1, n) == op) {
                        offer(f - p + 1 + n, 12, kSkipped);
                        break;
                    }
                }
            }
        }
        // Rules 24 to 26: a run of numbers before an operator.
        std::size_t runLength = 0;
        int lo = 0;
        int hi = 0;
        // A run that cannot be read puts q at the line end, which switches rules 24 to 26 off.
        const std::size_t q = p + (RunCount(line, runLength, lo, hi) ? runLength : line.size());
        if (q < lineEnd && IsScanLetter(b[q])) {
            const std::string_view op = line.substr(q - p, 2);
            // True when the possible counts overlap the wanted ones. "12 Tz" can be read as one or
            // two numbers and fits 2 to 7, while "1 Tz" does not. For "1 1 1 1 0 0 0 79 128 255
            // Lb" the counts are 10 to 15, within 9 to 16, so the whole line becomes one
            // BEGIN_LAYER and its numbers are not handed on.
            auto fits = [&](int from, int to) { return lo <= to && hi >= from; };
            if ((op == "Bc" || op == "Bh" || op == "Bm" || op == "XP" || op == "Xb" || op == "Xm") && fits(2, 7))
                offer(q - p + 2, 24, kSkipped);
            else if (op.size() == 2 && op[0] == 'T' && InSet(op[1], "CRWdhiklmpz") && fits(2, 7))
                offer(q - p + 2, 25, 0);
            else if (op == "Lb" && fits(9, 16))
                offer(q - p + 2, 26, IM_AiTokens::BEGIN_LAYER);
        }
        // Happens only for a minus sign that starts neither a number nor a run before an operator,
        // since a digit always offers at least rule 15.
        if (best.length == 0) {
            m_pos += 1;
            return kSkipped;
        }
        // Converted from a copy because strtod needs a terminated string and the buffer has none
        // at this place.
        if (best.token == IM_AiTokens::FLOAT)
            m_float = float(ScanToDouble(std::string(line.substr(0, best.length))));
        m_pos += best.length;
        // A token of 0 must not leave this method: Next would return it, and 0 is END_OF_INPUT.
        if (best.token == 0) {
            record("Text");
            return kSkipped;
        }
        return best.token;
    }
    if (IsScanLetter(c)) {
        for (const ScanOperator& op : kScanOperators) {
            const std::size_t n = std::strlen(op.text);
            // Only the start is compared and no blank is needed after the operator, so letters
            // written together are taken as several operators in a row.
            if (line.substr(0, n) == op.text) {
                m_pos += n;
                if (op.token == 0) {
                    record("Text");
                    return kSkipped;
                }
                return op.token;
            }
        }
    }
    // A character that no rule knows is passed over one at a time and without a message.
    m_pos += 1;
    return kSkipped;
}
