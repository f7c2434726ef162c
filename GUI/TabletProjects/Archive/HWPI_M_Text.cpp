/*
 * Keeps a text in two forms, corners in model coordinates and a layer frame in view coordinates,
 * and converts between them through a drawing context. Laying out runs from the view to the model:
 * the string is measured at the layer's origin and the corners follow from the result. Placing
 * runs the other way, from the corners to the layer frame, without measuring. Code that has
 * corners of its own therefore lays out first and places afterwards, since laying out overwrites
 * the corners and the stored frame.
 */
#include "GUI/TabletProjects/Archive/HWPI_M_Text.h"

#include "GUI/TabletProjects/Archive/UT_Util.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Layout works in whole pixels below this; a larger request (a hostile
// size or an unbounded constraint) is cut to it.
constexpr double kLayoutLimit = 1.0e6;
constexpr int kMaxPixelSize = 4096;

QString ToQ(std::string const& s)
{
    // QString takes an int length, so the byte count is capped before the cast.
    return QString::fromUtf8(s.data(), int(std::min<std::size_t>(s.size(), std::size_t(INT32_MAX))));
}

} // namespace

HWPI_M_Text::HWPI_M_Text()
{
    set_context(DT_Context::instance());
}

HWPI_M_Text::~HWPI_M_Text() = default;

// The weak token tells whether the context still lives without touching the raw pointer. An empty
// token also counts as expired, so a text given a null context falls back to the current instance,
// which may itself be null.
DT_Context* HWPI_M_Text::_contextValue() const
{
    return m_contextAlive.expired() ? DT_Context::instance() : _context;
}

void HWPI_M_Text::set_context(DT_Context* context)
{
    _context = context;
    m_contextAlive = context ? context->aliveToken() : std::weak_ptr<void const>();
}

M_Point HWPI_M_Text::ToModel(M_Point view) const
{
    DT_Context const* c = _contextValue();
    return c ? c->convertOGLToModel(c->convertIOSToOGL(view)) : view;
}

M_Point HWPI_M_Text::ToView(M_Point model) const
{
    DT_Context const* c = _contextValue();
    return c ? c->convertOGLToIOS(c->convertModelToOGL(model)) : model;
}

// With no context the view is empty, so suggestSize returns zero and the text is laid out with no
// extent.
M_Size HWPI_M_Text::ViewSize() const
{
    DT_Context const* c = _contextValue();
    return c ? c->getViewSize() : M_Size{};
}

float HWPI_M_Text::ContextScale() const
{
    DT_Context const* c = _contextValue();
    return c ? c->getScale() : 1.0f;
}

std::shared_ptr<HWPI_M_Text> HWPI_M_Text::initWithTextAtPosition(std::string const& text, M_Point viewPosition,
                                                                  float fontSize, std::string const& fontName,
                                                                  M_RGB color, int32_t align)
{
    auto t = std::make_shared<HWPI_M_Text>();
    // The origin must be set before setupAttributedText, which keeps it and works out the corners
    // from it.
    t->m_layerFrame = M_Rect{viewPosition, t->ViewSize()};
    t->_frame = t->m_layerFrame;
    t->_textString = text;
    t->_fontName = fontName;
    t->_color = color;
    t->_fontSize = fontSize;
    t->_align = align;
    t->setupAttributedText();
    return t;
}

std::shared_ptr<HWPI_M_Text> HWPI_M_Text::initWithText(std::string const& text, float fontSize,
                                                       std::string const& fontName, M_RGB color, M_Rect frame,
                                                       M_Point lowerLeft, M_Point topRight, int32_t align)
{
    auto t = std::make_shared<HWPI_M_Text>();
    t->_textString = text;
    t->_fontName = fontName;
    t->_color = color;
    t->_fontSize = fontSize;
    t->_align = align;
    // Runs before the frame and corners are assigned because it writes all three; the other way
    // round, the given placement would be lost.
    t->setupAttributedText();
    t->_frame = frame;
    t->_lowerLeft = lowerLeft;
    t->_topRight = topRight;
    t->updateFrame();
    return t;
}

std::shared_ptr<HWPI_M_Text> HWPI_M_Text::copyText() const
{
    // The copy is bound to the current context, not to this text's, and starts at full opacity.
    auto t = initWithText(_textString, _fontSize, _fontName, _color, _frame, _lowerLeft, _topRight, _align);
    t->setLayerId(_layerId);
    return t;
}

void HWPI_M_Text::resetFrame(M_Point origin)
{
    m_layerFrame = M_Rect{origin, ViewSize()};
}

QFont HWPI_M_Text::newFontWithAttributes(QString const& family, float size) const
{
    QFont font(family);
    // A NaN or infinite size becomes 1, since casting it to int would be undefined. The clamp also
    // lifts zero and negative sizes to 1, as Qt needs a pixel size above zero.
    const double s = std::isfinite(size) ? std::round(double(size)) : 1.0;
    font.setPixelSize(int(std::clamp(s, 1.0, double(kMaxPixelSize))));
    return font;
}

M_Size HWPI_M_Text::suggestSize(QString const& text, QFont const& font, M_Size constraint)
{
    // A box without room (or not a number, from a damaged file) holds nothing.
    if (!(constraint.width > 0) || !(constraint.height > 0) || text.isEmpty())
        return M_Size{};
    // Callers pass FLT_MAX for an open side; the cap turns that into a finite layout length.
    const double width = std::min(double(constraint.width), kLayoutLimit);
    const double height = std::min(double(constraint.height), kLayoutLimit);
    QString lines = text;
    // QTextLayout does not break lines at a newline character, only at the Unicode line separator.
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double used = 0, widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the height and natural width are read, as it decides what
        // text the line holds.
        line.setLineWidth(width);
        // Only the lines that fit count, as a frame would show them.
        if (used + line.height() > height && used > 0)
            break;
        used += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return M_Size{float(std::ceil(std::min(widest, width))), float(std::ceil(std::min(used, height)))};
}

void HWPI_M_Text::setupAttributedText()
{
    // Widens the layer to the whole view, so the text is measured against the view and not against
    // its previous, narrower size.
    resetFrame(m_layerFrame.origin);
    // A size of 12 at a context scale of 1.5 gives a font of 36 pixels.
    m_font = newFontWithAttributes(ToQ(_fontName), _fontSize * ContextScale() * 2);
    m_alignmentMode = _align == eCenter ? eCenter : _align == eRight ? eRight : eLeft;
    const M_Size suggested = suggestSize(ToQ(_textString), m_font, m_layerFrame.size);
    m_layerFrame.size = suggested;
    qCDebug(cvnDiagnostics, "Recommended Size : %f, %f", double(suggested.width), double(suggested.height));
    m_needsDisplay = true;
    _frame = m_layerFrame;
    _lowerLeft = ToModel(m_layerFrame.origin);
    _topRight = ToModel(M_Point{m_layerFrame.origin.x + m_layerFrame.size.width,
                                m_layerFrame.origin.y + m_layerFrame.size.height});
}

void HWPI_M_Text::updateFrame()
{
    // Only the corners are read here; the stored _frame stays as it was, so the two frames can
    // differ after a change of view.
    const M_Point a = ToView(_lowerLeft);
    const M_Point b = ToView(_topRight);
    m_layerFrame = M_Rect{a, M_Size{std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
    m_needsDisplay = true;
}

void HWPI_M_Text::hasTransform()
{
    updateFrame();
    m_font = newFontWithAttributes(ToQ(_fontName), _fontSize * ContextScale() * 2);
}

void HWPI_M_Text::applyTransformToGraphic(M_Point t, M_Point c, float /*rotation: text stays upright*/, float s)
{
    _fontSize *= s;
    // With p.x 10, c.x 4, s 2 and t.x 1, the result is (10 - 4) * 2 + 4 + 1 = 17.
    auto move = [&](M_Point p) { return M_Point{(p.x - c.x) * s + c.x + t.x, (p.y - c.y) * s + c.y + t.y}; };
    _lowerLeft = move(_lowerLeft);
    _topRight = move(_topRight);
    // Turns the moved corner into the layer origin that setupAttributedText starts from. The
    // layout then replaces both corners with ones measured at the new font size.
    updateFrame();
    setupAttributedText();
}

void HWPI_M_Text::editText(std::string const& text, std::string const& font, float size, int32_t align)
{
    // Taken before the layout, which makes both frames equal and would always give 1. A layer 300
    // wide over a stored frame of 150 gives 2, so a size of 12 ends as 24. A zero stored width
    // gives 1 to avoid the division.
    const float k = _frame.size.width != 0 ? m_layerFrame.size.width / _frame.size.width : 1.0f;
    resetFrame(m_layerFrame.origin);
    _fontName = font;
    _textString = text;
    _fontSize = size;
    _align = align;
    setupAttributedText();
    applyTransformToGraphic(M_Point{0, 0}, _lowerLeft, 0, k);
    updateFrame();
}

float HWPI_M_Text::boundingHeightForWidth(float width) const
{
    return suggestSize(ToQ(_textString), m_font, M_Size{width, FLT_MAX}).height;
}

float HWPI_M_Text::boundingWidthForHeight(float height) const
{
    return suggestSize(ToQ(_textString), m_font, M_Size{FLT_MAX, height}).width;
}

void HWPI_M_Text::drawInContext(QPainter* painter) const
{
    if (!painter)
        return;
    painter->save();
    painter->setOpacity(double(m_opacity));
    painter->setFont(m_font);
    painter->setPen(QColor(_color.r, _color.g, _color.b));
    // Uses the mode fixed by the last layout, so a call to setAlignment shows only after
    // setupAttributedText has run again.
    const Qt::Alignment h = m_alignmentMode == eCenter  ? Qt::AlignHCenter
                            : m_alignmentMode == eRight ? Qt::AlignRight
                                                        : Qt::AlignLeft;
    const QRectF box(m_layerFrame.origin.x, m_layerFrame.origin.y, m_layerFrame.size.width, m_layerFrame.size.height);
    painter->drawText(box, int(h | Qt::AlignTop | Qt::TextWordWrap), ToQ(_textString));
    painter->restore();
}

M_Rect HWPI_M_Text::getBoundingBox() const
{
    DT_Context const* c = _contextValue();
    const float height = ViewSize().height;
    const M_Rect& f = m_layerFrame;
    auto fromGL = [&](M_Point p) { return c ? c->convertOGLToModel(p) : p; };
    // Flips y from the view's top to the bottom: in a view 100 high, a frame at y 10 with height
    // 20 spans 70 to 90.
    const M_Point a = fromGL(M_Point{f.origin.x, height - f.origin.y - f.size.height});
    const M_Point b = fromGL(M_Point{f.origin.x + f.size.width, height - f.origin.y});
    // The extents lose their fraction, so 20.7 becomes 20, while the origin keeps its own.
    return M_Rect{a, M_Size{std::fabs(std::trunc(b.x - a.x)), std::fabs(std::trunc(b.y - a.y))}};
}

bool HWPI_M_Text::intersectRectangle(M_Rect const& rect) const
{
    const M_Rect& f = m_layerFrame;
    // Starts from the frame's bottom edge and ends at its top. The differences keep their sign
    // here, unlike in getBoundingBox.
    const M_Point a = ToModel(M_Point{f.origin.x, f.origin.y + f.size.height});
    const M_Point b = ToModel(M_Point{f.origin.x + f.size.width, f.origin.y});
    return UT_Util::rectangleIntersectRectangle(rect, M_Rect{a, M_Size{b.x - a.x, b.y - a.y}});
}

void HWPI_M_Text::Register(PLAR_ClassRegistry& registry)
{
    registry.Register("HWPI_M_Text", &HWPI_M_Text::decode);
}

std::shared_ptr<PLAR_Object> HWPI_M_Text::decode(PLAR_Decoder& coder)
{
    auto t = std::make_shared<HWPI_M_Text>();
    t->_textString = coder.decodeStringForKey("textString");
    t->_fontName = coder.decodeStringForKey("fontName");
    t->_color = M_RGBExtend::decodeRgbForKey(coder, "color");
    t->_fontSize = coder.decodeFloatForKey("fontSize");
    t->_layerId = coder.decodeInt32ForKey("layerId");
    t->_align = coder.decodeInt32ForKey("align");
    // Needs the string, font, size and alignment already read. The corners it computes are
    // replaced by the stored ones below, and updateFrame then places the layer from those.
    t->setupAttributedText();
    auto point = [](PLAR_Point p) { return M_Point{float(p.x), float(p.y)}; };
    const PLAR_Rect frame = coder.decodeRectForKey("frame");
    t->_frame = M_Rect{point(frame.origin), M_Size{float(frame.width), float(frame.height)}};
    t->_lowerLeft = point(coder.decodePointForKey("lowerLeft"));
    t->_topRight = point(coder.decodePointForKey("topRight"));
    t->updateFrame();
    return t;
}
