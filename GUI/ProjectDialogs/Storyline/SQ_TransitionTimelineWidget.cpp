/*
 * Lays a project out as pixel boxes along one frame axis, paints them under a red playhead, and
 * turns mouse positions into a selection, a current scene and a frame within that scene.
 * refreshContent() builds the boxes, and setZoom() runs it again because the boxes hold pixels,
 * not frames. A press on the timeline goes straight through updateSelection(), while a drag on the
 * ruler goes through scrub() for every move and reaches updateSelection() in endScrub().
 * m_scrubbing is raised during such changes so that the slots for outside frame and scene changes
 * do not move the playhead back.
 */
#include "GUI/ProjectDialogs/Storyline/SQ_TransitionTimelineWidget.h"

#include "GUI/Resources/PR_PreferenceColorNames.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Service/Persistence/AS_StorylineSelectionData.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QPolygon>
#include <QScrollBar>

#include <algorithm>

namespace {

const QColor kRed(255, 0, 0);

// PR_Color keeps red in the low byte, then green, then blue: the fallback 124 | 188 << 8 | 215 <<
// 16 comes out as QColor(124, 188, 215).
QColor NamedColour(const UT_String& name)
{
    const PR_Color fallback = 124u | 188u << 8 | 215u << 16;
    const PR_Color c = PR_Preferences::GetInstance()->GetNamedColor(name, fallback);
    return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
}

// The transition a box stands for: the scene's, or the project's opening one.
const AS_SceneTransition::Data& TransitionOf(const SQ_TransitionTimelineWidget::TimelineObject& box)
{
    // Without a scene the project is dereferenced, so a box must have one of the two; draw()
    // returns early when the project is null.
    return box.scene ? box.scene->GetTransition().GetData() : box.project->GetStartTransition().GetData();
}

// Centred in the box when it fits. The texts are laid out once for each
// font: a storyline repaints its names unchanged on every frame it scrubs.
void WriteCentred(QPainter& painter, const QRect& box, const QString& text, int weight, int points)
{
    // An empty text must not go further: below, an empty QStaticText is the sign of a new cache
    // entry.
    if (text.isEmpty())
        return;
    static QHash<QString, QStaticText> prepared;
    // The cache outlives every widget, so it is emptied once it has grown past 4000 entries;
    // scenes renamed over a long session would otherwise pile up.
    if (prepared.size() > 4000)
        prepared.clear();
    QFont font = painter.font();
    font.setWeight(weight);
    font.setPointSize(points);
    // Size and weight share one number, 12 points at weight 50 giving 12050, and the separator
    // keeps the digits apart from a name that ends in digits.
    const QString key = text + QChar(0x1f) + QString::number(points * 1000 + weight) + font.family();
    // The reference points into the hash and holds only until the next insertion, so it is not
    // kept beyond this call.
    QStaticText& laid = prepared[key];
    if (laid.text().isEmpty()) {
        laid.setTextFormat(Qt::PlainText);
        laid.setText(text);
        laid.prepare(QTransform(), font);
    }
    const QSizeF size = laid.size();
    // A text that is too wide is left out whole, not clipped. The height is not tested.
    if (size.width() > box.width())
        return;
    const QFont before = painter.font();
    painter.setFont(font);
    painter.drawStaticText(QPointF(box.left() + (box.width() - size.width()) / 2.0,
                                   box.top() + (box.height() - size.height()) / 2.0),
                           laid);
    painter.setFont(before);
}

// A stroked rectangle grows by the pen: the outline of a box is drawn on
// its own first and last rows and columns.
QRect Inside(const QRect& box)
{
    // Columns 0 to 9 become 0 to 8, and drawRect() then strokes columns 0 and 9.
    return box.adjusted(0, 0, -1, -1);
}

// Turns a frame range into a pixel rectangle with inclusive edges. At zoom 5, first 10 and length
// 20 give columns 50 to 149, and the box that starts at frame 30 begins at 150. Length 0 gives
// right = left - 1, a rectangle of width 0 that still knows its position.
QRect Box(int first, int length, float zoom, int top, int bottom)
{
    const int left = int(float(first) * zoom);
    const int right = int(float(length) * zoom) + left - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// Boxes.

QRect SQ_TransitionTimelineWidget::TimelineObject::Marker() const
{
    // For an empty transition at x = 50 the box runs from 50 to 49 and rows 5 to 44, so the marker
    // covers columns 45 to 54 and rows 19 to 29.
    const int mid = (box.top() + box.bottom()) / 2;
    return QRect(QPoint(box.left() - 5, mid - 5), QPoint(box.right() + 5, mid + 5));
}

// Paints one of two passes: the filling, or the outline when the flag is set. paint() runs the
// filling of all boxes first, so no filling covers an outline.
void SQ_TransitionTimelineWidget::TimelineObject::draw(QPainter& painter, float zoom, bool outline,
                                                       bool selected) const
{
    if (!project)
        return;
    if (kind == 0) {
        if (!outline) {
            painter.fillRect(box, NamedColour(warning ? PR_PreferenceColorNames::storylineSceneWithWarning()
                                                      : PR_PreferenceColorNames::storylineScene()));
        } else {
            // save() and restore() keep the red pen from reaching the next box, whose unselected
            // outline uses whatever pen the painter holds.
            painter.save();
            if (selected)
                painter.setPen(kRed);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(Inside(box));
            painter.restore();
        }
        // Reached in both passes, so the name is written again over transition fillings that were
        // painted after the first.
        if (scene)
            WriteCentred(painter, box, scene->GetName().ToQString(), QFont::Normal, zoom < 4.0f ? 9 : 12);
        return;
    }
    const AS_SceneTransition::Data& t = TransitionOf(*this);
    // A transition of no length has no area to fill; its marker square stands in for it in both
    // passes.
    const bool empty = end == first;
    if (outline) {
        if (!selected)
            return;
        painter.save();
        painter.setPen(kRed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(Inside(empty ? Marker() : box));
        painter.restore();
        return;
    }
    const QColor colour = NamedColour(PR_PreferenceColorNames::storylineTransition());
    if (empty) {
        const QRect square = Marker();
        painter.fillRect(square, colour);
        painter.save();
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(Inside(square));
        painter.drawLine(square.topLeft(), square.bottomRight());
        painter.drawLine(QPoint(square.right() + 1, square.top()), QPoint(square.left(), square.bottom() + 1));
        painter.restore();
        return;
    }
    // A fade is a band through the middle third with a wedge at each end. Rows 5 to 44 give h = 40
    // and h / 3 = 13, so the band covers rows 18 to 31. Each wedge narrows from the full height at
    // the box edge to the band over the fade's duration on that side: 6 frames at zoom 5 take 30
    // pixels. The opening transition has no scene before it and so no left wedge, the closing one
    // none after it and no right wedge.
    if (t.m_type == AS_SceneTransition::eFade) {
        const int h = box.bottom() - box.top() + 1;
        const int bandTop = box.top() + h / 3;
        const int bandBottom = box.bottom() - h / 3;
        painter.fillRect(QRect(QPoint(box.left(), bandTop), QPoint(box.right(), bandBottom)), colour);
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        if (!opening) {
            const int x = box.left() + int(float(t.m_thisDuration) * zoom);
            painter.drawPolygon(QPolygon({QPoint(box.left(), box.top()), QPoint(x, bandTop), QPoint(x, bandBottom),
                                          QPoint(box.left(), box.bottom())}));
        }
        if (!closing) {
            const int x = box.right() + 1 - int(float(t.m_thatDuration) * zoom);
            painter.drawPolygon(QPolygon({QPoint(box.right() + 1, box.top()), QPoint(x, bandTop),
                                          QPoint(x, bandBottom), QPoint(box.right() + 1, box.bottom())}));
        }
        painter.restore();
    } else {
        painter.fillRect(box, colour);
    }
    for (const auto& [id, name] : AS_SceneTransition::transitionTypes())
        if (id == t.m_type)
            WriteCentred(painter, box, QCoreApplication::translate("Transitions", name.ToQString().toUtf8().constData()),
                         QFont::Light, zoom < 4.0f ? 6 : 9);
}

// The timeline.

SQ_TransitionTimelineWidget::SQ_TransitionTimelineWidget(QGraphicsView* view)
    : m_view(view)
{
    setFlag(QGraphicsItem::ItemSendsGeometryChanges);
}

// Rebuilds every box from the project; null leaves the timeline empty. The selected indexes are
// not reset, so code that indexes with them has to test them against the vector sizes first. When
// the playhead lies past the new end, this also publishes a selection and can change the current
// scene.
void SQ_TransitionTimelineWidget::refreshContent(CAnimationSetObj* project)
{
    // Qt requires this call before boundingRect() changes; otherwise the scene's item index keeps
    // the old rectangle.
    prepareGeometryChange();
    m_bounds = QRectF();
    m_scenes.clear();
    m_transitions.clear();
    m_project = project;
    if (!project) {
        m_frames = 0;
        return;
    }
    m_frames = project->getGlobalFrameCountIncludingTransitions();

    const AS_SceneTransition::Data& opening = project->GetStartTransition().GetData();
    TimelineObject first;
    first.kind = 1;
    first.project = project;
    first.opening = true;
    // An opening fade has no scene to fade out, so only the blank part and the fade-in count:
    // blank 4 and fade-in 12 make 16 frames.
    const int openingLength = opening.m_type == AS_SceneTransition::eNoTransition ? 0
                              : opening.m_type == AS_SceneTransition::eFade
                                  ? opening.m_blankDuration + opening.m_thatDuration
                                  : opening.m_thisDuration;
    first.end = openingLength;
    first.box = Box(0, openingLength, m_zoom, 5, 44);
    m_transitions.push_back(first);

    // One walk of the storyline for every box: asking the project per scene
    // walks it once a scene.
    for (const AS_SceneTransitionUtils::SceneSlot& slot : AS_SceneTransitionUtils::getStorylineLayout(project)) {
        // Copied, not referenced: the push_back() below may move the vector's storage. It is the
        // transition in front of this scene, the opening one for the first scene.
        const QRect before = m_transitions.back().box;
        TimelineObject transition;
        transition.kind = 1;
        transition.project = project;
        transition.scene = slot.scene;
        transition.first = slot.transitionStart;
        transition.end = slot.transitionStart + slot.transitionLength;
        transition.box = Box(transition.first, slot.transitionLength, m_zoom, 5, 44);
        m_transitions.push_back(transition);

        TimelineObject box;
        box.project = project;
        box.scene = slot.scene;
        box.first = slot.start;
        box.end = slot.start + slot.length;
        // A slot of 24 frames whose scene has only 20 gets the warning colour.
        box.warning = slot.frames <= 0 || slot.frames < slot.length;
        box.box = Box(box.first, slot.length, m_zoom, 0, 49);
        // The scene is cut back to the columns between its two transitions. An empty transition at
        // x = 50 has its right edge at 49, so it takes no column away from the scene.
        box.box.setLeft(std::max(box.box.left(), before.right() + 1));
        box.box.setRight(std::min(box.box.right(), transition.box.left() - 1));
        m_scenes.push_back(box);
    }
    // The opening transition is in the list even when there are no scenes, so back() is valid;
    // that single box is then both opening and closing.
    m_transitions.back().closing = true;

    const auto unite = [this](const QRect& r) {
        m_bounds |= QRectF(r.left(), r.top(), r.right() - r.left() + 1, r.bottom() - r.top() + 1);
    };
    for (const TimelineObject& box : m_scenes)
        unite(box.box);
    for (const TimelineObject& box : m_transitions)
        unite(box.box);
    // Makes room above for the playhead, which starts at -34, and its time text, and on the right
    // for the half of an end marker that sticks out.
    m_bounds |= QRectF(0, -40, m_bounds.right() + 5, m_bounds.height() + 50);
    // A shorter project can leave the playhead behind its end; updateSelection() brings it back to
    // the last frame.
    if (m_frame >= m_frames)
        updateSelection(false);
}

void SQ_TransitionTimelineWidget::setZoom(float zoom)
{
    m_zoom = zoom;
    refreshContent(m_project);
    if (m_view) {
        if (m_view->scene())
            m_view->scene()->setSceneRect(m_bounds);
        m_view->update();
        m_view->viewport()->update();
    }
    update();
}

// Draws fillings, then outlines, then the playhead, so the red line and its time lie over
// everything. The selected indexes are only compared here, so -1 or an outdated index outlines
// nothing.
void SQ_TransitionTimelineWidget::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    for (const TimelineObject& box : m_scenes)
        box.draw(*painter, m_zoom, false, false);
    for (const TimelineObject& box : m_transitions)
        box.draw(*painter, m_zoom, false, false);
    for (std::size_t i = 0; i < m_scenes.size(); ++i)
        m_scenes[i].draw(*painter, m_zoom, true, int(i) == m_selectedScene);
    for (std::size_t i = 0; i < m_transitions.size(); ++i)
        m_transitions[i].draw(*painter, m_zoom, true, int(i) == m_selectedTransition);
    if (!m_project)
        return;
    painter->save();
    painter->setPen(kRed);
    // The line stands on the first column of its frame. The text gives the time in seconds: frame
    // 36 at 24 frames per second reads "1.50 s.".
    const int x = int(float(m_frame) * m_zoom);
    painter->drawLine(x, -34, x, 50);
    QFont font = painter->font();
    font.setPointSize(8);
    painter->setFont(font);
    painter->drawText(QPoint(x + 2, -26),
                      QString::asprintf("%.2f s.", double(m_frame) / double(m_project->GetFrameRate())));
    painter->restore();
}

// Tells the project's observers what is selected. Without a project or a notification proxy the
// selection changes silently.
void SQ_TransitionTimelineWidget::Publish(int kind, CDopeSheetObj* scene, int index)
{
    if (!m_project || !m_project->GetDopeSheetNotifProxy())
        return;
    AS_StorylineSelectionData data;
    data.kind = AS_StorylineSelectionData::Kind(kind);
    data.project = m_project;
    data.scene = scene;
    data.index = index;
    m_project->GetDopeSheetNotifProxy()->notifyStoryline(data);
}

void SQ_TransitionTimelineWidget::selectTransitionAfter(CDopeSheetObj* scene)
{
    // Box 0 is the opening transition, held by no scene.
    for (std::size_t t = 1; scene && t < m_transitions.size(); ++t)
        if (m_transitions[t].scene == scene) {
            // Only the selection changes here; m_frame and the iterator's frame stay as they are.
            m_selectedTransition = int(t);
            m_selectedScene = -1;
            Publish(AS_StorylineSelectionData::eTransition, scene, int(t));
            update();
            return;
        }
}

// Does nothing for the scene that is already current, so moving through the frames of one scene
// sends no repeated notices. The project is changed before observers are told, so they find the
// new scene when they ask it.
void SQ_TransitionTimelineWidget::MakeCurrent(CDopeSheetObj* scene)
{
    if (!m_project || !scene || m_project->GetCurrentDopeSheet() == scene)
        return;
    m_project->SetCurrentDopeSheet(scene, CAnimationSetObj::eProjectScene);
    m_project->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged,
                                                         *scene);
}

// The record carries -1 and no frame number, so callers set the global iterator's frame before
// calling this.
void SQ_TransitionTimelineWidget::EmitFrameMoved()
{
    AS_CellIteratorObserverData record(AS_CellIteratorObserverData::ePositionMoved);
    record.value = -1;
    record.flag = 0;
    record.extra = 0;
    emit updateCellIterator(record);
}

// Returns the first transition that holds the frame, or -1. Both ends count: a transition from 40
// to 50 also answers for frame 50, and an empty one at 50 for exactly that frame. With click set,
// the marker of an empty transition is tested against m_pressPos as well, so at zoom 5 a press at
// x = 246, which is frame 49, still hits the marker at 250 if its row fits.
int SQ_TransitionTimelineWidget::findCurrentTransition(int frame, bool click) const
{
    for (std::size_t i = 0; i < m_transitions.size(); ++i) {
        const TimelineObject& box = m_transitions[i];
        if (click && box.end == box.first && box.Marker().contains(m_pressPos.toPoint()))
            return int(i);
        if (box.first <= frame && frame <= box.end)
            return int(i);
    }
    return -1;
}

// Derives everything from m_frame: the box selected, the current scene and the frame inside that
// scene. It publishes the selection and emits the frame move. The click flag only widens the hit
// area of empty transitions.
void SQ_TransitionTimelineWidget::updateSelection(bool click)
{
    if (!m_project)
        return;
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // At or past the end, the last scene is selected first, then the playhead goes to the last
    // frame and the method runs again. It recurses just once, since m_frames - 1 is below
    // m_frames. m_scrubbing is lowered on the way out, even if the caller had raised it.
    if (m_frame >= m_frames) {
        if (!m_scenes.empty()) {
            m_selectedScene = int(m_scenes.size()) - 1;
            m_selectedTransition = -1;
            Publish(AS_StorylineSelectionData::eScene, m_scenes.back().scene, m_selectedScene);
        }
        m_scrubbing = true;
        m_frame = m_frames - 1;
        m_moved = true;
        updateSelection(click);
        m_scrubbing = false;
        return;
    }
    const int f = m_frame;
    // Finds the first scene that ends after the frame, the end being exclusive. With scenes over 0
    // to 100 and 110 to 200, frame 105 gives the second one. Behind the last scene it stays at the
    // last; without scenes it is -1.
    int b = int(m_scenes.size()) - 1;
    for (std::size_t i = 0; i < m_scenes.size(); ++i)
        if (m_scenes[i].end > f) {
            b = int(i);
            break;
        }
    const int t = findCurrentTransition(f, click);
    const AS_SceneTransitionRenderingInfo info(f, m_project, AS_SceneTransitionRenderingInfo::eNoPlaceHolder);
    const auto publishTransition = [&] {
        m_selectedTransition = t;
        m_selectedScene = -1;
        Publish(t == 0 ? AS_StorylineSelectionData::eOpeningTransition : AS_StorylineSelectionData::eTransition,
                m_transitions[std::size_t(t)].scene, t);
    };
    // Outside any transition the scene itself is selected. It is made current before the iterator
    // gets info.m_frameA.
    if (t == -1) {
        if (m_scenes.empty())
            return;
        CDopeSheetObj* scene = m_scenes[std::size_t(b)].scene;
        MakeCurrent(scene);
        m_selectedScene = b;
        m_selectedTransition = -1;
        Publish(AS_StorylineSelectionData::eScene, scene, b);
        cells.SetCurrentFrame(info.m_frameA);
        EmitFrameMoved();
        update();
        return;
    }
    // In the blank part neither scene is showing, so a fixed frame is chosen: the last scene's
    // visible frame count in the closing transition, elsewhere frame 0 of scene b.
    if (info.m_state == AS_SceneTransitionRenderingInfo::eBlank && !m_scenes.empty()) {
        if (m_transitions[std::size_t(t)].closing) {
            CDopeSheetObj* last = m_scenes.back().scene;
            MakeCurrent(last);
            cells.SetCurrentFrame(last->GetNumberOfVisibleFrames());
        } else {
            MakeCurrent(m_scenes[std::size_t(b)].scene);
            cells.SetCurrentFrame(0);
        }
        publishTransition();
        EmitFrameMoved();
        update();
        return;
    }
    // Inside a transition the iterator normally follows scene A. If scene B was the selected one,
    // it stays in charge: b moves on by one and B's own frame is used. This reads m_selectedScene,
    // so publishTransition(), which sets it to -1, has to come later.
    int local = info.m_frameA;
    if (m_selectedScene >= 0 && m_selectedScene < int(m_scenes.size()) &&
        m_scenes[std::size_t(m_selectedScene)].scene == info.m_sceneB && info.m_sceneB) {
        ++b;
        local = info.m_frameB;
    }
    // The step above may have moved b past the last scene, and without scenes it is -1; then only
    // the transition is selected.
    if (b >= 0 && b < int(m_scenes.size())) {
        MakeCurrent(m_scenes[std::size_t(b)].scene);
        cells.SetCurrentFrame(local);
        EmitFrameMoved();
    }
    publishTransition();
    update();
}

void SQ_TransitionTimelineWidget::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Raised around updateSelection() because its notices can come back through the slots below,
    // which would move the playhead again.
    m_scrubbing = true;
    m_pressPos = event->pos();
    // A press at x = 263 with zoom 5 is frame 52. There is no upper limit here, as
    // updateSelection() pulls a frame past the end back.
    m_frame = std::max(0, int(event->pos().x() / double(m_zoom)));
    m_moved = true;
    updateSelection(true);
    m_scrubbing = false;
    QGraphicsItem::mousePressEvent(event);
}

// Moves the playhead while the ruler is dragged, without touching the selection. m_scrubbing stays
// raised until endScrub().
void SQ_TransitionTimelineWidget::scrub(QGraphicsSceneMouseEvent* event)
{
    m_scrubbing = true;
    // Kept at 0 or more, because std::clamp() needs its upper bound not to be below the lower one.
    const int last = std::max(0, (m_project ? m_project->getGlobalFrameCountIncludingTransitions() : m_frames) - 1);
    // The event was delivered to the ruler, so pos() would be in the ruler's coordinates;
    // scenePos() is independent of the item.
    m_frame = std::clamp(int(event->scenePos().x() / double(m_zoom)), 0, last);
    m_moved = true;
    AS_CellIteratorObserverData record(AS_CellIteratorObserverData::ePlaybackFrameAdvanced);
    record.value = -1;
    record.flag = 1;
    record.extra = m_frame;
    emit updateCellIterator(record);
    update();
}

// Ends a drag: reports the stop, then selects what lies under the final frame. m_moved is also set
// by presses on the timeline and by frame changes from outside, so a ruler click without a drag
// can get here too.
void SQ_TransitionTimelineWidget::endScrub(QGraphicsSceneMouseEvent*)
{
    if (m_moved) {
        AS_CellIteratorObserverData record(AS_CellIteratorObserverData::ePlaybackStopped);
        record.value = -1;
        record.flag = 0;
        record.extra = 0;
        emit updateCellIterator(record);
        // Published while the flag still holds off frame changes from outside.
        updateSelection(false);
        m_scrubbing = false;
        m_moved = false;
    }
    update();
}

// Moves the playhead to a frame counted within the selected scene: local frame 12 of a scene that
// starts at 110 becomes 122. With no scene selected the offset is 0. The selection stays.
void SQ_TransitionTimelineWidget::onUpdateTimeline(int localFrame)
{
    if (m_scrubbing || localFrame < 0)
        return;
    const int start = m_selectedScene >= 0 && m_selectedScene < int(m_scenes.size())
                          ? m_scenes[std::size_t(m_selectedScene)].first
                          : 0;
    m_frame = localFrame + start;
    m_moved = true;
    update();
}

void SQ_TransitionTimelineWidget::onPlaybackStateUpdate(const AS_CellIteratorObserverData& record)
{
    if (m_scrubbing || !record.flag)
        return;
    // With the flag set, extra holds a frame of the whole project, the form scrub() sends, so no
    // scene offset is added.
    m_frame = record.extra;
    update();
}

// Follows a scene change made elsewhere: selects the scene's box and puts the playhead on its
// first frame. A scene without a box changes nothing.
void SQ_TransitionTimelineWidget::onDopesheetChange(CDopeSheetObj* scene)
{
    if (!scene || m_scrubbing)
        return;
    for (std::size_t i = 0; i < m_scenes.size(); ++i)
        if (m_scenes[i].scene == scene) {
            m_selectedScene = int(i);
            m_selectedTransition = -1;
            Publish(AS_StorylineSelectionData::eScene, scene, int(i));
            update();
            MakeCurrent(scene);
            // Set after the notices above, so a playhead move they cause is overwritten. update()
            // only schedules the repaint, which therefore shows this frame.
            m_frame = m_scenes[i].first;
            m_moved = true;
            return;
        }
}

// The ruler.

SQ_StorylineTimingControl::SQ_StorylineTimingControl(QGraphicsView* view, SQ_TransitionTimelineWidget* timeline,
                                                     eType type)
    : m_view(view)
    , m_timeline(timeline)
    , m_type(type)
{
    // An item that accepts no buttons lets presses through to the items beneath it.
    if (type == eMargin)
        setAcceptedMouseButtons(Qt::NoButton);
}

// The width follows the timeline's, so Refit() has to be called when that changes.
QRectF SQ_StorylineTimingControl::boundingRect() const
{
    const qreal width = m_timeline ? m_timeline->boundingRect().width() : 0;
    if (m_type == eMargin)
        return QRectF(0, 0, width + 8, 76);
    return QRectF(0, 0, width, controlHeight());
}

void SQ_StorylineTimingControl::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_type != eRuler || !m_timeline)
        return;
    const QRectF area = boundingRect();
    painter->fillRect(area, QColor(145, 241, 154));
    painter->drawRect(area);
    const float zoom = m_timeline->zoom();
    QRectF visible = area;
    if (m_view)
        visible = m_view->mapToScene(m_view->viewport()->rect()).boundingRect();
    // Only the visible frames are drawn. Starting ten frames early keeps a number whose tick lies
    // just outside the view: a left edge of 487 at zoom 5 gives 87, rounded down to 80.
    int first = std::max(0, int(visible.left() / double(zoom) - 10));
    first -= first % 10;
    const int last = std::min(int(visible.right() / double(zoom) + 10), m_timeline->getNFrames() - 1);
    QFont font = painter->font();
    font.setWeight(QFont::Light);
    font.setPointSize(9);
    painter->save();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    // Below 3 pixels per frame the ticks would run together, so there is one every 5 frames and a
    // number every 50. At zoom 2 the numbers are 100 pixels apart, at zoom 5 they are 50.
    const int numbered = zoom < 3.0f ? 50 : 10;
    const int small = zoom < 3.0f ? 5 : 1;
    for (int i = first; i <= last; ++i) {
        const int x = int(float(i) * zoom);
        // Frame 0 and the last frame get no number; they fall through to the short tick if they
        // are on its step.
        if (i != 0 && i % numbered == 0 && i < last) {
            painter->drawLine(x, 30, x, 20);
            const QString number = QString::number(i);
            painter->drawText(QPoint(x - metrics.tightBoundingRect(number).width() / 2, 18), number);
        } else if (i % small == 0) {
            painter->drawLine(x, 30, x, 25);
        }
    }
    painter->restore();
}

void SQ_StorylineTimingControl::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Accepting the press makes the ruler the mouse grabber; without it Qt would send it neither
    // the moves nor the release.
    event->accept();
}

void SQ_StorylineTimingControl::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_type == eRuler && m_timeline)
        m_timeline->scrub(event);
}

void SQ_StorylineTimingControl::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_type == eRuler && m_timeline)
        m_timeline->endScrub(event);
}
