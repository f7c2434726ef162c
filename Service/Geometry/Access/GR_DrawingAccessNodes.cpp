// The node, layer, text-layer and paste operations of the drawing access,
// its listeners and the position transforms.

#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"

#include <map>
#include <type_traits>

namespace {

using Event = GR_DrawingAccess::GR_Listener::Event;

// Builds a position from child indices, outermost first. In the paths made here the leading 0
// stands for the root, so {0, 3} is the fourth node below it.
UT_NodePosition Make(std::vector<unsigned> const& path)
{
    UT_NodePosition p;
    for (unsigned i : path)
        p.Append(i);
    return p;
}

// p lies in the sibling list of e (or inside one of those siblings): at
// least as long as e and equal to it above e's last level.
bool InSiblingList(std::vector<unsigned> const& e, std::vector<unsigned> const& p)
{
    // For e = {0, 2}, both {0, 5} and {0, 5, 1} pass, while {0} is too short and {1, 2} differs
    // above the last level.
    if (e.empty() || p.size() < e.size())
        return false;
    for (std::size_t i = 0; i + 1 < e.size(); ++i)
        if (p[i] != e[i])
            return false;
    return true;
}

// p equal to e or inside it.
bool Within(std::vector<unsigned> const& e, std::vector<unsigned> const& p)
{
    return InSiblingList(e, p) && p[e.size() - 1] == e.back();
}

// Where p lies after the node at e was taken out. Later siblings move down by one, deeper levels
// stay: with e = {0, 2}, {0, 4, 1} becomes {0, 3, 1}. The node at e itself must be handled by the
// caller.
void RemovalForward(std::vector<unsigned> const& e, std::vector<unsigned>& p)
{
    if (InSiblingList(e, p) && p[e.size() - 1] > e.back())
        --p[e.size() - 1];
}

// Where p lies after a node was put in at e. The node that held this place moves up too, hence the
// comparison with equality: with e = {0, 2}, {0, 2} becomes {0, 3}.
void InsertionForward(std::vector<unsigned> const& e, std::vector<unsigned>& p)
{
    if (InSiblingList(e, p) && p[e.size() - 1] >= e.back())
        ++p[e.size() - 1];
}

// Undoes InsertionForward. Only places past e move down, so {0, 3} returns to {0, 2} for e = {0,
// 2}; a p equal to e is the new node itself and is left alone.
void InsertionBackward(std::vector<unsigned> const& e, std::vector<unsigned>& p)
{
    if (InSiblingList(e, p) && p[e.size() - 1] > e.back())
        --p[e.size() - 1];
}

// Undoes RemovalForward. The place e was free before, so whatever now stands there came from one
// further up: with e = {0, 2}, {0, 2} becomes {0, 3}.
void RemovalBackward(std::vector<unsigned> const& e, std::vector<unsigned>& p)
{
    if (InSiblingList(e, p) && p[e.size() - 1] >= e.back())
        ++p[e.size() - 1];
}

// f followed by what of p lies below e.
std::vector<unsigned> Rebase(std::vector<unsigned> const& e, std::vector<unsigned> const& f,
                             std::vector<unsigned> const& p)
{
    // Needs p to lie at or below e, which callers check with Within; a shorter p would start the
    // copy past its end. With e = {0, 2} and f = {0, 5}, {0, 2, 1} becomes {0, 5, 1}.
    std::vector<unsigned> out = f;
    out.insert(out.end(), p.begin() + std::ptrdiff_t(e.size()), p.end());
    return out;
}

// A stroke without a target layer belongs to no drawing and gives null.
GR_VectorDrawingObj* DrawingOfStroke(GR_VectorStroke const* s)
{
    return s->GetTargetLayer() ? s->GetTargetLayer()->GetDrawing() : nullptr;
}

// Text layers take their content by assignment once the text model gives
// them one.
template <class T>
void AssignText(T& to, T const& from)
{
    // Decided at compile time, so the code builds whether or not the type can be assigned; without
    // assignment the content is left as it was.
    if constexpr (std::is_copy_assignable_v<T>)
        to = from;
    else {
        (void)to;
        (void)from;
    }
}

// One past the last child, so a node inserted there becomes the topmost. A missing root counts as
// having no children, which gives {0, 0}.
UT_NodePosition TopOf(UT_Node const* root)
{
    return Make({0, root ? root->CountImmediateChildren() : 0u});
}

// Higher indices lie further up, so the place above {0, 2} is {0, 3}. An empty position has no
// last index to raise and is returned as it is.
UT_NodePosition Above(UT_Node const* reference)
{
    UT_NodePosition p(reference);
    std::vector<unsigned> path = p.Path();
    if (path.empty())
        return p;
    ++path.back();
    return Make(path);
}

} // namespace

// Position transforms.

UT_NodePosition GR_Utilities::TransformForwardWithEvent(Event const& event, UT_NodePosition const& position)
{
    std::vector<unsigned> p = position.Path();
    std::vector<unsigned> const& e = event.m_first.Path();
    if (p.empty())
        return position;
    switch (event.m_type) {
    case Event::eNodeInserted:
        InsertionForward(e, p);
        break;
    case Event::eNodeErased:
        // The erased node and everything inside it have no place afterwards; an empty position
        // says so.
        if (Within(e, p))
            return UT_NodePosition();
        RemovalForward(e, p);
        break;
    // The target of a move is given as it is after the node was taken out, so the removal is
    // applied before the insertion. Moving {0, 1} to {0, 3} sends {0, 2} to {0, 1}, while {0, 4}
    // goes down to {0, 3} and back up to {0, 4}.
    case Event::eNodeMoved: {
        std::vector<unsigned> const& f = event.m_second.Path();
        if (Within(e, p))
            return Make(Rebase(e, f, p));
        RemovalForward(e, p);
        InsertionForward(f, p);
        break;
    }
    default:
        break;
    }
    return Make(p);
}

UT_NodePosition GR_Utilities::TransformBackwardWithEvent(Event const& event, UT_NodePosition const& position)
{
    std::vector<unsigned> p = position.Path();
    std::vector<unsigned> const& e = event.m_first.Path();
    if (p.empty())
        return position;
    switch (event.m_type) {
    case Event::eNodeInserted:
        // Nothing inside the inserted node has an earlier place, so the answer is empty.
        if (Within(e, p) && p.size() > e.size())
            return UT_NodePosition();
        if (p == e)
            return position;
        InsertionBackward(e, p);
        break;
    case Event::eNodeErased:
        RemovalBackward(e, p);
        break;
    // The forward steps are undone in reverse, first the insertion, then the removal. For a move
    // from {0, 1} to {0, 3}, {0, 3} returns to {0, 1}, and {0, 1} becomes {0, 2}.
    case Event::eNodeMoved: {
        std::vector<unsigned> const& f = event.m_second.Path();
        if (Within(f, p))
            return Make(Rebase(f, e, p));
        InsertionBackward(f, p);
        RemovalBackward(e, p);
        break;
    }
    default:
        break;
    }
    return Make(p);
}

// Listeners.

GR_DrawingAccess::GR_LayerListener::GR_LayerListener(GR_Layer& layer)
    : m_layer(&layer)
{}

// Keeps only the latest event about its own layer. An erasure is announced while the node still
// holds the layer, so the comparison works for that event too.
void GR_DrawingAccess::GR_LayerListener::Notify(GR_VectorDrawingObj const&, UT_Node const& node, Event const& event)
{
    auto const* layerNode = dynamic_cast<GR_LayerNode const*>(&node);
    if (layerNode && layerNode->GetLayer() == m_layer)
        m_lastEvent = event;
}

void GR_DrawingAccess::GR_ChangeListener::Notify(GR_VectorDrawingObj const&, UT_Node const&, Event const& event)
{
    // A changed layer keeps its place, so such events are of no use for following positions.
    if (event.m_type != Event::eLayerChanged)
        m_events.push_back(event);
}

UT_NodePosition GR_DrawingAccess::GR_ChangeListener::GetTranslatedLayerPosition(UT_NodePosition const& position) const
{
    return GR_Utilities::WalkForward(m_events.begin(), m_events.end(), position);
}

void GR_DrawingAccess::GR_ChangeListener::GetAllNewLayerPosition(std::set<UT_NodePosition>& out) const
{
    // Each recorded position was right at the time of its own event, so only later events are
    // applied to it. A node inserted at {0, 2}, followed by another at {0, 0}, is reported at {0,
    // 3}.
    for (auto it = m_events.begin(); it != m_events.end(); ++it) {
        if (it->m_type != Event::eNodeInserted)
            continue;
        UT_NodePosition p = GR_Utilities::WalkForward(std::next(it), m_events.end(), it->m_first);
        // Empty when the new node was erased again later on.
        if (!p.Path().empty())
            out.insert(p);
    }
}

void GR_DrawingAccess::GR_ChangeListener::GetAllNewLayers(GR_VectorDrawingObj const& drawing,
                                                          std::vector<GR_Layer*>& out) const
{
    // Inserted groups are in this set as well; only the places where the drawing finds a layer are
    // passed on.
    std::set<UT_NodePosition> positions;
    GetAllNewLayerPosition(positions);
    for (UT_NodePosition const& p : positions)
        if (GR_Layer const* layer = drawing.GetLayerAt(p))
            out.push_back(const_cast<GR_Layer*>(layer));
}

// Nodes.

GR_LayerNode* GR_DrawingAccess::CreateLayerNodeAt(GR_Layer::LayerType type, UT_NodePosition const& position)
{
    if (!m_drawing)
        return nullptr;
    auto* node = new GR_LayerNode(new GR_Layer(m_drawing, type));
    // A node the drawing did not accept still belongs to this method and must be deleted here.
    if (!m_drawing->InsertNodeAt(position, *node)) {
        delete node;
        return nullptr;
    }
    // The position is read back from the node in the tree, and listeners are told only after the
    // insertion has worked.
    Notify(*node, Event(Event::eNodeInserted, UT_NodePosition(node)));
    return node;
}

GR_Layer* GR_DrawingAccess::CreateLayerAbove(GR_Layer::LayerType type, UT_Node const* reference)
{
    if (!m_drawing)
        return nullptr;
    const UT_NodePosition at = reference ? Above(reference) : TopOf(m_drawing->GetRootnode());
    GR_LayerNode* node = CreateLayerNodeAt(type, at);
    return node ? node->GetLayer() : nullptr;
}

// The new layer takes the place of the reference, which moves up by one: under a node at {0, 2},
// the new one gets {0, 2} and the old one {0, 3}. Without a reference it goes to the very bottom.
GR_Layer* GR_DrawingAccess::CreateLayerUnder(GR_Layer::LayerType type, UT_Node const* reference)
{
    if (!m_drawing)
        return nullptr;
    const UT_NodePosition at = reference ? UT_NodePosition(reference) : Make({0, 0});
    GR_LayerNode* node = CreateLayerNodeAt(type, at);
    return node ? node->GetLayer() : nullptr;
}

UT_Node* GR_DrawingAccess::CreateGroupNodeAt(UT_NodePosition const& position)
{
    if (!m_drawing)
        return nullptr;
    auto* node = new UT_Node;
    if (!m_drawing->InsertNodeAt(position, *node)) {
        delete node;
        return nullptr;
    }
    Notify(*node, Event(Event::eNodeInserted, UT_NodePosition(node)));
    return node;
}

// Works like CreateLayerNodeAt on the separate tree of text nodes, but tells no listener, so
// recorded events say nothing about text.
GR_TextNode* GR_DrawingAccess::CreateTextNodeAt(UT_NodePosition const& position)
{
    if (!m_drawing)
        return nullptr;
    auto* node = new GR_TextNode(new GR_TextLayer);
    if (!m_drawing->InsertTextNodeAt(position, *node)) {
        delete node;
        return nullptr;
    }
    return node;
}

GR_TextNode* GR_DrawingAccess::CreateTextNodeAtNoUndo(UT_NodePosition const& position)
{
    return CreateTextNodeAt(position);
}

GR_TextLayer* GR_DrawingAccess::CreateTextLayerAbove(UT_Node const* reference)
{
    if (!m_drawing)
        return nullptr;
    const UT_NodePosition at = reference ? Above(reference) : TopOf(m_drawing->GetTextRootnode());
    GR_TextNode* node = CreateTextNodeAt(at);
    return node ? node->GetTextLayer() : nullptr;
}

GR_TextLayer* GR_DrawingAccess::CreateTextLayerAboveNoUndo(GR_TextLayer const*)
{
    return CreateTextLayerAbove(static_cast<UT_Node const*>(nullptr));
}

GR_TextLayer* GR_DrawingAccess::CreateTextLayerAbove(GR_TextLayer const*)
{
    BeginOperations(1);
    // The cast picks the overload that takes a node, not this method again.
    GR_TextLayer* text = CreateTextLayerAbove(static_cast<UT_Node const*>(nullptr));
    EndOperations(true);
    return text;
}

GR_Layer* GR_DrawingAccess::CreateLayerAbove(std::vector<GR_StrokeData*>& strokes, GR_Layer::LayerType type,
                                             GR_Layer const* reference)
{
    // This method takes charge of the stroke data from the start. When no layer can be made, it
    // deletes the objects and empties the vector, so the caller must not use the pointers
    // afterwards.
    if (!m_drawing) {
        for (GR_StrokeData* d : strokes)
            delete d;
        strokes.clear();
        return nullptr;
    }
    BeginOperations(1);
    GR_Layer* layer = CreateLayerAbove(type, reference ? reference->GetLayerNode() : nullptr);
    if (!layer) {
        for (GR_StrokeData* d : strokes)
            delete d;
        strokes.clear();
        EndOperations(true);
        return nullptr;
    }
    // Closing the batch may erase the new layer again. The pointer alone would not show that, so a
    // listener follows the layer through the batch.
    GR_LayerListener listener(*layer);
    AddListener(&listener);
    Insert(strokes, layer);
    EndOperations(true);
    // The listener lives on the stack and must be taken off the list before this method returns.
    RemoveListener(&listener);
    // If the last thing heard about the layer was its erasure, the pointer is no longer valid and
    // null is returned instead.
    return listener.m_lastEvent.m_type == Event::eNodeErased ? nullptr : layer;
}

// Expects both positions as they are before the move. The node is detached and inserted again, so
// the object and everything below it are kept. The root, which has no parent, cannot be moved.
bool GR_DrawingAccess::MoveNode(UT_NodePosition const& target, UT_NodePosition const& source)
{
    if (target == source)
        return true;
    if (!m_drawing)
        return false;
    UT_Node* node = m_drawing->GetNodeAt(source);
    if (!node || !node->GetParent())
        return false;
    // Taking the node out shifts its later siblings, so the target is carried through that removal
    // first: moving {0, 1} to {0, 3} inserts at {0, 2}. A target inside the moved node comes back
    // empty and is refused.
    const UT_NodePosition carried = GR_Utilities::TransformForwardWithEvent(Event(Event::eNodeErased, source), target);
    if (carried.Path().empty())
        return false;
    node->DetachFromGraph();
    if (m_drawing->InsertNodeAt(carried, *node)) {
        // Announces the target as it is after the removal, which is how the position transforms
        // read a move.
        Notify(*node, Event(Event::eNodeMoved, source, carried));
        return true;
    }
    // The detached node belongs to no tree now. It goes back to its old place, and if that fails
    // as well it must be deleted here or it would leak.
    if (!m_drawing->InsertNodeAt(source, *node))
        delete node;
    return false;
}

bool GR_DrawingAccess::MoveTextNode(UT_NodePosition const& target, UT_NodePosition const& source,
                                    UT_NodePosition& newPosition)
{
    if (target == source) {
        newPosition = target;
        return true;
    }
    if (!m_drawing)
        return false;
    UT_Node* node = m_drawing->GetTextNodeAt(source);
    if (!node || !node->GetParent())
        return false;
    // Follows the steps of MoveNode on the text tree. No event is sent, so the caller learns the
    // final place through newPosition, which is left untouched on failure.
    const UT_NodePosition carried = GR_Utilities::TransformForwardWithEvent(Event(Event::eNodeErased, source), target);
    if (carried.Path().empty())
        return false;
    node->DetachFromGraph();
    if (m_drawing->InsertTextNodeAt(carried, *node)) {
        newPosition = carried;
        return true;
    }
    if (!m_drawing->InsertTextNodeAt(source, *node))
        delete node;
    return false;
}

bool GR_DrawingAccess::EraseNodeAt(UT_NodePosition const& position)
{
    if (!m_drawing || position.Path().empty())
        return false;
    UT_Node* node = m_drawing->GetNodeAt(position);
    if (!node)
        return false;
    BeginOperations(1);
    // Noted before the batch closes, because the node may be gone by then. The result tells
    // whether the node was a layer node; erasing a group gives false.
    bool layerNode = false;
    if (auto* ln = dynamic_cast<GR_LayerNode*>(node)) {
        layerNode = true;
        GR_Layer* layer = ln->GetLayer();
        // A layer with strokes is emptied through the batch's queue, so index and topology are
        // handled as in any other erasure.
        if (layer && layer->GetStrokeCount() != 0) {
            for (GR_VectorStroke* s : layer->GetStrokes())
                Erase(s);
        } else {
            // A layer without strokes is never touched; it goes at once.
            LowLevelEraseNode(node);
        }
    } else {
        LowLevelEraseNode(node);
    }
    EndOperations(true);
    return layerNode;
}

// Erases the node and then each group above it that has become empty, stopping below the root.
// With a layer as the only content of group B, itself alone in group A, all three go.
void GR_DrawingAccess::LowLevelEraseNode(UT_Node* node)
{
    if (!node || !m_drawing)
        return;
    while (node) {
        UT_Node* parent = node->GetParent();
        // Parent and climb are settled while the node is still alive, since erasing the root's
        // last child can take the root with it.
        const bool climb = parent && parent->GetParent();
        // The position, the listeners and ForgetSubtree all need the node in its tree, so these
        // steps must come before the drawing erases it.
        Notify(*node, Event(Event::eNodeErased, UT_NodePosition(node)));
        ForgetSubtree(node);
        m_drawing->Erase(node);
        // The order of the tests matters: the parent is looked at only when it is not the root and
        // so is known to exist.
        if (!climb || parent->GetFirstChild())
            break;
        node = parent;
    }
}

// Drops each layer and stroke below the node from the batch's lists and from the spatial index.
// They hold plain pointers, which would dangle once the node is deleted.
void GR_DrawingAccess::ForgetSubtree(UT_Node* node)
{
    std::vector<UT_Node*> stack{node};
    while (!stack.empty()) {
        UT_Node* n = stack.back();
        stack.pop_back();
        if (auto* ln = dynamic_cast<GR_LayerNode*>(n); ln && ln->GetLayer()) {
            m_touched.erase(ln->GetLayer());
            m_clean.erase(ln->GetLayer());
            m_changedAt.erase(ln->GetLayer());
            m_closeWhole.erase(ln->GetLayer());
            for (GR_VectorStroke* s : ln->GetLayer()->GetStrokes()) {
                HashErase(s);
                m_pending.erase(s);
            }
        }
        for (UT_Node* c = n->GetFirstChild(); c; c = c->GetNextSibling())
            stack.push_back(c);
    }
}

bool GR_DrawingAccess::EraseTextNodeAt(UT_NodePosition const& position)
{
    if (!m_drawing)
        return false;
    // A position without a node hands on null, which is ignored, and the result is true all the
    // same.
    LowLevelEraseTextNode(m_drawing->GetTextNodeAt(position));
    return true;
}

void GR_DrawingAccess::LowLevelEraseTextNode(UT_Node* node)
{
    if (!node || !m_drawing)
        return;
    while (node) {
        UT_Node* parent = node->GetParent();
        // Erasing the root's last child deletes the root: decide first.
        const bool climb = parent && parent->GetParent();
        m_drawing->Erase(node);
        if (!climb || parent->GetFirstChild())
            break;
        node = parent;
    }
}

// Paste.

void GR_DrawingAccess::PasteNodeAt(UT_NodePosition const& position, UT_Node const& source)
{
    if (!m_drawing)
        return;
    // Pending copies are kept on an explicit stack, so deeply nested groups do not use up the call
    // stack.
    struct Job
    {
        UT_NodePosition at;
        UT_Node const* source;
    };
    std::vector<Job> stack{{position, &source}};
    while (!stack.empty()) {
        Job job = stack.back();
        stack.pop_back();
        // Strokes go through Copy and so become part of the running batch, unlike in
        // PasteNodeAtPriv, which puts them into the layer directly.
        if (auto const* ln = dynamic_cast<GR_LayerNode const*>(job.source)) {
            GR_Layer const* from = ln->GetLayer();
            GR_LayerNode* node = CreateLayerNodeAt(from ? from->GetLayerType() : GR_Layer::eOrdinary, job.at);
            if (node && from)
                for (GR_VectorStroke* s : from->GetStrokes())
                    Copy(s, node->GetLayer());
        } else if (auto const* tn = dynamic_cast<GR_TextNode const*>(job.source)) {
            GR_TextNode* node = CreateTextNodeAt(job.at);
            if (node && tn->GetTextLayer())
                AssignText(*node->GetTextLayer(), *tn->GetTextLayer());
        } else {
            UT_Node* group = CreateGroupNodeAt(job.at);
            // Without the group there is no place for its children, so the whole branch is left
            // out.
            if (!group)
                continue;
            // Children are pasted in order; pushed last first.
            std::vector<Job> children;
            unsigned k = 0;
            for (UT_Node const* c = job.source->GetFirstChild(); c; c = c->GetNextSibling()) {
                // The positions start from the group's actual place in this drawing, not from its
                // place in the source. They stay right because earlier siblings are pasted first.
                UT_NodePosition p(group);
                p.Append(k++);
                children.push_back({p, c});
            }
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }
}

void GR_DrawingAccess::PasteNodeAtPriv(UT_NodePosition const& position, UT_Node const& source)
{
    if (!m_drawing)
        return;
    // Post-order: a group is announced after its children.
    struct Job
    {
        UT_NodePosition at;
        UT_Node const* source;
        UT_Node* made = nullptr;
    };
    std::vector<Job> stack{{position, &source}};
    auto announce = [&](UT_Node& node) {
        const Event event(Event::eNodeInserted, UT_NodePosition(&node));
        // Works on a copy of the list, so a listener that adds or removes listeners while being
        // told does not disturb the loop.
        const std::vector<GR_Listener*> listeners = m_listeners;
        for (GR_Listener* l : listeners)
            l->Notify(*m_drawing, node, event);
    };
    while (!stack.empty()) {
        // The reference lasts only until the stack is popped or grown, so what is needed later is
        // copied out before that.
        Job& job = stack.back();
        // Second visit to a group: its children lay above it on the stack and are done, so it can
        // be announced now.
        if (job.made) {
            UT_Node* made = job.made;
            stack.pop_back();
            announce(*made);
            continue;
        }
        if (auto const* ln = dynamic_cast<GR_LayerNode const*>(job.source)) {
            GR_Layer const* from = ln->GetLayer();
            auto* layer = new GR_Layer(m_drawing, from ? from->GetLayerType() : GR_Layer::eOrdinary);
            auto* node = new GR_LayerNode(layer);
            const UT_NodePosition at = job.at;
            stack.pop_back();
            if (!m_drawing->InsertNodeAt(at, *node)) {
                delete node;
                continue;
            }
            if (from)
                for (GR_VectorStroke* s : from->GetStrokes()) {
                    auto* copy = new GR_VectorStroke(*s);
                    // A copy that still belongs to another drawing is moved to this one first,
                    // before its layers are replaced below; afterwards its target layer would no
                    // longer show where it came from.
                    if (DrawingOfStroke(copy) != m_drawing)
                        m_drawing->Move(copy);
                    copy->SetLayer(layer);
                    copy->SetTargetLayer(layer);
                    // A copy the layer did not accept has no owner and is deleted here.
                    if (!layer->Insert(copy))
                        delete copy;
                }
            announce(*node);
        } else if (dynamic_cast<GR_TextNode const*>(job.source)) {
            stack.pop_back();
        } else {
            auto* group = new UT_Node;
            if (!m_drawing->InsertNodeAt(job.at, *group)) {
                delete group;
                stack.pop_back();
                continue;
            }
            // Marks the group as created, so that the next time this job comes up it is announced
            // instead of inserted again.
            job.made = group;
            UT_Node const* src = job.source;
            std::vector<Job> children;
            unsigned k = 0;
            for (UT_Node const* c = src->GetFirstChild(); c; c = c->GetNextSibling()) {
                UT_NodePosition p(group);
                p.Append(k++);
                children.push_back({p, c});
            }
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }
}

void GR_DrawingAccess::PasteOnEmptyDrawing(GR_VectorDrawingObj const* source)
{
    if (!source || !m_drawing)
        return;
    UT_Node const* root = source->GetConstRootnode();
    if (root) {
        // New nodes go above those already there: with two children present, the source's children
        // get {0, 2}, {0, 3} and so on.
        unsigned k = m_drawing->GetRootnode() ? m_drawing->GetRootnode()->CountImmediateChildren() : 0;
        for (UT_Node const* c = root->GetFirstChild(); c; c = c->GetNextSibling())
            PasteNodeAtPriv(Make({0, k++}), *c);
    }
    m_drawing->UpdateModificationFlags();
}

void GR_DrawingAccess::Paste(GR_VectorDrawingObj const* source)
{
    if (!source || !m_drawing)
        return;
    UT_Node const* root = m_drawing->GetRootnode();
    // An existing text root counts as content, even when there are no layer nodes.
    const bool hasContent = (root && root->GetFirstChild()) || m_drawing->GetTextRootnode();
    if (hasContent) {
        BeginOperations(1);
        if (UT_Node const* from = source->GetConstRootnode()) {
            // Counted once before the loop, since every pasted node raises the number of children;
            // k then moves along with it.
            unsigned k = root ? root->CountImmediateChildren() : 0;
            for (UT_Node const* c = from->GetFirstChild(); c; c = c->GetNextSibling())
                PasteNodeAt(Make({0, k++}), *c);
        }
        EndOperations(true);
    } else {
        PasteOnEmptyDrawing(source);
    }
    PrivatiseColors();
}

void GR_DrawingAccess::PrivatiseColors()
{
    // Maps each old colour to its replacement, so strokes that shared one object share the new one
    // too. After a paste this separates the drawing's colours from the source's. The loop covers
    // the whole drawing, not just the pasted layers.
    std::map<GR_Color const*, UT_SharedPtr<GR_Color>> made;
    for (GR_LayerNode* node = m_drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        GR_Layer* layer = node->GetLayer();
        if (!layer)
            continue;
        for (GR_VectorStroke* s : layer->GetStrokes())
            for (auto side : {GR_VectorStroke::eSide0, GR_VectorStroke::eSide1}) {
                UT_SharedPtr<GR_Color> const& old = s->GetColor(side);
                if (!old)
                    continue;
                auto [it, added] = made.try_emplace(old.get());
                // A colour without a matrix is replaced by one that also has none.
                if (added)
                    it->second = old->IsMatrixInitialized()
                                     ? GR_Color::CreateWith(old->GetColorID(), old->GetMatrix())
                                     : GR_Color::CreateWith(old->GetColorID());
                const UT_SharedPtr<GR_Color> fresh = it->second;
                s->SetColor(side, fresh);
            }
    }
}

void GR_DrawingAccess::Paste(GR_VectorDrawingObj const* source, GR_Matrix2x3 const& m)
{
    if (!source || !m_drawing)
        return;
    UT_Node const* root = source->GetConstRootnode();
    if (!root || !root->GetFirstChild())
        return;
    BeginOperations(1);
    // Each source colour is moved once and reused, so sides that shared a colour still share it
    // after the transform.
    std::map<GR_Color const*, UT_SharedPtr<GR_Color>> moved;
    auto movedColor = [&](UT_SharedPtr<GR_Color> const& c) -> UT_SharedPtr<GR_Color> {
        if (!c)
            return UT_SharedPtr<GR_Color>();
        auto [it, added] = moved.try_emplace(c.get());
        if (added)
            it->second = GR_Color::CopyMovedVersion(c.get(), m);
        return it->second;
    };
    // Runs over the layers from the bottom up and puts each on top of the last, which keeps their
    // stacking order. Groups of the source are not rebuilt; its layers land directly below the
    // root.
    for (GR_LayerNode const* node = source->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        GR_Layer const* from = node->GetLayer();
        if (!from)
            continue;
        GR_Layer* layer = CreateLayerAbove(from->GetLayerType(), static_cast<UT_Node const*>(nullptr));
        if (!layer)
            continue;
        for (GR_VectorStroke* s : from->GetStrokes()) {
            GR_StrokeData data;
            data.GetPath() = s->GetPath() * m;
            s->CopyAttributes(data);
            const UT_SharedPtr<GR_Color> second = movedColor(s->GetColor(GR_VectorStroke::eSide1));
            const UT_SharedPtr<GR_Color> first = movedColor(s->GetColor(GR_VectorStroke::eSide0));
            // Set after CopyAttributes, so that the moved colours have the last word over the
            // stroke's original ones.
            data.SetFirstColor(first);
            data.SetSecondColor(second);
            Insert(data, layer);
        }
    }
    EndOperations(true);
}
