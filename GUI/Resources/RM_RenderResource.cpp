#include "GUI/Resources/RM_RenderResource.h"

#include "GUI/Resources/RM_CoreResource.h"

#include <QImage>
#include <QPixmap>

QImage RM_RenderResource::RM_LoadImage(const UT_String& name, bool report)
{
    return QImage(RM_CoreResource::RM_GetResourcePath(name, report).ToQString());
}

QPixmap RM_RenderResource::RM_LoadPixmap(const UT_String& name)
{
    return QPixmap(RM_CoreResource::RM_GetResourcePath(name, true).ToQString());
}

QImage RM_RenderResource::RM_LoadFadeWhiteImage(const UT_String& name, const RM_Fade&, const unsigned&)
{
    return RM_LoadImage(name, true);
}

QImage RM_RenderResource::RM_LoadFadeToggleWhiteImage(const UT_String& name, const RM_Fade&, const unsigned&)
{
    return RM_LoadImage(name, true);
}
