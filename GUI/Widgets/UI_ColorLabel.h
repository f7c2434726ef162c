#pragma once

// UI_ColorLabel: a small button that shows a colour as a swatch with a
// one-pixel black outline and lets the user pick another with the standard
// colour dialog. The colour lives in the palette's background brush.

#include "GUI/ColorPanels/Picker/CUI_ColorPickerListener.h"

#include <QColor>
#include <QToolButton>

class UI_ColorLabel : public QToolButton, public CUI_ColorPickerListener
{
    Q_OBJECT

public:
    UI_ColorLabel(QWidget* parent, const char* name);

    QColor GetColor() const;
    // Emits nothing.
    void SetColor(const QColor& color);

    // The picker's notices change nothing here.
    void OnAdvancedColorPickerClosed(const CM_SingleVersionColor&) override {}
    void OnColorPickerChange(const CM_SingleVersionColor&) override {}
    void OnColorTypeChange(bool) override {}

signals:
    void ColorChanged(QColor color);

public slots:
    // Opens the colour dialog; a new, valid colour is set and announced.
    virtual void ChangeColor();

protected:
    void paintEvent(QPaintEvent* e) override;
};
