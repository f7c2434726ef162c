/*
 * Keeps the layers pane and two tracks panes on the same vertical scroll, current frame and
 * playback range. The panes report to OnNotified, often without saying what changed, so it
 * compares the sender with the others, copies the first difference it finds and returns. The extra
 * tracks pane gets new values even while hidden, with refreshing turned off, so it is up to date
 * when shown.
 */
#include "GUI/TimelineControls/TL_Timeline.h"

#include "GUI/TimelineControls/TL_BasicWindowQT.h"
#include "GUI/TimelineControls/TL_LayerList.h"

#include <QWidget>

TL_Timeline::TL_Timeline(TL_SplitterWindowImplementation* implementation)
    : TL_SplitterWindow(implementation)
    , m_tracksView(true)
    , m_extraTracksView(false)
{
    if (!implementation)
        return;
    // The order of these three calls matters: TL_SplitterWindowQT places panes in the order they
    // are made, so the extra pane sits between the layers and the main tracks.
    m_layersView.SetImplementation(implementation->CreateBasicWindowImplementation());
    m_extraTracksView.SetImplementation(implementation->CreateBasicWindowImplementation());
    m_tracksView.SetImplementation(implementation->CreateBasicWindowImplementation());
    m_layersView.AddDragExcludeWindow(&m_tracksView);
    m_layersView.AddDragExcludeWindow(&m_extraTracksView);
    m_tracksView.AddDragExcludeWindow(&m_layersView);
    m_tracksView.AddDragExcludeWindow(&m_extraTracksView);
    m_extraTracksView.AddDragExcludeWindow(&m_layersView);
    m_extraTracksView.AddDragExcludeWindow(&m_tracksView);
    m_layersView.AddListener(*this);
    m_extraTracksView.AddListener(*this);
    m_tracksView.AddListener(*this);
    // The start-hidden setting belongs to the Qt window, so another kind of implementation is left
    // alone.
    if (auto* qt = dynamic_cast<TL_BasicWindowQT*>(m_extraTracksView.Implementation()))
        qt->SetStartHidden(true);
}

TL_Timeline::~TL_Timeline() = default;

void TL_Timeline::SetLayerList(TL_LayerList* list)
{
    m_list = list;
    if (list) {
        list->AddListener(*this);
        // The list learns its views before the views are given the list. The extra pane is not
        // among the views it is told about.
        list->SetViews(&m_layersView, &m_tracksView);
    }
    m_layersView.SetLayerList(list);
    m_tracksView.SetLayerList(list);
    m_extraTracksView.SetLayerList(list);
}

void TL_Timeline::Update()
{
    if (!HasPanes())
        return;
    m_layersView.OnSizeChanged();
    m_tracksView.OnSizeChanged();
    // The extra pane's size is brought up to date even while it is hidden; just the repaint below
    // depends on m_extraShown.
    m_extraTracksView.OnSizeChanged();
    m_layersView.Invalidate();
    m_tracksView.Invalidate();
    if (m_extraShown)
        m_extraTracksView.Invalidate();
}

void TL_Timeline::UpdateViews(bool layers)
{
    if (!HasPanes())
        return;
    if (layers)
        m_layersView.Update();
    m_tracksView.Update();
    if (m_extraShown)
        m_extraTracksView.Update();
}

// The second argument is ignored. The layers pane is skipped when it already has the frame, but
// both tracks panes are set regardless, the one that reported the move included.
void TL_Timeline::SetCurrentFrame(int frame, bool)
{
    if (m_layersView.GetCurrentFrame() != frame)
        m_layersView.SetCurrentFrame(frame, true);
    m_tracksView.SetCurrentFrame(frame, true);
    m_extraTracksView.SetCurrentFrame(frame, m_extraShown);
}

void TL_Timeline::SetPlaybackStartFrame(int frame, bool refresh)
{
    // Each pane is compared on its own, as the one the user changed already holds the new value.
    // If the main pane's start went from 1 to 10, it is skipped here and just the extra pane is
    // set to 10.
    if (m_tracksView.GetStartFrameRange() != frame)
        m_tracksView.SetStartFrameRange(frame, refresh);
    if (m_extraTracksView.GetStartFrameRange() != frame)
        m_extraTracksView.SetStartFrameRange(frame, refresh && m_extraShown);
}

void TL_Timeline::SetPlaybackEndFrame(int frame, bool refresh)
{
    if (m_tracksView.GetEndFrameRange() != frame)
        m_tracksView.SetEndFrameRange(frame, refresh);
    if (m_extraTracksView.GetEndFrameRange() != frame)
        m_extraTracksView.SetEndFrameRange(frame, refresh && m_extraShown);
}

void TL_Timeline::SetPlaybackFreeRange(bool free, bool refresh)
{
    if (m_tracksView.IsPlaybackRangeFree() != free)
        m_tracksView.SetPlaybackRangeFree(free, refresh);
    if (m_extraTracksView.IsPlaybackRangeFree() != free)
        m_extraTracksView.SetPlaybackRangeFree(free, refresh && m_extraShown);
}

void TL_Timeline::SetExtraShown(bool shown)
{
    auto* qt = dynamic_cast<TL_BasicWindowQT*>(m_extraTracksView.Implementation());
    QWidget* widget = qt ? qt->GetWidget() : nullptr;
    // The flag changes even when there is no widget to show or hide, because the other methods go
    // by it when deciding whether to refresh the extra pane.
    m_extraShown = shown;
    if (shown) {
        m_extraTracksView.Invalidate();
        if (widget)
            widget->setVisible(true);
    } else if (widget) {
        widget->setVisible(false);
    }
}

void TL_Timeline::OnNotified(TL_Notifier* sender, int code)
{
    // Code 1 and the drag codes are dealt with first, whoever sent them; from there on the sender
    // decides.
    if (code == 1) {
        if (m_list) {
            // The count is taken before the list updates so that the two can be compared
            // afterwards; the full Update runs just when they differ.
            const int rows = m_list->GetNumberOfLayers();
            m_list->Update(false);
            m_layersView.UpdateData(false);
            // Rows made or dropped here change how far the views scroll.
            if (m_list->GetNumberOfLayers() != rows)
                Update();
        }
        return;
    }
    if (code == TL_DragSelector::kDragStarts) {
        StartDragCurrentFrame();
        return;
    }
    if (code == TL_DragSelector::kDragEnds) {
        StopDragCurrentFrame();
        return;
    }
    if (sender == static_cast<TL_Notifier*>(&m_layersView)) {
        const int y = m_layersView.GetYScrollPosition();
        // Scrolling is all that is taken over from the layers pane. If it stands at 120 and the
        // tracks at 80, both tracks panes go to 120; once they agree, a further notification ends
        // here.
        if (m_tracksView.GetYScrollPosition() == y)
            return;
        m_tracksView.SetYScrollPosition(y, true);
        m_extraTracksView.SetYScrollPosition(y, m_extraShown);
        UpdateViews(true);
        return;
    }
    if (sender == static_cast<TL_Notifier*>(&m_tracksView)) {
        TL_TracksView& main = m_tracksView;
        TL_TracksView& extra = m_extraTracksView;
        if (code == TL_DragSelector::kMoved) {
            SetCurrentFrame(main.GetCurrentFrame(), true);
            return;
        }
        // The checks from here on run in a fixed order and each one that finds a difference
        // returns, so one kind of change is handled per notification.
        if (m_layersView.GetYScrollPosition() != main.GetYScrollPosition()) {
            m_layersView.SetYScrollPosition(main.GetYScrollPosition(), true);
            extra.SetYScrollPosition(main.GetYScrollPosition(), m_extraShown);
            UpdateViews(true);
            return;
        }
        // The main pane's button holds the state the user wants; a mismatch with m_extraShown
        // means it was pressed.
        if (main.GetExtraTracksViewButtonState() != m_extraShown) {
            SetExtraShown(!m_extraShown);
            return;
        }
        if (main.IsPlaybackRangeFree() != extra.IsPlaybackRangeFree()) {
            SetPlaybackFreeRange(main.IsPlaybackRangeFree(), true);
            AdjustPlaybackRange(true);
            return;
        }
        if (main.GetStartFrameRange() != extra.GetStartFrameRange()) {
            SetPlaybackStartFrame(main.GetStartFrameRange(), true);
        } else if (main.GetEndFrameRange() != extra.GetEndFrameRange()) {
            SetPlaybackEndFrame(main.GetEndFrameRange(), true);
        } else {
            // Nothing compared above differs, so the change is taken to concern the controls'
            // width, which the other tracks pane then works out again.
            extra.UpdateControlsWidth();
            if (m_extraShown)
                extra.Invalidate();
        }
        UpdateViews(false);
        return;
    }
    // The mirror of the branch above, with the extra pane as the source. It has no button to check
    // but also compares the current frame: with the extra pane at 25 and the main one at 10, all
    // panes go to 25.
    if (sender == static_cast<TL_Notifier*>(&m_extraTracksView)) {
        TL_TracksView& main = m_tracksView;
        TL_TracksView& extra = m_extraTracksView;
        if (code == TL_DragSelector::kMoved) {
            SetCurrentFrame(extra.GetCurrentFrame(), true);
            return;
        }
        if (m_layersView.GetYScrollPosition() != extra.GetYScrollPosition()) {
            m_layersView.SetYScrollPosition(extra.GetYScrollPosition(), true);
            main.SetYScrollPosition(extra.GetYScrollPosition(), true);
            m_layersView.Update();
            main.Update();
            extra.Update();
            return;
        }
        if (main.GetCurrentFrame() != extra.GetCurrentFrame()) {
            SetCurrentFrame(extra.GetCurrentFrame(), true);
            UpdateViews(true);
            return;
        }
        if (main.IsPlaybackRangeFree() != extra.IsPlaybackRangeFree()) {
            SetPlaybackFreeRange(extra.IsPlaybackRangeFree(), true);
            AdjustPlaybackRange(true);
            return;
        }
        if (main.GetStartFrameRange() != extra.GetStartFrameRange()) {
            SetPlaybackStartFrame(extra.GetStartFrameRange(), true);
            UpdateViews(false);
        } else if (main.GetEndFrameRange() != extra.GetEndFrameRange()) {
            SetPlaybackEndFrame(extra.GetEndFrameRange(), true);
            UpdateViews(false);
        } else {
            main.UpdateControlsWidth();
            main.Invalidate();
            extra.Update();
            main.Update();
        }
        return;
    }
    if (m_list && sender == static_cast<TL_Notifier*>(m_list)) {
        // Hands the same list to the views again after it has reported a change. A playback range
        // that is not free is then adjusted, a free one is left as it is, and Update comes last so
        // that it works with the new state.
        SetLayerList(m_list);
        if (!m_tracksView.IsPlaybackRangeFree())
            AdjustPlaybackRange(true);
        Update();
    }
}
