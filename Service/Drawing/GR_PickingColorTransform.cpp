/*
 * Gives each object registered in a picking pass its own flat colour and turns a colour back into
 * the object. BeginPickableObj stores the object and makes its colour current, the colour queries
 * answer with that colour whatever they are asked for, and EndPickableObj puts the earlier one
 * back. At reverses the packing done by ColorOfIndex, so the two must change together.
 */
#include "Service/Drawing/GR_PickingColorTransform.h"

// The data objects hold plain pointers, so deleting one leaves the drawing's parts alone.
GR_PickableObj::~GR_PickableObj() = default;
GR_ManipulableObj::~GR_ManipulableObj() = default;
GR_StyledStrokeData::~GR_StyledStrokeData() = default;
GR_SolidContourData::~GR_SolidContourData() = default;
GR_TextLayerData::~GR_TextLayerData() = default;
GR_PageElementData::~GR_PageElementData() = default;

GR_PickingColorTransform::GR_PickingColorTransform() = default;

GR_PickingColorTransform::~GR_PickingColorTransform()
{
    ClearPickingObjCol();
}

VS_RGBA GR_PickingColorTransform::ColorOfIndex(unsigned index)
{
    // Index 258 gives red 2, green 1, blue 0; At computes 2 + 256 = 258 and returns the element at
    // position 257.
    return VS_RGBA(uint8_t(index), uint8_t(index >> 8), uint8_t(index >> 16), 255);
}

VS_RGBA GR_PickingColorTransform::GetColor(CM_StylizedColor const&)
{
    return m_current;
}

void GR_PickingColorTransform::applyShaderOperations(VS_ShaderOperations&)
{}

VS_RGBA GR_PickingColorTransform::GetColor(UT_SharedPtr<GR_Color> const&, CM_BaseColorObj const*)
{
    return m_current;
}

VS_RGBA GR_PickingColorTransform::GetColor(UT_SharedPtr<GR_Color> const&, CM_BaseColorObj const*, float)
{
    return m_current;
}

void GR_PickingColorTransform::ApplyColorTransform(VS_ArrayType<VS_RGBA> const& in, VS_ArrayType<VS_RGBA>& out)
{
    out.assign(in.size(), m_current);
}

GR_PickingColorTransform::Context GR_PickingColorTransform::BeginPickableObj(GR_PickableObj* object)
{
    Context previous{m_current};
    m_objects.push_back(object);
    // Taken after the push, so the first object has index 1 and index 0 stays free for black.
    const std::size_t index = m_objects.size();
    m_current = index <= m_limit ? ColorOfIndex(unsigned(index)) : VS_RGBA(0, 0, 0, 255);
    return previous;
}

void GR_PickingColorTransform::EndPickableObj(Context& context)
{
    // Calls can nest if each End gets the context of its own Begin: the outer object's colour
    // returns once the inner one is drawn.
    m_current = context.m_color;
}

GR_PickableObj* GR_PickingColorTransform::At(VS_RGBA color) const
{
    const unsigned index = unsigned(color.r) | unsigned(color.g) << 8 | unsigned(color.b) << 16;
    if (index == 0 || index > m_objects.size())
        return nullptr;
    return m_objects[index - 1];
}

void GR_PickingColorTransform::ClearPickingObjCol()
{
    // Pointers obtained earlier from At dangle after this.
    for (GR_PickableObj* object : m_objects)
        delete object;
    m_objects.clear();
    m_current = VS_RGBA(0, 0, 0, 255);
}
