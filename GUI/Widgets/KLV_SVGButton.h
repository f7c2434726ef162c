#pragma once

// KLV_SVGButton: a KLV_Button that paints an SVG picture over its whole
// area instead of a push button's face.

#include "GUI/Widgets/KLV_Button.h"

class QSvgRenderer;

class KLV_SVGButton : public KLV_Button
{
    Q_OBJECT

public:
    // The picture "images/bubbles.svg" of the resource folder.
    static const char* const kPictureName;

    KLV_SVGButton(QWidget* parent, const char* name, Qt::WindowFlags flags);

    QSvgRenderer* renderer() const { return _renderer; }

public slots:
    void toggled(bool on) override;
    // Schedules a repaint.
    void poluteImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* _renderer;
};
