#pragma once

// GR_DrawingRenderer: renders a whole vector drawing as one canvas object:
// all its layers bottom to top, then all its text layers bottom to top, the
// colour references running on across them. Subclasses change how strokes
// are discretised (bent drawings) or the scale and optimisation (the
// drawing decorators' cached shaders).

#include "Service/Compositing/GR_Renderer.h"

class GR_VectorDrawingObj;

class GR_DrawingRenderer : public GR_Renderer
{
public:
    class DrawingFunctor : public GR_Renderer::LayerInfoFunctor
    {
    public:
        DrawingFunctor(GR_VectorDrawingObj const* drawing, CGraphicOps* ops)
            : m_drawing(drawing)
            , m_ops(ops)
        {}
        void populate(LayerInfos& layers) const override;
        // Contours in pre-order (re-sorted by position under a
        // deformation), then stably by inside colour; then stroke groups.
        void populateLayerInfo(LayerInfo& info, unsigned& counter) const;

    private:
        GR_VectorDrawingObj const* m_drawing;
        CGraphicOps* m_ops;
    };

    // Null when nothing was built.
    SmPtr<VS_Shader> buildCanvasObj(CGraphicOps& ops, GR_VectorDrawingObj const* drawing, double scale);
    // Builds and draws; the caller may keep the result.
    SmPtr<VS_Shader> draw(CGraphicOps& ops, GR_VectorDrawingObj const* drawing);
    void drawShader(CGraphicOps& ops, GR_VectorDrawingObj const* drawing, SmPtr<VS_Shader>& shader);
    virtual bool checkForChangeInDeformFlag(CGraphicOps& ops, GR_VectorDrawingObj const* drawing,
                                            SmPtr<VS_Shader>& shader);
    virtual bool optimizeShader() const { return false; }

    using GR_Renderer::buildCanvasObj;
};
