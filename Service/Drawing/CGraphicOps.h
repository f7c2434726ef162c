#pragma once

// CGraphicOps: the graphics context handed to every draw call. It holds the
// model, view and projection matrices and the device window, converts
// between device, world and model coordinates, says how finely curves are
// sampled for display, passes every colour through the installed colour
// transform, resolves colour ids through the attached palettes and owns a
// render part that hands the matrices on to the canvas being built.
//
// Spaces, inside out: model (a drawing's own), world (after the model
// matrix), view, normalised device (after the projection; -1 to 1, y up) and
// device (window pixels, y down). Matrix products apply the left factor
// first. Every derived matrix is cached behind a dirty bit; setting a matrix
// only sets bits, so the const conversions update caches and a context
// belongs to one thread.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Geometry/GR_ColorResolverInterface.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <cstdint>

class CGraphicOpsRend;
class CM_PaletteList;
class GR_Box2d;
class GR_DiscretizeAndShadeDrawingInterface;
class GR_GraphicOpsColorTransform;
class GR_Matrix2x3;
class GR_PickingColorTransform;
class GR_Point2d;
class GR_Vector2d;
struct UT_Rect;
struct VS_RGBA;
namespace GR_Deform {
class Deformation;
}

class CGraphicOps : public GR_ColorResolverInterface
{
public:
    // 0 while drawing normally; the picking tool's mode during a picking pass.
    using PickMode = int;

    // Per-draw flags and slots that the renderers and canvases set and read.
    enum RendererFlag { eRendererFlagA, eRendererFlagB, eRendererFlagC, eRendererFlagD, eRendererFlagE };
    enum RendererSlot { eRendererSlotF, eRendererSlotG, eRendererSlotH };

    // The render part comes from GraphicOpsAbstrFactory.
    CGraphicOps();
    CGraphicOps(CGraphicOps const& other);
    // Shares the colour transform and the palettes; the render part takes
    // the other's values and points back at this context.
    CGraphicOps& operator=(CGraphicOps const& other);
    ~CGraphicOps() override;

    CGraphicOpsRend* RendPart() const { return m_rend; }

    PickMode GetPickMode() const { return m_pickMode; }
    void SetPickMode(PickMode mode) { m_pickMode = mode; }
    void SetRenderMode(bool drawing) { m_drawingMode = drawing; }
    bool IsInDrawingMode() const { return m_drawingMode; }
    // Drawings show only their outlines (the outline view of the scene).
    void SetOutlineMode(bool outline) { m_outlineMode = outline; }
    bool IsOutlineMode() const { return m_outlineMode; }
    // Effect groups draw their content last to first.
    void SetReverseOrder(bool reverse) { m_reverseOrder = reverse; }
    bool IsReverseOrder() const { return m_reverseOrder; }
    int GetRenderPass() const { return m_renderPass; }
    void SetRenderPass(int pass) { m_renderPass = pass; }
    bool GetRendererFlag(RendererFlag flag) const { return m_rendererFlags[flag]; }
    void SetRendererFlag(RendererFlag flag, bool value) { m_rendererFlags[flag] = value; }
    void* GetRendererSlot(RendererSlot slot) const { return m_rendererSlots[slot]; }
    void SetRendererSlot(RendererSlot slot, void* value) { m_rendererSlots[slot] = value; }
    // Set while a canvas flattens what is drawn into one layer
    // (VS_Canvas::BeginFlatten); drawing decorators and effect drawers read it.
    bool IsFlatten() const { return m_flatten; }
    void SetFlatten(bool flatten) { m_flatten = flatten; }
    // Set while a drop shadow's copy is drawn: a thick line is its shape
    // mapped by the model matrix (slanted with the shadow), not a line of
    // one width on the canvas.
    bool LinesFollowModelShape() const { return m_linesFollowShape; }
    void SetLinesFollowModelShape(bool on) { m_linesFollowShape = on; }
    // The bending of the drawing being drawn (not owned); null when none.
    GR_Deform::Deformation const* GetDeformation() const { return m_deformation; }
    void SetDeformation(GR_Deform::Deformation const* deformation) { m_deformation = deformation; }
    // Whether gradients and textures follow a deformation; the text drawer
    // turns it off while it draws glyphs.
    bool GetDeformableShading() const { return m_deformableShading; }
    void SetDeformableShading(bool on) { m_deformableShading = on; }
    // How the software renderer reaches a deformed drawing (not owned).
    GR_DiscretizeAndShadeDrawingInterface* GetDiscretizeAndShade() const { return m_discretizeAndShade; }
    void SetDiscretizeAndShade(GR_DiscretizeAndShadeDrawingInterface* d) { m_discretizeAndShade = d; }

    // Matrices and window.
    void SetWindowCoord(UT_Rect const& window);
    void GetWindowCoord(UT_Rect& window) const;
    void SetModelMatrix(VS_Matrix const& m);
    // t followed by the old model matrix: t acts in the drawing's own space.
    void TransformModel(GR_Matrix2x3 const& t);
    void SetViewMatrix(VS_Matrix const& m);
    void SetProjectionMatrix(VS_Matrix const& m);
    VS_Matrix const& GetProjectionMatrix() const { return m_projection; }
    VS_Matrix const& GetViewMatrix() const { return m_view; }
    VS_Matrix const& GetModelMatrix() const { return m_model; }

    // Conversions. Points go through single precision.
    VS_Matrix const& GetMatrix() const;    // world to device
    VS_Matrix const& GetInvMatrix() const; // device to world
    void WorldToDevice(VS_Vector const& in, VS_Vector& out) const;
    void WorldToDevice(GR_Point2d const& in, GR_Point2d& out) const;
    void WorldToDevice(GR_Box2d const& in, GR_Box2d& out) const;
    void DeviceToWorld(VS_Vector const& in, VS_Vector& out) const;
    void DeviceToWorld(UT_Point const& in, GR_Point2d& out) const;
    double DeviceToWorld(double d) const;
    void ModelToDevice(GR_Point2d const& in, GR_Point2d& out) const;
    // Rounded as floor(v + 0.5).
    void ModelToDevice(GR_Point2d const& in, UT_Point& out) const;
    void ModelToDevice(GR_Vector2d const& in, GR_Vector2d& out) const;
    void ModelToDevice(GR_Box2d const& in, GR_Box2d& out) const;
    double ModelToDevice(double d) const;
    // At the device depth of the model origin.
    void DeviceToModel(UT_Point const& in, GR_Point2d& out) const;
    void DeviceToModel(GR_Point2d const& in, GR_Point2d& out) const;
    void DeviceToModel(GR_Vector2d const& in, GR_Vector2d& out) const;
    double DeviceToModel(double d) const;
    // The model-space equivalent of a device-space transform.
    void DeviceToModel(GR_Matrix2x3 const& m, GR_Matrix2x3& out) const;
    // model * m * model inverse.
    void WorldToModel(VS_Matrix const& m, VS_Matrix& out) const;
    void DeviceToUnzoomedNormalizedDevice(GR_Point2d const& in, GR_Point2d& out) const;
    // Device pixels per model unit, times 1.25, at most 4: how finely curves
    // are sampled for display.
    double GetDiscretizationScale() const;

    // Colours.
    // Returns the previous transform; the context never owns one.
    GR_GraphicOpsColorTransform* SetColorTransform(GR_GraphicOpsColorTransform* transform);
    GR_GraphicOpsColorTransform* GetColorTransform() const { return m_colorTransform; }
    bool IsDefaultColorTransform() const;
    // Returns the previously attached list.
    CM_PaletteList* AttachPalettes(CM_PaletteList* palettes, AS_DopeSheetId scene);
    CM_PaletteList* GetPalettes() const { return m_palettes; }
    AS_DopeSheetId GetSceneId() const { return m_sceneId; }
    // The palette colour with its style; no colour object when no palette
    // list is attached or none holds the id.
    CM_StylizedColor GetColor(CM_ColorId_t const& id) const override;
    VS_RGBA ApplyColor(CM_ColorId_t const& id) const;
    // The same for a colour GetColor gave: one palette lookup, not two.
    VS_RGBA ApplyColor(CM_StylizedColor const& color) const;
    // A packed 0x00BBGGRR colour, made opaque; while picking, the colour of
    // the object being picked.
    VS_RGBA ApplyColor(unsigned long rgb) const;
    // The installed transform when it is a picking transform, else null.
    GR_PickingColorTransform* GetPickingTransform() const;

private:
    enum Dirty : std::uint8_t {
        kViewport = 0x01,
        kViewportInverse = 0x02,
        kModelInverse = 0x04,
        kWorldToDevice = 0x08,
        kDeviceToWorld = 0x10,
        kModelToDevice = 0x20,
        kDeviceToModel = 0x40,
        kDiscretization = 0x80,
    };

    // The window's sides and centre.
    struct Window
    {
        float left, top, right, bottom, cx, cy;
    };
    Window GetWindow() const;
    bool IsDirty(Dirty bit) const { return (m_dirty & bit) != 0; }
    void Clean(Dirty bit) const { m_dirty = std::uint8_t(m_dirty & ~bit); }
    void UpdateViewport() const;
    void UpdateViewportInverse() const;
    void UpdateModelInverse() const;
    void UpdateWorldToDevice() const;
    void UpdateDeviceToWorld() const;
    void UpdateModelToDevice() const;
    void UpdateDeviceToModel() const;
    void CopyValues(CGraphicOps const& other);

    PickMode m_pickMode = 0;
    bool m_drawingMode = true;
    bool m_outlineMode = false;
    bool m_reverseOrder = false;
    int m_renderPass = 0;
    mutable std::uint8_t m_dirty = 0xFF;
    CGraphicOpsRend* m_rend = nullptr;
    UT_Point m_windowTopLeft{-100, -100};
    UT_Point m_windowBottomRight{100, 100};
    mutable VS_Matrix m_viewport;
    mutable VS_Matrix m_viewportInverse;
    VS_Matrix m_projection;
    VS_Matrix m_view;
    VS_Matrix m_model;
    mutable VS_Matrix m_modelInverse;
    mutable VS_Matrix m_worldToDevice;
    mutable VS_Matrix m_deviceToWorld;
    mutable VS_Matrix m_modelToDevice;
    mutable VS_Matrix m_deviceToModel;
    GR_GraphicOpsColorTransform* m_colorTransform;
    CM_PaletteList* m_palettes = nullptr;
    AS_DopeSheetId m_sceneId = AS_NoDopeSheetId;
    mutable double m_discretizationScale = 0.0;
    mutable VS_Vector m_modelOriginInDevice;
    bool m_rendererFlags[5] = {false, false, false, false, true};
    bool m_flatten = false;
    bool m_linesFollowShape = false;
    bool m_deformableShading = true;
    GR_Deform::Deformation const* m_deformation = nullptr;
    GR_DiscretizeAndShadeDrawingInterface* m_discretizeAndShade = nullptr;
    void* m_rendererSlots[3] = {nullptr, nullptr, nullptr};
};
