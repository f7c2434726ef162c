#pragma once

// NUI_FunctionEditorWnd: the window of the function-curve editor. It makes
// the controller its central widget and carries the status bar that reads
// the selected frame and value; it holds no editing logic.

#include <QMainWindow>
#include <QStatusBar>

class CAnimationSetObj;
class CFunctionEditor2;
class QCheckBox;
class QLabel;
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

private:
    QLabel* m_frame;
    QLabel* m_value;
    QCheckBox* m_sync;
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

    void UpdateFrameValue(double frame, double value);

protected:
    QMenu* createPopupMenu() override { return nullptr; }

private:
    QCheckBox* m_syncBox;
    NU_FctEditorStatusBar* m_statusBar;
    CFunctionEditor2* m_editor;
};
