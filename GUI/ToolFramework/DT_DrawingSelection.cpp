/*
 * Holds the objects picked in a drawing, changes and measures that set, and writes it to and reads
 * it from a store. Vector objects sit in a map by layer, each value a pair of filled contours
 * (first) and line strokes (second); texts are a list and page elements a numbered container.
 * Picking a layer or text that lies in a group widens to the whole group: PrimaryNode finds the
 * group's top node and the node overload of AddToSelection takes in its leaves. For storing,
 * contours and lines become regions, sets of indices into a list of strokes. Reading goes the
 * other way: strokes are found again by equal paths, contours by having exactly the strokes of a
 * region.
 */
#include "GUI/ToolFramework/DT_DrawingSelection.h"

#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Files from this version on hold a part count.
constexpr int kFirstVersionWithParts = 64;

// The test that adding a whole layer, adding by stroke and restoring apply before a stroke enters
// a layer's second set. The stroke must not be null.
bool IsLineStroke(GR_VectorStroke const* stroke)
{
    const auto type = stroke->GetLineStyle().GetLineType();
    return type == GR_LineStyle::eColored || type == GR_LineStyle::eHairline || type == GR_LineStyle::eThick;
}

// Null is allowed and reads as unfilled, so the result of a contour search can be passed in
// unchecked.
bool IsFilled(GR_Contour const* contour)
{
    return contour && static_cast<bool>(contour->GetInsideColor());
}

// A layer directly under the root is its own primary node and so not grouped. With root > group >
// layer the primary node is the group, which differs from the layer's node, and the answer is
// true. A layer without a node counts as ungrouped.
bool InsideGroup(GR_Layer const& layer)
{
    UT_Node const* node = layer.GetLayerNode();
    return node && DT_DrawingSelection::PrimaryNode(node) != node;
}

bool InsideGroup(GR_TextLayer const& text)
{
    UT_Node const* node = text.GetTextNode();
    return node && DT_DrawingSelection::PrimaryNode(node) != node;
}

// Gives the stroke's place in the list, appending it when absent, so regions sharing a stroke
// share one index. With {a, b}, asking for b gives 1; asking for c appends it and gives 2.
std::uint32_t IndexOf(std::vector<GR_VectorStroke const*>& strokes, GR_VectorStroke const* stroke)
{
    auto it = std::find(strokes.begin(), strokes.end(), stroke);
    if (it != strokes.end())
        return std::uint32_t(it - strokes.begin());
    strokes.push_back(stroke);
    return std::uint32_t(strokes.size() - 1);
}

// Writes the depth, then the indices from the top down, in the form the path operator>> below
// reads. An empty position is a lone 0.
void StorePosition(CPersistentStore& store, UT_NodePosition const& position)
{
    store << std::uint32_t(position.Path().size());
    for (unsigned index : position.Path())
        store << std::uint32_t(index);
}

// Reads what StorePosition wrote. The translation, when there is one, is applied to the complete
// position, so it can map a layer to its new place after nodes were moved; null keeps the stored
// position.
UT_NodePosition ReadPosition(CPersistentStore& store, DT_DrawingSelection::LayerTranslate const* translate)
{
    std::vector<unsigned int> path;
    store >> path;
    UT_NodePosition position;
    for (unsigned index : path)
        position.Append(index);
    if (translate)
        position = (*translate)(position);
    return position;
}

// The element's layer index back as it was; the index names a record, so
// its id brings it back.
void PutLayerIndexBack(GR_PageElementObj& element, int index)
{
    // An index outside the element's present list leaves the current layer alone.
    if (index >= 0 && index < element.GetLayerCount())
        element.SetCurrentById(element.GetLayers()[std::size_t(index)].id);
}

// The returned access is dropped. Store and Restore come here right after putting an element's
// layer index back; contexts that are not vector tool contexts are passed over.
void RepointAccess(DT_ToolContext& context)
{
    if (auto* vector = dynamic_cast<DT_VectorToolContext*>(&context))
        vector->GetCurrentDrawingAccess();
}

// A zone's colour is a side colour of its strokes: without any, a layer has
// no filled zone, and its topology need not be built to say so.
bool HasSideColour(GR_Layer const& layer)
{
    for (GR_VectorStroke const* stroke : layer.GetStrokes())
        if (stroke->GetColor(GR_VectorStroke::eSide0) || stroke->GetColor(GR_VectorStroke::eSide1))
            return true;
    return false;
}

// Calls f for the filled contours in pre-order, leaving out outline contours. The topology is
// brought up to date before the walk. The walk steps on from c after f returns, so f must not
// change the layer's strokes or contours.
template <class F>
void ForEachFilledContour(GR_Layer const& layer, F f)
{
    if (!HasSideColour(layer))
        return;
    layer.UpdateTopology();
    for (GR_Contour* c = layer.GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
        if (!c->IsOutlineContour() && IsFilled(c))
            f(c);
}

} // namespace

// Page elements.

void DT_DrawingSelection::PageElementContainer::Place(GR_PageElementObj* element, std::uint32_t number)
{
    // A taken number moves up to the next free one: with 3 and 4 in use, asking for 3 gives 5. The
    // element must not be held yet, or its old number would stay behind in m_zOrder; insert checks
    // for that and add erases first.
    while (m_zOrder.count(number))
        ++number;
    m_zOrder[number] = element;
    m_elements[element] = number;
}

// The number kept in m_elements is the key into m_zOrder, so that entry goes first, while the
// iterator still gives it.
bool DT_DrawingSelection::PageElementContainer::erase(GR_PageElementObj* element)
{
    auto it = m_elements.find(element);
    if (it == m_elements.end())
        return false;
    m_zOrder.erase(it->second);
    m_elements.erase(it);
    return true;
}

void DT_DrawingSelection::PageElementContainer::clear()
{
    m_zOrder.clear();
    m_elements.clear();
}

// Uses the element's z order on its page when the page knows it. Without a page, or when the page
// answers a negative number, the element goes above those held: with 2 and 7 held it gets 8, in an
// empty container 0. Null and elements already held change nothing.
void DT_DrawingSelection::PageElementContainer::insert(GR_PageObj* page, GR_PageElementObj* element)
{
    if (!element || contains(element))
        return;
    std::uint32_t number = 0;
    const int onPage = page ? page->GetPageElementZOrder(element) : -1;
    if (onPage >= 0)
        number = std::uint32_t(onPage);
    else if (!m_zOrder.empty())
        number = m_zOrder.rbegin()->first + 1;
    Place(element, number);
}

void DT_DrawingSelection::PageElementContainer::add(PageElementContainer const& other)
{
    // Adding a container to itself would erase from the very map the loop below is walking.
    if (&other == this)
        return;
    for (auto const& [number, element] : other.m_zOrder) {
        // An element held already gives up its old number and takes the other container's, which
        // keeps the two maps one to one.
        erase(element);
        Place(element, number);
    }
}

// Queries.

DT_DrawingSelection::~DT_DrawingSelection() = default;

// Climbs until the parent is the root, the node without a parent of its own. In root > group >
// inner group > layer, the layer, the inner group and the group all give the outer group. The root
// gives itself, null gives null.
UT_Node const* DT_DrawingSelection::PrimaryNode(UT_Node const* node)
{
    if (!node)
        return nullptr;
    while (node->GetParent() && node->GetParent()->GetParent())
        node = node->GetParent();
    return node;
}

UT_Node const* DT_DrawingSelection::PrimaryNode(GR_Layer const& layer)
{
    return PrimaryNode(layer.GetLayerNode());
}

// Names the four kinds that IsInSelection and AddToSelection understand. A null object is not
// selectable, as each cast of it yields null.
bool DT_DrawingSelection::IsSelectable(GR_ManipulableObj* object)
{
    return dynamic_cast<GR_SolidContourData*>(object) || dynamic_cast<GR_StyledStrokeData*>(object)
           || dynamic_cast<GR_TextLayerData*>(object) || dynamic_cast<GR_PageElementData*>(object);
}

bool DT_DrawingSelection::HasContour() const
{
    return std::any_of(m_layers.begin(), m_layers.end(), [](auto const& e) { return !e.second.first.empty(); });
}

bool DT_DrawingSelection::HasLineStyle() const
{
    return std::any_of(m_layers.begin(), m_layers.end(), [](auto const& e) { return !e.second.second.empty(); });
}

// Goes by the layers; texts have no part in the answer.
bool DT_DrawingSelection::DetermineIfHasGroups() const
{
    return std::any_of(m_layers.begin(), m_layers.end(), [](auto const& e) { return InsideGroup(*e.first); });
}

// Compares addresses, so the answer is about this very text object, not one with equal content.
std::vector<GR_TextLayer const*>::const_iterator DT_DrawingSelection::FindTextLayer(GR_TextLayer const& text) const
{
    return std::find(m_texts.begin(), m_texts.end(), &text);
}

// A stroke counts as selected when it is picked as a line or when it bounds a picked contour or
// one of that contour's children. The bounding strokes are gathered anew for each contour on every
// call; to ask about many strokes, call GetStrokesInSelection once, which follows the same rule.
bool DT_DrawingSelection::IsInSelection(GR_VectorStroke* stroke) const
{
    for (auto const& [layer, entry] : m_layers) {
        if (entry.second.count(stroke))
            return true;
        for (GR_Contour* contour : entry.first) {
            GR_StrokeSet bounding;
            contour->GetContourAndChildrenStrokes(bounding);
            if (bounding.count(stroke))
                return true;
        }
    }
    return false;
}

// Adds to what out already holds. A line that also bounds a picked contour appears once, as out is
// a set.
void DT_DrawingSelection::GetStrokesInSelection(GR_StrokeSet& out) const
{
    for (auto const& [layer, entry] : m_layers) {
        out.insert(entry.second.begin(), entry.second.end());
        for (GR_Contour* contour : entry.first)
            contour->GetContourAndChildrenStrokes(out);
    }
}

// Stricter than the stroke overload: a zone is selected only when its own contour was picked, and
// a line only when its own stroke was, not when it merely bounds a zone. Objects of other kinds,
// and null, are not selected.
bool DT_DrawingSelection::IsInSelection(GR_ManipulableObj* object) const
{
    if (auto* zone = dynamic_cast<GR_SolidContourData*>(object))
        return std::any_of(m_layers.begin(), m_layers.end(),
                           [&](auto const& e) { return e.second.first.count(zone->m_contour) != 0; });
    if (auto* line = dynamic_cast<GR_StyledStrokeData*>(object))
        return std::any_of(m_layers.begin(), m_layers.end(),
                           [&](auto const& e) { return e.second.second.count(line->m_stroke) != 0; });
    if (auto* text = dynamic_cast<GR_TextLayerData*>(object))
        return text->m_textLayer && FindTextLayer(*text->m_textLayer) != m_texts.end();
    if (auto* element = dynamic_cast<GR_PageElementData*>(object))
        return m_elements.contains(element->m_element);
    return false;
}

// Outside groups each contour and each line is one object; a group is one object however many of
// its layers are held. A loose layer with 2 contours and 3 lines plus two layers of one group give
// 5 + 1 = 6. Texts and page elements are not counted.
int DT_DrawingSelection::CountPrimaryObjects() const
{
    int count = 0;
    std::set<UT_Node const*> groups;
    for (auto const& [layer, entry] : m_layers) {
        if (InsideGroup(*layer))
            groups.insert(PrimaryNode(*layer));
        else
            count += int(entry.first.size() + entry.second.size());
    }
    return count + int(groups.size());
}

// Counts loose texts singly and grouped texts once a group; a text without a node is left out. A
// group holding both layers and texts counts here and in CountPrimaryObjects, so the sum of the
// two can exceed the number of nodes GetSelectedPrimaryNodes gives.
int DT_DrawingSelection::CountPrimaryTextObjects() const
{
    int count = 0;
    std::set<UT_Node const*> groups;
    for (GR_TextLayer const* text : m_texts) {
        UT_Node const* node = text->GetTextNode();
        if (!node)
            continue;
        if (PrimaryNode(node) == node)
            ++count;
        else
            groups.insert(PrimaryNode(node));
    }
    return count + int(groups.size());
}

// Adds to out without clearing it. Layers and texts of the same group come down to one node.
void DT_DrawingSelection::GetSelectedPrimaryNodes(std::set<UT_Node const*>& out) const
{
    for (auto const& entry : m_layers)
        if (UT_Node const* node = PrimaryNode(*entry.first))
            out.insert(node);
    for (GR_TextLayer const* text : m_texts)
        if (UT_Node const* node = PrimaryNode(text->GetTextNode()))
            out.insert(node);
}

// The first stroke of a line type met decides; the others are not compared with it. Hairline and
// coloured lines read as width 0. When no such stroke is held the answer is false and width is
// left untouched.
bool DT_DrawingSelection::GetLineWidth(unsigned int& width) const
{
    for (auto const& entry : m_layers) {
        for (GR_VectorStroke* stroke : entry.second.second) {
            GR_LineStyle const& style = stroke->GetLineStyle();
            switch (style.GetLineType()) {
            case GR_LineStyle::eThick: {
                // A non-finite or negative thickness reads as 0.
                const float thickness = style.GetThickness();
                // The test precedes the cast because converting a negative, infinite or NaN float
                // to unsigned is undefined. The cast cuts off the fraction: 2.7 becomes 2 and 0.5
                // becomes 0.
                width = std::isfinite(thickness) && thickness > 0.0f ? unsigned(thickness) : 0u;
                return true;
            }
            case GR_LineStyle::eColored:
            case GR_LineStyle::eHairline: width = 0; return true;
            // Leaves only the switch; the search goes on with the next stroke.
            default: break;
            }
        }
    }
    return false;
}

// Lines add the points of their paths, so their thickness is not part of the box. With nothing
// selected the result is a box as default constructed.
GR_Box2d DT_DrawingSelection::GetBoundingBox() const
{
    GR_Box2d box;
    for (auto const& entry : m_layers) {
        for (GR_Contour* contour : entry.second.first)
            box.Add(contour->GetBox());
        for (GR_VectorStroke* stroke : entry.second.second) {
            GR_BezierPath2d const& path = stroke->GetPath();
            for (std::size_t i = 0; i < path.GetPointCount(); ++i)
                box.Add(path.GetPoint(i), GR_Constants::kClosed);
        }
    }
    for (GR_TextLayer const* text : m_texts)
        for (GR_Point2d const& corner : text->getTransfoBox())
            box.Add(corner, GR_Constants::kClosed);
    for (auto const& item : m_elements.InZOrder())
        box.Add(item.second->GetWorldBBox());
    return box;
}

// Follows the contour from access to access until it is back at the start, and adds the strokes
// passed as one region. The walk works on a copy of the stroke list and a local region, so a walk
// given up halfway leaves out as it was.
void DT_DrawingSelection::GetContourStrokes(GR_Contour const& contour, ConstStrokeDataContainer& out)
{
    GR_StrokeAccess const start = contour.GetFirstAccess();
    if (start.IsEmpty())
        return;
    // A damaged topology may never lead back to the start.
    GR_Layer const* layer = start.GetStroke()->GetLayer();
    // An access is a stroke with one of its two ends, so a closed walk has at most two steps a
    // stroke. A layer of 3 strokes allows 6 steps; without a layer, or with a count of 0, the
    // limit is 2.
    const std::size_t limit = 2 * std::size_t(layer ? std::max<std::uint32_t>(layer->GetStrokeCount(), 1) : 1);
    std::vector<GR_VectorStroke const*> strokes = out.strokes;
    Region region;
    GR_StrokeAccess access = start;
    std::size_t steps = 0;
    do {
        if (access.IsEmpty() || ++steps > limit)
            return;
        // A stroke the contour passes along both sides is entered twice by the walk but gives one
        // index, as the indices are a set.
        region.indices.insert(IndexOf(strokes, access.GetStroke()));
        access = access.GetNextInContour();
    } while (access != start);
    // Reached only when the walk closed, so strokes and region go into out together.
    out.strokes = std::move(strokes);
    out.regions.insert(std::move(region));
}

// Describes one layer's picks as regions over a shared stroke list: contours first, then a region
// of one index for each line. What out held before is dropped. False means the layer is not held
// or no stroke came out of it.
bool DT_DrawingSelection::GetSelection(GR_Layer const& layer, ConstStrokeDataContainer& out) const
{
    out = ConstStrokeDataContainer();
    auto it = m_layers.find(&layer);
    if (it == m_layers.end())
        return false;
    for (GR_Contour* contour : it->second.first)
        GetContourStrokes(*contour, out);
    for (GR_VectorStroke* stroke : it->second.second) {
        // The flag tells a line from a zone bounded by that single stroke. When the regions are
        // applied again, a flagged one is taken as lines and the others are looked for among the
        // contours.
        Region region;
        region.line = true;
        region.indices.insert(IndexOf(out.strokes, stroke));
        out.regions.insert(region);
    }
    return !out.strokes.empty();
}

// The layers are those of part, but their picks are looked up in this selection, so part has to be
// a portion of it, as SplitSelectionInLayers makes. A layer without a node has no position to be
// stored under and is left out.
void DT_DrawingSelection::GetSelection(ConstStrokeMap& out, DT_DrawingSelection const& part) const
{
    for (auto const& entry : part.m_layers) {
        if (!entry.first->GetLayerNode())
            continue;
        GetSelection(*entry.first, out[UT_NodePosition(entry.first->GetLayerNode())]);
    }
}

// Makes one part for each layer tag, a text joining the part whose tag equals its sub-layer id.
// Layers tagged 5, 9 and 5 and a text with 9 give two parts. A selection with page elements stays
// whole. Parts are appended to out, and an empty selection adds none.
void DT_DrawingSelection::SplitSelectionInLayers(std::vector<DT_DrawingSelection>& out, DT_ToolContext&) const
{
    if (HasPageElements()) {
        out.push_back(*this);
        return;
    }
    std::map<std::int32_t, std::size_t> parts;
    // The map keeps indices, not references, because out may move its parts when it grows. For the
    // same reason the reference returned holds only until the next call. The size is taken before
    // emplace_back and is therefore the index of the part about to be made.
    auto partOf = [&](std::int32_t id) -> DT_DrawingSelection& {
        auto [it, added] = parts.emplace(id, out.size());
        if (added)
            out.emplace_back();
        return out[it->second];
    };
    for (auto const& entry : m_layers)
        partOf(entry.first->GetLayerTag()).m_layers.insert(entry);
    for (GR_TextLayer const* text : m_texts)
        partOf(text->getPageSubLayerId()).m_texts.push_back(text);
}

// Draws outlines and centre lines over the drawing, page elements from the lowest number up. An
// element for which the factory has no decorator is not drawn.
void DT_DrawingSelection::Draw(CGraphicOps& ops)
{
    static constexpr VS_RGBA kDrawing{255, 128, 0, 255};
    static constexpr VS_RGBA kElement{128, 255, 0, 255};
    GR_LayerRenderer renderer;
    for (auto const& entry : m_layers) {
        for (GR_Contour* contour : entry.second.first)
            renderer.DrawContourOutline(ops, contour, kDrawing);
        for (GR_VectorStroke* stroke : entry.second.second)
            renderer.DrawVectorStrokeCenterLine(ops, stroke, kDrawing, 1.0f);
    }
    for (GR_TextLayer const* text : m_texts)
        renderer.DrawTextLayerOutline(ops, text, kDrawing);
    for (auto const& item : m_elements.InZOrder())
        if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(item.second))
            decorator->DrawOutline(ops, kElement);
}

// Changes.

void DT_DrawingSelection::Clear()
{
    m_layers.clear();
    m_texts.clear();
    m_elements.clear();
}

// Takes every line stroke and filled contour of this one layer and does not look at groups: the
// node overload of AddToSelection calls it leaf by leaf, and widening to the group again here
// would never end.
void DT_DrawingSelection::LowLevelAddLayer(GR_Layer const& layer)
{
    LayerEntry& entry = Entry(layer);
    for (GR_VectorStroke* stroke : layer.GetStrokes())
        if (IsLineStroke(stroke))
            entry.second.insert(stroke);
    ForEachFilledContour(layer, [&](GR_Contour* c) { entry.first.insert(c); });
    // Counting, splitting and the group question go by the layers present in the map, so a layer
    // with nothing to select must not stay behind as an empty entry.
    if (entry.first.empty() && entry.second.empty())
        m_layers.erase(&layer);
}

// Adds the stroke with the lines connected to it, then the filled contours it borders. The caller
// passes the same reached set for a whole batch: a stroke in it was already brought in with its
// connected run and is not followed again.
void DT_DrawingSelection::LowLevelAddStroke(GR_DrawingAccess const&, LayerEntry& entry, GR_VectorStroke* stroke,
                                            std::set<GR_VectorStroke*>& reached)
{
    if (IsLineStroke(stroke) && !reached.count(stroke)) {
        std::set<GR_VectorStroke*> connected;
        GR_DrawingAccess::FindConnectedLineStyles(stroke, connected);
        entry.second.insert(stroke);
        entry.second.insert(connected.begin(), connected.end());
        reached.insert(connected.begin(), connected.end());
    }
    GR_Layer const* layer = stroke->GetLayer();
    if (!layer)
        return;
    // The stroke's two accesses may belong to different contours, one on each side, so both are
    // looked up. When both give the same contour, the set keeps it once.
    for (auto end : {GR_StrokeAccess::eStart, GR_StrokeAccess::eEnd}) {
        GR_Contour* contour = layer->FindContour(GR_StrokeAccess(stroke, end));
        if (!IsFilled(contour))
            continue;
        // Outline contours are not held as zones, so the parent stands in for one; an outline
        // contour without a parent adds nothing.
        if (contour->IsOutlineContour()) {
            qDebug("Using getparentcomponent on outline contour...");
            contour = contour->GetParent().get();
            if (!contour)
                continue;
        }
        entry.first.insert(contour);
    }
}

// Turns regions back into picks of this layer. The bounding strokes of the filled contours are
// gathered once, before the loop, so that each region is only compared with sets already made. The
// entry may still be empty afterwards; the caller removes it then.
void DT_DrawingSelection::LowLevelAddStrokes(GR_Layer const& layer, LayerEntry& entry,
                                             ConstStrokeDataContainer const& strokes)
{
    std::vector<std::pair<GR_Contour*, GR_StrokeSet>> contours;
    ForEachFilledContour(layer, [&](GR_Contour* c) {
        GR_StrokeSet bounding;
        c->GetContourStrokes(bounding);
        contours.emplace_back(c, std::move(bounding));
    });
    for (Region const& region : strokes.regions) {
        std::set<GR_VectorStroke const*> wanted;
        bool inRange = true;
        // One index out of range or one null stroke drops the whole region, since the remaining
        // strokes could match a different contour.
        for (std::uint32_t index : region.indices) {
            if (index >= strokes.strokes.size() || !strokes.strokes[index]) {
                inRange = false;
                break;
            }
            wanted.insert(strokes.strokes[index]);
        }
        if (!inRange)
            continue;
        if (region.line) {
            for (GR_VectorStroke const* stroke : wanted)
                if (IsLineStroke(stroke))
                    entry.second.insert(const_cast<GR_VectorStroke*>(stroke));
            continue;
        }
        for (auto const& [contour, bounding] : contours) {
            // Equal size and every bounding stroke wanted make the two sets equal. A region of
            // strokes a and c finds the contour bounded by exactly a and c, not one bounded by a,
            // b and c. The first match is taken.
            if (bounding.size() == wanted.size()
                && std::all_of(bounding.begin(), bounding.end(), [&](GR_VectorStroke* s) { return wanted.count(s); })) {
                entry.first.insert(contour);
                break;
            }
        }
    }
}

// Keeps each text once, in the order of picking; RemoveFromSelection erases a single entry and
// relies on that. The group question is the caller's.
void DT_DrawingSelection::AddTextLeaf(GR_TextLayer const& text)
{
    if (FindTextLayer(text) == m_texts.end())
        m_texts.push_back(&text);
}

// Picks the object under a tool. A grouped layer or text brings its whole group, a loose line
// brings the lines connected to it. False means nothing was taken: a null or unknown object, a mix
// that is refused, or page elements switched off.
bool DT_DrawingSelection::AddToSelection(GR_DrawingAccess const& access, GR_ManipulableObj* object)
{
    if (!object)
        return false;
    auto* zone = dynamic_cast<GR_SolidContourData*>(object);
    auto* line = dynamic_cast<GR_StyledStrokeData*>(object);
    auto* text = dynamic_cast<GR_TextLayerData*>(object);
    auto* element = dynamic_cast<GR_PageElementData*>(object);
    // Page elements and drawing objects are not mixed through this overload: whichever kind is
    // held first keeps the other out until it is removed.
    if ((zone || line || text) && HasPageElements())
        return false;
    if (element && (HasObjects() || HasText()))
        return false;
    GR_Layer* layer = zone ? zone->m_layer : line ? line->m_layer : nullptr;
    if (layer) {
        // Asked before Entry is called, so a grouped layer goes through the node overload without
        // an entry being started here.
        if (InsideGroup(*layer))
            return AddToSelection(*PrimaryNode(*layer));
        LayerEntry& entry = Entry(*layer);
        if (zone) {
            if (zone->m_contour)
                entry.first.insert(zone->m_contour);
        } else if (line->m_stroke) {
            std::set<GR_VectorStroke*> connected;
            GR_DrawingAccess::FindConnectedLineStyles(line->m_stroke, connected);
            entry.second.insert(line->m_stroke);
            entry.second.insert(connected.begin(), connected.end());
        }
        // A zone without a contour or a line without a stroke adds nothing, and the entry started
        // for it goes again; the answer is true all the same.
        if (entry.first.empty() && entry.second.empty())
            m_layers.erase(layer);
        return true;
    }
    (void)access;
    if (text && text->m_textLayer)
        return AddToSelection(*text->m_textLayer);
    if (element && element->m_element) {
        // The setting governs elements picked as objects. The overloads taking an element or a
        // container do not ask for it.
        if (!UT_CoreConfig::GetBool(UT_ConfigCore::eSelectAllPageElements, true))
            return false;
        m_elements.insert(element->m_element->GetOwner(), element->m_element);
        return true;
    }
    return false;
}

// Answers false and leaves lines untouched when the layer has a filled zone. Otherwise lines is
// replaced by the layer's line strokes, which may be none.
bool DT_DrawingSelection::GetLinesOfUnfilledLayer(GR_Layer const& layer, std::vector<GR_VectorStroke*>& lines)
{
    bool filled = false;
    ForEachFilledContour(layer, [&](GR_Contour*) { filled = true; });
    if (filled)
        return false;
    lines.clear();
    lines.reserve(layer.GetStrokeCount());
    for (GR_VectorStroke* stroke : layer.GetStrokes())
        if (IsLineStroke(stroke))
            lines.push_back(stroke);
    // As a copy of the selection goes: in the order the lines were made.
    std::sort(lines.begin(), lines.end(), GR_StrokeIdLess());
    return true;
}

// Counts only as far as the caller needs: with 50 lines and enough at 2 it returns 2 without
// building the topology. The result is the exact number only while it is below enough or the lines
// alone did not reach it; 1 line and 4 zones give 5, as zones are not cut short.
std::size_t DT_DrawingSelection::CountWholeLayerObjects(GR_Layer const& layer, std::size_t enough)
{
    std::size_t count = 0;
    for (GR_VectorStroke* stroke : layer.GetStrokes())
        if (IsLineStroke(stroke) && ++count >= enough)
            return count;
    ForEachFilledContour(layer, [&](GR_Contour*) { ++count; });
    return count;
}

// The answer is true even when the layer had nothing to select.
bool DT_DrawingSelection::AddToSelection(GR_Layer const& layer)
{
    if (InsideGroup(layer))
        return AddToSelection(*PrimaryNode(layer));
    LowLevelAddLayer(layer);
    return true;
}

bool DT_DrawingSelection::AddToSelection(GR_TextLayer const& text)
{
    if (InsideGroup(text))
        return AddToSelection(*PrimaryNode(text.GetTextNode()));
    AddTextLeaf(text);
    return true;
}

// Adds the layers and texts at the leaves of the node's subtree. With root > (G > (a, b), c),
// adding G takes a and b and stops at c. True means a leaf with a layer or text was met, even if
// that layer had nothing to select.
bool DT_DrawingSelection::AddToSelection(UT_Node const& node)
{
    auto firstLeaf = [](UT_Node const* n) {
        while (n->GetFirstChild())
            n = n->GetFirstChild();
        return n;
    };
    // GetNextLeaf goes on past the subtree, so the walk ends at the first leaf of the next
    // sibling. Without a sibling it runs to the last leaf of the tree, which for a direct child of
    // the root, as PrimaryNode gives, is the end of its own subtree.
    UT_Node const* stop = node.GetNextSibling() ? firstLeaf(node.GetNextSibling()) : nullptr;
    bool met = false;
    for (UT_Node const* leaf = firstLeaf(&node); leaf && leaf != stop; leaf = leaf->GetNextLeaf()) {
        if (auto* layerNode = dynamic_cast<GR_LayerNode const*>(leaf)) {
            if (layerNode->GetLayer()) {
                LowLevelAddLayer(*layerNode->GetLayer());
                met = true;
            }
        } else if (auto* textNode = dynamic_cast<GR_TextNode const*>(leaf)) {
            if (textNode->GetTextLayer()) {
                AddTextLeaf(*textNode->GetTextLayer());
                met = true;
            }
        }
    }
    return met;
}

// Null adds nothing, yet the answer is true. Whether drawing objects are held is not asked here.
bool DT_DrawingSelection::AddToSelection(GR_PageElementObj* element)
{
    if (element)
        m_elements.insert(element->GetOwner(), element);
    return true;
}

bool DT_DrawingSelection::AddToSelection(PageElementContainer const& elements)
{
    m_elements.add(elements);
    return true;
}

// Widens each loose stroke to its connected lines and the filled zones beside it. Null strokes and
// strokes without a layer are passed over.
void DT_DrawingSelection::AddStrokesToSelection(GR_DrawingAccess const& access,
                                                std::set<GR_VectorStroke*> const& strokes)
{
    std::set<UT_Node const*> groups;
    // A drawing of thousands of joined lines is followed once, not once a line.
    std::set<GR_VectorStroke*> reached;
    for (GR_VectorStroke* stroke : strokes) {
        GR_Layer const* layer = stroke ? stroke->GetLayer() : nullptr;
        if (!layer)
            continue;
        if (InsideGroup(*layer)) {
            groups.insert(PrimaryNode(*layer));
            continue;
        }
        LowLevelAddStroke(access, Entry(*layer), stroke, reached);
    }
    // Groups are gathered first and added after the loop, so a group is walked once however many
    // of its strokes were given.
    for (UT_Node const* group : groups)
        AddToSelection(*group);
}

// Takes the regions as they are, without connected lines or neighbouring zones. Positions are
// looked up in the access's current drawing, and those without a layer are skipped. For a grouped
// layer the regions are not read: its presence in the map brings the whole group.
void DT_DrawingSelection::AddStrokesToSelection(GR_DrawingAccess const& access, ConstStrokeMap const& strokes)
{
    GR_VectorDrawingObj* drawing = access.GetCurrentDrawing();
    if (!drawing)
        return;
    std::set<UT_Node const*> groups;
    for (auto const& [position, container] : strokes) {
        GR_Layer const* layer = drawing->GetLayerAt(position);
        if (!layer)
            continue;
        if (InsideGroup(*layer)) {
            groups.insert(PrimaryNode(*layer));
            continue;
        }
        LayerEntry& entry = Entry(*layer);
        LowLevelAddStrokes(*layer, entry, container);
        if (entry.first.empty() && entry.second.empty())
            m_layers.erase(layer);
    }
    for (UT_Node const* group : groups)
        AddToSelection(*group);
}

// Undoes a pick with the same reach as adding: a grouped layer takes the other held layers of its
// group with it, a loose line its connected lines. True means something was really removed.
bool DT_DrawingSelection::RemoveFromSelection(GR_DrawingAccess const&, GR_ManipulableObj* object)
{
    if (!object)
        return false;
    auto* zone = dynamic_cast<GR_SolidContourData*>(object);
    auto* line = dynamic_cast<GR_StyledStrokeData*>(object);
    GR_Layer* layer = zone ? zone->m_layer : line ? line->m_layer : nullptr;
    if (layer) {
        auto it = m_layers.find(layer);
        if (it == m_layers.end())
            return false;
        if (InsideGroup(*layer)) {
            UT_Node const* primary = PrimaryNode(*layer);
            bool removed = false;
            for (auto e = m_layers.begin(); e != m_layers.end();) {
                if (PrimaryNode(*e->first) == primary) {
                    e = m_layers.erase(e);
                    removed = true;
                } else {
                    ++e;
                }
            }
            return removed;
        }
        bool removed = false;
        if (zone) {
            removed = it->second.first.erase(zone->m_contour) != 0;
        } else {
            std::set<GR_VectorStroke*> connected;
            if (line->m_stroke)
                GR_DrawingAccess::FindConnectedLineStyles(line->m_stroke, connected);
            // The picked stroke is put in as well, so it goes whether or not the search returned
            // it. A null stroke matches nothing held.
            connected.insert(line->m_stroke);
            // The erase stands left of the ||, so it runs for each stroke; the other way round it
            // would be skipped after the first success.
            for (GR_VectorStroke* s : connected)
                removed = it->second.second.erase(s) != 0 || removed;
        }
        if (it->second.first.empty() && it->second.second.empty())
            m_layers.erase(it);
        return removed;
    }
    if (auto* text = dynamic_cast<GR_TextLayerData*>(object))
        return text->m_textLayer && RemoveFromSelection(*text->m_textLayer);
    if (auto* element = dynamic_cast<GR_PageElementData*>(object))
        return element->m_element && m_elements.erase(element->m_element);
    return false;
}

bool DT_DrawingSelection::RemoveFromSelection(GR_TextLayer const& text)
{
    auto it = std::find(m_texts.begin(), m_texts.end(), &text);
    if (it == m_texts.end())
        return false;
    m_texts.erase(it);
    return true;
}

// Leaves the zones and drops the lines. A loose layer with zones loses its lines only, one with
// lines alone goes entirely. A group is selected as a whole and cannot lose just its lines, so its
// layers go with their zones. Texts are not touched.
void DT_DrawingSelection::RemoveStyledStrokeFromSelection()
{
    std::set<UT_Node const*> groups;
    for (auto it = m_layers.begin(); it != m_layers.end();) {
        if (InsideGroup(*it->first)) {
            groups.insert(PrimaryNode(*it->first));
            ++it;
        } else if (!it->second.first.empty()) {
            it->second.second.clear();
            ++it;
        } else {
            it = m_layers.erase(it);
        }
    }
    // A layer without a node has a null primary node, which is never put among the groups, so it
    // stays.
    for (auto it = m_layers.begin(); it != m_layers.end();)
        it = groups.count(PrimaryNode(*it->first)) ? m_layers.erase(it) : std::next(it);
}

// The stored form.

UT_NodePosition DT_DrawingSelection::ChangeListener::operator()(UT_NodePosition const& position) const
{
    return GetTranslatedLayerPosition(position);
}

// Reads a depth and that many indices, replacing what path held. A negative depth throws. The
// bytes are checked before the resize, so that a false depth is met there and not by a huge
// allocation; a depth of 3 asks for 12 bytes.
CPersistentStore& operator>>(CPersistentStore& store, std::vector<unsigned int>& path)
{
    std::int32_t depth = 0;
    store >> depth;
    if (depth < 0)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    store.CheckBytesLeft(4ull * std::uint64_t(depth));
    path.resize(std::size_t(depth));
    for (unsigned int& index : path)
        store >> index;
    return store;
}

// Writes the region count, then for each region its line flag, its size and its indices in
// ascending order. RestoreTopography reads the same sequence, so the two must change together.
void DT_DrawingSelection::StoreTopography(CPersistentStore& store, std::set<Region> const& regions)
{
    store << std::uint32_t(regions.size());
    for (Region const& region : regions) {
        store << region.line;
        store << std::uint32_t(region.indices.size());
        for (std::uint32_t index : region.indices)
            store << index;
    }
}

// Returns the count as stored, which can exceed the number of regions kept: empty ones are left
// out and equal ones fall together in the set. Indices are not checked against a stroke list here;
// RemoveUnrestoredStrokes does that.
std::uint32_t DT_DrawingSelection::RestoreTopography(CPersistentStore& store, std::set<Region>& regions)
{
    regions.clear();
    std::uint32_t count = 0;
    store >> count;
    // A region takes at least 5 bytes, its flag and its 4-byte size, so a count of 10 asks for 50.
    // The product is formed in 64 bits and cannot wrap.
    store.CheckBytesLeft(5ull * count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Region region;
        std::uint32_t size = 0;
        store >> region.line >> size;
        store.CheckBytesLeft(4ull * size);
        for (std::uint32_t k = 0; k < size; ++k) {
            std::uint32_t index = 0;
            store >> index;
            region.indices.insert(index);
        }
        if (!region.indices.empty())
            regions.insert(std::move(region));
    }
    return count;
}

// Closes the gaps left by strokes that were not found. From {a, null, c} the list becomes {a, c}
// and a region {0, 2} becomes {0, 1}, while a region {1, 2} is dropped whole, since a zone missing
// a stroke is no longer that zone.
void DT_DrawingSelection::RemoveUnrestoredStrokes(ConstStrokeDataContainer& container)
{
    std::vector<std::uint32_t> renumber(container.strokes.size(), 0);
    std::vector<GR_VectorStroke const*> kept;
    for (std::size_t i = 0; i < container.strokes.size(); ++i) {
        // A null stroke gets the number of the next one kept. That number is never used, because
        // regions naming a null stroke are dropped below.
        renumber[i] = std::uint32_t(kept.size());
        if (container.strokes[i])
            kept.push_back(container.strokes[i]);
    }
    std::set<Region> regions;
    for (Region const& region : container.regions) {
        Region moved;
        moved.line = region.line;
        bool whole = true;
        for (std::uint32_t index : region.indices) {
            if (index >= container.strokes.size() || !container.strokes[index]) {
                whole = false;
                break;
            }
            moved.indices.insert(renumber[index]);
        }
        if (whole)
            regions.insert(std::move(moved));
    }
    container.strokes = std::move(kept);
    container.regions = std::move(regions);
}

// Writes the drawing's key, the number of layers and, for each, its position, its strokes as paths
// and its regions. An empty map still writes the key and a 0, so the reader finds its place. The
// strokes must not be null. The answer tells whether there was a layer.
template <class Map>
bool SG_StoreStrokes(CPersistentStore& store, Map const& strokes, AS_DrawingKey const& key)
{
    key.Store(store);
    store << std::uint32_t(strokes.size());
    for (auto const& [position, container] : strokes) {
        StorePosition(store, position);
        store << std::uint32_t(container.strokes.size());
        for (auto const* stroke : container.strokes)
            store << stroke->GetPath();
        DT_DrawingSelection::StoreTopography(store, container.regions);
    }
    return !strokes.empty();
}

// The template is defined in this source file, so callers elsewhere can link only to the two map
// types instantiated here.
template bool SG_StoreStrokes(CPersistentStore&, DT_DrawingSelection::StrokeMap const&, AS_DrawingKey const&);
template bool SG_StoreStrokes(CPersistentStore&, DT_DrawingSelection::ConstStrokeMap const&, AS_DrawingKey const&);

// Writes a single block without a part count, the form RestoreStrokes reads.
bool DT_DrawingSelection::StoreStrokes(DT_ToolContext& context, CPersistentStore& store, StrokeMap const& strokes)
{
    return SG_StoreStrokes(store, strokes, context.GetCurrentDrawingId());
}

// Writes the part count, then for each part the stroke block, the text positions and the page
// element ids; Restore reads them in this order. An empty selection writes a 0 and answers false.
bool DT_DrawingSelection::Store(DT_ToolContext& context, CPersistentStore& store) const
{
    GR_PageElementObj* element = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement();
    const bool switchLayers = element && !HasPageElements();
    const int keptIndex = element ? element->GetCurrentLayerIndex() : 0;
    std::vector<DT_DrawingSelection> parts;
    SplitSelectionInLayers(parts, context);
    store << std::uint32_t(parts.size());
    for (DT_DrawingSelection const& part : parts) {
        // The key written with the part is asked from the context below, so the element is first
        // switched to the layer the part belongs to.
        if (switchLayers) {
            if (!part.m_layers.empty())
                element->SetCurrentById(part.m_layers.begin()->first->GetLayerTag());
            else if (!part.m_texts.empty())
                element->SetCurrentById(part.m_texts.front()->getPageSubLayerId());
        }
        ConstStrokeMap containers;
        if (!part.m_layers.empty())
            GetSelection(containers, part);
        // Written even when the part has no layers, because the reader expects a stroke block in
        // every part.
        SG_StoreStrokes(store, containers, context.GetCurrentDrawingId());
        store << std::uint32_t(part.m_texts.size());
        // A text without a node is stored as an empty position, which keeps the count right;
        // Restore passes over such positions.
        for (GR_TextLayer const* text : part.m_texts)
            StorePosition(store, text->GetTextNode() ? UT_NodePosition(text->GetTextNode()) : UT_NodePosition());
        store << std::uint32_t(part.m_elements.size());
        for (auto const& item : part.m_elements.InZOrder())
            store << item.second->GetID();
    }
    // The switching above was only for storing, so the element goes back to the layer that was
    // current before.
    if (switchLayers) {
        PutLayerIndexBack(*element, keptIndex);
        RepointAccess(context);
    }
    return !parts.empty();
}

// Reads all records, whether or not they can be used, so the store stands right behind them
// afterwards. With another drawing, or a layer that was not found, no stroke is matched and
// nothing gets selected.
void DT_DrawingSelection::RestoreRecords(DT_ToolContext&, CPersistentStore& store, LayerTranslate const* translate,
                                         GR_VectorDrawingObj* drawing, bool sameDrawing, bool layerFound)
{
    std::uint32_t count = 0;
    store >> count;
    // A record holds at least its depth, stroke count and region count.
    store.CheckBytesLeft(12ull * count);
    ConstStrokeMap containers;
    for (std::uint32_t i = 0; i < count; ++i) {
        const UT_NodePosition position = ReadPosition(store, translate);
        GR_Layer const* layer = nullptr;
        if (drawing && layerFound && !position.Path().empty())
            layer = drawing->GetLayerAt(position);
        std::uint32_t strokeCount = 0;
        store >> strokeCount;
        // Asks for at least one byte a stroke, which bounds the reserve below by the size of the
        // data.
        store.CheckBytesLeft(strokeCount);
        ConstStrokeDataContainer container;
        container.strokes.reserve(strokeCount);
        // The layer's strokes by where their paths start, each run of one
        // start in layer order: a selection of thousands of strokes is found
        // without comparing every path read with every stroke.
        using Start = std::pair<GR_PathOrderKey, GR_VectorStroke*>;
        // Compares the start keys alone, so that the stable sort leaves strokes with one start in
        // layer order.
        auto earlier = [](Start const& a, Start const& b) { return a.first.Compare(b.first) < 0; };
        std::vector<Start> starts;
        if (layer && sameDrawing && strokeCount > 0) {
            starts.reserve(layer->GetStrokeCount());
            for (GR_VectorStroke* stroke : layer->GetStrokes())
                starts.emplace_back(stroke->GetSharedPath()->m_key, stroke);
            std::stable_sort(starts.begin(), starts.end(), earlier);
        }
        for (std::uint32_t s = 0; s < strokeCount; ++s) {
            GR_BezierPath2d path;
            store >> path;
            GR_VectorStroke const* match = nullptr;
            // Narrows the search to strokes with the same start; the full paths are compared only
            // among these, and the first in layer order is taken. When starts is empty the range
            // is too, and the stroke stays unmatched.
            const auto [from, to] =
                std::equal_range(starts.begin(), starts.end(), Start(GR_PathOrderKey(path), nullptr), earlier);
            for (auto it = from; it != to && !match; ++it)
                if (it->second->GetPath() == path)
                    match = it->second;
            // Null is pushed as well, since the regions read next count the strokes by their
            // stored places. RemoveUnrestoredStrokes then drops the nulls and renumbers.
            container.strokes.push_back(match);
        }
        RestoreTopography(store, container.regions);
        RemoveUnrestoredStrokes(container);
        if (layer && !container.strokes.empty())
            containers[position] = std::move(container);
    }
    if (!drawing || !layerFound)
        return;
    // The positions belong to the drawing passed in, which may be a layer of a page element, so an
    // access of its own is pointed at it.
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(drawing);
    AddStrokesToSelection(access, containers);
}

// Adds to the present selection, where Restore clears it first. When the stored key is not the
// current drawing's, the block is read without selecting anything and the answer is still true.
bool DT_DrawingSelection::RestoreStrokes(DT_ToolContext& context, CPersistentStore& store,
                                         LayerTranslate const* translate)
{
    // Without a vector drawing the block is still read, so that what a
    // caller stored after it (a lattice) is read in its place.
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(context.GetDrawingObj());
    AS_DrawingKey key;
    key.Load(store);
    RestoreRecords(context, store, translate, drawing, drawing && key == context.GetCurrentDrawingId(),
                   drawing != nullptr);
    return drawing != nullptr;
}

bool DT_DrawingSelection::Restore(DT_ToolContext& context, CPersistentStore& store, LayerTranslate const* translate)
{
    GR_DrawingObj* object = context.GetDrawingObj();
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(object);
    auto* page = dynamic_cast<GR_PageObj*>(object);
    // The context's drawing can be a vector drawing while the dope sheet drawing is a page; the
    // page is then needed to find the stored elements by id.
    if (!page && context.GetDopeSheetDrawingObj())
        page = dynamic_cast<GR_PageObj*>(context.GetDopeSheetDrawingObj()->GetDrawingObj());
    if (!vector && !page)
        return false;
    // Data older than the part count holds exactly one part, so the loop runs once without reading
    // a number.
    std::uint32_t parts = 1;
    if (store.GetFileVersion() >= kFirstVersionWithParts)
        store >> parts;
    Clear();
    for (std::uint32_t p = 0; p < parts; ++p) {
        AS_DrawingKey key;
        key.Load(store);
        GR_VectorDrawingObj* drawing = vector;
        bool layerFound = true;
        GR_PageElementObj* element = page ? page->GetPageElementByID(key.element) : nullptr;
        int keptIndex = 0;
        // Reverses the switch made in Store: the element and layer named by the key become
        // current, so that the positions are looked up in that layer's drawing. The former index
        // is remembered and put back at the end of the part.
        if (element) {
            page->SetCurrentPageElementByID(key.element);
            keptIndex = element->GetCurrentLayerIndex();
            layerFound = element->SetCurrentById(key.subKey);
            drawing = element->GetLayerDrawing(element->GetCurrentLayerIndex());
            if (!drawing) {
                // Gives up with the layer put back. The selection then holds only what earlier
                // parts brought, as the old one was cleared before the loop.
                PutLayerIndexBack(*element, keptIndex);
                return false;
            }
        }
        // Asked after the switch above, just as Store asks for the key after its own.
        const bool sameDrawing = key == context.GetCurrentDrawingId();
        RestoreRecords(context, store, translate, drawing, sameDrawing, layerFound);

        std::uint32_t texts = 0;
        store >> texts;
        store.CheckBytesLeft(4ull * texts);
        for (std::uint32_t t = 0; t < texts; ++t) {
            // The position is read before deciding whether to use it; skipping first would leave
            // the store in the middle of the list.
            const UT_NodePosition position = ReadPosition(store, translate);
            if (!sameDrawing || !drawing || !layerFound || position.Path().empty())
                continue;
            if (auto* node = dynamic_cast<GR_TextNode*>(drawing->GetTextNodeAt(position)))
                AddToSelection(static_cast<UT_Node const&>(*node));
        }

        std::uint32_t elements = 0;
        store >> elements;
        store.CheckBytesLeft(8ull * elements);
        for (std::uint32_t e = 0; e < elements; ++e) {
            UT_Id id;
            store >> id;
            // Ids the page no longer knows, and all ids when there is no page, are read and passed
            // over.
            if (GR_PageElementObj* found = page ? page->GetPageElementByID(id) : nullptr)
                m_elements.insert(found->GetOwner(), found);
        }
        if (element) {
            PutLayerIndexBack(*element, keptIndex);
            RepointAccess(context);
        }
    }
    return true;
}
