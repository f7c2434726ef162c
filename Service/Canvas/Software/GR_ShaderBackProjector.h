#pragma once

// The marker of an object drawn on a deformed drawing: its presence on the
// object being shaded makes deformable shaders shade in model space. The
// rasteriser never calls backProject; the deformation code's back-projector
// answers true and leaves the domain alone.

class GR_Domain2d;

class GR_ShaderBackProjector
{
public:
    virtual ~GR_ShaderBackProjector() = default;
    virtual bool backProject(GR_Domain2d& domain) = 0;
};
