#pragma once

// CDopeSheetView: the exposure-sheet view. So far the light-table control
// it shares with the drawing view, and the menu commands that act on the
// application's current cells. It is the named command target
// "DopeSheetView", so its commands reach it wherever the focus is.

#include <QWidget>

class CLightTableControl;
class GUT_CmdUI;

class CDopeSheetView : public QWidget
{
    Q_OBJECT

public:
    explicit CDopeSheetView(QWidget* parent = nullptr);
    ~CDopeSheetView() override;

    void SetLightTableCtrl(CLightTableControl* control) { m_lightTable = control; }
    CLightTableControl* GetLightTableCtrl() const { return m_lightTable; }

public slots:
    // Empties the drawings the selection shows in a vector element ("Clear
    // Drawing"); the cells keep them.
    void OnDopeSheetEmptyCell();
    void OnUpdateDopeSheetEmptyCell(GUT_CmdUI* ui);

private:
    CLightTableControl* m_lightTable = nullptr;
};
