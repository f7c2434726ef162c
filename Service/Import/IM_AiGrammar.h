#pragma once

// The grammar of an Illustrator page description: items (colours, line
// widths, groups, layer marks, texts) and paths, each path a move, its
// segments, an optional gradient and one closing operator, up to the first
// page trailer after an item. The parser loops over the items; it calls the
// builder as each colour, path segment or closing operator is complete.

#include "Service/Import/IM_AiScanner.h"

#include <string>

class CM_Rgba;
class GR_Point2d;
class GR_Vector2d;
class IM_CMYK;

// What the grammar's actions call; the Illustrator reader is the real one.
class IM_AiBuilder : public IM_AiScanObserver
{
public:
    enum eColorStyle { eStroke = 1, eFill = 2 };

    virtual void SetColor(eColorStyle style, const CM_Rgba* rgba) = 0;
    virtual void SetColor(eColorStyle style, const IM_CMYK* cmyk, const CM_Rgba* rgba) = 0;
    // Empties the current path for a new one.
    virtual void ResetPath() = 0;
    virtual void InsertPointIntoPath(double x, double y, bool vertex) = 0;
    virtual void RepeatPointOnPath(bool vertex) = 0;
    virtual void AddCurveToList(bool fill, bool second) = 0;
    // The name comes with its parentheses; the angle in degrees.
    virtual void ProcessGradient(const std::string& name, float x0, float y0, float angle, float length,
                                 const GR_Vector2d& a, const GR_Vector2d& b, const GR_Point2d& t) = 0;
    virtual void SetLineType(int type) = 0;
    // The file's width; the builder scales it.
    virtual void SetLineWidth(float width) = 0;
    virtual void SetGroupFlag(bool grouped) = 0;

protected:
    ~IM_AiBuilder() = default;
};

enum IM_AiParseResult {
    kAiAccepted = 0,
    kAiSyntaxError = 1,
    // Groups nested deeper than kMaxGroupDepth.
    kAiTooDeep = 2,
    // The scanner's buffer or stream failed.
    kAiReadError = 3
};

constexpr int kMaxGroupDepth = 10000;

// Parses what the scanner reads, calling the builder; the result above.
IM_AiParseResult IM_AiParse(IM_AiScanner& scanner, IM_AiBuilder& builder);

// A colour component of the file (0 to 1) as a byte: times 255 in single
// precision, truncated and held within 0 to 255.
unsigned char IM_AiComponent(float value);
