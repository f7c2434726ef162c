#pragma once

// The driver's deformation for one level export of a drawing bent by bones:
// the drawing cut along the bones' influences into a scratch drawing whose
// stroke points are moved as the renderer moves them, and the key that names
// the pose.

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/Deform/GR_DeformEngine.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Swf/Export/FL_ExportDrawingKey.h"

#include <map>
#include <memory>

class DeformKey : public FL_ExportDrawingKey::Internal
{
public:
    explicit DeformKey(const GR_Deform::Deformation& deformation)
        : m_deformation(deformation)
    {}
    FL_ExportDrawingKey::KeyType type() const override { return kType; }
    bool operator<(const Internal& other) const override;
    Internal* clone() const override { return new DeformKey(m_deformation); }

private:
    static const FL_ExportDrawingKey::KeyType kType;
    GR_Deform::Deformation m_deformation;
};

class FlashDrawingInterface : public FL_ExportDrawingInterface
{
public:
    // `ops`: the entry's model matrix and the view; `deformation` already in
    // the drawing's referential.
    FlashDrawingInterface(const CGraphicOps& ops, const GR_Deform::Deformation& deformation);
    ~FlashDrawingInterface() override;

    void initWithDrawing(GR_VectorDrawingObj* drawing, GR_Matrix2x3& matrix) override;
    void getTransformedStroke(const GR_VectorStroke* stroke, GR_BezierPath2d& path) override;
    FL_ExportDrawingKey::Internal* buildKey() const override { return new DeformKey(m_deformation); }
    GR_VectorDrawingObj* getSoftRenderVectorDrawing() override { return m_prepared ? m_softRender.get() : nullptr; }

    const GR_Box2d& GetDeformedBox() const { return m_box; }
    // The drawing as the bones bend it, a drawing of its own: each stroke of
    // the cut copy along its bent path. None unless initWithDrawing bent one.
    std::unique_ptr<GR_VectorDrawingObj> BentDrawing() const;

private:
    CGraphicOps m_ops;
    GR_Deform::Deformation m_deformation;
    GR_Deform::Engine m_engine;
    std::unique_ptr<GR_VectorDrawingObj> m_softRender;
    GR_VectorDrawingObj* m_source = nullptr;
    bool m_prepared = false;
    GR_Box2d m_box;
    std::map<const GR_VectorStroke*, GR_BezierPath2d> m_paths;
};
