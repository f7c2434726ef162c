#pragma once

// CScrollDrawView: the scrolling canvas view of the editors. So far only
// the start-up's choice of canvas: OpenGL, or the software renderer.

class CScrollDrawView
{
public:
    static inline bool s_useOpenGL = true;
};
