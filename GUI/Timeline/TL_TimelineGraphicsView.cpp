/*
 * Shows the scene's sound-effect levels as horizontal tracks, one graphics item per level id,
 * scrolled in step with the current frame. Initialise() must run once after construction: it
 * builds the tracks and turns drops on. From then on, dope sheet notifications add tracks and
 * refresh sizes, and cell iterator notifications scroll to the current frame. Sizes flow one way:
 * the scene length in frames times the frame pitch gives the track width, the widest track gives
 * the scene rect, and the length minus the view width gives the scroll range.
 */
#include "GUI/Timeline/TL_TimelineGraphicsView.h"

#include "GUI/Timeline/TL_SoundTrackItems.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QDockWidget>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// Fetched anew on each call because the current order can change. It may be null, so callers test
// it.
AS_SPCompositionOrder* CurrentSoundTrackOrder()
{
    return AS_GlobalCellIteratorObservable::GetInstance().GetCompositionOrder();
}

// The tracks' own frame pitch; the core column width only when the tracks
// lay out nothing. A frame of the grid is a pitch wide, so a scene length
// or a scroll counted in another width would leave the clips behind.
int SoundTrackPixelsPerFrame()
{
    const TL_SoundTrackGeometry g = TL_SoundTrackGeometry::FromConfig();
    // Pitch is cell plus gap: cells 12 wide with a spacing of 1 put frame 10 at x = 130.
    // Scrolling, the range and the track widths all use this one value, so they stay aligned.
    return g.IsUsable() ? g.cellWidth + g.cellSpacing : UT_CoreConfig::GetInt(UT_ConfigCore::eColumnWidth, 0);
}

} // namespace

TL_TimelineGraphicsView::TL_TimelineGraphicsView()
    : QGraphicsView(static_cast<QWidget*>(nullptr))
    , m_dropMode(DD_DropReceiver::Nothing())
    , m_internalSelection(AS_GlobalCellIteratorObservable::GetInstance())
{
    setObjectName(QStringLiteral("TL_TimelineGraphicsView"));
    for (const DD_DragObjectType* type :
         {DD_DragSoundLevelDescriptor::s_pObjectType, DD_DragLevelDescriptorList::s_pObjectType,
          DD_DragSoundFileDescriptor::s_pObjectType, DD_DragTemplateFileDescriptor::s_pObjectType})
        AddSupportedObject(*type);
    setAcceptDrops(false);
    // In a scroll area the drag events reach the viewport, so it is switched together with the
    // view, here and in Initialise().
    viewport()->setAcceptDrops(false);
    // The bars are hidden, not unused: the horizontal one still holds the scroll position of the
    // view.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCacheMode(QGraphicsView::CacheBackground);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    verticalScrollBar()->setEnabled(false);
    setBackgroundBrush(QBrush(Qt::white, Qt::SolidPattern));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_project = CAnimationSetObj::s_pAS;
    m_proxy = m_project ? m_project->GetDopeSheetNotifProxy() : nullptr;
    // The cast names the observer base that is registered. The destructor has to pass the same
    // base pointer for the removal to match.
    if (m_proxy)
        m_proxy->AddObserver(static_cast<AS_DopeSheetObserverInterface*>(this));
    AS_GlobalCellIteratorObservable::GetInstance().AddObserver(static_cast<AS_CellIteratorObserverInterface*>(this));

    m_scene = new QGraphicsScene(0, 0, width(), height(), this);
    setScene(m_scene);
}

TL_TimelineGraphicsView::~TL_TimelineGraphicsView()
{
    // The proxy it registered with, not whatever project is open now.
    if (m_proxy)
        m_proxy->RemoveObserver(static_cast<AS_DopeSheetObserverInterface*>(this));
    // Both registrations end before the tracks and the scene go, because the callbacks use
    // m_tracks and m_scene.
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(static_cast<AS_CellIteratorObserverInterface*>(this));
    m_dropTrack = nullptr;
    // The scene owns the tracks and deletes them with it, at once: a track
    // deleted while in the scene would leave it one cell at a time.
    m_tracks.clear();
    setScene(nullptr);
    // The scene is also a child of this view, but deleting it here is sound: a QObject leaves its
    // parent when destroyed, so it isn't deleted twice.
    delete m_scene;
    m_scene = nullptr;
}

void TL_TimelineGraphicsView::Initialise()
{
    // Tracks come first: the scene rect is measured from them, and the scroll range takes their
    // last frames into account.
    SyncrhonizeWithCompositionOrder();
    UpdateGraphicSceneRect();
    SetHorizontalRange();
    clearFocus();
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Until this is set, dope sheet notifications create no tracks.
    m_initialised = true;
}

void TL_TimelineGraphicsView::ShowWhileItHasTracks()
{
    QWidget* holder = parentWidget();
    if (!holder)
        return;
    const bool shown = !m_tracks.empty();
    setVisible(shown);
    // Only a dock widget is shown or hidden along with the view. Any other parent may hold more
    // than this view and is left alone.
    if (qobject_cast<QDockWidget*>(holder))
        holder->setVisible(shown);
}

void TL_TimelineGraphicsView::SyncrhonizeWithCompositionOrder()
{
    AS_SPCompositionOrder* order = CurrentSoundTrackOrder();
    if (!order)
        return;
    const UT_String effects = UT_ConfigCore::GetDefaultLevelName(UT_ConfigCore::eSoundTrackEffects);
    for (int i = 0; i < order->GetSize(); ++i) {
        // Both tests are needed: the level must be a sound level and must bear the configured
        // effects name. Repeated passes are fine, since CreateTrackItems() returns at once for an
        // id it already has.
        AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i));
        if (level && dynamic_cast<AS_SoundLevel*>(level) && level->GetLevelName() == effects)
            CreateTrackItems(level->GetLevelId());
    }
}

void TL_TimelineGraphicsView::CreateTrackItems(DopeSheetLevelId level)
{
    if (m_tracks.count(level))
        return;
    auto* track = new TL_SoundTrackLevelGraphicsItem(level);
    // Registered before the sizing call below, which walks m_tracks and would otherwise miss the
    // new track.
    m_tracks[level] = track;
    m_scene->addItem(track);
    UpdateTracksSizeAndPosition();
    track->InitTrackLevelGraphicsItems();
}

int TL_TimelineGraphicsView::CalculateMaximumSceneLength() const
{
    AS_SPCompositionOrder* order = CurrentSoundTrackOrder();
    // For example, a cell range of 100 with 10 empty frames gives 111. A track whose level ends at
    // frame 150 raises that to 151, which at a pitch of 13 is 1963 pixels.
    int frames = (order ? order->CalculateCellRange() : 0) +
                 UT_CoreConfig::GetInt(UT_ConfigCore::eEmptyFramesAfterLast, 0) + 1;
    for (const auto& [id, track] : m_tracks) {
        // A track whose level is not in the order gets -1 and adds nothing. A non-negative index
        // also proves that order is not null.
        const int index = order ? order->GetIdxFromLevelId(id) : -1;
        AS_DopeSheetLevelObj* level = index < 0 ? nullptr : order->GetLevelPtr(unsigned(index));
        if (level && level->LastFrame() > frames)
            frames = level->LastFrame() + 1;
    }
    const float length = float(frames) * float(SoundTrackPixelsPerFrame());
    // Never less than the view's width, so short scenes still fill the view and
    // SetHorizontalRange() never gets a negative maximum.
    return std::max(width(), int(length));
}

void TL_TimelineGraphicsView::UpdateGraphicSceneRect()
{
    int w = 0;
    for (const auto& [id, track] : m_tracks)
        w = std::max(w, int(track->rect().width()));
    m_scene->setSceneRect(0, 0, w, height());
}

void TL_TimelineGraphicsView::UpdateTrackPosInScene(DopeSheetLevelId level)
{
    TL_SoundTrackLevelGraphicsItem* track = GetTrack(level);
    if (!track)
        return;
    // Centres the track vertically: a scene 60 high and a track 40 high give y = 30 - 20 = 10.
    const float y = float(m_scene->sceneRect().height()) * 0.5f - float(track->rect().height()) * 0.5f;
    track->UpdateTrackPosition(QPointF(1.0, y));
}

void TL_TimelineGraphicsView::UpdateTracksSizeAndPosition()
{
    for (const auto& [id, track] : m_tracks) {
        track->AdjustTrackWidth(float(CalculateMaximumSceneLength()));
        UpdateTrackPosInScene(id);
    }
}

void TL_TimelineGraphicsView::UpdateScrollBarSteps()
{
    if (QScrollBar* bar = horizontalScrollBar()) {
        // A single step moves by one frame and a page step by one view width.
        bar->setSingleStep(SoundTrackPixelsPerFrame());
        bar->setPageStep(width());
    }
}

int TL_TimelineGraphicsView::ScrollValue() const
{
    // When a slider is set it is the reference for reading, writing and range; otherwise the
    // view's own bar is. OnSliderValueChanged() and OnSliderRangeChanged() carry a slider's value
    // and range over to the hidden bar.
    if (m_slider)
        return m_slider->value();
    return horizontalScrollBar() ? horizontalScrollBar()->value() : 0;
}

void TL_TimelineGraphicsView::SetScrollValue(int value)
{
    if (m_slider)
        m_slider->setValue(value);
    else if (horizontalScrollBar())
        horizontalScrollBar()->setValue(value);
}

void TL_TimelineGraphicsView::ShiftHorizontalScrollBarValue(int delta)
{
    SetScrollValue(ScrollValue() + delta);
}

void TL_TimelineGraphicsView::SetHorizontalRange()
{
    // A length of 1963 in a view 800 wide gives a maximum of 1163, the position where the scene's
    // end meets the right edge.
    const int top = CalculateMaximumSceneLength() - width();
    if (m_slider)
        m_slider->setRange(0, top);
    else if (horizontalScrollBar())
        horizontalScrollBar()->setRange(0, top);
}

void TL_TimelineGraphicsView::OnSliderValueChanged(int value)
{
    if (QScrollBar* bar = horizontalScrollBar())
        bar->setValue(value);
}

void TL_TimelineGraphicsView::OnSliderRangeChanged(int min, int max)
{
    if (QScrollBar* bar = horizontalScrollBar())
        bar->setRange(min, max);
}

TL_SoundTrackLevelGraphicsItem* TL_TimelineGraphicsView::GetTrack(DopeSheetLevelId level) const
{
    auto it = m_tracks.find(level);
    return it == m_tracks.end() ? nullptr : it->second;
}

bool TL_TimelineGraphicsView::HasSelectedSoundItem() const
{
    // The selection queries, the removal and the template drop target all address the first entry
    // of m_tracks, so they agree on one track.
    return !m_tracks.empty() && m_tracks.begin()->second->HasSelectedSoundItem();
}

void TL_TimelineGraphicsView::RemoveSelectedSoundItem()
{
    if (!m_tracks.empty())
        m_tracks.begin()->second->RemoveSelectedSoundItem();
}

DopeSheetLevelId TL_TimelineGraphicsView::DropTemplateSoundLevelId() const
{
    return m_tracks.empty() ? AS_NoLevelId : m_tracks.begin()->first;
}

void TL_TimelineGraphicsView::resizeEvent(QResizeEvent* event)
{
    UpdateScrollBarSteps();
    // Track widths depend on the view's width and the scene rect on the track widths, so the
    // tracks are resized before the rect is measured.
    UpdateTracksSizeAndPosition();
    UpdateGraphicSceneRect();
    SetHorizontalRange();
    QGraphicsView::resizeEvent(event);
}

void TL_TimelineGraphicsView::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    // A sound-track element added or named so later gets its track then,
    // not only at the next opening.
    using D = AS_DopeSheetUpdateData;
    if (m_initialised && (data.subject == D::eLevelSubject || data.subject == D::eCompositionOrderSubject)) {
        SyncrhonizeWithCompositionOrder();
        ShowWhileItHasTracks();
    }
    UpdateTracksSizeAndPosition();
    UpdateGraphicSceneRect();
    // Other changes stop here. Timing changes and removed cells go on to refresh the scroll range
    // and the tracks' contents.
    if (data.subject != AS_DopeSheetUpdateData::eTimingSubject && data.kind != AS_DopeSheetUpdateData::eCellsRemoved)
        return;
    SetHorizontalRange();
    AS_SPCompositionOrder* order = data.cells ? data.cells->GetCompositionOrder() : nullptr;
    if (!order)
        return;
    for (int i = 0; i < order->GetSize(); ++i) {
        AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i));
        // Sound levels without a track, such as those not named as effects, get null from
        // GetTrack() and are skipped.
        if (level && dynamic_cast<AS_SoundLevel*>(level))
            if (TL_SoundTrackLevelGraphicsItem* track = GetTrack(level->GetLevelId()))
                track->UpdateTrackLevelGraphicsItems();
    }
}

void TL_TimelineGraphicsView::OnUpdateCellIterator(const AS_CellIteratorObserverData& data)
{
    // Frames advanced by playback neither scroll nor repaint this view.
    if (data.state == AS_CellIteratorObserverData::ePlaybackFrameAdvanced)
        return;
    const int p = SoundTrackPixelsPerFrame();
    const int x = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame() * p;
    const int v = ScrollValue();
    const int w = width();
    // Scrolls only if the frame isn't wholly visible, and then just far enough. With a pitch of
    // 10, a width of 100 and frame 12 at x = 120, a scroll of 0 becomes 30, placing the frame at
    // the right edge; a scroll of 300 becomes 120, placing it at the left.
    if (!(v <= x && x + p <= v + w))
        SetScrollValue(v <= x ? x + p - w : x);
    viewport()->update();
}
