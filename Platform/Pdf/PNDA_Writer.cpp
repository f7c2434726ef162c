// libpanda over libharu. Paths are collected here and written when they are
// painted, each paint inside its own q/Q with the state it needs, so that a
// clip, a soft mask or an alpha never leaks into the next one and libharu's
// mode checks (no state operator inside a path) always hold.
//
// libharu 2.3 has no shading operator. Gradients are shading dictionaries
// made with its object layer and painted with "sh" written into the page's
// content stream, which only the page's attribute record (an installed but
// internal header) reaches; that reach stays in this file.

#include "Platform/Pdf/Api/panda.h"

#include <hpdf.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

// Turns a C drawing interface into a PDF by way of libharu: a document is opened, pages are added
// to it, shapes, gradients, text and pictures are put on them, and closing saves the file and
// frees everything. Path calls and colour or line setters only change fields of the page, and font
// settings only fields of the document; operators reach the page when something is painted.
// Callers measure y downwards from the top, so painting code turns it into height minus y. The
// first libharu error is kept in the document and prevents the save, except where a call is run
// tentatively and its error is taken back.
#define PANDA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One step of a collected path, in the caller's coordinates with y growing downwards; the flip
// happens when the path is written.
struct PathOp
{
    enum Kind { eMove, eLine, eCurve, eClose } kind;
    // A move or line uses the first two values. A curve keeps its end point in v[0] and v[1] and
    // its two control points after that, the order of panda_addcubiccurvesegment and not that of
    // libharu.
    double v[6];
};

// A gradient defined once for the document and shared by the pages that paint with it. Its
// shadings belong to libharu's cross-reference table, so copying this struct copies plain pointers
// and nothing here frees them.
struct Gradient
{
    // The name under which pages list the shading and the sh operator calls it; the caller's own
    // name for the gradient is only the map key.
    std::string resource;
    bool radial = false;
    HPDF_Dict shading = nullptr;
    // The alpha of every stop when they agree, else -1 and a grey shading
    // of the alphas painted as a soft mask.
    int alpha = 255;
    // Set only when alpha is -1; otherwise a constant alpha state does the work.
    HPDF_Dict alphaShading = nullptr;
    // The lowest stop after sorting, kept for a paint whose matrix cannot place the gradient.
    panda_gradientstop first{};
};

} // namespace

struct panda_font
{
    HPDF_Font font = nullptr;
};

// A page owned by its document. It holds what the next paint will use, and setting a value writes
// nothing to the PDF.
struct panda_page
{
    panda_pdf* document = nullptr;
    HPDF_Page page = nullptr;
    double width = 0.0;
    double height = 0.0;
    // Painting does not empty the path, so the same outline can be filled and then stroked;
    // panda_endline empties it.
    std::vector<PathOp> path;
    // Stays true after a close, because in PDF the current point is then the start of the closed
    // sub-path and a further segment may go on from there.
    bool open = false; // a sub-path has a current point
    int fill[4] = {0, 0, 0, 255};
    int line[4] = {0, 0, 0, 255};
    double lineWidth = 1.0;
    int cap = 0;
    int join = 0;
    // Zero means a solid line, whatever the other two dash values are.
    int dashOn = 0;
    int dashOff = 0;
    int dashPhase = 0;
};

// The document and owner of its pages and fonts. libharu keeps this object's address for its error
// callback, so it must not move while doc lives.
struct panda_pdf
{
    HPDF_Doc doc = nullptr;
    std::string path;
    // Zero while all is well. Once set it stays, and panda_close then returns it without writing a
    // file.
    HPDF_STATUS error = 0;
    // Callers hold raw pointers to the pages, so each is allocated on its own and keeps its
    // address when the vector grows. The same holds for the fonts.
    std::vector<std::unique_ptr<panda_page>> pages;
    std::vector<std::unique_ptr<panda_font>> fonts;
    std::map<std::string, Gradient> gradients;
    // Keyed by clamped fill and stroke alpha, so paints with the same pair share one state object.
    std::map<std::pair<int, int>, HPDF_ExtGState> alphaStates;
    int masks = 0;
    // Borrowed from fonts, or null for the default font.
    panda_font* font = nullptr;
    double fontSize = 12.0;
    int fontMode = 0;
    double characterSpacing = 0.0;
    double wordSpacing = 0.0;
    double horizontalScaling = 100.0;
    double leading = 0.0;
};

namespace {

// Keeps the first error, since later ones are often only its consequences. It returns normally, so
// the failing libharu call also returns and its caller goes on.
void OnError(HPDF_STATUS error, HPDF_STATUS, void* data)
{
    auto* document = static_cast<panda_pdf*>(data);
    if (document && !document->error)
        document->error = error;
}

// Runs a call that may fail on its own without spoiling the document (a
// picture that does not decode, a page size libharu refuses).
template <class F>
auto Tentatively(panda_pdf* document, F call)
{
    // If an error was already recorded, OnError keeps it, the comparison below sees no change, and
    // the call's own result is passed on with nothing reset.
    const HPDF_STATUS before = document->error;
    auto result = call();
    if (document->error != before) {
        // libharu remembers an error as well, and HPDF_SaveToFile would fail on it later, so both
        // records have to be put back.
        HPDF_ResetError(document->doc);
        document->error = before;
        // The empty value of the call's result type: null for a font or image, false for a bool.
        return decltype(result)();
    }
    return result;
}

int Channel(int value)
{
    return std::clamp(value, 0, 255);
}

float Unit(int value)
{
    return float(Channel(value)) / 255.0f;
}

// Text appended here lands right after the operators libharu has already written. libharu does not
// see it, so it must leave the graphics mode as it was; cm and sh do.
HPDF_Stream ContentStream(HPDF_Page page)
{
    return static_cast<HPDF_PageAttr>(page->attr)->stream;
}

HPDF_MMgr Memory(panda_pdf* document)
{
    return document->doc->mmgr;
}

// The alpha state of a paint; none when both are opaque.
void SetAlpha(panda_page* p, int fillAlpha, int strokeAlpha)
{
    // Clamped first so that 300 and 255 share a key and count as opaque. The early return writes
    // nothing, which relies on the caller's q/Q pair having ended any earlier alpha.
    fillAlpha = Channel(fillAlpha);
    strokeAlpha = Channel(strokeAlpha);
    if (fillAlpha == 255 && strokeAlpha == 255)
        return;
    panda_pdf* d = p->document;
    // The lookup inserts a null entry on first use. If the state cannot be created the entry stays
    // null, and the next paint with this pair tries again.
    HPDF_ExtGState& state = d->alphaStates[{fillAlpha, strokeAlpha}];
    if (!state) {
        state = HPDF_CreateExtGState(d->doc);
        if (!state)
            return;
        HPDF_ExtGState_SetAlphaFill(state, Unit(fillAlpha));
        HPDF_ExtGState_SetAlphaStroke(state, Unit(strokeAlpha));
    }
    HPDF_Page_SetExtGState(p->page, state);
}

// Sends the collected steps to libharu. All state must be set before this, because the first move
// puts libharu in path mode, where colour and line operators are refused.
void WritePath(panda_page* p)
{
    // Flips y: on a page 800 high, a point 10 below the top is written as 790.
    const double h = p->height;
    bool current = false;
    for (const PathOp& op : p->path) {
        switch (op.kind) {
        case PathOp::eMove:
            HPDF_Page_MoveTo(p->page, HPDF_REAL(op.v[0]), HPDF_REAL(h - op.v[1]));
            current = true;
            break;
        case PathOp::eLine:
            HPDF_Page_LineTo(p->page, HPDF_REAL(op.v[0]), HPDF_REAL(h - op.v[1]));
            break;
        case PathOp::eCurve:
            // libharu wants both control points before the end point, so the stored end point in
            // v[0] and v[1] goes last.
            HPDF_Page_CurveTo(p->page, HPDF_REAL(op.v[2]), HPDF_REAL(h - op.v[3]), HPDF_REAL(op.v[4]),
                              HPDF_REAL(h - op.v[5]), HPDF_REAL(op.v[0]), HPDF_REAL(h - op.v[1]));
            break;
        case PathOp::eClose:
            if (current)
                HPDF_Page_ClosePath(p->page);
            break;
        }
    }
}

// True as soon as one line or curve is present, even if it encloses nothing. A path without any is
// not painted: with no step written at all, libharu would still be in page mode and would record
// an error for the fill or stroke.
bool HasArea(const panda_page* p)
{
    return std::any_of(p->path.begin(), p->path.end(),
                       [](const PathOp& op) { return op.kind == PathOp::eLine || op.kind == PathOp::eCurve; });
}

// The one place where steps enter a path. It keeps the rule that a line, curve or close is stored
// only after a move, which WritePath depends on. At most six values fit.
void Add(panda_page* p, PathOp::Kind kind, std::initializer_list<double> values)
{
    PathOp op{kind, {0, 0, 0, 0, 0, 0}};
    int i = 0;
    for (double v : values)
        // Far beyond any page, but within what a float and a reader take.
        op.v[i++] = std::isfinite(v) ? std::clamp(v, -1.0e6, 1.0e6) : 0.0;
    // A segment without a current point starts a sub-path there instead.
    if ((kind == PathOp::eLine || kind == PathOp::eCurve) && !p->open) {
        // A line or curve that comes first is replaced by a move to its end point, so a leading
        // curve leaves no curve behind, only the place where the next segment starts.
        p->path.push_back(PathOp{PathOp::eMove, {op.v[0], op.v[1], 0, 0, 0, 0}});
        p->open = true;
        return;
    }
    if (kind == PathOp::eClose && !p->open)
        return;
    p->path.push_back(op);
    if (kind == PathOp::eMove)
        p->open = true;
}

// Reads a box such as "[0 0 595 842]" and takes nothing but blanks after the bracket. On false,
// box may be partly filled.
bool ReadBox(const char* text, double box[4])
{
    if (!text)
        return false;
    int used = 0;
    // The %n is not counted, so four matches do not prove that the closing bracket was there. If
    // it is missing, used stays 0 and the test below finds the first character instead of the end,
    // which refuses the text.
    if (std::sscanf(text, " [ %lf %lf %lf %lf ] %n", &box[0], &box[1], &box[2], &box[3], &used) != 4)
        return false;
    if (text[used] != '\0')
        return false;
    // The %lf conversion also accepts nan and inf.
    return std::all_of(box, box + 4, [](double v) { return std::isfinite(v); });
}

// The array belongs to nobody until it is added to a dictionary, which then owns it.
HPDF_Array Numbers(HPDF_MMgr memory, std::initializer_list<double> values)
{
    HPDF_Array array = HPDF_Array_New(memory);
    for (double v : values)
        HPDF_Array_AddReal(array, HPDF_REAL(v));
    return array;
}

// The stops sorted, clamped to 0..1 and reaching both ends.
std::vector<panda_gradientstop> Normalised(const panda_gradientstop* stops, int count)
{
    // Needs count above zero, since front and back are read below; panda_definegradientfill checks
    // that.
    std::vector<panda_gradientstop> sorted(stops, stops + count);
    for (panda_gradientstop& s : sorted)
        s.position = std::isfinite(s.position) ? std::clamp(s.position, 0.0f, 1.0f) : 0.0f;
    // Stable, because two stops at one position make a hard edge and their given order says which
    // colour lies on which side.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const panda_gradientstop& a, const panda_gradientstop& b) { return a.position < b.position; });
    // Stops at 0.25 and 0.75 become 0, 0.25, 0.75 and 1, the outer two copying their neighbours,
    // so the colour is flat up to 0.25 and after 0.75.
    if (sorted.front().position > 0.0f) {
        panda_gradientstop first = sorted.front();
        first.position = 0.0f;
        sorted.insert(sorted.begin(), first);
    }
    if (sorted.back().position < 1.0f) {
        panda_gradientstop last = sorted.back();
        last.position = 1.0f;
        sorted.push_back(last);
    }
    return sorted;
}

// The colour (or, with `alpha`, the grey of the alpha) along 0..1: one
// exponential function per interval of positive length, stitched.
HPDF_Dict ColourFunction(HPDF_MMgr memory, const std::vector<panda_gradientstop>& stops, bool alpha)
{
    // One value per stop for alpha, three for colour. This count must match the colour space
    // chosen in Shading.
    auto values = [alpha](const panda_gradientstop& s) {
        return alpha ? std::vector<double>{Unit(s.alpha)}
                     : std::vector<double>{Unit(s.red), Unit(s.green), Unit(s.blue)};
    };
    // A type 2 function runs from C0 to C1, and the exponent 1 makes it linear.
    auto piece = [&](const panda_gradientstop& from, const panda_gradientstop& to) {
        HPDF_Dict f = HPDF_Dict_New(memory);
        HPDF_Dict_AddNumber(f, "FunctionType", 2);
        HPDF_Dict_Add(f, "Domain", Numbers(memory, {0.0, 1.0}));
        HPDF_Array c0 = HPDF_Array_New(memory);
        HPDF_Array c1 = HPDF_Array_New(memory);
        for (double v : values(from))
            HPDF_Array_AddReal(c0, HPDF_REAL(v));
        for (double v : values(to))
            HPDF_Array_AddReal(c1, HPDF_REAL(v));
        HPDF_Dict_Add(f, "C0", c0);
        HPDF_Dict_Add(f, "C1", c1);
        HPDF_Dict_AddNumber(f, "N", 1);
        return f;
    };
    // Stops at 0 red, 0.5 red, 0.5 blue and 1 blue give the intervals (0,1) and (2,3). The pair at
    // 0.5 has no length and is skipped, which leaves a sharp jump from red to blue.
    std::vector<std::pair<std::size_t, std::size_t>> intervals;
    for (std::size_t i = 0; i + 1 < stops.size(); ++i)
        if (stops[i + 1].position > stops[i].position)
            intervals.emplace_back(i, i + 1);
    if (intervals.empty())
        return piece(stops.back(), stops.back());
    // With normalised stops a single interval covers the whole of 0..1, so its piece needs no
    // stitching.
    if (intervals.size() == 1)
        return piece(stops[intervals[0].first], stops[intervals[0].second]);
    HPDF_Dict stitched = HPDF_Dict_New(memory);
    HPDF_Dict_AddNumber(stitched, "FunctionType", 3);
    HPDF_Dict_Add(stitched, "Domain", Numbers(memory, {0.0, 1.0}));
    HPDF_Array functions = HPDF_Array_New(memory);
    HPDF_Array bounds = HPDF_Array_New(memory);
    HPDF_Array encode = HPDF_Array_New(memory);
    for (std::size_t k = 0; k < intervals.size(); ++k) {
        HPDF_Array_Add(functions, piece(stops[intervals[k].first], stops[intervals[k].second]));
        // Bounds lists only the inner borders, one fewer than the functions. The start of interval
        // k is also the end of the one before, as whatever was skipped between them has no length.
        if (k > 0)
            HPDF_Array_AddReal(bounds, stops[intervals[k].first].position);
        // Each piece has its own domain 0..1, so its interval is mapped onto that. Stops at 0, 0.5
        // and 1 give Bounds [0.5] and Encode [0 1 0 1].
        HPDF_Array_AddReal(encode, 0.0f);
        HPDF_Array_AddReal(encode, 1.0f);
    }
    HPDF_Dict_Add(stitched, "Functions", functions);
    HPDF_Dict_Add(stitched, "Bounds", bounds);
    HPDF_Dict_Add(stitched, "Encode", encode);
    return stitched;
}

// Builds the shading in a unit space of its own; the matrix at paint time gives it place, size and
// direction, so one object serves all uses of a gradient.
HPDF_Dict Shading(panda_pdf* d, bool radial, const std::vector<panda_gradientstop>& stops, bool alpha)
{
    HPDF_MMgr memory = Memory(d);
    HPDF_Dict shading = HPDF_Dict_New(memory);
    // Entering it in the cross-reference table makes it an indirect object, which several pages
    // can refer to and which is freed with the document. A direct object could belong to one
    // container only.
    if (!shading || HPDF_Xref_Add(d->doc->xref, shading) != HPDF_OK)
        return nullptr;
    HPDF_Dict_AddNumber(shading, "ShadingType", radial ? 3 : 2);
    HPDF_Dict_AddName(shading, "ColorSpace", alpha ? "DeviceGray" : "DeviceRGB");
    // Radial runs from radius 0 to radius 1 around the origin, axial from (0,0) to (1,0).
    HPDF_Dict_Add(shading, "Coords",
                  radial ? Numbers(memory, {0.0, 0.0, 0.0, 0.0, 0.0, 1.0}) : Numbers(memory, {0.0, 0.0, 1.0, 0.0}));
    // Both ends continue with their end colour, so the parts of a shape beyond the gradient are
    // painted too.
    HPDF_Array extend = HPDF_Array_New(memory);
    HPDF_Array_Add(extend, HPDF_Boolean_New(memory, HPDF_TRUE));
    HPDF_Array_Add(extend, HPDF_Boolean_New(memory, HPDF_TRUE));
    HPDF_Dict_Add(shading, "Extend", extend);
    HPDF_Dict_Add(shading, "Function", ColourFunction(memory, stops, alpha));
    return shading;
}

// Enters the shading in the page's resources under its name (once).
bool UseShading(panda_page* p, const std::string& name, HPDF_Dict shading)
{
    HPDF_Dict resources =
        static_cast<HPDF_Dict>(HPDF_Page_GetInheritableItem(p->page, "Resources", HPDF_OCLASS_DICT));
    if (!resources)
        return false;
    auto shadings = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(resources, "Shading", HPDF_OCLASS_DICT));
    if (!shadings) {
        shadings = HPDF_Dict_New(Memory(p->document));
        if (!shadings || HPDF_Dict_Add(resources, "Shading", shadings) != HPDF_OK)
            return false;
    }
    if (!HPDF_Dict_GetItem(shadings, name.c_str(), HPDF_OCLASS_DICT))
        HPDF_Dict_Add(shadings, name.c_str(), shading);
    return true;
}

// The cm operator puts what follows it into gradient space. The line break at the end separates it
// from the next operator.
std::string MatrixText(const double m[6])
{
    char text[200];
    std::snprintf(text, sizeof text, "%.6f %.6f %.6f %.6f %.4f %.4f cm\n", m[0], m[1], m[2], m[3], m[4], m[5]);
    return text;
}

// A soft mask whose luminosity is the gradient's alpha grey, laid out by
// the same matrix.
HPDF_ExtGState AlphaMask(panda_page* p, const Gradient& g, const double m[6])
{
    panda_pdf* d = p->document;
    HPDF_MMgr memory = Memory(d);
    HPDF_Dict form = HPDF_DictStream_New(memory, d->doc->xref);
    if (!form)
        return nullptr;
    HPDF_Dict_AddName(form, "Type", "XObject");
    HPDF_Dict_AddName(form, "Subtype", "Form");
    // The mask is read in the coordinates in force when the state is set. That is page space, so
    // the page's box covers every place the paint can reach.
    HPDF_Dict_Add(form, "BBox", Numbers(memory, {0.0, 0.0, p->width, p->height}));
    HPDF_Dict group = HPDF_Dict_New(memory);
    HPDF_Dict_AddName(group, "S", "Transparency");
    HPDF_Dict_AddName(group, "CS", "DeviceGray");
    HPDF_Dict_Add(form, "Group", group);
    HPDF_Dict resources = HPDF_Dict_New(memory);
    HPDF_Dict shadings = HPDF_Dict_New(memory);
    // The name A is looked up in the form's own resources, so it cannot clash with names on the
    // page.
    HPDF_Dict_Add(shadings, "A", g.alphaShading);
    HPDF_Dict_Add(resources, "Shading", shadings);
    HPDF_Dict_Add(form, "Resources", resources);
    const std::string content = MatrixText(m) + "/A sh\n";
    HPDF_Stream_WriteStr(form->stream, content.c_str());

    HPDF_ExtGState state = HPDF_CreateExtGState(d->doc);
    if (!state)
        return nullptr;
    HPDF_Dict mask = HPDF_Dict_New(memory);
    HPDF_Dict_AddName(mask, "Type", "Mask");
    HPDF_Dict_AddName(mask, "S", "Luminosity");
    HPDF_Dict_Add(mask, "G", form);
    HPDF_Dict_Add(state, "SMask", mask);
    ++d->masks;
    return state;
}

} // namespace

// Takes effect at the next paint, not on what is already painted. Values are clamped per channel:
// 300 becomes 255 and -5 becomes 0.
PANDA_EXPORT void panda_setfillcolor(panda_page* page, int red, int green, int blue, int alpha)
{
    if (!page)
        return;
    const int v[4] = {red, green, blue, alpha};
    for (int i = 0; i < 4; ++i)
        page->fill[i] = Channel(v[i]);
}

PANDA_EXPORT void panda_setlinecolor(panda_page* page, int red, int green, int blue, int alpha)
{
    if (!page)
        return;
    const int v[4] = {red, green, blue, alpha};
    for (int i = 0; i < 4; ++i)
        page->line[i] = Channel(v[i]);
}

// Starts another sub-path and keeps the earlier ones, so several outlines can be painted as one
// shape.
PANDA_EXPORT void panda_setlinestart(panda_page* page, double x, double y)
{
    if (page)
        Add(page, PathOp::eMove, {x, y});
}

PANDA_EXPORT void panda_addlinesegment(panda_page* page, double x, double y)
{
    if (page)
        Add(page, PathOp::eLine, {x, y});
}

// The end point comes first, then the two control points.
PANDA_EXPORT void panda_addcubiccurvesegment(panda_page* page, double x, double y, double x1, double y1, double x2,
                                             double y2)
{
    if (page)
        Add(page, PathOp::eCurve, {x, y, x1, y1, x2, y2});
}

PANDA_EXPORT void panda_closeline(panda_page* page)
{
    if (page)
        Add(page, PathOp::eClose, {});
}

// Appends a closed sub-path to whatever has been collected, and does not paint. Note the order
// top, left, bottom, right.
PANDA_EXPORT void panda_rectangle(panda_page* page, double top, double left, double bottom, double right)
{
    if (!page)
        return;
    Add(page, PathOp::eMove, {left, top});
    Add(page, PathOp::eLine, {right, top});
    Add(page, PathOp::eLine, {right, bottom});
    Add(page, PathOp::eLine, {left, bottom});
    Add(page, PathOp::eClose, {});
}

// Needed between shapes: without it the next paint would repeat the old outlines along with the
// new ones.
PANDA_EXPORT void panda_endline(panda_page* page)
{
    if (!page)
        return;
    page->path.clear();
    page->open = false;
}

PANDA_EXPORT void panda_strokeline(panda_page* page)
{
    if (!page || !HasArea(page))
        return;
    // The order matters: save, set state, write path, stroke, restore. The restore also drops the
    // dash, so a later solid line needs no reset.
    HPDF_Page_GSave(page->page);
    SetAlpha(page, 255, page->line[3]);
    HPDF_Page_SetRGBStroke(page->page, Unit(page->line[0]), Unit(page->line[1]), Unit(page->line[2]));
    HPDF_Page_SetLineWidth(page->page, HPDF_REAL(page->lineWidth));
    HPDF_Page_SetLineCap(page->page, HPDF_LineCap(page->cap));
    HPDF_Page_SetLineJoin(page->page, HPDF_LineJoin(page->join));
    if (page->dashOn > 0) {
        const HPDF_UINT16 pattern[2] = {HPDF_UINT16(page->dashOn), HPDF_UINT16(page->dashOff)};
        // With no gap length the pattern has one entry, which PDF uses for dashes and gaps alike:
        // 3 means 3 on, 3 off.
        HPDF_Page_SetDash(page->page, pattern, page->dashOff > 0 ? 2 : 1, HPDF_UINT(page->dashPhase));
    }
    WritePath(page);
    HPDF_Page_Stroke(page->page);
    HPDF_Page_GRestore(page->page);
}

PANDA_EXPORT void panda_fillline(panda_page* page)
{
    if (!page || !HasArea(page))
        return;
    HPDF_Page_GSave(page->page);
    SetAlpha(page, page->fill[3], 255);
    HPDF_Page_SetRGBFill(page->page, Unit(page->fill[0]), Unit(page->fill[1]), Unit(page->fill[2]));
    WritePath(page);
    // Fills by the nonzero winding rule, as the clip in panda_fillwithgradient does, so a flat and
    // a gradient fill cover the same area.
    HPDF_Page_Fill(page->page);
    HPDF_Page_GRestore(page->page);
}

// A refused value leaves the earlier width in place. Zero is allowed and means the thinnest line
// the device can draw.
PANDA_EXPORT void panda_setlinewidth(panda_page* page, double width)
{
    if (page && std::isfinite(width) && width >= 0.0)
        page->lineWidth = width;
}

// PDF's own numbers: 0 butt, 1 round, 2 projecting square.
PANDA_EXPORT void panda_setlinecap(panda_page* page, int cap)
{
    if (page && cap >= 0 && cap <= 2)
        page->cap = cap;
}

// PDF's own numbers: 0 mitre, 1 round, 2 bevel.
PANDA_EXPORT void panda_setlinejoin(panda_page* page, int join)
{
    if (page && join >= 0 && join <= 2)
        page->join = join;
}

PANDA_EXPORT void panda_setlinedash(panda_page* page, int on, int off, int phase)
{
    if (!page)
        return;
    // libharu takes 16-bit lengths, so without the upper limit 65536 would wrap to 0. A negative
    // length becomes 0, which for the dash means a solid line.
    page->dashOn = std::clamp(on, 0, 65535);
    page->dashOff = std::clamp(off, 0, 65535);
    page->dashPhase = std::max(phase, 0);
}

// Returns 0 or -1. A name can be defined once per document, and a second attempt is refused. The
// page is optional, because painting enters the shading in its page's resources anyway.
PANDA_EXPORT int panda_definegradientfill(panda_pdf* document, panda_page* page, const char* name, int radial,
                                          const panda_gradientstop* stops, int count)
{
    if (!document || !name || !*name || !stops || count <= 0 || document->gradients.count(name))
        return -1;
    const std::vector<panda_gradientstop> sorted = Normalised(stops, count);
    Gradient g;
    g.radial = radial != 0;
    g.first = sorted.front();
    g.resource = "Sh" + std::to_string(document->gradients.size());
    g.alpha = Channel(sorted.front().alpha);
    // Compared after clamping, so alphas of 255 and 300 agree and need no mask.
    for (const panda_gradientstop& s : sorted)
        if (Channel(s.alpha) != g.alpha)
            g.alpha = -1;
    g.shading = Shading(document, g.radial, sorted, false);
    if (!g.shading)
        return -1;
    if (g.alpha < 0) {
        g.alphaShading = Shading(document, g.radial, sorted, true);
        if (!g.alphaShading)
            return -1;
    }
    if (page && !UseShading(page, g.resource, g.shading))
        return -1;
    document->gradients.emplace(name, g);
    // An error recorded earlier also gives -1 here, although the gradient has been stored.
    return document->error ? -1 : 0;
}

// Fills the collected path by clipping to it and painting the shading over the clip. The six
// numbers map gradient space to the caller's top-down space: x' = a*x + c*y + tx, y' = b*x + d*y +
// ty.
PANDA_EXPORT void panda_fillwithgradient(panda_page* page, const char* name, float a, float b, float c, float d,
                                         float tx, float ty)
{
    if (!page || !name || !HasArea(page))
        return;
    auto found = page->document->gradients.find(name);
    if (found == page->document->gradients.end())
        return;
    const Gradient& g = found->second;
    // Gradient space to libharu's page space, whose y grows upwards.
    const double m[6] = {a, -double(b), c, -double(d), tx, page->height - double(ty)};
    const double det = m[0] * m[3] - m[1] * m[2];
    if (!std::isfinite(det) || std::abs(det) < 1e-12 ||
        !std::all_of(m, m + 6, [](double v) { return std::isfinite(v); })) {
        // Nothing to lay the gradient out with: its first colour, as the
        // renderer shows it.
        const int keep[4] = {page->fill[0], page->fill[1], page->fill[2], page->fill[3]};
        panda_setfillcolor(page, g.first.red, g.first.green, g.first.blue, g.first.alpha);
        panda_fillline(page);
        panda_setfillcolor(page, keep[0], keep[1], keep[2], keep[3]);
        return;
    }
    if (!UseShading(page, g.resource, g.shading))
        return;
    HPDF_Page_GSave(page->page);
    WritePath(page);
    HPDF_Page_Clip(page->page);
    // Ends the path without painting it. Only then does the clip apply, and only then is libharu
    // back in page mode, where the alpha state below may be set.
    HPDF_Page_EndPath(page->page);
    // Either state has to be set before the cm below. The mask's form already contains the matrix,
    // and setting it later would apply the matrix twice.
    if (g.alpha < 0) {
        if (HPDF_ExtGState mask = AlphaMask(page, g, m))
            HPDF_Page_SetExtGState(page->page, mask);
    } else {
        // The sh operator uses the fill alpha, so the stroke side is left opaque.
        SetAlpha(page, g.alpha, 255);
    }
    // sh paints the whole clip and ignores the fill colour. The restore after it undoes the
    // matrix, the clip and the alpha together.
    HPDF_Stream_WriteStr(ContentStream(page->page), (MatrixText(m) + "/" + g.resource + " sh\n").c_str());
    HPDF_Page_GRestore(page->page);
}

// Returns a page that the document owns, or null. The page box must start at 0 0, because the flip
// of y takes the page's height as its top edge.
PANDA_EXPORT panda_page* panda_newpage(panda_pdf* document, const char* pageBox, const char* frameBox, int flags)
{
    double media[4];
    double frame[4];
    if (!document || flags != 0 || !ReadBox(pageBox, media) || !ReadBox(frameBox, frame) || media[0] != 0.0 ||
        media[1] != 0.0)
        return nullptr;
    // The sizes libharu takes, checked first so that a refused page is not
    // left in the document.
    if (media[2] < HPDF_MIN_PAGE_SIZE || media[2] > HPDF_MAX_PAGE_SIZE || media[3] < HPDF_MIN_PAGE_SIZE ||
        media[3] > HPDF_MAX_PAGE_SIZE)
        return nullptr;
    auto p = std::make_unique<panda_page>();
    p->document = document;
    p->width = media[2];
    p->height = media[3];
    // An error in here is taken back, so a page that cannot be made leaves the document usable.
    const bool made = Tentatively(document, [&] {
        p->page = HPDF_AddPage(document->doc);
        return p->page && HPDF_Page_SetWidth(p->page, HPDF_REAL(p->width)) == HPDF_OK &&
               HPDF_Page_SetHeight(p->page, HPDF_REAL(p->height)) == HPDF_OK;
    });
    if (!made)
        return nullptr;
    // The frame box goes in as given, without turning y over.
    HPDF_Box art{HPDF_REAL(frame[0]), HPDF_REAL(frame[1]), HPDF_REAL(frame[2]), HPDF_REAL(frame[3])};
    HPDF_Dict_Add(p->page, "ArtBox", HPDF_Box_Array_New(Memory(document), art));
    document->pages.push_back(std::move(p));
    return document->pages.back().get();
}

// Saves and frees. Returns 0 on success, otherwise the first error, or -1 for a null document. In
// each case but null the document is gone afterwards, and with it all its pages and fonts.
PANDA_EXPORT int panda_close(panda_pdf* document)
{
    if (!document)
        return -1;
    HPDF_STATUS status = document->error;
    // A file half written is no file; one never written is left as it was.
    if (!status && HPDF_SaveToFile(document->doc, document->path.c_str()) != HPDF_OK) {
        status = document->error ? document->error : HPDF_FILE_IO_ERROR;
        std::remove(document->path.c_str());
    }
    // Before the delete, as libharu's handle is read from the document and its error callback
    // points there.
    HPDF_Free(document->doc);
    delete document;
    return int(status);
}

// Accepts only the mode "w". The caller owns the result and gives it back through panda_close.
PANDA_EXPORT panda_pdf* panda_open(const char* path, const char* mode)
{
    if (!path || !*path || !mode || std::strcmp(mode, "w") != 0)
        return nullptr;
    auto document = std::make_unique<panda_pdf>();
    document->path = path;
    // The callback gets the address of the heap object, which stays the same when the unique_ptr
    // releases it at the end.
    document->doc = HPDF_New(OnError, document.get());
    if (!document->doc)
        return nullptr;
    // The file is written by panda_close; make sure now that it can be.
    const bool existed = access(path, F_OK) == 0;
    // Append mode creates a missing file but does not cut an existing one, so the test leaves old
    // contents alone. A file that the test itself created is removed again.
    FILE* probe = std::fopen(path, "ab");
    if (!probe) {
        HPDF_Free(document->doc);
        return nullptr;
    }
    std::fclose(probe);
    if (!existed)
        std::remove(path);
    return document.release();
}

namespace {

HPDF_Font CurrentFont(panda_pdf* d)
{
    if (d->font && d->font->font)
        return d->font->font;
    return HPDF_GetFont(d->doc, "Helvetica", nullptr);
}

// Draws text in a box, turned about the box's top left corner. Font settings come from the
// document, colours from the page.
void Text(panda_pdf* d, panda_page* p, double top, double left, double bottom, double right, double angle,
          const char* text, int align)
{
    if (!d || !p || !text)
        return;
    HPDF_Font font = CurrentFont(d);
    if (!font)
        return;
    const double turn = angle * M_PI / 180.0;
    HPDF_Page_GSave(p->page);
    // Moves the origin to the top left corner and turns counter-clockwise for a positive angle. It
    // must come before BeginText, since libharu refuses a matrix change inside a text object.
    HPDF_Page_Concat(p->page, HPDF_REAL(std::cos(turn)), HPDF_REAL(std::sin(turn)), HPDF_REAL(-std::sin(turn)),
                     HPDF_REAL(std::cos(turn)), HPDF_REAL(left), HPDF_REAL(p->height - top));
    HPDF_Page_SetRGBFill(p->page, Unit(p->fill[0]), Unit(p->fill[1]), Unit(p->fill[2]));
    // The stroke colour counts for the rendering modes that outline the letters.
    HPDF_Page_SetRGBStroke(p->page, Unit(p->line[0]), Unit(p->line[1]), Unit(p->line[2]));
    HPDF_Page_BeginText(p->page);
    HPDF_Page_SetFontAndSize(p->page, font, HPDF_REAL(d->fontSize));
    HPDF_Page_SetTextRenderingMode(p->page, HPDF_TextRenderingMode(d->fontMode));
    HPDF_Page_SetCharSpace(p->page, HPDF_REAL(d->characterSpacing));
    HPDF_Page_SetWordSpace(p->page, HPDF_REAL(d->wordSpacing));
    HPDF_Page_SetHorizontalScalling(p->page, HPDF_REAL(d->horizontalScaling));
    // With no leading set, libharu derives the line distance from the font.
    if (d->leading > 0.0)
        HPDF_Page_SetTextLeading(p->page, HPDF_REAL(d->leading));
    // The box now starts at the origin and extends downwards, so its lower edge is negative: top
    // 100 and bottom 150 give -50.
    HPDF_Page_TextRect(p->page, 0.0f, 0.0f, HPDF_REAL(right - left), HPDF_REAL(top - bottom), text,
                       HPDF_TextAlignment(std::clamp(align, 0, 3)), nullptr);
    HPDF_Page_EndText(p->page);
    HPDF_Page_GRestore(p->page);
}

// Common part of the three picture calls, which differ in how they load. The loader runs only
// after the null check, so it may use the document freely.
int Picture(panda_pdf* d, panda_page* p, double top, double left, double bottom, double right,
            const std::function<HPDF_Image()>& load)
{
    if (!d || !p)
        return -1;
    // A picture that fails to load gives -1 here, and the document can still be saved.
    HPDF_Image image = Tentatively(d, load);
    if (!image)
        return -1;
    // libharu places a picture by its lower left corner. On a page 800 high, top 100 and bottom
    // 150 give y 650 and height 50.
    HPDF_Page_DrawImage(p->page, image, HPDF_REAL(left), HPDF_REAL(p->height - bottom), HPDF_REAL(right - left),
                        HPDF_REAL(bottom - top));
    return d->error ? -1 : 0;
}

} // namespace

PANDA_EXPORT void panda_textbox(panda_pdf* document, panda_page* page, double top, double left, double bottom,
                                double right, const char* text)
{
    Text(document, page, top, left, bottom, right, 0.0, text, 0);
}

PANDA_EXPORT void panda_textboxalign(panda_pdf* document, panda_page* page, double top, double left, double bottom,
                                     double right, const char* text, int align)
{
    Text(document, page, top, left, bottom, right, 0.0, text, align);
}

PANDA_EXPORT void panda_textboxrot(panda_pdf* document, panda_page* page, double top, double left, double bottom,
                                   double right, double angle, const char* text)
{
    Text(document, page, top, left, bottom, right, angle, text, 0);
}

PANDA_EXPORT void panda_textboxrotalign(panda_pdf* document, panda_page* page, double top, double left,
                                        double bottom, double right, double angle, const char* text, int align)
{
    Text(document, page, top, left, bottom, right, angle, text, align);
}

// A size of 0 is raised to 1, so a null result means failure and not an empty block.
PANDA_EXPORT void* panda_xmalloc(std::size_t size)
{
    return std::malloc(size ? size : 1);
}

// Raised to 1 because realloc with 0 may free the block. On failure the old block remains valid
// and still belongs to the caller.
PANDA_EXPORT void* panda_xrealloc(void* memory, std::size_t size)
{
    return std::realloc(memory, size ? size : 1);
}

PANDA_EXPORT void panda_xfree(void* memory)
{
    std::free(memory);
}

// An unknown name gives null without spoiling the document. The font belongs to the document and
// lives until panda_close.
PANDA_EXPORT panda_font* panda_createfont(panda_pdf* document, const char* name)
{
    if (!document || !name)
        return nullptr;
    HPDF_Font font = Tentatively(document, [&] { return HPDF_GetFont(document->doc, name, nullptr); });
    if (!font)
        return nullptr;
    document->fonts.push_back(std::make_unique<panda_font>());
    document->fonts.back()->font = font;
    return document->fonts.back().get();
}

// The pointer is kept, not copied. Null brings back the default Helvetica.
PANDA_EXPORT void panda_setfont(panda_pdf* document, panda_font* font)
{
    if (document)
        document->font = font;
}

PANDA_EXPORT void panda_setfontsize(panda_pdf* document, double size)
{
    if (document && std::isfinite(size) && size > 0.0)
        document->fontSize = size;
}

// The range is that of PDF's text rendering modes. Those from 4 upwards also add the letters to
// the clip, which the restore at the end of Text undoes.
PANDA_EXPORT void panda_setfontmode(panda_pdf* document, int mode)
{
    if (document && mode >= 0 && mode <= 7)
        document->fontMode = mode;
}

PANDA_EXPORT void panda_setcharacterspacing(panda_pdf* document, double spacing)
{
    if (document && std::isfinite(spacing))
        document->characterSpacing = spacing;
}

PANDA_EXPORT void panda_setwordspacing(panda_pdf* document, double spacing)
{
    if (document && std::isfinite(spacing))
        document->wordSpacing = spacing;
}

// A percentage, with 100 as normal width. The limits are those of libharu; a value beyond them
// would be recorded as an error when text is drawn and keep the file from being saved.
PANDA_EXPORT void panda_sethorizontalscaling(panda_pdf* document, double percent)
{
    if (document && std::isfinite(percent) && percent >= 10.0 && percent <= 300.0)
        document->horizontalScaling = percent;
}

// Zero hands the line distance back to libharu.
PANDA_EXPORT void panda_setleading(panda_pdf* document, double leading)
{
    if (document && std::isfinite(leading) && leading >= 0.0)
        document->leading = leading;
}

// Kind 0 reads a PNG, kind 1 a JPEG; the kind is taken from the caller, not from the file. Returns
// 0 or -1.
PANDA_EXPORT int panda_imagebox(panda_pdf* document, panda_page* page, double top, double left, double bottom,
                                double right, const char* path, int kind)
{
    if (!path || (kind != 0 && kind != 1))
        return -1;
    return Picture(document, page, top, left, bottom, right, [&]() -> HPDF_Image {
        return kind == 0 ? HPDF_LoadPngImageFromFile(document->doc, path)
                         : HPDF_LoadJpegImageFromFile(document->doc, path);
    });
}

PANDA_EXPORT int panda_imageboxmemoryfile(panda_pdf* document, panda_page* page, double top, double left,
                                          double bottom, double right, const unsigned char* data, std::size_t size,
                                          int kind)
{
    // libharu takes a 32-bit size, so a larger one would be cut short by the cast.
    if (!data || size == 0 || size > 0xffffffffu || (kind != 0 && kind != 1))
        return -1;
    return Picture(document, page, top, left, bottom, right, [&]() -> HPDF_Image {
        return kind == 0 ? HPDF_LoadPngImageFromMem(document->doc, data, HPDF_UINT(size))
                         : HPDF_LoadJpegImageFromMem(document->doc, data, HPDF_UINT(size));
    });
}

// Takes 8-bit RGB without padding between rows. The block must hold width * height * 3 bytes,
// 15000 for 100 by 50; no size is passed, so the caller has to ensure it.
PANDA_EXPORT int panda_imageboxrawmemoryfile(panda_pdf* document, panda_page* page, double top, double left,
                                             double bottom, double right, const unsigned char* rgb, int width,
                                             int height)
{
    if (!rgb || width <= 0 || height <= 0)
        return -1;
    return Picture(document, page, top, left, bottom, right, [&]() -> HPDF_Image {
        return HPDF_LoadRawImageFromMem(document->doc, rgb, HPDF_UINT(width), HPDF_UINT(height),
                                        HPDF_CS_DEVICE_RGB, 8);
    });
}
