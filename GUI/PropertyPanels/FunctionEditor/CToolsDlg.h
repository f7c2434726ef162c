#pragma once

// CToolsDlg: the function editor's tool bar. Eight buttons report each
// click as ToolBtnClicked with the tool's id; the controller does the work
// and drives the buttons' shown, enabled and checked states back.

#include "GUI/PropertyPanels/FunctionEditor/NUI_FECommon.h"

#include <QToolBar>

#include <map>

class QAction;
class QToolButton;

class CToolsDlg : public QToolBar
{
    Q_OBJECT

public:
    explicit CToolsDlg(QWidget* parent);
    ~CToolsDlg() override;

    void ShowButton(NUI_FECommon::enFEDTools_t tool, bool show);
    void EnableButton(NUI_FECommon::enFEDTools_t tool, bool enable);
    // Sets the checked state; never emits.
    void ToggleButton(NUI_FECommon::enFEDTools_t tool, bool checked);
    void SetIs1DEditor(bool is1D) { m_is1D = is1D; }
    bool Is1DEditor() const { return m_is1D; }
    QToolButton* Button(NUI_FECommon::enFEDTools_t tool) const;

signals:
    void ToolBtnClicked(NUI_FECommon::enFEDTools_t toolBtn);

private slots:
    void OnClickedBtnArrow();
    void OnClickedBtnGrab();
    void OnClickedBtnZoom();
    void OnClickedBtnGrid();
    void OnClickedBtnFit();
    void OnClickedBtnAdd();
    void OnClickedBtnDelete();
    void OnClickedBtnLock();

private:
    void createToolsDlg();
    QToolButton* addButton(QWidget* parent, bool checkable, const char* icon, NUI_FECommon::enFEDTools_t id);

    bool m_is1D = false;
    QToolButton* m_select = nullptr;
    QToolButton* m_grabber = nullptr;
    QToolButton* m_zoom = nullptr;
    QToolButton* m_grid = nullptr;
    QToolButton* m_fit = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_lock = nullptr;
    std::map<int, QAction*> m_actions;
};
