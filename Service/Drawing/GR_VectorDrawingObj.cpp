/*
 * Keeps the node trees of a vector drawing and the registry that lets strokes of equal geometry
 * share one path. A stroke's path is snapped, looked up by geometry and joined to the entry found
 * or made, and the entry goes when its last stroke leaves. Joining and leaving update both sides
 * of the link, the entry's stroke set and the stroke's pointer. Strokes and drawing refer to each
 * other, so teardown deletes the trees first and the registry last. The queries at the end walk
 * the leaves from bottom to top, or from top to bottom where the uppermost region must win.
 */
#include "Service/Drawing/GR_VectorDrawingObj.h"

#include "Service/Drawing/CDatabaseManager_Drawings_p.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

CVN_REGISTER_STORED_CLASS(GR_VectorDrawingObj, "VectorDrawingObj", GR_VectorDrawingObj::kTypeId)

// Drawings are stored and loaded through the database manager.
[[maybe_unused]] static const bool s_storeOperations = DR_InstallDrawingOperations();

namespace {

// The search starts with the given node itself, so a caller that wants the one after a node passes
// that node's next leaf. Null passes straight through, which lets an absent tree end as a null
// result.
template <class NodeT>
NodeT* NextOfKind(UT_Node* n)
{
    while (n && !dynamic_cast<NodeT*>(n))
        n = n->GetNextLeaf();
    return static_cast<NodeT*>(n);
}

template <class NodeT>
NodeT* PreviousOfKind(UT_Node* n)
{
    while (n && !dynamic_cast<NodeT*>(n))
        n = n->GetPreviousLeaf();
    return static_cast<NodeT*>(n);
}

// The first (last) leaf below a root; a root without children has none.
UT_Node* FirstLeaf(UT_Node* root)
{
    return root && root->GetFirstChild() ? root->GetNextLeaf() : nullptr;
}

UT_Node* LastLeaf(UT_Node* root)
{
    return root && root->GetFirstChild() ? root->GetPreviousLeaf() : nullptr;
}

// A path without knots gives a default point, which says nothing about its position; test the knot
// count before relying on the result.
GR_Point2d DrawingFirstNode(GR_BezierPath2d const& path)
{
    return path.GetKnotCount() ? path.GetPoint(path.GetKnot(0)) : GR_Point2d();
}

// Joins consecutive corners, so n corners give n - 1 segments, and no segment is added from the
// last corner back to the first. Writing the bound as i + 1 < size also keeps an empty corner list
// from wrapping below zero.
GR_BezierPath2d TextBoxPath(GR_TextLayer const& text)
{
    GR_BezierPath2d path;
    const auto corners = text.getTransfoBox();
    for (std::size_t i = 0; i + 1 < corners.size(); ++i)
        path.Append(GR_Segment2d(corners[i], corners[i + 1]));
    return path;
}

// The inside test is needed besides the crossings because a candidate lying wholly within the
// closed path crosses nothing. The hits themselves are dropped; just their number counts.
bool Touches(GR_BezierPath2d const& candidate, GR_BezierPath2d const& closed)
{
    if (candidate.IsInside(closed, GR_Constants::kNonZero))
        return true;
    std::vector<GR_Segment2d::Intersection> hits;
    return candidate.GetIntersections(closed, true, hits) > 0;
}

} // namespace

GR_LayerNode::GR_LayerNode(GR_Layer* layer)
{
    SetLayer(layer);
}

GR_LayerNode::~GR_LayerNode()
{
    SetLayer(nullptr);
}

// Keeps the two links, node to layer and layer to node, in step. The old layer loses its link to
// this node before it is deleted, and m_layer is set before the new layer is told, so the node
// already answers with the new layer during that call. Passing the present layer deletes nothing
// and restores its link; passing null deletes the layer and leaves the node empty.
void GR_LayerNode::SetLayer(GR_Layer* layer)
{
    if (m_layer && m_layer->GetLayerNode() == this)
        m_layer->SetLayerNode(nullptr);
    if (m_layer != layer)
        delete m_layer;
    m_layer = layer;
    if (m_layer && m_layer->GetLayerNode() != this)
        m_layer->SetLayerNode(this);
}

GR_LayerNode* GR_LayerNode::GetNextLayerNode()
{
    return NextOfKind<GR_LayerNode>(GetNextLeaf());
}

GR_LayerNode const* GR_LayerNode::GetNextLayerNode() const
{
    return const_cast<GR_LayerNode*>(this)->GetNextLayerNode();
}

GR_LayerNode* GR_LayerNode::GetPreviousLayerNode()
{
    return PreviousOfKind<GR_LayerNode>(GetPreviousLeaf());
}

GR_TextNode::GR_TextNode(GR_TextLayer* textLayer)
{
    SetTextLayer(textLayer);
}

GR_TextNode::~GR_TextNode()
{
    SetTextLayer(nullptr);
}

// Follows the same order as GR_LayerNode::SetLayer: unlink, delete unless unchanged, store, link
// back.
void GR_TextNode::SetTextLayer(GR_TextLayer* textLayer)
{
    if (m_textLayer && m_textLayer->GetTextNode() == this)
        m_textLayer->SetTextNode(nullptr);
    if (m_textLayer != textLayer)
        delete m_textLayer;
    m_textLayer = textLayer;
    if (m_textLayer && m_textLayer->GetTextNode() != this)
        m_textLayer->SetTextNode(this);
}

GR_TextNode* GR_TextNode::GetNextTextNode()
{
    return NextOfKind<GR_TextNode>(GetNextLeaf());
}

GR_TextNode const* GR_TextNode::GetNextTextNode() const
{
    return const_cast<GR_TextNode*>(this)->GetNextTextNode();
}

GR_TextNode* GR_TextNode::GetPreviousTextNode()
{
    return PreviousOfKind<GR_TextNode>(GetPreviousLeaf());
}

// The order key decides first, and the full path comparison runs only on equal keys. The three
// overloads must express one and the same order, since entries are filed with one and searched by
// plain path with the others.
bool GR_SharedPathLess::operator()(GR_SharedPath const* a, GR_SharedPath const* b) const
{
    if (const int c = a->m_key.Compare(b->m_key))
        return c < 0;
    return GR_BezierPath2d::BezierPath2dLessXY()(a->m_path, b->m_path);
}

// Lets the registry be searched with a path that has no entry yet. The key of the plain path is
// built anew for each comparison.
bool GR_SharedPathLess::operator()(GR_BezierPath2d const& a, GR_SharedPath const* b) const
{
    if (const int c = GR_PathOrderKey(a).Compare(b->m_key))
        return c < 0;
    return GR_BezierPath2d::BezierPath2dLessXY()(a, b->m_path);
}

bool GR_SharedPathLess::operator()(GR_SharedPath const* a, GR_BezierPath2d const& b) const
{
    if (const int c = a->m_key.Compare(GR_PathOrderKey(b)))
        return c < 0;
    return GR_BezierPath2d::BezierPath2dLessXY()(a->m_path, b);
}

GR_VectorDrawingObj::GR_VectorDrawingObj() = default;

GR_VectorDrawingObj::~GR_VectorDrawingObj()
{
    UpdateModificationFlags();
    DeleteContents();
}

// Also leaves the drawing usable as an empty one, since each root pointer is null before its tree
// is deleted.
void GR_VectorDrawingObj::DeleteContents()
{
    // Each stroke leaves the registry as its layer deletes it.
    delete std::exchange(m_layerRoot, nullptr);
    delete std::exchange(m_textRoot, nullptr);
    // By now this finds only entries whose strokes did not leave with the layers.
    DeleteSharedBezierPaths();
}

// Trees.

GR_LayerNode* GR_VectorDrawingObj::GetBottomLayerNode()
{
    return NextOfKind<GR_LayerNode>(FirstLeaf(m_layerRoot));
}

GR_LayerNode const* GR_VectorDrawingObj::GetBottomLayerNode() const
{
    return const_cast<GR_VectorDrawingObj*>(this)->GetBottomLayerNode();
}

GR_LayerNode* GR_VectorDrawingObj::GetTopLayerNode()
{
    return PreviousOfKind<GR_LayerNode>(LastLeaf(m_layerRoot));
}

GR_Layer* GR_VectorDrawingObj::GetBottomLayer()
{
    GR_LayerNode* n = GetBottomLayerNode();
    return n ? n->GetLayer() : nullptr;
}

GR_Layer* GR_VectorDrawingObj::GetTopLayer()
{
    GR_LayerNode* n = GetTopLayerNode();
    return n ? n->GetLayer() : nullptr;
}

GR_TextNode* GR_VectorDrawingObj::GetBottomTextNode()
{
    return NextOfKind<GR_TextNode>(FirstLeaf(m_textRoot));
}

GR_TextNode const* GR_VectorDrawingObj::GetBottomTextNode() const
{
    return const_cast<GR_VectorDrawingObj*>(this)->GetBottomTextNode();
}

GR_TextNode* GR_VectorDrawingObj::GetTopTextNode()
{
    return PreviousOfKind<GR_TextNode>(LastLeaf(m_textRoot));
}

unsigned GR_VectorDrawingObj::GetLayerCount() const
{
    unsigned n = 0;
    for (GR_LayerNode const* node = GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        ++n;
    return n;
}

unsigned GR_VectorDrawingObj::GetTextLayerCount() const
{
    unsigned n = 0;
    for (GR_TextNode const* node = GetBottomTextNode(); node; node = node->GetNextTextNode())
        ++n;
    return n;
}

// The index is compared before it is decremented: for index 2 the first three nodes see 2, 1 and
// 0, and the third one's layer is returned. The walk is linear, so looping over layers by index
// costs quadratic time.
GR_Layer* GR_VectorDrawingObj::GetLayerAt(unsigned index)
{
    for (GR_LayerNode* node = GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (index-- == 0)
            return node->GetLayer();
    return nullptr;
}

GR_TextLayer* GR_VectorDrawingObj::GetTextLayerAt(unsigned index)
{
    for (GR_TextNode* node = GetBottomTextNode(); node; node = node->GetNextTextNode())
        if (index-- == 0)
            return node->GetTextLayer();
    return nullptr;
}

UT_Node* GR_VectorDrawingObj::GetNodeAt(UT_NodePosition const& position)
{
    return m_layerRoot ? position.GetNode(*m_layerRoot) : nullptr;
}

UT_Node const* GR_VectorDrawingObj::GetNodeAt(UT_NodePosition const& position) const
{
    return m_layerRoot ? position.GetNode(static_cast<UT_Node const&>(*m_layerRoot)) : nullptr;
}

UT_Node* GR_VectorDrawingObj::GetTextNodeAt(UT_NodePosition const& position)
{
    return m_textRoot ? position.GetNode(*m_textRoot) : nullptr;
}

GR_Layer* GR_VectorDrawingObj::GetLayerAt(UT_NodePosition const& position)
{
    auto* node = dynamic_cast<GR_LayerNode*>(GetNodeAt(position));
    return node ? node->GetLayer() : nullptr;
}

GR_Layer const* GR_VectorDrawingObj::GetLayerAt(UT_NodePosition const& position) const
{
    return const_cast<GR_VectorDrawingObj*>(this)->GetLayerAt(position);
}

// The last entry of the position is the place among the siblings, the ones between the first and
// the last lead down to the parent. For [0, 2, 1] the parent is the root's child 2, and the node
// goes after that parent's child 0, becoming child 1. A place equal to the number of children
// appends; a greater one finds no predecessor and fails.
bool GR_VectorDrawingObj::InsertInTree(UT_Node*& root, UT_NodePosition const& position, UT_Node& node)
{
    std::vector<unsigned> const& path = position.Path();
    if (path.empty())
        return false;
    // Nothing can fail once the root has been made here, so a refused insertion never leaves an
    // empty root behind.
    if (path.size() == 2 && path[1] == 0) {
        if (!root)
            root = new UT_Node;
        root->PreAppendChild(node);
        return true;
    }
    if (!root)
        return false;
    // The first entry names the root itself and is not consulted.
    UT_Node* parent = root;
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        parent = parent->GetChildAt(path[i]);
        if (!parent)
            return false;
    }
    const unsigned k = path.back();
    if (k == 0) {
        parent->PreAppendChild(node);
        return true;
    }
    UT_Node* before = parent->GetChildAt(k - 1);
    if (!before)
        return false;
    before->AddAfter(node);
    return true;
}

bool GR_VectorDrawingObj::InsertNodeAt(UT_NodePosition const& position, UT_Node& node)
{
    if (!InsertInTree(m_layerRoot, position, node))
        return false;
    UpdateModificationFlags();
    return true;
}

bool GR_VectorDrawingObj::InsertTextNodeAt(UT_NodePosition const& position, UT_Node& node)
{
    if (!InsertInTree(m_textRoot, position, node))
        return false;
    UpdateModificationFlags();
    return true;
}

// The tree is recognised by the node's root, and a pointer to the matching member lets one piece
// of code serve both trees. The null checks keep an absent tree from matching.
bool GR_VectorDrawingObj::Erase(UT_Node* node)
{
    if (!node)
        return false;
    UT_Node* root = node->GetRootnode();
    UT_Node** tree = root == m_layerRoot && m_layerRoot ? &m_layerRoot
                     : root == m_textRoot && m_textRoot ? &m_textRoot
                                                        : nullptr;
    if (!tree)
        return false;
    UpdateModificationFlags();
    // When the root itself is erased, its member is cleared first, so the test for a childless
    // root below does not touch the deleted node.
    if (node == *tree)
        *tree = nullptr;
    delete node;
    if (*tree && !(*tree)->GetFirstChild())
        delete std::exchange(*tree, nullptr);
    return true;
}

// Path registry.

GR_BezierPath2d GR_VectorDrawingObj::SnappedPath(GR_BezierPath2d const& path)
{
    return SnappedPath(GR_BezierPath2d(path));
}

GR_BezierPath2d GR_VectorDrawingObj::SnappedPath(GR_BezierPath2d&& path)
{
    // The most compact form comes last, so the form the path came in does
    // not matter.
    GR_BezierPath2d snapped(std::move(path));
    snapped.SnapInPlace();
    snapped.Straighten();
    snapped.OptimizeMemory();
    return snapped;
}

// Does not snap, so it expects a path that already has the registry's form, such as that of a
// registered stroke. A new entry has no strokes yet; the caller must join one to it, because
// entries are removed when a stroke leaves.
GR_SharedPath* GR_VectorDrawingObj::FindOrAdd(GR_BezierPath2d const& path)
{
    // One descent: the entry, or where a new one goes.
    auto it = m_registry.lower_bound(path);
    // lower_bound gives the first entry not less than the path. If the path is not less than that
    // entry either, the two are equal.
    if (it != m_registry.end() && !m_registry.key_comp()(path, *it))
        return *it;
    auto* entry = new GR_SharedPath(path);
    Add(it, entry);
    return entry;
}

// Expects a stroke that is in no other entry: the old pointer is overwritten without leaving the
// old entry. The log receives a copy at every join, so a geometry can appear in it more than once.
void GR_VectorDrawingObj::Join(GR_VectorStroke* stroke, GR_SharedPath* entry)
{
    entry->m_strokes.insert(stroke);
    stroke->SetSharedPath(entry);
    if (m_pathLog)
        m_pathLog->push_back(entry->m_path);
}

// Compares the path as given; one that is not in snapped form can miss an entry that its snapped
// form would find.
bool GR_VectorDrawingObj::HasSharedPath(GR_BezierPath2d const& path) const
{
    auto it = m_registry.lower_bound(path);
    return it != m_registry.end() && !m_registry.key_comp()(path, *it);
}

// With two strokes on an entry, the first to leave just shrinks the set, and the second takes the
// entry out of the registry and deletes it. A stroke without an entry is left as it is.
void GR_VectorDrawingObj::Leave(GR_VectorStroke* stroke)
{
    GR_SharedPath* entry = stroke->GetSharedPath();
    if (!entry)
        return;
    entry->m_strokes.erase(stroke);
    stroke->SetSharedPath(nullptr);
    if (!entry->m_strokes.empty())
        return;
    Unregister(entry);
    delete entry;
}

// Remembering the place lets the entry be removed later without a search, and remembering the
// registry tells whose place it is.
void GR_VectorDrawingObj::Add(Registry::iterator place, GR_SharedPath* entry)
{
    entry->m_place = m_registry.insert(place, entry);
    entry->m_registeredIn = &m_registry;
}

void GR_VectorDrawingObj::Unregister(GR_SharedPath* entry)
{
    // A place is valid only in the registry that gave it, so an entry filed elsewhere, or nowhere,
    // must not be erased here.
    if (entry->m_registeredIn != &m_registry)
        return;
    m_registry.erase(entry->m_place);
    entry->m_registeredIn = nullptr;
}

void GR_VectorDrawingObj::Insert(GR_VectorStroke* stroke, GR_StrokeData const& data)
{
    Register(stroke, SnappedPath(data.GetPath()));
}

void GR_VectorDrawingObj::Insert(GR_VectorStroke* stroke, GR_StrokeData&& data)
{
    Register(stroke, SnappedPath(std::move(data.GetPath())));
}

// The path is moved only after the search, which still needs its geometry. When an equal entry
// exists, the given path is simply dropped.
void GR_VectorDrawingObj::Register(GR_VectorStroke* stroke, GR_BezierPath2d&& path)
{
    auto it = m_registry.lower_bound(path);
    if (it != m_registry.end() && !m_registry.key_comp()(path, *it)) {
        Join(stroke, *it);
        return;
    }
    auto* entry = new GR_SharedPath(std::move(path));
    Add(it, entry);
    Join(stroke, entry);
}

// Within one drawing the source's entry is shared directly, with no search. From elsewhere the
// geometry is looked up here, because an entry belongs to one drawing's registry.
void GR_VectorDrawingObj::Copy(GR_VectorStroke* stroke, GR_VectorStroke const* source)
{
    GR_Layer const* sourceLayer = source->GetTargetLayer();
    if (sourceLayer && sourceLayer->GetDrawing() == this && source->GetSharedPath()) {
        Join(stroke, source->GetSharedPath());
        return;
    }
    Join(stroke, FindOrAdd(source->GetPath()));
}

void GR_VectorDrawingObj::Move(GR_VectorStroke* stroke)
{
    GR_Layer const* layer = stroke->GetTargetLayer();
    GR_VectorDrawingObj* from = layer ? layer->GetDrawing() : nullptr;
    if (from == this)
        return;
    GR_SharedPath* old = stroke->GetSharedPath();
    // This must come before the stroke leaves its old drawing: leaving may delete the entry that
    // holds the path being read.
    GR_SharedPath* entry = FindOrAdd(stroke->GetPath());
    if (from) {
        from->Leave(stroke);
    } else if (old) {
        // A stroke of no drawing keeps its own path, which stays unused.
        old->m_strokes.erase(stroke);
    }
    Join(stroke, entry);
}

void GR_VectorDrawingObj::Erase(GR_VectorStroke* stroke)
{
    Leave(stroke);
}

GR_BezierPath2d GR_VectorDrawingObj::TakePath(GR_VectorStroke* stroke)
{
    GR_SharedPath* entry = stroke->GetSharedPath();
    if (!entry)
        return GR_BezierPath2d();
    entry->m_strokes.erase(stroke);
    stroke->SetSharedPath(nullptr);
    if (!entry->m_strokes.empty())
        return entry->m_path;
    // The registry is ordered by the paths of its entries, so the entry is taken out before its
    // path is moved away.
    Unregister(entry);
    GR_BezierPath2d path(std::move(entry->m_path));
    delete entry;
    return path;
}

// The strokes outlive this call with a null shared path. The registry is emptied before the
// entries are deleted, so it never holds a pointer to a deleted one.
void GR_VectorDrawingObj::DeleteSharedBezierPaths()
{
    std::vector<GR_SharedPath*> entries(m_registry.begin(), m_registry.end());
    m_registry.clear();
    for (GR_SharedPath* entry : entries) {
        entry->m_registeredIn = nullptr;
        for (GR_VectorStroke* stroke : entry->m_strokes)
            stroke->SetSharedPath(nullptr);
        delete entry;
    }
}

// Queries.

template <class F>
void GR_VectorDrawingObj::ForEachLayer(F f) const
{
    // Nodes without a layer are skipped. The callback cannot stop the walk, so callers that are
    // done early keep a flag and return at once.
    for (GR_LayerNode const* node = GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer* layer = node->GetLayer())
            f(*layer);
}

GR_Box2d GR_VectorDrawingObj::GetBox() const
{
    GR_Box2d box;
    ForEachLayer([&](GR_Layer const& layer) { box.Add(layer.GetBox()); });
    for (GR_TextNode const* node = GetBottomTextNode(); node; node = node->GetNextTextNode())
        if (GR_TextLayer const* text = node->GetTextLayer())
            for (GR_Point2d const& corner : text->getTransfoBox())
                box.Add(corner, GR_Constants::kClosed);
    return box;
}

// Tests strokes, then painted regions, then text boxes. Going through the registry tests a
// geometry once, however many strokes share it.
bool GR_VectorDrawingObj::IsIntersecting(const GR_BezierPath2d& path) const
{
    for (GR_SharedPath const* entry : m_registry)
        if (Touches(entry->m_path, path))
            return true;
    // A path lying wholly inside a painted region touches no stroke. As no crossing was found
    // above, one point of the path is enough to tell.
    if (path.GetKnotCount() && FindContainingContour(DrawingFirstNode(path)))
        return true;
    for (GR_TextNode const* node = GetBottomTextNode(); node; node = node->GetNextTextNode())
        if (GR_TextLayer const* text = node->GetTextLayer())
            if (Touches(TextBoxPath(*text), path))
                return true;
    return false;
}

GR_Contour* GR_VectorDrawingObj::FindContainingContour(GR_Point2d const& point) const
{
    for (GR_LayerNode* node = const_cast<GR_VectorDrawingObj*>(this)->GetTopLayerNode(); node;
         node = node->GetPreviousLayerNode()) {
        GR_Layer const* layer = node->GetLayer();
        if (!layer)
            continue;
        GR_Contour* contour = layer->FindContainingContour(point);
        // Within a layer just the contour found there is considered; if it has no colour, the
        // search goes on in the layer below.
        if (contour && contour->GetInsideColor())
            return contour;
    }
    return nullptr;
}

bool GR_VectorDrawingObj::IsColorUsed(CM_ColorId_t const& id) const
{
    bool used = false;
    ForEachLayer([&](GR_Layer const& layer) {
        if (used)
            return;
        // The contours are walked only after the topology has been brought up to date; the
        // coherence check does the same.
        layer.UpdateTopology();
        for (GR_Contour* c = layer.GetFirstContour().get(); c && !used; c = GR_Layer::NextInPreOrder(c)) {
            const UT_SharedPtr<GR_Color> colour = c->GetInsideColor();
            used = colour && colour->GetColorID() == id;
        }
    });
    return used;
}

// Checks that the colours stored in several places agree: on a contour, on its parent or children,
// and on the stroke sides along it. One mismatch in any layer makes the answer false.
bool GR_VectorDrawingObj::IsColorCoherent() const
{
    bool coherent = true;
    ForEachLayer([&](GR_Layer const& layer) {
        if (!coherent)
            return;
        layer.UpdateTopology();
        for (GR_Contour* c = layer.GetFirstContour().get(); c && coherent; c = GR_Layer::NextInPreOrder(c)) {
            const UT_SharedPtr<GR_Color> k = c->GetInsideColor();
            if (c->IsOutlineContour()) {
                // An outline contour must match its parent's colour; one without a parent borders
                // no region and must have no colour at all.
                if (c->GetParent() ? !(c->GetParent()->GetInsideColor() == k) : bool(k)) {
                    coherent = false;
                    break;
                }
            }
            // The islands of a region lie in it: their outer sides carry its
            // colour. (The regions under an outline have colours of their own.)
            if (!c->IsOutlineContour())
                for (GR_Contour* child = c->GetFirstChild().get(); child; child = child->GetNextSibling().get())
                    if ((child == c->GetFirstChild().get() || child->IsOutlineContour())
                        && !(child->GetInsideColor() == k))
                        coherent = false;
            // Every stroke side that bounds the contour must carry the contour's own colour,
            // including none for an unpainted one.
            c->ForEachAccess([&](GR_StrokeAccess const& a) {
                if (!(a.GetInsideColor() == k))
                    coherent = false;
            });
        }
    });
    return coherent;
}

void GR_VectorDrawingObj::GetAllDataStrokes(std::vector<GR_StrokeData*>& out) const
{
    // Pointers already in the vector are dropped without being deleted, so a caller reusing it
    // must free the earlier data first.
    out.clear();
    ForEachLayer([&](GR_Layer const& layer) {
        for (GR_VectorStroke const* stroke : layer.GetStrokes()) {
            auto* data = new GR_StrokeData;
            // The path is copied, so the data stays valid after the stroke or its shared entry is
            // gone.
            data->GetPath() = stroke->GetPath();
            stroke->CopyAttributes(*data);
            out.push_back(data);
        }
    });
}
