#pragma once

// GR_LayerRenderer: draws one layer or one text layer through a canvas
// object cached per layer and scale in the canvas-object manager, and draws
// the outlines, centre lines and paths that tools and selections show. The
// interactive renderer adaptor hands its vector, text and path calls here.
//
// Layer entries number their contours and stroke groups with one running
// counter (the colour references of the built object): contours in pre-order
// of the contour tree, sorted by inside colour, then groups of connected
// strokes of one line style.

#include "Service/Compositing/GR_Renderer.h"

#include <vector>

class GR_VectorDrawingObj;

class GR_LayerRenderer : public GR_Renderer
{
public:
    class LayerFunctor : public GR_Renderer::LayerInfoFunctor
    {
    public:
        LayerFunctor(GR_Layer const* layer, GR_TextLayer const* textLayer, VS_Matrix const* matrix, bool contours,
                     bool strokes)
            : m_layer(layer)
            , m_textLayer(textLayer)
            , m_matrix(matrix)
            , m_contours(contours)
            , m_strokes(strokes)
        {}
        void populate(LayerInfos& layers) const override;

    private:
        GR_Layer const* m_layer;
        GR_TextLayer const* m_textLayer;
        VS_Matrix const* m_matrix;
        bool m_contours;
        bool m_strokes;
    };

    // The filled contours of the layer (not its outlines), numbered from
    // counter + 1 in pre-order; the topology is brought up to date first.
    static void getDrawableContours(GR_Layer const* layer, std::vector<ContourElem>& out, unsigned& counter);
    // The same, sorted by inside colour (not stably).
    static void getSortedDrawableContours(GR_Layer const* layer, std::vector<ContourElem>& out, unsigned& counter);
    // The strokes drawn as lines (types 2 to 4) in groups of connected
    // strokes of one line style, in the layer's stroke order, each group
    // numbered from counter + 1. out is cleared first.
    static void getSortedDrawableStrokes(GR_Layer const* layer, std::vector<StrokeGroup>& out, unsigned& counter);

    void DrawVector(CGraphicOps& ops, GR_Layer const* layer);
    void DrawString(CGraphicOps& ops, GR_TextLayer const* text);
    // One triangle fan per path through its stored points.
    void DrawPaths(CGraphicOps& ops, std::vector<GR_BezierPath2d> const& paths, VS_RGBA const& colour);
    void DrawBezierPath(CGraphicOps& ops, GR_BezierPath2d const& path, VS_RGBA colour, bool thin, float width,
                        float tolerance);
    void DrawBezierPath(CGraphicOps& ops, GR_BezierPath2d const& path, GR_LineStyle const& style, float tolerance);
    void DrawVectorStrokeCenterLine(CGraphicOps& ops, GR_VectorStroke const* stroke, VS_RGBA colour, float width);
    // The contour and every component below it.
    void DrawContourOutline(CGraphicOps& ops, GR_Contour const* contour, VS_RGBA colour);
    void DrawSingleContourOutline(CGraphicOps& ops, GR_Contour const* contour, VS_RGBA colour);
    void DrawTextLayerOutline(CGraphicOps& ops, GR_TextLayer const* text, VS_RGBA colour);

private:
    void DrawPointsAsStroke(CGraphicOps& ops, VS_RGBA colour, bool thin, float width, bool roundJoints);
    void EmitPolyline(VS_CanvasObjBuilder& builder);
};
