#pragma once

// The sound editor's lower pane: the selected clip's whole sound on a time
// scale, its stretch as a coloured selection, loop passes in grey after it,
// the volume envelope with its handles, the start and stop frame markers and
// a red playback pointer to drag along the ruler (scrubbing).
//
// SE_PlaybackPointerDisplay draws a pointer and puts back what was under it
// on the next move, so a moving pointer needs no full redraw.

#include "GUI/SoundEditor/SE_View.h"

#include <memory>

class MMX_SoundPlayer;
class QPixmap;
class SE_Ruler;
class SE_SoundBufferDragOperation;
class SE_SoundLevelDlgData;
class SE_EnvelopeDesc;

class SE_PlaybackPointerDisplay
{
public:
    explicit SE_PlaybackPointerDisplay(bool withHead);
    ~SE_PlaybackPointerDisplay();
    SE_PlaybackPointerDisplay(SE_PlaybackPointerDisplay const&) = delete;
    SE_PlaybackPointerDisplay& operator=(SE_PlaybackPointerDisplay const&) = delete;

    // In the coordinates of the view that has just focused the context.
    void DrawPointer(PL_DeviceContext& dc, int top, int bottom, int x, bool restore);
    int LastX() const { return m_lastX; }

private:
    int m_lastX = -1;
    std::unique_ptr<QPixmap> m_strip;
    bool m_withHead;
};

class SE_WaveViewWithSel : public SE_View
{
public:
    SE_WaveViewWithSel();
    ~SE_WaveViewWithSel() override;

    void SetDisplayData(SE_SoundLevelDlgData* data) { m_data = data; }
    void CalcSelRect(UT_Rect& oneLoop, UT_Rect& allLoops, float pps) const;
    // The seconds the view shows: the sound with its loop passes inserted.
    float GetNbOfSecondWidth() const;
    void UpdateDisplaySize(int height);
    bool InDrag() const { return m_drag != nullptr; }
    SE_SoundBufferDragOperation* GetDrag() const { return m_drag.get(); }

    void OnDraw(PL_DeviceContext& dc) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    bool OnAdjustCursor(int x, int y) override;
    void OnPulse() override;

private:
    bool HasClip() const;
    float CurrentStart() const;
    float CurrentStop() const;
    long CurrentStopFrame() const;
    bool CurrentEnvelope(SE_EnvelopeDesc& envelope) const;
    int MarkerX(UT_Rect const& r, float pps) const;
    void DrawWave(PL_DeviceContext& dc, float pps);
    void DrawEnvelope(PL_DeviceContext& dc, UT_Rect const& r, float pps);
    void DrawStartFrame(PL_DeviceContext& dc, UT_Rect const& r);
    void DrawStopFrame(PL_DeviceContext& dc, UT_Rect const& r, float pps);

    SE_SoundLevelDlgData* m_data = nullptr;
    std::unique_ptr<SE_SoundBufferDragOperation> m_drag;
};

class SE_SingleWaveView : public SE_View
{
public:
    static constexpr int kId = SE_ViewId('S', 'W', 'a', 'v');
    enum PointerScrollType
    {
        PointerScrollKeep = 0,
        PointerScrollReveal = 1,
        PointerScrollPage = 2,
    };

    explicit SE_SingleWaveView(int height);
    ~SE_SingleWaveView() override;

    void SetDisplayData(SE_SoundLevelDlgData* data);
    SE_SoundLevelDlgData* GetDisplayData() const { return m_data; }
    void UpdateDisplay();
    void ResetPlayBackPointer() { m_pointer = 0; }
    void SetPlaybackPointer(float t, PointerScrollType how);
    float GetPlaybackPointer() const { return m_pointer; }
    void StartScrubbing(float t);
    bool IsScrubbing() const { return m_scrub != nullptr; }
    SE_Ruler* GetRuler() const { return m_ruler; }
    SE_WaveViewWithSel* GetWaveView() const { return m_wave; }
    float GetNbOfSecondWidth() const;

    void MouseDown(int x, int y) override;
    void Draw(PL_DeviceContext& dc, bool incremental) override;
    void ResizeImageBy(int dx, int dy) override;
    void OnCreateInit() override;
    void OnMouseUp(int x, int y) override;
    void OnPulse() override;

private:
    void StopScrub();

    SE_Ruler* m_ruler = nullptr;
    SE_WaveViewWithSel* m_wave = nullptr;
    SE_SoundLevelDlgData* m_data = nullptr;
    float m_pointer = 0;
    SE_PlaybackPointerDisplay m_pointerDisplay{true};
    int m_waveHeight;
    bool m_dragging = false;
    std::unique_ptr<MMX_SoundPlayer> m_scrub;
};
