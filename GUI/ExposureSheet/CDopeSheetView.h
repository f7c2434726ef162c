#pragma once

// CDopeSheetView: the exposure-sheet view. So far the light-table control
// it shares with the drawing view.

#include <QWidget>

class CLightTableControl;

class CDopeSheetView : public QWidget
{
    Q_OBJECT

public:
    explicit CDopeSheetView(QWidget* parent = nullptr);

    void SetLightTableCtrl(CLightTableControl* control) { m_lightTable = control; }
    CLightTableControl* GetLightTableCtrl() const { return m_lightTable; }

private:
    CLightTableControl* m_lightTable = nullptr;
};
