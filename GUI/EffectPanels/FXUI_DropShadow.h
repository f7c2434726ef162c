#pragma once

// FXUI_DropShadow: the property panel of a drop-shadow effect level. So far it
// follows the working document; the effect's own fields come with the
// effects' panels.

#include "GUI/Windows/GUT_PropertyPanel.h"

class CAnimationSetObj;

class FXUI_DropShadow : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    FXUI_DropShadow(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;

    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }

private:
    CAnimationSetObj* m_animationSet = nullptr; // borrowed; null without a document
};
