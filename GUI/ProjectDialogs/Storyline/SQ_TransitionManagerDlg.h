#pragma once

// SQ_TransitionManagerDlg: the storyline window: the scene list beside the
// storyline timeline with its ruler, a zoom slider and the play button of
// playback with transitions. It keeps the timeline, the scene list and the
// other views in step: it follows the project's scene notifications and
// the global cell iterator, and passes the timeline's frame changes to
// every other cell-iterator observer.

#include "GUI/ProjectDialogs/Storyline/StandardHomeDlg.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"

#include <QPointer>
#include <QWidget>

class CAnimationSetObj;
class GUT_CmdUI;
class QGraphicsScene;
class QGraphicsView;
class QSlider;
class SQ_SceneListDlg;
class SQ_StorylineTimingControl;
class SQ_TransitionTimelineWidget;

class SQ_TransitionManagerDlg : public QWidget,
                                public AS_DopeSheetObserverInterface,
                                public AS_CellIteratorObserverInterface
{
    Q_OBJECT

public:
    explicit SQ_TransitionManagerDlg(QWidget* parent);
    ~SQ_TransitionManagerDlg() override;

    // Builds the window from "forms/SQ_TransitionManagerDlg.ui".
    void FinishCreate();
    // Null detaches.
    void setAnimationSet(CAnimationSetObj* set);
    CAnimationSetObj* animationSet() const { return m_set; }
    void fitTimelineToView();

    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override;
    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;

    SQ_TransitionTimelineWidget* Timeline() const { return m_timeline; }
    SQ_StorylineTimingControl* Ruler() const { return m_ruler; }
    SQ_SceneListDlg* SceneList() const { return m_sceneList; }
    QGraphicsView* View() const { return m_view; }
    QSlider* ScaleSlider() const { return m_slider; }

    // The zoom of a slider value: 1 to 17 pixels per frame.
    static float ZoomOf(int value);

public slots:
    void onScaleChanged();
    void OnUpdateTimeline(const AS_CellIteratorObserverData& record);
    void OnNewScene();
    void OnDeleteScene();
    void OnMakeCurrent();
    void OnUpdateDeleteScene(GUT_CmdUI* cmdUI);
    void OnUpdateMakeCurrent(GUT_CmdUI* cmdUI);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Rebuild();

    CAnimationSetObj* m_set = nullptr;
    // The notifier registered with; left only while it still exists.
    const void* m_notifier = nullptr;
    QWidget* m_form = nullptr;
    QGraphicsView* m_view = nullptr;
    QGraphicsScene* m_scene = nullptr;
    SQ_TransitionTimelineWidget* m_timeline = nullptr;
    SQ_StorylineTimingControl* m_ruler = nullptr;
    SQ_SceneListDlg* m_sceneList = nullptr; // children of the form
    QSlider* m_slider = nullptr;
};
