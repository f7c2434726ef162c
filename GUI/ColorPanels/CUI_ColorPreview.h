#pragma once

// CUI_ColorPreview: a colour shown through a mask under a skin picture.
// Every preview paints through one shared transform and opacity, which only
// the sampling strip's animation of its flying preview changes.

#include "GUI/ColorPanels/CUI_ColorPreviewBase.h"

#include <QTransform>
#include <QWidget>

class CUI_ColorPreview : public QWidget, public CUI_ColorPreviewBase
{
    Q_OBJECT

public:
    CUI_ColorPreview(QWidget* parent, const char* name);

    // Sized to the background picture, which is also the least size.
    void Update() override;
    QSize Size() const override;
    QSize sizeHint() const override;

    static QTransform& SharedTransform();
    static double& SharedOpacity();

protected:
    void paintEvent(QPaintEvent* event) override;
};
