#pragma once

// FXUI_ColorTransform: the property panel of a colour-transform effect level. So far it
// follows the working document; the effect's own fields come with the
// effects' panels.

#include "GUI/Windows/GUT_PropertyPanel.h"

class CAnimationSetObj;

class FXUI_ColorTransform : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    FXUI_ColorTransform(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;

    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }

private:
    CAnimationSetObj* m_animationSet = nullptr; // borrowed; null without a document
};
