#pragma once

// The software path of a bent drawing: what the software renderer asks of
// the drawing being rasterised (its bent strokes and box, bent points, and
// per gradient or texture shader a triangulation that relates bent and
// unbent positions, so fills keep their unbent shading while their outline
// bends). The drawing decorators build one per draw and install it as the
// context's discretise-and-shade interface. A bent copy already cached for
// the interactive views is shared, else the drawing is bent here and kept
// nowhere.

#include "Service/Canvas/Software/GR_ShaderBackProjector.h"
#include "Service/Canvas/Software/Vector/GR_DiscretizeAndShadeDrawingInterface.h"
#include "Service/Geometry/Deform/GR_DeformEngine.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Geometry/GR_Delaunay.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <map>
#include <memory>

class CGraphicOps;
class GR_BitmapDrawingObj;
class GR_DeformedDrawingInfoCache;
class GR_VectorDrawingObj;

namespace GR_DeformedData {

class BitmapTextureDrawing;

// Cells per side of the point-location hash over n triangles: about one per
// triangle along each axis, a power of two in 64..1024.
int HashCellsFor(std::size_t triangleCount);

class DrawingInterface : public GR_DiscretizeAndShadeDrawingInterface
{
public:
    class BackProjector : public GR_ShaderBackProjector
    {
    public:
        // The rasteriser locates pixels itself; the domain stays as it is.
        bool backProject(GR_Domain2d&) override { return true; }

        // m_points bent, m_restingPoints the same points unbent, triangles
        // and neighbours in depth order.
        GR_Delaunay::Triangulation m_triangulation;
        std::unique_ptr<GR_Delaunay::TriangulationHash> m_hash;
    };

    // A null drawing leaves the interface empty. cache: the drawing
    // record's deformed-drawing cache for the level, or null.
    DrawingInterface(CGraphicOps& ops, GR_VectorDrawingObj* drawing, GR_DeformedDrawingInfoCache* cache = nullptr);
    DrawingInterface(CGraphicOps& ops, GR_BitmapDrawingObj* drawing, GR_DeformedDrawingInfoCache* cache = nullptr);
    ~DrawingInterface() override;

    void SetupDrawingInterface();

    // The scale is not used: the engine's discretisation is.
    void discretize(double scale, GR_VectorStroke const* stroke, std::vector<GR_Point2d>& points) override;
    GR_Delaunay::StrokePoints* GetStrokeMapPtr() override { return &m_strokeMap; }
    GR_Box2d getBox() override;
    void registerShader(SR_Shader const* shader, GR_Contour const* contour, CM_BaseColorObj const* colour) override;
    void registerShader(SR_Shader const* shader, GR_Box2d const& box) override;
    void getDiscretizedBoxContourWithDeformation(GR_Box2d const& box, std::vector<GR_Point2d>& points) override;
    GR_ShaderBackProjector* getBackprojectorForShader(SR_Shader const* shader) override;
    GR_VectorDrawingObj* getSoftRenderVectorDrawing() override { return m_softRenderDrawing.get(); }
    void initSettings(GR_Delaunay::Settings& settings) override;
    void deformPoints(GR_Point2d* points, int count) override;
    void sortTriangles(GR_Delaunay::Triangulation& triangulation, CGraphicOps& context) override;

    BackProjector& backProjector(SR_Shader const* shader) { return m_backProjectors[shader]; }
    GR_Deform::Settings const& settings() const { return m_settings; }

private:
    GR_Point2d bend(GR_Point2d const& p);
    void finishRegistration(BackProjector& bp);
    void boxPoints(GR_Box2d const& box, std::vector<GR_Point2d>& points) const;

    CGraphicOps* m_ops;
    GR_DeformedDrawingInfoCache* m_cache;
    GR_Deform::Engine m_engine;
    GR_Deform::Settings m_settings{4};
    GR_Deform::ReferenceFrameRestingNetwork m_restingNetwork;
    GR_Deform::ReferenceFrameNetwork m_deformedNetwork;
    GR_Deform::Engine::StrokeMap m_strokeMap;
    GR_Box2d m_box;
    std::map<SR_Shader const*, BackProjector> m_backProjectors;
    GR_BitmapDrawingObj* m_bitmapDrawing = nullptr;
    GR_VectorDrawingObj* m_vectorDrawing = nullptr;
    // The textured rectangle of the bitmap drawing, with its palette.
    std::unique_ptr<BitmapTextureDrawing> m_generatedDrawing;
    SmPtr<GR_VectorDrawingObj> m_softRenderDrawing;
};

} // namespace GR_DeformedData
