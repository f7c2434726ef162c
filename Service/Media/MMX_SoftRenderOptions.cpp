/*
 * Keeps one program-wide flag, on at start, behind a getter and setter.
 */
#include "Service/Media/MMX_SoftRenderOptions.h"

namespace {
bool g_textureUseAA = true;
}

bool MMX_SoftRenderOptions_TextureUseAA()
{
    return g_textureUseAA;
}

void MMX_SetSoftRenderOptions_TextureUseAA(bool on)
{
    g_textureUseAA = on;
}
