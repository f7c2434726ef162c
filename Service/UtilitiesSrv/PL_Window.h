#pragma once

#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

class QWidget;

// Names the widget a device context draws into; the widget is not owned.
class PL_Window
{
public:
    PL_Window() = default;
    PL_Window(QWidget* widget)
        : m_widget(widget)
    {}
    PL_Window& operator=(QWidget* widget)
    {
        m_widget = widget;
        return *this;
    }

    void SetView(QWidget* widget) { m_widget = widget; }
    QWidget* GetQWidget() const { return m_widget; }

    // In the widget's coordinates; (0, 0) without a widget.
    UT_Point GetMouseLocation() const;
    // (0, 0, width - 1, height - 1); false without a widget.
    bool GetClientRect(UT_Rect& rect) const;
    void Invalidate() const;

private:
    QWidget* m_widget = nullptr;
};
