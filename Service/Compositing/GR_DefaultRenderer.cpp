#include "Service/Compositing/GR_DefaultRenderer.h"

#include "Service/Compositing/Context/CGraphicOpsRend.h"

GR_ViewRendererAdaptor* GR_InstallDefaultRenderer()
{
    static GR_LayerRenderer layers;
    static GR_ImageRenderer images;
    static GR_ViewRendererAdaptor adaptor(&layers, &images);
    CGraphicOpsRend::SetDefaultRenderer(&adaptor);
    return &adaptor;
}
