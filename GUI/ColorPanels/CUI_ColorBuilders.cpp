/*
 * Turns the colour swatch elements of XML forms into widgets. Each registerBuilder gives the
 * factory a builder under its tag name; when a form is built, _build returns null if a required
 * attribute is absent, and otherwise creates the widget and applies the common attributes before
 * the style. The sampling and preview builders load their skin pictures directly. The favourite
 * builder stores its attributes as widget properties and leaves pictures and colour to polish.
 */
#include "GUI/ColorPanels/CUI_ColorBuilders.h"

#include "GUI/ColorPanels/CUI_ColorPreview.h"
#include "GUI/ColorPanels/CUI_ColorSampling.h"
#include "GUI/ColorPanels/CUI_FavoriteColor.h"
#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include <QDomElement>
#include <QVariant>

#include <memory>

namespace {

QPixmap SkinPixmap(const QString& name)
{
    return UT_SkinsManager::GetInstance()->LoadPixmap(name);
}

// An empty name gives a null image without asking the skin manager. This is the usual case for a
// strip without "colorIndicator", because QDomElement::attribute returns an empty string for a
// missing attribute.
QImage SkinImage(const QString& name)
{
    return name.isEmpty() ? QImage() : UT_SkinsManager::GetInstance()->LoadImage(name);
}

// The fallback is text because it takes the same toInt path as a real attribute. It covers only a
// missing attribute: r="abc" gives 0, not the fallback.
int IntAttribute(const QDomElement& element, const char* name, const char* fallback)
{
    return element.attribute(QString::fromLatin1(name), QString::fromLatin1(fallback)).toInt();
}

} // namespace

void CUI_ColorSamplingBuilder::registerBuilder()
{
    KLV_BuilderFactory::registerBuilder(QStringLiteral("colorSampling"), std::make_unique<CUI_ColorSamplingBuilder>());
}

QWidget* CUI_ColorSamplingBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                          const QString& name, Qt::WindowFlags, KLV_Style* style) const
{
    if (!element.hasAttribute(QStringLiteral("image")))
        return nullptr;
    auto* strip = new CUI_ColorSampling(parent, name.toLatin1().constData());
    strip->SetColorSamplingImage(SkinImage(element.attribute(QStringLiteral("image"))));
    strip->SetColorIndicatorImage(SkinImage(element.attribute(QStringLiteral("colorIndicator"))));
    setCommonAttributes(strip, element);
    setStyleAttributes(strip, style);
    return strip;
}

void CUI_ColorPreviewBuilder::registerBuilder()
{
    KLV_BuilderFactory::registerBuilder(QStringLiteral("colorPreview"), std::make_unique<CUI_ColorPreviewBuilder>());
}

QWidget* CUI_ColorPreviewBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                         const QString& name, Qt::WindowFlags, KLV_Style* style) const
{
    if (!element.hasAttribute(QStringLiteral("image")) || !element.hasAttribute(QStringLiteral("colorMask")))
        return nullptr;
    auto* preview = new CUI_ColorPreview(parent, name.toLatin1().constData());
    preview->SetBackgroundImage(SkinPixmap(element.attribute(QStringLiteral("image"))));
    // QPixmap::mask takes the mask from the picture's alpha channel, so a picture without one
    // gives a null mask.
    preview->SetColorMask(SkinPixmap(element.attribute(QStringLiteral("colorMask"))).mask());
    setCommonAttributes(preview, element);
    setStyleAttributes(preview, style);
    return preview;
}

void CUI_FavoriteColorBuilder::registerBuilder()
{
    KLV_BuilderFactory::registerBuilder(QStringLiteral("favoriteColor"), std::make_unique<CUI_FavoriteColorBuilder>());
}

QWidget* CUI_FavoriteColorBuilder::_build(const QDomNode&, const QDomElement& element, QWidget*, QWidget* parent,
                                          const QString& name, Qt::WindowFlags, KLV_Style* style) const
{
    // All three are checked before the widget is created, so the early return leaves nothing to
    // free.
    for (const char* required : {"image", "imageSelected", "colorMask"})
        if (!element.hasAttribute(QString::fromLatin1(required)))
            return nullptr;
    auto* favourite = new CUI_FavoriteColor(parent, name.toLatin1().constData());
    for (const char* picture : {"image", "imageSelected", "colorMask"})
        favourite->setProperty(picture, element.attribute(QString::fromLatin1(picture)));
    for (const char* channel : {"r", "g", "b"})
        favourite->setProperty(channel, IntAttribute(element, channel, "-1"));
    for (const char* coordinate : {"posX", "posY"})
        favourite->setProperty(coordinate, IntAttribute(element, coordinate, "0"));
    setCommonAttributes(favourite, element);
    setStyleAttributes(favourite, style);
    // Must come after the properties are set, since polish works from them alone.
    polish(favourite);
    return favourite;
}

// Widgets of another class are ignored. _build checks only that an attribute is present, so
// image="" gets past it but stops here, leaving the favourite without pictures or colour.
void CUI_FavoriteColorBuilder::polish(QWidget* widget) const
{
    auto* favourite = qobject_cast<CUI_FavoriteColor*>(widget);
    if (!favourite)
        return;
    const QString image = favourite->property("image").toString();
    const QString selected = favourite->property("imageSelected").toString();
    const QString mask = favourite->property("colorMask").toString();
    if (image.isEmpty() || selected.isEmpty() || mask.isEmpty())
        return;
    favourite->SetBackgroundImage(SkinPixmap(image));
    favourite->SetSelectedBackgroundImage(SkinPixmap(selected));
    favourite->SetColorMask(SkinPixmap(mask).mask());
    // The "r", "g" and "b" of the XML element are not read: a favourite
    // without "rgb" takes its colour from its place in the sampling picture.
    const QVariant rgb = favourite->property("rgb");
    // An unset property reads as an invalid QVariant, which selects the position branch. A missing
    // "posX" or "posY" converts to 0.
    if (rgb.isValid())
        favourite->SetColor(rgb.value<QColor>());
    else
        favourite->SetColorPos(UT_Point(favourite->property("posX").toInt(), favourite->property("posY").toInt()));
}
