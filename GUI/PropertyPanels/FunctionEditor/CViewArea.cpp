/*
 * Draws a function as a graph with keys and handles, and turns the mouse into selection, zooming,
 * panning and edits. computeMatrices derives the mapping between world and pixels from the window,
 * scale, translation and plot area; painting, hit tests and the ruler depend on it, so it has to
 * run after one of those changes. World values are in display units, and FtoD and DtoF convert
 * from and to the function's own. A press with the select tool picks a target and may snapshot the
 * function; drag steps on a key start again from that snapshot, and the release drops it.
 */
#include "GUI/PropertyPanels/FunctionEditor/CViewArea.h"

#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/PropertyPanels/FunctionEditor/CRuler.h"
#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/Windows/Commands/GUT_NumericalData.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DFunctionAdapter.h"
#include "Service/Functions/C3DFunctionBox.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Functions/CFunctionBox.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRubberBand>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace {

using Flags = PL_Keyboard::Flags;

// Passed to DiscretizeCurve, and used by DrawCurve to reserve room: 10 keys reserve 10 * 36 + 3 =
// 363 vertices.
constexpr double kCurveDensity = 35.0;
// Bounds a dragged value after its conversion to the function's own units.
constexpr double kValueLimit = 700000.0;
// Upper limit of the zoom in each axis; Zoom also uses its reciprocal, about 0.033, as the lower
// one.
constexpr double kMaxScale = 30.0;

const QColor kBackground(255, 255, 224);

unsigned ModifiersOf(Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits are masked off because Alone tests for equality and a stray bit would
    // make it fail.
    return Flags(int(modifiers)).Bits() & (Flags::kShift | Flags::kControl | Flags::kOption | Flags::kCommand);
}

bool Alone(unsigned bits, unsigned flag)
{
    // Equality rather than a bit test: Shift with Option is not Option alone.
    return bits == flag;
}

bool ShiftOption(unsigned bits)
{
    return (bits & Flags::kShift) && (bits & Flags::kOption) && !(bits & Flags::kControl) && !(bits & Flags::kCommand);
}

QPen MakePen(const QColor& colour, int width, Qt::PenStyle style = Qt::SolidLine)
{
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transform. The square caps matter to
    // DrawCurve, which strokes separate segments and relies on the caps to close the joins.
    QPen pen(colour, width, style, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// Half away from zero.
double RoundAway(double v)
{
    // 2.5 gives 3 and -2.5 gives -3.
    return std::round(v);
}

// Takes in the samples a function appends and keeps only their bounds: the
// window fitted to a long function needs no stored samples. It reports no
// samples to read back.
class SampleBounds : public CDiscretizedCurve
{
public:
    // Resetting the count is enough, since the next sample overwrites all four bounds.
    void ClearAll() override { m_count = 0; }
    int GetCurveLength() const override { return 0; }
    void AppendCurvePoint(const CCurvePoint& point) override
    {
        // The first sample seeds the bounds; starting from the zeros would pull 0 into the box of
        // a function that never comes near it.
        if (m_count++ == 0) {
            m_minFrame = m_maxFrame = point.point.x;
            m_minValue = m_maxValue = point.point.y;
            return;
        }
        m_minFrame = std::min(m_minFrame, point.point.x);
        m_maxFrame = std::max(m_maxFrame, point.point.x);
        m_minValue = std::min(m_minValue, point.point.y);
        m_maxValue = std::max(m_maxValue, point.point.y);
    }
    void GetCurvePoint(int, CCurvePoint& out) const override { out = CCurvePoint(); }
    void SetCurvePoint(int, const CCurvePoint&) override {}
    double GetMin() const override { return m_count ? m_minValue : 0.0; }
    double GetMax() const override { return m_count ? m_maxValue : 0.0; }
    void GetBounds(double& minFrame, double& maxFrame, double& minValue, double& maxValue) const override
    {
        minFrame = m_count ? m_minFrame : 0.0;
        maxFrame = m_count ? m_maxFrame : 0.0;
        minValue = GetMin();
        maxValue = GetMax();
    }
    int Count() const { return m_count; }

private:
    int m_count = 0;
    double m_minFrame = 0.0;
    double m_maxFrame = 0.0;
    double m_minValue = 0.0;
    double m_maxValue = 0.0;
};

// Maps the samples a function appends straight to the view's pixels, each
// pixel once in a row: the drawing needs the pixels, not the samples. The
// first sample also starts the lead-in from frame 0.
class PixelTrace : public CDiscretizedCurve
{
public:
    // Keeps references to the view and the vertex list, so both must outlive the trace.
    PixelTrace(const CViewArea& view, double startFrame, std::vector<QPoint>& vertices)
        : m_view(view)
        , m_startFrame(startFrame)
        , m_vertices(vertices)
    {}
    void ClearAll() override
    {
        m_vertices.clear();
        m_count = 0;
    }
    int GetCurveLength() const override { return 0; }
    void AppendCurvePoint(const CCurvePoint& point) override
    {
        const double value = m_view.FtoD(point.point.y);
        // A flat start: with a first sample of value 5 the line begins at frame 0 with value 5,
        // wherever the function itself starts.
        if (m_count++ == 0)
            Add(0.0, value);
        m_lastValue = value;
        Add(m_startFrame + point.point.x, value);
    }
    void GetCurvePoint(int, CCurvePoint& out) const override { out = CCurvePoint(); }
    void SetCurvePoint(int, const CCurvePoint&) override {}
    void Add(double frame, double value)
    {
        // Only a repeat of the pixel just before is dropped; a curve that returns to an earlier
        // pixel adds it again.
        const QPointF p = m_view.WorldToPixel(frame, value);
        const QPoint pixel(int(p.x()), int(p.y()));
        if (m_vertices.empty() || m_vertices.back() != pixel)
            m_vertices.push_back(pixel);
    }
    // Counts samples, not vertices: samples whose pixel was dropped are included, and points put
    // in directly through Add are not.
    int Count() const { return m_count; }
    // The last sample's displayed value.
    double LastValue() const { return m_lastValue; }

private:
    const CViewArea& m_view;
    double m_startFrame;
    std::vector<QPoint>& m_vertices;
    int m_count = 0;
    double m_lastValue = 0.0;
};

} // namespace

CViewArea::CViewArea(CRuler* ruler, CFunctionEditor2* editor, const char* name)
    : QWidget(editor)
    , m_editor(editor)
    , m_curve(std::make_unique<CDiscretizedCurve>())
    , m_ruler(ruler)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(ruler)}) {
        // The ruler may be null, here and throughout this class. Both widgets get the same
        // background, and paintEvent fills from this palette entry.
        if (!widget)
            continue;
        widget->setBackgroundRole(QPalette::Window);
        QPalette palette = widget->palette();
        palette.setBrush(QPalette::All, QPalette::Window, QBrush(kBackground));
        widget->setPalette(palette);
    }
    // Without tracking, move events come only while a button is held, which is what mouseMoveEvent
    // expects.
    setMouseTracking(false);
}

CViewArea::~CViewArea() = default;

void CViewArea::InitArea(bool keepSelection)
{
    // Ten pixels stay free on each side. QRect takes inclusive corners, so a width of 200 gives
    // columns 10 to 189, 180 in all. The matrices are not rebuilt here, although they depend on
    // this rectangle.
    m_plotArea = QRect(QPoint(10, 10), QPoint(width() - 11, height() - 11));
    m_dragged = false;
    if (m_ruler)
        m_ruler->InitArea();
    // -1 stands for no frame, no key and no handle; the tests for a negative number elsewhere rely
    // on it.
    if (!keepSelection) {
        m_absoluteFrame = -1;
        m_pointNumber = -1;
        m_controlPointNumber = -1;
        m_selectionType = eSelNone;
    }
}

void CViewArea::Set1DEditor(bool oneDimensional)
{
    // A plain curve's samples keep their storage from one function to the
    // next: a long function's samples are large enough to come fresh from
    // the system, and every switch between levels would fault them in again.
    // The path's adapter is made anew, as it holds on to its path.
    m_oneDimensional = oneDimensional;
    // With the flag set, findFunctionBBox and DrawCurve sample into m_curve and read it back.
    // Otherwise they use the temporary collectors above and leave m_curve alone.
    if (oneDimensional)
        m_curve = std::make_unique<CDiscretized3DCurveAdapter>();
    else if (!m_curve || dynamic_cast<CDiscretized3DCurveAdapter*>(m_curve.get()))
        m_curve = std::make_unique<CDiscretizedCurve>();
}

void CViewArea::SetGrid(bool on)
{
    m_grid = on;
    RefreshAll();
}

void CViewArea::Refresh()
{
    RefreshAll();
}

void CViewArea::RefreshAll()
{
    // update only schedules a paint, and Qt merges repeated requests, so calling this several
    // times in one step costs little.
    update();
    if (m_ruler)
        m_ruler->update();
}

void CViewArea::SetConversionParameter(bool on, short functionUnit, short displayUnit)
{
    // Only stores the units. Values already converted keep their old unit, such as the peg offset,
    // so the units have to be set before SetPegOffset.
    m_conversion = on;
    m_functionUnit = functionUnit;
    m_displayUnit = displayUnit;
}

double CViewArea::FtoD(double v) const
{
    // With conversion off both directions return the value unchanged, so callers can convert
    // without asking.
    if (!m_conversion)
        return v;
    if (m_angleConversion) {
        GUT_Angle angle;
        angle.SetValue(v, UT_Angle::Units(m_functionUnit));
        return angle.GetValue(UT_Angle::Units(m_displayUnit));
    }
    GUT_Coordinate length;
    length.SetValue(v, UT_Coordinate::Units(m_functionUnit));
    return length.GetValue(UT_Coordinate::Units(m_displayUnit));
}

double CViewArea::DtoF(double v) const
{
    // The mirror of FtoD with the two units swapped; a change to one must be made in the other, or
    // a dragged key would not stay under the pointer.
    if (!m_conversion)
        return v;
    if (m_angleConversion) {
        GUT_Angle angle;
        angle.SetValue(v, UT_Angle::Units(m_displayUnit));
        return angle.GetValue(UT_Angle::Units(m_functionUnit));
    }
    GUT_Coordinate length;
    length.SetValue(v, UT_Coordinate::Units(m_displayUnit));
    return length.GetValue(UT_Coordinate::Units(m_functionUnit));
}

void CViewArea::SetPegOffset(double offset)
{
    // Converted once, at this call. The ruler gets it at the next computeMatrices, not here.
    m_pegOffset = FtoD(offset);
}

void CViewArea::SetNegPosLabel(bool on, const UT_String& negative, const UT_String& positive)
{
    // Kept as well as passed on, because ActivateVRuler hands the labels over again after it has
    // initialised the ruler.
    m_negPosLabel = on;
    m_negativeLabel = negative;
    m_positiveLabel = positive;
    if (m_ruler)
        m_ruler->SetNegPosLabel(CRuler::eVertical, on, negative, positive);
}

void CViewArea::ActivateHRuler(const UT_String& title)
{
    if (!m_ruler)
        return;
    m_ruler->InitArea();
    m_ruler->SetTitle(CRuler::eHorizontal, title);
}

void CViewArea::ActivateVRuler(const UT_String& title)
{
    if (!m_ruler)
        return;
    m_ruler->InitArea();
    m_ruler->SetTitle(CRuler::eVertical, title);
    m_ruler->SetNegPosLabel(CRuler::eVertical, m_negPosLabel, m_negativeLabel, m_positiveLabel);
}

void CViewArea::SetWindowPosition(double x0, double y0, double w, double h)
{
    // The window cannot start below frame -0.25: a request for -3 becomes -0.25, and the width is
    // kept as given.
    m_x0 = std::max(x0, -0.25);
    m_y0 = y0;
    m_w = w;
    m_h = h;
    computeMatrices();
    RefreshAll();
}

void CViewArea::GetWindowPosition(double& x0, double& y0, double& w, double& h) const
{
    x0 = m_x0;
    y0 = m_y0;
    w = m_w;
    h = m_h;
}

void CViewArea::SetScale(double sx, double sy)
{
    // Taken as given: the zoom limits are applied by Zoom and the rubber band, not here.
    m_sx = sx;
    m_sy = sy;
    computeMatrices();
    RefreshAll();
}

void CViewArea::GetScale(double& sx, double& sy) const
{
    sx = m_sx;
    sy = m_sy;
}

void CViewArea::SetTranslate(double tx, double ty)
{
    m_tx = tx;
    m_ty = ty;
    computeMatrices();
    RefreshAll();
}

void CViewArea::GetTranslate(double& tx, double& ty) const
{
    tx = m_tx;
    ty = m_ty;
}

void CViewArea::computeMatrices()
{
    const QRect& a = m_plotArea;
    const double areaW = a.right() - a.left() + 1;
    const double areaH = a.bottom() - a.top() + 1;
    // The 30 pixels stay free at the left and the top. With an area 430 wide that starts at pixel
    // 10 and m_w at 100, kx is 4; at scale 1 without translation, frame m_x0 lands on pixel 40 and
    // m_x0 + 100 on pixel 440.
    const double kx = (areaW - 30.0) / m_w;
    const double ky = (areaH - 30.0) / m_h;
    // The world point that appears at the window's centre. A positive m_tx lowers it, which moves
    // the graph to the right.
    const double cx = m_x0 + m_w / 2.0 - m_tx;
    const double cy = m_y0 + m_h / 2.0 - m_ty;
    // The steps apply in the order written: bring the centre to the origin, scale about it, move
    // the window's left and top edges to zero, flip the values because pixel rows grow downwards,
    // turn world units into pixels, and shift into the plot area. Scaling before the centring
    // would zoom about frame 0 instead.
    VS_Matrix toPixel;
    toPixel.Translate(float(-cx), float(-cy), 0.0f)
        .Scale(float(m_sx), float(m_sy), 1.0f)
        .Translate(float(m_w / 2.0), float(-m_h / 2.0), 0.0f)
        .Scale(1.0f, -1.0f, 1.0f)
        .Scale(float(kx), float(ky), 1.0f)
        .Translate(float(a.left() + 30), float(a.top() + 30), 0.0f);
    m_worldToPixel = toPixel;
    // A window or plot area of no extent (or an infinite one) maps nothing
    // back: the previous inverse, steps and ruler stay.
    bool finite = std::isfinite(kx) && std::isfinite(ky) && kx != 0.0 && ky != 0.0;
    for (float value : toPixel.m)
        finite = finite && std::isfinite(value);
    VS_Matrix toWorld;
    if (!finite || !toWorld.MatrixInverse(toPixel))
        return;
    for (float value : toWorld.m)
        if (!std::isfinite(value))
            return;
    m_pixelToWorld = toWorld;
    if (m_ruler)
        m_ruler->SetMatrices(m_pixelToWorld, m_worldToPixel);
    // Both searches map through the new matrices, so they come after the inverse is stored and
    // before the ruler is given the steps.
    findBestHAxisStep();
    findBestVAxisStep();
    if (m_ruler) {
        m_ruler->SetStep(CRuler::eHorizontal, m_hStep);
        m_ruler->SetStep(CRuler::eVertical, m_vStep);
        m_ruler->SetPegOffset(CRuler::eVertical, m_pegOffset);
    }
}

QPointF CViewArea::WorldToPixel(double frame, double value) const
{
    // VS_Matrix::TransformVector's arithmetic, here where the painting loops
    // can inline it: a dense curve maps tens of thousands of samples.
    const float* m = m_worldToPixel.m;
    const float x = float(frame);
    const float y = float(value);
    const float px = m[0] * x + m[4] * y + m[8] * 0.0f + m[12];
    const float py = m[1] * x + m[5] * y + m[9] * 0.0f + m[13];
    // The view's mapping is affine: its divisor is exactly 1.
    if (m[3] == 0.0f && m[7] == 0.0f && m[15] == 1.0f)
        return QPointF(px, py);
    const float w = m[3] * x + m[7] * y + m[11] * 0.0f + m[15];
    return QPointF(px / w, py / w);
}

QPointF CViewArea::PixelToWorld(double px, double py) const
{
    const VS_Vector v = m_pixelToWorld.TransformVector(VS_Vector(float(px), float(py), 0.0f));
    return QPointF(v.x, v.y);
}

QSize CViewArea::getTextExtentOfValue(double value) const
{
    // Rounds outwards, so that 99.2 is measured as the wider "100" and the room for a label is not
    // underestimated.
    const double rounded = value >= 0.0 ? std::ceil(value) : std::floor(value);
    const QFontMetrics metrics(QApplication::font(this));
    return metrics.size(0, QString::number(static_cast<long long>(rounded)));
}

void CViewArea::findBestHAxisStep()
{
    static const double candidates[] = {1, 2, 5, 10, 25, 50, 100, 250, 500, 1000, 2500};
    const QPointF b = PixelToWorld(0, height() - 1);
    const double xR = PixelToWorld(width() - 1, height() - 1).x();
    // Takes the smallest step that splits the visible span into about eleven parts at most and
    // leaves a label room. A span of 400 frames gives a minimum of 36, so 50 is the first
    // candidate; at 2 pixels a frame it is 100 pixels wide, enough for a 24-pixel label plus 5.
    const double minimum = std::floor((xR - b.x()) / 11.0);
    const QSize extent = getTextExtentOfValue(xR);
    const double origin = WorldToPixel(b.x(), b.y()).x();
    // Stays when no candidate fits, as in a view zoomed far out.
    m_hStep = 5000;
    for (double c : candidates)
        if (c >= minimum && std::fabs(WorldToPixel(b.x() + c, b.y()).x() - origin) > extent.width() + 5) {
            m_hStep = c;
            break;
        }
}

void CViewArea::findBestVAxisStep()
{
    static const double plain[] = {1, 2, 5, 10, 25, 50, 100, 250, 500, 1000, 2500, 5000};
    static const double angles[] = {1, 2, 5, 10, 15, 30, 45, 90, 180, 360, 720, 1440, 2880, 5760};
    const QPointF b = PixelToWorld(0, height() - 1);
    const double yT = PixelToWorld(0, 0).y();
    const double minimum = std::floor((yT - b.y()) / 12.0);
    const QSize extent = getTextExtentOfValue(yT);
    const double origin = WorldToPixel(b.x(), b.y()).y();
    // The same search with the label's height in place of its width. A span of 400 gives a minimum
    // of 33: the plain table then starts at 50 and the angle table at 45, which keeps angle lines
    // on round parts of a turn.
    auto search = [&](const double* begin, const double* end, double fallback) {
        for (const double* c = begin; c != end; ++c)
            if (*c >= minimum && std::fabs(WorldToPixel(b.x(), b.y() + *c).y() - origin) > extent.height() + 2)
                return *c;
        return fallback;
    };
    m_vStep = m_angleStep ? search(std::begin(angles), std::end(angles), 11520)
                          : search(std::begin(plain), std::end(plain), 10000);
}

bool CViewArea::findFunctionBBox(double& minFrame, double& maxFrame, double& minValue, double& maxValue)
{
    // On failure the output arguments are left untouched, so a caller must test the result before
    // it uses them.
    if (!m_function)
        return false;
    // A path is sampled into its own adapter; a scalar function's samples
    // are only bounded, not kept.
    double lowFrame = 0, highFrame = 0, low = 0, high = 0;
    if (m_oneDimensional) {
        m_curve->ClearAll();
        m_function->DiscretizeCurve(*m_curve, kCurveDensity);
        if (m_curve->GetCurveLength() <= 0)
            return false;
        m_curve->GetBounds(lowFrame, highFrame, low, high);
    } else {
        SampleBounds bounds;
        m_function->DiscretizeCurve(bounds, kCurveDensity);
        if (bounds.Count() <= 0)
            return false;
        bounds.GetBounds(lowFrame, highFrame, low, high);
    }
    // The unit conversions are linear, so the extremes of the stored values
    // are converted rather than every sample.
    minFrame = m_startFrame + lowFrame;
    maxFrame = m_startFrame + highFrame;
    // Both ends are compared again after conversion, so low and high stay in order whatever the
    // sign of the factor.
    minValue = std::min(FtoD(low), FtoD(high));
    maxValue = std::max(FtoD(low), FtoD(high));
    // Views in this mode draw no handles, so none count towards the box.
    if (m_oneDimensional)
        return true;
    CFunctionPointList& keys = m_function->GetPointList();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Handles can lie outside the curve and must still fit in the window. The first key's left
        // and the last key's right handle are left out, just as DrawHandles does not draw them.
        auto widen = [&](CUIControlPoint* handle) {
            if (!handle)
                return;
            const double f = m_startFrame + handle->x;
            const double v = FtoD(handle->y);
            minFrame = std::min(minFrame, f);
            maxFrame = std::max(maxFrame, f);
            minValue = std::min(minValue, v);
            maxValue = std::max(maxValue, v);
        };
        if (i > 0)
            widen(keys[i]->GetLeftControlPoint());
        if (i + 1 < keys.size())
            widen(keys[i]->GetRightControlPoint());
    }
    return true;
}

void CViewArea::AdjustWindowPosition()
{
    double fmin = 0, fmax = 0, vmin = 0, vmax = 0;
    if (!findFunctionBBox(fmin, fmax, vmin, vmax))
        return;
    // The window moves down or left to take in the function and is enlarged only if the far end
    // still does not fit. Values -5 to 4 in a window from 0 to 10 move it to -5 with its height
    // still 10; frames up to 150 in a window from 0 to 100 widen it to 150.
    const double x0 = std::min(fmin, m_x0);
    if (fmax > x0 + m_w)
        m_w = fmax - x0;
    const double y0 = std::min(vmin, m_y0);
    if (vmax > y0 + m_h)
        m_h = vmax - y0;
    m_x0 = std::max(x0, -0.25);
    m_y0 = y0;
    computeMatrices();
    RefreshAll();
}

void CViewArea::ResetTransform()
{
    // For callers that do not need the resulting window back.
    double x0, y0, w, h;
    ResetTransform(x0, y0, w, h);
}

void CViewArea::ResetTransform(double& x0, double& y0, double& w, double& h)
{
    double fmin = 0, fmax = 0, vmin = 0, vmax = 0;
    if (!findFunctionBBox(fmin, fmax, vmin, vmax)) {
        // With nothing to fit, the caller gets the present window, so the outputs are set on both
        // paths.
        GetWindowPosition(x0, y0, w, h);
        return;
    }
    auto widen = [](double& low, double& high) {
        // A flat or very short function would give a window of no extent, which cannot be mapped.
        // Spans under 4 are widened about their centre: a constant 7 gets 5 to 9.
        if (high - low < 4.0) {
            const double centre = (low + high) / 2.0;
            low = centre - 2.0;
            high = centre + 2.0;
        }
    };
    widen(fmin, fmax);
    widen(vmin, vmax);
    m_x0 = fmin;
    m_y0 = vmin;
    m_w = fmax - fmin;
    m_h = vmax - vmin;
    // The window now holds the whole function, so scale and translation return to neutral; old
    // ones would push it out of view again.
    m_sx = m_sy = 1.0;
    m_tx = m_ty = 0.0;
    computeMatrices();
    RefreshAll();
    emit ViewAreaExpand();
    GetWindowPosition(x0, y0, w, h);
}

void CViewArea::ResetZoom()
{
    if (!m_function)
        return;
    // Keeps the translation, so a panned view stays panned.
    m_sx = m_sy = 1.0;
    computeMatrices();
    RefreshAll();
    emit ViewAreaExpand();
}

void CViewArea::ResetCenter()
{
    if (!m_function)
        return;
    // Keeps the scale; only the panning is undone.
    m_tx = m_ty = 0.0;
    computeMatrices();
    RefreshAll();
    emit ViewAreaExpand();
}

void CViewArea::GetPixelStats(int& w, int& h, double& frameSpan, double& valueSpan) const
{
    const QRect& a = m_plotArea;
    w = a.right() - a.left() + 1;
    h = a.bottom() - a.top() + 1;
    const QPointF topRight = PixelToWorld(a.right(), a.top());
    const QPointF bottomLeft = PixelToWorld(a.left(), a.bottom());
    // Measured between the outermost pixels: 180 columns span 179 steps. Larger values are higher
    // up, so top minus bottom is positive.
    frameSpan = topRight.x() - bottomLeft.x();
    valueSpan = topRight.y() - bottomLeft.y();
}

void CViewArea::resizeEvent(QResizeEvent*)
{
    // The same inset as in InitArea, but here the matrices follow at once, as the pixels per unit
    // depend on the area's size.
    m_plotArea = QRect(QPoint(10, 10), QPoint(width() - 11, height() - 11));
    m_dragged = false;
    if (m_ruler)
        m_ruler->InitArea();
    computeMatrices();
}

// Painting.

void CViewArea::paintEvent(QPaintEvent*)
{
    if (m_editor)
        m_editor->CheckTarget();
    {
        // Straight onto the widget: its backing store already buffers it.
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        try {
            // Painted from back to front: the keys come last so that neither the curve nor a
            // handle's line covers them. Handles appear only while a key or one of its handles is
            // selected.
            if (m_grid)
                DrawGrid(painter);
            DrawFrameIndicator(painter);
            DrawCurve(painter);
            if (m_selectionType != eSelFrame && !m_oneDimensional)
                DrawHandles(painter);
            DrawKeyPoints(painter);
        } catch (const std::exception&) {
            // What was drawn so far is shown.
        }
    }
}

void CViewArea::DrawGrid(QPainter& painter)
{
    const QPen saved = painter.pen();
    const QRect& a = m_plotArea;
    // A step of zero would divide by zero here and never end the loop below.
    if (m_hStep > 0.0) {
        painter.setPen(MakePen(QColor(192, 192, 192), 0, Qt::DashLine));
        const double xs = PixelToWorld(a.left(), a.bottom()).x();
        const double xe = PixelToWorld(width() - 1, a.bottom()).x();
        // Starts on the multiple of the step at or before the left edge, so the lines stay on
        // round frames while the view is panned: an edge at 37 with a step of 25 starts at 25.
        for (double x = std::floor(xs / m_hStep) * m_hStep; x <= xe; x += m_hStep) {
            const int px = int(WorldToPixel(x, 0).x());
            painter.drawLine(px, height() - 1, px, 0);
        }
    }
    if (m_vStep > 0.0) {
        painter.setPen(MakePen(QColor(96, 96, 96), 0, Qt::DashLine));
        const double ys = PixelToWorld(a.left(), a.bottom()).y();
        const double ye = PixelToWorld(a.left(), 0).y();
        for (double y = std::floor(ys / m_vStep) * m_vStep; y <= ye; y += m_vStep) {
            const int py = int(WorldToPixel(0, y).y());
            painter.drawLine(0, py, width() - 1, py);
        }
    }
    painter.setPen(saved);
}

void CViewArea::DrawFrameIndicator(QPainter& painter)
{
    if (!m_function || m_absoluteFrame < 0)
        return;
    const QPen saved = painter.pen();
    double x = m_absoluteFrame;
    // For a selected key the line stands at the key's own frame, which may have a fraction that
    // the whole number in m_absoluteFrame has lost.
    if (m_selectionType != eSelFrame)
        if (CFunctionPoint* key = m_pointNumber >= 0 ? m_function->GetKeyPoint(short(m_pointNumber)) : nullptr)
            x = m_startFrame + key->GetFrame();
    painter.setPen(MakePen(QColor(0, 0, 192), 2));
    const int px = int(WorldToPixel(x, 0).x());
    painter.drawLine(px, 0, px, height());
    painter.setPen(saved);
}

void CViewArea::DrawCurve(QPainter& painter)
{
    if (!m_function)
        return;
    // Samples that land on the pixel of the one before add nothing to the
    // line, and a wide pen's stroker slows down badly on them.
    std::vector<QPoint> vertices;
    PixelTrace trace(*this, m_startFrame, vertices);
    if (m_oneDimensional) {
        // A path is sampled into its own adapter first.
        m_curve->ClearAll();
        m_function->DiscretizeCurve(*m_curve, kCurveDensity);
        // The three extra places are for the lead-in, the last key and the tail to the right edge.
        vertices.reserve(std::size_t(m_curve->GetCurveLength()) + 3);
        CCurvePoint sample;
        for (int i = 0; i < m_curve->GetCurveLength(); ++i) {
            m_curve->GetCurvePoint(i, sample);
            trace.AppendCurvePoint(sample);
        }
    } else {
        vertices.reserve(m_function->GetPointList().size() * std::size_t(kCurveDensity + 1) + 3);
        m_function->DiscretizeCurve(trace, kCurveDensity);
    }
    if (trace.Count() < 1)
        return;
    const QPen saved = painter.pen();
    CFunctionPointList& keys = m_function->GetPointList();
    // The last key's exact position is added, so the line reaches it whatever frame the sampling
    // ended on.
    if (!keys.empty())
        trace.Add(m_startFrame + keys.back()->GetFrame(), FtoD(keys.back()->GetValue()));
    // Holds the last sample's value as a flat line up to the right edge of the widget.
    vertices.emplace_back(width() - 1, int(WorldToPixel(0, trace.LastValue()).y()));

    // Vertices left of column 0 go; the last of them before the curve enters
    // the widget becomes the crossing of column 0.
    std::vector<QPoint> shown;
    shown.reserve(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const QPoint& p = vertices[i];
        if (p.x() >= 0) {
            shown.push_back(p);
            continue;
        }
        // q is right of column 0 and p left of it, so the divisor below is positive.
        if (i + 1 < vertices.size() && vertices[i + 1].x() > 0) {
            const QPoint& q = vertices[i + 1];
            C2DPoint crossing;
            // The fraction is the part of the way that lies left of column 0: from (-10, 20) to
            // (30, 60) it is 10 / 40, which gives column 0 at row 30.
            crossing.Interpolate(C2DPoint(p.x(), p.y()), C2DPoint(q.x(), q.y()), double(-p.x()) / double(q.x() - p.x()));
            shown.emplace_back(int(crossing.x), int(crossing.y));
        }
    }
    // A dense curve visits a column many times, and the segments of a run of
    // vertices in one column cover that column from the run's top row to its
    // bottom row whatever their order: each run is one rectangle (the 2-px
    // pen's square-capped vertical line, pixel for pixel), and only the
    // segments from one column to the next are stroked.
    const QColor colour(0, 192, 0);
    std::vector<QLine> segments;
    segments.reserve(shown.size() / 4 + 1);
    // Points into shown, which must not grow during this loop.
    const QPoint* previousLast = nullptr;
    for (std::size_t i = 0; i < shown.size();) {
        std::size_t end = i + 1;
        int top = shown[i].y();
        int bottom = top;
        while (end < shown.size() && shown[end].x() == shown[i].x()) {
            top = std::min(top, shown[end].y());
            bottom = std::max(bottom, shown[end].y());
            ++end;
        }
        // A run on a single row needs no rectangle, as the neighbouring segments cover it. For
        // column 50 and rows 10 to 14 the rectangle is 2 wide from column 49 and 6 high from row
        // 9.
        if (top < bottom)
            painter.fillRect(QRect(shown[i].x() - 1, top - 1, 2, bottom - top + 2), colour);
        // Joins the last vertex of one run, in curve order, to the first vertex of the next.
        if (previousLast)
            segments.emplace_back(*previousLast, shown[i]);
        previousLast = &shown[end - 1];
        i = end;
    }
    painter.setPen(MakePen(colour, 2));
    // Segment by segment: the square caps close the joins, and a wide pen's
    // stroker takes far longer on one long self-crossing polyline.
    painter.drawLines(segments.data(), int(segments.size()));
    painter.setPen(saved);
}

void CViewArea::DrawHandles(QPainter& painter)
{
    if (!m_function || m_pointNumber < 0)
        return;
    CFunctionPoint* key = m_function->GetKeyPoint(short(m_pointNumber));
    if (!key)
        return;
    const QPen saved = painter.pen();
    const QBrush savedBrush = painter.brush();
    const QColor colour(0, 128, 0);
    painter.setPen(MakePen(colour, 0));
    painter.setBrush(colour);
    const std::size_t count = m_function->GetPointList().size();
    const QPointF k = WorldToPixel(m_startFrame + key->GetFrame(), FtoD(key->GetValue()));
    auto draw = [&](CUIControlPoint* handle) {
        if (!handle)
            return;
        const QPointF h = WorldToPixel(m_startFrame + handle->x, FtoD(handle->y));
        const int hx = int(h.x());
        const int hy = int(h.y());
        painter.drawLine(int(k.x()), int(k.y()), hx, hy);
        // The one-pixel outline adds a row and a column to the size of 6, so the square covers 7
        // pixels and is centred on the handle.
        painter.drawRect(QRect(hx - 3, hy - 3, 6, 6));
    };
    // The outer handles of the first and the last key shape no part of the curve between keys, so
    // they are neither drawn here nor hit in hitTestControlPoint.
    if (m_pointNumber > 0)
        draw(key->GetLeftControlPoint());
    if (std::size_t(m_pointNumber) + 1 < count)
        draw(key->GetRightControlPoint());
    painter.setBrush(savedBrush);
    painter.setPen(saved);
}

void CViewArea::DrawKeyPoints(QPainter& painter)
{
    if (!m_function)
        return;
    const QPen saved = painter.pen();
    const QBrush savedBrush = painter.brush();
    CFunctionPointList& keys = m_function->GetPointList();
    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_function);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QPointF p = WorldToPixel(m_startFrame + keys[i]->GetFrame(), FtoD(keys[i]->GetValue()));
        const int px = int(p.x());
        const int py = int(p.y());
        const bool selected = int(i) == m_pointNumber;
        // While a key is dragged, a line across the widget shows its value against the grid.
        if (selected && m_dragged && m_selectionType == eSelKeyPoint && m_tool == NUI_FECommon::eFEDSelect)
            painter.drawLine(0, py, width() - 1, py);
        QColor colour(128, 0, 0);
        if (selected)
            colour = QColor(255, 0, 255);
        else if (path && !path->GetLockedInTime(short(i)))
            colour = QColor(0, 128, 0);
        painter.setPen(MakePen(colour, 0));
        painter.setBrush(colour);
        painter.drawRect(QRect(px - 4, py - 4, 7, 7));
    }
    painter.setBrush(savedBrush);
    painter.setPen(saved);
}

// Hit tests and selection.

int CViewArea::hitTestKeyPoint(const QPointF& pointer, double tolerance, bool& keyHit) const
{
    // Tells the two kinds of result apart: true for a key whose square was met, false when an
    // index comes back only because the frame matched.
    keyHit = false;
    if (!m_function)
        return -1;
    CFunctionPointList& keys = m_function->GetPointList();
    int candidate = -1;
    double best = 0.0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QPointF p = WorldToPixel(m_startFrame + keys[i]->GetFrame(), FtoD(keys[i]->GetValue()));
        const double d = std::hypot(p.x() - pointer.x(), p.y() - pointer.y());
        // The nearest key within the tolerance wins, and the earlier one on a tie. With a
        // tolerance of 0 no distance passes, so just the frame match below can succeed;
        // SetSelection uses that.
        if (d < tolerance && (candidate < 0 || d < best)) {
            candidate = int(i);
            best = d;
        }
    }
    if (candidate >= 0) {
        keyHit = true;
        return candidate;
    }
    // No key is near, so one in the pointer's column is taken, at whatever height: a pointer at
    // frame 12.4 finds the key on frame 12.
    const double f = RoundAway(PixelToWorld(pointer.x(), 0).x()) - m_startFrame;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i]->GetFrame() == f)
            return int(i);
    return -1;
}

int CViewArea::hitTestControlPoint(const QPoint& pointer)
{
    // Cleared first, so a miss leaves no handle number from an earlier press behind. Only the
    // handles of the selected key are tested.
    m_controlPointNumber = -1;
    if (!m_function || m_pointNumber < 0)
        return -1;
    CFunctionPoint* key = m_function->GetKeyPoint(short(m_pointNumber));
    if (!key)
        return -1;
    // The pointer's and the handle's rectangles together allow 13 pixels either way in each axis,
    // since the pointer's runs from -5 to +7 and the handle's from -6 to +8.
    const QRect probe(QPoint(pointer.x() - 5, pointer.y() - 5), QPoint(pointer.x() + 7, pointer.y() + 7));
    const int count = int(m_function->GetPointList().size());
    auto test = [&](CUIControlPoint* handle) {
        if (!handle)
            return false;
        const QPointF h = WorldToPixel(m_startFrame + handle->x, FtoD(handle->y));
        const int hx = int(h.x());
        const int hy = int(h.y());
        if (!probe.intersects(QRect(QPoint(hx - 6, hy - 6), QPoint(hx + 8, hy + 8))))
            return false;
        m_controlPointNumber = handle->GetControlPointID();
        return true;
    };
    // The left handle is tested first and wins where the two overlap. The result is the key's
    // index; which handle it was is left in m_controlPointNumber.
    if (m_pointNumber > 0 && test(key->GetLeftControlPoint()))
        return m_pointNumber;
    if (m_pointNumber < count - 1 && test(key->GetRightControlPoint()))
        return m_pointNumber;
    return -1;
}

// The meaning of the result depends on m_selectionType, which is set here too: a key index for a
// key or a handle, otherwise a frame. Callers must read the type before they use the number.
int CViewArea::hitTest(const QPointF& pointer, double tolerance, bool preferKeys, int& frame)
{
    frame = int(RoundAway(PixelToWorld(pointer.x(), 0).x()));
    bool keyHit = false;
    const int key = hitTestKeyPoint(pointer, tolerance, keyHit);
    m_keyHit = keyHit;
    if (m_oneDimensional) {
        m_selectionType = key >= 0 ? eSelKeyPoint : eSelFrame;
        return key >= 0 ? key : frame;
    }
    // The handles belong to the key selected before this press.
    const int handle = hitTestControlPoint(QPoint(int(pointer.x()), int(pointer.y())));
    // Where a key and a handle overlap, the key wins only if its square was really met and the
    // caller prefers keys. A mere match of the frame loses to a handle.
    if (key >= 0 && (handle < 0 || (m_keyHit && preferKeys))) {
        m_selectionType = eSelKeyPoint;
        return key;
    }
    if (handle >= 0) {
        m_selectionType = eSelControlPoint;
        // Marks the handle as truly hit, because mouseMoveEvent and mouseReleaseEvent accept a
        // drag only with this flag.
        m_keyHit = true;
        return handle;
    }
    m_selectionType = eSelFrame;
    return frame;
}

void CViewArea::CheckSelection(const QPointF& pointer, double tolerance, bool preferKeys, bool keepDragged)
{
    if (!m_function)
        return;
    int frame = 0;
    const int result = hitTest(pointer, tolerance, preferKeys, frame);
    if (m_selectionType == eSelKeyPoint) {
        m_pointNumber = result;
        if (CFunctionPoint* key = m_function->GetKeyPoint(short(result)))
            m_absoluteFrame = m_startFrame + int(key->GetFrame());
        RefreshAll();
    } else if (m_selectionType == eSelFrame) {
        m_absoluteFrame = frame;
        // Choosing a bare frame deselects the key, and its handles disappear with it.
        m_pointNumber = -1;
        RefreshAll();
    } else if (m_selectionType == eSelControlPoint && !keepDragged) {
        m_dragged = true;
    }
    emit ViewAreaSelChanged(uint(m_selectionType));
}

void CViewArea::SetSelection(double frame, double value, bool useValue)
{
    if (!m_function)
        return;
    const QPointF pixel = WorldToPixel(frame, useValue ? value : FtoD(m_function->ValueAt(frame - m_startFrame)));
    // Cleared before the hit test: without a selected key hitTestControlPoint finds nothing, so
    // this call selects a key or a frame but not a handle.
    m_pointNumber = -1;
    m_controlPointNumber = -1;
    int hitFrame = 0;
    // Zero tolerance: a key is chosen only if it lies on the frame asked for.
    const int result = hitTest(pixel, 0.0, true, hitFrame);
    if (result == -1)
        return;
    if (m_selectionType == eSelKeyPoint) {
        m_pointNumber = result;
        if (CFunctionPoint* key = m_function->GetKeyPoint(short(result)))
            m_absoluteFrame = m_startFrame + int(key->GetFrame());
    } else {
        m_absoluteFrame = hitFrame;
        m_pointNumber = -1;
    }
    RefreshAll();
    // A frame before zero is stored and drawn for, but not announced.
    if (m_absoluteFrame >= 0)
        emit ViewAreaSelChanged(uint(m_selectionType));
}

bool CViewArea::IsPathAdapter() const
{
    return dynamic_cast<C3DFunctionAdapter*>(m_function) != nullptr;
}

bool CViewArea::KeyLockedInTime(int index) const
{
    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_function);
    // A function that is not a path also answers true, so its keys can be duplicated and moved in
    // time.
    return !path || path->GetLockedInTime(short(index));
}

void CViewArea::CheckSelectionModifier(unsigned bits)
{
    if (!m_function || m_absoluteFrame < 0)
        return;
    // A key that was chosen only by its frame does not count: its square must be under the
    // pointer.
    const bool onKey = m_selectionType == eSelKeyPoint && m_keyHit;
    const bool allowed = KeyLockedInTime(m_pointNumber);
    // What a press does by modifier: Shift with Option deletes; Option alone duplicates a key or,
    // away from one, adds a point; Command alone moves a key in time. Other combinations move a
    // key's value or a handle. Deleting and adding go through the editor's tool handler, as the
    // tool buttons do.
    if (ShiftOption(bits)) {
        if (m_editor)
            m_editor->OnToolBtnClicked(NUI_FECommon::eFEDDeletePoint);
        return;
    }
    if (Alone(bits, Flags::kOption)) {
        if (!onKey) {
            if (m_editor)
                m_editor->OnToolBtnClicked(NUI_FECommon::eFEDAddPoint);
        } else if (allowed) {
            StartInteractiveMode(m_duplicateMode, true);
        }
        return;
    }
    if (Alone(bits, Flags::kCommand)) {
        if (onKey && allowed)
            StartInteractiveMode(m_timingMode, true);
        return;
    }
    if (onKey || m_selectionType == eSelControlPoint)
        StartInteractiveMode(m_moveMode, false);
}

void CViewArea::StartInteractiveMode(bool& flag, bool withFrames)
{
    if (!m_function)
        return;
    // The flag is one of the three mode members, passed by reference; handleArrowTool chooses its
    // branch by it.
    flag = true;
    // Only the duplicate and timing modes compare frames, so a plain move leaves these alone.
    if (withFrames) {
        m_modeFrame = m_absoluteFrame;
        m_modeStartFrame = m_absoluteFrame;
    }
    // A copy of the function as it was at the press, which RestoreSnapshot returns to before a
    // step of a key drag.
    if (auto* path = dynamic_cast<C3DFunctionAdapter*>(m_function)) {
        if (C3DFunction* function = path->GetBox() ? path->GetBox()->Get() : nullptr)
            m_pathSnapshot = function->Duplicate(true);
    } else if (auto* scalar = dynamic_cast<CFunctionAdapter*>(m_function)) {
        if (CFunctionBase* function = scalar->GetFunction())
            m_scalarSnapshot = function->Duplicate(true);
    }
}

void CViewArea::EndInteractiveMode()
{
    if (m_moveMode) {
        m_moveMode = false;
    } else if (m_duplicateMode || m_timingMode) {
        m_duplicateMode = m_timingMode = false;
        m_modeFrame = -1;
        m_modeStartFrame = -1;
    } else {
        // No mode was running, so there is no snapshot to drop.
        return;
    }
    m_scalarSnapshot.reset();
    m_pathSnapshot.reset();
}

void CViewArea::RestoreSnapshot()
{
    if (auto* path = dynamic_cast<C3DFunctionAdapter*>(m_function)) {
        // The box gets a copy of the snapshot, not the snapshot itself, which has to stay
        // unchanged for the next step. This replaces the function in the box, so handleArrowTool
        // identifies keys by index and not by pointer.
        if (m_pathSnapshot && path->GetBox())
            path->GetBox()->Set(m_pathSnapshot->Duplicate(true));
    } else if (auto* scalar = dynamic_cast<CFunctionAdapter*>(m_function)) {
        if (m_scalarSnapshot && scalar->GetBox())
            scalar->GetBox()->Set(m_scalarSnapshot->Duplicate(true));
    }
}

void CViewArea::handleArrowTool(double x, double v, unsigned bits)
{
    if (!m_function)
        return;
    // Converted first and then limited, since the limit is in the function's units.
    const double value = std::clamp(DtoF(v), -kValueLimit, kValueLimit);
    const double r = x - m_startFrame;
    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_function);
    auto* scalar = dynamic_cast<CFunctionAdapter*>(m_function);
    // Lets a scalar function correct the value of the key at its new place, and moves the key only
    // if the value really changed.
    auto validate = [&](int n) {
        if (!scalar)
            return;
        double val = scalar->ValueAt(n);
        scalar->ValidateKeyPointMove(short(m_pointNumber), val);
        if (scalar->ValueAt(n) != val) {
            double frameOut = 0.0;
            scalar->MovePoint(short(m_pointNumber), val, frameOut);
        }
    };
    // Leaves the new key selected, so that the following steps act on the copy.
    auto duplicate = [&](int from, int to) {
        if (path) {
            int index = -1;
            path->DuplicatePoint(from, to, true, index);
            m_pointNumber = index;
        } else {
            m_pointNumber = m_function->DuplicatePoint(from, to, true);
        }
    };
    if (m_selectionType == eSelKeyPoint) {
        // The nearest whole frame counted from the function's start, as 12.6 gives 13. The origin
        // o is counted the same way.
        const int n = int(r + 0.5);
        const int o = m_modeStartFrame - m_startFrame;
        const int target = m_startFrame + n;
        if (m_timingMode) {
            // Pointer moves within one frame change nothing, so the function is not restored and
            // edited again for each pixel.
            if (n < 0 || target == m_modeFrame)
                return;
            RestoreSnapshot();
            if (o != n) {
                if (m_editor)
                    m_editor->ViewAreaSelectionWillMove(true);
                // A move in time is a copy to the new frame followed by removal of the original.
                duplicate(o, n);
                // Looked up by frame after the copy is in, because inserting it may have shifted
                // the original's index.
                const short source = m_function->GetKeyPointNumber(o);
                if (source >= 0)
                    m_function->RemovePoint(source);
                // Removing an earlier key shifts the copy down by one. With keys on 0, 10 and 20,
                // moving the first to 15 puts the copy at index 2, and at 1 once the original is
                // gone. A move to an earlier frame needs no correction.
                if (o < n)
                    --m_pointNumber;
                validate(n);
                if (m_editor)
                    m_editor->ViewAreaSelectionHasMoved(true);
            }
            m_modeFrame = target;
            m_absoluteFrame = target;
        } else if (m_duplicateMode) {
            if (n < 0 || target == m_modeFrame)
                return;
            RestoreSnapshot();
            if (m_editor)
                m_editor->ViewAreaSelectionWillMove(false);
            duplicate(o, n);
            validate(n);
            if (m_editor)
                m_editor->ViewAreaSelectionHasMoved(false);
            m_modeFrame = target;
        } else if (m_moveMode) {
            // Here only the value follows the pointer; its frame is not passed on.
            RestoreSnapshot();
            if (m_editor)
                m_editor->ViewAreaSelectionWillMove(true);
            double moved = value;
            double frameOut = 0.0;
            m_function->MovePoint(short(m_pointNumber), moved, frameOut);
            if (m_editor)
                m_editor->ViewAreaSelectionHasMoved(true);
        } else {
            // The press started no mode, for example because it deleted a point, so dragging on
            // changes nothing.
            return;
        }
    } else {
        if (m_editor)
            m_editor->ViewAreaSelectionWillMove(true);
        // Read from the modifiers of each move, so pressing or releasing Command changes the mode
        // in the middle of a drag. The handle goes to the pointer's absolute position, which is
        // why no snapshot is restored first.
        const auto mode = Alone(bits, Flags::kCommand) ? CFunctionBase::ePointModeC1 : CFunctionBase::ePointModeG0;
        m_function->MoveControlPoint(short(m_controlPointNumber), mode, r, value);
        if (m_editor)
            m_editor->ViewAreaSelectionHasMoved(true);
    }
    RefreshAll();
}

// Tools.

void CViewArea::SetTool(NUI_FECommon::enFEDTools_t tool)
{
    m_tool = tool;
    // No event is at hand here, so the modifiers are read from the application.
    UpdateCursor(ModifiersOf(QGuiApplication::keyboardModifiers()));
}

int CViewArea::CursorFor(unsigned bits) const
{
    switch (m_tool) {
    case NUI_FECommon::eFEDZoom:
        return Alone(bits, Flags::kOption) ? RM_CursorManagerInterface::eZoomOut : RM_CursorManagerInterface::eZoomIn;
    case NUI_FECommon::eFEDGrabber:
        return m_buttonDown ? RM_CursorManagerInterface::eHandClose : RM_CursorManagerInterface::eHandOpen;
    default:
        // The add and delete cursors announce what a press would do, so they need the mouse over
        // the graph.
        if (m_mouseInside && Alone(bits, Flags::kOption))
            return RM_CursorManagerInterface::eFunctionAddControlPoint;
        if (m_mouseInside && ShiftOption(bits))
            return RM_CursorManagerInterface::eFunctionDeleteControlPoint;
        return RM_CursorManagerInterface::eArrow;
    }
}

void CViewArea::UpdateCursor(unsigned bits)
{
    if (RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance)
        cursors->ChangeCursor(RM_CursorManagerInterface::Cursor(CursorFor(bits)), this);
}

void CViewArea::Zoom(bool zoomOut, bool keepCentre)
{
    // The two factors are reciprocal, so one step in and one step out give the old scale back.
    const double factor = zoomOut ? 0.8 : 1.25;
    const double sx = m_sx * factor;
    const double sy = m_sy * factor;
    // Both axes must stay within the limits, or neither changes. At the limit the view is still
    // refreshed and the signal still sent.
    const bool allowed = zoomOut ? (sx > 1.0 / kMaxScale && sy > 1.0 / kMaxScale) : (sx < kMaxScale && sy < kMaxScale);
    if (allowed) {
        // Must be read before the scale changes, while the matrices still match what is on the
        // screen.
        const QPointF m = PixelToWorld(m_lastMouse.x(), m_lastMouse.y());
        m_sx = sx;
        m_sy = sy;
        if (!keepCentre) {
            const double cx = m_x0 + m_w / 2.0;
            const double cy = m_y0 + m_h / 2.0;
            // Starting from scale 1 without translation, the point under the mouse keeps its
            // place. With the centre at 50, the mouse at 90 and a scale of 1.25, m_tx is 50 - 90 +
            // 32 = -8; the centre becomes 58, and (90 - 58) * 1.25 is 40, the distance it had
            // before.
            m_tx = cx - m.x() + (m.x() - cx) / m_sx;
            m_ty = cy - m.y() + (m.y() - cy) / m_sy;
        }
    }
    computeMatrices();
    RefreshAll();
    emit ViewAreaExpand();
}

void CViewArea::handleRubberBandZoomTool(bool updateOnly, const QPoint& pointer, unsigned bits)
{
    if (bits & Flags::kOption)
        return;
    // Normalised so that the band may be drawn in any direction. A drag step stops after this, and
    // mouseMoveEvent shows the rectangle.
    m_bandRect = QRect(m_anchor, pointer).normalized();
    if (updateOnly)
        return;
    const QPointF w0 = PixelToWorld(m_bandRect.left(), m_bandRect.bottom());
    const QPointF w1 = PixelToWorld(m_bandRect.right(), m_bandRect.top());
    const double dw = w1.x() - w0.x();
    const double dh = w1.y() - w0.y();
    // Written with a negation so that a NaN is turned away too, not just an empty band.
    if (!(dw > 0.0) || !(dh > 0.0))
        return;
    // The band is measured in world units, so this is the full new scale and not a factor on the
    // old one: a window of 100 and a band of 25 give 4. Each axis is fitted by itself, so
    // proportions may change.
    m_sx = std::min(m_w / dw, kMaxScale);
    m_sy = std::min(m_h / dh, kMaxScale);
    // Moves the band's centre to the window's centre.
    m_tx = (m_x0 + m_w / 2.0) - (w0.x() + dw / 2.0);
    m_ty = (m_y0 + m_h / 2.0) - (w0.y() + dh / 2.0);
    computeMatrices();
    RefreshAll();
    emit ViewAreaExpand();
}

void CViewArea::handleGrabberTool(int x, int y)
{
    // Both points are mapped through the same matrices, so their difference is the drag in world
    // units: 20 pixels at 4 pixels a frame move the graph 5 frames.
    const QPointF now = PixelToWorld(x, y);
    const QPointF before = PixelToWorld(m_lastMouse.x(), m_lastMouse.y());
    m_tx += now.x() - before.x();
    m_ty += now.y() - before.y();
    // The next step measures from here; otherwise the distance already moved would be added again.
    m_lastMouse = QPoint(x, y);
    computeMatrices();
    RefreshAll();
    emit ViewAreaExpand();
}

void CViewArea::CenterOnMouse()
{
    if (!m_function || !m_mouseInside)
        return;
    // Treated as a grab from the mouse to the middle of the widget, which carries the point under
    // the mouse to the centre.
    m_lastMouse = mapFromGlobal(QCursor::pos());
    handleGrabberTool(width() / 2, height() / 2);
}

// Events.

QMenu* CViewArea::ContextMenu()
{
    // Built on first use and kept; the view is its parent and deletes it.
    if (m_menu)
        return m_menu;
    // Routed items: each command starts at the focus, the graph, and reaches
    // the editor's slot of that name.
    struct Item
    {
        const char* text;
        const char* slot;
    };
    // The leading 1 in the slot names is the mark that Qt's SLOT macro puts before a name. An
    // entry without text becomes a separator.
    static constexpr Item kItems[] = {
        {"Add Keyframe (&Left)", "1OnAddLeftKeyframe()"},
        {"Add Keyframe (&Right)", "1OnAddRightKeyframe()"},
        {"Add Keyframe (&Both)", "1OnAddBothKeyframe()"},
        {nullptr, nullptr},
        {"Uniform Left Keyframe", "1OnUniformLeftKeyframe()"},
        {"Uniform Right Keyframe", "1OnUniformRightKeyframe()"},
    };
    auto* menu = new GUT_PopupMenu(this, "function editor");
    for (const Item& item : kItems) {
        if (!item.text)
            menu->addSeparator();
        else
            menu->InsertItem(UT_String(QCoreApplication::translate("Action", item.text)), GUT_ActionTarget(),
                             item.slot, QKeySequence(), -1, -1);
    }
    m_menu = menu;
    return m_menu;
}

void CViewArea::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The menu's commands start their route at the focus: the graph's editor.
    setFocus(Qt::PopupFocusReason);
    if (QMenu* menu = ContextMenu())
        menu->exec(event->globalPos());
}

void CViewArea::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::OtherFocusReason);
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const unsigned bits = ModifiersOf(event->modifiers());
    // Set before UpdateCursor, because the grabber's closed hand depends on it.
    m_buttonDown = true;
    // A zoom press counts as a click until the band has grown far enough in mouseMoveEvent.
    m_zoomClick = true;
    m_lastMouse = event->pos();
    UpdateCursor(bits);
    switch (m_tool) {
    case NUI_FECommon::eFEDZoom:
        m_anchor = event->pos();
        m_bandRect = QRect(m_anchor, m_anchor);
        if (!m_band)
            m_band = new QRubberBand(QRubberBand::Rectangle, this);
        break;
    case NUI_FECommon::eFEDSelect:
        // Five pixels more on each side, so keys on the edge of the area can still be grabbed.
        if (m_plotArea.adjusted(-5, -5, 5, 5).contains(event->pos())) {
            // With Shift and Option held, a handle that lies over a key is chosen before the key.
            const bool preferKeys = !((bits & Flags::kShift) && (bits & Flags::kOption));
            CheckSelection(QPointF(event->pos()), 6.0, preferKeys, false);
            // Acts on the selection that the line before has just made, so the two cannot change
            // places.
            CheckSelectionModifier(bits);
        }
        break;
    default:
        break;
    }
}

void CViewArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    const unsigned bits = ModifiersOf(event->modifiers());
    switch (m_tool) {
    case NUI_FECommon::eFEDGrabber:
        m_dragged = true;
        handleGrabberTool(event->pos().x(), event->pos().y());
        break;
    case NUI_FECommon::eFEDZoom: {
        handleRubberBandZoomTool(true, event->pos(), bits);
        // Under 15 pixels in both directions it is still a click: 14 by 10 zooms one step on
        // release, 14 by 20 zooms to the band.
        m_zoomClick = m_bandRect.width() < 15 && m_bandRect.height() < 15;
        // QRect counts inclusively, so a band whose corners coincide is already 1 by 1 and stays
        // hidden.
        if (m_band && (m_bandRect.width() > 1 || m_bandRect.height() > 1)) {
            m_band->setGeometry(m_bandRect);
            if (m_band->isHidden())
                m_band->show();
        }
        if (m_band && (bits & Flags::kOption))
            m_band->hide();
        break;
    }
    case NUI_FECommon::eFEDSelect: {
        // With nothing under the press that can be dragged, the drag sweeps the selection along
        // with the pointer. m_selecting holds this until release, so a key met on the way is
        // selected but not picked up and moved.
        if (m_selecting || m_absoluteFrame < 0 || m_selectionType == eSelFrame || !m_keyHit) {
            m_lastMouse = event->pos();
            CheckSelection(QPointF(event->pos()), 6.0, true, true);
            RefreshAll();
            m_selecting = true;
            break;
        }
        const QPointF world = PixelToWorld(event->pos().x(), event->pos().y());
        // Two decimals in display units, before handleArrowTool converts the value: 3.14159
        // becomes 3.14.
        const double y = std::round(world.y() * 100.0) / 100.0;
        if (m_selectionType == eSelKeyPoint && !m_dragged) {
            bool hit = false;
            // The drag of a key begins only while the pointer still finds that same key, by
            // distance or by its frame. Once m_dragged is set the test is skipped, so the pointer
            // may then go anywhere.
            if (hitTestKeyPoint(QPointF(event->pos()), 10.0, hit) != m_pointNumber)
                break;
        }
        m_dragged = true;
        handleArrowTool(world.x(), y, bits);
        break;
    }
    default:
        break;
    }
}

void CViewArea::mouseReleaseEvent(QMouseEvent* event)
{
    // Hidden on the release of any button, before the test for the left one.
    if (m_band)
        m_band->hide();
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const unsigned bits = ModifiersOf(event->modifiers());
    if (m_dragged)
        RefreshAll();
    m_dragged = false;
    m_buttonDown = false;
    UpdateCursor(bits);
    if (m_tool == NUI_FECommon::eFEDZoom) {
        if (m_zoomClick)
            Zoom((bits & Flags::kOption) != 0, false);
        else
            handleRubberBandZoomTool(false, event->pos(), bits);
    } else if (m_tool == NUI_FECommon::eFEDSelect) {
        // The same conditions under which mouseMoveEvent drags a key or handle, so the editor
        // hears of the end of such a press even if nothing was moved.
        if (!m_selecting && m_absoluteFrame >= 0 && m_selectionType != eSelFrame && m_keyHit) {
            if (m_editor)
                m_editor->ViewAreaSelectionEndMove(m_moveMode);
            // Comes after the editor's call, which needs m_moveMode as it was during the drag;
            // this clears it.
            EndInteractiveMode();
        }
    }
    // Reset last, since the branch above still has to know whether the drag was a sweep.
    m_selecting = false;
}

void CViewArea::keyPressEvent(QKeyEvent* event)
{
    // A repeat of a held key brings no new modifiers, so the cursor is left alone.
    if (!event->isAutoRepeat())
        UpdateCursor(ModifiersOf(event->modifiers()));
    // The view uses keys only for its cursor and leaves them to its parents.
    event->ignore();
}

void CViewArea::keyReleaseEvent(QKeyEvent* event)
{
    UpdateCursor(ModifiersOf(event->modifiers()));
    event->ignore();
}

void CViewArea::enterEvent(QEvent*)
{
    // Read by CursorFor and CenterOnMouse; the cursor itself changes at the next key, button or
    // tool change.
    m_mouseInside = true;
}

void CViewArea::leaveEvent(QEvent*)
{
    m_mouseInside = false;
}
