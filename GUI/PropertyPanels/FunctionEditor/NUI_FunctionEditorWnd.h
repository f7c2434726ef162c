#pragma once

// NUI_FunctionEditorWnd: the window of the function-curve editor. It makes
// the widgets around the graph (the tool bar, the curve picker and the
// curve-type selector, the check boxes), hands them to the controller, its
// central widget, and carries the status bar that reads the selected frame
// and value. It holds no editing logic.

#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"

#include <QMainWindow>
#include <QStatusBar>

#include <map>

class CAnimationSetObj;
class CCurvePickerDlg;
class CCurveTypeDlg;
class CToolsDlg;
class QCheckBox;
class QLabel;
class QToolBar;
class QToolButton;
class SPO_SettingsMgr;

class NU_FctEditorStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    NU_FctEditorStatusBar(QWidget* parent, QCheckBox* syncBox);

    void SetFrame(int frame);
    void SetValue(double value);
    QString FrameText() const;
    QString ValueText() const;
    QToolButton* ToolBarToggle() const { return m_toolBars; }

signals:
    void showToolBar(bool show);

public slots:
    void OnShowHideToolBar(bool checked);

private:
    QLabel* m_frame;
    QLabel* m_value;
    QCheckBox* m_sync;
    QToolButton* m_toolBars;
};

class NUI_FunctionEditorWnd : public QMainWindow
{
    Q_OBJECT

public:
    NUI_FunctionEditorWnd(CAnimationSetObj* set, SPO_SettingsMgr* settings, QWidget* parent);
    ~NUI_FunctionEditorWnd() override;

    CFunctionEditor2* editor() const { return m_editor; }
    // The shell's older name for editor().
    CFunctionEditor2* GetFunctionEditor() const { return m_editor; }
    NU_FctEditorStatusBar* GetStatusBar() const { return m_statusBar; }
    QCheckBox* GetSyncFrameBox() const { return m_syncBox; }
    QCheckBox* GetConstantSegmentBox() const { return m_constantBox; }
    CToolsDlg* GetToolsDlg() const { return m_tools; }
    CCurvePickerDlg* GetCurvePicker() const { return m_picker; }
    CCurveTypeDlg* GetCurveTypeDlg() const { return m_curveType; }
    QToolBar* GetToolBar(CFunctionEditor2::enToolsGroup group) const;

    // The group's bar is shown when asked for and the tool bars are on.
    void ShowTool(CFunctionEditor2::enToolsGroup group, bool show);
    bool IsToolShown(CFunctionEditor2::enToolsGroup group) const;
    void UpdateFrameValue(double frame, double value);

public slots:
    void OnShowHideToolBar(bool show);

protected:
    QMenu* createPopupMenu() override { return nullptr; }

private:
    QCheckBox* m_syncBox;
    QCheckBox* m_constantBox;
    CToolsDlg* m_tools;
    CCurvePickerDlg* m_picker;
    CCurveTypeDlg* m_curveType;
    NU_FctEditorStatusBar* m_statusBar;
    CFunctionEditor2* m_editor;
    bool m_toolBarsShown = true;
    std::map<CFunctionEditor2::enToolsGroup, QToolBar*> m_toolBars;
    std::map<CFunctionEditor2::enToolsGroup, bool> m_groupShown;
};
