#pragma once

// GR_VectorStroke: one stroke of a layer. It holds no path of its own: its
// geometry lives in the path registry of the drawing of its target layer,
// shared with every stroke of equal geometry. Beside the attributes (kept as
// stroke data with an empty path) it carries the right turns and tangents of
// its two ends, the contours on its two sides and marks of the algorithms
// that walk it.

#include "Service/Canvas/VS_UniqueID.h"
#include "Service/Drawing/DrawingFwd.h"
#include "Service/Drawing/GR_SharedPath.h"
#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/UtilitiesSrv/UT_List.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <cstdint>
#include <memory>

class GR_VectorStroke final : public UT_List<GR_VectorStroke*>::Node
{
public:
    enum StrokeSide : int { eSide0 = 0, eSide1 = 1 };

    // Flag bits.
    enum Flag : std::uint16_t {
        kGeometryChanged = 0x01,
        kVisited = 0x02,
        kStartMarked = 0x04,
        kEndMarked = 0x08,
        kPaintVisited = 0x10,
        kGapStroke = 0x20,
        // Set only while its layer builds topology: still to be walked.
        kTopologyPending = 0x40,
        // Set only while the drawing access searches crossings: not yet searched.
        kCrossingPending = 0x80,
        // Set only while the drawing access gathers one stroke's crossing
        // candidates: listed already.
        kCrossingListed = 0x100,
    };

    // Registers the data's geometry (snapped to 1/1024, straightened,
    // shared with equal paths) in the drawing of the layer. Only layers and
    // the stroke loader make strokes; the layer links them.
    GR_VectorStroke(GR_StrokeData const& data, GR_Layer* layer);
    // The same, taking the data's path.
    GR_VectorStroke(GR_StrokeData&& data, GR_Layer* layer);
    // Same layers, attributes and flags; shares the other's path. No turns,
    // no contours, a fresh id.
    GR_VectorStroke(GR_VectorStroke const& other);
    GR_VectorStroke& operator=(GR_VectorStroke const&) = delete;
    // Leaves the path registry.
    ~GR_VectorStroke() override;
    // Made again in place, as GR_VectorStroke(std::move(data), layer) makes
    // a new stroke (a fresh id, no turns, contours or marks): only the
    // storage is kept. The stroke must be in no layer and no registry
    // (GR_Layer::ReleaseStrokes, GR_VectorDrawingObj::TakePath).
    void Remake(GR_StrokeData&& data, GR_Layer* layer);

    GR_BezierPath2d const& GetPath() const { return m_entry->m_path; }
    // GetPath().GetControlBox() and GetInnerBox(), kept with the shared path.
    GR_Box2d const& GetControlBox() const { return m_entry->m_controlBox; }
    GR_Box2d const& GetInnerBox() const { return m_entry->m_innerBox; }
    GR_SharedPath* GetSharedPath() const { return m_entry; }
    // Set by the drawing's registry only.
    void SetSharedPath(GR_SharedPath* entry) { m_entry = entry; }

    // The holding layer (where the stroke was before the open batch) and
    // the layer it is bound for; equal outside batches.
    GR_Layer* GetLayer() const { return m_layer; }
    void SetLayer(GR_Layer* layer) { m_layer = layer; }
    GR_Layer* GetTargetLayer() const { return m_targetLayer; }
    void SetTargetLayer(GR_Layer* layer) { m_targetLayer = layer; }
    VS_UniqueID const& GetUniqueID() const { return m_uniqueId; }

    GR_StrokeAccess const& GetRightTurn(GR_StrokeAccess::StrokeExtremity end) const { return m_rightTurn[end]; }
    void SetRightTurn(GR_StrokeAccess::StrokeExtremity end, GR_StrokeAccess const& next) { m_rightTurn[end] = next; }
    // Pointing from the joint into the stroke.
    GR_Vector2d GetTangent(GR_StrokeAccess::StrokeExtremity end) const
    {
        return GR_Vector2d(m_tangent[end][0], m_tangent[end][1]);
    }

    std::uint16_t GetFlags() const { return m_flags; }
    bool HasFlag(Flag flag) const { return (m_flags & flag) != 0; }
    void SetFlag(Flag flag, bool on) { m_flags = std::uint16_t(on ? m_flags | flag : m_flags & ~flag); }

    // The attributes; the data's own path stays empty.
    GR_StrokeData const& GetData() const { return m_data; }
    UT_SharedPtr<GR_Color> const& GetColor(StrokeSide side) const
    {
        return side ? m_data.GetSecondColor() : m_data.GetFirstColor();
    }
    void SetColor(StrokeSide side, UT_SharedPtr<GR_Color> const& color);
    GR_LineStyle const& GetLineStyle() const { return m_data.GetLineStyle(); }
    void SetLineStyle(GR_LineStyle const& style) { m_data.SetLineStyle(style); }

    UT_SharedPtr<GR_Contour> const& GetContour(StrokeSide side) const { return m_contour[side]; }
    // Releases the previous contour.
    void SetContour(UT_SharedPtr<GR_Contour> const& contour, StrokeSide side);

    // Fewer than two nodes, or a zero tangent at either end.
    bool IsDegenerate() const;
    bool GetClosestPoint(GR_Point2d const& p, double& distance, double& parameter) const;
    // Side colours, line style, break flags and pen attributes; the data's
    // path is left alone.
    void CopyAttributes(GR_StrokeData& data) const;

    // The stroke's data without path, then its path, written once per
    // stream and named by its register index afterwards.
    void Store(CPersistentStore& store) const;
    // A new stroke of the layer, not yet in its list.
    static GR_VectorStroke* Load(CPersistentStore& store, GR_Layer* layer);

private:
    void CopyDataAttributes(GR_StrokeData const& from);
    void KeepOwnPath(GR_BezierPath2d const& path);
    void ComputeTangents();

    // First, so that ordering strokes by id touches one cache line of each.
    VS_UniqueID m_uniqueId;
    GR_StrokeAccess m_rightTurn[2];
    GR_Layer* m_layer;
    GR_Layer* m_targetLayer;
    float m_tangent[2][2] = {{0, 0}, {0, 0}};
    std::uint16_t m_flags = kGeometryChanged;
    GR_StrokeData m_data;
    GR_SharedPath* m_entry = nullptr;
    UT_SharedPtr<GR_Contour> m_contour[2];
    // The path of a stroke whose layer belongs to no drawing.
    std::unique_ptr<GR_SharedPath> m_ownPath;
};

// Gives friends of the layer its stroke insertion.
class GR_LayerFriend
{
public:
    static bool InsertInLayer(GR_Layer* layer, GR_StrokeData& data);
};
