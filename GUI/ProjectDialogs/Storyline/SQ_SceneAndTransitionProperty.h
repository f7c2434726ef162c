#pragma once

// SQ_SceneAndTransitionProperty: the property panel of a storyline
// selection (a scene or a transition), hosted by the Properties panel. So
// far it follows the working document and keeps the selection it was
// handed; its fields come with the storyline editor.

#include "GUI/Windows/GUT_PropertyPanel.h"
#include "Service/Persistence/AS_StorylineSelectionData.h"

class CAnimationSetObj;

class SQ_SceneAndTransitionProperty : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    SQ_SceneAndTransitionProperty(QWidget* parent, const char* name);

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    void Refresh() override {}
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;
    // The storyline selection to show.
    void onNewStorylineSelection(const AS_StorylineSelectionData& data);

    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }
    const AS_StorylineSelectionData& GetSelection() const { return m_selection; }
    int GetSelectionCount() const { return m_selections; }

private:
    CAnimationSetObj* m_animationSet = nullptr; // borrowed; null without a document
    AS_StorylineSelectionData m_selection;
    int m_selections = 0;
};
