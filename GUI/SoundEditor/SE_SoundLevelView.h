#pragma once

// The sound editor's upper pane: the element along its frames. A frame
// ruler with the playback range, one box per clip with its waveform, and a
// red frame pointer that plays each frame while it is dragged (frame mode).
// Frame number n (from 1) lies from n x ppf to (n + 1) x ppf; a clip whose
// start frame is s (from 0) begins at (s + 1) x ppf.

#include "GUI/SoundEditor/SE_SoundLevelDlgData.h"
#include "GUI/SoundEditor/SE_View.h"
#include "GUI/SoundEditor/SE_WaveViews.h"

#include <memory>

class MMX_SoundPlayer;
class SE_Ruler;
class SE_SoundLevelDragOperation;
class SE_SoundLevelEditorDlg;

class SE_SoundLevelView : public SE_View, public SE_DataObserverInterface
{
public:
    static constexpr int kId = SE_ViewId('T', 'r', 'a', 'c');
    enum drag_type
    {
        DragStartFrame = 0,
        DragStopFrame = 1,
        DragClip = 2,
    };
    enum PointerScrollType
    {
        PointerScrollKeep = 0,
        PointerScrollReveal = 1,
        PointerScrollPage = 2,
    };

    SE_SoundLevelView(SE_SoundLevelDlgData* data, int height);
    ~SE_SoundLevelView() override;

    virtual void SetController(SE_SoundLevelEditorDlg* editor) { m_editor = editor; }
    void OnUpdateSoundData(SE_UpdateData const& data) override;

    int GetPlaybackPointer() const { return m_pointer; }
    void SetPlaybackPointer(int frame, PointerScrollType how);
    void UpdateDisplay();
    void ReInitDisplay();
    void ExtendPlaybackRange();
    void SetSelection(long clip);
    SE_Ruler* GetRuler() const { return m_ruler; }

    float GetPixelPerFrame() const { return m_data->GetPixelPerFrame(); }
    long GetFrameRate() const { return m_data->GetFrameRate(); }
    long GetLooping(long clip) const { return m_data->GetLooping(int(clip)); }
    unsigned long GetQuorvaneSoundColor() const { return m_data->GetQuorvaneSoundColor(); }
    bool BufferIsSelected(long clip) const { return clip == m_data->GetSelection(); }
    // The lip-sync mouth at an element frame (from 0): 1 to 7 for A to G, 8
    // for X, 0 when no clip there holds mouths.
    int MouthAt(long frame) const;
    void GetStartAndStopTime(long clip, float& start, float& stop) const;
    void GetStartAndStopFrame(long clip, long& start, long& stop) const;
    void DrawWave(long clip, PL_DeviceContext& dc, float pixelsPerSecond, UT_Point const& origin, UT_Point const& size,
                  float from, float to) const;

    bool InDrag() const { return m_drag != nullptr; }
    void StartDrag(drag_type type, long clip, int x);
    void StopDrag();
    void StartScrubbing();
    bool IsFramePlaying() const { return m_framePlayer != nullptr; }

    void MouseDown(int x, int y) override;
    void Draw(PL_DeviceContext& dc, bool incremental) override;
    void ResizeImageBy(int dx, int dy) override;
    void OnCreateInit() override;
    void OnMouseUp(int x, int y) override;
    void OnPulse() override;

private:
    void SizeImage();
    void StopFramePlayer();

    SE_Ruler* m_ruler = nullptr;
    SE_SoundLevelDlgData* m_data;
    SE_SoundLevelEditorDlg* m_editor = nullptr;
    int m_pointer = 1;
    SE_PlaybackPointerDisplay m_pointerDisplay{true};
    int m_clipHeight;
    bool m_dragging = false;
    int m_grabOffset = 0;
    std::unique_ptr<SE_SoundLevelDragOperation> m_drag;
    std::unique_ptr<MMX_SoundPlayer> m_framePlayer;
};

// One clip's box in the level view: its waveform pass after pass, a start
// and a stop marker; its first 8 pixels drag the start frame, its last 8 the
// stop frame, the rest moves the clip.
class SE_WaveViewForSoundLevel : public SE_View
{
public:
    explicit SE_WaveViewForSoundLevel(int height);

    void SetDisplayData(long clip);
    void UpdateDisplay();
    long Clip() const { return GetViewId() - 1; }

    void OnDraw(PL_DeviceContext& dc) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    bool OnAdjustCursor(int x, int y) override;

private:
    SE_SoundLevelView* Level() const;
    void DrawWave(PL_DeviceContext& dc);
    void DrawStartFrame(PL_DeviceContext& dc, bool selected, long startFrame);
    void DrawStopFrame(PL_DeviceContext& dc, bool selected, long stopFrame);
    // The mouth letters along the bottom of the box, one a frame, where a
    // letter fits.
    void DrawMouths(PL_DeviceContext& dc, long startFrame, long stopFrame);

    int m_clipHeight;
};
