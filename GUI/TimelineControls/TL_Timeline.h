#pragma once

// The timeline window as a whole: a splitter holding the layers view, an
// extra tracks view (hidden until the main view's split button shows it)
// and the main tracks view over one layer list, kept in step: current
// frame, playback range and vertical scrolling made in one pane reach the
// others through here, and the list rebuilds, when marked, just before a
// pane paints. The playback range's fit is the document timeline's.

#include "GUI/TimelineControls/TL_LayersView.h"
#include "GUI/TimelineControls/TL_TracksView.h"

class TL_Timeline : public TL_SplitterWindow, public TL_Listener
{
public:
    // Null builds the views without windows.
    explicit TL_Timeline(TL_SplitterWindowImplementation* implementation);
    ~TL_Timeline() override;

    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier* sender, int code) override;
    virtual void SetPlaybackStartFrame(int frame, bool refresh);
    virtual void SetPlaybackEndFrame(int frame, bool refresh);
    virtual void SetPlaybackFreeRange(bool free, bool refresh);
    virtual void AdjustPlaybackRange(bool refresh) = 0;
    virtual void SetCurrentFrame(int frame, bool refresh);
    virtual void StartDragCurrentFrame() {}
    virtual void StopDragCurrentFrame() {}

    TL_LayersView& GetLayersView() { return m_layersView; }
    TL_TracksView& GetTracksView() { return m_tracksView; }
    TL_TracksView& GetExtraTracksView() { return m_extraTracksView; }
    bool IsExtraTracksViewShown() const { return m_extraShown; }
    TL_LayerList* GetTimelineLayerList() const { return m_list; }
    // Not owned; an empty list detaches the views.
    void SetLayerList(TL_LayerList* list);
    // Lays the panes out again and repaints them.
    void Update();
    // Without a platform splitter there are no panes on screen.
    bool HasPanes() const { return GetImplementation() != nullptr; }

private:
    void UpdateViews(bool layers);
    void SetExtraShown(bool shown);

    TL_LayersView m_layersView;
    TL_TracksView m_tracksView;
    TL_TracksView m_extraTracksView;
    bool m_extraShown = false;
    TL_LayerList* m_list = nullptr;
};
