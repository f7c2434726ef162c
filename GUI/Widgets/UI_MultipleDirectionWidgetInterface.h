#pragma once

// UI_MultipleDirectionWidgetInterface: the base of panels that lay out
// their content top to bottom or side by side depending on where they are
// docked. The subclass rebuilds its layout in UpdateLayout(), which runs on
// every show and whenever the direction changes. The direction is the
// panel's arrangement, not Qt's text direction.

#include <QWidget>

class UI_MultipleDirectionWidgetInterface : public QWidget
{
public:
    enum eLayoutDirection { eVertical = 0, eHorizontal = 1 };

    explicit UI_MultipleDirectionWidgetInterface(QWidget* parent);

    void setLayoutDirection(eLayoutDirection direction);
    eLayoutDirection layoutDirection() const { return m_direction; }

    // Discards the layout and builds one for the current direction.
    virtual void UpdateLayout() = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    eLayoutDirection m_direction = eVertical;
};
