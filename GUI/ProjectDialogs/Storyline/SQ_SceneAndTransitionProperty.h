#pragma once

// SQ_SceneAndTransitionProperty: the property panel of a storyline
// selection (a scene or a transition), hosted by the Properties panel. Its
// form holds the editor; SQ_SceneTransitionUICtrl runs it.

#include "GUI/Windows/GUT_PropertyPanel.h"
#include "Service/Persistence/AS_StorylineSelectionData.h"

class CAnimationSetObj;
class SQ_SceneTransitionUICtrl;

class SQ_SceneAndTransitionProperty : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    SQ_SceneAndTransitionProperty(QWidget* parent, const char* name);
    ~SQ_SceneAndTransitionProperty() override;

    // Makes the class known to the widget factory, which builds it from its form.
    static void RegisterWidget();

    // Makes the controller once the form's children exist.
    void FinishCreate() override;
    // The editor follows the model while shown, and when it shows again.
    void Refresh() override;
    void RefreshForFrameChange() override {}
    void SetWorkingDoc(QUI_DocumentInterface* doc) override;
    // The storyline selection to show.
    void onNewStorylineSelection(const AS_StorylineSelectionData& data);

    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }
    const AS_StorylineSelectionData& GetSelection() const { return m_selection; }
    int GetSelectionCount() const { return m_selections; }
    SQ_SceneTransitionUICtrl* Controller() const { return m_ctrl; }

private:
    CAnimationSetObj* m_animationSet = nullptr; // borrowed; null without a document
    AS_StorylineSelectionData m_selection;
    int m_selections = 0;
    SQ_SceneTransitionUICtrl* m_ctrl = nullptr; // a child
};
