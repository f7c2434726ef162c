/*
 * Turns a bone deformation into bent stroke paths for one level and gives a drawing and its pose
 * an order, so that they can serve as a map key. initWithDrawing has to run first: it cuts the
 * drawing into a scratch copy and stores one bent path per cut stroke in m_paths.
 * getTransformedStroke and BentDrawing then read those paths, and fall back to a stroke's own path
 * where none is stored. When the bones have no influence m_prepared stays false, and no scratch or
 * bent drawing is handed out.
 */
#include "Service/Swf/Export/FL_FlashDrawingInterface.h"

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <atomic>

// The counter lives inside the function so that it exists whenever a static member such as
// DeformKey::kType is initialised from it, whatever the order of static initialisation.
FL_ExportDrawingKey::KeyType FL_ExportDrawingKey::Internal::NewKeyType()
{
    static std::atomic<KeyType> next{1};
    return next++;
}

FL_ExportDrawingKey::FL_ExportDrawingKey(const GR_VectorDrawingObj* drawing, Internal* internal)
    : m_drawing(drawing)
    , m_internal(internal)
{}

// The internal part is cloned, so two keys share nothing and either may be destroyed first.
FL_ExportDrawingKey::FL_ExportDrawingKey(const FL_ExportDrawingKey& other)
    : m_drawing(other.m_drawing)
    , m_internal(other.m_internal ? other.m_internal->clone() : nullptr)
{}

FL_ExportDrawingKey& FL_ExportDrawingKey::operator=(const FL_ExportDrawingKey& other)
{
    if (this != &other) {
        m_drawing = other.m_drawing;
        m_internal.reset(other.m_internal ? other.m_internal->clone() : nullptr);
    }
    return *this;
}

FL_ExportDrawingKey::~FL_ExportDrawingKey() = default;

// Orders by drawing address, then a key without a pose before one with a pose, then by type
// number. Only internals of the same type reach their own comparison.
bool FL_ExportDrawingKey::operator<(const FL_ExportDrawingKey& other) const
{
    if (m_drawing != other.m_drawing)
        return m_drawing < other.m_drawing;
    if (!m_internal)
        return bool(other.m_internal);
    if (!other.m_internal)
        return false;
    if (m_internal->type() == other.m_internal->type())
        return *m_internal < *other.m_internal;
    return m_internal->type() < other.m_internal->type();
}

const FL_ExportDrawingKey::KeyType DeformKey::kType = FL_ExportDrawingKey::Internal::NewKeyType();

bool DeformKey::operator<(const Internal& other) const
{
    // The cast holds only because the key compares type numbers before it calls this.
    const auto& theirs = static_cast<const DeformKey&>(other).m_deformation;
    // Networks are compared with less-than alone, so both directions have to fail before the
    // resting networks count as equal and the deformed ones decide.
    if (m_deformation.m_restingNetwork < theirs.m_restingNetwork
        || theirs.m_restingNetwork < m_deformation.m_restingNetwork)
        return m_deformation.m_restingNetwork < theirs.m_restingNetwork;
    return m_deformation.m_deformedNetwork < theirs.m_deformedNetwork;
}

FlashDrawingInterface::FlashDrawingInterface(const CGraphicOps& ops, const GR_Deform::Deformation& deformation)
    : m_ops(ops)
    , m_deformation(deformation)
{
    m_deformation.m_settings = GR_Deform::Settings(4);
}

FlashDrawingInterface::~FlashDrawingInterface()
{
    qCDebug(cvnDiagnostics, "Deleted FlashDrawingInterface");
}

void FlashDrawingInterface::initWithDrawing(GR_VectorDrawingObj* drawing, GR_Matrix2x3& matrix)
{
    m_softRender = std::make_unique<GR_VectorDrawingObj>();
    m_source = drawing;
    m_paths.clear();
    m_prepared = false;
    GR_Matrix2x3 inverse;
    // A matrix that cannot be inverted is answered with a default one, so the points are still
    // computed.
    if (!inverse.MatrixInverse(matrix))
        inverse = GR_Matrix2x3();
    m_engine.init(m_deformation.m_restingNetwork, m_deformation.m_settings, &m_ops);
    if (!drawing || m_engine.deformersHaveNoInfluence())
        return;
    GR_Deform::Engine::StrokeMap points;
    double maxArea = 0;
    m_engine.prepareForDrawing(drawing, m_softRender.get(), 2.0, points, maxArea);
    // Every point where the bones take it, in the coordinates the drawing
    // was built at.
    for (const auto& [stroke, list] : points) {
        GR_BezierPath2d& path = m_paths[stroke];
        GR_Point2d previous;
        bool first = true;
        // The points become a chain of straight segments: five points give four segments, and a
        // single point leaves an empty path in the map.
        for (const GR_Point2d& p : list) {
            const GR_Point2d q = inverse.Transform(p);
            const GR_Point2d d =
                m_engine.computeDeformedPoint(q, m_engine.computePointInfo(q), m_deformation.m_deformedNetwork);
            const GR_Point2d placed = matrix.Transform(d);
            m_box.Add(placed, GR_Constants::kClosed);
            if (!first)
                path.Append(GR_Bezier2d(previous, placed));
            previous = placed;
            first = false;
        }
    }
    m_prepared = true;
}

void FlashDrawingInterface::getTransformedStroke(const GR_VectorStroke* stroke, GR_BezierPath2d& path)
{
    if (const auto found = m_paths.find(stroke); found != m_paths.end())
        path = found->second;
    else if (stroke)
        path = stroke->GetPath();
}

std::unique_ptr<GR_VectorDrawingObj> FlashDrawingInterface::BentDrawing() const
{
    if (!m_prepared || !m_softRender)
        return nullptr;
    auto bent = std::make_unique<GR_VectorDrawingObj>();
    CGraphicOps ops(m_ops);
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(bent.get());
    // Colours of the bent drawing's own, as a paste makes them.
    std::map<const GR_Color*, UT_SharedPtr<GR_Color>> colours;
    // Strokes that shared a colour object share its copy too, since the map is keyed by the
    // original's address.
    const auto own = [&colours](const UT_SharedPtr<GR_Color>& c) -> UT_SharedPtr<GR_Color> {
        if (!c)
            return UT_SharedPtr<GR_Color>();
        auto [it, added] = colours.try_emplace(c.get());
        if (added)
            it->second = c->IsMatrixInitialized() ? GR_Color::CreateWith(c->GetColorID(), c->GetMatrix())
                                                  : GR_Color::CreateWith(c->GetColorID());
        return it->second;
    };
    access.BeginOperations(GR_DrawingAccess::FillType(1));
    for (const GR_LayerNode* node = m_softRender->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        const GR_Layer* from = node->GetLayer();
        GR_Layer* layer = from ? access.CreateLayerAbove(from->GetLayerType(), static_cast<const UT_Node*>(nullptr))
                               : nullptr;
        if (!layer)
            continue;
        for (const GR_VectorStroke* stroke : from->GetStrokes()) {
            GR_StrokeData data;
            const auto found = m_paths.find(stroke);
            data.GetPath() = found != m_paths.end() ? found->second : stroke->GetPath();
            stroke->CopyAttributes(data);
            data.SetFirstColor(own(stroke->GetColor(GR_VectorStroke::eSide0)));
            data.SetSecondColor(own(stroke->GetColor(GR_VectorStroke::eSide1)));
            access.Insert(data, layer);
        }
    }
    access.EndOperations(true);
    // The access object is detached before the drawing passes to the caller.
    access.SetCurrentDrawing(nullptr);
    return bent;
}
