/*
 * Stores, copies and looks up the styles of page elements. A style is a list of contour paths, a
 * background and a pen; a page style adds a paper format and builds its default frame from it. An
 * element keeps a style id and a pen of its own, and resolves the id through the single repository
 * at each GetStyle call. The repository maps ids to raw pointers and holds ownership in a separate
 * container, so one style may stand under several ids.
 */
#include "Service/Geometry/GR_PageElementStyle.h"

#include "Service/Geometry/GR_ColorResolverInterface.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Geometry/GR_PageStyle.h"
#include "Service/Geometry/GR_StyleableElement.h"

#include "Service/Color/CM_Color.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"

#include <cmath>
#include <utility>
#include <vector>

CVN_REGISTER_STORED_CLASS(GR_PageElementStyle, "GR_PageElementStyle", GR_PageElementStyle::kTypeId)
CVN_REGISTER_STORED_CLASS(GR_PageStyle, "GR_PageStyle", GR_PageStyle::kTypeId)
CVN_REGISTER_STORED_CLASS(GR_PageElmPenStyle, "GR_PageElmPenStyle", GR_PageElmPenStyle::kTypeId)

namespace {

// A stored path is at least its 16-bit point count.
constexpr unsigned kSmallestPath = 2;
// What follows the paths of an element style: background and pen.
constexpr unsigned kStyleTail = 4 + GR_PageElmPenStyle::kStoredSize;

} // namespace

void GR_StorePageColor(CPersistentStore& store, const VS_RGBA& color)
{
    // The stored order is red, blue, green, alpha. GR_LoadPageColor reads in the same order, so
    // the two must stay matched or green and blue trade places.
    store << color.r << color.b << color.g << color.a;
}

VS_RGBA GR_LoadPageColor(CPersistentStore& store)
{
    VS_RGBA color;
    store >> color.r >> color.b >> color.g >> color.a;
    return color;
}

// Pen.

void GR_PageElmPenStyle::Load(CPersistentStore& store)
{
    // Both values are read before either member is set, so a read that throws leaves the pen as it
    // was.
    unsigned width = 0;
    store >> width;
    const VS_RGBA color = GR_LoadPageColor(store);
    m_width = width;
    m_color = color;
}

void GR_PageElmPenStyle::Store(CPersistentStore& store) const
{
    store << m_width;
    GR_StorePageColor(store, m_color);
}

void GR_PageElmPenStyle::SetColorFromID(const CM_ColorId_t& id, const GR_ColorResolverInterface* ops)
{
    // Black is the result for a null resolver, for an id that yields no CM_Color and for a colour
    // that is not solid.
    m_color = VS_RGBA(0, 0, 0, 255);
    if (!ops)
        return;
    const CM_StylizedColor found = ops->GetColor(id);
    const auto* solid = dynamic_cast<const CM_Color*>(found.GetBaseColorObj());
    if (solid && solid->GetColorType() == CM_Color::eSolid)
        m_color = solid->GetColor(found.GetStyleId());
}

// Element style.

GR_PageElementStyle::GR_PageElementStyle(Type type)
    : m_type(type)
{}

GR_PageElementStyle::~GR_PageElementStyle() = default;

GR_Box2d GR_PageElementStyle::GetContourBox() const
{
    // Paths without points are skipped so that their control boxes cannot affect the union. If no
    // path has points, the default-constructed box is returned.
    GR_Box2d box;
    for (const GR_BezierPath2d& path : m_contour)
        if (path.GetPointCount() > 0)
            box.Add(path.GetControlBox());
    return box;
}

GR_PageElementStyle* GR_PageElementStyle::Duplicate() const
{
    // The caller owns the copy until it is passed to the repository, which takes ownership when a
    // style is added.
    auto* copy = new GR_PageElementStyle(m_type);
    Duplicate_priv(copy);
    return copy;
}

void GR_PageElementStyle::Duplicate_priv(GR_PageElementStyle* other) const
{
    other->m_type = m_type;
    other->m_contour = m_contour;
    other->m_pen = m_pen;
    other->m_background = m_background;
}

void GR_PageElementStyle::Load(CPersistentStore& store)
{
    int type = 0;
    int count = 0;
    store >> type >> count;
    if (count < 0)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    // Compares the least space the data can take with what the stream has left before any path is
    // created: 3 paths need at least 3 * 2 + kStyleTail bytes. The count is widened first so that
    // the product cannot overflow an int.
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestPath + kStyleTail);
    std::list<GR_BezierPath2d> paths;
    for (int i = 0; i < count; ++i) {
        paths.emplace_back();
        store >> paths.back();
    }
    const VS_RGBA background = GR_LoadPageColor(store);
    GR_PageElmPenStyle pen;
    pen.Load(store);
    m_type = static_cast<Type>(type);
    // Members change only after all reads have succeeded. The splice appends to the contour
    // already present, which is why GR_PageStyle::Load empties it beforehand.
    m_contour.splice(m_contour.end(), paths);
    m_background = background;
    m_pen = pen;
}

void GR_PageElementStyle::Store(CPersistentStore& store) const
{
    store << static_cast<int>(m_type) << static_cast<unsigned long>(m_contour.size());
    for (const GR_BezierPath2d& path : m_contour)
        store << path;
    GR_StorePageColor(store, m_background);
    m_pen.Store(store);
}

// Page style.

GR_PageStyle::GR_PageStyle()
    : GR_PageStyle(UT_String("default style"), UT_PageFormat::eLetter, UT_PageFormat::ePortrait)
{}

GR_PageStyle::GR_PageStyle(const UT_String&, UT_PageFormat::eFormat format, UT_PageFormat::eOrientation orientation)
    : GR_PageElementStyle(ePageStyle)
    , m_format(format, orientation)
{
    BuildStyle();
}

// Scales the height so that the width becomes kPageWidth, dropping any fraction: a sheet twice as
// tall as it is wide gives 2 * kPageWidth. A zero width gives 0 instead of a division by zero.
int GR_PageStyle::PageHeight(int width, int height)
{
    if (width == 0)
        return 0;
    return static_cast<int>(float(height) * float(kPageWidth) / float(width));
}

void GR_PageStyle::BuildStyle()
{
    m_format.refreshSize();
    const int h = PageHeight(m_format.size().width(), m_format.size().height());
    const int half = h / 2;
    using P = GR_BezierPath2d::Point;
    const float x0 = -float(kPageWidth / 2), x1 = float(kPageWidth / 2);
    // The upper edge takes the remainder of the halving, so an odd height is kept in full: h = 5
    // gives half = 2 and a frame from -2 to 3.
    const float y0 = float(-half), y1 = float(h - half);
    GR_BezierPath2d frame;
    // The first corner is repeated at the end to close the frame.
    frame.SetChecked({P(x0, y0), P(x0, y1), P(x1, y1), P(x1, y0), P(x0, y0)}, {}, 1);
    m_contour = {frame};
    m_pen.SetWidth(1);
    m_background = VS_RGBA(255, 255, 255, 255);
    m_pen.SetColor(VS_RGBA(0, 0, 0, 255));
}

GR_PageElementStyle* GR_PageStyle::Duplicate() const
{
    // The new page style already has a default frame; Duplicate_priv assigns the contour over it,
    // so the copy does not end up with two.
    auto* copy = new GR_PageStyle();
    Duplicate_priv(copy);
    return copy;
}

void GR_PageStyle::Duplicate_priv(GR_PageStyle* other) const
{
    GR_PageElementStyle::Duplicate_priv(static_cast<GR_PageElementStyle*>(other));
    other->m_format = m_format;
}

void GR_PageStyle::Load(CPersistentStore& store)
{
    // The stored frame replaces the default one a new page style is built
    // with; appended, every load would add a frame.
    std::list<GR_BezierPath2d> kept;
    // Swapped aside instead of cleared, so the old frame can be put back if the base load throws.
    kept.swap(m_contour);
    try {
        GR_PageElementStyle::Load(store);
    } catch (...) {
        m_contour.swap(kept);
        throw;
    }
    int format = 0;
    store >> format;
    // The range is checked on the plain int, before the value is cast to the enumeration.
    if (format < UT_PageFormat::eLegal || format > UT_PageFormat::eCustom)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    // The stream holds a format but no orientation, so a loaded page style is given portrait.
    m_format = UT_PageFormat(static_cast<UT_PageFormat::eFormat>(format), UT_PageFormat::ePortrait);
}

void GR_PageStyle::Store(CPersistentStore& store) const
{
    GR_PageElementStyle::Store(store);
    store << static_cast<int>(m_format.format());
}

// Styleable element.

GR_StyleableElement::~GR_StyleableElement() = default;

void GR_StyleableElement::SetStyleID(const UT_Id& id, bool adjust)
{
    const UT_Id previous = m_styleId;
    // The new id is in place before the hook runs, so an OnStyleChanged override that calls
    // GetStyle resolves the new style; the old id reaches it as the argument.
    m_styleId = id;
    OnStyleChanged(previous, adjust);
}

GR_PageElementStyle* GR_StyleableElement::GetStyle() const
{
    return GR_PageElementStyleRepository::Instance().GetStyle(m_styleId);
}

void GR_StyleableElement::LoadStyle(CPersistentStore& store)
{
    UT_Id id{0};
    bool reserved = false;
    bool flag = false;
    GR_PageElmPenStyle pen;
    // StoreStyle writes false in the second position. It is read only to keep the fields after it
    // aligned, then dropped.
    store >> id >> reserved >> flag;
    pen.Load(store);
    m_styleId = id;
    m_styleFlag = flag;
    m_penStyle = pen;
}

void GR_StyleableElement::StoreStyle(CPersistentStore& store) const
{
    store << m_styleId << false << m_styleFlag;
    m_penStyle.Store(store);
}

void GR_StyleableElement::OnStyleChanged(const UT_Id&, bool) {}

// Repository.

namespace {

// A white style of the kind with the default pen: a 4:3 rectangle for a
// panel; for a bubble an oval whose tail points down to the left, where a
// speaker stands below it.
GR_PageElementStyle* PlainStyle(GR_PageElementStyle::Type type)
{
    using P = GR_BezierPath2d::Point;
    std::vector<P> points;
    if (type == GR_PageElementStyle::eSpeechBubble) {
        constexpr double kPi = 3.14159265358979323846;
        constexpr double kRx = 1000.0, kRy = 600.0;
        // The tail leaves the oval between these angles (degrees).
        constexpr double kTailFrom = 235.0, kTailTo = 255.0;
        constexpr int kSteps = 40;
        for (int i = 0; i <= kSteps; ++i) {
            // Starts at 255 degrees and sweeps 340 degrees in 40 steps of 8.5, ending at 595,
            // which is 235 again. The 20 degrees left open are bridged by the tail: from about
            // (-574, -491) to its tip and back to the first point, about (-259, -580).
            const double degrees = kTailTo + (360.0 - (kTailTo - kTailFrom)) * i / kSteps;
            const double a = degrees * kPi / 180.0;
            points.emplace_back(GR_Point2d(kRx * std::cos(a), kRy * std::sin(a)));
        }
        points.emplace_back(GR_Point2d(-750.0, -1000.0));
        points.push_back(points.front());
    } else {
        for (const GR_Point2d& corner : {GR_Point2d(-1000, -750), GR_Point2d(-1000, 750), GR_Point2d(1000, 750),
                                         GR_Point2d(1000, -750), GR_Point2d(-1000, -750)})
            points.emplace_back(corner);
    }
    GR_BezierPath2d frame;
    frame.SetChecked(std::move(points), {}, 1);
    auto* style = new GR_PageElementStyle(type);
    style->SetFrameCountour({frame});
    style->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
    style->GetPenStyle().SetColor(VS_RGBA(0, 0, 0, 255));
    return style;
}

} // namespace

GR_PageElementStyleRepository& GR_PageElementStyleRepository::Instance()
{
    static GR_PageElementStyleRepository repository;
    return repository;
}

GR_PageElementStyle* GR_PageElementStyleRepository::GetStyle(const UT_Id& id) const
{
    const auto it = m_styles.find(id);
    if (it != m_styles.end())
        return it->second;
    // An unknown id gets the map's first style, and an empty map gives null. Callers that need an
    // exact match use FindStyleOfType.
    return m_styles.empty() ? nullptr : m_styles.begin()->second;
}

void GR_PageElementStyleRepository::Own(GR_PageElementStyle* style)
{
    // Ownership is keyed by the pointer, so a style added under a second id does not get a second
    // unique_ptr, which would delete it twice.
    if (style && !m_owned.count(style))
        m_owned.emplace(style, std::unique_ptr<GR_PageElementStyle>(style));
}

UT_Id GR_PageElementStyleRepository::AddStyle(GR_PageElementStyle* style)
{
    // A default-constructed id is a new unique one, unlike UT_Id{0}.
    const UT_Id id;
    AddStyleWithID(style, id);
    return id;
}

void GR_PageElementStyleRepository::AddStyleWithID(GR_PageElementStyle* style, const UT_Id& id)
{
    if (!style)
        return;
    Own(style);
    // An id already in use is pointed at the new style. The replaced one stays in m_owned, so
    // pointers handed out earlier remain valid.
    m_styles[id] = style;
}

GR_PageElementStyle* GR_PageElementStyleRepository::FindStyleOfType(const UT_Id& id,
                                                                    GR_PageElementStyle::Type type) const
{
    const auto it = m_styles.find(id);
    return it != m_styles.end() && it->second && it->second->GetType() == type ? it->second : nullptr;
}

UT_Id GR_PageElementStyleRepository::StyleForNewElement(GR_PageElementStyle::Type type)
{
    // Reuses the first style of the kind in map order. A plain one is built only when there is
    // none, and later calls then find it here.
    for (const auto& [id, style] : m_styles)
        if (style && style->GetType() == type)
            return id;
    return AddStyle(PlainStyle(type));
}

void GR_PageElementStyleRepository::ResetForTesting()
{
    // The raw pointers are dropped before their owners, so the map does not hold pointers to
    // deleted styles. Pointers obtained from GetStyle earlier end with this call.
    m_styles.clear();
    m_owned.clear();
}
