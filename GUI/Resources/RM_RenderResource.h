#pragma once

// RM_RenderResource: pictures of the resource folder by resource name
// (RM_CoreResource::RM_GetResourcePath). A missing resource gives a null
// image or pixmap.

#include "Service/UtilitiesSrv/UT_String.h"

class QImage;
class QPixmap;

class RM_RenderResource
{
public:
    // The fade loaders take a fade and an amount and, as yet, ignore both.
    struct RM_Fade
    {};

    static QImage RM_LoadImage(const UT_String& name, bool report);
    // Kept in the pixmap cache while the file is unchanged (GUI thread only).
    static QPixmap RM_LoadPixmap(const UT_String& name);
    static QImage RM_LoadFadeWhiteImage(const UT_String& name, const RM_Fade& fade, const unsigned& amount);
    static QImage RM_LoadFadeToggleWhiteImage(const UT_String& name, const RM_Fade& fade, const unsigned& amount);
    // Starts reading the picture on a worker thread, so that a later load of
    // it finds it read; a load asked for meanwhile waits for that read.
    static void RM_PrefetchImage(const UT_String& name);
};
