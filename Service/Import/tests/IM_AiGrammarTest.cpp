/*
 * Feeds short page descriptions to IM_AiScanner and IM_AiParse and compares what they report with
 * written-out expectations. The bytes go through a temporary file, because the scanner reads from
 * an open FILE. Recorder takes the builder's place and turns the calls it gets into strings;
 * scanner and parser share one recorder, so messages and path calls land in a single list in the
 * order they happen. Tokens runs the scanner alone and returns one line of text, while Parse runs
 * scanner and grammar and returns the result with the recorded calls.
 */
#include "Service/Import/IM_AiGrammar.h"

#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Import/IM_ColorPalette.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace AiGrammarTests {

// Deleter for the File pointer below. A unique_ptr does not call its deleter for null, and closing
// a stream made by tmpfile also removes the file behind it.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Gives a stream that holds the bytes and stands at the first one. The caller owns it and must
// keep the File alive for as long as a scanner reads through its raw pointer.
File FileOf(const std::string& bytes)
{
    // tmpfile opens in binary mode, so CR and CR LF reach the scanner exactly as a case spells
    // them.
    File file(std::tmpfile());
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    // Writing leaves the position at the end, and the C library also requires a repositioning
    // between writing and reading one stream.
    std::rewind(file.get());
    return file;
}

// Looks the token up by its distance from BEGIN_LAYER, so the table must list the tokens in the
// order of their numbers, without a gap up to UNGROUP. A token put into the middle of that range
// needs its name at the same place here, or the names after it shift by one.
const char* Name(int token)
{
    static const char* const kNames[] = {"BEGIN_LAYER",   "END_LAYER",         "PAGE_TRAILER", "GRAY_TINT_STROKE",
                                         "GRAY_TINT_FILL", "LINE_TO_l",        "LINE_WIDTH",   "FILL_RULE",
                                         "LINE_TO_L",     "NEW_PATH",          "CLOSE_PATH",   "BEGIN_GRAD",
                                         "GRAD_DATA",     "FILL_COLOR",        "CONTOUR_COLOR", "MOVE_TO",
                                         "CLOSE",         "CURVE_TO_c",        "CURVE_TO_C",   "CURVE_TO_v",
                                         "CURVE_TO_y",    "FILL_COLOR_RGB",    "CONTOUR_COLOR_RGB", "CLOSE_S",
                                         "GROUP",         "UNGROUP"};
    // The two tag tokens are not in the table and are compared one by one before the range check.
    if (token == IM_AiTokens::BEGIN_LAYER_TAG)
        return "BEGIN_LAYER_TAG";
    if (token == IM_AiTokens::END_LAYER_TAG)
        return "END_LAYER_TAG";
    if (token >= IM_AiTokens::BEGIN_LAYER && token <= IM_AiTokens::UNGROUP)
        return kNames[token - IM_AiTokens::BEGIN_LAYER];
    // A number outside the table still gives text, so an unexpected token shows up as a readable
    // mismatch instead of an access past the array.
    return "?";
}

// Records every call, one line each, as a reader of the test sees it.
struct Recorder : IM_AiBuilder
{
    // The prefix is four characters long, and Tokens cuts off exactly four to get the bare message
    // back.
    void AddErrorMsg(const std::string& text) override { calls.push_back("msg " + text); }
    void SetColor(eColorStyle style, const CM_Rgba* rgba) override
    {
        // The int conversions print channels as numbers even where the channel type is a character
        // type, which a stream would write as a letter.
        std::ostringstream s;
        s << "rgb " << style << ' ' << int(rgba->Red()) << ' ' << int(rgba->Green()) << ' ' << int(rgba->Blue());
        calls.push_back(s.str());
    }
    void SetColor(eColorStyle style, const IM_CMYK* cmyk, const CM_Rgba* rgba) override
    {
        std::ostringstream s;
        s << "cmyk " << style << ' ' << int(cmyk->m_cyan) << ' ' << int(cmyk->m_magenta) << ' '
          << int(cmyk->m_yellow) << ' ' << int(cmyk->m_black);
        // rgba may be null here: k, K, x and X bring only the four inks, while Xa with seven
        // numbers brings both sets and is recorded as "cmyk ... rgb ...".
        if (rgba)
            s << " rgb " << int(rgba->Red()) << ' ' << int(rgba->Green()) << ' ' << int(rgba->Blue());
        calls.push_back(s.str());
    }
    void ResetPath() override { calls.push_back("reset"); }
    void InsertPointIntoPath(double x, double y, bool vertex) override
    {
        std::ostringstream s;
        s << (vertex ? "vertex " : "control ") << x << ' ' << y;
        calls.push_back(s.str());
    }
    void RepeatPointOnPath(bool vertex) override { calls.push_back(vertex ? "repeat vertex" : "repeat control"); }
    // The second flag is left out of the record, so no expectation in these tests depends on it.
    void AddCurveToList(bool fill, bool) override { calls.push_back(fill ? "curve filled" : "curve"); }
    void ProcessGradient(const std::string& name, float x0, float y0, float angle, float length, const GR_Vector2d& a,
                         const GR_Vector2d& b, const GR_Point2d& t) override
    {
        std::ostringstream s;
        s << "gradient " << name << ' ' << x0 << ' ' << y0 << ' ' << angle << ' ' << length << ' ' << a.x << ' '
          << a.y << ' ' << b.x << ' ' << b.y << ' ' << t.x << ' ' << t.y;
        calls.push_back(s.str());
    }
    void SetLineType(int type) override { calls.push_back("type " + std::to_string(type)); }
    void SetLineWidth(float width) override
    {
        std::ostringstream s;
        s << "width " << width;
        calls.push_back(s.str());
    }
    void SetGroupFlag(bool grouped) override { calls.push_back(grouped ? "group" : "ungroup"); }

    std::vector<std::string> calls;
};

// The tokens of the bytes, FLOATs with their value and PCHARs with their
// text, and what the scanner recorded.
std::string Tokens(const std::string& bytes, bool crLineEnds = false)
{
    // File and recorder are declared before the scanner, which holds pointers to both, and so are
    // destroyed after it.
    File file = FileOf(bytes);
    Recorder recorder;
    IM_AiScanner scanner(file.get(), crLineEnds, &recorder);
    std::ostringstream out;
    for (int token; (token = scanner.Next()) != IM_AiTokens::END_OF_INPUT;) {
        if (!out.str().empty())
            out << ' ';
        // A scan error ends the text: the loop stops asking the scanner after it, and whatever
        // follows in the input does not appear.
        if (token == IM_AiTokens::SCAN_ERROR) {
            out << "ERROR";
            break;
        }
        // Float() and Text() are read at once, while the token just returned is the current one.
        // Text() brings its own parentheses along, which is why PCHAR gets none here.
        if (token == IM_AiTokens::FLOAT)
            out << "FLOAT(" << scanner.Float() << ')';
        else if (token == IM_AiTokens::PCHAR)
            out << "PCHAR" << scanner.Text();
        else
            out << Name(token);
    }
    // Messages are appended after the last token, so their place among the tokens is not visible:
    // "(abc) Tx" yields "PCHAR(abc) [Text]". Run alone, the scanner is expected to make message
    // calls only; another kind of call would lose its first four characters here and fail the
    // comparison.
    for (const std::string& call : recorder.calls)
        out << (out.str().empty() ? "[" : " [") << call.substr(4) << ']';
    return out.str();
}

// Parses with LF line ends. The result goes out through the reference and the calls are copied out
// of the recorder, so both outlast the scanner and its file.
std::vector<std::string> Parse(const std::string& bytes, IM_AiParseResult& result)
{
    File file = FileOf(bytes);
    Recorder recorder;
    IM_AiScanner scanner(file.get(), false, &recorder);
    result = IM_AiParse(scanner, recorder);
    return recorder.calls;
}



// Each case gets a file and scanner of its own, so nothing carries over from one to the next.
// Where a run of numbers with its operator matches as a whole, no tokens come out of it; where it
// does not, the pieces come out alone. In "5 Bc" there is no such run, and the letters fall apart
// into the operators B and c. With eight numbers before Bm the first becomes a FLOAT and the other
// seven are skipped together with the operator.
TEST(IM_AiScanner, tokens_follow_the_longest_match_then_the_first_rule)
{
    struct Case
    {
        const char* name;
        const char* input;
        const char* tokens;
    };
    const Case cases[] = {
        {"a layer tag alone on its line", "%AI5_BeginLayer\n", "BEGIN_LAYER_TAG"},
        {"a layer tag with a blank after it is a comment", "%AI5_BeginLayer \n", ""},
        {"the page trailer alone", "%%PageTrailer\n", "PAGE_TRAILER"},
        {"the page trailer with a blank", "%%PageTrailer \n", ""},
        {"the trailer with a blank", "%%Trailer \n", ""},
        {"the trailer before CR LF", "%%Trailer\r\n", "PAGE_TRAILER"},
        {"a layer begins and ends", "%AI5_BeginLayer\n0 1 1 1 0 0 0 79 128 255 Lb\nLB\n%AI5_EndLayer--\n",
         "BEGIN_LAYER_TAG BEGIN_LAYER END_LAYER END_LAYER_TAG"},
        {"eight numbers before Bm: one FLOAT and a skipped run", "1 2 3 4 5 6 7 8 Bm\n", "FLOAT(1)"},
        {"one number before Bc forms no run", "5 Bc\n", "FLOAT(5) CLOSE CURVE_TO_c"},
        {"two digits written together before Bc are two numbers", "12Bc\n", ""},
        {"and so with a blank", "12 Bc\n", ""},
        {"empty parentheses are no text", "()\n", ""},
        {"two texts with a word between are one text", "(a) x (b)\n", "PCHAR(a) x (b)"},
        {"a pattern fill is recorded", "(Stripes) 0 1 [1 0 0 1 0 0] p\n", "[Swatch]"},
        {"a negative number breaks the pattern fill", "(Stripes) -1 [1 0] p\n",
         "PCHAR(Stripes) FLOAT(-1) FLOAT(1) FLOAT(0)"},
        {"so does a fraction", "(Stripes) 0.5 [1] p\n", "PCHAR(Stripes) FLOAT(0.5) FLOAT(1)"},
        {"a point without a digit before it is skipped", ".5\n", "FLOAT(5)"},
        {"two minus signs convert as 0", "--5\n", "FLOAT(0)"},
        {"a lone star skips to the next star across lines", "* 1 2 m\nk K * 3 g\n", "FLOAT(3) GRAY_TINT_FILL"},
        {"star u and star U are the group tokens", "*u\n*U\n", "GROUP UNGROUP"},
        {"operators of the table", "Bb Bg Xk XK Xa XA XR x X n N h H F s S v V y Y w",
         "BEGIN_GRAD GRAD_DATA FILL_COLOR CONTOUR_COLOR FILL_COLOR_RGB CONTOUR_COLOR_RGB FILL_RULE FILL_COLOR "
         "CONTOUR_COLOR NEW_PATH NEW_PATH CLOSE_PATH CLOSE_PATH CLOSE_PATH CLOSE_S CLOSE_S CURVE_TO_v CURVE_TO_v "
         "CURVE_TO_y CURVE_TO_y LINE_WIDTH"},
        {"joins, caps, miter and dash settings are skipped", "0 J 0 j 1 w 4 M []0 d\n", "FLOAT(1) LINE_WIDTH"},
        {"and so after a fractional number, as converters write them", "1.0 i 0.0 J 1.0 w\n", "FLOAT(1) LINE_WIDTH"},
        {"text operators are recorded once each time they occur", "0 To\n1 0 0 1 10 20 Tp\n(abc) Tx\n",
         "PCHAR(abc) [Text] [Text] [Text]"},
        {"a raster object ends at its first end marker",
         "%AI5_BeginRaster\n1 k\n%AI5_EndRaster\n2 g\n%AI5_BeginRaster\n3 k\n%AI5_EndRaster\n",
         "FLOAT(2) GRAY_TINT_FILL [Raster Objects] [Raster Objects]"},
        {"a raster object without an end is a comment", "%AI5_BeginRaster\n4 g\n", "FLOAT(4) GRAY_TINT_FILL"},
        {"brushed paths and XT definitions are skipped", "/Adobe_Brushed_Path 1 2\n/x 1 XT 5 w\n",
         "FLOAT(5) LINE_WIDTH"},
        {"letters that are no operator are skipped", "A Q z\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.input), c.tokens) << c.name;
}

TEST(IM_AiScanner, a_file_of_carriage_returns_reads_them_as_line_ends)
{
    // The bytes are the same in both calls and only the flag differs: with it the trailer's line
    // ends at the first CR, without it the line runs on to the end of the input.
    EXPECT_EQ(Tokens("%%Trailer\r1 g\r", true), "PAGE_TRAILER FLOAT(1) GRAY_TINT_FILL");
    // Without that setting a lone CR belongs to the comment's line.
    EXPECT_EQ(Tokens("%%Trailer\r1 g\r", false), "");
}

TEST(IM_AiScanner, a_line_longer_than_the_buffer_is_a_read_error_not_a_crash)
{
    // With the parentheses and the line end this makes one line of kMaxLine + 13 bytes.
    std::string bytes = "(" + std::string(IM_AiScanner::kMaxLine + 10, 'a') + ")\n";
    EXPECT_EQ(Tokens(bytes), "ERROR");
}

// An empty page is accepted, but once there is an item the page needs its trailer, and a trailer
// needs an item before it. "fill" fails because the scanner has no notion of words: f is an item
// by itself, and the l after it continues a path that was not begun.
TEST(IM_AiGrammar, results_of_whole_page_descriptions)
{
    struct Case
    {
        const char* name;
        std::string input;
        IM_AiParseResult result;
    };
    const Case cases[] = {
        {"an empty page is accepted", "", kAiAccepted},
        {"items then the trailer", "1 g\n0 0 m 1 1 l S\n%%PageTrailer\n", kAiAccepted},
        {"a colour operator inside a path", "0 0 m 0 0 0 1 k 1 1 l S\n%%PageTrailer\n", kAiSyntaxError},
        {"a closing operator without a path", "S\n%%PageTrailer\n", kAiSyntaxError},
        {"a fill operator alone is an item", "f\n%%PageTrailer\n", kAiAccepted},
        {"a trailer before any item", "%%PageTrailer\n", kAiSyntaxError},
        {"a word made of operator letters", "1 g\nfill\n%%PageTrailer\n", kAiSyntaxError},
        {"a page without a trailer", "1 g\n0 0 m 1 1 l S\n", kAiSyntaxError},
        {"a path without a closing operator", "0 0 m 1 1 l\n%%PageTrailer\n", kAiSyntaxError},
        {"eight numbers before an operator", "1 2 3 4 5 6 7 8 k\n%%PageTrailer\n", kAiSyntaxError},
        {"a layer begin without its numbers", "%AI5_BeginLayer\nLB\n%%PageTrailer\n", kAiSyntaxError},
        {"what follows the first trailer is not read", "1 g\n%%Trailer\n)(S S\n", kAiAccepted},
        {"groups nested too deep",
         [] {
             // The loop runs to kMaxGroupDepth inclusive and so opens one group more than the
             // limit. None is closed again, yet the answer must be kAiTooDeep and not a syntax
             // error: the depth is noticed before the unclosed groups are.
             std::string s;
             for (int i = 0; i <= kMaxGroupDepth; ++i)
                 s += "*u\n";
             return s + "%%PageTrailer\n";
         }(),
         kAiTooDeep},
    };
    for (const Case& c : cases) {
        // Starts from a value that none of the cases expects.
        IM_AiParseResult result = kAiReadError;
        Parse(c.input, result);
        EXPECT_EQ(result, c.result) << c.name;
    }
}

// The page uses each curve form once. c gives two controls and a vertex; v repeats the current
// point as its first control; y gives its end point twice, as second control and as vertex (13
// 14). The closing operator decides the rest: b and s set type 4, f and F type 0, and n drops the
// path, so only "reset" and its vertices remain of it. The number before the gradient's name is
// not passed on.
TEST(IM_AiGrammar, paths_call_the_builder_point_by_point_and_close_by_their_operator)
{
    IM_AiParseResult result = kAiReadError;
    const std::vector<std::string> calls =
        Parse("2 w\n10 20 m\n30 40 l\n1 2 3 4 5 6 c\n7 8 9 10 v\n11 12 13 14 y\n15 16 L\n17 18 19 20 21 22 C\nb\n"
              "0 0 m 1 1 l s\n0 0 m 1 1 l f\n0 0 m 1 1 l n\n*u\n0 0 m 1 1 L\nBb\n"
              "2 (Black, White) 1 2 90 5 1 0 0 1 3 4 Bg\nF\n*U\n%%PageTrailer\n",
              result);
    EXPECT_EQ(result, kAiAccepted);
    const std::vector<std::string> expected = {
        "width 2",          "reset",           "vertex 10 20",    "vertex 30 40",    "control 1 2",
        "control 3 4",      "vertex 5 6",      "repeat control",  "control 7 8",     "vertex 9 10",
        "control 11 12",    "control 13 14",   "vertex 13 14",    "vertex 15 16",    "control 17 18",
        "control 19 20",    "vertex 21 22",    "type 4",          "curve filled",    "reset",
        "vertex 0 0",       "vertex 1 1",      "type 4",          "curve",           "reset",
        "vertex 0 0",       "vertex 1 1",      "type 0",          "curve filled",    "reset",
        "vertex 0 0",       "vertex 1 1",      "group",           "reset",           "vertex 0 0",
        "vertex 1 1",       "gradient (Black, White) 1 2 90 5 1 0 0 1 3 4",          "type 0",
        "curve filled",     "ungroup"};
    EXPECT_EQ(calls, expected);
}

// Values are held within 0 to 1, multiplied by 255 and cut, not rounded. A grey tint becomes its
// complement in black: 0.25 G gives 0.75 * 255 = 191.25, so 191. The 0.5 after the spot name
// halves each ink: 0.2 becomes 0.1 * 255 = 25.5, so 25. From 1.2 and -0.5 come 255 and 0. The
// first number of a record is 2 for fills and 1 for contours.
TEST(IM_AiGrammar, colours_of_every_form_become_bytes_held_within_0_to_255)
{
    IM_AiParseResult result = kAiReadError;
    const std::vector<std::string> calls = Parse("0.5 g\n0.25 G\n0 0 0 1 K\n1.2 -0.5 0 0.5 k\n"
                                                 "0.2 0.4 0.6 0.8 (Spot) 0.5 x\n1 0 0 0 (Spot) 0 1 X\n"
                                                 "0 0 0 0 1 0.5 0 Xa\n1.2 0 0.5 XA\n%%PageTrailer\n",
                                                 result);
    EXPECT_EQ(result, kAiAccepted);
    const std::vector<std::string> expected = {
        "cmyk 2 0 0 0 127",       "cmyk 1 0 0 0 191", "cmyk 1 0 0 0 255", "cmyk 2 255 0 0 127",
        "cmyk 2 25 51 76 102",    "cmyk 1 255 0 0 0", "cmyk 2 0 0 0 0 rgb 255 127 0",
        "rgb 1 255 0 127"};
    EXPECT_EQ(calls, expected);
}

// Items side by side must not count as nesting, whatever the limit on group depth is.
TEST(IM_AiGrammar, ten_thousand_top_level_items_parse_to_the_end)
{
    std::string page;
    for (int i = 0; i < 10000; ++i)
        page += "0 0 m 1 1 l S\n";
    page += "%%PageTrailer\n";
    IM_AiParseResult result = kAiReadError;
    const std::vector<std::string> calls = Parse(page, result);
    EXPECT_EQ(result, kAiAccepted);
    // S strokes without filling, so each path records exactly one "curve"; the count shows that no
    // item was dropped on the way.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "curve"), 10000);
}

} // namespace AiGrammarTests
