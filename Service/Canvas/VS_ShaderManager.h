#pragma once

// VS_ShaderManager: the hardware shader programs a canvas draws with. So
// far only its name: a canvas that has one applies colour transforms on the
// graphics card and can draw optimised canvas objects from vertex buffers.
class VS_ShaderManager
{
public:
    virtual ~VS_ShaderManager();
};
