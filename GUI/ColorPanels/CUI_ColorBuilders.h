#pragma once

// The widget builders of the colour swatches, one per element of the XML
// forms: "colorSampling", "colorPreview" and "favoriteColor". Pictures are
// the skin's. The favourite builder also finishes favourite buttons of
// designer forms (polish).

#include "GUI/Widgets/KLV_WidgetBuilder.h"

class CUI_ColorSamplingBuilder : public KLV_WidgetBuilder
{
public:
    static void registerBuilder();

protected:
    // "image" (required) and "colorIndicator".
    QWidget* _build(const QDomNode& node, const QDomElement& element, QWidget* top, QWidget* parent,
                    const QString& name, Qt::WindowFlags flags, KLV_Style* style) const override;
};

class CUI_ColorPreviewBuilder : public KLV_WidgetBuilder
{
public:
    static void registerBuilder();

protected:
    // "image" and "colorMask", both required.
    QWidget* _build(const QDomNode& node, const QDomElement& element, QWidget* top, QWidget* parent,
                    const QString& name, Qt::WindowFlags flags, KLV_Style* style) const override;
};

class CUI_FavoriteColorBuilder : public KLV_WidgetBuilder
{
public:
    static void registerBuilder();

    // From the widget's properties "image", "imageSelected" and "colorMask"
    // (all needed), then the colour "rgb", or without it the colour's place
    // "posX"/"posY".
    void polish(QWidget* widget) const override;

protected:
    // "image", "imageSelected", "colorMask" (required), "r", "g", "b",
    // "posX", "posY", kept as the widget's properties for polish.
    QWidget* _build(const QDomNode& node, const QDomElement& element, QWidget* top, QWidget* parent,
                    const QString& name, Qt::WindowFlags flags, KLV_Style* style) const override;
};
