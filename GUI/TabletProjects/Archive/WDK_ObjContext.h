#pragma once

// What a Wendrel drawing calls while it draws itself: one strip of all its
// graphics in order, erasers painting white. No masks.

#include <cstdint>

class WDK_ObjContext
{
public:
    virtual ~WDK_ObjContext() = default;
    virtual void drawTriangleStrip(uint32_t count, float const* triangles, uint8_t const* colors) = 0;
    virtual bool openGl2Supported() const = 0;
};

class WDK_Obj
{
public:
    virtual ~WDK_Obj() = default;
    virtual void oglDrawInContext(WDK_ObjContext* context) = 0;
};
