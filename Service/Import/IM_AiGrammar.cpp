/*
 * Parses a token stream in which numbers come before the operator that uses them, and turns it
 * into calls on a builder for colours, line widths, groups, paths and gradients. The main loop
 * takes one top-level item at a time; an item that starts with a number collects its operands, and
 * the operator with their count decides what they mean. A move-to hands over to the path reader,
 * which keeps reading until the path is closed. No token is ever put back, so each method must
 * consume exactly what belongs to it. The first error ends the parse, but calls already made on
 * the builder stand.
 */
#include "Service/Import/IM_AiGrammar.h"

#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Import/IM_ColorPalette.h"

#include <string>

namespace {

// Cuts the fraction off, so 127.5 gives 127. The test is written as a negated comparison so that
// NaN, which compares false with everything, also gives 0; converting it or an out-of-range value
// to a byte would be undefined.
unsigned char AiClamp(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<unsigned char>(value);
}

// Holds references only, so the scanner and the builder must outlive it. The group depth and the
// last number are its only state between tokens.
class AiParser
{
public:
    AiParser(IM_AiScanner& scanner, IM_AiBuilder& builder)
        : m_scanner(scanner)
        , m_builder(builder)
    {}

    // Input with no items at all is accepted at its end, but once an item has been read only the
    // page trailer ends the parse well: running out of input is then a syntax error. A trailer
    // with no item before it is refused too. Nothing after the trailer is read.
    IM_AiParseResult Run()
    {
        bool anyItem = false;
        for (;;) {
            const int token = Read();
            if (token == IM_AiTokens::SCAN_ERROR)
                return kAiReadError;
            if (token == IM_AiTokens::END_OF_INPUT)
                return anyItem ? kAiSyntaxError : kAiAccepted;
            if (token == IM_AiTokens::PAGE_TRAILER)
                return anyItem ? kAiAccepted : kAiSyntaxError;
            const IM_AiParseResult item = Item(token);
            if (item != kAiAccepted)
                return item;
            anyItem = true;
        }
    }

private:
    // Every token is fetched through here so that m_float holds the value of the latest number.
    // Other tokens leave it alone, but the next number overwrites it, so callers copy it at once.
    int Read()
    {
        const int token = m_scanner.Next();
        if (token == IM_AiTokens::FLOAT)
            m_float = m_scanner.Float();
        return token;
    }

    // One top-level item that starts with `token`.
    IM_AiParseResult Item(int token)
    {
        switch (token) {
        // Outside a path these operators have nothing to end and are passed over.
        case IM_AiTokens::NEW_PATH:
        case IM_AiTokens::CLOSE_PATH:
            return kAiAccepted;
        case IM_AiTokens::PCHAR:
            return kAiAccepted;
        case IM_AiTokens::GROUP:
            // The count goes up before the test, so exactly kMaxGroupDepth open groups are still
            // allowed and the next one fails.
            if (++m_depth > kMaxGroupDepth)
                return kAiTooDeep;
            m_builder.SetGroupFlag(true);
            return kAiAccepted;
        case IM_AiTokens::UNGROUP:
            // A surplus end of group is tolerated and leaves the depth at 0.
            if (m_depth > 0)
                --m_depth;
            m_builder.SetGroupFlag(false);
            return kAiAccepted;
        case IM_AiTokens::END_LAYER:
            return Expect(IM_AiTokens::END_LAYER_TAG);
        case IM_AiTokens::BEGIN_LAYER_TAG:
            return Expect(IM_AiTokens::BEGIN_LAYER);
        // The number has already been read into m_float, and Numbers starts from there.
        case IM_AiTokens::FLOAT:
            return Numbers();
        case IM_AiTokens::SCAN_ERROR:
            return kAiReadError;
        default:
            return kAiSyntaxError;
        }
    }

    IM_AiParseResult Expect(int wanted)
    {
        const int token = Read();
        if (token == IM_AiTokens::SCAN_ERROR)
            return kAiReadError;
        return token == wanted ? kAiAccepted : kAiSyntaxError;
    }

    // Numbers, then the operator that says what they were.
    IM_AiParseResult Numbers()
    {
        // Seven is the longest operand list of any operator here: four CMYK values followed by
        // three RGB values.
        float v[7];
        int count = 0;
        v[count++] = m_float;
        for (;;) {
            const int token = Read();
            if (token == IM_AiTokens::SCAN_ERROR)
                return kAiReadError;
            if (token == IM_AiTokens::FLOAT) {
                // An eighth number is refused before it could be written past the array.
                if (count == 7)
                    return kAiSyntaxError;
                v[count++] = m_float;
                continue;
            }
            // A name is only valid after exactly four numbers, the CMYK values of a named colour.
            if (token == IM_AiTokens::PCHAR)
                return count == 4 ? NamedColor(v) : kAiSyntaxError;
            return Operator(token, v, count);
        }
    }

    IM_AiParseResult Operator(int token, const float* v, int count)
    {
        using S = IM_AiBuilder::eColorStyle;
        // The count is part of the meaning: the RGB operators take either 3 numbers or 7. A known
        // operator with the wrong count falls out of the switch and is a syntax error.
        switch (count) {
        case 1:
            if (token == IM_AiTokens::GRAY_TINT_FILL || token == IM_AiTokens::GRAY_TINT_STROKE) {
                // Gray runs from 0 for black to 1 for white, while the fourth CMYK component
                // measures ink, so it is inverted: 0 gives 255, 0.5 gives 127 and 1 gives 0.
                const IM_CMYK cmyk(0, 0, 0, AiClamp((1.0f - v[0]) * 255.0f));
                m_builder.SetColor(token == IM_AiTokens::GRAY_TINT_FILL ? S::eFill : S::eStroke, &cmyk, nullptr);
                return kAiAccepted;
            }
            if (token == IM_AiTokens::LINE_WIDTH) {
                m_builder.SetLineWidth(v[0]);
                return kAiAccepted;
            }
            // The rule is accepted so that the parse goes on, but the builder is not told about
            // it.
            if (token == IM_AiTokens::FILL_RULE)
                return kAiAccepted;
            break;
        case 2:
            // Path returns only after the closing operator, so a whole outline counts as one item.
            if (token == IM_AiTokens::MOVE_TO)
                return Path(v[0], v[1]);
            break;
        case 3:
            if (token == IM_AiTokens::FILL_COLOR_RGB || token == IM_AiTokens::CONTOUR_COLOR_RGB) {
                const CM_Rgba rgba(IM_AiComponent(v[0]), IM_AiComponent(v[1]), IM_AiComponent(v[2]), 255);
                m_builder.SetColor(token == IM_AiTokens::FILL_COLOR_RGB ? S::eFill : S::eStroke, &rgba);
                return kAiAccepted;
            }
            break;
        case 4:
            if (token == IM_AiTokens::FILL_COLOR || token == IM_AiTokens::CONTOUR_COLOR) {
                const IM_CMYK cmyk(IM_AiComponent(v[0]), IM_AiComponent(v[1]), IM_AiComponent(v[2]),
                                   IM_AiComponent(v[3]));
                m_builder.SetColor(token == IM_AiTokens::FILL_COLOR ? S::eFill : S::eStroke, &cmyk, nullptr);
                return kAiAccepted;
            }
            break;
        case 7:
            // The CMYK values come first and the RGB values after them. The builder gets both for
            // the same colour.
            if (token == IM_AiTokens::FILL_COLOR_RGB || token == IM_AiTokens::CONTOUR_COLOR_RGB) {
                const IM_CMYK cmyk(IM_AiComponent(v[0]), IM_AiComponent(v[1]), IM_AiComponent(v[2]),
                                   IM_AiComponent(v[3]));
                const CM_Rgba rgba(IM_AiComponent(v[4]), IM_AiComponent(v[5]), IM_AiComponent(v[6]), 255);
                m_builder.SetColor(token == IM_AiTokens::FILL_COLOR_RGB ? S::eFill : S::eStroke, &cmyk, &rgba);
                return kAiAccepted;
            }
            break;
        default:
            break;
        }
        return kAiSyntaxError;
    }

    // c m y k (name) t [u] and a colour operator.
    IM_AiParseResult NamedColor(const float* cmyk)
    {
        // Holds one or two numbers after the name. The count decides how the colour is computed,
        // and with none the operator is refused.
        float rest[2];
        int count = 0;
        for (;;) {
            const int token = Read();
            if (token == IM_AiTokens::SCAN_ERROR)
                return kAiReadError;
            if (token == IM_AiTokens::FLOAT) {
                if (count == 2)
                    return kAiSyntaxError;
                rest[count++] = m_float;
                continue;
            }
            if ((token != IM_AiTokens::FILL_COLOR && token != IM_AiTokens::CONTOUR_COLOR) || count == 0)
                return kAiSyntaxError;
            const auto style = token == IM_AiTokens::FILL_COLOR ? IM_AiBuilder::eFill : IM_AiBuilder::eStroke;
            // A single number t weakens the colour: s = (1 - t) * 255. With t = 0.25 and a
            // component of 0.8 that is 191.25 * 0.8 = 153; t = 0 keeps the full colour and t = 1
            // leaves no ink.
            if (count == 1) {
                // A tint of the named colour.
                const float s = (1.0f - rest[0]) * 255.0f;
                const IM_CMYK colour(AiClamp(cmyk[0] * s), AiClamp(cmyk[1] * s), AiClamp(cmyk[2] * s), AiClamp(cmyk[3] * s));
                m_builder.SetColor(style, &colour, nullptr);
            } else {
                // With two numbers the components are used at full strength, and neither number
                // changes them.
                const IM_CMYK colour(IM_AiComponent(cmyk[0]), IM_AiComponent(cmyk[1]), IM_AiComponent(cmyk[2]),
                                     IM_AiComponent(cmyk[3]));
                m_builder.SetColor(style, &colour, nullptr);
            }
            return kAiAccepted;
        }
    }

    // x y m, the segments, an optional gradient and the closing operator.
    IM_AiParseResult Path(float x, float y)
    {
        // Points of an earlier path are dropped before the start point goes in. The last argument
        // of InsertPointIntoPath is true for a point on the curve and false for a control point.
        m_builder.ResetPath();
        m_builder.InsertPointIntoPath(x, y, true);
        float v[6];
        int count = 0;
        for (;;) {
            const int token = Read();
            if (token == IM_AiTokens::SCAN_ERROR)
                return kAiReadError;
            if (token == IM_AiTokens::FLOAT) {
                // No segment takes more than the six coordinates of a full curve, so a seventh
                // number is an error.
                if (count == 6)
                    return kAiSyntaxError;
                v[count++] = m_float;
                continue;
            }
            // Waiting numbers mean that this token must be a segment operator. The count goes back
            // to 0 so that the next segment starts with its own operands.
            if (count > 0) {
                if (!Segment(token, v, count))
                    return kAiSyntaxError;
                count = 0;
                continue;
            }
            // A gradient can only stand after complete segments, and the token right after it has
            // to close the path; no more segments may follow.
            if (token == IM_AiTokens::BEGIN_GRAD) {
                const IM_AiParseResult gradient = Gradient();
                if (gradient != kAiAccepted)
                    return gradient;
                const int closing = Read();
                if (closing == IM_AiTokens::SCAN_ERROR)
                    return kAiReadError;
                return Close(closing);
            }
            return Close(token);
        }
    }

    // Accepts an operator only with its exact number of coordinates. Each curve adds two control
    // points and then its end point, so the builder sees one pattern for all curves, even where
    // the operator leaves out a control point.
    bool Segment(int token, const float* v, int count)
    {
        if (count == 2 && (token == IM_AiTokens::LINE_TO_l || token == IM_AiTokens::LINE_TO_L)) {
            m_builder.InsertPointIntoPath(v[0], v[1], true);
            return true;
        }
        if (count == 4 && token == IM_AiTokens::CURVE_TO_v) {
            // This form omits the first control point because it coincides with the current point,
            // so the last point is repeated as a control point.
            m_builder.RepeatPointOnPath(false);
            m_builder.InsertPointIntoPath(v[0], v[1], false);
            m_builder.InsertPointIntoPath(v[2], v[3], true);
            return true;
        }
        if (count == 4 && token == IM_AiTokens::CURVE_TO_y) {
            m_builder.InsertPointIntoPath(v[0], v[1], false);
            // Here the second control point coincides with the end point, so the same coordinates
            // go in twice, first off the curve and then on it.
            m_builder.InsertPointIntoPath(v[2], v[3], false);
            m_builder.InsertPointIntoPath(v[2], v[3], true);
            return true;
        }
        if (count == 6 && (token == IM_AiTokens::CURVE_TO_c || token == IM_AiTokens::CURVE_TO_C)) {
            m_builder.InsertPointIntoPath(v[0], v[1], false);
            m_builder.InsertPointIntoPath(v[2], v[3], false);
            m_builder.InsertPointIntoPath(v[4], v[5], true);
            return true;
        }
        return false;
    }

    // flag (name) x0 y0 angle length a b c d tx ty Bg
    IM_AiParseResult Gradient()
    {
        // One flag and ten numbers, with the name between the flag and the rest. Any other order
        // or count is a syntax error.
        float v[11];
        int count = 0;
        std::string name;
        for (;;) {
            const int token = Read();
            if (token == IM_AiTokens::SCAN_ERROR)
                return kAiReadError;
            // After the flag, with count at 1, no further number is taken until a name with some
            // text has been read.
            if (token == IM_AiTokens::FLOAT && count < 11 && (count != 1 || !name.empty())) {
                v[count++] = m_float;
                continue;
            }
            if (token == IM_AiTokens::PCHAR && count == 1 && name.empty()) {
                name = m_scanner.Text();
                continue;
            }
            if (token == IM_AiTokens::GRAD_DATA && count == 11) {
                // The flag in v[0] must be present but is not passed on, which is why the
                // arguments start at v[1].
                m_builder.ProcessGradient(name, v[1], v[2], v[3], v[4], GR_Vector2d(v[5], v[6]),
                                          GR_Vector2d(v[7], v[8]), GR_Point2d(v[9], v[10]));
                return kAiAccepted;
            }
            return kAiSyntaxError;
        }
    }

    // Ends the path and decides whether its points become a curve. The points are already in the
    // builder, so the line type is set first and the curve added after it.
    IM_AiParseResult Close(int token)
    {
        switch (token) {
        case IM_AiTokens::CLOSE:
            m_builder.SetLineType(4);
            m_builder.AddCurveToList(true, true);
            return kAiAccepted;
        case IM_AiTokens::CLOSE_S:
            m_builder.SetLineType(4);
            m_builder.AddCurveToList(false, true);
            return kAiAccepted;
        // Ends the path without adding a curve; the next path clears the points that were
        // collected.
        case IM_AiTokens::NEW_PATH:
            return kAiAccepted;
        case IM_AiTokens::CLOSE_PATH:
            m_builder.SetLineType(0);
            m_builder.AddCurveToList(true, true);
            return kAiAccepted;
        default:
            return kAiSyntaxError;
        }
    }

    IM_AiScanner& m_scanner;
    IM_AiBuilder& m_builder;
    float m_float = 0.0f;
    // Number of groups open at the moment. It never falls below 0.
    int m_depth = 0;
};

} // namespace

// Maps a component from 0-1 to a byte: 0.5 gives 127, and values below 0 or above 1 end at 0 or
// 255.
unsigned char IM_AiComponent(float value) { return AiClamp(value * 255.0f); }

// Each call makes a new parser, so the group depth starts at 0, while the scanner goes on from
// where it stands. After a failure the builder still holds what was read before it, and the caller
// has to decide what to do with that.
IM_AiParseResult IM_AiParse(IM_AiScanner& scanner, IM_AiBuilder& builder)
{
    return AiParser(scanner, builder).Run();
}
