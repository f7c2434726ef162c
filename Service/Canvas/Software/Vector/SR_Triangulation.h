#pragma once

// SR_Triangulation: a filled contour of a deformed drawing. The contour is
// triangulated, the triangle corners moved through the deformation and
// mapped to pixels, and the triangles scan-converted at quarter-pixel
// resolution. For shaders that vary across the surface each pixel records,
// per triangle, the undeformed model-space box it covers, and that box is
// shaded, so gradients and textures stay attached to the drawing.

#include "Service/Canvas/Software/SR_Matrix.h"
#include "Service/Canvas/Software/SR_Polygon.h"

#include <memory>

class CGraphicOps;
class GR_Contour;
class GR_DiscretizeAndShadeDrawingInterface;

class SR_Triangulation : public SR_ShadedObject
{
public:
    class Impl;

    // Null without a shader or an interface.
    static SR_Triangulation* createForContour(CGraphicOps& context, GR_DiscretizeAndShadeDrawingInterface* interface,
                                              SR_Shader* shader, GR_Contour const* contour, SR_Matrix const& matrix);

    SR_Triangulation(SR_Shader* shader, GR_ShaderBackProjector* backProjector);
    ~SR_Triangulation() override;

    void UnPrepare() override {}
    // Its triangles are met row after row in one walk.
    bool ShadesInBands() const override { return false; }
    // Rows must come in ascending order, each once.
    void Shade(SR_Sampling& s) override;
    void Shade(SR_MaskLine& out, SR_Sampling* s) const override;

    Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};
