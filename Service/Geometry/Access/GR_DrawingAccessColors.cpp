// Region colours of the drawing access: the setters tools use inside a
// batch, and the topological and heuristic resolutions and the clean-up
// that a batch's close runs on every touched layer. Walks over nested
// regions use explicit stacks: drawings nest rings a thousand deep.

#include "Service/Color/CM_Color.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"

#include <map>

namespace {

// Paint with this id is counted like other paint, but a region it wins is left without colour (see
// SetContourColorAndLineStyle).
constexpr std::int64_t kMarkerColorId = 1;

// Given to boundary strokes that lie on a layer below the one deciding a region's colour.
const GR_LineStyle kInvisibleStyle(GR_LineStyle::eNone, CM_ColorId_t(0), 1.0f, true);

// A null layer, or one that hangs on no node, gives an empty position, so callers can compare
// positions without testing first.
UT_NodePosition PositionOf(GR_Layer const* layer)
{
    return layer && layer->GetLayerNode() ? UT_NodePosition(layer->GetLayerNode()) : UT_NodePosition();
}

// A repeatable order of colour objects: by colour id, then matrix; only
// objects that look the same fall back to their addresses.
bool ColourLess(GR_Color const* a, GR_Color const* b)
{
    if (a == b)
        return false;
    // Exactly one of the two is null here, and the null one sorts first.
    if (!a || !b)
        return !a;
    if (a->GetColorID() != b->GetColorID())
        return a->GetColorID() < b->GetColorID();
    // With equal ids, a colour without a matrix comes before one that has it, so the matrices are
    // not compared across that difference.
    if (a->IsMatrixInitialized() != b->IsMatrixInitialized())
        return b->IsMatrixInitialized();
    GR_Matrix2x3 const& m = a->GetMatrix();
    GR_Matrix2x3 const& n = b->GetMatrix();
    const double x[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    const double y[6] = {n.a, n.b, n.c, n.d, n.tx, n.ty};
    for (int i = 0; i < 6; ++i)
        if (x[i] != y[i])
            return x[i] < y[i];
    return a < b;
}

// The palette colour of a reference: its kind and colour type. A colour no
// palette knows (or a context without palettes) counts as a solid colour.
struct PaletteColour
{
    int kind = CM_BaseColorObj::eColor;
    CM_Color::enColorType type = CM_Color::eSolid;
};

// Each missing step keeps the defaults: no palettes or no palette object leaves a solid colour. An
// object that is not a CM_Color sets the kind but leaves the type as solid.
PaletteColour Resolve(CGraphicOps const* ops, CM_ColorId_t const& id)
{
    PaletteColour out;
    if (!ops)
        return out;
    CM_BaseColorObj const* obj = ops->GetColor(id).GetBaseColorObj();
    if (!obj)
        return out;
    out.kind = obj->GetKindOfColor();
    if (auto const* colour = dynamic_cast<CM_Color const*>(obj))
        out.type = colour->GetColorType();
    return out;
}

// The contour's first child and each later sibling that is an outline.
template <class F>
void ForEachChildOutline(GR_Contour const* k, F f)
{
    for (GR_Contour* c = k->GetFirstChild().get(); c; c = c->GetNextSibling().get())
        if (c == k->GetFirstChild().get() || c->IsOutlineContour())
            f(c);
}

template <class F>
void ForEachChild(GR_Contour const* k, F f)
{
    for (GR_Contour* c = k->GetFirstChild().get(); c; c = c->GetNextSibling().get())
        f(c);
}

// Judges the contour by its first side alone; a contour without sides has no target layer and
// gives null.
GR_Layer* TargetLayerOf(GR_Contour const* c)
{
    GR_StrokeAccess const& a = c->GetFirstAccess();
    return a.IsEmpty() ? nullptr : a.GetStroke()->GetTargetLayer();
}

// The colour dominating the boundary: per inside colour, the polygon length
// of every stroke leaving each side's joint along the side's own tangent.
UT_SharedPtr<GR_Color> GetBestContourColor(GR_Contour const* k)
{
    struct ColourOrder
    {
        bool operator()(GR_Color const* a, GR_Color const* b) const { return ColourLess(a, b); }
    };
    // Sorted with ColourLess so that the walk below, and with it the choice between equal totals,
    // is repeatable. Null is a key like any other, so "no colour" can win too.
    std::map<GR_Color const*, std::pair<double, UT_SharedPtr<GR_Color>>, ColourOrder> totals;
    k->ForEachAccess([&](GR_StrokeAccess const& a) {
        const GR_Vector2d tangent = a.GetTangent();
        GR_StrokeAccess e = a;
        // Turns around the joint until it is back at the starting side or finds no further one.
        // Strokes leaving in exactly the same direction are added, the starting side's own stroke
        // included.
        do {
            if (e.GetTangent() == tangent) {
                auto& slot = totals[e.GetInsideColor().get()];
                slot.first += e.GetStroke()->GetPath().GetPolygonLength();
                slot.second = e.GetInsideColor();
            }
            e = e.GetRightTurn();
        } while (!e.IsEmpty() && e != a);
    });
    UT_SharedPtr<GR_Color> best;
    double bestTotal = -1.0;
    for (auto const& [colour, slot] : totals) {
        (void)colour;
        // Equal totals go to the later colour in the order. With null at 10 and a red at 10 the
        // red wins, because null is visited first.
        if (slot.first >= bestTotal) {
            bestTotal = slot.first;
            best = slot.second;
        }
    }
    return best;
}

} // namespace

// Orders by the layer's place in the drawing, then by colour; the count takes no part. Layers with
// equal positions, such as two without a node, are told apart by address, so their counts never
// mix. GetTopColorElement relies on the topmost layer coming last.
bool GR_DrawingAccess::ColorElement::operator<(ColorElement const& o) const
{
    if (m_layer != o.m_layer) {
        const UT_NodePosition a = PositionOf(m_layer);
        const UT_NodePosition b = PositionOf(o.m_layer);
        if (a != b)
            return a < b;
        return m_layer < o.m_layer;
    }
    return ColourLess(m_color.get(), o.m_color.get());
}

// Setters.

void GR_DrawingAccess::SetColor(GR_VectorStroke* stroke, UT_SharedPtr<GR_Color>& color,
                                GR_VectorStroke::StrokeSide side)
{
    if (!stroke)
        return;
    // The change is announced before it is made, and the layer is noted in m_closeWhole for the
    // batch. SetLineStyle and SetContourColor keep the same order.
    Notify(stroke->GetTargetLayer(), GR_Listener::Event::eLayerChanged);
    m_closeWhole.insert(stroke->GetTargetLayer());
    stroke->SetColor(side, color);
}

void GR_DrawingAccess::SetLineStyle(GR_VectorStroke* stroke, GR_LineStyle const& style)
{
    if (!stroke)
        return;
    Notify(stroke->GetTargetLayer(), GR_Listener::Event::eLayerChanged);
    m_closeWhole.insert(stroke->GetTargetLayer());
    stroke->SetLineStyle(style);
}

void GR_DrawingAccess::SetContourColor(GR_Contour* contour, UT_SharedPtr<GR_Color>& color)
{
    if (!contour)
        return;
    Notify(TargetLayerOf(contour), GR_Listener::Event::eLayerChanged);
    m_closeWhole.insert(TargetLayerOf(contour));
    contour->SetContourColor(color);
}

void GR_DrawingAccess::SetContourAndChildrenColor(GR_Contour* contour, UT_SharedPtr<GR_Color>& color)
{
    if (!contour)
        return;
    SetContourColor(contour, color);
    // Goes through SetContourColor instead of painting the outline directly, so that the layer of
    // each outline is announced and noted as well.
    ForEachChildOutline(contour, [&](GR_Contour* c) { SetContourColor(c, color); });
}

// Gathers the strokes reachable over joints that carry the same line style. The output set doubles
// as the visited list, so a stroke already in it on entry is not followed further, and closed
// rings of strokes end the walk.
void GR_DrawingAccess::FindConnectedLineStyles(GR_VectorStroke* stroke, std::set<GR_VectorStroke*>& out)
{
    std::vector<GR_VectorStroke*> stack;
    if (stroke)
        stack.push_back(stroke);
    while (!stack.empty()) {
        GR_VectorStroke* s = stack.back();
        stack.pop_back();
        if (!out.insert(s).second)
            continue;
        for (auto end : {GR_StrokeAccess::eStart, GR_StrokeAccess::eEnd}) {
            // A break at an end stops the search there, even if other strokes with the same style
            // meet at that joint.
            const bool broken = end == GR_StrokeAccess::eStart ? s->GetData().GetStartBreak() : s->GetData().GetEndBreak();
            if (broken)
                continue;
            const GR_StrokeAccess own(s, end);
            for (GR_StrokeAccess a = own.GetRightTurn(); !a.IsEmpty() && a != own; a = a.GetRightTurn())
                if (a.GetStroke()->GetLineStyle() == s->GetLineStyle() && !out.count(a.GetStroke()))
                    stack.push_back(a.GetStroke());
        }
    }
}

// Compares colour objects, not their looks: two objects with the same id and matrix count as
// different. CleanUpColors needs this to see whether a region shares one object. A contour without
// sides counts as equal.
bool GR_DrawingAccess::IsContourColorEqual(GR_Contour const* contour, UT_SharedPtr<GR_Color> const& color)
{
    bool equal = true;
    contour->ForEachAccess([&](GR_StrokeAccess const& a) { equal = equal && a.GetInsideColor().get() == color.get(); });
    return equal;
}

// Counting.

void GR_DrawingAccess::InsertColor(GR_Layer* layer, UT_SharedPtr<GR_Color> color, int delta)
{
    // Having no colour is not tallied, so sides without paint leave the counts alone.
    if (delta == 0 || !color)
        return;
    ColorElement key;
    key.m_layer = layer;
    key.m_color = color;
    auto it = m_colorElements.find(key);
    if (it == m_colorElements.end()) {
        key.m_count = delta;
        m_colorElements.insert(key);
        return;
    }
    // Elements of a set cannot be changed in place, so the entry is copied, erased and inserted
    // again. The count is not part of the order, so the old place is still the right hint. After
    // +1 and then -1 the count is 0 and the entry stays out.
    ColorElement updated = *it;
    updated.m_count += delta;
    auto hint = m_colorElements.erase(it);
    if (updated.m_count != 0)
        m_colorElements.insert(hint, updated);
}

bool GR_DrawingAccess::GetTopColorElement(ColorElement& out) const
{
    // Counts at or below 0 are colours not present here: paint on the
    // outer side of an outline is subtracted on entering the component, and
    // must not decide the region.
    if (m_colorElements.empty())
        return false;
    // Takes the last entry with a positive count: the topmost layer present, and within it the
    // colour latest in the order, however small its count.
    if (m_fillType == 1) {
        for (auto it = m_colorElements.rbegin(); it != m_colorElements.rend(); ++it)
            if (it->m_count > 0) {
                out = *it;
                return true;
            }
        return false;
    }
    if (m_fillType != 3)
        return false;
    // Finds the topmost layer with a positive count, then the largest count within that layer. If
    // the top layer has counts 2, 3 and 1 and the layer below has 9, the colour with 3 wins.
    auto it = m_colorElements.end();
    --it;
    while (it->m_count <= 0) {
        if (it == m_colorElements.begin())
            return false;
        --it;
    }
    ColorElement const* kept = &*it;
    GR_Layer* layer = it->m_layer;
    while (it != m_colorElements.begin()) {
        --it;
        if (it->m_layer != layer) {
            out = *kept;
            return true;
        }
        // The strict comparison keeps the entry met first on equal counts, which is the later one
        // in the set's order.
        if (it->m_count > kept->m_count)
            kept = &*it;
    }
    out = *kept;
    return kept->m_count > 0;
}

// Paints the contour from the tally as it stands, so callers must have crossed into the region
// first and undo the crossing only afterwards. When nothing is present the contour loses its
// colour and the line styles stay.
void GR_DrawingAccess::SetContourColorAndLineStyle(GR_Contour* contour)
{
    ColorElement top;
    const bool hasTop = GetTopColorElement(top);
    UT_SharedPtr<GR_Color> colour;
    if (hasTop && top.m_color && top.m_color->GetColorID() != CM_ColorId_t(kMarkerColorId))
        colour = top.m_color;
    contour->SetContourColor(colour);
    if (!hasTop)
        return;
    const UT_NodePosition topPosition = PositionOf(top.m_layer);
    contour->ForEachAccess([&](GR_StrokeAccess const& a) {
        GR_VectorStroke* s = a.GetStroke();
        // Outlines of lower layers are hidden where a higher layer covers them; strokes on the
        // deciding layer or above it keep their style.
        if (s->GetLayer() != top.m_layer && PositionOf(s->GetLayer()) < topPosition)
            s->SetLineStyle(kInvisibleStyle);
    });
}

// Topological resolution.

void GR_DrawingAccess::TopologicalResolveColors(GR_Layer* layer)
{
    // The tally must begin empty and the marks unset. The walk takes a marked side as already
    // queued, so marks from an earlier run would make it miss regions.
    m_colorElements.clear();
    layer->UpdateTopology();
    for (GR_VectorStroke* s : layer->GetStrokes()) {
        s->SetFlag(GR_VectorStroke::kStartMarked, false);
        s->SetFlag(GR_VectorStroke::kEndMarked, false);
    }
    std::vector<GR_Contour*> components;
    for (GR_Contour* c = layer->GetFirstContour().get(); c; c = c->GetNextSibling().get())
        if (c == layer->GetFirstContour().get() || c->IsOutlineContour())
            components.push_back(c);
    for (GR_Contour* c : components)
        TopologicalResolveColors(c);
}

// Walks the regions of one component depth first while m_colorElements holds the paint present at
// the current place. Crossing a side updates the tally. When the walk returns to the side it
// entered by, nested components are resolved, the region is painted and the entry is undone, so
// the tally is back to its former state. The component's own contour is painted last.
void GR_DrawingAccess::TopologicalResolveColors(GR_Contour* start)
{
    // The side a region was entered by, with its two colours then: the
    // region's decision repaints the side, and crossing back must undo the
    // entry exactly, or the colour of the region left behind is lost.
    struct Entry
    {
        GR_StrokeAccess side;
        UT_SharedPtr<GR_Color> inside;
        UT_SharedPtr<GR_Color> outside;
    };
    struct Frame
    {
        GR_Contour* contour = nullptr;
        std::vector<GR_StrokeAccess> sides;
        std::vector<Entry> entries;
        bool started = false;
        // A region walked to its end: its children are resolved first.
        GR_Contour* region = nullptr;
        std::vector<GR_Contour*> children;
        std::size_t nextChild = 0;
    };
    // The starting side is pushed first and so popped last, after the rest of its loop. Meeting it
    // again is how the walk knows that the region is finished.
    auto pushLoop = [](Frame& f, GR_StrokeAccess const& from) {
        GR_StrokeAccess a = from;
        do {
            f.sides.push_back(a);
            a.Mark();
            a = a.GetNextInContour();
        } while (!a.IsEmpty() && a != from);
    };
    // Leaving one region for the next removes the paint on the near side and adds the paint on the
    // far side, both under the layer holding the stroke.
    auto cross = [this](GR_StrokeAccess const& a) {
        GR_Layer* holding = a.GetStroke()->GetLayer();
        InsertColor(holding, a.GetInsideColor(), -1);
        InsertColor(holding, a.GetOutsideColor(), +1);
    };

    std::vector<Frame> frames(1);
    frames.back().contour = start;
    while (!frames.empty()) {
        Frame& f = frames.back();
        if (!f.started) {
            f.started = true;
            if (!f.contour->GetFirstAccess().IsEmpty())
                pushLoop(f, f.contour->GetFirstAccess());
        }
        if (f.region) {
            if (f.nextChild < f.children.size()) {
                // The child is read before the new frame is added, because growing the vector may
                // move the frames and leave f dangling.
                GR_Contour* child = f.children[f.nextChild++];
                frames.emplace_back();
                frames.back().contour = child;
                continue;
            }
                SetContourColorAndLineStyle(f.region);
            // Painting the region has just changed the colours on this side, so the undo uses the
            // pair saved on entry. An entry saved as inside red and outside blue takes red out and
            // puts blue back.
            Entry const& e = f.entries.back();
            GR_Layer* holding = e.side.GetStroke()->GetLayer();
            InsertColor(holding, e.inside, -1);
            InsertColor(holding, e.outside, +1);
            f.entries.pop_back();
            f.region = nullptr;
            continue;
        }
        // All sides are used up and all entries undone, so the tally is again what it was when the
        // frame began, and the component's own contour can be decided.
        if (f.sides.empty()) {
            SetContourColorAndLineStyle(f.contour);
            frames.pop_back();
            continue;
        }
        const GR_StrokeAccess a = f.sides.back();
        f.sides.pop_back();
        const GR_StrokeAccess b = a.GetOpposite();
        // An unmarked opposite side means that the region across has not been entered yet; a
        // marked one is skipped unless it closes the latest entry.
        if (!b.IsMarked()) {
            cross(a);
            f.entries.push_back({b, b.GetInsideColor(), b.GetOutsideColor()});
            pushLoop(f, b);
        } else if (!f.entries.empty() && f.entries.back().side == a) {
            GR_Contour* k = a.GetInsideContour().get();
            // Without a contour there is nothing to paint, so the side still has its colours from
            // the entry and can simply be crossed back.
            if (!k) {
                cross(a);
                f.entries.pop_back();
                continue;
            }
            f.region = k;
            f.children.clear();
            f.nextChild = 0;
            ForEachChildOutline(k, [&](GR_Contour* c) { f.children.push_back(c); });
        }
    }
}

// Heuristic resolution.

void GR_DrawingAccess::HeuristicResolveColors(GR_Layer* layer)
{
    // The contours read below come from the topology, so it must be up to date first.
    layer->UpdateTopology();
    GR_Contour* first = layer->GetFirstContour().get();
    bool anyComponent = false;
    bool allPainted = true;
    for (GR_Contour* c = first; c; c = GR_Layer::NextInPreOrder(c)) {
        // Only outlines that lie in no other contour have a say in whether the sides are swapped.
        if (!c->IsOutlineContour() || c->GetParent())
            continue;
        anyComponent = true;
        if (!GetBestContourColor(c))
            allPainted = false;
    }
    // If every outermost outline has paint on its boundary, the paint is taken to sit on the wrong
    // side and all strokes are turned round. A single outline whose best colour is null prevents
    // this for the whole layer.
    const bool swapped = !anyComponent || allPainted;
    if (swapped)
        for (GR_VectorStroke* s : layer->GetStrokes()) {
            // Both colours are fetched before either is set, or the first assignment would
            // overwrite the one still needed.
            const UT_SharedPtr<GR_Color> c0 = s->GetColor(GR_VectorStroke::eSide0);
            const UT_SharedPtr<GR_Color> c1 = s->GetColor(GR_VectorStroke::eSide1);
            s->SetColor(GR_VectorStroke::eSide0, c1);
            s->SetColor(GR_VectorStroke::eSide1, c0);
        }
    for (GR_Contour* c = first; c; c = GR_Layer::NextInPreOrder(c)) {
        // Regions take their dominant colour and pass it to the outlines inside them. An outline
        // with a parent is therefore not handled by the other branch.
        if (!c->IsOutlineContour()) {
            c->SetContourAndChildrenColor(GetBestContourColor(c));
        } else if (!c->GetParent()) {
            c->ForEachAccess([&](GR_StrokeAccess const& a) {
                const UT_SharedPtr<GR_Color> own = a.GetInsideColor();
                // Paint on the outer side moves across when the other side is empty, instead of
                // being lost when the outer side is cleared below. After a swap this is not done.
                if (!swapped && own && !a.GetOutsideColor())
                    a.SetOutsideColor(own);
                a.SetInsideColor(UT_SharedPtr<GR_Color>());
            });
        }
    }
}

// Clean-up.

void GR_DrawingAccess::CleanUpComponentColors(GR_Contour* contour)
{
    // The stack holds regions only. Starting from the component's children, each round cleans one
    // region and queues those of the components within it.
    std::vector<GR_Contour*> stack;
    ForEachChild(contour, [&](GR_Contour* c) { stack.push_back(c); });
    while (!stack.empty()) {
        GR_Contour* k = stack.back();
        stack.pop_back();
        CleanUpColors(k);
        // The components inside the region, and their regions in turn.
        ForEachChildOutline(k, [&](GR_Contour* outline) {
            ForEachChild(outline, [&](GR_Contour* c) { stack.push_back(c); });
        });
    }
}

void GR_DrawingAccess::CleanUpColors(GR_Contour* k)
{
    const UT_SharedPtr<GR_Color> c = k->GetInsideColor();
    // A region without colour also clears the facing sides of the outlines inside it, so no paint
    // remains from an earlier state.
    if (!c) {
        k->SetContourAndChildrenColor(UT_SharedPtr<GR_Color>());
        return;
    }
    const PaletteColour palette = Resolve(m_ops, c->GetColorID());
    // Other kinds of palette object keep the existing colour object, which is set again on all
    // sides so that the region agrees.
    if (palette.kind != CM_BaseColorObj::eColor) {
        k->SetContourAndChildrenColor(c);
        return;
    }
    // The region can stay as it is only if its colour has a matrix and all its sides, those of
    // nested outlines included, already share this one object.
    bool own = c->IsMatrixInitialized() && IsContourColorEqual(k, c);
    if (own)
        ForEachChildOutline(k, [&](GR_Contour* child) { own = own && IsContourColorEqual(child, c); });
    if (own)
        return;
    // A new object gives the region a colour of its own. An existing matrix is carried over;
    // otherwise a default is worked out from the region's box and the colour type.
    const UT_SharedPtr<GR_Color> fresh =
        c->IsMatrixInitialized() ? GR_Color::CreateWith(c->GetColorID(), c->GetMatrix())
                                 : GR_Color::CreateWith(c->GetColorID(), GR_Color::GetDefaultMatrix(k->GetBox(), palette.type));
    k->SetContourAndChildrenColor(fresh);
}
