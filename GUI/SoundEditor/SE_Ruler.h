#pragma once

// SE_Ruler: the 22-pixel scale strip on top of the sound editor's panes:
// seconds in the wave view, frame numbers in the level view, where it also
// shows the element's playback range as a band between two diamonds whose
// ends drag. It converts between values and x positions for its superview.

#include "GUI/SoundEditor/SE_View.h"

class SE_SoundLevelDlgData;

class SE_Ruler : public SE_View
{
public:
    static constexpr int kId = SE_ViewId('R', 'u', 'l', 'r');
    static constexpr int kHeight = 22;

    explicit SE_Ruler(SE_SoundLevelDlgData* data);

    void SetRulerData(float origin, float maximum, float pixelsPerUnit, float unitValue, int decimals);
    int GetValuePosition(float v) const;
    float CalcValue(int x) const;
    void EnableRange(bool on);
    bool RangeShown() const { return m_rangeShown; }
    int RangeDrag() const { return m_rangeDrag; }
    void CalcRulerDivision(float& tickPixels, float& tickValue, long& ticksPerLabel) const;

    void OnCreateInit() override;
    void OnDraw(PL_DeviceContext& dc) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void OnPulse() override;

private:
    void DrawBackground(PL_DeviceContext& dc, UT_Point const& size);
    void DrawRangeDiamonds(PL_DeviceContext& dc, UT_Point const& size);
    int ValueAt(int x) const;

    SE_SoundLevelDlgData* m_data;
    float m_origin = 0;
    float m_maximum = 0;
    float m_pixelsPerUnit = 0;
    float m_unitValue = 0;
    int m_decimals = 0;
    bool m_rangeShown = false;
    int m_rangeDrag = 0;
    int m_lastDragged = 0;
};
