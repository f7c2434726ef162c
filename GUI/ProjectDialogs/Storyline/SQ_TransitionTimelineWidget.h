#pragma once

// SQ_TransitionTimelineWidget: the whole project on one frame axis in the
// storyline's graphics view: a box per visible scene and per transition
// (the opening one, the one after each scene, the closing one) and a red
// playhead. A click selects what it lands on, makes its scene current and
// publishes the selection to the project's scene observers; the ruler
// (SQ_StorylineTimingControl) scrubs through the project with transitions.
// The boxes are rebuilt from the project on every change, so none keeps a
// scene that has gone.

#include "Service/Scene/AS_CellIteratorObserverInterface.h"

#include <QGraphicsItem>
#include <QObject>
#include <QRect>

#include <vector>

class CAnimationSetObj;
class CDopeSheetObj;
class QGraphicsView;

class SQ_TransitionTimelineWidget : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    // One box: a scene (kind 0) or a transition (kind 1).
    struct TimelineObject
    {
        int kind = 0;
        CAnimationSetObj* project = nullptr;
        // For a transition, the scene that holds it; none for the opening one.
        CDopeSheetObj* scene = nullptr;
        QRect box;
        int first = 0;
        int end = 0;
        bool opening = false;
        bool closing = false;
        // A scene without frames or shorter than its place (sceneHasWarnings).
        bool warning = false;

        // The square drawn for a transition of no length.
        QRect Marker() const;
        void draw(QPainter& painter, float zoom, bool outline, bool selected) const;
    };

    explicit SQ_TransitionTimelineWidget(QGraphicsView* view);

    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void refreshContent(CAnimationSetObj* project);
    void setZoom(float zoom);
    float zoom() const { return m_zoom; }
    int getNFrames() const { return m_frames; }
    CAnimationSetObj* animationSet() const { return m_project; }

    void scrub(QGraphicsSceneMouseEvent* event);
    void endScrub(QGraphicsSceneMouseEvent* event);
    int findCurrentTransition(int frame, bool click) const;
    void updateSelection(bool click);

    const std::vector<TimelineObject>& SceneBoxes() const { return m_scenes; }
    const std::vector<TimelineObject>& TransitionBoxes() const { return m_transitions; }
    int CurrentFrame() const { return m_frame; }
    int SelectedScene() const { return m_selectedScene; }
    int SelectedTransition() const { return m_selectedTransition; }
    bool IsScrubbing() const { return m_scrubbing; }

public slots:
    void onDopesheetChange(CDopeSheetObj* scene);
    void onUpdateTimeline(int localFrame);
    void onUpdateTimeline() { updateSelection(false); }
    void onPlaybackStateUpdate(const AS_CellIteratorObserverData& record);
    // Selects the transition the scene holds and publishes it, as a click on its box does.
    void selectTransitionAfter(CDopeSheetObj* scene);

signals:
    void updateCellIterator(const AS_CellIteratorObserverData& record);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent*) override {}
    void mouseReleaseEvent(QGraphicsSceneMouseEvent*) override {}

private:
    void Publish(int kind, CDopeSheetObj* scene, int index);
    void MakeCurrent(CDopeSheetObj* scene);
    void EmitFrameMoved();

    CAnimationSetObj* m_project = nullptr;
    int m_frames = 1;
    float m_zoom = 5.0f;
    std::vector<TimelineObject> m_scenes;
    std::vector<TimelineObject> m_transitions;
    bool m_scrubbing = false;
    bool m_moved = false;
    int m_frame = 0;
    int m_selectedScene = -1;
    int m_selectedTransition = -1;
    QRectF m_bounds{0, 0, 1500, 300};
    QGraphicsView* m_view;
    QPointF m_pressPos;
};

// The frame ruler above the timeline (type 0) and the invisible margin
// around both (type 2).
class SQ_StorylineTimingControl : public QGraphicsItem
{
public:
    enum eType { eRuler = 0, eMargin = 2 };

    SQ_StorylineTimingControl(QGraphicsView* view, SQ_TransitionTimelineWidget* timeline, eType type);
    static int controlHeight() { return 30; }
    // After the timeline's width changed.
    void Refit() { prepareGeometryChange(); update(); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent*) override {}

private:
    QGraphicsView* m_view;
    SQ_TransitionTimelineWidget* m_timeline;
    eType m_type;
};
