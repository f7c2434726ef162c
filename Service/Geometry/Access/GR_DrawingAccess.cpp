/*
 * Edits the strokes of a vector drawing in batches. Between BeginOperations and EndOperations,
 * calls queue one operation per stroke in m_pending. EndOperations then repeats three steps until
 * nothing is pending: it applies the queue to the layers, searches the new strokes for crossings
 * through a spatial hash, and replaces crossed strokes by pieces queued for the next pass. Touched
 * layers are closed afterwards, with topology updated, colours resolved and needless strokes
 * removed. Modification stamps tell whether the hash and the record of clean layers still describe
 * the drawing.
 */
#include "Service/Geometry/Access/GR_DrawingAccess.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_DrawingSelfMerge.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_GeometricHashTable.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"
#include "Service/UtilitiesSrv/UT_Workers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int kCellsPerSide = 256;
constexpr double kCellSize = 16.0;
// Long loops ask for cancellation once per this many steps, so a loop of 999 steps is not
// interrupted by this test.
constexpr std::size_t kPollEvery = 1000;
// A batch whose splitting keeps producing cuts is stopped after this many
// passes; it never happens with exact joints.
constexpr int kMaxPasses = 10000;

bool Cancelled()
{
    return UT_ProgressLogger::Canceled(false);
}

GR_VectorDrawingObj* DrawingOf(GR_Layer const* layer)
{
    return layer ? layer->GetDrawing() : nullptr;
}

// Path parameters count segments, so whole ones lie on a knot: 2.0 is where the second segment
// meets the third, 2.5 is inside the third.
bool IsWhole(double t)
{
    return std::floor(t) == t;
}

// True when the stroke is exactly horizontal or vertical at either end, or has no direction there.
// FindIntersections then asks for the pair's search with the ends included.
bool HasZeroTangentComponent(GR_VectorStroke const* s)
{
    for (auto end : {GR_StrokeAccess::eStart, GR_StrokeAccess::eEnd}) {
        const GR_Vector2d t = s->GetTangent(end);
        if (t.x == 0.0 || t.y == 0.0)
            return true;
    }
    return false;
}

// The path with its first and last points replaced.
void SetEnds(GR_BezierPath2d& path, GR_Point2d const* first, GR_Point2d const* last)
{
    if (path.GetPointCount() == 0)
        return;
    // A null end stays as it is. The points are copied out and stored back with the same knots and
    // degree, so the shape changes at its ends alone.
    std::vector<GR_BezierPath2d::Point> points = path.GetPoints();
    if (first)
        points.front() = GR_BezierPath2d::Point(*first);
    if (last)
        points.back() = GR_BezierPath2d::Point(*last);
    std::vector<uint16_t> knots = path.GetKnotIndices();
    path.SetChecked(std::move(points), std::move(knots), path.GetFixedDegree());
}

// Two missing colours match, while one missing colour matches nothing. Without a graphics context
// the comparison falls back to colour id and matrix.
bool LookTheSame(UT_SharedPtr<GR_Color> const& a, UT_SharedPtr<GR_Color> const& b, CGraphicOps const* ops)
{
    if (!a && !b)
        return true;
    if (a.get() == b.get())
        return true;
    if (!a || !b)
        return false;
    if (!ops)
        return a->GetColorID() == b->GetColorID() && a->GetMatrix() == b->GetMatrix();
    return a->LookTheSame(*b, *ops);
}

// Given by CleanUpStrokes to a type 1 line whose sides differ in colour: the stroke stays as a
// boundary between them but has no line of its own.
const GR_LineStyle kInvisible(GR_LineStyle::eNone, CM_ColorId_t(0), 1.0f, true);

// Installed by every access: the model's self-merge through a temporary
// access over the given context.
class AccessSelfMerge : public GR_DrawingSelfMerge
{
public:
    // Setting the drawing does the work, since SetCurrentDrawing merges a drawing whose merge flag
    // asks for it. The null call then lets go of the drawing.
    void SelfMerge(GR_VectorDrawingObj& drawing, CGraphicOps& ops) override
    {
        GR_DrawingAccess access(&ops);
        access.SetCurrentDrawing(&drawing);
        access.SetCurrentDrawing(nullptr);
    }
};

} // namespace

// Orders and small records.

bool GR_DrawingAccess::IntersectionLess::operator()(Intersection const& a, Intersection const& b) const
{
    // Cuts of one stroke stand together in rising parameter. SplitStrokes depends on both: it
    // takes a stroke's cuts as one run and makes the pieces from start to end.
    if (a.m_stroke != b.m_stroke)
        return GR_StrokeIdLess()(a.m_stroke, b.m_stroke);
    return a.m_parameter < b.m_parameter;
}

// Construction and state.

GR_DrawingAccess::GR_DrawingAccess(CGraphicOps* ops)
    : m_ops(ops)
{
    InstallSelfMerge();
}

GR_DrawingAccess& GR_DrawingAccess::operator=(GR_DrawingAccess const& other)
{
    m_drawing = other.m_drawing;
    m_ops = other.m_ops;
    m_fillType = other.m_fillType;
    m_hashStamp = other.m_hashStamp;
    m_cellSpans = other.m_cellSpans;
    // Self-assignment has to skip this block, which frees and clears the very queue it would copy
    // from.
    if (this != &other) {
        // The hash is not shared. Although the stamp was copied, LoadMatrix rebuilds it, because a
        // null hash fails its test.
        m_hash.reset();
        m_listeners = other.m_listeners;
        // The other's queued new strokes stay its own: each is freed once.
        DropUnheldStrokes();
        m_pending.clear();
        for (auto const& [stroke, op] : other.m_pending)
            if (!((op == eInsert || op == eDiscard) && !stroke->IsLinked()))
                m_pending.emplace(stroke, op);
        m_touched = other.m_touched;
        m_colorElements = other.m_colorElements;
        m_intersections = other.m_intersections;
        m_changedAt = other.m_changedAt;
        m_closeWhole = other.m_closeWhole;
        // Without clean records, each layer's next close through this access takes the whole pass.
        m_clean.clear();
    }
    return *this;
}

GR_DrawingAccess::~GR_DrawingAccess()
{
    // New strokes of a batch that never ended are the access's own.
    DropUnheldStrokes();
    m_drawing = nullptr;
}

// The static lives until the program ends, so the installed pointer outlasts the access that
// installed it. Repeated calls change nothing.
void GR_DrawingAccess::InstallSelfMerge()
{
    static AccessSelfMerge s_merge;
    if (GR_DrawingSelfMerge::Installed() != &s_merge)
        GR_DrawingSelfMerge::Install(&s_merge);
}

// A drawing that is not a vector drawing counts as none, since the cast gives null. The hash and
// clean records describe the old drawing, so they go before any merge of the new one. Setting the
// same drawing again returns early and starts no merge, whatever its flag says by then.
void GR_DrawingAccess::SetCurrentDrawing(GR_DrawingObj* drawing)
{
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing);
    if (vector == m_drawing)
        return;
    m_drawing = vector;
    m_hash.reset();
    m_clean.clear();
    if (m_drawing && m_drawing->GetMergeFlag() != GR_VectorDrawingObj::eNoMerge)
        SelfMergeCurrentDrawing();
}

void GR_DrawingAccess::SetLayerType(GR_Layer* layer, GR_Layer::LayerType type)
{
    if (layer)
        layer->SetLayerType(type);
}

// A type is reported when all the layers agree; an empty set or a mix gives eOrdinary. The layers
// must not be null.
GR_Layer::LayerType GR_DrawingAccess::GetLayerType(std::set<GR_Layer*> const& layers)
{
    if (layers.empty())
        return GR_Layer::eOrdinary;
    const GR_Layer::LayerType type = (*layers.begin())->GetLayerType();
    for (GR_Layer const* layer : layers)
        if (layer->GetLayerType() != type)
            return GR_Layer::eOrdinary;
    return type;
}

// Rebuilds the hash from the strokes of all layers unless its stamp still equals the drawing's. A
// batch keeps the hash in step by itself and EndOperations moves the stamp forward, so consecutive
// batches do not pay for a rebuild.
void GR_DrawingAccess::LoadMatrix() const
{
    if (!m_drawing)
        return;
    if (m_hash && m_hashStamp == m_drawing->GetModificationStamp())
        return;
    m_hash = std::make_unique<GR_GeometricHashTable>(m_drawing->GetBox(), kCellsPerSide, kCellSize);
    for (GR_LayerNode* node = m_drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer* layer = node->GetLayer())
            for (GR_VectorStroke* s : layer->GetStrokes())
                m_hash->Insert(s);
    m_hashStamp = m_drawing->GetModificationStamp();
}

// Leaves a hash without strokes but with a current stamp, so that a LoadMatrix right after it
// accepts the hash as it is and does not fill it.
void GR_DrawingAccess::LoadEmptyMatrix() const
{
    if (!m_drawing)
        return;
    m_hash = std::make_unique<GR_GeometricHashTable>(m_drawing->GetBox(), kCellsPerSide, kCellSize);
    m_hashStamp = m_drawing->GetModificationStamp();
}

// With no hash yet, one is made around this stroke's own control box; the strokes of the drawing
// are not loaded into it.
void GR_DrawingAccess::HashInsert(GR_VectorStroke* stroke)
{
    if (!m_hash)
        m_hash = std::make_unique<GR_GeometricHashTable>(stroke->GetControlBox(), kCellsPerSide, kCellSize);
    m_hash->Insert(stroke);
}

// A stroke the hash does not hold is passed over, so callers need not know whether it was listed.
void GR_DrawingAccess::HashErase(GR_VectorStroke* stroke)
{
    if (m_hash && m_hash->Contains(stroke))
        m_hash->Erase(stroke);
}

// The hash keeps plain pointers, so the stroke has to leave it before it is freed.
void GR_DrawingAccess::DeleteStroke(GR_VectorStroke* stroke)
{
    HashErase(stroke);
    delete stroke;
}

// Batches.

void GR_DrawingAccess::BeginOperations(FillType fillType)
{
    m_fillType = fillType;
    // A batch begun and never ended leaves its new strokes queued: no layer
    // holds them, so they go with the queue.
    DropUnheldStrokes();
    // Entries that remain are forgotten without being applied, and their strokes are not freed.
    m_pending.clear();
    m_touched.clear();
    m_intersections.clear();
    m_changedAt.clear();
    m_closeWhole.clear();
    // Whatever changed the drawing outside this access's batches may have
    // left any layer unclean.
    if (!m_drawing || !(m_cleanStamp == m_drawing->GetModificationStamp()))
        m_clean.clear();
    // A layer whose stroke count differs from the one noted at its last close is no longer taken
    // as clean, and its next close covers it whole.
    for (auto it = m_clean.begin(); it != m_clean.end();)
        it = it->first->GetStrokeCount() == it->second ? std::next(it) : m_clean.erase(it);
    LoadMatrix();
}

// Adds an entry for a stroke not queued so far. Callers read such a fresh entry as eNone and are
// expected to set it.
GR_DrawingAccess::Operation& GR_DrawingAccess::Lookup(GR_VectorStroke* stroke)
{
    return m_pending[stroke];
}

// The end position is just a hint for speed. A stroke that is already queued has its operation
// overwritten.
void GR_DrawingAccess::QueueInsert(GR_VectorStroke* stroke)
{
    m_pending.insert_or_assign(m_pending.end(), stroke, eInsert);
}

// Uses find and not Lookup, so that asking about a stroke does not queue it.
GR_DrawingAccess::Operation GR_DrawingAccess::GetOperation(GR_VectorStroke const* stroke) const
{
    auto it = m_pending.find(const_cast<GR_VectorStroke*>(stroke));
    return it == m_pending.end() ? eNone : it->second;
}

// The stroke knows its target layer but enters it in ExecuteOperations; until then the queue owns
// it. The returned pointer may not outlive EndOperations, because a stroke that gets cut is freed
// and replaced by its pieces.
GR_VectorStroke* GR_DrawingAccess::Insert(GR_StrokeData const& data, GR_Layer* layer)
{
    if (!layer)
        return nullptr;
    auto* stroke = new GR_VectorStroke(data, layer);
    QueueInsert(stroke);
    return stroke;
}

void GR_DrawingAccess::Insert(std::vector<GR_StrokeData*>& data, GR_Layer* layer)
{
    // The data goes with the call: each new stroke takes its path.
    for (GR_StrokeData* d : data) {
        if (d && layer)
            QueueInsert(new GR_VectorStroke(std::move(*d), layer));
        // Freed without a layer too, when no stroke was made from it: the caller gives up the data
        // in either case.
        delete d;
    }
    data.clear();
}

// Reuses an existing stroke object, so its address stays the same for those who hold it. Ownership
// passes with the call, and without a layer the stroke is freed at once.
void GR_DrawingAccess::Insert(GR_VectorStroke* given, GR_StrokeData&& data, GR_Layer* layer)
{
    if (!given)
        return;
    if (!layer) {
        delete given;
        return;
    }
    given->Remake(std::move(data), layer);
    QueueInsert(given);
}

GR_VectorStroke* GR_DrawingAccess::Copy(GR_VectorStroke const* stroke, GR_Layer* layer)
{
    if (!stroke || !layer)
        return nullptr;
    auto* copy = new GR_VectorStroke(*stroke);
    // Has to come before SetTargetLayer: the test compares the new drawing with the one the copy's
    // target layer still names.
    GR_VectorDrawingObj* target = DrawingOf(layer);
    if (target && target != DrawingOf(copy->GetTargetLayer()))
        target->Move(copy);
    copy->SetTargetLayer(layer);
    QueueInsert(copy);
    return copy;
}

void GR_DrawingAccess::Move(GR_VectorStroke* stroke, GR_Layer* layer)
{
    if (!stroke || !layer)
        return;
    Operation& op = Lookup(stroke);
    if (op == eErase || op == eDiscard)
        return;
    // A queued new stroke stays eInsert, since it is in no layer it would have to leave; changing
    // its target is enough. Moving a stroke again likewise changes just the target.
    if (op == eNone)
        op = eMove;
    GR_VectorDrawingObj* target = DrawingOf(layer);
    if (target && target != DrawingOf(stroke->GetTargetLayer()))
        target->Move(stroke);
    stroke->SetTargetLayer(layer);
}

void GR_DrawingAccess::Erase(GR_VectorStroke* stroke)
{
    if (!stroke)
        return;
    Operation& op = Lookup(stroke);
    switch (op) {
    case eNone:
        op = eErase;
        break;
    case eInsert:
        // The stroke is in no layer yet, so ExecuteOperations has nothing to erase it from and
        // simply frees it. It stays allocated until then.
        op = eDiscard;
        break;
    case eMove:
        // Back to the layer that holds it, which it is erased from.
        if (GR_VectorDrawingObj* holding = DrawingOf(stroke->GetLayer());
            holding && holding != DrawingOf(stroke->GetTargetLayer()))
            holding->Move(stroke);
        stroke->SetTargetLayer(stroke->GetLayer());
        op = eErase;
        break;
    default:
        break;
    }
}

// Applies the queue to the layers. Inserted and moved strokes stay in m_pending, because they are
// the ones FindIntersections searches next; erased, discarded and refused strokes leave it and are
// freed. False means cancelled, with part of the queue already applied.
bool GR_DrawingAccess::ExecuteOperations()
{
    std::size_t n = 0;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (++n % kPollEvery == 0 && Cancelled())
            return false;
        GR_VectorStroke* s = it->first;
        GR_Layer* target = s->GetTargetLayer();
        switch (it->second) {
        case eInsert:
            // Listeners are told before the layer changes, and once per layer in a batch, as
            // Notify drops repeats.
            Notify(target, GR_Listener::Event::eLayerChanged);
            if (target)
                NoteChange(target, s);
            if (target && target->Insert(s)) {
                ++it;
            } else {
                // The entry goes first, so that the queue does not hold a freed stroke.
                it = m_pending.erase(it);
                DeleteStroke(s);
            }
            break;
        case eMove: {
            GR_Layer* holding = s->GetLayer();
            Notify(holding, GR_Listener::Event::eLayerChanged);
            Notify(target, GR_Listener::Event::eLayerChanged);
            if (holding) {
                // Has to come before the erase: NoteChange starts from the stroke's contour, which
                // it reads while the stroke is still linked in this layer.
                NoteChange(holding, s);
                holding->Erase(s);
            }
            // FindIntersections lists the stroke again after its search.
            HashErase(s);
            if (target)
                NoteChange(target, s);
            if (target && target->Insert(s)) {
                ++it;
            } else {
                it = m_pending.erase(it);
                DeleteStroke(s);
            }
            break;
        }
        // The target is the layer holding the stroke: Erase set it back for a stroke that had been
        // moved earlier in the batch.
        case eErase:
            Notify(target, GR_Listener::Event::eLayerChanged);
            it = m_pending.erase(it);
            if (target) {
                NoteChange(target, s);
                target->Erase(s);
            }
            DeleteStroke(s);
            break;
        case eDiscard:
            it = m_pending.erase(it);
            DeleteStroke(s);
            break;
        default:
            ++it;
            break;
        }
    }
    return true;
}

// Notes a cut unless it would divide nothing. On a path of 3 segments, 0.0 and 3.0 are its ends
// and add nothing, while 1.5 cuts the middle segment.
void GR_DrawingAccess::AddIntersection(GR_VectorStroke* cut, double parameter, GR_Point2d const& point, bool lineFlag)
{
    GR_BezierPath2d const& path = cut->GetPath();
    if (parameter == 0.0 || parameter == double(path.GetSegmentCount()))
        return;
    // Written as a negated range so that a NaN parameter is refused along with those outside the
    // path.
    if (!(parameter > 0.0 && parameter < double(path.GetSegmentCount())))
        return;
    // Nor inside an end segment where the point snaps to that end: the
    // pieces would be the stroke again and a sliver of nothing, met again at
    // the next pass.
    const GR_Point2d at = point.Snapped();
    const double segments = double(path.GetSegmentCount());
    if ((parameter < 1.0 && at == path.GetPoint(0).Snapped())
        || (parameter > segments - 1.0 && at == path.GetPoint(path.GetPointCount() - 1).Snapped()))
        return;
    Intersection x;
    x.m_point = point;
    // Cuts are filed under the first of the strokes sharing the path, so hits found through
    // different sharers form one run. SplitStrokes then splits all the sharers together.
    x.m_stroke = *cut->GetSharedPath()->m_strokes.begin();
    x.m_parameter = parameter;
    x.m_lineFlag = lineFlag;
    m_intersections.insert(x);
}

namespace {

// The searches a stroke of the walk asks for, and their answers.
struct Pair
{
    GR_VectorStroke* other;
    // otherLine becomes the break flag of cuts in the searched stroke, and Searches::line that of
    // cuts in the other one: each cut records whether the stroke crossing it is a type 1 line.
    bool withEnds, otherLine;
    std::vector<GR_Segment2d::Intersection> hits;
};
struct Searches
{
    GR_VectorStroke* stroke;
    bool self, line;
    std::vector<GR_Segment2d::Intersection> selfHits;
    std::vector<Pair> pairs;
};

// Enough searches to outweigh handing them to a worker.
constexpr std::size_t kSearchesAPiece = 32;

// Runs on a worker's thread while the walk goes on, so the strokes and their paths must stay as
// they are until the pieces have been waited for. The hits go into the given Searches and are
// turned into cuts later.
void Answer(Searches& asked)
{
    GR_BezierPath2d const& path = asked.stroke->GetPath();
    if (asked.self)
        path.GetIntersections(false, asked.selfHits);
    // The path meets each candidate in turn: its shapes are found once, and
    // the boxes of its segments are kept with it for the batches to come.
    const GR_BezierPath2d::PairProbe probe(path, &asked.stroke->GetSharedPath()->GetSegmentBoxes());
    for (Pair& pair : asked.pairs) {
        // Neighbours were gathered by whole boxes; one clear of every
        // segment of the path skips the path test's setup.
        if (!probe.MayMeetBox(pair.other->GetControlBox()))
            continue;
        // Most neighbours that touch the path are joined to it end to end:
        // that meeting cuts neither, and its search is skipped.
        GR_SharedPath const* other = pair.other->GetSharedPath();
        path.GetCuttingIntersections(other->m_path, other->m_finite, other->GetSegmentBoxes(), pair.withEnds,
                                     pair.hits, probe);
    }
}

} // namespace

// Takes the pending strokes in queue order, gathers their neighbours from the hash and lists each
// stroke there once its searches are noted. As pending neighbours are passed over, two new strokes
// A and B are searched against each other once: A skips B and is listed, then B finds A. On true
// the queue is empty and the cuts are in m_intersections; on false the queue is partly used up.
bool GR_DrawingAccess::FindIntersections()
{
    if (!m_hash)
        LoadMatrix();
    GR_GeometricHashTable::Cells cells;
    // The path's span in each of its cells where the cell has an axis,
    // measured for the query and kept for the path's own listing.
    std::vector<GR_GeometricHashTable::CellSpan> cellSpans;
    // The strokes listed in the cells the path passes, by id, each once:
    // only which strokes may cross counts here, and each is then tested
    // whole, so the runs they were met in are not kept.
    std::vector<std::pair<std::uint32_t, GR_VectorStroke*>> candidates;
    // Which strokes are still pending, asked for every candidate: a flag on
    // each, kept in step with the map below and cleared on every way out.
    for (auto const& [stroke, op] : m_pending)
        stroke->SetFlag(GR_VectorStroke::kCrossingPending, true);
    struct ClearPending
    {
        PendingMap& pending;
        ~ClearPending()
        {
            for (auto const& [stroke, op] : pending)
                stroke->SetFlag(GR_VectorStroke::kCrossingPending, false);
        }
    } clearPending{m_pending};
    // The strokes sharing the path, and the layers searched for it: a set
    // of layers as a sorted vector (one or two as a rule), both kept from
    // one stroke to the next.
    std::vector<GR_VectorStroke*> sharing;
    std::vector<GR_Layer*> layers;
    std::vector<GR_Layer*> left;
    // The searches each stroke asks for are pure questions of geometry: they
    // are answered on the workers' threads while the walk goes on, and
    // their crossings noted in the walk's order once all are done.
    std::vector<Searches> searches;
    // One per stroke at most, so the pieces' searches stay in place.
    searches.reserve(m_pending.size());
    std::size_t handedOut = 0;
    const std::unique_ptr<UT_Workers::Pieces> pieces = UT_Workers::StartPieces();
    auto handOut = [&] {
        Searches* first = searches.data() + handedOut;
        Searches* last = searches.data() + searches.size();
        handedOut = searches.size();
        pieces->Add([first, last] {
            for (Searches* asked = first; asked != last; ++asked)
                Answer(*asked);
        });
    };
    std::size_t n = 0;
    while (!m_pending.empty()) {
        if (++n % kPollEvery == 0 && Cancelled())
            return false;
        GR_VectorStroke* s = m_pending.begin()->first;
        const Operation op = m_pending.begin()->second;
        GR_SharedPath* entry = s->GetSharedPath();
        // One turn serves all the strokes sharing this path: their geometry is the same, so a
        // single search over the union of their target layers answers for them all.
        sharing.assign(entry->m_strokes.begin(), entry->m_strokes.end());

        layers.clear();
        left.clear();
        for (GR_VectorStroke* w : sharing) {
            layers.push_back(w->GetTargetLayer());
            // A sharer with unchanged geometry whose layer differs from its target came from that
            // layer, which is left out of the search. With one sharer staying in A and one moved
            // from A to B, layers holds A and B, left holds A, and B alone is searched.
            if (!w->HasFlag(GR_VectorStroke::kGeometryChanged) && w->GetLayer() != w->GetTargetLayer())
                left.push_back(w->GetLayer());
        }
        // Sorted for unique, and for the binary search that filters the candidates below.
        std::sort(layers.begin(), layers.end());
        layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
        if (!left.empty()) {
            std::sort(left.begin(), left.end());
            std::erase_if(layers, [&](GR_Layer* l) { return std::binary_search(left.begin(), left.end(), l); });
        }
        // The flag counts for this search alone, so a later move of the same geometry can leave
        // its old layer out again.
        for (GR_VectorStroke* w : sharing)
            w->SetFlag(GR_VectorStroke::kGeometryChanged, false);

        GR_BezierPath2d const& path = s->GetPath();
        const GR_Box2d pathBox = s->GetControlBox();
        const bool sLine = s->GetLineStyle().GetLineType() == GR_LineStyle::eType1;
        cells.clear();
        std::uint64_t cellsGeneration = 0;
        // Without a drawing LoadMatrix makes no hash. The first stroke then meets no neighbours,
        // and HashInsert below starts a hash for those that follow.
        if (m_hash) {
            m_hash->RangeQuery(path, cells);
            cellsGeneration = m_hash->GetGeneration();
        }

        // Self-crossings are searched for inserted strokes alone, and not when an earlier search
        // found the shared path free of them. A moved stroke keeps its shape, so it has none to
        // find.
        Searches asked{s, op == eInsert && !entry->m_noSelfCrossings, sLine, {}, {}};

        candidates.clear();
        // One span per cell, in the order of cells, because Insert takes both lists together.
        // Cells that are not measured below keep the Unmeasured mark.
        cellSpans.assign(cells.size(), GR_GeometricHashTable::CellSpan::Unmeasured());
        // With no layer left to search no neighbours are gathered, but a self search can still be
        // asked for.
        if (m_hash && !layers.empty()) {
            // Each stroke's layer is asked once, after the repeats are gone.
            // A neighbour whose control points lie apart from the path's
            // box is never tested below: it is left out here already, by
            // the bounds kept beside it, before the sort.
            for (std::size_t c = 0; c < cells.size(); ++c) {
                GR_GeometricHashTable::IndexStrokeSegment const& e = cells[c];
                GR_GeometricHashTable::CellStrokes const& listed = m_hash->GetCellStrokes(e.m_cell);
                GR_GeometricHashTable::CellBounds const& bounds = m_hash->GetCellBounds(e.m_cell);
                // A neighbour is listed in most of the cells it shares
                // with the path: each is taken once, by a flag on it.
                // A pending neighbour is searched against this path when
                // its own turn comes: passed over below in any case.
                auto take = [&](std::size_t k) {
                    GR_VectorStroke const* other = listed[k].second;
                    if (!bounds[k].m_box.IsApartFrom(pathBox) && !other->HasFlag(GR_VectorStroke::kCrossingListed) &&
                        !other->HasFlag(GR_VectorStroke::kCrossingPending)) {
                        listed[k].second->SetFlag(GR_VectorStroke::kCrossingListed, true);
                        candidates.push_back(listed[k]);
                    }
                };
                const GR_GeometricHashTable::CellAxis axis = m_hash->GetCellAxis(e.m_cell);
                if (!axis.m_set || !m_cellSpans) {
                    for (std::size_t k = 0; k < listed.size(); ++k)
                        take(k);
                    continue;
                }
                // Across a cell with an axis, only runs whose spans meet
                // the path's run there can meet it in that cell; a crossing
                // lies in a cell both pass, where it is found.
                const GR_GeometricHashTable::CellSpan own = cellSpans[c] =
                    m_hash->SpanOf(path, e.m_first, e.m_end, e.m_cell, axis);
                for (std::size_t k = 0; k < listed.size(); ++k)
                    if (!bounds[k].m_span.IsApartFrom(own))
                        take(k);
            }
            // The flag removes repeats within this one gathering, so it is cleared before the next
            // path uses it.
            for (auto const& c : candidates)
                c.second->SetFlag(GR_VectorStroke::kCrossingListed, false);
            // Ordered by id, so the order of the searches does not depend on the cells in which
            // the neighbours were met.
            std::sort(candidates.begin(), candidates.end());
            GR_Layer* const onlyLayer = layers.size() == 1 ? layers.front() : nullptr;
            std::erase_if(candidates, [&](auto const& c) {
                GR_Layer* const target = c.second->GetTargetLayer();
                return onlyLayer ? target != onlyLayer : !std::binary_search(layers.begin(), layers.end(), target);
            });
        }
        const bool sZeroTangent = !candidates.empty() && HasZeroTangentComponent(s);
        // Cleared on all candidates first, because the loop sets the flag on each stroke sharing a
        // neighbour's path. That path is then searched once, through the first candidate having
        // it.
        for (auto const& c : candidates)
            c.second->SetFlag(GR_VectorStroke::kVisited, false);
        for (auto const& c : candidates) {
            GR_VectorStroke* other = c.second;
            if (other->HasFlag(GR_VectorStroke::kVisited))
                continue;
            bool pending = false;
            for (GR_VectorStroke* x : other->GetSharedPath()->m_strokes) {
                x->SetFlag(GR_VectorStroke::kVisited, true);
                pending = pending || x->HasFlag(GR_VectorStroke::kCrossingPending);
            }
            // A path with a pending sharer waits for that sharer's own turn. The stroke's own path
            // is the business of the self search.
            if (pending || other->GetSharedPath() == entry)
                continue;
            const bool withEnds = sZeroTangent || HasZeroTangentComponent(other);
            const bool otherLine = other->GetLineStyle().GetLineType() == GR_LineStyle::eType1;
            asked.pairs.push_back({other, withEnds, otherLine, {}});
        }
        if (asked.self || !asked.pairs.empty()) {
            if (searches.size() == searches.capacity()) {
                // Never with the reserve above; the pieces' searches would move.
                pieces->Wait();
                handedOut = searches.size();
            }
            searches.push_back(std::move(asked));
            if (searches.size() - handedOut >= kSearchesAPiece)
                handOut();
        }

        for (GR_VectorStroke* w : sharing) {
            // s is still the first pending stroke: the others sharing its
            // path come after it.
            auto it = w == s ? m_pending.begin() : m_pending.find(w);
            if (it == m_pending.end())
                continue;
            // The path's cells were just recorded for the query.
            if (m_hash)
                m_hash->Insert(w, cells, cellsGeneration, &cellSpans);
            else
                HashInsert(w);
            m_pending.erase(it);
            // The stroke has left the map, so ClearPending will not reach it any more. From here
            // on, later pending strokes can meet it as a neighbour.
            w->SetFlag(GR_VectorStroke::kCrossingPending, false);
        }
    }
    if (handedOut < searches.size())
        handOut();
    pieces->Wait();
    for (Searches const& asked : searches) {
        GR_VectorStroke* s = asked.stroke;
        if (asked.self) {
            s->GetSharedPath()->m_noSelfCrossings = asked.selfHits.empty();
            for (GR_Segment2d::Intersection const& h : asked.selfHits) {
                // Both cuts take the first hit's point, here and for pairs below. The two computed
                // positions could differ by rounding, and the pieces would then not end at the
                // same joint.
                AddIntersection(s, h.m_first.m_param, h.m_first.m_point, asked.line);
                AddIntersection(s, h.m_second.m_param, h.m_first.m_point, asked.line);
            }
        }
        for (Pair const& pair : asked.pairs)
            for (GR_Segment2d::Intersection const& h : pair.hits) {
                AddIntersection(s, h.m_first.m_param, h.m_first.m_point, pair.otherLine);
                AddIntersection(pair.other, h.m_second.m_param, h.m_first.m_point, asked.line);
            }
    }
    return true;
}

// Replaces each cut stroke, and all those sharing its path, by one piece more than it has cuts,
// queued as inserts for the next pass. A path of 3 segments cut at 0.5 and 2.0 gives pieces from 0
// to 0.5, 0.5 to 2 and 2 to 3.
bool GR_DrawingAccess::SplitStrokes()
{
    for (auto it = m_intersections.begin(); it != m_intersections.end();) {
        GR_VectorStroke* cut = it->m_stroke;
        std::vector<Intersection> cuts;
        for (; it != m_intersections.end() && it->m_stroke == cut; ++it)
            cuts.push_back(*it);
        const GR_BezierPath2d path = cut->GetPath();
        const std::vector<GR_VectorStroke*> sharing(cut->GetSharedPath()->m_strokes.begin(),
                                                    cut->GetSharedPath()->m_strokes.end());
        const double end = double(path.GetSegmentCount());
        const std::size_t k = cuts.size();

        // The cut strokes are just marked here: their attributes and layers are still read for the
        // pieces below, and the next ExecuteOperations frees them.
        for (GR_VectorStroke* w : sharing) {
            Operation& op = Lookup(w);
            if (op == eInsert) {
                op = eDiscard;
                HashErase(w);
            } else if (op == eNone) {
                op = eErase;
            }
        }

        for (std::size_t j = 0; j <= k; ++j) {
            const double from = j == 0 ? 0.0 : cuts[j - 1].m_parameter;
            const double to = j == k ? end : cuts[j].m_parameter;
            GR_BezierPath2d piecePath = path;
            piecePath.Truncate(from, to);
            // The noted cut point replaces the end that Truncate computed, so that pieces of both
            // crossing strokes end at exactly the same position.
            SetEnds(piecePath, j == 0 ? nullptr : &cuts[j - 1].m_point, j == k ? nullptr : &cuts[j].m_point);
            // A piece cut at knots keeps whole segments of the original and counts as unchanged
            // geometry: cuts at 1.0 and 2.0 qualify, one at 1.5 does not. A changed piece has its
            // old layer searched as well in the next pass.
            const bool onNodes = (j == 0 || IsWhole(from)) && (j == k || IsWhole(to));

            std::size_t made = 0;
            for (GR_VectorStroke* w : sharing) {
                GR_StrokeData data;
                data.GetPath() = piecePath;
                w->CopyAttributes(data);
                // Break flags are set at ends made by a cut; the outer ends keep what
                // CopyAttributes gave them.
                if (j > 0)
                    data.SetStartBreak(cuts[j - 1].m_lineFlag);
                if (j < k)
                    data.SetEndBreak(cuts[j].m_lineFlag);
                // Made in the original's layer and then given its target, so that pieces of a
                // stroke being moved still show which layer it came from.
                auto* piece = new GR_VectorStroke(std::move(data), w->GetLayer());
                GR_VectorDrawingObj* target = DrawingOf(w->GetTargetLayer());
                if (target && target != DrawingOf(piece->GetTargetLayer()))
                    target->Move(piece);
                piece->SetTargetLayer(w->GetTargetLayer());
                piece->SetFlag(GR_VectorStroke::kGeometryChanged, !onNodes);
                QueueInsert(piece);
                if (++made % kPollEvery == 0 && Cancelled())
                    return false;
            }
            if (j > 0 && j < k && Cancelled())
                return false;
        }
    }
    return true;
}

// Repeats execute, find and split until a pass queues nothing. When a new stroke crosses an old
// one once, the first pass inserts it and finds the crossing, splitting queues two erasures and
// four pieces, and the second pass applies those. If the pieces meet at their ends alone, the
// queue stays empty and the layers are closed.
void GR_DrawingAccess::EndOperations(bool cleanColours)
{
    bool cancelled = false;
    int passes = 0;
    while (!m_pending.empty() && !cancelled) {
        if (!ExecuteOperations()) {
            cancelled = true;
            break;
        }
        if (++passes > kMaxPasses) {
            qCDebug(cvnDiagnostics, "GR_DrawingAccess::EndOperations: splitting does not settle");
            break;
        }
        m_intersections.clear();
        // A completed search leaves the queue empty, so what SplitStrokes adds is exactly the work
        // of the next pass.
        cancelled = !FindIntersections() || !SplitStrokes();
        m_intersections.clear();
    }
    if (cancelled) {
        // The batch owns its queued new strokes; the next batch forgets the
        // queue, so they go now.
        DropUnheldStrokes();
        return;
    }
    // Strokes left by a pass that did not settle stay in their layers.
    for (auto& [stroke, op] : m_pending)
        if (op == eInsert || op == eMove)
            HashInsert(stroke);
    m_pending.clear();

    for (GR_Layer* layer : m_touched)
        CloseLayer(layer, cleanColours);
    // Gathered first and erased afterwards, because erasing from m_touched while looping over it
    // would invalidate the iterator.
    std::vector<GR_Layer*> emptied;
    for (GR_Layer* layer : m_touched)
        if (layer->GetStrokeCount() == 0 && layer->GetLayerNode())
            emptied.push_back(layer);
    for (GR_Layer* layer : emptied) {
        m_touched.erase(layer);
        LowLevelEraseNode(layer->GetLayerNode());
    }
    if (m_drawing && (!m_touched.empty() || !emptied.empty()))
        m_drawing->UpdateModificationFlags();
    if (m_drawing) {
        // Read after the layers were closed and the modification flags updated. Otherwise the
        // batch's own changes would make the hash and the clean records look stale to the next
        // BeginOperations.
        m_hashStamp = m_drawing->GetModificationStamp();
        m_cleanStamp = m_hashStamp;
        for (GR_Layer* layer : m_touched)
            m_clean[layer] = layer->GetStrokeCount();
    }
}

// Records the stroke's two ends, from whose joints ChangedComponents later finds what to revisit.
// In a clean layer it also records one joint of each outline nested in the components concerned,
// so that these are still found if the change separates them from their parent.
void GR_DrawingAccess::NoteChange(GR_Layer* layer, GR_VectorStroke const* stroke)
{
    GR_BezierPath2d const& path = stroke->GetPath();
    if (path.GetPointCount() == 0)
        return;
    std::vector<GR_Point2d>& at = m_changedAt[layer];
    const GR_Point2d ends[] = {path.GetPoint(0), path.GetPoint(path.GetPointCount() - 1)};
    at.push_back(ends[0]);
    at.push_back(ends[1]);
    // A layer without a clean record is closed whole, so its nested components need no positions.
    if (!m_clean.count(layer))
        return;
    std::vector<GR_Contour*> found;
    if (stroke->IsLinked() && stroke->GetLayer() == layer)
        found.push_back(GR_StrokeAccess(const_cast<GR_VectorStroke*>(stroke), GR_StrokeAccess::eStart)
                            .GetInsideContour()
                            .get());
    for (GR_Point2d const& p : ends)
        if (GR_Joint const* joint = layer->FindJoint(p))
            found.push_back(joint->GetFirstAccess().GetInsideContour().get());
    std::set<GR_Contour*> tops;
    for (GR_Contour* c : found) {
        if (!c || c->IsDead())
            continue;
        // Outlines and regions alternate going up: a region's parent is an outline, and an
        // outline's parent is a region. So a region takes one step up to its outline, and from
        // there each round climbs two levels until the outermost outline is reached.
        GR_Contour* outline = c->IsOutlineContour() ? c : c->GetParent().get();
        while (outline && outline->GetParent())
            outline = outline->GetParent()->GetParent().get();
        if (!outline || !tops.insert(outline).second)
            continue;
        std::vector<GR_Contour*> stack{outline};
        while (!stack.empty()) {
            GR_Contour* k = stack.back();
            stack.pop_back();
            if (k != outline && k->IsOutlineContour() && !k->GetFirstAccess().IsEmpty())
                at.push_back(k->GetFirstAccess().GetJointPosition());
            for (GR_Contour* child = k->GetFirstChild().get(); child; child = child->GetNextSibling().get())
                stack.push_back(child);
        }
    }
}

// Turns the noted positions into the outermost outlines of the topology as it now stands, and
// collects all strokes beneath them. Positions that no longer have a joint are skipped. The result
// holds until the next topology update, which is why CloseLayer asks twice.
void GR_DrawingAccess::ChangedComponents(GR_Layer* layer, std::vector<GR_Contour*>& components,
                                         GR_StrokeSet& strokes) const
{
    components.clear();
    strokes.clear();
    auto found = m_changedAt.find(layer);
    if (found == m_changedAt.end())
        return;
    std::set<GR_Contour*> tops;
    for (GR_Point2d const& p : found->second) {
        GR_Joint const* joint = layer->FindJoint(p);
        if (!joint)
            continue;
        GR_StrokeAccess a = joint->GetFirstAccess();
        // Turns around the joint to see the contour inside each access there. The bound of twice
        // the layer's strokes ends a ring that does not return to its first access.
        for (std::size_t i = 0; !a.IsEmpty() && i <= 2 * std::size_t(layer->GetStrokeCount()); ++i) {
            GR_Contour* c = a.GetInsideContour().get();
            GR_Contour* outline = c && !c->IsOutlineContour() ? c->GetParent().get() : c;
            while (outline && outline->GetParent())
                outline = outline->GetParent()->GetParent().get();
            if (outline)
                tops.insert(outline);
            a = a.GetRightTurn();
            if (a == joint->GetFirstAccess())
                break;
        }
    }
    // Walks the layer's own list and not the set, which is ordered by address, so the components
    // come in the order the whole pass would take them.
    for (GR_Contour* c = layer->GetFirstContour().get(); c; c = c->GetNextSibling().get())
        if (tops.count(c))
            components.push_back(c);
    std::vector<GR_Contour*> stack(components.begin(), components.end());
    while (!stack.empty()) {
        GR_Contour* c = stack.back();
        stack.pop_back();
        c->GetContourStrokes(strokes);
        for (GR_Contour* k = c->GetFirstChild().get(); k; k = k->GetNextSibling().get())
            stack.push_back(k);
    }
}

void GR_DrawingAccess::CloseLayer(GR_Layer* layer, bool cleanColours)
{
    layer->UpdateTopology();
    GR_Contour const* first = layer->GetFirstContour().get();
    // The partial close needs a layer this access left clean. Fill types 4 and 5 take the whole
    // pass too, because their heuristic resolve works on a layer and has no form for single
    // components.
    auto clean = m_clean.find(layer);
    const bool whole = clean == m_clean.end() || m_closeWhole.count(layer) || m_fillType == 4 || m_fillType == 5
        || (first && !first->IsOutlineContour());
    if (whole) {
        ResolveColors(layer);
        CleanUpStrokes(layer, cleanColours);
        layer->UpdateTopology();
        for (GR_Contour const* c = layer->GetFirstContour().get(); c;) {
            // Read before the clean-up and the topology update, after which c may no longer be in
            // the list.
            GR_Contour const* next = c->GetNextSibling().get();
            CleanUpComponentColors(const_cast<GR_Contour*>(c));
            layer->UpdateTopology();
            c = next;
        }
        return;
    }
    // The rest of the layer was left resolved and clean by this access's
    // last close: only the components at the changed joints are revisited,
    // in the order of the whole pass.
    std::vector<GR_Contour*> components;
    GR_StrokeSet strokes;
    ChangedComponents(layer, components, strokes);
    // The fill types ResolveColors resolves topologically, done here by component. Marks and
    // colour elements left from earlier work are reset first.
    if (m_fillType == 1 || m_fillType == 3) {
        m_colorElements.clear();
        for (GR_VectorStroke* s : strokes) {
            s->SetFlag(GR_VectorStroke::kStartMarked, false);
            s->SetFlag(GR_VectorStroke::kEndMarked, false);
        }
        for (GR_Contour* c : components)
            TopologicalResolveColors(c);
    }
    // A reference to the live list: CleanUpStrokes adds positions to it through NoteChange, and
    // the second ChangedComponents below needs them. CleanUpStrokes copies the positions into a
    // set of its own before the list can grow.
    std::vector<GR_Point2d> const& at = m_changedAt[layer];
    CleanUpStrokes(layer, cleanColours, &at, &strokes);
    layer->UpdateTopology();
    // The clean-up changed strokes and topology, so the components found earlier may be gone and
    // are looked up anew.
    ChangedComponents(layer, components, strokes);
    for (GR_Contour* c : components) {
        // Cleaning one component and updating the topology can end another one later in the list.
        if (c->IsDead())
            continue;
        CleanUpComponentColors(c);
        layer->UpdateTopology();
    }
}

// Frees the queued new strokes that no layer holds. Linked ones belong to their layer and are left
// alone, as are the entries for moves and erasures.
void GR_DrawingAccess::DropUnheldStrokes()
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        GR_VectorStroke* s = it->first;
        if ((it->second == eInsert || it->second == eDiscard) && !s->IsLinked()) {
            it = m_pending.erase(it);
            DeleteStroke(s);
        } else {
            ++it;
        }
    }
}

// Fill types other than these four leave the colours as they are.
void GR_DrawingAccess::ResolveColors(GR_Layer* layer)
{
    switch (m_fillType) {
    case 1:
    case 3:
        TopologicalResolveColors(layer);
        break;
    case 4:
    case 5:
        HeuristicResolveColors(layer);
        break;
    default:
        break;
    }
}

void GR_DrawingAccess::CleanUpStrokes(GR_Layer* layer, bool cleanColours)
{
    CleanUpStrokes(layer, cleanColours, nullptr, nullptr);
}

// Works in stages: strokes lying on each other at a joint are replaced by one copy, then, with
// cleanColours, lines that no longer separate anything are scheduled. Removal waits until the end,
// because the joints' rings, the chosen styles and the visit list all refer to strokes by pointer.
void GR_DrawingAccess::CleanUpStrokes(GR_Layer* layer, bool cleanColours, std::vector<GR_Point2d> const* positions,
                                      GR_StrokeSet const* only)
{
    GR_StrokeSet scheduled;
    std::vector<GR_VectorStroke*> replacements;
    std::vector<GR_Joint const*> joints;
    if (positions) {
        // In the order of the layer's joint map, each once.
        const std::set<GR_Point2d, GR_Layer::JointLessXY> at(positions->begin(), positions->end());
        for (GR_Point2d const& p : at)
            if (GR_Joint const* j = layer->FindJoint(p))
                joints.push_back(j);
    } else {
        for (auto const& [position, joint] : layer->GetJoints()) {
            (void)position;
            joints.push_back(&joint);
        }
    }
    std::vector<GR_StrokeAccess> ring;
    for (GR_Joint const* jointPtr : joints) {
        GR_Joint const& joint = *jointPtr;
        GR_StrokeAccess const first = joint.GetFirstAccess();
        if (first.IsEmpty())
            continue;
        ring.clear();
        GR_StrokeAccess a = first;
        // Collects the accesses around the joint in turning order, so that strokes leaving in the
        // same direction stand side by side. The size bound stops a ring that does not come back
        // to its first access.
        do {
            ring.push_back(a);
            a = a.GetRightTurn();
        } while (!a.IsEmpty() && a != first && ring.size() <= layer->GetStrokeCount() * 2);
        for (std::size_t i = 0; i < ring.size();) {
            // A run from i up to j has equal tangents and is treated as one bundle. Tangents a, b,
            // b, c give runs of one, two and one, and the second alone is replaced. The stroke
            // test keeps the two ends of a single stroke from passing as a pair.
            std::size_t j = i + 1;
            while (j < ring.size() && ring[j].GetTangent() == ring[i].GetTangent()
                   && ring[j].GetStroke() != ring[j - 1].GetStroke())
                ++j;
            if (j - i >= 2) {
                GR_VectorStroke* last = ring[j - 1].GetStroke();
                // Read before the loop below schedules the whole run. A last stroke that was
                // scheduled earlier gets no copy here, as the bundle seen from its other end would
                // otherwise be replaced twice.
                const bool lastScheduled = scheduled.count(last) != 0;
                GR_LineStyle const* style = nullptr;
                for (std::size_t m = i; m < j; ++m) {
                    scheduled.insert(ring[m].GetStroke());
                    // The last stroke in the run with a line type other than eNone decides the
                    // style, so a visible line is not lost behind an invisible one.
                    if (ring[m].GetStroke()->GetLineStyle().GetLineType() != GR_LineStyle::eNone)
                        style = &ring[m].GetStroke()->GetLineStyle();
                }
                if (!lastScheduled) {
                    auto* copy = new GR_VectorStroke(*last);
                    copy->SetLayer(layer);
                    copy->SetTargetLayer(layer);
                    // The copy stands for the whole bundle: it keeps the last stroke's inside
                    // colour and takes the first one's outside colour, so the areas on both sides
                    // keep theirs.
                    GR_StrokeAccess(copy, ring[j - 1].GetExtremity()).SetOutsideColor(ring[i].GetOutsideColor());
                    if (style)
                        copy->SetLineStyle(*style);
                    replacements.push_back(copy);
                }
            }
            i = j;
        }
    }
    for (GR_VectorStroke* copy : replacements) {
        NoteChange(layer, copy);
        // Goes straight into layer and hash without the queue: the copy has the geometry of a
        // stroke whose crossings were already resolved.
        if (layer->Insert(copy)) {
            HashInsert(copy);
        } else {
            delete copy;
        }
    }
    std::vector<GR_VectorStroke*> visit;
    if (only) {
        visit.assign(only->begin(), only->end());
        for (GR_VectorStroke* copy : replacements)
            if (copy->IsLinked())
                visit.push_back(copy);
        std::sort(visit.begin(), visit.end(), GR_StrokeIdLess());
        visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
    } else {
        for (GR_VectorStroke* s : layer->GetStrokes())
            visit.push_back(s);
    }
    for (GR_VectorStroke* s : visit) {
        // Done with or without colour cleaning. From now on the stroke names this layer as its
        // own, so the next batch does not take it for one that came from elsewhere.
        s->SetLayer(layer);
        if (!cleanColours)
            continue;
        UT_SharedPtr<GR_Color> const& c0 = s->GetColor(GR_VectorStroke::eSide0);
        UT_SharedPtr<GR_Color> const& c1 = s->GetColor(GR_VectorStroke::eSide1);
        const auto type = s->GetLineStyle().GetLineType();
        // A type 1 line goes when neither side has a colour and turns invisible when the sides
        // differ. An eNone stroke goes when both sides look the same, as it then separates
        // nothing: between red and red it is erased, between red and blue it stays.
        if (type == GR_LineStyle::eType1) {
            if (!c0 && !c1)
                scheduled.insert(s);
            else if (!LookTheSame(c0, c1, m_ops))
                s->SetLineStyle(kInvisible);
        } else if (type == GR_LineStyle::eNone) {
            if (LookTheSame(c0, c1, m_ops))
                scheduled.insert(s);
        }
    }
    // A set, so a stroke scheduled at both of its joints is freed once. The change is noted before
    // the erase, while the stroke is still linked.
    for (GR_VectorStroke* s : scheduled) {
        NoteChange(layer, s);
        layer->Erase(s);
        DeleteStroke(s);
    }
}

// Listeners.

void GR_DrawingAccess::AddListener(GR_Listener* listener)
{
    // Null is ignored, and a listener added twice is still told once. The pointer is not owned, so
    // a listener has to be removed before it goes.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void GR_DrawingAccess::RemoveListener(GR_Listener* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

// For a layer node, the first change in a batch is passed on and later ones are dropped; events
// for an erased or moved node go through each time.
void GR_DrawingAccess::Notify(UT_Node const& node, GR_Listener::Event const& event)
{
    if (auto const* layerNode = dynamic_cast<GR_LayerNode const*>(&node)) {
        if (event.m_type != GR_Listener::Event::eNodeErased && event.m_type != GR_Listener::Event::eNodeMoved) {
            if (!m_touched.insert(layerNode->GetLayer()).second)
                return;
        }
    }
    // Tested after the layer was counted as touched, since EndOperations closes the touched layers
    // whether or not a drawing is set.
    if (!m_drawing)
        return;
    // A copy, so that a listener may add or remove listeners while it is being told.
    const std::vector<GR_Listener*> listeners = m_listeners;
    for (GR_Listener* l : listeners)
        l->Notify(*m_drawing, node, event);
}

// Sends one event per layer and batch, except for erased nodes, which go through each time.
// m_touched is also the list of layers EndOperations closes, so changes must be announced here
// even when nobody listens.
void GR_DrawingAccess::Notify(GR_Layer* layer, GR_Listener::Event::Type type)
{
    if (!layer)
        return;
    if (type != GR_Listener::Event::eNodeErased && !m_touched.insert(layer).second)
        return;
    GR_LayerNode const* node = layer->GetLayerNode();
    if (!node || !m_drawing)
        return;
    const GR_Listener::Event event(type, UT_NodePosition(node));
    const std::vector<GR_Listener*> listeners = m_listeners;
    for (GR_Listener* l : listeners)
        l->Notify(*m_drawing, *node, event);
}
