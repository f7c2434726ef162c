#pragma once

// SE_SoundTabDlg: the properties panel's sound tab. It names the current
// sound element and offers three buttons bound to the program's actions:
// edit the sound element, import a sound and compute lip-sync. It holds no
// sound state of its own.

#include "GUI/Windows/GUT_PropertyPanel.h"

#include <QPointer>

class CAnimationSetObj;
class QLabel;

class SE_SoundTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    SE_SoundTabDlg(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    // Binds the form's buttons that have an action to it.
    void FinishCreate() override;
    void Refresh() override;
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;

    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }

private:
    QPointer<QLabel> m_name;
    CAnimationSetObj* m_animationSet = nullptr; // borrowed; null without a document
};
