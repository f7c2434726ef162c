#pragma once

// CGraphicOpsRend: the render part of a graphics context: the canvas that
// receives canvas objects (the visual canvas), the renderer adaptor that
// turns drawings into them, and the view projection. The context makes,
// copies and deletes its part only through GraphicOpsAbstrFactory, so that
// the drawing model does not depend on the canvas layer.
//
// The part keeps the matrices its context last sent (the model matrix, and
// view times projection); a canvas installed later receives them at once,
// while no canvas is installed they go nowhere else.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/Context/CGraphicOpsInteractIntrf.h"
#include "Service/Compositing/Context/VL_ViewType.h"

#include <cassert>

class CGraphicOps;
class GR_RendererAdaptor;
class VL_ViewIntrf;
class VS_Canvas;

class CGraphicOpsRend : public CGraphicOpsInteractIntrf
{
public:
    // The default adaptor, no view, no canvas.
    explicit CGraphicOpsRend(CGraphicOps* owner);
    // For a new owner: adaptor, view, canvas, flag and matrices of the other.
    CGraphicOpsRend(CGraphicOps* owner, CGraphicOpsRend const* other);
    // Copies everything, the owner included; the context sets itself as
    // owner again afterwards.
    CGraphicOpsRend& operator=(CGraphicOpsRend const& other);
    ~CGraphicOpsRend() override;

    void SetModelMatrix(VS_Matrix const& matrix) override;
    VS_Matrix const& GetModelMatrix() const override { return m_model; }
    void SetProjectionMatrix(VS_Matrix const& matrix) override;
    void SetViewMatrix(VS_Matrix const& matrix) override;
    // The view's; the identity without a view.
    VS_Matrix GetGrabberMatrix() const override;
    VL_ViewType::ViewType CurrentViewType() const;

    // Installs the canvas (or none), attaches the adaptor to it and hands it
    // the context's matrices; returns the canvas installed before.
    VS_Canvas* SetVisualCanvas(VS_Canvas* canvas);
    VS_Canvas* GetVisualCanvas() const { return m_visualCanvas; }
    bool HasVisualBuilder() const { return m_visualCanvas != nullptr; }
    // The visual canvas as the builder renderers record through; only while
    // one is installed.
    VS_Canvas& GetVisualBuilder() const
    {
        assert(m_visualCanvas && "no canvas installed in the render part");
        return *m_visualCanvas;
    }

    CGraphicOps* GetOwner() const { return m_owner; }
    void SetOwner(CGraphicOps* owner) { m_owner = owner; }
    GR_RendererAdaptor* GetAdaptor() const { return m_adaptor; }
    void SetAdaptor(GR_RendererAdaptor* adaptor) { m_adaptor = adaptor; }
    VL_ViewIntrf* GetView() const { return m_view; }
    void SetView(VL_ViewIntrf* view) { m_view = view; }
    bool IsOfflineRendering() const { return m_offlineRendering; }
    void SetOfflineRendering(bool offline) { m_offlineRendering = offline; }

    // The adaptor every part starts with: the one the renderers install, or
    // until then one that draws nothing and brackets on the canvas.
    static GR_RendererAdaptor* DefaultRenderer();
    // Installs the default adaptor (not owned); null goes back to the plain
    // one. Returns the one installed before.
    static GR_RendererAdaptor* SetDefaultRenderer(GR_RendererAdaptor* adaptor);

    // Not owned, any of them; the frame renderer and the view set-up write
    // them, the draw pass reads them.
    CGraphicOps* m_owner;
    GR_RendererAdaptor* m_adaptor;
    VL_ViewIntrf* m_view = nullptr;
    VS_Canvas* m_visualCanvas = nullptr;
    // Set by the frame renderer: bone-deformed drawings then go through
    // their software path.
    bool m_offlineRendering = false;

private:
    VS_Matrix m_model;
    VS_Matrix m_viewProjection;
};

// Makes, copies and deletes the render parts of graphics contexts; m_instance
// holds the one in use (GraphicOpsRendFactory, installed at program start).
class GraphicOpsAbstrFactory
{
public:
    constexpr GraphicOpsAbstrFactory() = default;
    GraphicOpsAbstrFactory(GraphicOpsAbstrFactory const&) = delete;
    GraphicOpsAbstrFactory& operator=(GraphicOpsAbstrFactory const&) = delete;
    // Clears m_instance.
    virtual ~GraphicOpsAbstrFactory();

    virtual CGraphicOpsInteractIntrf* CreateGraphicOpsRend(CGraphicOps* owner) = 0;
    virtual CGraphicOpsInteractIntrf* CopyGraphicOpsRend(CGraphicOps* owner, CGraphicOpsInteractIntrf* other) = 0;
    virtual void CopyGraphicOpsRendValues(CGraphicOpsInteractIntrf* target, CGraphicOpsInteractIntrf const* source) = 0;
    // A null part is ignored.
    virtual void DeleteGraphicOpsRend(CGraphicOpsInteractIntrf* part) = 0;

    static GraphicOpsAbstrFactory* m_instance;
};

class GraphicOpsRendFactory : public GraphicOpsAbstrFactory
{
public:
    constexpr GraphicOpsRendFactory() = default;

    CGraphicOpsInteractIntrf* CreateGraphicOpsRend(CGraphicOps* owner) override;
    CGraphicOpsInteractIntrf* CopyGraphicOpsRend(CGraphicOps* owner, CGraphicOpsInteractIntrf* other) override;
    void CopyGraphicOpsRendValues(CGraphicOpsInteractIntrf* target, CGraphicOpsInteractIntrf const* source) override;
    void DeleteGraphicOpsRend(CGraphicOpsInteractIntrf* part) override;
};
