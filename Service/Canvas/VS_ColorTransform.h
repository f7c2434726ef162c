#pragma once

// VS_ColorTransform: transforms colours as a canvas draws them. The drawing
// renderers implement it over the graphics context's colour transform; a
// canvas without hardware shaders applies it to the colours before drawing.

#include "Service/Canvas/VS_RGBA.h"

#include <vector>

class VS_ColorTransform
{
public:
    virtual ~VS_ColorTransform();

    // Transforms [first, last) into the range starting at out.
    virtual void ApplyColorTransform(std::vector<VS_RGBA>::const_iterator first,
                                     std::vector<VS_RGBA>::const_iterator last, std::vector<VS_RGBA>::iterator out) = 0;
    virtual VS_RGBA ApplyColorTransform(VS_RGBA const& color) = 0;
    virtual VS_RGBA ApplyColorTransformWithoutWash(VS_RGBA const& color) = 0;
    // Whether the colour reference of what is drawn must be set first.
    virtual bool NeedReference() = 0;
    virtual void SetReference(unsigned reference) = 0;
    // The colour id it stands for, 0 when none.
    virtual unsigned GetColorId() = 0;
    // True when every colour comes out as it goes in, with or without wash:
    // a replay may then draw its own colours.
    virtual bool KeepsColors() { return false; }
};
