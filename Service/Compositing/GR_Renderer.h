#pragma once

// GR_Renderer: the base of the drawing renderers. It turns the contours and
// strokes of drawing layers into one retained canvas object through the
// visual builder of the graphics context (one flat object per stroke or
// contour, keyed by a colour reference), and replays that object with
// palette colours, pick colours or a transformed colour without rebuilding
// it. The derived renderers say which layers to draw (LayerInfoFunctor) and
// may supply deformed stroke points through the hooks.
//
// Strokes: a stroke's Bezier path is discretised once per layer into the
// points buffer; strokes of more than 1.2 device pixels become triangles
// (capsules with round joints, or mitred quads), thinner ones polylines.
// Contours: their boundary is walked through the topology and filled by the
// monotone triangulation, or by the constrained Delaunay triangulation when
// the context carries a deformation.

#include "Service/Canvas/VS_ArrayType.h"
#include "Service/Canvas/VS_CanvasObjId.h"
#include "Service/Canvas/VS_ColorTransform.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Delaunay.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Geometry/GR_QVTriangulation.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CGraphicOps;
class GR_BezierPath2d;
class GR_Color;
class GR_Contour;
class GR_GraphicOpsColorTransform;
class GR_Layer;
class GR_LineStyle;
class GR_Matrix2x3;
class GR_TextLayer;
class GR_VectorStroke;
class VS_CanvasObj;
class VS_CanvasObjBuilder;
class VS_Shader;
struct VS_ColorRef;

namespace GR_Deform {
class Engine;
}

// One entry per colour reference of a built object, in build order.
struct GR_RendererColorRefData
{
    std::vector<std::uint32_t> references;
    std::vector<CM_ColorId_t> colorIds;
    std::vector<VS_CanvasObjId> canvasObjIds;
};

class GR_Renderer
{
public:
    struct DiscretizedVectorStrokeInfo
    {
        std::int32_t first = 0;
        std::int32_t count = 0;
    };

    struct ContourElem
    {
        GR_Contour const* contour = nullptr;
        std::uint32_t reference = 0;
    };
    // By the inside colour's id, as signed 64-bit values.
    struct ContourPred
    {
        bool operator()(ContourElem const& a, ContourElem const& b) const;
    };

    // Strokes connected at their joints with one line style; the group's
    // first stroke gives the style of all.
    struct StrokeGroup
    {
        std::vector<GR_VectorStroke const*> strokes;
        std::uint32_t reference = 0;
    };

    struct LayerInfo
    {
        GR_Layer const* layer = nullptr;
        // Set when the entry stands for a text layer.
        GR_TextLayer const* textLayer = nullptr;
        // The layer's own transform, null when none.
        std::unique_ptr<VS_Matrix> matrix;
        std::vector<ContourElem> contours;
        std::vector<StrokeGroup> strokeGroups;
    };
    using LayerInfos = std::vector<SmPtr<LayerInfo>>;

    class LayerInfoFunctor
    {
    public:
        virtual ~LayerInfoFunctor() = default;
        // Appends the entries to draw.
        virtual void populate(LayerInfos& layers) const = 0;
    };

    // The context's colour transform as the canvas sees it.
    class ColorTransform : public VS_ColorTransform
    {
    public:
        explicit ColorTransform(GR_GraphicOpsColorTransform* transform)
            : m_transform(transform)
        {}
        void ApplyColorTransform(std::vector<VS_RGBA>::const_iterator first, std::vector<VS_RGBA>::const_iterator last,
                                 std::vector<VS_RGBA>::iterator out) override;
        VS_RGBA ApplyColorTransform(VS_RGBA const& color) override;
        VS_RGBA ApplyColorTransformWithoutWash(VS_RGBA const& color) override;
        bool NeedReference() override { return false; }
        void SetReference(unsigned) override {}
        unsigned GetColorId() override { return 0; }
        bool KeepsColors() override;
        virtual bool ShadeTexture() const;
        virtual GR_GraphicOpsColorTransform* GraphicOpsColorTransform() { return m_transform; }

    private:
        GR_GraphicOpsColorTransform* m_transform;
    };

    // The same, telling the context transform which palette colour each
    // flat object stands for (looked up by its colour reference).
    class ColorTransformWithColorId : public VS_ColorTransform
    {
    public:
        ColorTransformWithColorId(GR_RendererColorRefData const& data, GR_GraphicOpsColorTransform* transform);
        void ApplyColorTransform(std::vector<VS_RGBA>::const_iterator first, std::vector<VS_RGBA>::const_iterator last,
                                 std::vector<VS_RGBA>::iterator out) override;
        VS_RGBA ApplyColorTransform(VS_RGBA const& color) override;
        VS_RGBA ApplyColorTransformWithoutWash(VS_RGBA const& color) override;
        bool NeedReference() override { return true; }
        // An unknown reference gives a fresh id, which names no colour.
        void SetReference(unsigned reference) override;
        unsigned GetColorId() override { return m_canvasObjId; }
        virtual bool ShadeTexture() const;
        virtual GR_GraphicOpsColorTransform* GraphicOpsColorTransform() { return m_transform; }
        CM_ColorId_t const& CurrentColorId() const { return m_colorId; }

    private:
        std::vector<CM_ColorId_t> const* m_colorIds;
        std::vector<VS_CanvasObjId> const* m_canvasObjIds;
        std::vector<std::uint32_t> const* m_references;
        CM_ColorId_t m_colorId;
        std::uint32_t m_canvasObjId = 0;
        GR_GraphicOpsColorTransform* m_transform;
    };

    using DelaunayStrokeMap = std::map<GR_VectorStroke const*, std::vector<GR_Point2d>>;

    // The thin-stroke limit: at most this many device pixels is a polyline.
    static constexpr float kPolylineWidth = 1.2f;
    static constexpr int kCircleEntries = 25;
    // The colour of a stroke that is not drawn.
    static VS_RGBA InvisibleColor() { return VS_RGBA(64, 128, 255, 255); }

    GR_Renderer();
    GR_Renderer(GR_Renderer const&) = delete;
    GR_Renderer& operator=(GR_Renderer const&) = delete;
    virtual ~GR_Renderer();

    // Hooks of the derived renderers.
    virtual DelaunayStrokeMap* delaunayDiscretizedStrokeMap();
    // Points used in place of the stroke's own discretisation; null: none.
    virtual GR_Point2d const* getDiscretizedStrokeData(GR_VectorStroke const* stroke, int& count) const;
    virtual void initDelaunaySettings(GR_Delaunay::Settings& settings) const;
    virtual bool HasDelaunayTransform() const;
    // The context's scale (times 0.8 outside drawing mode) with the 23 low
    // mantissa bits cleared, so near scales share cached objects.
    virtual double getDiscretizationScale(CGraphicOps& ops) const;

    // Strokes.
    int discretizeBezierPath(double scale, std::vector<GR_Point2d>& points, GR_BezierPath2d const& path);
    DiscretizedVectorStrokeInfo getDiscretizedStrokeInfo(GR_VectorStroke const* stroke);
    bool getStrokeRenderingParams(CGraphicOps& ops, GR_LineStyle const& style, VS_RGBA& colour, bool& hairline,
                                  float& width, bool& roundJoints) const;
    void drawStroke(CGraphicOps& ops, DiscretizedVectorStrokeInfo const& info, VS_RGBA colour, bool hairline,
                    float width, bool roundJoints, unsigned reference, unsigned mask,
                    GR_VectorStroke const* stroke) const;
    void drawStrokeSegment(VS_CanvasObjBuilder* builder, std::vector<GR_Vector2d> const& circle, GR_Point2d const& p0,
                           GR_Point2d const& p1, float width, float depth, bool skipStartCap) const;
    void drawInnerStrokeSegment(VS_CanvasObjBuilder* builder, std::vector<GR_Vector2d> const& circle,
                                GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c, float width,
                                float depth) const;
    void drawPlainStrokeSegment(VS_CanvasObjBuilder* builder, GR_Point2d const& previous, GR_Point2d const& p0,
                                GR_Point2d const& p1, GR_Point2d const& next, float width, bool freeStart,
                                bool freeEnd, float depth) const;
    // Entry k holds the k + 3 unit vectors around the circle.
    static std::vector<GR_Vector2d> const& circleEntry(int k);

    // Contours.
    static void sortContours(CGraphicOps* ops, std::vector<ContourElem>& contours);
    bool contourIsInteresting(CGraphicOps& ops, GR_Contour const* contour, double threshold) const;
    // Appends the contour's boundary as one closed path; false when the
    // walk did not close (a damaged topology) or gave too few points.
    bool feedContourPointsToCollection(GR_Contour const* contour);
    void drawContour(CGraphicOps& ops, GR_Contour const* contour, unsigned reference, bool unused, double threshold);
    void drawTrianglesOfTheContour(CGraphicOps& ops, GR_Color const* colour, GR_Box2d const& box,
                                   std::vector<GR_Delaunay::Triangle> const& triangles, unsigned reference,
                                   bool deformShading);
    void renderTriangles(VS_CanvasObjBuilder* builder, std::vector<GR_Delaunay::Triangle> const& triangles,
                         VS_RGBA colour, GR_Matrix2x3 const* textureMatrix);

    // Layers. The caller owns the built object.
    VS_CanvasObj* buildCanvasObj(CGraphicOps& ops, LayerInfos const& layers, double threshold);
    void drawCanvasObj(CGraphicOps& ops, SmPtr<VS_Shader> object, LayerInfoFunctor const& functor);
    void initColorRefData(CGraphicOps& ops, GR_RendererColorRefData& data, LayerInfos const& layers) const;
    void fillColorRefArray(VS_ArrayType<VS_ColorRef>& refs, CGraphicOps& ops, LayerInfos const& layers) const;
    void updateColors(CGraphicOps& ops, LayerInfos const& layers, VS_Shader* object) const;
    void updatePickingColors(CGraphicOps& ops, LayerInfos const& layers, VS_Shader* object) const;
    void updateSpPickingColors(CGraphicOps& ops, LayerInfos const& layers, VS_Shader* object) const;

    // What the application's preferences say; set at start-up.
    static bool s_useStencilForPencils;
    static bool s_hardwareShaders;

    double discretizationScale() const { return m_discretizationScale; }
    GR_Box2d const& strokeBox() const { return m_strokeBox; }
    std::vector<GR_Point2d> const& pointsBuffer() const { return m_points; }
    void setDeformationEngine(GR_Deform::Engine* engine) { m_engine = engine; }
    GR_Deform::Engine* deformationEngine() const { return m_engine; }

protected:
    std::vector<std::int32_t> m_indexMap;
    GR_QVTriangulation m_triangulation;
    double m_discretizationScale = 0.1;
    std::vector<GR_Point2d> m_points;
    std::map<GR_VectorStroke const*, DiscretizedVectorStrokeInfo> m_strokeMap;
    GR_BezierPathDiscretizer m_discretizer;
    mutable GR_Box2d m_strokeBox;
    GR_Deform::Engine* m_engine = nullptr;

private:
    // Whether a stroke has an entry in the colour tables.
    bool strokeCounts(CGraphicOps& ops, GR_LineStyle const& style) const;
    void clearLayerState();
};

namespace GR_Deform {
// Puts the triangles in drawing order for the context's deformation; does
// nothing without a deformation or without triangles.
void sortTrianglesTemplate(CGraphicOps& ops, GR_Delaunay::Triangulation& triangulation,
                           std::vector<GR_Delaunay::Triangle>& triangles, Engine* engine);
} // namespace GR_Deform
