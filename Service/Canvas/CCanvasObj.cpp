/*
 * Holds the virtual destructor, so deleting through a CCanvasObj pointer destroys the derived
 * object.
 */
#include "Service/Canvas/CCanvasObj.h"

CCanvasObj::~CCanvasObj() = default;
