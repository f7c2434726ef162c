#pragma once

// IM_AiScanner: the tokens of the page description of a PostScript-based
// Illustrator or FreeHand file. It reads its stream in blocks into a
// buffer that holds at most one line beyond what it has handed out (a line
// longer than the bound is a buffer failure, reported as kScanError), and
// skips what the drawing builder does not need: comments, text, raster
// objects, the operators that only set what the builder cannot reproduce.
// Of the skipped parts, raster objects, pattern fills and text are told to
// the observer by name. At every position the longest match wins; between
// matches of one length the rule listed first in the scanner's table.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The tokens by the names the page grammar gives them.
namespace IM_AiTokens {
enum Token : int {
    END_OF_INPUT = 0,
    INTEGER = 257,
    FLOAT = 258,
    PCHAR = 259,
    DOUBLE = 260,
    BEGIN_LAYER_TAG = 261,
    END_LAYER_TAG = 262,
    LB = 263,
    BEGIN_LAYER = 264,
    END_LAYER,
    PAGE_TRAILER,
    GRAY_TINT_STROKE,
    GRAY_TINT_FILL,
    LINE_TO_l,
    LINE_WIDTH,
    FILL_RULE,
    LINE_TO_L,
    NEW_PATH,
    CLOSE_PATH,
    BEGIN_GRAD,
    GRAD_DATA,
    FILL_COLOR,
    CONTOUR_COLOR,
    MOVE_TO,
    CLOSE,
    CURVE_TO_c,
    CURVE_TO_C,
    CURVE_TO_v,
    CURVE_TO_y,
    FILL_COLOR_RGB,
    CONTOUR_COLOR_RGB,
    CLOSE_S,
    GROUP,
    UNGROUP, // 289
    // The stream could not be read, or a line did not fit the buffer.
    SCAN_ERROR = -1
};
} // namespace IM_AiTokens
using IM_AiToken = IM_AiTokens::Token;

// Where the scanner tells what it skipped that the user should hear of.
class IM_AiScanObserver
{
public:
    // "Raster Objects", "Swatch" or "Text".
    virtual void AddErrorMsg(const std::string& text) = 0;

protected:
    ~IM_AiScanObserver() = default;
};

class IM_AiScanner
{
public:
    // The longest line (or parenthesised text) the buffer takes.
    static constexpr std::size_t kMaxLine = std::size_t(4) << 20;

    // Reads from the stream's current position. With `crLineEnds` every CR
    // is a line end (a file without LF); otherwise a CR before an LF is one.
    IM_AiScanner(std::FILE* stream, bool crLineEnds, IM_AiScanObserver* observer);

    // The next token; IM_AiTokens::END_OF_INPUT at the end of the stream.
    int Next();
    // The value of the last FLOAT and the text of the last PCHAR
    // (parentheses included).
    float Float() const { return m_float; }
    const std::string& Text() const { return m_text; }

private:
    // Makes the rest of the current line (and its LF, when there is one)
    // available from m_pos; false on a buffer failure.
    bool LoadLine(std::size_t& lineEnd);
    // Reads one more block; false at the end of the stream or on failure.
    bool Fill();
    void Rewrite(std::size_t from);
    // Skips everything up to and including the next "*"; false on failure.
    bool SkipToStar();
    // The offset just past the first "%AI5_EndRaster" at or after the
    // absolute offset `from`; -1 when there is none.
    std::int64_t FindRasterEnd(std::int64_t from);
    std::int64_t Search(std::int64_t from);
    bool SkipTo(std::int64_t absolute);
    // What the rules of "(" and "/" need of the rest of a line.
    struct LineFacts
    {
        std::int64_t lineEnd = -1; // stream offsets, -1 for none
        std::int64_t from = -1;
        std::int64_t lastClose = -1;
        std::int64_t lastXT = -1;
        std::int64_t swatchStart = -1; // where the numbers after ") " start
    };
    const LineFacts& Facts(std::size_t lineEnd, bool hasNewline);
    int MatchAt(std::size_t lineEnd);

    std::FILE* m_stream;
    bool m_crLineEnds;
    IM_AiScanObserver* m_observer;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::size_t m_searched = 0; // no LF in [m_pos, m_searched)
    std::int64_t m_base = 0; // the stream offset of m_buffer[0]
    bool m_eof = false;
    bool m_failed = false;
    bool m_pendingCr = false; // m_buffer[m_end - 1] is a CR not yet rewritten
    LineFacts m_facts;
    std::int64_t m_rasterFrom = -1; // the last raster-end search and its answer
    std::int64_t m_rasterEnd = -1;
    float m_float = 0.0f;
    std::string m_text;
};
