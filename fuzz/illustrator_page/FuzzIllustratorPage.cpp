// The Illustrator scanner and grammar over any page description (first
// byte: bit 0 reads CR as a line end), with a builder that records what the
// grammar asks of it: the parse ends with one of its results, every path's
// vertices are points the path has, and no message is recorded twice by
// the reader's own rule (the recorder keeps them once).

#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Import/IM_AiGrammar.h"
#include "Service/Import/IM_ColorPalette.h"

#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class RecordingBuilder : public IM_AiBuilder
{
public:
    void AddErrorMsg(const std::string& text) override
    {
        if (text != "Raster Objects" && text != "Swatch" && text != "Text")
            CvnFuzz::Fail("the scanner recorded an unknown message");
        messages.insert(text);
    }
    void SetColor(eColorStyle style, const CM_Rgba* rgba) override
    {
        if ((style != eFill && style != eStroke) || !rgba)
            CvnFuzz::Fail("a colour without its style or value");
    }
    void SetColor(eColorStyle style, const IM_CMYK* cmyk, const CM_Rgba*) override
    {
        if ((style != eFill && style != eStroke) || !cmyk)
            CvnFuzz::Fail("a colour without its style or value");
    }
    void ResetPath() override
    {
        points = 0;
        open = true;
    }
    void InsertPointIntoPath(double, double, bool) override
    {
        if (!open)
            CvnFuzz::Fail("a point outside a path");
        ++points;
    }
    void RepeatPointOnPath(bool) override
    {
        if (!open || points == 0)
            CvnFuzz::Fail("a repeated point without a point before it");
        ++points;
    }
    void AddCurveToList(bool, bool) override
    {
        if (!open || points == 0)
            CvnFuzz::Fail("a curve closed without a path");
        open = false;
        ++curves;
    }
    void ProcessGradient(const std::string& name, float, float, float, float, const GR_Vector2d&,
                         const GR_Vector2d&, const GR_Point2d&) override
    {
        if (!open || name.size() < 2 || name.front() != '(' || name.back() != ')')
            CvnFuzz::Fail("a gradient outside a path or without its parenthesised name");
    }
    void SetLineType(int type) override
    {
        if (type != 0 && type != 4)
            CvnFuzz::Fail("a line type the grammar does not set");
    }
    void SetLineWidth(float) override {}
    void SetGroupFlag(bool) override {}

    std::set<std::string> messages;
    std::size_t points = 0;
    std::size_t curves = 0;
    bool open = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    const bool crLineEnds = data[0] & 1;
    std::vector<char> bytes(data + 1, data + size);
    bytes.push_back('\0');
    std::unique_ptr<std::FILE, FileCloser> file(size > 1 ? fmemopen(bytes.data(), size - 1, "r") : std::tmpfile());
    if (!file)
        return 0;
    RecordingBuilder builder;
    IM_AiScanner scanner(file.get(), crLineEnds, &builder);
    const IM_AiParseResult result = IM_AiParse(scanner, builder);
    if (result != kAiAccepted && result != kAiSyntaxError && result != kAiTooDeep && result != kAiReadError)
        CvnFuzz::Fail("a parse result outside the four");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    const std::string data = CVN_SOURCE_ROOT "/Service/Import/tests/data/ai/";
    for (const char* name : {"v5-closing.ai", "v6-compound.ai", "v7-colours.ai", "v8-gradient.ai"}) {
        const std::string text = CvnFuzz::ReadFile(data + name);
        CvnFuzz::WriteFile(dir + "/" + name, std::string(1, '\0') + text.substr(text.find("%AI5_BeginLayer")));
    }
    CvnFuzz::WriteFile(dir + "/tokens.ai",
                       std::string("\x00", 1) +
                           "1 2 3 4 5 6 7 8 Bm\n12Bc\n(a) x (b)\n(S) 0 1 [1 0] p\n.5 --5\n* skip\n*\n*u\n*U\n"
                           "%AI5_BeginRaster\n1 k\n%AI5_EndRaster\n0 To\n/x XT\n[]0 d\n0 0 m 1 1 l S\n%%PageTrailer\n");
    CvnFuzz::WriteFile(dir + "/cr.ai", std::string("\x01", 1) + "0.5 g\r0 0 m 1 1 l 2 2 3 3 4 4 c f\r%%Trailer\r");
    return 0;
}
