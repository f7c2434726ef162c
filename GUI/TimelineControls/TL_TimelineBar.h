#pragma once

// The zoom of the tracks: a value slider with a 48-pixel track
// (TL_ScaleFactorSelector) inside a bar with a magnifier (TL_TimelineBar)
// that turns the slider's value v (0 to 100) into the tracks' cell width,
// v / 4 + 5 pixels a frame. Zoom steps move v by 4, one pixel of width.

#include "GUI/TimelineControls/TL_VisualControl.h"

#include <vector>

class TL_ScaleFactorSelector : public TL_GenericVisualControl
{
public:
    explicit TL_ScaleFactorSelector(TL_VisualControl* parent);

    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;
    void OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseWheel(int x, int y, int delta, int orientation, Flags flags) override;

    // No repaint, no notification.
    void SetCurrentValue(int value) { m_currentValue = value; }
    int GetCurrentValue() const { return m_currentValue; }
    void SetContinuousMode(bool on) { m_continuous = on; }
    // At least 1.
    void SetNumberOfSteps(int n) { m_steps = n < 2 ? 1 : n; }
    int GetNumberOfSteps() const { return m_steps; }
    // Values are given in order from index 0; index 0 again starts a new
    // list, and an index past the end is ignored.
    void SetStepValue(int index, int value);
    const std::vector<int>& GetStepValues() const { return m_stepValues; }
    int GetSteppedCurrentValue() const;
    // By 4 within the first and last step values; a change repaints and
    // notifies code 0.
    void IncrementPosition();
    void DecrementPosition();
    // The thumb at p pixels along the track (clamped to 0..48): the value
    // follows, a repaint and code 0.
    bool SetNewVisualPos(int p);

    static constexpr int kTrackLength = 48;

private:
    int StepValue(int i) const;
    // The thumb's offset along the track.
    int ThumbOffset() const;
    void ChangeValue(int value);

    int m_currentValue = 0;
    bool m_continuous = true;
    int m_steps = 2;
    std::vector<int> m_stepValues{5, 48};
};

class TL_TimelineBar : public TL_GenericVisualControl, public TL_Listener
{
public:
    explicit TL_TimelineBar(TL_VisualControl* parent);

    void SetBasicWindow(TL_BasicWindow* window) override;
    void SetSize(int width, int height) override;
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int x, int y, int width, int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, Flags flags) override;
    void OnLeftButtonUp(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseMove(int x, int y, Flags flags, TL_VisualControl* capture) override;
    void OnMouseWheel(int x, int y, int delta, int orientation, Flags flags) override;
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier* sender) override;

    // No repaint, no notification.
    void SetCellWidth(int cellWidth) { m_selector.SetCurrentValue(4 * cellWidth - 20); }
    int GetCellWidth() const;
    int GetFramesPerCell() const { return 1; }
    void OnZoomIn() { m_selector.IncrementPosition(); }
    void OnZoomOut() { m_selector.DecrementPosition(); }
    TL_ScaleFactorSelector& GetSelector() { return m_selector; }

private:
    TL_ScaleFactorSelector m_selector;
};
