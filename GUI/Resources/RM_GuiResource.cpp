/*
 * Builds icons and cursors from named picture files, finding an icon's hover, disabled and on/off
 * variants by suffixes added to the name. The public icon functions return a deferred icon at
 * once, made of two lambdas: one calls the matching set builder when the icon is first used, the
 * other checks through RM_CoreResource whether any of its files exists. The builders load each
 * picture through RM_RenderResource and leave out the missing ones. Cursors are not deferred here;
 * their file is read during the call.
 */
#include "GUI/Resources/RM_GuiResource.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_DeferredIcon.h"
#include "GUI/Resources/RM_RenderResource.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <initializer_list>

namespace {
UT_String WithSuffix(const UT_String& name, const char* suffix)
{
    // The suffix goes in front of the last dot: "tools/pen.png" with "_hover" becomes
    // "tools/pen_hover.png".
    UT_String result = name;
    const std::size_t dot = name.rfind(u'.');
    // Names without an extension get the suffix at the end.
    result.insert(dot == UT_String::npos ? name.size() : dot, UT_String(suffix));
    return result;
}

// One picture, null when it is missing.
QPixmap LoadPicture_priv(const UT_String& name, bool normal)
{
    const QImage image = RM_RenderResource::RM_LoadImage(name, normal);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

void AddPicture_priv(QIcon& icon, const QPixmap& picture, QIcon::Mode mode, QIcon::State state)
{
    // A missing variant leaves its mode unset, and Qt then falls back on the pictures the icon
    // does have, for example greying the normal one for a disabled button.
    if (!picture.isNull())
        icon.addPixmap(picture, mode, state);
}

// Adds one picture; a missing one adds nothing.
void AddToIconSet_priv(QIcon& icon, const UT_String& name, QIcon::Mode mode, QIcon::State state)
{
    // The flag follows the mode alone, so the on and off pictures of normal mode are loaded alike.
    AddPicture_priv(icon, LoadPicture_priv(name, mode == QIcon::Normal), mode, state);
}
} // namespace

namespace {
QIcon IconSet_priv(const UT_String& name)
{
    // Each picture serves both states: it is read once.
    const QPixmap normal = LoadPicture_priv(name, true);
    const QPixmap hover = LoadPicture_priv(WithSuffix(name, "_hover"), false);
    const QPixmap disabled = LoadPicture_priv(WithSuffix(name, "_disabled"), false);
    QIcon icon;
    AddPicture_priv(icon, normal, QIcon::Normal, QIcon::Off);
    AddPicture_priv(icon, normal, QIcon::Normal, QIcon::On);
    AddPicture_priv(icon, hover, QIcon::Active, QIcon::On);
    AddPicture_priv(icon, hover, QIcon::Active, QIcon::Off);
    AddPicture_priv(icon, disabled, QIcon::Disabled, QIcon::On);
    AddPicture_priv(icon, disabled, QIcon::Disabled, QIcon::Off);
    return icon;
}

QIcon ToggleIconSet_priv(const UT_String& name)
{
    // The bare name is the on picture: "snap.png" shows on and "snap_off.png" off. Hover and
    // disabled carry both parts, as in "snap_hover_on.png".
    QIcon icon;
    AddToIconSet_priv(icon, name, QIcon::Normal, QIcon::On);
    AddToIconSet_priv(icon, WithSuffix(name, "_off"), QIcon::Normal, QIcon::Off);
    AddToIconSet_priv(icon, WithSuffix(name, "_hover_on"), QIcon::Active, QIcon::On);
    AddToIconSet_priv(icon, WithSuffix(name, "_hover_off"), QIcon::Active, QIcon::Off);
    AddToIconSet_priv(icon, WithSuffix(name, "_disabled_on"), QIcon::Disabled, QIcon::On);
    AddToIconSet_priv(icon, WithSuffix(name, "_disabled_off"), QIcon::Disabled, QIcon::Off);
    return icon;
}

QIcon ToggleIconSet_priv(const UT_String& offName, const UT_String& onName)
{
    // Here each state has its own family of files, so hover is "_hover" on either name, without an
    // on or off part. The off name comes first in the parameters; both have the same type, so the
    // compiler does not notice a swap.
    QIcon icon;
    AddToIconSet_priv(icon, onName, QIcon::Normal, QIcon::On);
    AddToIconSet_priv(icon, offName, QIcon::Normal, QIcon::Off);
    AddToIconSet_priv(icon, WithSuffix(onName, "_hover"), QIcon::Active, QIcon::On);
    AddToIconSet_priv(icon, WithSuffix(offName, "_hover"), QIcon::Active, QIcon::Off);
    AddToIconSet_priv(icon, WithSuffix(onName, "_disabled"), QIcon::Disabled, QIcon::On);
    AddToIconSet_priv(icon, WithSuffix(offName, "_disabled"), QIcon::Disabled, QIcon::Off);
    return icon;
}

// Whether any of the pictures is there, found without reading one: a tool
// button that is measured before it is drawn asks whether its icon is empty.
bool AnyPicture_priv(std::initializer_list<UT_String> names)
{
    // Stops at the first file found. The look-up is silent because absent variants are normal.
    // Just the presence of a file is tested, not whether it can be decoded.
    for (const UT_String& name : names)
        if (!RM_CoreResource::RM_GetResourcePath(name, false).empty())
            return true;
    return false;
}

} // namespace

// The pictures are read when the icon is first drawn or measured: most
// actions' icons are not seen before their menu opens.
QIcon RM_GuiResource::RM_LoadIconSet(const UT_String& name)
{
    // The name is captured by value, since the lambdas may run long after the caller's string is
    // gone.
    return RM_DeferredIcon::Make([name] { return IconSet_priv(name); },
                                 [name] {
                                     // These must be the names IconSet_priv loads. If a variant is
                                     // added there but not here, an icon that has just that
                                     // picture would report itself empty until it is made.
                                     return !AnyPicture_priv(
                                         {name, WithSuffix(name, "_hover"), WithSuffix(name, "_disabled")});
                                 });
}

QIcon RM_GuiResource::RM_LoadToggleIconSet(const UT_String& name)
{
    return RM_DeferredIcon::Make([name] { return ToggleIconSet_priv(name); },
                                 [name] {
                                     // The six names of the one-name ToggleIconSet_priv; the two
                                     // lists have to change together.
                                     return !AnyPicture_priv({name, WithSuffix(name, "_off"), WithSuffix(name, "_hover_on"),
                                                              WithSuffix(name, "_hover_off"),
                                                              WithSuffix(name, "_disabled_on"),
                                                              WithSuffix(name, "_disabled_off")});
                                 });
}

QIcon RM_GuiResource::RM_LoadToggleIconSet(const UT_String& offName, const UT_String& onName)
{
    return RM_DeferredIcon::Make([offName, onName] { return ToggleIconSet_priv(offName, onName); },
                                 [offName, onName] {
                                     // Matches the two-name ToggleIconSet_priv, again six files.
                                     // One of them is enough for the icon to count as not empty.
                                     return !AnyPicture_priv({onName, offName, WithSuffix(onName, "_hover"),
                                                              WithSuffix(offName, "_hover"),
                                                              WithSuffix(onName, "_disabled"),
                                                              WithSuffix(offName, "_disabled")});
                                 });
}

QIcon RM_GuiResource::RM_LoadFadeWhiteIconSet(const UT_String& name, const unsigned int&)
{
    // The number is ignored: the result is the plain icon set, with the same deferred loading. The
    // two toggle versions below do likewise.
    return RM_LoadIconSet(name);
}

QIcon RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(const UT_String& name, const unsigned int&)
{
    return RM_LoadToggleIconSet(name);
}

QIcon RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(const UT_String& offName, const UT_String& onName,
                                                    const unsigned int&)
{
    return RM_LoadToggleIconSet(offName, onName);
}

QCursor RM_GuiResource::RM_LoadCursor(const UT_String& name, int hotX, int hotY)
{
    // The name is relative to "cursors/macos/". RM_CursorManager calls this on a picture's first
    // use and keeps the result; another caller would read the file on each call. Qt takes a hot
    // spot of -1 as the centre of the picture.
    return QCursor(RM_RenderResource::RM_LoadPixmap(UT_String("cursors/macos/") + name), hotX, hotY);
}
