/*
 * Builds the view adaptor once, makes it the default for new render parts and points the
 * text-layer drawer's hook at the decorators.
 */
#include "Service/Compositing/GR_DefaultRenderer.h"

#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Compositing/GR_TextLayerDrawer.h"

GR_ViewRendererAdaptor* GR_InstallDefaultRenderer()
{
    // Function-local statics last until exit, so the raw pointers handed out here stay usable.
    static GR_LayerRenderer layers;
    static GR_ImageRenderer images;
    static GR_ViewRendererAdaptor adaptor(&layers, &images);
    CGraphicOpsRend::SetDefaultRenderer(&adaptor);
    GR_TextLayerDrawer::s_drawDrawing = [](GR_DrawingObj* drawing, CGraphicOps& ops) {
        if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(drawing, false))
            decorator->Draw(ops);
    };
    return &adaptor;
}
