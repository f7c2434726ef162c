#pragma once

// GR_RendererAdaptorObj: the adaptor of the interactive views, which hands
// every drawing call to a layer renderer and an image renderer (neither
// owned) and keeps the base behaviour for the brackets.

#include "Service/Canvas/VS_RGBA.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"

template <class LayerRenderer, class ImageRenderer>
class GR_RendererAdaptorObj : public GR_RendererAdaptor
{
public:
    GR_RendererAdaptorObj(LayerRenderer* layers, ImageRenderer* images)
        : m_layers(layers)
        , m_images(images)
    {}

    void DrawVector(CGraphicOps& ops, GR_Layer const* layer) override { m_layers->DrawVector(ops, layer); }
    void DrawImage(CGraphicOps& ops, BM_QVXBitmap* bitmap) override { m_images->Draw(ops, bitmap); }
    void DrawImageBoundingBox(CGraphicOps& ops, BM_QVXBitmap* bitmap, VS_RGBA color) override
    {
        m_images->DrawBoundingDox(ops, bitmap, color);
    }
    void DrawText(CGraphicOps& ops, GR_TextLayer const* layer) override { m_layers->DrawString(ops, layer); }
    void DrawPaths(CGraphicOps& ops, std::vector<GR_BezierPath2d> const& paths, VS_RGBA const& color) override
    {
        m_layers->DrawPaths(ops, paths, color);
    }

    LayerRenderer* GetLayerRenderer() const { return m_layers; }
    ImageRenderer* GetImageRenderer() const { return m_images; }

private:
    LayerRenderer* m_layers;
    ImageRenderer* m_images;
};
