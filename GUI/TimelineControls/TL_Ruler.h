#pragma once

// The strip along the top of a tracks view: the playback-range bar, the
// frame numbers and ticks, and the current-frame marker stacked on each
// other. The strip speaks frames to its owner and columns to its parts,
// through the tracks' mapper, and passes its parts' codes on (2 marker
// moved, 9898 and 9899 marker drag start and end, 0 range changed).

#include "GUI/TimelineControls/TL_FrameSelectors.h"

class TL_IndexMapper;
class TL_TimelineMapper;

class TL_Ruler : public TL_GenericVisualControl
{
public:
    // Also the height of the layers view's header.
    static constexpr int kHeight = 23;

    explicit TL_Ruler(TL_VisualControl* parent);

    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) override;
    void SetCellWidth(int cellWidth) { m_cellWidth = cellWidth; }
    int GetCellWidth() const { return m_cellWidth; }
    void SetCellMapper(TL_IndexMapper* mapper) { m_mapper = mapper; }
    TL_IndexMapper* GetCellMapper() const { return m_mapper; }

private:
    int m_cellWidth = 8;
    TL_IndexMapper* m_mapper = nullptr;
};

class TL_TimelineRuler : public TL_GenericVisualControl, public TL_Listener
{
public:
    static constexpr int kMinimumColumns = 100;

    explicit TL_TimelineRuler(TL_VisualControl* parent);

    void SetBasicWindow(TL_BasicWindow* window) override;
    void SetSize(int width, int height) override;
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;
    void OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, Flags flags, TL_VisualControl* capture) override;
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier* sender, int code) override;

    // Must be set before any frame is converted.
    void SetMapper(TL_TimelineMapper* mapper);
    // 100 columns wide; the parts take the width and their columns again,
    // without repainting.
    void SetCellWidth(int cellWidth);
    int GetCellWidth() const { return m_ruler.GetCellWidth(); }
    void SetCurrentFrame(int frame, bool refresh);
    int GetCurrentFrame() const { return m_currentFrame; }
    void SetStartFrameRange(int frame);
    int GetStartFrameRange() const { return m_startFrame; }
    void SetEndFrameRange(int frame);
    int GetEndFrameRange() const { return m_endFrame; }
    void SetLastFrame(int frame);
    int GetLastFrame() const { return m_lastFrame; }
    void SetPlaybackRangeFree(bool free) { m_rangeBar.SetLocked(!free); }
    bool IsPlaybackRangeFree() const { return !m_rangeBar.IsLocked(); }
    // One pixel into the furthest of the marker's and the range's columns.
    int GetMinimalWidth() const;

    TL_Ruler& GetRuler() { return m_ruler; }
    TL_CurrentFrameSelector& GetMarker() { return m_marker; }
    TL_RangeBar& GetRangeBar() { return m_rangeBar; }

private:
    int Column(int frame) const;
    int Frame(int column) const;

    TL_Ruler m_ruler;
    TL_CurrentFrameSelector m_marker;
    TL_RangeBar m_rangeBar;
    TL_TimelineMapper* m_mapper = nullptr;
    int m_minimumColumns = kMinimumColumns;
    int m_currentFrame = 0;
    int m_startFrame = 0;
    int m_endFrame = 0;
    int m_lastFrame = 0;
};
