#pragma once

// NUI_FunctionEditorWnd: the function-editor window and its curve editor.
// So far the curve editor's observer registration over the project.

#include <QWidget>

class CAnimationSetObj;
class SPO_SettingsMgr;

class CFunctionEditor2
{
public:
    void AddObservers() { m_observing = true; }
    void RemoveObservers() { m_observing = false; }
    bool IsObserving() const { return m_observing; }

private:
    bool m_observing = false;
};

class NUI_FunctionEditorWnd : public QWidget
{
    Q_OBJECT

public:
    NUI_FunctionEditorWnd(CAnimationSetObj* set, SPO_SettingsMgr* settings, QWidget* parent);

    CFunctionEditor2* GetFunctionEditor() { return &m_editor; }
    CAnimationSetObj* GetAnimationSet() const { return m_set; }

private:
    CAnimationSetObj* m_set;
    SPO_SettingsMgr* m_settings;
    CFunctionEditor2 m_editor;
};
