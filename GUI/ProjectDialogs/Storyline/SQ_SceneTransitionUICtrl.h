#pragma once

// SQ_SceneTransitionUICtrl: the editor of the storyline selection in the
// property panel: a scene's name and background colour (editor page 1), or
// a transition's type and the settings that type uses (page 0). It finds
// its widgets by name under the panel's "editor"; a missing one is skipped.
// Every edit is one undo step with its own label; a transition change is
// undone and redone by exchanging the whole 32-byte record.

#include <QObject>

#include <memory>

class AS_SceneTransition;
class CAnimationSetObj;
class CDopeSheetObj;
class QWidget;
struct AS_StorylineSelectionData;

class SQ_SceneTransitionUICtrl : public QObject
{
    Q_OBJECT

public:
    explicit SQ_SceneTransitionUICtrl(QWidget* panel);
    ~SQ_SceneTransitionUICtrl() override;

    // Forgets the scene and selects the opening transition; keeps the page.
    void connectTo(CAnimationSetObj* project);
    // Kind 1 a scene (editor page 1), any other a transition (page 0);
    // raises the property window.
    void onNewStorylineSelection(const AS_StorylineSelectionData& data);
    void refresh();
    void updateWidgetsVisibility();

    // True without a scene, for a scene without frames, and for one shorter
    // than the length the storyline gives it.
    static bool sceneHasWarnings(const CAnimationSetObj* project, const CDopeSheetObj* scene);

    CAnimationSetObj* Project() const;
    CDopeSheetObj* Scene() const;
    int SceneIndex() const;
    int TransitionNumber() const;
    // The transition the editor shows, or null.
    AS_SceneTransition* CurrentTransition() const;

public slots:
    void onSceneSelected(CAnimationSetObj* project, CDopeSheetObj* scene, int index);
    void onTransitionSelected(CAnimationSetObj* project, CDopeSheetObj* scene, int index);
    void onTransitionDoubleClicked(CAnimationSetObj* project, CDopeSheetObj* scene, int index);

    void onTypeChanged();
    void onThisDurationChanged();
    void onThatDurationChanged();
    void onBlankDurationChanged();
    void onColourChanged();
    void onAngleDialFinished();
    void onAngleDialChanged();
    void onAngleLineEditChanged();
    void onSizeChanged();
    void onDirectionChanged();
    void onSceneColourChanged();
    void onSceneNameChanged();

public:
    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
