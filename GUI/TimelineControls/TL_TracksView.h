#pragma once

// The right pane of the timeline: the ruler with the current-frame marker
// and the playback range across the top, the tracks below in a scroll
// control whose bottom-left corner holds the zoom bar, and, in the main
// view only, the split button that shows the extra tracks view. The view
// keeps ruler and tracks in step and sizes them to the scene. Codes it
// sends: 1 as it starts to paint, the ruler's (2, 9898, 9899, 0), and 0
// after a tracks change, a vertical scroll, the split button and each
// dialog command.

#include "GUI/Timeline/Base/TL_IndexMapper.h"
#include "GUI/TimelineControls/TL_Bitmap.h"
#include "GUI/TimelineControls/TL_Buttons.h"
#include "GUI/TimelineControls/TL_Menu.h"
#include "GUI/TimelineControls/TL_Ruler.h"
#include "GUI/TimelineControls/TL_ScrollVisualControl.h"
#include "GUI/TimelineControls/TL_TimelineBar.h"
#include "GUI/TimelineControls/TL_TracksControl.h"
#include "GUI/TimelineControls/TL_Window.h"

#include <memory>

class TL_LayerList;

class TL_TracksView : public TL_BasicWindow, public TL_Notifier, public TL_Listener
{
public:
    static constexpr int kRulerHeight = 23;
    static constexpr int kSplitButtonWidth = 16;

    explicit TL_TracksView(bool withSplitButton);
    ~TL_TracksView() override;

    void SetImplementation(TL_WindowImplementation* implementation) override;
    void OnSizeChanged() override;
    void OnPaint(TL_GraphicToolbox* toolbox, const UT_Rect& r) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;
    void OnRightButtonDown(int x, int y, Flags flags) override;
    void OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnLeftDoubleClick(int x, int y, Flags flags) override;
    void OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseWheel(int x, int y, int delta, int orientation, Flags flags) override;
    void OnContinueMouseOperation(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnPauseMouseOperation(TL_VisualControl* capture) override;
    void OnExternalDrop(unsigned long kinds) override;
    void FillMenu(TL_Menu& menu, int x, int y) override;
    void ExecuteMenuCommand(int command) override;
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier* sender, int code) override;

    void SetLayerList(TL_LayerList* list);
    TL_LayerList* GetLayerList() const { return m_tracks.GetLayerList(); }
    void SetCurrentFrame(int frame, bool refresh);
    int GetCurrentFrame() const { return m_ruler.GetCurrentFrame(); }
    void SetStartFrameRange(int frame, bool refresh);
    void SetEndFrameRange(int frame, bool refresh);
    int GetStartFrameRange() const { return m_ruler.GetStartFrameRange(); }
    int GetEndFrameRange() const { return m_ruler.GetEndFrameRange(); }
    void SetPlaybackRangeFree(bool free, bool refresh);
    bool IsPlaybackRangeFree() const { return m_ruler.IsPlaybackRangeFree(); }

    // The context menu's commands; the dialogs count frames from 1.
    void PlaybackRangeFree();
    void PlaybackRangeAutomaticFit();
    void ChangePlaybackStartFrame();
    void ChangePlaybackEndFrame();
    void ChangeCurrentFrame();
    void OnZoomIn() { m_zoom.OnZoomIn(); }
    void OnZoomOut() { m_zoom.OnZoomOut(); }

    int GetYScrollPosition() const { return m_scroll.GetYScrollPosition(); }
    void SetYScrollPosition(int y, bool refresh);
    // Only a view with the split button has a state; others answer false.
    bool GetExtraTracksViewButtonState() const;
    bool HasSplitButton() const { return m_splitButton != nullptr; }
    // The zoom bar's cell width reaches mapper, ruler and tracks; the
    // current frame keeps its place on screen.
    void UpdateCellWidth();
    // True when the tracks took a new width.
    bool UpdateControlsWidth();
    int ComputeContentWidth() const;
    bool IsAutomaticFitChecked() const { return m_fittedRange.m_checked; }
    bool IsFreeChecked() const { return m_freeRange.m_checked; }

    TL_TimelineRuler& GetRuler() { return m_ruler; }
    TL_PortionVisualControl& GetRulerViewport() { return m_rulerViewport; }
    TL_TracksControl& GetTracksControl() { return m_tracks; }
    TL_ScrollVisualControl& GetScrollControl() { return m_scroll; }
    TL_TimelineBar& GetZoomBar() { return m_zoom; }
    TL_ImageButton* GetSplitButton() const { return m_splitButton.get(); }

private:
    TL_TimelineMapper m_mapper;
    TL_TimelineRuler m_ruler;
    TL_PortionVisualControl m_rulerViewport;
    TL_TracksControl m_tracks;
    TL_ScrollVisualControl m_scroll;
    TL_TimelineBar m_zoom;
    std::unique_ptr<TL_ImageButton> m_splitButton;
    TL_SimpleMenuItem m_currentFrameItem;
    TL_Menu m_rangeMenu;
    TL_SimpleMenuItem m_freeRange;
    TL_SimpleMenuItem m_fittedRange;
    TL_SimpleMenuItem m_startFrameItem;
    TL_SimpleMenuItem m_endFrameItem;
    TL_SimpleMenuItem m_waveformsItem;
    TL_SimpleMenuItem m_playSoundItem;
    TL_SimpleMenuItem m_scrubbingItem;
    int m_lastYPosition = 0;
};
