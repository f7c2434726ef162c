#pragma once

// The Qt scroll bar behind a timeline scroll bar. Calls made before the
// window's widget exists are remembered and applied when it is built.
// Changes made by the program never come back as a user scroll: the bar's
// signals are blocked around them.

#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_ScrollVisualControl.h"

#include <QObject>
#include <QPointer>
#include <QScrollBar>

class TL_ScrollBarQT : public QObject, public TL_ScrollBarImplementation, public TL_QtNativeControl
{
    Q_OBJECT

public:
    TL_ScrollBarQT() = default;

    void SetSize(int width, int height) override;
    void SetPosition(int x, int y) override;
    void SetOrientation(Orientation orientation) override;
    void SetRange(int range) override;
    int GetScrollPosition() override;
    void SetBarSize(int size) override;
    void SetScrollPosition(int position) override;
    void SetScrollIncrement(int increment) override;
    int GetOrientedWidth() override;
    void CreateQTVisualControl(QWidget* parent, int index) override;
    QWidget* GetQtWidget() const override { return m_bar; }

    // 0 horizontal, 1 vertical.
    int GetOrientation() const { return m_orientation == Qt::Horizontal ? 0 : 1; }
    // count steps forward (backward when negative), single or page steps.
    void scrollWidget(int count, bool singleSteps);

public slots:
    void onValueChanged(int value);

private:
    QPointer<QScrollBar> m_bar;
    Qt::Orientation m_orientation = Qt::Horizontal;
    int m_range = 0;
    int m_increment = 1;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
};
