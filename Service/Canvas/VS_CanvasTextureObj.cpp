#include "Service/Canvas/VS_CanvasTextureObj.h"

VS_CanvasTextureObj::~VS_CanvasTextureObj() = default;
