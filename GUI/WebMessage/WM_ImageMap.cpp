/*
 * Turns XML area elements into rectangles and circles and finds the one under a point. addArea()
 * checks an element completely before appending it to m_areas, and test() walks that list in the
 * order of adding, so the order decides between overlapping areas.
 */
#include "GUI/WebMessage/WM_ImageMap.h"

#include "GUI/WebMessage/WM_Constants.h"
#include "GUI/WebMessage/WM_Diagnostics.h"

#include <QDomElement>
#include <QPoint>
#include <QStringList>

#include <cstdint>

#undef WM_SOURCE
#define WM_SOURCE "GUI/WebMessage/WM_ImageMap"

bool WM_ImageMap::addArea(const QDomElement& element)
{
    if (element.tagName() != WM_XML_tags::area)
        return false;
    const QString shape = element.attribute(WM_XML_tags::shape);
    // Tested by presence, because attribute() gives an empty string for a missing href as well as
    // for an empty one.
    const bool hasHref = element.hasAttribute(WM_XML_tags::href);
    // Empty parts are dropped before the count, so "5,5,3," still gives the three numbers of a
    // circle.
    const QStringList coords = element.text().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!(shape == WM_XML_tags::rect || shape == WM_XML_tags::circle)) {
        WM_ASSERT(shape == WM_XML_tags::rect || shape == WM_XML_tags::circle);
        return false;
    }
    if (!hasHref) {
        WM_AssertFailed("href != QString::null", WM_SOURCE, __LINE__);
        return false;
    }
    if (!((shape == WM_XML_tags::rect && coords.size() == 4) || (shape == WM_XML_tags::circle && coords.size() == 3))) {
        WM_ASSERT((shape == WM_XML_tags::rect && coords.size() == 4)
                  || (shape == WM_XML_tags::circle && coords.size() == 3));
        return false;
    }
    AreaInfo info;
    info.href = element.attribute(WM_XML_tags::href);
    info.alt = element.attribute(WM_XML_tags::alt);
    info.shape = shape == WM_XML_tags::rect ? AreaInfo::Rect : AreaInfo::Circle;
    // The count check keeps i within the four coords, and info is local, so a part that is no
    // number leaves m_areas unchanged.
    for (int i = 0; i < coords.size(); ++i) {
        bool ok = false;
        info.coords[i] = coords[i].toInt(&ok);
        if (!ok) {
            WM_ASSERT(ok);
            return false;
        }
    }
    m_areas.push_back(info);
    return true;
}

// Rely on the return value, not on href: a miss empties both strings, but a hit may carry an empty
// href too.
bool WM_ImageMap::test(const QPoint& point, QString& href, QString& alt) const
{
    href.clear();
    alt.clear();
    for (const AreaInfo& area : m_areas) {
        bool inside = false;
        if (area.shape == AreaInfo::Rect) {
            inside = area.coords[0] <= point.x() && point.x() <= area.coords[2] && area.coords[1] <= point.y()
                     && point.y() <= area.coords[3];
        } else {
            // In 64 bits: a far centre or a large radius must not overflow.
            const std::int64_t dx = std::int64_t(point.x()) - area.coords[0];
            const std::int64_t dy = std::int64_t(point.y()) - area.coords[1];
            const std::int64_t r = area.coords[2];
            // The rim counts as inside. With centre 50,50 and radius 10, point 56,58 gives 36 + 64
            // = 100, a hit; 57,58 gives 113, a miss.
            inside = dx * dx + dy * dy <= r * r;
        }
        if (inside) {
            href = area.href;
            alt = area.alt;
            return true;
        }
    }
    return false;
}
