#pragma once

// NUI_FunctionEditorWnd: the window of the function-curve editor. It makes
// the widgets around the graph (the tool bar, the curve picker and the
// curve-type selector, the value fields, the check boxes), hands them to the
// controller, its central widget, docks the editing panel at the bottom or
// at the right by the window's shape, and carries the status bar that reads
// the selected frame and value. It holds no editing logic.
//
// NUI_FctEditorPanel: the editing panel, its widgets side by side or one
// above the other.

#include "GUI/PropertyPanels/FunctionEditor/CFunctionEditor2.h"
#include "GUI/Widgets/UI_MultipleDirectionWidgetInterface.h"

#include <QMainWindow>
#include <QStatusBar>

#include <list>
#include <map>

class CAnimationSetObj;
class CCurvePickerDlg;
class CCurveTypeDlg;
class CProjectionDlg;
class CReshapeDlg;
class CToolsDlg;
class GUT_DockWidget;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QToolBar;
class QToolButton;
class SPO_SettingsMgr;

class NUI_FctEditorPanel : public UI_MultipleDirectionWidgetInterface
{
public:
    explicit NUI_FctEditorPanel(QWidget* parent);

    void AddWidget(QWidget* widget);
    void UpdateLayout() override;
    QBoxLayout* GetLayout() const { return m_layout; }

private:
    QBoxLayout* m_layout = nullptr;
    std::list<QWidget*> m_widgets;
};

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
    QToolButton* EditingPanelToggle() const { return m_panel; }

signals:
    void showEditingPanel(bool show);
    void showToolBar(bool show);

public slots:
    void OnShowHideEditingPanel(bool checked);
    void OnShowHideToolBar(bool checked);

private:
    QLabel* m_frame;
    QLabel* m_value;
    QCheckBox* m_sync;
    QToolButton* m_panel = nullptr;
    QToolButton* m_toolBars = nullptr;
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
    CReshapeDlg* GetReshapeDlg() const { return m_reshape; }
    CProjectionDlg* GetProjectionDlg() const { return m_projection; }
    CValuesDlg* GetValuesDlg() const { return m_values; }
    C1DValuesDlg* Get1DValuesDlg() const { return m_values1D; }
    NUI_FctEditorPanel* GetEditingPanel() const { return m_panel; }
    GUT_DockWidget* GetEditingDock() const { return m_dock; }
    QToolBar* GetToolBar(CFunctionEditor2::enToolsGroup group) const;

    // The group's bar is shown when asked for and the tool bars are on.
    void ShowTool(CFunctionEditor2::enToolsGroup group, bool show);
    bool IsToolShown(CFunctionEditor2::enToolsGroup group) const;
    void UpdateFrameValue(double frame, double value);
    // Docks the editing panel in the area with the panel's direction and
    // sizes; areas other than the four sides change nothing.
    void SetEditionPanelArea(Qt::DockWidgetArea area);
    // Moves the panel between the bottom and the right when the window
    // has become clearly wide and low, or narrow and tall.
    void UpdatePanelPosition(const QSize& size);

public slots:
    void OnShowHideEditingPanel(bool show);
    void OnShowHideToolBar(bool show);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    QMenu* createPopupMenu() override { return nullptr; }

private:
    QCheckBox* m_syncBox;
    QCheckBox* m_constantBox;
    CToolsDlg* m_tools;
    CCurvePickerDlg* m_picker;
    CCurveTypeDlg* m_curveType;
    CReshapeDlg* m_reshape;
    CProjectionDlg* m_projection;
    CValuesDlg* m_values;
    C1DValuesDlg* m_values1D;
    NU_FctEditorStatusBar* m_statusBar;
    GUT_DockWidget* m_dock = nullptr;
    NUI_FctEditorPanel* m_panel = nullptr;
    CFunctionEditor2* m_editor;
    bool m_toolBarsShown = true;
    std::map<CFunctionEditor2::enToolsGroup, QToolBar*> m_toolBars;
    std::map<CFunctionEditor2::enToolsGroup, bool> m_groupShown;
};
