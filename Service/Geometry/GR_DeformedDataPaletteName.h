#pragma once

#include "Service/UtilitiesSrv/UT_String.h"

// Name of the temporary palette that holds image textures.
namespace GR_DeformedDataPaletteName {
static const UT_String STR_IMAGE_TEMP_TEXTURE_PALETTE_NAME("ImageTextureTemporaryPalette");
} // namespace GR_DeformedDataPaletteName
