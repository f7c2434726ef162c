#pragma once

#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_GraphicOpsColorTransform.h"

#include <map>
#include <vector>

class GR_Matrix2x3;

// The colour transform of bitmap vectorisation: it hands out index colours,
// one per distinct palette colour (index i packed into red, green and blue,
// alpha 255, indices from 1 in order of first sight), and keeps the colour
// of each index so traced strokes get the colour found in the image.
class CColorList : public GR_GraphicOpsColorTransform
{
public:
    CColorList();
    ~CColorList() override;

    using GR_GraphicOpsColorTransform::GetColor;
    VS_RGBA GetColor(CM_StylizedColor const& color) override;
    void applyShaderOperations(VS_ShaderOperations& ops) override;
    // Both give the fixed colour (0, 255, 255, 255) and change nothing.
    virtual VS_RGBA GetColor(UT_SharedPtr<GR_Color> const& color, CM_BaseColorObj const* obj) const;
    virtual VS_RGBA GetColor(UT_SharedPtr<GR_Color> const& color, CM_BaseColorObj const* obj, float) const;
    // A textured colour; a colour id seen before keeps its first index and colour.
    virtual VS_RGBA GetTexture(CM_StylizedColor const& color, GR_Matrix2x3 const& matrix);

    // The colour of an index, or null for 0 and indices beyond the list.
    UT_SharedPtr<GR_Color> GetColorObj(unsigned index) const;
    using GR_GraphicOpsColorTransform::GetColorObj;

    unsigned GetCount() const { return unsigned(m_colors.size()); }

    // Forgets every colour; the next one seen gets index 1 again.
    void clear();

    static VS_RGBA IndexColor(unsigned index);

private:
    template <class Make>
    VS_RGBA Lookup(CM_StylizedColor const& color, Make make);

    std::vector<UT_SharedPtr<GR_Color>> m_colors;
    std::map<CM_ColorId_t, unsigned> m_indexById;
};
