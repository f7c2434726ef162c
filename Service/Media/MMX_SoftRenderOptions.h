#pragma once

// The movie layer's software render options that the software renderer
// reads. Texture anti-aliasing (reduced and box-filtered textures within the
// texture memory budget) is on unless turned off.

bool MMX_SoftRenderOptions_TextureUseAA();
void MMX_SetSoftRenderOptions_TextureUseAA(bool on);
