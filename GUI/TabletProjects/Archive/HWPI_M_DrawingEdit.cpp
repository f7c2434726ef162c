// The editing operations of a tablet-app drawing: pushing and popping
// graphics, selections by rectangle, and changes to a selection.

#include "GUI/TabletProjects/Archive/HWPI_M_BrushStroke.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Drawing.h"

#include <algorithm>
#include <set>

namespace {

// An inverted box, the same one an empty stroke reports: its far corner is at -9999, so merging it
// with a real box changes nothing.
constexpr M_Rect kEmptySelectionBox{{9999.0f, 9999.0f}, {-19998.0f, -19998.0f}};

} // namespace

void HWPI_M_Drawing::pushGraphic(HWPI_GraphicPtr graphic, bool /*putBehind*/)
{
    if (!graphic)
        return;
    // The app appends whatever the flag asks, and records so.
    _col.push_back(std::move(graphic));
    // One flag per push; false makes popGraphic take this graphic from the end of the list again.
    _pushOrder.push_back(false);
    flushOptimizedRepresentation();
    modified();
}

// Undoes the latest push: a true flag takes the front graphic, a false one the back. Once the
// flags have run out, the back graphic goes. With graphics A, B, C and flags false, true, three
// calls return A, C and B. An empty drawing gives null and reports no change.
HWPI_GraphicPtr HWPI_M_Drawing::popGraphic()
{
    HWPI_GraphicPtr removed;
    if (!_pushOrder.empty() && !_col.empty()) {
        if (_pushOrder.back()) {
            removed = _col.front();
            _col.erase(_col.begin());
        } else {
            removed = _col.back();
            _col.pop_back();
        }
        _pushOrder.pop_back();
    } else {
        _pushOrder.clear();
        if (!_col.empty()) {
            removed = _col.back();
            _col.pop_back();
        }
    }
    if (removed) {
        flushOptimizedRepresentation();
        modified();
    }
    return removed;
}

void HWPI_M_Drawing::removeTextGraphic(const HWPI_M_Graphic* text)
{
    // Looks for the very object by address; the pointer is only compared, never followed.
    const auto it = std::find_if(_col.begin(), _col.end(), [text](const HWPI_GraphicPtr& g) { return g.get() == text; });
    if (it == _col.end())
        return;
    _col.erase(it);
    modified();
}

void HWPI_M_Drawing::deleteBkgImage()
{
    if (!_bkgImageLayer)
        return;
    _bkgImageLayer.reset();
    modified();
}

// Graphics below the boundary were there when the last eraser stroke was noted, and they are
// selected as one group. With five graphics, boundary 3 and a rectangle meeting 1 and 4, the
// result is 0, 1, 2, 4; if it meets only 4, the result is 4 alone.
std::vector<std::uint32_t> HWPI_M_Drawing::getGraphicsFromSelection(const M_Rect& rect) const
{
    // A boundary beyond the graphics (or negative) is no boundary.
    const std::size_t boundary =
        _lastEraserStrokeId >= 0 && std::size_t(_lastEraserStrokeId) <= _col.size() ? std::size_t(_lastEraserStrokeId)
                                                                                      : 0;
    // Both answers are gathered in one walk, because whether the group was touched is known only
    // at the end.
    std::vector<std::uint32_t> touching, withBelow;
    bool touchedBelow = false;
    for (std::size_t i = 0; i < _col.size(); ++i) {
        const bool meets = _col[i]->intersectRectangle(rect);
        const bool below = i < boundary;
        if (meets)
            touching.push_back(std::uint32_t(i));
        if (meets || below)
            withBelow.push_back(std::uint32_t(i));
        touchedBelow = touchedBelow || (meets && below);
    }
    return touchedBelow ? withBelow : touching;
}

std::vector<std::uint32_t> HWPI_M_Drawing::getTopMostGraphicFromSelection(const M_Rect& rect) const
{
    // Walks from the top of the list down; testing before the decrement stops the unsigned index
    // at 0.
    for (std::size_t i = _col.size(); i-- > 0;) {
        if (_col[i]->intersectRectangle(rect))
            return {std::uint32_t(i)};
    }
    return {};
}

std::shared_ptr<HWPI_M_TextGraphic> HWPI_M_Drawing::pickupTopMostTextGraphic(M_Point p) const
{
    // The point is tested as a rectangle one unit wide and high with its origin at p.
    const M_Rect spot{p, {1.0f, 1.0f}};
    for (const HWPI_GraphicPtr& g : _col) {
        if (g->isTextObject() && g->intersectRectangle(spot))
            return std::static_pointer_cast<HWPI_M_TextGraphic>(g);
    }
    return nullptr;
}

M_Rect HWPI_M_Drawing::getBoundingBoxFromSelection(const std::vector<std::uint32_t>& selection) const
{
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (std::uint32_t i : selection) {
        if (i >= _col.size())
            continue;
        const M_Rect b = _col[i]->getBoundingBox();
        const float bx1 = b.origin.x + b.size.width, by1 = b.origin.y + b.size.height;
        // The first valid box seeds the corners; starting from the zeros would stretch the result
        // to the coordinate origin.
        if (!any) {
            x0 = b.origin.x;
            y0 = b.origin.y;
            x1 = bx1;
            y1 = by1;
            any = true;
            continue;
        }
        x0 = std::min(x0, b.origin.x);
        y0 = std::min(y0, b.origin.y);
        x1 = std::max(x1, bx1);
        y1 = std::max(y1, by1);
    }
    if (!any)
        return kEmptySelectionBox;
    return M_Rect{{x0, y0}, {x1 - x0, y1 - y0}};
}

void HWPI_M_Drawing::deleteSelection(const std::vector<std::uint32_t>& selection)
{
    // The set drops duplicates and sorts, and erasing from the highest index down keeps the lower
    // ones valid: 1, 3, 3 erases 3 and then 1.
    const std::set<std::uint32_t> indices(selection.begin(), selection.end());
    bool removed = false;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        if (*it < _col.size()) {
            _col.erase(_col.begin() + *it);
            removed = true;
        }
    }
    if (removed)
        modified();
}

void HWPI_M_Drawing::applyTransformation(const std::vector<std::uint32_t>& selection, M_Point t, M_Point c, float a,
                                         float s)
{
    bool changed = false;
    for (std::uint32_t i : selection) {
        if (i < _col.size()) {
            // An index listed twice is transformed twice, since duplicates are not dropped here as
            // they are in deleteSelection.
            _col[i]->applyTransformToGraphic(t, c, a, s);
            changed = true;
        }
    }
    if (changed)
        modified();
}

void HWPI_M_Drawing::changeStrokeColours(M_RGB colour, const std::vector<std::uint32_t>& ids)
{
    bool changed = false;
    for (std::uint32_t id : ids) {
        // Ids count from 1, unlike the indices of the selection methods: id 3 means _col[2], and 0
        // means no graphic.
        if (id == 0 || id > _col.size())
            continue;
        auto* g = dynamic_cast<HWPI_M_StrokeGraphic*>(_col[id - 1].get());
        // Erasers ignore setColour, so counting them would report a change that did not happen.
        if (!g || dynamic_cast<HWPI_M_EraserStroke*>(g))
            continue;
        g->setColour(colour);
        changed = true;
    }
    if (changed)
        modified();
}
