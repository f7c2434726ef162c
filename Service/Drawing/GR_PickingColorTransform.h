#pragma once

// Picking by colour: during a picking pass every pickable thing is drawn in
// its own flat colour, and the pixel under the pointer names it. The picking
// transform hands out one colour per registered object (index i from 1 packed
// into red, green and blue, alpha 255; black is nothing) and maps a colour
// back to its object. The data objects only point at the drawing's parts.

#include "Service/Canvas/VS_ArrayType.h"
#include "Service/Geometry/GR_GraphicOpsColorTransform.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <vector>

class GR_Color;
class GR_Contour;
class GR_Layer;
class GR_PageElementObj;
class GR_TextLayer;
class GR_VectorStroke;

class GR_PickableObj
{
public:
    virtual ~GR_PickableObj();
};

// A pickable thing that tools can manipulate.
class GR_ManipulableObj : public GR_PickableObj
{
public:
    ~GR_ManipulableObj() override;
};

class GR_StyledStrokeData : public GR_ManipulableObj
{
public:
    GR_StyledStrokeData(GR_VectorStroke* stroke, GR_Layer* layer)
        : m_stroke(stroke)
        , m_layer(layer)
    {}
    ~GR_StyledStrokeData() override;

    GR_VectorStroke* m_stroke;
    GR_Layer* m_layer;
};

class GR_SolidContourData : public GR_ManipulableObj
{
public:
    GR_SolidContourData(GR_Contour* contour, GR_Layer* layer)
        : m_contour(contour)
        , m_layer(layer)
    {}
    ~GR_SolidContourData() override;

    GR_Contour* m_contour;
    GR_Layer* m_layer;
};

class GR_TextLayerData : public GR_ManipulableObj
{
public:
    explicit GR_TextLayerData(GR_TextLayer* textLayer)
        : m_textLayer(textLayer)
    {}
    ~GR_TextLayerData() override;

    GR_TextLayer* m_textLayer;
};

class GR_PageElementData : public GR_ManipulableObj
{
public:
    explicit GR_PageElementData(GR_PageElementObj* element)
        : m_element(element)
    {}
    ~GR_PageElementData() override;

    GR_PageElementObj* m_element;
};

class GR_PickingColorTransform : public GR_GraphicOpsColorTransform
{
public:
    // Objects that one pass can tell apart: every 24-bit value but black.
    static constexpr unsigned kMaxPickableObjects = 16777215;

    // The current colour saved by BeginPickableObj.
    struct Context
    {
        VS_RGBA m_color;
    };

    GR_PickingColorTransform();
    ~GR_PickingColorTransform() override;
    GR_PickingColorTransform(GR_PickingColorTransform const&) = delete;
    GR_PickingColorTransform& operator=(GR_PickingColorTransform const&) = delete;

    using GR_GraphicOpsColorTransform::ApplyColorTransform;
    using GR_GraphicOpsColorTransform::GetColor;
    // The current colour.
    VS_RGBA GetColor(CM_StylizedColor const& color) override;
    void applyShaderOperations(VS_ShaderOperations& ops) override;
    virtual VS_RGBA GetColor(UT_SharedPtr<GR_Color> const& color, CM_BaseColorObj const* obj);
    virtual VS_RGBA GetColor(UT_SharedPtr<GR_Color> const& color, CM_BaseColorObj const* obj, float);
    // As many copies of the current colour as in has colours.
    virtual void ApplyColorTransform(VS_ArrayType<VS_RGBA> const& in, VS_ArrayType<VS_RGBA>& out);

    // Takes ownership and makes the object's colour current; returns the
    // colour that was current. Past kMaxPickableObjects objects the colour
    // is black, so they are never picked rather than picked as another.
    Context BeginPickableObj(GR_PickableObj* object);
    void EndPickableObj(Context& context);
    // The object the colour names (alpha ignored); null for black and for
    // colours beyond the registrations.
    GR_PickableObj* At(VS_RGBA color) const;
    // Deletes every registered object; the next one gets colour 1 again.
    void ClearPickingObjCol();

    VS_RGBA GetCurrentColor() const { return m_current; }
    static VS_RGBA ColorOfIndex(unsigned index);

protected:
    // A smaller limit, for tests.
    explicit GR_PickingColorTransform(unsigned limit)
        : m_limit(limit)
    {}

private:
    unsigned m_limit = kMaxPickableObjects;
    std::vector<GR_PickableObj*> m_objects;
    VS_RGBA m_current{0, 0, 0, 255};
};
