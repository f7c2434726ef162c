/*
 * Builds, copies and destroys strokes, whose geometry lies in the path registry of the target
 * layer's drawing, or in an entry of the stroke's own when there is no such drawing. The
 * constructors run in one order: attributes, then the path, then the tangents, which are read
 * through the entry the path step has set. The destructor leaves the registry through the same
 * target layer, so a registered stroke needs that layer and its drawing still alive.
 */
#include "Service/Drawing/GR_VectorStroke.h"

#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"

#include <new>

bool GR_StrokeIdLess::operator()(GR_VectorStroke const* a, GR_VectorStroke const* b) const
{
    // Null sorts before a stroke and two nulls are equal: (null, s) gives true, (s, null) and
    // (null, null) give false.
    if (!a || !b)
        return !a && b;
    return a->GetUniqueID() < b->GetUniqueID();
}

namespace {
GR_VectorDrawingObj* DrawingOf(GR_Layer const* layer)
{
    return layer ? layer->GetDrawing() : nullptr;
}
} // namespace

GR_VectorStroke::GR_VectorStroke(GR_StrokeData const& data, GR_Layer* layer)
    : m_layer(layer)
    , m_targetLayer(layer)
{
    CopyDataAttributes(data);
    if (GR_VectorDrawingObj* drawing = DrawingOf(m_targetLayer))
        drawing->Insert(this, data);
    else
        KeepOwnPath(GR_VectorDrawingObj::SnappedPath(data.GetPath()));
    ComputeTangents();
}

GR_VectorStroke::GR_VectorStroke(GR_StrokeData&& data, GR_Layer* layer)
    : m_layer(layer)
    , m_targetLayer(layer)
{
    // The attributes are copied first, because Insert is given data to take from and may leave it
    // emptied.
    CopyDataAttributes(data);
    if (GR_VectorDrawingObj* drawing = DrawingOf(m_targetLayer))
        drawing->Insert(this, std::move(data));
    else
        KeepOwnPath(GR_VectorDrawingObj::SnappedPath(std::move(data.GetPath())));
    ComputeTangents();
}

GR_VectorStroke::GR_VectorStroke(GR_VectorStroke const& other)
    : UT_List<GR_VectorStroke*>::Node()
    , m_layer(other.m_layer)
    , m_targetLayer(other.m_targetLayer)
    , m_flags(other.m_flags)
{
    CopyDataAttributes(other.m_data);
    if (GR_VectorDrawingObj* drawing = DrawingOf(m_targetLayer))
        drawing->Copy(this, &other);
    else
        KeepOwnPath(other.GetPath());
    ComputeTangents();
}

GR_VectorStroke::~GR_VectorStroke()
{
    // A null entry means there is no path to give back, and the stroke's own entry is freed by its
    // unique_ptr. Other entries belong to the drawing.
    if (m_entry && m_entry != m_ownPath.get()) {
        if (GR_VectorDrawingObj* drawing = DrawingOf(m_targetLayer))
            drawing->Erase(this);
    }
}

void GR_VectorStroke::Remake(GR_StrokeData&& data, GR_Layer* layer)
{
    // The old object is gone before the new one is built, so data must not refer to this stroke's
    // own attributes.
    this->GR_VectorStroke::~GR_VectorStroke();
    ::new (static_cast<void*>(this)) GR_VectorStroke(std::move(data), layer);
}

void GR_VectorStroke::KeepOwnPath(GR_BezierPath2d const& path)
{
    // A layer of no drawing: the stroke keeps its path itself.
    m_ownPath = std::make_unique<GR_SharedPath>(path);
    m_ownPath->m_strokes.insert(this);
    m_entry = m_ownPath.get();
}

void GR_VectorStroke::CopyDataAttributes(GR_StrokeData const& from)
{
    m_data.SetStartBreak(from.GetStartBreak());
    m_data.SetEndBreak(from.GetEndBreak());
    m_data.SetFirstColor(from.GetFirstColor());
    m_data.SetSecondColor(from.GetSecondColor());
    m_data.SetLineStyle(from.GetLineStyle());
    const CPenStyle pen = from.GetPenStyle();
    m_data.SetPenAttributes(pen);
}

void GR_VectorStroke::ComputeTangents()
{
    const GR_Vector2d from = GetPath().GetFromTangent();
    const GR_Vector2d to = GetPath().GetToTangent();
    m_tangent[0][0] = float(from.x);
    m_tangent[0][1] = float(from.y);
    // The end tangent is turned round so that it points from the joint into the stroke, like the
    // start tangent: a path that ends along (1, 0) is stored as (-1, 0).
    m_tangent[1][0] = float(-to.x);
    m_tangent[1][1] = float(-to.y);
}

void GR_VectorStroke::SetColor(StrokeSide side, UT_SharedPtr<GR_Color> const& color)
{
    if (side == eSide1)
        m_data.SetSecondColor(color);
    else
        m_data.SetFirstColor(color);
}

void GR_VectorStroke::SetContour(UT_SharedPtr<GR_Contour> const& contour, StrokeSide side)
{
    m_contour[side] = contour;
}

bool GR_VectorStroke::IsDegenerate() const
{
    if (GetPath().GetKnotCount() < 2)
        return true;
    // An exact comparison with zero is enough to catch the negated end tangent too, since -0.0f
    // equals 0.0f.
    if (m_tangent[0][0] == 0.0f && m_tangent[0][1] == 0.0f)
        return true;
    return m_tangent[1][0] == 0.0f && m_tangent[1][1] == 0.0f;
}

bool GR_VectorStroke::GetClosestPoint(GR_Point2d const& p, double& distance, double& parameter) const
{
    return GetPath().GetClosestPoint(p, distance, parameter);
}

void GR_VectorStroke::CopyAttributes(GR_StrokeData& data) const
{
    data.SetFirstColor(m_data.GetFirstColor());
    data.SetSecondColor(m_data.GetSecondColor());
    data.SetLineStyle(m_data.GetLineStyle());
    data.SetStartBreak(m_data.GetStartBreak());
    data.SetEndBreak(m_data.GetEndBreak());
    const CPenStyle pen = m_data.GetPenStyle();
    data.SetPenAttributes(pen);
}

bool GR_LayerFriend::InsertInLayer(GR_Layer* layer, GR_StrokeData& data)
{
    return layer->Insert(data);
}
