#include "Service/Bitmap/BM_PixelMap.h"

template class BM_PixelMap<BM_Pixel1>;
template class BM_PixelMap<BM_Pixel2>;
template class BM_PixelMap<BM_PixelRgb24>;
