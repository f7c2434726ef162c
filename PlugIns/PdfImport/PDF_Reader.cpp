/*
 * Turns the pages of a PDF into drawings of an SDK_DrawingFactory. Read opens the document through
 * qpdf and gives each page an Interpreter, which runs the content operators over a stack of
 * graphics states and files what they paint as Shapes under Layers. Once the page's parse has
 * ended, a PageWriter sends those shapes to the factory, between BeginDrawing and EndDrawing.
 * Points are in page space from AddPoint on, and only PageWriter turns them into model units.
 * Features that are met but not carried over gather in one set for the whole document and are
 * reported after the last page.
 */
#include "PlugIns/PdfImport/PDF_Reader.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using Rgba = SDK_RGBA_Base<unsigned char>;

// SDK_Gradient's types.
constexpr std::int32_t kRadial = 0;
constexpr std::int32_t kLinear = 1;

// A PDF matrix [a b c d e f]: x' = a x + c y + e, y' = b x + d y + f.
struct Matrix
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // This one first, then `o`.
    Matrix Then(const Matrix& o) const
    {
        // Order matters: {2,0,0,2,0,0}.Then({1,0,0,1,10,0}) doubles and then shifts, taking x = 3
        // to 16, while the other way round gives 26.
        return {a * o.a + b * o.c, a * o.b + b * o.d,       c * o.a + d * o.c,
                c * o.b + d * o.d, e * o.a + f * o.c + o.e, e * o.b + f * o.d + o.f};
    }
    void Apply(double x, double y, double& ox, double& oy) const
    {
        ox = a * x + c * y + e;
        oy = b * x + d * y + f;
    }
    // The square root of the area factor, one number for a matrix that may stretch unevenly: 2
    // across and 8 up give 4. A matrix that flattens everything gives 0.
    double Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

struct Point
{
    double x = 0, y = 0;
};

// One subpath in page space: its points and the indices of its on-curve
// points (segments of one or three steps between them).
struct Subpath
{
    std::vector<Point> points;
    // Starts with 0 for the first point. A line and then a curve give five points and ends {0, 1,
    // 4}; Flatten tells the two apart by the step, 1 or 3.
    std::vector<int> ends;
    bool closed = false;
};

// The kind decides how a fill is written. A gradient also carries its first colour in rgba,
// because WriteShape takes a stroke's colour from rgba whatever the kind.
struct Paint
{
    enum Kind { eColor, eGradient };
    Kind kind = eColor;
    Rgba rgba{0, 0, 0, 255};
    SDK_Gradient gradient;
    // From the gradient's unit space (the unit segment or circle) to page space.
    Matrix toPage;
};

struct Shape
{
    std::vector<Subpath> subpaths;
    bool fill = false;
    bool evenOdd = false;
    bool stroke = false;
    Paint fillPaint;
    Paint strokePaint;
    double width = 0; // model units
};

// What one optional-content group drew, in painting order. The layer at index 0 has no name and
// takes all that lies in no group.
struct Layer
{
    std::string name;
    std::vector<Shape> shapes;
};

// The default, one grey component, doubles as the answer for a space that SpaceOf does not
// recognise.
struct ColorSpace
{
    enum Kind { eGray, eRgb, eCmyk, ePattern, eTint, eIndexed };
    Kind kind = eGray;
    int components = 1;
    // Indexed: the base space's kind and the table.
    Kind base = eRgb;
    int baseComponents = 3;
    // Raw bytes, baseComponents of them for each index: with an RGB base, entry 2 is bytes 6 to 8.
    std::string table;
};

// Copied whole by q and on entry to a form, so whatever is kept here comes back with Q or at the
// form's end.
struct GState
{
    Matrix ctm;
    ColorSpace fillSpace;
    ColorSpace strokeSpace;
    Paint fill;
    Paint stroke;
    // In the user units of the moment; Paint scales it by the matrix in force when the path is
    // stroked, not when the width was set.
    double width = 1;
    int cap = 0;
    int join = 0;
    bool dashed = false;
    // Kept beside the paints because a colour operator builds a fresh Paint and takes its alpha
    // from here.
    double fillAlpha = 1;
    double strokeAlpha = 1;
    // In page space, and read by Shade to learn which area to fill.
    std::vector<Subpath> clip;
    // Tells an empty clip from none: under an empty clip Shade paints nothing, without a clip it
    // paints the whole page box.
    bool hasClip = false;
};

unsigned char Byte(double v)
{
    // Written as a negation so that NaN, for which every comparison is false, ends as 0 and never
    // reaches lround.
    if (!(v > 0))
        return 0;
    if (v >= 1)
        return 255;
    return static_cast<unsigned char>(std::lround(v * 255.0));
}

Rgba FromComponents(ColorSpace::Kind kind, const std::vector<double>& v, double alpha)
{
    // A component that is missing counts as 0, so a short operand list still gives a colour.
    auto at = [&](std::size_t i) { return i < v.size() ? v[i] : 0.0; };
    Rgba c;
    c.a = Byte(alpha);
    switch (kind) {
    case ColorSpace::eRgb: c.r = Byte(at(0)), c.g = Byte(at(1)), c.b = Byte(at(2)); break;
    case ColorSpace::eCmyk: {
        // Each ink and the black take their share of the light: cyan 0.2 with black 0.5 leaves red
        // 0.8 * 0.5 = 0.4, which is byte 102.
        const double k = at(3);
        c.r = Byte((1 - at(0)) * (1 - k));
        c.g = Byte((1 - at(1)) * (1 - k));
        c.b = Byte((1 - at(2)) * (1 - k));
        break;
    }
    case ColorSpace::eTint:
        // A separation's tint: ink on white.
        c.r = c.g = c.b = Byte(1 - at(0));
        break;
    // Grey, and each kind without a case of its own, shows its first component; with no components
    // that is black.
    default: c.r = c.g = c.b = Byte(at(0)); break;
    }
    return c;
}

std::vector<double> Numbers(QPDFObjectHandle array)
{
    // Anything but an array gives an empty list, so callers can pass a key that may be absent.
    // Items that are not numbers are left out and later ones move up: [1 /X 2] gives {1, 2}. The
    // cap of 64 bounds the work on a huge array.
    std::vector<double> out;
    if (!array.isArray())
        return out;
    const int n = std::min(array.getArrayNItems(), 64);
    for (int i = 0; i < n; ++i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        if (item.isNumber())
            out.push_back(item.getNumericValue());
    }
    return out;
}

bool ReadMatrix(QPDFObjectHandle array, Matrix& m)
{
    const std::vector<double> v = Numbers(array);
    // On failure m keeps its value. PatternPaint and XObject rely on this: they pass the identity
    // and ignore the result, so an absent /Matrix means no change.
    if (v.size() != 6)
        return false;
    m = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return true;
}

// A PDF function of one input, evaluated at t (types 2 and 3 exactly,
// others as the midpoint grey).
bool EvaluateFunction(QPDFObjectHandle function, double t, std::vector<double>& out, int depth)
{
    // Stitching functions nest, and a damaged file can make one contain itself; the depth limit
    // ends that recursion.
    if (depth > 8 || !(function.isDictionary() || function.isStream()))
        return false;
    QPDFObjectHandle dict = function.isStream() ? function.getDict() : function;
    const int type = dict.getKey("/FunctionType").isInteger() ? int(dict.getKey("/FunctionType").getIntValue()) : -1;
    const std::vector<double> domain = Numbers(dict.getKey("/Domain"));
    const double d0 = domain.size() >= 2 ? domain[0] : 0.0;
    const double d1 = domain.size() >= 2 ? domain[1] : 1.0;
    // The ends are sorted first because std::clamp needs its low bound not to exceed the high one,
    // and a domain may come reversed.
    t = std::clamp(t, std::min(d0, d1), std::max(d0, d1));
    if (type == 2) {
        std::vector<double> c0 = Numbers(dict.getKey("/C0"));
        std::vector<double> c1 = Numbers(dict.getKey("/C1"));
        // An absent /C0 or /C1 has the format's default, a single 0 or a single 1.
        if (c0.empty())
            c0 = {0.0};
        if (c1.empty())
            c1 = {1.0};
        const double n = dict.getKey("/N").isNumber() ? dict.getKey("/N").getNumericValue() : 1.0;
        const double x = d1 != d0 ? (t - d0) / (d1 - d0) : 0.0;
        // pow(0, n) is infinite for a negative n and would spoil every component, so the start of
        // the range then takes plain C0.
        const double p = (x <= 0 && n <= 0) ? 0.0 : std::pow(std::max(x, 0.0), n);
        out.clear();
        // Stops at the shorter list. With C0 {1, 0}, C1 {0, 1} and p = 0.25 the result is {0.75,
        // 0.25}.
        for (std::size_t i = 0; i < std::min(c0.size(), c1.size()); ++i)
            out.push_back(c0[i] + p * (c1[i] - c0[i]));
        return !out.empty();
    }
    if (type == 3) {
        QPDFObjectHandle functions = dict.getKey("/Functions");
        if (!functions.isArray() || functions.getArrayNItems() < 1)
            return false;
        const int k = functions.getArrayNItems();
        const std::vector<double> bounds = Numbers(dict.getKey("/Bounds"));
        const std::vector<double> encode = Numbers(dict.getKey("/Encode"));
        // Finds the piece that holds t. A bound belongs to the piece on its right: with bounds
        // {0.3, 0.6}, t = 0.3 picks piece 1. The index stops at k - 1, so the domain's end falls
        // in the last piece.
        int i = 0;
        while (i < k - 1 && i < int(bounds.size()) && t >= bounds[std::size_t(i)])
            ++i;
        const double lo = i == 0 ? d0 : bounds[std::size_t(i - 1)];
        const double hi = i < int(bounds.size()) && i < k - 1 ? bounds[std::size_t(i)] : d1;
        const double e0 = std::size_t(2 * i + 1) < encode.size() ? encode[std::size_t(2 * i)] : 0.0;
        const double e1 = std::size_t(2 * i + 1) < encode.size() ? encode[std::size_t(2 * i + 1)] : 1.0;
        // Maps the piece's range onto its encode pair, which may run backwards: t = 0.45 in 0.3 to
        // 0.6 with encode 1 to 0 gives 1 - 0.15 / 0.3 = 0.5. A piece of no width takes e0 in place
        // of a division by zero.
        const double u = hi != lo ? e0 + (t - lo) * (e1 - e0) / (hi - lo) : e0;
        return EvaluateFunction(functions.getArrayItem(i), u, out, depth + 1);
    }
    // No grey is made here: false tells GradientPaint to put in one 0.5 for this function.
    return false;
}

// The positions (in the function's domain, as fractions) where a shading's
// colour is sampled: the stitching points when there are few, else even steps.
std::vector<double> StopPositions(QPDFObjectHandle function)
{
    QPDFObjectHandle dict = function.isStream() ? function.getDict() : function;
    std::vector<double> stops;
    if (dict.isDictionary() && dict.getKey("/FunctionType").isInteger()
        && dict.getKey("/FunctionType").getIntValue() == 3) {
        const std::vector<double> domain = Numbers(dict.getKey("/Domain"));
        const std::vector<double> bounds = Numbers(dict.getKey("/Bounds"));
        const double d0 = domain.size() >= 2 ? domain[0] : 0.0;
        const double d1 = domain.size() >= 2 ? domain[1] : 1.0;
        // Two more than the bounds, for the ends, must fit the gradient's arrays, and an empty
        // domain would divide by zero. Domain 0 to 2 with bounds 0.5 and 1 gives stops 0, 0.25,
        // 0.5 and 1.
        if (bounds.size() + 2 <= std::size_t(SDK_Gradient::kMaxStops) && d1 != d0) {
            stops.push_back(0.0);
            for (double b : bounds)
                stops.push_back(std::clamp((b - d0) / (d1 - d0), 0.0, 1.0));
            stops.push_back(1.0);
            return stops;
        }
    }
    // An exponential function is sampled at its two ends only, whatever its /N.
    if (dict.isDictionary() && dict.getKey("/FunctionType").isInteger()
        && dict.getKey("/FunctionType").getIntValue() == 2)
        return {0.0, 1.0};
    // The divisor is one less than the count so that the last stop lands exactly on 1.
    for (int i = 0; i < SDK_Gradient::kMaxStops; ++i)
        stops.push_back(double(i) / double(SDK_Gradient::kMaxStops - 1));
    return stops;
}

// Declared ahead because the two classes need each other: Callbacks keeps a reference to an
// Interpreter, and Interpreter::Run creates a Callbacks.
class Interpreter;

// Whether the word is one of the operators of a page's content.
bool IsContentOperator(const std::string& op)
{
    // Wider than what Operator acts on: words such as Tf or ri do nothing there but must be known
    // here, since unknown words are what makes an empty page count as damaged.
    static const std::set<std::string> kOperators = {
        "b",  "B",  "b*", "B*", "BDC", "BI", "BMC", "BT", "BX", "c",  "cm", "CS", "cs", "d",  "d0", "d1", "Do",
        "DP", "EI", "EMC", "ET", "EX", "f",  "F",  "f*", "G",  "g",  "gs", "h",  "i",  "ID", "j",  "J",  "K",
        "k",  "l",  "m",  "M",  "MP", "n",  "q",  "Q",  "re", "RG", "rg", "ri", "s",  "S",  "SC", "sc", "SCN",
        "scn", "sh", "T*", "Tc", "Td", "TD", "Tf", "Tj", "TJ", "TL", "Tm", "Tr", "Ts", "Tw", "Tz", "v",  "w",
        "W",  "W*", "y",  "'",  "\""};
    return kOperators.count(op) != 0;
}

// Joins qpdf's stream of single objects into calls: operands come before their operator, so they
// are held until it arrives and then handed over together.
class Callbacks : public QPDFObjectHandle::ParserCallbacks
{
public:
    explicit Callbacks(Interpreter& interpreter)
        : m_interpreter(interpreter)
    {}
    void handleObject(QPDFObjectHandle object, size_t, size_t) override;
    void handleEOF() override {}

private:
    Interpreter& m_interpreter;
    // Each content stream has its own Callbacks and so its own list. While Do runs a form, the
    // outer operands are still in use by reference, and the form's do not disturb them.
    std::vector<QPDFObjectHandle> m_operands;
};

// One page's interpretation.
class Interpreter
{
public:
    Interpreter(SDK_DrawingFactory& factory, const bool* cancelled, bool layers, std::set<int>& features)
        : m_factory(factory)
        , m_cancelled(cancelled)
        , m_keepLayers(layers)
        , m_features(features)
    {
        // Index 0 must exist before the first shape, since Paint falls back to it.
        m_layers.push_back(Layer{});
    }

    void Run(QPDFPageObjectHelper& page)
    {
        // getAttribute also finds resources inherited from the page tree; false leaves a shared
        // dictionary uncopied, as nothing is changed here.
        m_resources.push_back(page.getAttribute("/Resources", false));
        Callbacks callbacks(*this);
        // An exception from the page's own content passes through to Read, while one from a form
        // is caught in XObject.
        page.parseContents(&callbacks);
    }

    // True when the page must end here (cancelled, over budget, a nested error).
    bool Stopped() const { return m_stop; }
    bool Cancelled() const { return m_userCancelled; }
    bool Drew() const
    {
        for (const Layer& layer : m_layers)
            if (!layer.shapes.empty())
                return true;
        return false;
    }
    std::vector<Layer>& Layers() { return m_layers; }
    // A page that drew nothing from content of words no page is made of
    // cannot be read: it is damaged, not blank.
    bool Unreadable() const { return !Drew() && m_unknown > 0; }
    // The layers whose text was met and not read ("" for text in no layer).
    const std::set<std::string>& TextLost() const { return m_textLost; }
    // Needed before Run: Shade fills this box when no clip is set.
    void SetPageBox(double x0, double y0, double x1, double y1) { m_pageBox = {x0, y0, x1, y1}; }

    // False when parsing must stop.
    bool Operator(const std::string& op, std::vector<QPDFObjectHandle>& args);

private:
    // A set, so a feature met a thousand times is still reported once.
    void Feature(SDK_MessageHandler::UnsupportedFeature feature) { m_features.insert(int(feature)); }
    // Text is not read: the feature, and where it was lost.
    void LoseText();
    GState& G() { return m_states.back(); }
    double Num(std::vector<QPDFObjectHandle>& args, std::size_t i)
    {
        // A missing operand or one of the wrong type reads as 0, so malformed content yields odd
        // geometry and not an exception.
        return i < args.size() && args[i].isNumber() ? args[i].getNumericValue() : 0.0;
    }
    QPDFObjectHandle Resource(const char* kind, QPDFObjectHandle name)
    {
        if (!name.isName())
            return QPDFObjectHandle::newNull();
        // Asks the innermost dictionary only, whether or not it has the name; entries that are not
        // dictionaries are passed over.
        for (auto it = m_resources.rbegin(); it != m_resources.rend(); ++it) {
            if (!it->isDictionary())
                continue;
            QPDFObjectHandle group = it->getKey(kind);
            if (group.isDictionary() && group.hasKey(name.getName()))
                return group.getKey(name.getName());
            // A form without resources of its own takes its caller's.
            break;
        }
        // The null object fails the isDictionary and isStream tests of the callers, which then
        // skip the operator or use a fallback.
        return QPDFObjectHandle::newNull();
    }

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void AddPoint(double x, double y);
    void ClosePath();
    void Paint(bool fill, bool evenOdd, bool stroke, bool close);
    void Rectangle(double x, double y, double w, double h);
    ColorSpace SpaceOf(QPDFObjectHandle name);
    void SetColor(bool fill, std::vector<QPDFObjectHandle>& args);
    // Written ::Paint because inside this class the plain name means the member function.
    bool GradientPaint(QPDFObjectHandle shading, const Matrix& toPage, ::Paint& paint);
    void PatternPaint(QPDFObjectHandle name, ::Paint& paint, double alpha);
    void Shade(QPDFObjectHandle name);
    void ExtGState(QPDFObjectHandle name);
    void XObject(QPDFObjectHandle name);
    void BeginMarked(std::vector<QPDFObjectHandle>& args, bool withProperties);

    SDK_DrawingFactory& m_factory;
    // May be null. Whoever owns the flag can set it while the import runs; it is read again at
    // each operator.
    const bool* m_cancelled;
    bool m_keepLayers;
    std::set<int>& m_features;
    struct Box
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    } m_pageBox;

    // Never empty, which G() depends on: the lowest floor is 1, so Q cannot remove the first
    // state.
    std::vector<GState> m_states{GState{}};
    // The matrix in force when the page's or form's content began. Pattern matrices build on it,
    // so a later cm moves the shapes but not the pattern behind them.
    std::vector<Matrix> m_baseCtm{Matrix{}};
    std::vector<QPDFObjectHandle> m_resources;
    std::vector<Subpath> m_path;
    // W only marks the path. The clip is set by the painting operator that ends the path, n
    // included.
    bool m_pendingClip = false;
    bool m_pathTooLong = false;
    // Marked content: for each open section, the layer it selects (-1: none).
    std::vector<int> m_marked;
    // How far Q and EMC may unwind inside the form being run.
    std::vector<std::size_t> m_stateFloor{1};
    std::vector<std::size_t> m_markedFloor{0};
    // From a group's key to its place in m_layers, so that sections of one group met again go to
    // the same layer.
    std::map<std::string, int> m_layerIndex;
    std::vector<Layer> m_layers;
    // The forms now running, by object id: the size is the nesting depth, and a member met again
    // is a form drawing itself.
    std::set<QPDFObjGen> m_formsOpen;
    int m_formsRun = 0;
    // Counts the page and its forms together, as they share this interpreter, so nesting cannot
    // stretch the limit.
    long m_operators = 0;
    long m_unknown = 0;
    // Stays set once set, which ends each enclosing content stream in turn as its next operator is
    // refused.
    bool m_stop = false;
    bool m_userCancelled = false;
    bool m_inText = false;
    std::set<std::string> m_textLost;

    friend class Callbacks;
};

void Callbacks::handleObject(QPDFObjectHandle object, size_t, size_t)
{
    if (!object.isOperator()) {
        // Operands beyond any operator's need are dropped, keeping the list bounded.
        if (m_operands.size() < 64)
            m_operands.push_back(object);
        return;
    }
    const std::string op = object.getOperatorValue();
    const bool go = m_interpreter.Operator(op, m_operands);
    // Before terminateParsing and not after it, because that call leaves through an exception,
    // which qpdf's parser catches.
    m_operands.clear();
    if (!go)
        terminateParsing();
}

bool Interpreter::Operator(const std::string& op, std::vector<QPDFObjectHandle>& args)
{
    // False means only that parsing must stop; an operator that is unknown or ignored still
    // returns true.
    if (m_stop)
        return false;
    // The flag is read at every operator, the factory asked only at every 1024th, when the low ten
    // bits of the count are 0.
    if ((m_cancelled && *m_cancelled) || ((++m_operators & 1023) == 0 && m_factory.CancelImport())) {
        m_userCancelled = true;
        m_stop = true;
        return false;
    }
    // Over the limit the page ends as it stands: what is drawn is delivered, and Cancelled stays
    // false, so the next page is still read.
    if (m_operators > PDF_Reader::kMaxOperatorsPerPage) {
        Feature(SDK_MessageHandler::eOther);
        m_stop = true;
        return false;
    }
    if (op.empty())
        return true;
    if (!IsContentOperator(op))
        ++m_unknown;
    const char c0 = op[0];
    const std::size_t n = op.size();
    if (n == 1) {
        switch (c0) {
        case 'q':
            // The depth is bounded because each saved state copies its clip path with it.
            if (m_states.size() < std::size_t(PDF_Reader::kMaxStateDepth))
                m_states.push_back(G());
            return true;
        case 'Q':
            // A state the content did not save stays.
            if (m_states.size() > m_stateFloor.back())
                m_states.pop_back();
            return true;
        case 'w': G().width = std::fabs(Num(args, 0)); return true;
        case 'J': G().cap = int(Num(args, 0)); return true;
        case 'j': G().join = int(Num(args, 0)); return true;
        // An empty array, as in "[] 0 d", switches dashes off again.
        case 'd': G().dashed = !args.empty() && args[0].isArray() && !Numbers(args[0]).empty(); return true;
        case 'm': MoveTo(Num(args, 0), Num(args, 1)); return true;
        case 'l': LineTo(Num(args, 0), Num(args, 1)); return true;
        case 'c':
            CurveTo(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5));
            return true;
        // The curve's first control point is the current point itself, which the operands leave
        // out.
        case 'v': {
            Point p = m_path.empty() || m_path.back().points.empty() ? Point{} : m_path.back().points.back();
            // The current point is already in page space: take it back to user space.
            Matrix inverse;
            const Matrix& m = G().ctm;
            const double det = m.a * m.d - m.b * m.c;
            double ux = 0, uy = 0;
            // A matrix that flattens the plane has no inverse; the control point then stays at the
            // user origin.
            if (det != 0 && std::isfinite(det)) {
                // CurveTo will apply the matrix again, so it must be undone here. With
                // {2,0,0,2,10,0} the page point (14, 6) has the inverse {0.5,0,0,0.5,-5,0} and
                // becomes (2, 3), which maps back to (14, 6).
                inverse = {m.d / det,
                           -m.b / det,
                           -m.c / det,
                           m.a / det,
                           (m.c * m.f - m.d * m.e) / det,
                           (m.b * m.e - m.a * m.f) / det};
                inverse.Apply(p.x, p.y, ux, uy);
            }
            CurveTo(ux, uy, Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3));
            return true;
        }
        case 'y':
            // The second control point is the end point, so the same operands are passed twice.
            CurveTo(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 2), Num(args, 3));
            return true;
        case 'h': ClosePath(); return true;
        case 'f':
        case 'F': Paint(true, false, false, false); return true;
        case 'S': Paint(false, false, true, false); return true;
        case 's': Paint(false, false, true, true); return true;
        case 'B': Paint(true, false, true, false); return true;
        case 'b': Paint(true, false, true, true); return true;
        case 'n': Paint(false, false, false, false); return true;
        case 'W': m_pendingClip = true; return true;
        case 'g':
        case 'G': {
            // Space and paint are both replaced: a pattern space left behind would make a later sc
            // look for a pattern name, and the fresh Paint drops any gradient.
            GState& g = G();
            const bool fill = c0 == 'g';
            (fill ? g.fillSpace : g.strokeSpace) = ColorSpace{};
            (fill ? g.fill : g.stroke) = ::Paint{};
            (fill ? g.fill : g.stroke).rgba =
                FromComponents(ColorSpace::eGray, {Num(args, 0)}, fill ? g.fillAlpha : g.strokeAlpha);
            return true;
        }
        case 'k':
        case 'K': {
            GState& g = G();
            const bool fill = c0 == 'k';
            ColorSpace space;
            space.kind = ColorSpace::eCmyk;
            space.components = 4;
            (fill ? g.fillSpace : g.strokeSpace) = space;
            (fill ? g.fill : g.stroke) = ::Paint{};
            (fill ? g.fill : g.stroke).rgba =
                FromComponents(ColorSpace::eCmyk, {Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3)},
                               fill ? g.fillAlpha : g.strokeAlpha);
            return true;
        }
        case '\'':
        case '"': LoseText(); return true;
        default: return true;
        }
    }
    if (op == "cm") {
        Matrix m{Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3), Num(args, 4), Num(args, 5)};
        // The new matrix comes first and the old one after it; the other order would apply later
        // changes in page units.
        G().ctm = m.Then(G().ctm);
        return true;
    }
    if (op == "re") {
        Rectangle(Num(args, 0), Num(args, 1), Num(args, 2), Num(args, 3));
        return true;
    }
    if (op == "f*") {
        Paint(true, true, false, false);
        return true;
    }
    if (op == "B*") {
        Paint(true, true, true, false);
        return true;
    }
    if (op == "b*") {
        Paint(true, true, true, true);
        return true;
    }
    if (op == "W*") {
        // Treated like W after this note, since the clip keeps no rule of its own.
        Feature(SDK_MessageHandler::eEvenOddRuleClipping);
        m_pendingClip = true;
        return true;
    }
    if (op == "rg" || op == "RG") {
        GState& g = G();
        const bool fill = op == "rg";
        ColorSpace space;
        space.kind = ColorSpace::eRgb;
        space.components = 3;
        (fill ? g.fillSpace : g.strokeSpace) = space;
        (fill ? g.fill : g.stroke) = ::Paint{};
        (fill ? g.fill : g.stroke).rgba = FromComponents(ColorSpace::eRgb, {Num(args, 0), Num(args, 1), Num(args, 2)},
                                                         fill ? g.fillAlpha : g.strokeAlpha);
        return true;
    }
    if (op == "cs" || op == "CS") {
        const bool fill = op == "cs";
        const ColorSpace space = args.empty() ? ColorSpace{} : SpaceOf(args[0]);
        GState& g = G();
        (fill ? g.fillSpace : g.strokeSpace) = space;
        // The initial colour of a space: black, or no pattern yet.
        std::vector<double> initial(std::size_t(space.components), 0.0);
        // Four zeros would be white in CMYK; {0, 0, 0, 1} gives (1 - 0) * (1 - 1) = 0, black.
        // Index 3 exists because each CMYK space is made with four components. The other spaces
        // start from one grey 0.
        if (space.kind == ColorSpace::eCmyk)
            initial[3] = 1.0;
        else if (space.kind == ColorSpace::eTint)
            initial[0] = 1.0;
        (fill ? g.fill : g.stroke) = ::Paint{};
        (fill ? g.fill : g.stroke).rgba = FromComponents(
            space.kind == ColorSpace::eCmyk ? ColorSpace::eCmyk : ColorSpace::eGray,
            space.kind == ColorSpace::eCmyk ? initial : std::vector<double>{0.0}, fill ? g.fillAlpha : g.strokeAlpha);
        return true;
    }
    if (op == "sc" || op == "scn" || op == "SC" || op == "SCN") {
        // The lower-case operators set the fill, the upper-case ones the stroke.
        SetColor(c0 == 's', args);
        return true;
    }
    if (op == "gs") {
        if (!args.empty())
            ExtGState(args[0]);
        return true;
    }
    if (op == "sh") {
        if (!args.empty())
            Shade(args[0]);
        return true;
    }
    if (op == "Do") {
        if (!args.empty())
            XObject(args[0]);
        // A form may have hit an error or a limit, and then the content that called it ends too.
        return !m_stop;
    }
    if (op == "BT") {
        m_inText = true;
        return true;
    }
    if (op == "ET") {
        m_inText = false;
        return true;
    }
    if (op == "Tj" || op == "TJ") {
        LoseText();
        return true;
    }
    if (op == "BI" || op == "ID" || op == "EI") {
        // An inline image: its dictionary says whether it is a mask.
        Feature(SDK_MessageHandler::eOther);
        return true;
    }
    if (op == "BDC") {
        BeginMarked(args, true);
        return true;
    }
    if (op == "BMC") {
        BeginMarked(args, false);
        return true;
    }
    if (op == "EMC") {
        if (m_marked.size() > m_markedFloor.back())
            m_marked.pop_back();
        return true;
    }
    return true;
}

void Interpreter::AddPoint(double x, double y)
{
    // Needs an open subpath; MoveTo makes one before its first call.
    Subpath& sub = m_path.back();
    double px = 0, py = 0;
    G().ctm.Apply(x, y, px, py);
    // Keeps the later arithmetic and the change to float finite: 5e8 becomes 1e7, while NaN and
    // infinity become 0.
    if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > 1e7 || std::fabs(py) > 1e7) {
        px = std::isfinite(px) ? std::clamp(px, -1e7, 1e7) : 0.0;
        py = std::isfinite(py) ? std::clamp(py, -1e7, 1e7) : 0.0;
    }
    sub.points.push_back({px, py});
}

void Interpreter::MoveTo(double x, double y)
{
    // A lone point draws nothing, so a second m in a row replaces the first, as does an m after
    // the point that ClosePath leaves.
    if (!m_path.empty() && m_path.back().points.size() == 1)
        m_path.pop_back();
    // The subpath is added before its point because AddPoint writes to the last one.
    m_path.emplace_back();
    AddPoint(x, y);
    m_path.back().ends.push_back(0);
}

void Interpreter::LineTo(double x, double y)
{
    if (m_path.empty() || m_path.back().closed)
        MoveTo(x, y); // the operator without a current point starts one
    // Taken only after MoveTo, which can grow m_path and move its elements.
    Subpath& sub = m_path.back();
    // Segments past the limit are dropped and the path keeps what it has; Paint reports it once
    // for the path.
    if (sub.points.size() + 1 > PDF_Reader::kMaxPathPoints) {
        m_pathTooLong = true;
        return;
    }
    AddPoint(x, y);
    sub.ends.push_back(int(sub.points.size() - 1));
}

void Interpreter::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    // Without a current point the curve starts at its own first control point.
    if (m_path.empty() || m_path.back().closed)
        MoveTo(x1, y1);
    Subpath& sub = m_path.back();
    // All three points or none: Flatten reads a step of 3 as a curve, so half a curve would break
    // the indices.
    if (sub.points.size() + 3 > PDF_Reader::kMaxPathPoints) {
        m_pathTooLong = true;
        return;
    }
    AddPoint(x1, y1);
    AddPoint(x2, y2);
    AddPoint(x3, y3);
    sub.ends.push_back(int(sub.points.size() - 1));
}

void Interpreter::ClosePath()
{
    if (m_path.empty() || m_path.back().points.empty())
        return;
    Subpath& sub = m_path.back();
    if (sub.closed)
        return;
    sub.closed = true;
    // After h a new segment starts from the same point again.
    const Point first = sub.points.front();
    // The closing side is stored as a real segment so that a stroke draws it too. A triangle with
    // points 0 to 2 gets its first point again as point 3 and ends {0, 1, 2, 3}. A path already
    // back at its start gets none.
    const Point last = sub.points.back();
    if ((first.x != last.x || first.y != last.y) && sub.points.size() + 1 <= PDF_Reader::kMaxPathPoints) {
        sub.points.push_back(first);
        sub.ends.push_back(int(sub.points.size() - 1));
    }
    // Holds a lone point until something is drawn from it; otherwise MoveTo or Paint drops it. The
    // push below can move the elements, so sub must not be used after it.
    Subpath next;
    next.points.push_back(first);
    next.ends.push_back(0);
    m_path.push_back(std::move(next));
}

void Interpreter::Rectangle(double x, double y, double w, double h)
{
    // Each corner goes through the matrix by itself, so a rotated matrix gives a rotated box and a
    // negative width or height just walks the other way. ClosePath adds the fifth point.
    MoveTo(x, y);
    LineTo(x + w, y);
    LineTo(x + w, y + h);
    LineTo(x, y + h);
    ClosePath();
}

void Interpreter::Paint(bool fill, bool evenOdd, bool stroke, bool close)
{
    // Closes first, so that the last side is there for both fill and stroke.
    if (close)
        ClosePath();
    if (m_pathTooLong)
        Feature(SDK_MessageHandler::eOther);
    m_pathTooLong = false;
    // This operator uses the path up whatever it does; subpaths with a lone point have no segment
    // and stay behind.
    std::vector<Subpath> path;
    for (Subpath& sub : m_path)
        if (sub.points.size() >= 2)
            path.push_back(std::move(sub));
    m_path.clear();
    if (m_pendingClip) {
        m_pendingClip = false;
        // A copy, because the same path may go on into the shape below.
        G().clip = path;
        G().hasClip = true;
    }
    // The n operator ends here, having at most set a clip.
    if (path.empty() || (!fill && !stroke))
        return;
    if (evenOdd)
        Feature(SDK_MessageHandler::eEvenOddRuleFilling);
    const GState& g = G();
    if (stroke) {
        // A shape has no place for joins, caps or dashes, so leaving the default is only reported.
        // Without a stroke they have no effect and are not mentioned.
        if (g.join != 0)
            Feature(SDK_MessageHandler::eSetLineJoinType);
        if (g.cap != 0)
            Feature(SDK_MessageHandler::eSetLineCapStyle);
        if (g.dashed)
            Feature(SDK_MessageHandler::eSetLineDash);
    }
    Shape shape;
    shape.subpaths = std::move(path);
    shape.fill = fill;
    shape.evenOdd = evenOdd;
    shape.stroke = stroke;
    // Paints are copied, so colour operators that follow leave finished shapes alone.
    shape.fillPaint = g.fill;
    shape.strokePaint = g.stroke;
    // The model's thickness is half the line's width.
    shape.width = g.width * g.ctm.Scale() * PDF_Reader::kScale / 2;
    // The innermost section that selects a layer wins, looking past those that select none: {2,
    // -1} gives 2. With layers off, everything goes to 0.
    const int layer = m_keepLayers && !m_marked.empty() ? [this] {
        for (auto it = m_marked.rbegin(); it != m_marked.rend(); ++it)
            if (*it >= 0)
                return *it;
        return 0;
    }()
                                                        : 0;
    m_layers[std::size_t(layer)].shapes.push_back(std::move(shape));
}

ColorSpace Interpreter::SpaceOf(QPDFObjectHandle nameOrArray)
{
    ColorSpace space;
    QPDFObjectHandle object = nameOrArray;
    // A resource name can lead to another name, or back to itself; four steps end the search, and
    // a name still unresolved is taken as grey.
    for (int guard = 0; guard < 4 && object.isName(); ++guard) {
        const std::string name = object.getName();
        if (name == "/DeviceGray" || name == "/G" || name == "/CalGray")
            return space;
        if (name == "/DeviceRGB" || name == "/RGB" || name == "/CalRGB") {
            space.kind = ColorSpace::eRgb, space.components = 3;
            return space;
        }
        if (name == "/DeviceCMYK" || name == "/CMYK") {
            space.kind = ColorSpace::eCmyk, space.components = 4;
            return space;
        }
        if (name == "/Pattern") {
            space.kind = ColorSpace::ePattern, space.components = 0;
            return space;
        }
        object = Resource("/ColorSpace", object);
    }
    if (!object.isArray() || object.getArrayNItems() < 1 || !object.getArrayItem(0).isName())
        return space;
    const std::string family = object.getArrayItem(0).getName();
    if (family == "/ICCBased") {
        // The profile itself is not read: its component count alone picks RGB for 3, CMYK for 4
        // and grey otherwise.
        QPDFObjectHandle stream = object.getArrayItem(1);
        QPDFObjectHandle dict = stream.isStream() ? stream.getDict() : stream;
        const int n = dict.isDictionary() && dict.getKey("/N").isInteger() ? int(dict.getKey("/N").getIntValue()) : 1;
        space.components = n == 3 || n == 4 ? n : 1;
        space.kind = n == 3 ? ColorSpace::eRgb : n == 4 ? ColorSpace::eCmyk : ColorSpace::eGray;
    } else if (family == "/CalRGB" || family == "/Lab") {
        space.kind = ColorSpace::eRgb, space.components = 3;
    } else if (family == "/CalGray") {
    } else if (family == "/Pattern") {
        space.kind = ColorSpace::ePattern, space.components = 0;
    } else if (family == "/Separation") {
        space.kind = ColorSpace::eTint, space.components = 1;
    } else if (family == "/DeviceN") {
        QPDFObjectHandle names = object.getArrayItem(1);
        space.kind = ColorSpace::eTint;
        // At least 1, because cs writes a first component for a tint.
        space.components = names.isArray() ? std::clamp(names.getArrayNItems(), 1, 32) : 1;
    } else if (family == "/Indexed" && object.getArrayNItems() >= 4) {
        ColorSpace base = SpaceOf(object.getArrayItem(1));
        // Table bytes need colour components to stand for, which neither of these kinds gives; the
        // space stays grey.
        if (base.kind == ColorSpace::eIndexed || base.kind == ColorSpace::ePattern)
            return space;
        space.kind = ColorSpace::eIndexed;
        space.components = 1;
        space.base = base.kind;
        space.baseComponents = base.components;
        QPDFObjectHandle table = object.getArrayItem(3);
        // A string or a stream. A stream that decodes to more than 16384 bytes is left out, and
        // SetColor then reads its missing bytes as 0.
        if (table.isString())
            space.table = table.getStringValue();
        else if (table.isStream())
            space.table =
                table.getStreamData(qpdf_dl_generalized)->getSize() <= 4096 * 4
                    ? std::string(reinterpret_cast<const char*>(table.getStreamData(qpdf_dl_generalized)->getBuffer()),
                                  table.getStreamData(qpdf_dl_generalized)->getSize())
                    : std::string();
    }
    return space;
}

void Interpreter::SetColor(bool fill, std::vector<QPDFObjectHandle>& args)
{
    GState& g = G();
    const ColorSpace& space = fill ? g.fillSpace : g.strokeSpace;
    ::Paint& paint = fill ? g.fill : g.stroke;
    const double alpha = fill ? g.fillAlpha : g.strokeAlpha;
    // The pattern's name comes last, after any tint numbers, which are ignored. Without a name the
    // paint stays as it was.
    if (space.kind == ColorSpace::ePattern) {
        if (!args.empty() && args.back().isName())
            PatternPaint(args.back(), paint, alpha);
        return;
    }
    std::vector<double> v;
    for (QPDFObjectHandle a : args)
        if (a.isNumber())
            v.push_back(a.getNumericValue());
    paint = ::Paint{};
    if (space.kind == ColorSpace::eIndexed) {
        // The negation sends NaN and negatives to entry 0, and the cap comes before the
        // conversion, since a double too large for size_t has no defined result. 2.7 becomes entry
        // 2.
        const std::size_t index = v.empty() || !(v[0] >= 0) ? 0 : std::size_t(std::min(v[0], 4096.0));
        const std::size_t n = std::size_t(std::max(space.baseComponents, 1));
        std::vector<double> base(n, 0.0);
        // Bytes past the table's end leave their component at 0.
        for (std::size_t i = 0; i < n; ++i)
            if ((index * n + i) < space.table.size())
                base[i] = double(static_cast<unsigned char>(space.table[index * n + i])) / 255.0;
        paint.rgba = FromComponents(space.base, base, alpha);
        return;
    }
    if (space.kind == ColorSpace::eTint && v.size() > 1) {
        // Several inks: their sum as one.
        double sum = 0;
        for (double x : v)
            sum += x;
        // Inks of 0.5 and 0.25 become a tint of 0.75, which FromComponents shows as grey 0.25,
        // byte 64.
        v = {std::min(sum, 1.0)};
    }
    paint.rgba = FromComponents(space.kind, v, alpha);
}

bool Interpreter::GradientPaint(QPDFObjectHandle shadingObject, const Matrix& toPage, ::Paint& paint)
{
    // The paint is not touched before success is certain, so on false the caller still holds what
    // it passed in.
    QPDFObjectHandle shading = shadingObject.isStream() ? shadingObject.getDict() : shadingObject;
    if (!shading.isDictionary())
        return false;
    const int type = shading.getKey("/ShadingType").isInteger() ? int(shading.getKey("/ShadingType").getIntValue()) : 0;
    // Only the axial and radial kinds fit a gradient of the model; the rest are reported.
    if (type != 2 && type != 3) {
        Feature(SDK_MessageHandler::eShadingType);
        return false;
    }
    const ColorSpace space = SpaceOf(shading.getKey("/ColorSpace"));
    const std::vector<double> coords = Numbers(shading.getKey("/Coords"));
    // Two points need four numbers, two circles need six, and the code below indexes them
    // unchecked.
    if (coords.size() < (type == 2 ? 4u : 6u))
        return false;
    QPDFObjectHandle function = shading.getKey("/Function");
    // An array of functions, one per component.
    std::vector<QPDFObjectHandle> functions;
    if (function.isArray())
        for (int i = 0; i < std::min(function.getArrayNItems(), 32); ++i)
            functions.push_back(function.getArrayItem(i));
    else
        functions.push_back(function);
    const std::vector<double> domain = Numbers(shading.getKey("/Domain"));
    const double t0 = domain.size() >= 2 ? domain[0] : 0.0;
    const double t1 = domain.size() >= 2 ? domain[1] : 1.0;
    SDK_Gradient gradient;
    gradient.type = type == 2 ? kLinear : kRadial;
    // One list of positions serves all the functions, and the first of them decides it.
    const std::vector<double> stops = StopPositions(functions.front());
    double r0 = 0, r1 = 1;
    if (type == 3) {
        r0 = std::max(coords[2], 0.0);
        r1 = std::max(coords[5], 0.0);
    }
    for (double s : stops) {
        std::vector<double> components;
        for (QPDFObjectHandle f : functions) {
            std::vector<double> out;
            // A function that cannot be evaluated gives one middling component, so the stop still
            // gets a colour.
            if (!EvaluateFunction(f, t0 + s * (t1 - t0), out, 0))
                out = {0.5};
            // Works for both forms: one function that returns all components, or several that
            // return one each.
            components.insert(components.end(), out.begin(), out.end());
        }
        if (gradient.count >= SDK_Gradient::kMaxStops)
            break;
        // For radii 10 and 40 the stops at 0, 0.5 and 1 move to 0.25, 0.625 and 1, because the
        // model's gradient starts at the centre.
        float position = float(s);
        // A radial shading from an inner circle: stops along the outer radius.
        if (type == 3 && r1 > 0)
            position = float((r0 + s * (r1 - r0)) / r1);
        // Function results are colours of the base space, not table indices, so an indexed space
        // is replaced by its base.
        gradient.colors[gradient.count] =
            FromComponents(space.kind == ColorSpace::eIndexed ? space.base : space.kind, components, 1.0);
        gradient.positions[gradient.count] = std::clamp(position, 0.0f, 1.0f);
        ++gradient.count;
    }
    Matrix unit;
    if (type == 2) {
        // Sends the unit segment onto the axis, with a perpendicular of equal length. From (10,
        // 20) to (40, 60) this is {30, 40, -40, 30, 10, 20}: (0, 0) lands on the start and (1, 0)
        // on the end.
        const double dx = coords[2] - coords[0], dy = coords[3] - coords[1];
        unit = {dx, dy, -dy, dx, coords[0], coords[1]};
    } else {
        // The unit circle becomes the second circle; the first one's centre is not used.
        unit = {r1, 0, 0, r1, coords[3], coords[4]};
    }
    paint = ::Paint{};
    paint.kind = ::Paint::eGradient;
    paint.gradient = gradient;
    paint.toPage = unit.Then(toPage);
    paint.rgba = gradient.count > 0 ? gradient.colors[0] : Rgba{0, 0, 0, 255};
    return true;
}

void Interpreter::PatternPaint(QPDFObjectHandle name, ::Paint& paint, double alpha)
{
    QPDFObjectHandle pattern = Resource("/Pattern", name);
    QPDFObjectHandle dict = pattern.isStream() ? pattern.getDict() : pattern;
    paint = ::Paint{};
    // Set before any test, so each early return leaves a solid mid grey.
    paint.rgba = Rgba{128, 128, 128, Byte(alpha)};
    if (!dict.isDictionary())
        return;
    const int type = dict.getKey("/PatternType").isInteger() ? int(dict.getKey("/PatternType").getIntValue()) : 0;
    if (type != 2) {
        // Tiled patterns are drawn as their mid grey.
        Feature(SDK_MessageHandler::eOther);
        return;
    }
    Matrix matrix;
    // Starts from the identity, which an absent or malformed /Matrix leaves in place. The base
    // matrix follows, not the current one, since a pattern is fixed to the page or form.
    ReadMatrix(dict.getKey("/Matrix"), matrix);
    if (!GradientPaint(dict.getKey("/Shading"), matrix.Then(m_baseCtm.back()), paint))
        paint.rgba = Rgba{128, 128, 128, Byte(alpha)};
}

void Interpreter::Shade(QPDFObjectHandle name)
{
    ::Paint paint;
    // Unlike a pattern, a shading drawn by sh follows the current matrix.
    if (!GradientPaint(Resource("/Shading", name), G().ctm, paint))
        return;
    // The shading fills the clip, or the whole page.
    std::vector<Subpath> area = G().clip;
    if (!G().hasClip) {
        // The page box is already in page space, so the matrix is set aside; AddPoint would
        // otherwise transform it.
        const Matrix saved = G().ctm;
        G().ctm = Matrix{};
        Rectangle(m_pageBox.x0, m_pageBox.y0, m_pageBox.x1 - m_pageBox.x0, m_pageBox.y1 - m_pageBox.y0);
        G().ctm = saved;
        for (Subpath& sub : m_path)
            if (sub.points.size() >= 2)
                area.push_back(std::move(sub));
        m_path.clear();
    }
    if (area.empty())
        return;
    // Goes through Paint to get the same choice of layer as other shapes. The fill is swapped in
    // and put back, and a pending W is held over so that this call does not use it up.
    const ::Paint fill = G().fill;
    G().fill = paint;
    m_path = std::move(area);
    const bool clip = m_pendingClip;
    m_pendingClip = false;
    Paint(true, false, false, false);
    m_pendingClip = clip;
    G().fill = fill;
}

void Interpreter::ExtGState(QPDFObjectHandle name)
{
    QPDFObjectHandle dict = Resource("/ExtGState", name);
    if (!dict.isDictionary())
        return;
    GState& g = G();
    // Only the keys present change anything; the rest of the state stays.
    if (dict.getKey("/LW").isNumber())
        g.width = std::fabs(dict.getKey("/LW").getNumericValue());
    if (dict.getKey("/LC").isInteger())
        g.cap = int(dict.getKey("/LC").getIntValue());
    if (dict.getKey("/LJ").isInteger())
        g.join = int(dict.getKey("/LJ").getIntValue());
    // The entry is a pair of dash array and phase, so the dashes are item 0.
    if (dict.getKey("/D").isArray())
        g.dashed = !Numbers(dict.getKey("/D").getArrayItem(0)).empty();
    if (dict.getKey("/ca").isNumber()) {
        g.fillAlpha = std::clamp(dict.getKey("/ca").getNumericValue(), 0.0, 1.0);
        // The colour already set must change as well; fillAlpha alone would reach only colours set
        // later.
        g.fill.rgba.a = Byte(g.fillAlpha);
    }
    if (dict.getKey("/CA").isNumber()) {
        g.strokeAlpha = std::clamp(dict.getKey("/CA").getNumericValue(), 0.0, 1.0);
        g.stroke.rgba.a = Byte(g.strokeAlpha);
    }
}

void Interpreter::XObject(QPDFObjectHandle name)
{
    QPDFObjectHandle object = Resource("/XObject", name);
    if (!object.isStream())
        return;
    QPDFObjectHandle dict = object.getDict();
    const std::string subtype = dict.getKey("/Subtype").isName() ? dict.getKey("/Subtype").getName() : std::string();
    if (subtype == "/Image") {
        // No image is imported; the mask flag only chooses which feature is reported.
        const bool mask = dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue();
        Feature(mask ? SDK_MessageHandler::eImageMasking : SDK_MessageHandler::eOther);
        return;
    }
    if (subtype != "/Form")
        return;
    // Depth alone does not bound the work: in a chain of 20 forms that each draw the next one
    // twice, the last would run 2^19 times. Hence the count of all forms on the page.
    const QPDFObjGen id = object.getObjGen();
    // A form that draws itself, directly or through others, is drawn once.
    if (m_formsOpen.size() >= std::size_t(PDF_Reader::kMaxFormDepth) || m_formsOpen.count(id)
        || ++m_formsRun > PDF_Reader::kMaxFormsPerPage) {
        Feature(SDK_MessageHandler::eOther);
        return;
    }
    m_formsOpen.insert(id);
    // A form runs as if between q and Q, on a copy of the caller's state.
    m_states.push_back(G());
    Matrix matrix;
    ReadMatrix(dict.getKey("/Matrix"), matrix);
    G().ctm = matrix.Then(G().ctm);
    m_baseCtm.push_back(G().ctm);
    QPDFObjectHandle resources = dict.getKey("/Resources");
    // Remembered so that the push and the pop match; without a push, names resolve in the caller's
    // dictionary.
    const bool ownResources = resources.isDictionary();
    if (ownResources)
        m_resources.push_back(resources);
    // Includes the copy just pushed, so a stray Q in the form cannot remove it. With 3 states at
    // the call the floor is 4; if the form leaves two q open there are 6, and the resize at the
    // end returns to 3.
    const std::size_t states = m_states.size();
    m_stateFloor.push_back(states);
    m_markedFloor.push_back(m_marked.size());
    // The form starts with no path, and the caller's is put back afterwards.
    std::vector<Subpath> path = std::move(m_path);
    m_path.clear();
    try {
        Callbacks callbacks(*this);
        object.parseAsContents(&callbacks);
    } catch (const std::exception&) {
        // Caught here and not in Read so that the stacks below are unwound; the page ends but
        // keeps what it drew.
        m_stop = true;
    }
    m_path = std::move(path);
    // Drops sections the form left open. This can only shrink the list, because EMC stops at the
    // floor.
    m_marked.resize(m_markedFloor.back());
    m_markedFloor.pop_back();
    m_stateFloor.pop_back();
    m_states.resize(states - 1);
    if (ownResources)
        m_resources.pop_back();
    m_baseCtm.pop_back();
    m_formsOpen.erase(id);
}

void Interpreter::LoseText()
{
    Feature(SDK_MessageHandler::eText);
    int layer = -1;
    // Looks outwards past sections that select no layer and stops at the first that does.
    for (auto it = m_marked.rbegin(); it != m_marked.rend() && layer < 0; ++it)
        layer = *it;
    // Layers made by BeginMarked start at 1, so only text outside every group gets the empty name.
    m_textLost.insert(layer > 0 ? m_layers[std::size_t(layer)].name : std::string());
}

void Interpreter::BeginMarked(std::vector<QPDFObjectHandle>& args, bool withProperties)
{
    // Stays -1 for a section that is no optional content; it is pushed all the same, so that its
    // EMC has something to remove.
    int layer = -1;
    if (withProperties && args.size() >= 2 && args[0].isName() && args[0].getName() == "/OC") {
        // The group is named through the page's /Properties, or written in place as a dictionary.
        QPDFObjectHandle properties = args[1].isName() ? Resource("/Properties", args[1]) : args[1];
        std::string key;
        std::string name;
        if (properties.isDictionary()) {
            if (properties.getKey("/Name").isString())
                name = properties.getKey("/Name").getUTF8Value();
            // The object's id keeps two groups of equal name apart and brings one group together
            // under different resource names. A dictionary written in place has no id and goes by
            // its name.
            key = properties.isIndirect() ? properties.getObjGen().unparse(' ') : name;
        }
        if (key.empty() && args[1].isName())
            key = args[1].getName();
        if (!key.empty()) {
            auto known = m_layerIndex.find(key);
            if (known == m_layerIndex.end()) {
                // The size is read before the layer is added, so it is the index the layer is
                // about to get.
                known = m_layerIndex.emplace(key, int(m_layers.size())).first;
                Layer added;
                // The group's own name, else the resource name without its slash, so /MC0 gives
                // MC0, else the key.
                added.name = name.empty() ? args[1].isName() ? args[1].getName().substr(1) : key : name;
                m_layers.push_back(std::move(added));
            }
            layer = known->second;
        }
    }
    if (m_marked.size() < std::size_t(PDF_Reader::kMaxStateDepth))
        m_marked.push_back(layer);
}

// ---- delivering a page to the factory

std::u16string Utf16Of(const std::string& utf8)
{
    std::u16string out;
    // Leaves two units free: a surrogate pair begun at the last allowed length brings the text to
    // kUnits - 1, and the caller's closing zero fills the last.
    for (std::size_t i = 0; i < utf8.size() && out.size() < std::size_t(SDK_FileSpec::kUnits - 2);) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp = c;
        int extra = 0;
        if (c >= 0xF0)
            cp = c & 0x07, extra = 3;
        else if (c >= 0xE0)
            cp = c & 0x0F, extra = 2;
        else if (c >= 0xC0)
            cp = c & 0x1F, extra = 1;
        ++i;
        for (int k = 0; k < extra && i < utf8.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        // Above 0xFFFF a pair is needed: U+1F600 less 0x10000 is 0xF600, which splits into D83D
        // and DE00.
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else if (cp < 0xD800 || (cp > 0xDFFF && cp < 0x10000)) {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

// Winding number of a point about a flattened subpath.
int Winding(const std::vector<Point>& polygon, double x, double y)
{
    int w = 0;
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[i + 1];
        // Positive when the point lies to the left of the edge from a to b, with y pointing up.
        const double cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
        // One end counts and the other does not, so a ray through a corner shared by two edges
        // meets it once. Around (0.5, 0.5) in a counter-clockwise unit square only the rising
        // right edge counts, giving 1.
        if (a.y <= y) {
            if (b.y > y && cross > 0)
                ++w;
        } else if (b.y <= y && cross < 0) {
            --w;
        }
    }
    return w;
}

std::vector<Point> Flatten(const Subpath& sub)
{
    std::vector<Point> out;
    if (sub.ends.empty())
        return out;
    out.push_back(sub.points[std::size_t(sub.ends[0])]);
    for (std::size_t k = 1; k < sub.ends.size(); ++k) {
        const std::size_t from = std::size_t(sub.ends[k - 1]);
        const std::size_t to = std::size_t(sub.ends[k]);
        // A step of 3 is a curve, cut into eight chords; that is enough to tell inside from
        // outside, and the curve itself is delivered uncut.
        if (to - from == 3) {
            const Point& p0 = sub.points[from];
            const Point& p1 = sub.points[from + 1];
            const Point& p2 = sub.points[from + 2];
            const Point& p3 = sub.points[from + 3];
            for (int s = 1; s <= 8; ++s) {
                const double t = s / 8.0, u = 1 - t;
                out.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                               u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
            }
        } else {
            out.push_back(sub.points[to]);
        }
    }
    // Filling closes every subpath.
    out.push_back(out.front());
    return out;
}

// Turns the shapes of a layer into factory calls. Read calls Write between BeginLayer and
// EndLayer, and one writer serves the whole page, so HadHoles speaks for all its layers.
class PageWriter
{
public:
    // `turns`: the page's /Rotate in clockwise quarter turns, shown upright.
    PageWriter(SDK_DrawingFactory& factory, SDK_PaletteManager* palettes, SDK_Palette* palette, double cx, double cy,
               int turns)
        : m_factory(factory)
        , m_palettes(palettes)
        , m_palette(palette)
    {
        static const double kCos[4] = {1, 0, -1, 0};
        static const double kSin[4] = {0, 1, 0, -1};
        const double k = PDF_Reader::kScale, cs = kCos[turns & 3], sn = kSin[turns & 3];
        // About the page's centre, turned clockwise, then scaled.
        const Matrix centre{1, 0, 0, 1, -cx, -cy};
        // For one quarter turn this is {0, -1, 1, 0}: a point to the right of the centre, (1, 0),
        // goes to (0, -1), below it, which is clockwise with y up.
        const Matrix turn{cs, -sn, sn, cs, 0, 0};
        const Matrix scale{k, 0, 0, k, 0, 0};
        // The centre must come first, so that the turn and the scale act about it and it lands on
        // the model's origin.
        m_toModel = centre.Then(turn).Then(scale);
    }

    // True when a fill had a hole, which the drawing fills.
    bool HadHoles() const { return m_holes; }

    void Write(const Layer& layer)
    {
        m_factory.beginOperations();
        for (const Shape& shape : layer.shapes)
            WriteShape(shape);
        m_factory.endOperations();
    }

private:
    SDK_Point Model(const Point& p) const
    {
        double x = 0, y = 0;
        m_toModel.Apply(p.x, p.y, x, y);
        return {float(x), float(y)};
    }

    // The model matrix of a gradient: its unit space to the model's.
    SDK_Matrix2x3 ModelMatrix(const Matrix& toPage) const
    {
        const Matrix m = toPage.Then(m_toModel);
        SDK_Matrix2x3 out;
        out.m[0] = m.a, out.m[1] = m.b, out.m[2] = m.c, out.m[3] = m.d, out.m[4] = m.e, out.m[5] = m.f;
        return out;
    }

    void SetSide(SDK_DrawingFactory::StrokeSide side, const Paint* paint)
    {
        // With no paint, or no palette manager to supply colours, the side is cleared.
        if (!paint || !m_palettes) {
            m_factory.SetCurrentColor(side, static_cast<const SDK_ColorID*>(nullptr));
            return;
        }
        if (paint->kind == Paint::eGradient) {
            const SDK_GradientID* gradient = m_palettes->FindOrAddGradient(m_palette, paint->gradient);
            m_factory.SetCurrentColor(side, gradient, ModelMatrix(paint->toPage));
            return;
        }
        m_factory.SetCurrentColor(side, m_palettes->FindOrAddColor(m_palette, paint->rgba));
    }

    void AddSubpath(SDK_LayerID* layer, const Subpath& sub, bool closeForFill)
    {
        std::vector<SDK_Point> points;
        points.reserve(sub.points.size() + 1);
        for (const Point& p : sub.points)
            points.push_back(Model(p));
        std::vector<int> ends(sub.ends.begin(), sub.ends.end());
        if (closeForFill) {
            // Compared in model units after rounding to float, so ends that have become equal get
            // no side of no length.
            const SDK_Point first = points.front();
            const SDK_Point last = points.back();
            if ((first.x != last.x || first.y != last.y) && points.size() < PDF_Reader::kMaxPathPoints) {
                points.push_back(first);
                ends.push_back(int(points.size() - 1));
            }
        }
        // One index is a bare point, with no segment to send.
        if (ends.size() >= 2)
            m_factory.AddStroke(layer, int(ends.size()), ends.data(), points.data());
    }

    void WriteShape(const Shape& shape)
    {
        // Each shape gets a layer of its own; if none can be made, the shape is skipped.
        SDK_LayerID* layer = m_factory.createLayerAbove(PDF_Reader::kImportLayerType);
        if (!layer)
            return;
        // One polygon per subpath at the same index, made only for fills, so flat must not be
        // indexed unless shape.fill is set.
        std::vector<std::vector<Point>> flat;
        if (shape.fill)
            for (const Subpath& sub : shape.subpaths)
                flat.push_back(Flatten(sub));
        // The windings of all subpaths are added, because a hole exists only through the others.
        // Inside two rings of equal direction the sum is 2: filled by the nonzero rule, empty by
        // even-odd. Opposite directions sum to 0, empty by both.
        auto filled = [&](double x, double y) {
            int w = 0;
            for (const std::vector<Point>& polygon : flat)
                w += Winding(polygon, x, y);
            return shape.evenOdd ? (w & 1) != 0 : w != 0;
        };
        if (shape.stroke) {
            const double width = shape.width;
            m_factory.SetCurrentStrokeStyle(width >= 1.0 ? SDK_DrawingFactory::eStyle4 : SDK_DrawingFactory::eStyle3);
            m_factory.SetCurrentStrokeWidth(float(width));
            m_factory.SetCurrentStrokeColor(m_palettes ? m_palettes->FindOrAddColor(m_palette, shape.strokePaint.rgba)
                                                       : nullptr);
        } else {
            // A fill without a stroke still needs an outline to bound it, in the style that does
            // not show.
            m_factory.SetCurrentStrokeStyle(SDK_DrawingFactory::eStyle0);
        }
        for (std::size_t i = 0; i < shape.subpaths.size(); ++i) {
            const Subpath& sub = shape.subpaths[i];
            const Paint* left = nullptr;
            const Paint* right = nullptr;
            if (shape.fill) {
                // Which side of the outline is inside: the winding a little to
                // either side of its first segment.
                const std::vector<Point>& polygon = flat[i];
                for (std::size_t k = 0; k + 1 < polygon.size(); ++k) {
                    const double dx = polygon[k + 1].x - polygon[k].x;
                    const double dy = polygon[k + 1].y - polygon[k].y;
                    const double length = std::hypot(dx, dy);
                    // Too short a segment gives no usable direction, so the next is tried; the
                    // first good one settles the subpath.
                    if (!(length > 1e-6))
                        continue;
                    const double mx = (polygon[k].x + polygon[k + 1].x) / 2;
                    const double my = (polygon[k].y + polygon[k + 1].y) / 2;
                    // A quarter of the segment at most, so the probe stays close to it even on
                    // tiny shapes.
                    const double e = std::min(length / 4, 0.01);
                    // (-dy, dx) points left. On the bottom edge of a counter-clockwise unit square
                    // the left probe is (0.5, 0.01), inside, and the right one (0.5, -0.01),
                    // outside, so only the left side is painted.
                    if (filled(mx - dy / length * e, my + dx / length * e))
                        left = &shape.fillPaint;
                    if (filled(mx + dy / length * e, my - dx / length * e))
                        right = &shape.fillPaint;
                    break;
                }
            }
            if (shape.fill && !flat[i].empty()) {
                // A subpath whose own inside stays empty is a hole: the drawing's
                // colour resolution paints a region enclosed by a painted one.
                double area = 0;
                const std::vector<Point>& polygon = flat[i];
                for (std::size_t k = 0; k + 1 < polygon.size(); ++k)
                    area += polygon[k].x * polygon[k + 1].y - polygon[k + 1].x * polygon[k].y;
                // The sum is twice the signed area, positive for a counter-clockwise outline,
                // whose inside is on its left. No paint on that side means a hole.
                if (area != 0 && !(area > 0 ? left : right))
                    m_holes = true;
            }
            SetSide(SDK_DrawingFactory::eSide0, left);
            SetSide(SDK_DrawingFactory::eSide1, right);
            const bool open = !sub.closed;
            if (shape.fill && shape.stroke && open) {
                // The outline as drawn, and an invisible side closing the fill.
                AddSubpath(layer, sub, false);
                Subpath closing;
                closing.points = {sub.points.back(), sub.points.front()};
                closing.ends = {0, 1};
                // If the ends already meet there is nothing to close.
                if (closing.points[0].x != closing.points[1].x || closing.points[0].y != closing.points[1].y) {
                    m_factory.SetCurrentStrokeStyle(SDK_DrawingFactory::eStyle0);
                    AddSubpath(layer, closing, false);
                    const double width = shape.width;
                    // The visible style is set again, because the remaining subpaths share it.
                    m_factory.SetCurrentStrokeStyle(width >= 1.0 ? SDK_DrawingFactory::eStyle4
                                                                 : SDK_DrawingFactory::eStyle3);
                }
            } else {
                // Asks for a closing side only when filling, so an open line that is merely
                // stroked stays open.
                AddSubpath(layer, sub, shape.fill);
            }
        }
    }

    SDK_DrawingFactory& m_factory;
    SDK_PaletteManager* m_palettes;
    SDK_Palette* m_palette;
    Matrix m_toModel;
    bool m_holes = false;
};

} // namespace

std::string PDF_PathOf(const SDK_FileSpec& file)
{
    std::string out;
    // Ends at the zero unit or at the array's end, so a path that fills the array needs no zero.
    for (int i = 0; i < SDK_FileSpec::kUnits && file.path[i]; ++i) {
        unsigned cp = file.path[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < SDK_FileSpec::kUnits && file.path[i + 1] >= 0xDC00
            && file.path[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair, D83D and DE00 into U+1F600, and the extra step skips the
            // second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (file.path[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            // U+00E9 becomes the bytes C3 A9: its top bits after the two-byte mark, then the low
            // six.
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Keeps the reference and the pointer, so both must outlive the reader; the pointer may be null.
PDF_Reader::PDF_Reader(SDK_DrawingFactory& factory, const bool* cancelled)
    : m_factory(factory)
    , m_cancelled(cancelled)
{}

namespace {

class CountingCallbacks : public QPDFObjectHandle::ParserCallbacks
{
public:
    // Counts operands and operators alike, on the pages' own content; forms are not entered.
    void handleObject(QPDFObjectHandle, size_t, size_t) override { ++objects; }
    void handleEOF() override {}
    long objects = 0;
};

} // namespace

long PDF_Reader::CountContentObjects(const std::string& path)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.c_str());
        CountingCallbacks callbacks;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
            page.parseContents(&callbacks);
        return callbacks.objects;
    } catch (const std::exception&) {
        // A failure on any page gives up the whole count, so a result of 0 or more covers each
        // page.
        return -1;
    }
}

int PDF_Reader::ReadFile(const std::string& path)
{
    return Read([&path](QPDF& pdf) { pdf.processFile(path.c_str()); });
}

int PDF_Reader::ReadMemory(const char* data, std::size_t size)
{
    // qpdf reads from the caller's buffer without copying it. The document lives only inside Read,
    // so the data must last just until this returns.
    return Read([data, size](QPDF& pdf) { pdf.processMemoryFile("memory", data, size); });
}

// Takes the opening step as a function so that a file and a memory block share one path, and an
// exception from either is reported alike.
template <typename Open>
int PDF_Reader::Read(Open open)
{
    SDK_Framework* framework = m_factory.GetFramework();
    SDK_MessageHandler* messages = framework ? framework->GetMessageHandler() : nullptr;
    auto tell = [messages](const std::string& text,
                           SDK_MessageHandler::MessageFlags flags = SDK_MessageHandler::eError) {
        if (!messages)
            return;
        // The handler gets zero-ended UTF-16 in a buffer that lives only for the call.
        const std::u16string units = Utf16Of(text);
        std::vector<unsigned short> buffer(units.begin(), units.end());
        buffer.push_back(0);
        messages->HandleMessage(flags, buffer.data());
    };
    QPDF pdf;
    std::vector<QPDFPageObjectHelper> pages;
    try {
        pdf.setSuppressWarnings(true);
        // Lets qpdf rebuild a damaged cross-reference table before giving up.
        pdf.setAttemptRecovery(true);
        open(pdf);
        pages = QPDFPageDocumentHelper(pdf).getAllPages();
    } catch (const std::exception& e) {
        tell(e.what());
        return -1;
    }
    SDK_PaletteManager* palettes = framework ? framework->GetPaletteManager() : nullptr;
    SDK_Palette* palette = palettes ? palettes->FindOrAddPalette("PDF") : nullptr;
    const bool layers = m_factory.MultiLayerEnabled();
    std::set<int> features;
    int read = 0;
    int number = 0;
    for (QPDFPageObjectHelper& page : pages) {
        // Advances for pages left out too, so names and messages match the page's place in the
        // document.
        ++number;
        if (m_cancelled && *m_cancelled)
            break;
        // Used when the page gives no usable box.
        double box[4] = {0, 0, 612, 792};
        std::unique_ptr<Interpreter> interpreter;
        bool cancelled = false;
        try {
            QPDFObjectHandle::Rectangle r = page.getCropBox().getArrayAsRectangle();
            if (std::isfinite(r.llx) && std::isfinite(r.lly) && std::isfinite(r.urx) && std::isfinite(r.ury)
                && (r.urx != r.llx || r.ury != r.lly)) {
                // A PDF rectangle may name any two opposite corners; [612 792 0 0] is sorted into
                // the same box as [0 0 612 792].
                box[0] = std::min(r.llx, r.urx), box[1] = std::min(r.lly, r.ury);
                box[2] = std::max(r.llx, r.urx), box[3] = std::max(r.lly, r.ury);
            }
        } catch (const std::exception&) {}
        const double cx = (box[0] + box[2]) / 2;
        const double cy = (box[1] + box[3]) / 2;
        // A fresh interpreter for each page keeps states, layers and counts from carrying over;
        // only the feature set is shared.
        interpreter = std::make_unique<Interpreter>(m_factory, m_cancelled, layers, features);
        interpreter->SetPageBox(box[0], box[1], box[2], box[3]);
        bool ok = true;
        std::string failure;
        try {
            interpreter->Run(page);
        } catch (const std::exception& e) {
            // The page ends here; what it drew stays.
            ok = false;
            failure = e.what();
        }
        if (!ok)
            tell(interpreter->Drew() ? "page " + std::to_string(number) + " is cut short (" + failure +
                                           "): what comes before is imported."
                                     : "page " + std::to_string(number) + ": its content cannot be read (" + failure +
                                           "); the page is left out.");
        cancelled = interpreter->Cancelled();
        // Where text was lost is said, page by page and layer by layer.
        for (const std::string& layer : interpreter->TextLost())
            tell(layer.empty() ? "Page " + std::to_string(number) + ": its text is not imported."
                               : "Page " + std::to_string(number) + ", layer \"" + layer + "\": its text is not imported.",
                 SDK_MessageHandler::eWarning);
        // A page whose content failed or could not be read before it drew
        // anything is not delivered, and is said to be left out.
        if (!ok && !interpreter->Drew()) {
            if (cancelled)
                break;
            continue;
        }
        // After a cancel the content was not read to its end, so an empty result proves no damage.
        if (interpreter->Unreadable() && !cancelled) {
            tell("page " + std::to_string(number) + ": its content cannot be read; the page is left out.");
            continue;
        }
        // A page that is truly blank counts and is delivered as an empty drawing.
        ++read;
        const std::string pageName = "Page " + std::to_string(number);
        m_factory.BeginDrawing();
        int turns = 0;
        try {
            QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
            // Brings any angle into 0 to 359 first, since % keeps the sign: -90 becomes 270, three
            // turns, and 450 becomes 90, one turn.
            if (rotate.isInteger())
                turns = int(((rotate.getIntValue() % 360 + 360) % 360) / 90);
        } catch (const std::exception&) {}
        PageWriter writer(m_factory, palettes, palette, cx, cy, turns);
        std::vector<Layer>& found = interpreter->Layers();
        bool grouped = false;
        // Starts at 1: with nothing in a named layer, the page needs no split.
        for (std::size_t i = 1; i < found.size(); ++i)
            grouped = grouped || !found[i].shapes.empty();
        if (layers && grouped) {
            for (std::size_t i = 0; i < found.size(); ++i) {
                if (found[i].shapes.empty())
                    continue;
                m_factory.BeginLayer();
                writer.Write(found[i]);
                // Content outside every group goes under the page's name.
                const std::u16string name = Utf16Of(i == 0 ? pageName : found[i].name);
                std::vector<unsigned short> units(name.begin(), name.end());
                units.push_back(0);
                m_factory.EndLayer(units.data());
            }
        } else {
            m_factory.BeginLayer();
            for (const Layer& layer : found)
                writer.Write(layer);
            const std::u16string name = Utf16Of(pageName);
            std::vector<unsigned short> units(name.begin(), name.end());
            units.push_back(0);
            m_factory.EndLayer(units.data());
        }
        // Known only after every layer is written, because WriteShape finds the holes.
        if (writer.HadHoles())
            features.insert(int(SDK_MessageHandler::eOther));
        const std::u16string name = Utf16Of(pageName);
        std::vector<unsigned short> units(name.begin(), name.end());
        units.push_back(0);
        m_factory.EndDrawing(units.data());
        // Checked this late so that what a cancelled page had drawn is still delivered.
        if (cancelled)
            break;
    }
    // Once for the whole document, since the set has gathered from all pages.
    if (messages)
        for (int feature : features)
            messages->HandleUnsupportedFeatureWarning(SDK_MessageHandler::UnsupportedFeature(feature));
    // Zero is never returned: a document that delivered no page counts as a failure.
    if (read == 0)
        return -1;
    return read;
}
