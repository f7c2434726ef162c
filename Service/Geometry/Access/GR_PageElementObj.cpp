/*
 * Holds an ordered list of layers, each owning one drawing through a raw pointer, and places the
 * style's contour paths with a single transform. Layer edits address layers by position, while ids
 * give a layer an identity that survives reordering. The drawings take their parent modification
 * counter from the owning page, so they are linked again when the owner changes or contents are
 * swapped. Geometry queries read the contours from the style and combine them with the transform;
 * the layer drawings play no part in them. Loading builds a separate layer list first and replaces
 * the element's own only after the reads have succeeded.
 */
#include "Service/Geometry/Access/GR_PageElementObj.h"

#include "Service/Geometry/Access/GR_PageObj.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

CVN_REGISTER_STORED_CLASS(GR_PageElementObj, "GR_PageElementObj", GR_PageElementObj::kTypeId)

namespace {

// The smallest layer record: a typed drawing (its type id), visible, an
// empty name (its count) and the id.
constexpr unsigned kSmallestLayerRecord = 2 + 1 + 4 + 4;

UT_String LayerName(int number)
{
    return UT_String("Layer " + std::to_string(number));
}

// Ownership passes to the caller only when the object is a GR_VectorDrawingObj. Otherwise the
// result is null and the unique_ptr destroys the object on return, so a stored object of another
// class is dropped without a leak.
GR_VectorDrawingObj* TakeDrawing(std::unique_ptr<CPersistentObjBase> object)
{
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(object.get());
    if (drawing)
        object.release();
    return drawing;
}

} // namespace

GR_PageElementObj::GR_PageElementObj(GR_PageObj* owner, GR_VectorDrawingObj*)
{
    m_layers.push_back(Layers{1, true, LayerName(1), new GR_VectorDrawingObj});
    m_currentLayer = UT_CoreConfig::GetInt(UT_ConfigCore::ePageElementCurrentLayer, 0);
    FixDefaultLayersCount();
    // The owner is set last, so that the linking loop in SetOwner reaches the default layers too
    // and the page hears of the element with its layers in place.
    SetOwner(owner, true);
}

GR_PageElementObj::~GR_PageElementObj()
{
    SetDirty(false);
    DeleteLayers();
    if (m_owner)
        m_owner->Notify(GR_PageObj::EventData{GR_PageObj::EventData::eRemoved, this});
}

// The layer records hold raw pointers, so clearing the list alone would leak the drawings. The
// list is emptied straight after the deletes so that no record keeps a dangling pointer.
void GR_PageElementObj::DeleteLayers()
{
    for (Layers& layer : m_layers)
        delete layer.drawing;
    m_layers.clear();
}

// Ties a drawing to the owner's modification counter, or resets its counter when the element has
// no owner. The tie is made per drawing and does not follow m_owner by itself, so code that
// changes the owner or brings in drawings has to call this again.
void GR_PageElementObj::LinkDrawing(GR_VectorDrawingObj* drawing) const
{
    if (!drawing)
        return;
    if (m_owner)
        drawing->setParentModifCounter(m_owner->GetModifCounter());
    else
        drawing->resetModifCounter();
}

void GR_PageElementObj::TouchOwner() const
{
    if (m_owner)
        m_owner->UpdateModificationFlags();
}

// The old page is told while m_owner still names it, and the new one only after the drawings are
// linked to its counter. With notify false the owner changes without either event.
void GR_PageElementObj::SetOwner(GR_PageObj* owner, bool notify)
{
    if (m_owner && notify)
        m_owner->Notify(GR_PageObj::EventData{GR_PageObj::EventData::eRemoved, this});
    m_owner = owner;
    for (const Layers& layer : m_layers)
        LinkDrawing(layer.drawing);
    if (m_owner && notify)
        m_owner->Notify(GR_PageObj::EventData{GR_PageObj::EventData::eAdded, this});
}

void GR_PageElementObj::ClampCurrentLayer()
{
    // An index of 4 with 3 layers becomes 2. With no layers the count less one is -1, which
    // std::clamp may not take as an upper bound below 0; the inner max raises it and the index
    // becomes 0.
    m_currentLayer = std::clamp(m_currentLayer, 0, std::max(GetLayerCount() - 1, 0));
}

// Returns an element without an owner that the caller must delete. The constructor has already
// made default layers, so these are deleted before the copies go in. Layer ids are kept, and each
// drawing is duplicated because both elements delete their own.
GR_PageElementObj* GR_PageElementObj::Duplicate() const
{
    auto* copy = new GR_PageElementObj(nullptr, nullptr);
    copy->DeleteLayers();
    for (const Layers& layer : m_layers)
        copy->m_layers.push_back(Layers{layer.id, layer.visible, layer.name, DuplicateContent(layer.drawing)});
    // The constructor took the index from the configuration, and the copied list may be shorter
    // than that.
    copy->ClampCurrentLayer();
    copy->m_styleId = m_styleId;
    copy->m_styleFlag = false;
    copy->m_penStyle = m_penStyle;
    copy->m_transform = m_transform;
    copy->m_reserved[0] = m_reserved[0];
    copy->m_reserved[1] = m_reserved[1];
    copy->m_linked = m_linked;
    return copy;
}

// Layers.

GR_VectorDrawingObj* GR_PageElementObj::GetLayerDrawing(int position) const
{
    return IsValidPosition(position) ? m_layers[std::size_t(position)].drawing : nullptr;
}

// An id of -1 asks for the next number of the counter; another id is used as given and leaves the
// counter alone. With the counter at 3, an id of -1 and an empty name give id 4 and "Layer 4". A
// position past either end is clamped, so a large one appends. The layer gets a duplicate of the
// given drawing, and the caller keeps its own.
int GR_PageElementObj::AddLayer(bool visible, const UT_String& name, GR_VectorDrawingObj* drawing, int position,
                                int id)
{
    const int at = std::clamp(position, 0, GetLayerCount());
    if (id == -1)
        id = ++m_layerCounter;
    Layers layer{id, visible, name.empty() ? LayerName(m_layerCounter) : name,
                 drawing ? DuplicateContent(drawing) : new GR_VectorDrawingObj};
    LinkDrawing(layer.drawing);
    m_layers.insert(m_layers.begin() + at, layer);
    TouchOwner();
    return id;
}

GR_PageElementObj::RemovedLayer GR_PageElementObj::RemoveLayer(int position)
{
    if (!IsValidPosition(position))
        return RemovedLayer{};
    const Layers& layer = m_layers[std::size_t(position)];
    // The layer is a reference into the list, so its fields and a duplicate of its drawing are
    // taken before the delete and the erase. The result owns that duplicate and stays valid
    // afterwards.
    RemovedLayer removed{layer.id, layer.visible, layer.name, nullptr};
    if (layer.drawing)
        removed.drawing.reset(DuplicateContent(layer.drawing));
    delete layer.drawing;
    m_layers.erase(m_layers.begin() + position);
    ClampCurrentLayer();
    TouchOwner();
    return removed;
}

void GR_PageElementObj::ReorderLayers(int from, int to)
{
    if (!IsValidPosition(from) || !IsValidPosition(to))
        return;
    // Copying the record copies only the drawing's pointer, and erasing it deletes nothing, so the
    // drawing moves with its layer. The target is the position in the finished list: moving 0 to 2
    // in A B C D leaves B C D, then gives B C A D.
    const Layers moved = m_layers[std::size_t(from)];
    m_layers.erase(m_layers.begin() + from);
    m_layers.insert(m_layers.begin() + to, moved);
    if (from == m_currentLayer)
        m_currentLayer = to;
    TouchOwner();
}

void GR_PageElementObj::RenameLayer(int position, const UT_String& name)
{
    if (IsValidPosition(position))
        m_layers[std::size_t(position)].name = name;
}

void GR_PageElementObj::ChangeVisible(int position)
{
    if (!IsValidPosition(position))
        return;
    m_layers[std::size_t(position)].visible = !m_layers[std::size_t(position)].visible;
    TouchOwner();
}

bool GR_PageElementObj::GetVisible(int position) const
{
    return IsValidPosition(position) && m_layers[std::size_t(position)].visible;
}

// The returned record is a copy, but its drawing still belongs to the element and must not be
// deleted by the caller. An id that is not found gives id 0 and a null drawing.
GR_PageElementObj::Layers GR_PageElementObj::GetLayerById(int id) const
{
    for (const Layers& layer : m_layers)
        if (layer.id == id)
            return layer;
    return Layers{0, true, UT_String(), nullptr};
}

bool GR_PageElementObj::SetCurrentById(int id)
{
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].id == id) {
            m_currentLayer = int(i);
            return true;
        }
    }
    return false;
}

// Only adds layers, never removes them, and a configured -1 turns the filling off. With one layer
// and 3 wanted, layers numbered 2 and 3 are appended.
void GR_PageElementObj::FixDefaultLayersCount()
{
    const int wanted = UT_CoreConfig::GetInt(UT_ConfigCore::ePageElementDefaultLayers, 0);
    if (wanted == -1)
        return;
    while (GetLayerCount() < wanted) {
        const int number = GetLayerCount() + 1;
        m_layers.push_back(Layers{number, true, LayerName(number), new GR_VectorDrawingObj});
    }
}

// Geometry.

GR_Box2d GR_PageElementObj::GetWorldBBox() const
{
    // Each path is transformed before its box is taken, which under a rotation fits closer than
    // transforming a finished box. Control points enclose their Bezier curve, so the box contains
    // the contour but may be larger than it.
    GR_Box2d box;
    if (const GR_PageElementStyle* style = GetStyle())
        for (const GR_BezierPath2d& path : style->GetFrameCountour())
            if (path.GetPointCount() > 0)
                box.Add((path * m_transform).GetControlBox());
    return box;
}

GR_Box2d GR_PageElementObj::GetDeviceBBox(CGraphicOps& ops) const
{
    GR_Box2d device;
    const GR_Box2d world = GetWorldBBox();
    if (!world.IsEmpty())
        ops.WorldToDevice(world, device);
    return device;
}

// Builds the map that carries one box onto the other by scaling about the first centre and then
// moving that centre to the second. For x from 0..10 to 20..40 the scale is 2 and the centres are
// 5 and 30: x = 0 goes to -5, -10, -5 and lastly 20. The steps must apply in the order written.
GR_Matrix2x3 GR_PageElementObj::FitBox(const GR_Box2d& from, const GR_Box2d& to)
{
    auto extent = [](const GR_Box2d& box, bool x) {
        return box.IsEmpty() ? 0.0 : (x ? box.GetWidth() : box.GetHeight());
    };
    // A contour of zero extent on an axis cannot be scaled on it: keep 1.
    auto scale = [&](bool x) {
        const double f = extent(from, x);
        return f == 0.0 ? 1.0 : extent(to, x) / f;
    };
    const GR_Point2d c = from.GetCenter();
    const GR_Point2d target = to.GetCenter();
    GR_Matrix2x3 m;
    m.Translate(GR_Vector2d(-c.x, -c.y));
    m.Scale(GR_Vector2d(scale(true), scale(false)));
    m.Translate(GR_Vector2d(c.x, c.y));
    m.Translate(GR_Vector2d(target.x - c.x, target.y - c.y));
    return m;
}

void GR_PageElementObj::SetBBox(const GR_Box2d& box)
{
    const GR_PageElementStyle* style = GetStyle();
    if (!style)
        return;
    // The fit starts from the untransformed contour box and replaces the whole transform, so an
    // earlier rotation or skew is not kept.
    m_transform = FitBox(style->GetContourBox(), box);
    SetDirty(true);
}

// Expects the new style to be current already, with the old one passed by id. Without adjust, or
// when either style is not found, the transform stays and the element takes the new contour's
// size.
void GR_PageElementObj::OnStyleChanged(const UT_Id& previous, bool adjust)
{
    GR_PageElementStyleRepository& repository = GR_PageElementStyleRepository::Instance();
    const GR_PageElementStyle* current = GetStyle();
    if (adjust && current && repository.IsStyleExists(previous)) {
        const GR_Box2d before = repository.GetStyle(previous)->GetContourBox();
        // Both boxes are in contour coordinates, so the fit has to act before the existing
        // transform. A new contour 20 wide replacing one 10 wide is first halved, then placed as
        // the old one was.
        m_transform = FitBox(current->GetContourBox(), before) * m_transform;
    }
    SetDirty(true);
}

bool GR_PageElementObj::IsIntersecting(const GR_BezierPath2d& lasso) const
{
    const GR_PageElementStyle* style = GetStyle();
    if (!style)
        return false;
    for (const GR_BezierPath2d& path : style->GetFrameCountour()) {
        const GR_BezierPath2d placed = path * m_transform;
        std::vector<GR_Segment2d::Intersection> crossings;
        // The second test catches a contour lying wholly within the lasso, where the outlines
        // never cross.
        if (placed.GetIntersections(lasso, true, crossings) > 0 || placed.IsInside(lasso, GR_Constants::kNonZero))
            return true;
    }
    return false;
}

// The point is taken back into contour coordinates once, instead of transforming every path. The
// distance d is applied after that, so it counts in contour units. A transform without an inverse
// matches nothing.
bool GR_PageElementObj::IsIntersecting(const GR_Point2d& point, double d) const
{
    const GR_PageElementStyle* style = GetStyle();
    GR_Matrix2x3 inverse;
    if (!style || !inverse.MatrixInverse(m_transform))
        return false;
    const GR_Point2d p = inverse.Transform(point);
    using P = GR_BezierPath2d::Point;
    GR_BezierPath2d square;
    // The fifth point repeats the first to close the square.
    square.SetChecked({P(float(p.x + d), float(p.y + d)), P(float(p.x + d), float(p.y - d)),
                       P(float(p.x - d), float(p.y - d)), P(float(p.x - d), float(p.y + d)),
                       P(float(p.x + d), float(p.y + d))},
                      {}, 1);
    for (const GR_BezierPath2d& path : style->GetFrameCountour()) {
        // Closing changes the path, so it is done on a copy and the style's contour stays as it
        // is.
        GR_BezierPath2d closed = path;
        closed.ClosePath();
        std::vector<GR_Segment2d::Intersection> crossings;
        // Containment finds a point deep inside a large contour, where the small square crosses
        // nothing; the crossings find a point just outside the outline.
        if (closed.IsContaining(p, GR_Constants::kNonZero) || closed.GetIntersections(square, true, crossings) > 0)
            return true;
    }
    return false;
}

// Stored form.

void GR_PageElementObj::Store(CPersistentStore& store) const
{
    // The two false values fill the places where Load looks for generated drawings, so they must
    // stay although nothing follows them. The order of writes here and below is the stored format
    // and has to match Load.
    store << m_id << false << false << static_cast<unsigned long>(m_layers.size());
    if (!m_layers.empty()) {
        CPersistentStore drawings(store);
        // A layer whose stored drawing was of another class has none; it is
        // written with an empty drawing, the form every reader takes.
        const GR_VectorDrawingObj empty;
        for (const Layers& layer : m_layers) {
            drawings.StoreObject(layer.drawing ? layer.drawing : &empty);
            store << layer.visible << layer.name << static_cast<int>(layer.id);
        }
        // The nested store gathers the bitmap references of the drawings written through it;
        // without this merge the outer store's set would lack them.
        store.BitmapReferences().insert(drawings.BitmapReferences().begin(), drawings.BitmapReferences().end());
    }
    store << m_transform.a << m_transform.b << m_transform.c << m_transform.d << m_transform.tx << m_transform.ty;
    StoreStyle(store);
}

void GR_PageElementObj::Load(CPersistentStore& store)
{
    // Everything is read first; the element changes only once the whole
    // form has been read.
    struct Owned
    {
        // Owns the drawings read so far, so that an exception from a later read frees them and
        // leaves the element's layers untouched.
        std::vector<Layers> layers;
        ~Owned()
        {
            for (Layers& layer : layers)
                delete layer.drawing;
        }
    } read;

    UT_Id id{0};
    store >> id;
    // Generated drawings stored with the element are made anew below.
    for (int generated = 0; generated < 2; ++generated) {
        bool hasDrawing = false;
        store >> hasDrawing;
        if (hasDrawing)
            std::unique_ptr<CPersistentObjBase>(store.LoadDynamic());
    }

    // The older form holds one flag and a single drawing, which becomes layer 1 with the default
    // name.
    if (store.GetFileVersion() < kVersionLayerList) {
        bool unused = false;
        store >> unused;
        CPersistentStore drawings(store);
        read.layers.push_back(Layers{1, true, LayerName(1), nullptr});
        read.layers.back().drawing = TakeDrawing(std::unique_ptr<CPersistentObjBase>(drawings.LoadDynamic()));
        store.BitmapReferences().insert(drawings.BitmapReferences().begin(), drawings.BitmapReferences().end());
    } else {
        int count = 0;
        store >> count;
        // A negative count must be refused before the cast below, which would turn it into a huge
        // unsigned number.
        if (count < 0)
            throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
        // Checks the count against the bytes left before any layer is built: 1000 layers need at
        // least 11000 bytes. The 64-bit product cannot overflow for an int count.
        store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestLayerRecord);
        if (count > 0) {
            CPersistentStore drawings(store);
            for (int i = 0; i < count; ++i) {
                // The record is added with a null drawing before the drawing is loaded, so a
                // loaded drawing has an owner at once and a failed load leaves only a null to
                // delete.
                read.layers.push_back(Layers{0, true, UT_String(), nullptr});
                Layers& layer = read.layers.back();
                layer.drawing = TakeDrawing(std::unique_ptr<CPersistentObjBase>(drawings.LoadDynamic()));
                int layerId = 0;
                store >> layer.visible >> layer.name >> layerId;
                layer.id = layerId;
            }
            store.BitmapReferences().insert(drawings.BitmapReferences().begin(), drawings.BitmapReferences().end());
        }
    }
    GR_Matrix2x3 transform;
    store >> transform.a >> transform.b >> transform.c >> transform.d >> transform.tx >> transform.ty;
    store.CheckBytesLeft(kStyleReferenceSize);
    LoadStyle(store);

    m_id = id;
    DeleteLayers();
    m_layers.assign(read.layers.begin(), read.layers.end());
    // Both lists now name the same drawings. This one must be emptied, or its destructor would
    // delete the drawings the element has just taken.
    read.layers.clear();
    for (const Layers& layer : m_layers)
        LinkDrawing(layer.drawing);
    m_transform = transform;
    FixDefaultLayersCount();
    // The loaded list may be shorter than the one the current index referred to.
    ClampCurrentLayer();
    SetDirty(true);
}

// Each element keeps its own owner, and no add or remove event is sent. The drawings change hands
// by pointer, so both lists are linked again to the counter of the page they now belong to.
void GR_PageElementObj::SwapContents(GR_PageElementObj& other)
{
    std::swap(m_id, other.m_id);
    std::swap(m_layers, other.m_layers);
    std::swap(m_currentLayer, other.m_currentLayer);
    std::swap(m_layerCounter, other.m_layerCounter);
    std::swap(m_transform, other.m_transform);
    std::swap(m_background, other.m_background);
    std::swap(m_border, other.m_border);
    std::swap(m_styleId, other.m_styleId);
    std::swap(m_styleFlag, other.m_styleFlag);
    std::swap(m_penStyle, other.m_penStyle);
    for (const Layers& layer : m_layers)
        LinkDrawing(layer.drawing);
    for (const Layers& layer : other.m_layers)
        other.LinkDrawing(layer.drawing);
}
