#pragma once

// SE_SoundTabDlg: the property tab of a sound level. So far it follows the
// working document; the sound's own fields come with the sound editor.

#include "GUI/Windows/GUT_PropertyPanel.h"

class CAnimationSetObj;

class SE_SoundTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    SE_SoundTabDlg(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;

    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }

private:
    CAnimationSetObj* m_animationSet = nullptr; // borrowed; null without a document
};
