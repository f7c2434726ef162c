/*
 * Fills an outline with holes by turning its contours into triangles, and reads such fills and
 * their points from a keyed archive. The contours are the stored state; the vertex count beside
 * them is derived by genTrianglesFromContours, which the constructor with contours, copy and
 * decode run once their contours are set. The vertices themselves are not kept, so a caller can
 * ask for the count first and then pass an array to be filled. Bounds, hit tests and transforms
 * work straight on the contour points.
 */
#include "GUI/TabletProjects/Archive/HWPI_M_PaintBucket.h"

#include "GUI/TabletProjects/Archive/UT_Util.h"

#include "Service/Geometry/GR_QVTriangulation.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<PLAR_Object> HWPI_CGPoint::decode(PLAR_Decoder& coder)
{
    // A coordinate whose key is absent stays 0, so a record holding only "cgX" = 4 reads as (4,
    // 0).
    auto p = std::make_shared<HWPI_CGPoint>();
    if (coder.containsValueForKey("cgX"))
        p->_x = coder.decodeFloatForKey("cgX");
    if (coder.containsValueForKey("cgY"))
        p->_y = coder.decodeFloatForKey("cgY");
    return p;
}

HWPI_M_PaintBucket::HWPI_M_PaintBucket(std::vector<HWPI_Contour> contours, std::int32_t parentContour, M_RGB color)
    : _contours(std::move(contours)), _parentContour(parentContour), _color(color)
{
    genTrianglesFromContours();
}

// The sum is twice the signed area: (0,0), (1,0), (1,1) gives 1 and so false, the same points
// reversed give -1 and so true. Repeating the first point at the end adds 0 to it. Fewer than
// three points enclose no area and count as not clockwise.
bool HWPI_M_PaintBucket::clockwise(const HWPI_Contour& c)
{
    if (c.size() < 3)
        return false;
    float sum = 0.0f;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const M_Point& a = c[i];
        const M_Point& b = c[(i + 1) % c.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum < 0.0f;
}

std::uint32_t HWPI_M_PaintBucket::genTrianglesFromContours(float* vertices, std::uint32_t capacity)
{
    // Cleared first, so that the early return for a bad parent index leaves 0 and not an old
    // count.
    _num = 0;
    if (_contours.empty() || _parentContour < 0 || std::size_t(_parentContour) >= _contours.size())
        return 0;
    GR_QVTriangulation tri(nullptr);
    auto add = [&tri](const M_Point& p) {
        GR_TriangulationPoint tp;
        tp.x = double(p.x);
        tp.y = double(p.y);
        tri.points.AddPoint(tp);
    };
    const HWPI_Contour& parent = _contours[std::size_t(_parentContour)];
    tri.points.BeginPath();
    for (const M_Point& p : parent)
        add(p);
    tri.points.EndPath();
    const bool parentClockwise = clockwise(parent);
    for (std::size_t i = 0; i < _contours.size(); ++i) {
        if (i == std::size_t(_parentContour))
            continue;
        const HWPI_Contour& hole = _contours[i];
        tri.points.BeginPath();
        // A hole with the parent's orientation is fed backwards, so that the two run opposite
        // ways. Either branch leaves out one end point: a closed hole A B C A goes in as A C B or
        // as A B C, without the repeated point.
        if (clockwise(hole) == parentClockwise) {
            for (std::size_t k = hole.size(); k-- > 1;)
                add(hole[k]);
        } else {
            for (std::size_t k = 0; k + 1 < hole.size(); ++k)
                add(hole[k]);
        }
        tri.points.EndPath();
    }
    tri.Triangulate(false);
    const std::size_t count = tri.triangles.size() * 5;
    _num = std::uint32_t(std::min<std::size_t>(count, 0xFFFFFFFFu));
    if (vertices) {
        std::uint32_t written = 0;
        // Writing stops at the capacity, but _num keeps the full count, so the result can exceed
        // what was written: two triangles with room for 7 vertices write 7 and return 10.
        auto put = [&](int index) {
            if (written >= capacity)
                return;
            const GR_TriangulationPoint& p = tri.points[index];
            vertices[2 * written] = float(p.x);
            vertices[2 * written + 1] = float(p.y);
            ++written;
        };
        for (std::size_t t = tri.triangles.size(); t-- > 0;) {
            const GR_Delaunay::Triangle& tr = tri.triangles[t];
            // With its first and last corners doubled, each triangle can follow another in one
            // triangle strip: a a b c c d d e f f draws abc and def, and the strip triangles
            // between them have no area.
            put(tr.a);
            put(tr.a);
            put(tr.b);
            put(tr.c);
            put(tr.c);
        }
    }
    return _num;
}

M_Rect HWPI_M_PaintBucket::getBoundingBox() const
{
    bool any = false;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const HWPI_Contour& c : _contours) {
        for (const M_Point& p : c) {
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    // Without points the result is what the formula below gives for a minimum of 9999 and a
    // maximum of -9999: -9999 - 9999 + 1 = -19997. The negative size marks the box as empty.
    if (!any)
        return M_Rect{{9999.0f, 9999.0f}, {-19997.0f, -19997.0f}};
    // Sizes include both end coordinates: points from x = 2 to x = 5 give a width of 4.
    return M_Rect{{x0, y0}, {x1 - x0 + 1.0f, y1 - y0 + 1.0f}};
}

// Tests the segments between neighbouring points only. The edge from the last point back to the
// first counts only if the contour repeats its first point, and a contour of one point adds
// nothing.
bool HWPI_M_PaintBucket::intersectRectangle(const M_Rect& rect) const
{
    for (const HWPI_Contour& c : _contours) {
        for (std::size_t i = 0; i + 1 < c.size(); ++i) {
            if (UT_Util::lineIntersectRectangle(rect, c[i], c[i + 1]))
                return true;
        }
    }
    return false;
}

// Scales and rotates about c, then moves by t. With t = (10,0), c = (1,1), a = 0 and s = 2, the
// point (2,1) becomes (13,1). The number of points stays the same and _num is left as it was.
void HWPI_M_PaintBucket::applyTransformToGraphic(M_Point t, M_Point c, float a, float s)
{
    const double ca = std::cos(double(a)), sa = std::sin(double(a));
    for (HWPI_Contour& contour : _contours) {
        for (M_Point& p : contour) {
            // Both offsets are taken before p.x is overwritten, because the new y also depends on
            // the old x.
            const float dx = (p.x - c.x) * s, dy = (p.y - c.y) * s;
            p.x = float(double(t.x) + double(c.x) + (double(dx) * ca - double(dy) * sa));
            p.y = float(double(t.y) + double(c.y) + (double(dx) * sa + double(dy) * ca));
        }
    }
}

HWPI_GraphicPtr HWPI_M_PaintBucket::copy() const
{
    auto b = std::make_shared<HWPI_M_PaintBucket>();
    b->_contours = _contours;
    b->_parentContour = _parentContour;
    b->_color = _color;
    b->genTrianglesFromContours();
    return b;
}

std::shared_ptr<PLAR_Object> HWPI_M_PaintBucket::decode(PLAR_Decoder& coder)
{
    auto b = std::make_shared<HWPI_M_PaintBucket>();
    // Replaces the default of -1, so an archive without "parent" takes its first contour as the
    // outline.
    b->_parentContour = 0;
    if (coder.containsValueForKey("numverts"))
        b->_num = std::uint32_t(coder.decodeInt32ForKey("numverts"));
    auto contoursOf = [&coder](const char* key) {
        const auto outer = std::dynamic_pointer_cast<PLAR_ArrayObject>(coder.decodeObjectForKey(key));
        // Reports the wrong type only if the coder has not already failed, which leaves an earlier
        // error in place.
        if (!outer && !coder.failed())
            coder.fail("a bucket's contours are not a list");
        return outer;
    };
    if (coder.containsValueForKey("contours")) {
        const auto outer = contoursOf("contours");
        if (!outer)
            return nullptr;
        for (const auto& item : outer->items) {
            const auto* inner = dynamic_cast<const PLAR_ArrayObject*>(item.get());
            if (!inner) {
                coder.fail("a bucket's contour is not a list");
                return nullptr;
            }
            HWPI_Contour contour;
            contour.reserve((inner->items.size() + 1) / 2);
            // The list is flat, x and y in turn. An odd last value becomes a point with y = 0: 1,
            // 2, 3 gives (1,2) and (3,0). A y that is present but not a number is still an error.
            for (std::size_t i = 0; i < inner->items.size(); i += 2) {
                const auto* x = dynamic_cast<const PLAR_NumberObject*>(inner->items[i].get());
                const auto* y = i + 1 < inner->items.size()
                                    ? dynamic_cast<const PLAR_NumberObject*>(inner->items[i + 1].get())
                                    : nullptr;
                if (!x || (i + 1 < inner->items.size() && !y)) {
                    coder.fail("a contour value is not a number");
                    return nullptr;
                }
                contour.push_back(M_Point{float(x->AsReal()), y ? float(y->AsReal()) : 0.0f});
            }
            b->_contours.push_back(std::move(contour));
        }
    } else if (coder.containsValueForKey("newcontours")) {
        // Read only when "contours" is absent; here each contour lists HWPI_CGPoint records
        // instead of plain numbers.
        const auto outer = contoursOf("newcontours");
        if (!outer)
            return nullptr;
        for (const auto& item : outer->items) {
            const auto* inner = dynamic_cast<const PLAR_ArrayObject*>(item.get());
            if (!inner) {
                coder.fail("a bucket's contour is not a list");
                return nullptr;
            }
            HWPI_Contour contour;
            contour.reserve(inner->items.size());
            for (const auto& point : inner->items) {
                const auto* p = dynamic_cast<const HWPI_CGPoint*>(point.get());
                if (!p) {
                    coder.fail("a contour point is not a point");
                    return nullptr;
                }
                contour.push_back(M_Point{p->_x, p->_y});
            }
            b->_contours.push_back(std::move(contour));
        }
    } else {
        b->_num = 0;
    }
    if (coder.containsValueForKey("parent"))
        b->_parentContour = coder.decodeInt32ForKey("parent");
    if (coder.containsValueForKey("colour"))
        b->_color = M_RGBExtend::decodeRgbForKey(coder, "colour");
    if (coder.failed())
        return nullptr;
    // A stored count that disagrees with the contours would size the vertex
    // arrays wrongly (too small: overrun; too large: vertices never
    // written), so the count always comes from the triangulation.
    b->genTrianglesFromContours();
    return b;
}
