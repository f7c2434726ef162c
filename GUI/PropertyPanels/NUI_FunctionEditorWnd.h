#pragma once

// NUI_FunctionEditorWnd: the function-editor window and its curve editor.
// So far the curve editor's observer registration over the project and the
// kind of function it is asked to show.

#include "Service/Scene/SP_FunctionType.h"

#include <QWidget>

class CAnimationSetObj;
class SPO_SettingsMgr;

class CFunctionEditor2
{
public:
    void AddObservers() { m_observing = true; }
    void RemoveObservers() { m_observing = false; }
    bool IsObserving() const { return m_observing; }

    // Switches to a kind of function; 0 shows none.
    void OnCurveChanged(enSPFunctionType kind) { m_kind = kind; }
    enSPFunctionType GetCurveKind() const { return m_kind; }
    // Whether the editor draws and edits curves. It has no curve view yet,
    // so the commands that bring it up stay disabled.
    static constexpr bool HasCurveView() { return false; }

private:
    bool m_observing = false;
    enSPFunctionType m_kind = enSPFunctionType(0);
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
