#include "GUI/Resources/RM_GuiResource.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_RenderResource.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {
UT_String WithSuffix(const UT_String& name, const char* suffix)
{
    UT_String result = name;
    const std::size_t dot = name.rfind(u'.');
    // Names without an extension get the suffix at the end.
    result.insert(dot == UT_String::npos ? name.size() : dot, UT_String(suffix));
    return result;
}

// Adds one picture; a missing one adds nothing.
void AddToIconSet_priv(QIcon& icon, const UT_String& name, QIcon::Mode mode, QIcon::State state)
{
    const UT_String path = RM_CoreResource::RM_GetResourcePath(name, mode == QIcon::Normal);
    if (path.empty())
        return;
    const QImage image(path.ToQString());
    if (!image.isNull())
        icon.addPixmap(QPixmap::fromImage(image), mode, state);
}
} // namespace

QIcon RM_GuiResource::RM_LoadIconSet(const UT_String& name)
{
    const UT_String hover = WithSuffix(name, "_hover");
    const UT_String disabled = WithSuffix(name, "_disabled");
    QIcon icon;
    AddToIconSet_priv(icon, name, QIcon::Normal, QIcon::Off);
    AddToIconSet_priv(icon, name, QIcon::Normal, QIcon::On);
    AddToIconSet_priv(icon, hover, QIcon::Active, QIcon::On);
    AddToIconSet_priv(icon, hover, QIcon::Active, QIcon::Off);
    AddToIconSet_priv(icon, disabled, QIcon::Disabled, QIcon::On);
    AddToIconSet_priv(icon, disabled, QIcon::Disabled, QIcon::Off);
    return icon;
}

QIcon RM_GuiResource::RM_LoadToggleIconSet(const UT_String& name)
{
    QIcon icon;
    AddToIconSet_priv(icon, name, QIcon::Normal, QIcon::On);
    AddToIconSet_priv(icon, WithSuffix(name, "_off"), QIcon::Normal, QIcon::Off);
    AddToIconSet_priv(icon, WithSuffix(name, "_hover_on"), QIcon::Active, QIcon::On);
    AddToIconSet_priv(icon, WithSuffix(name, "_hover_off"), QIcon::Active, QIcon::Off);
    AddToIconSet_priv(icon, WithSuffix(name, "_disabled_on"), QIcon::Disabled, QIcon::On);
    AddToIconSet_priv(icon, WithSuffix(name, "_disabled_off"), QIcon::Disabled, QIcon::Off);
    return icon;
}

QIcon RM_GuiResource::RM_LoadToggleIconSet(const UT_String& offName, const UT_String& onName)
{
    QIcon icon;
    AddToIconSet_priv(icon, onName, QIcon::Normal, QIcon::On);
    AddToIconSet_priv(icon, offName, QIcon::Normal, QIcon::Off);
    AddToIconSet_priv(icon, WithSuffix(onName, "_hover"), QIcon::Active, QIcon::On);
    AddToIconSet_priv(icon, WithSuffix(offName, "_hover"), QIcon::Active, QIcon::Off);
    AddToIconSet_priv(icon, WithSuffix(onName, "_disabled"), QIcon::Disabled, QIcon::On);
    AddToIconSet_priv(icon, WithSuffix(offName, "_disabled"), QIcon::Disabled, QIcon::Off);
    return icon;
}

QCursor RM_GuiResource::RM_LoadCursor(const UT_String& name, int hotX, int hotY)
{
    return QCursor(RM_RenderResource::RM_LoadPixmap(UT_String("cursors/macos/") + name), hotX, hotY);
}
