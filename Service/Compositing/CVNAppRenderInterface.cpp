/*
 * Defines the shared application pointer, null until an implementation is installed;
 * COnionSkinControl::Draw tests it before use.
 */
#include "Service/Compositing/CVNAppRenderInterface.h"

CVNAppRenderInterface* CVNAppRenderInterface::_instance = nullptr;
