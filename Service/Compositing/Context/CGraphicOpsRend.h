#pragma once

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/Context/CGraphicOpsInteractIntrf.h"

#include <cassert>

class CGraphicOps;
class VS_CanvasObjBuilder;

// The render part of a graphics context: its owning context, the renderer
// and view it draws for, and the visual builder through which canvas objects
// are built. Made, copied and deleted only through GraphicOpsAbstrFactory.
class CGraphicOpsRend : public CGraphicOpsInteractIntrf
{
public:
    explicit CGraphicOpsRend(CGraphicOps* owner)
        : m_owner(owner)
    {}
    ~CGraphicOpsRend() override;
    CGraphicOpsRend(CGraphicOpsRend const&) = delete;
    CGraphicOpsRend& operator=(CGraphicOpsRend const&) = delete;

    // Forward to the attached builder; nothing without one.
    void SetModelMatrix(VS_Matrix const& matrix) override;
    void SetProjectionMatrix(VS_Matrix const& matrix) override;
    // The view's pan and zoom; the identity until a view sets it.
    VS_Matrix GetGrabberMatrix() const override { return m_grabber; }
    void SetGrabberMatrix(VS_Matrix const& matrix) { m_grabber = matrix; }

    CGraphicOps* GetOwner() const { return m_owner; }
    void SetOwner(CGraphicOps* owner) { m_owner = owner; }
    // The renderer adaptor and the view, owned by the compositing layer.
    void* GetRenderer() const { return m_renderer; }
    void SetRenderer(void* renderer) { m_renderer = renderer; }
    void* GetView() const { return m_view; }
    void SetView(void* view) { m_view = view; }

    bool HasVisualBuilder() const { return m_builder != nullptr; }
    // Only while a canvas is attached.
    VS_CanvasObjBuilder& GetVisualBuilder() const
    {
        assert(m_builder && "no canvas attached to the render part");
        return *m_builder;
    }
    void SetVisualBuilder(VS_CanvasObjBuilder* builder) { m_builder = builder; }

    // Owner, renderer, view, grabber and canvas of the other part.
    void CopyValues(CGraphicOpsRend const& other);

private:
    CGraphicOps* m_owner;
    void* m_renderer = nullptr;
    void* m_view = nullptr;
    VS_CanvasObjBuilder* m_builder = nullptr;
    VS_Matrix m_grabber;
};

// Makes the render parts of graphics contexts. The compositing layer
// installs its own at start-up; until then the plain render part is made.
class GraphicOpsAbstrFactory
{
public:
    virtual ~GraphicOpsAbstrFactory();

    // A new part owned by the context, with no canvas attached.
    virtual CGraphicOpsRend* CreateGraphicOpsRend(CGraphicOps* owner);
    // A new part for the context with the other part's renderer, view and canvas.
    virtual CGraphicOpsRend* CopyGraphicOpsRend(CGraphicOps* owner, CGraphicOpsInteractIntrf* other);
    virtual void CopyGraphicOpsRendValues(CGraphicOpsInteractIntrf* target, CGraphicOpsInteractIntrf const* source);
    // Null is ignored.
    virtual void DeleteGraphicOpsRend(CGraphicOpsInteractIntrf* part);

    // Not owned; never null (the plain factory until one is installed).
    static GraphicOpsAbstrFactory* m_instance;
};
