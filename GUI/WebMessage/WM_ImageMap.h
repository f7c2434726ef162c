#pragma once

// WM_ImageMap: the clickable areas over a message picture, each a link with
// an alternative text; the first area added that holds a point wins.

#include <QString>

#include <vector>

class QDomElement;
class QPoint;

class WM_ImageMap
{
public:
    struct AreaInfo
    {
        enum Shape { Rect = 0, Circle = 1 };
        QString href;
        QString alt;
        Shape shape = Rect;
        int coords[4] = {0, 0, 0, 0}; // left, top, right, bottom; or x, y, radius
    };

    WM_ImageMap() = default;
    virtual ~WM_ImageMap() = default;
    WM_ImageMap(const WM_ImageMap&) = default;
    WM_ImageMap& operator=(const WM_ImageMap&) = default;

    // An "area" element: shape "rect" (four numbers) or "circle" (three),
    // an href attribute (perhaps empty). False, adding nothing, otherwise.
    bool addArea(const QDomElement& element);
    bool test(const QPoint& point, QString& href, QString& alt) const;
    const std::vector<AreaInfo>& areas() const { return m_areas; }

private:
    std::vector<AreaInfo> m_areas;
};
