#pragma once

// The Qt push button behind a native timeline button. Calls made before
// the window's widget exists are remembered and applied when it is built.

#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_Buttons.h"

#include <QObject>
#include <QPointer>
#include <QPushButton>

class TL_ButtonQT : public QObject, public TL_ButtonImplementation, public TL_QtNativeControl
{
    Q_OBJECT

public:
    TL_ButtonQT() = default;

    void SetSize(int width, int height) override;
    void SetPosition(int x, int y) override;
    void CreateQTVisualControl(QWidget* parent, int index) override;
    QWidget* GetQtWidget() const override { return m_button; }
    void SetName(const UT_String& name) override;
    bool IsPushed() const override { return m_button && m_button->isDown(); }
    void Activate(bool active) override;

public slots:
    void onClicked();

private:
    QPointer<QPushButton> m_button;
    QString m_name;
    bool m_active = true;
    int m_x = 0;
    int m_y = 0;
    // Already one larger than asked.
    int m_width = 1;
    int m_height = 1;
};
