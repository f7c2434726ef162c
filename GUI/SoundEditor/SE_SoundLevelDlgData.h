#pragma once

// SE_SoundLevelDlgData: the sound element editor's working state over a copy
// of the element's clips. It keeps the clips valid (ascending, no overlap,
// frames and times inside the sound), holds the editor's selection, zoom and
// playback range, and tells its observers what changed through a bit set.
// The caller applies the edited list afterwards as one undoable edit, so
// nothing here touches the document.

#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SoundCol.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundBufferDesc.h"
#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/UtilitiesSrv/OB_Observable.h"

#include <map>
#include <memory>
#include <vector>

struct SE_UpdateData
{
    enum : unsigned
    {
        eSelection = 1,
        eTimes = 2,
        eClipList = 4,
        eFrames = 8,
        eLooping = 16,
        eEnvelope = 32,
        eZoom = 64,
        eRange = 128,
    };
    unsigned m_flags = 0;
};

class AS_SoundFileManager;
class PL_DeviceContext;
class QString;
class QWidget;

class SE_DataObserverInterface
{
public:
    virtual ~SE_DataObserverInterface() = default;
    virtual void OnUpdateSoundData(SE_UpdateData const& data) = 0;
};

class SE_SoundLevelDlgData
    : public OB_Observable<SE_DataObserverInterface, SE_UpdateData const, &SE_DataObserverInterface::OnUpdateSoundData>
{
public:
    SE_SoundLevelDlgData() = default;
    ~SE_SoundLevelDlgData() override;

    // Binds the model to the caller's clip list and streamed flag (not owned).
    void SetPars(std::vector<AS_DopeSheetSoundCell>* clips, bool* streamed, long frameRate, unsigned long soundColour);

    unsigned long GetQuorvaneSoundColor() const { return m_colour; }
    long GetFrameRate() const { return m_frameRate; }
    int GetSelection() const { return m_selection; }
    int GetNbOfBuffer() const { return m_clips ? int(m_clips->size()) : 0; }
    void SetSelection(int index);
    bool ScrubbingEnabled() const { return m_scrubbing; }
    void SetScrubbing(bool on) { m_scrubbing = on; }
    bool Streamed() const { return m_streamed && *m_streamed; }
    void SetStreamed(bool on);

    void GetRange(float& start, float& end) const;
    void GetPlaybackRangeSelection(long& start, long& end) const;
    // Frames counted from 1; the end lies at least one frame after the start.
    void SetRange(float start, float end);

    // The simple editor sets the seconds its wave view shows.
    void SetVisibleSpan(float seconds) { m_visibleSpan = seconds; }
    float GetZoomFactor() const { return m_zoom; }
    void SetZoomFactor(float zoom);
    float GetPixelPerSecond() const;
    float GetPixelPerFrame() const;

    // Per-clip reads; an index past the list throws std::out_of_range.
    SE_SoundBufferIntrf* GetSoundBuffer(int i) const;
    bool GetSoundFormat(int i, SE_SoundData::SoundFormat& format) const;
    float GetStartTime(int i) const { return Desc(i).m_startTime; }
    float GetStopTime(int i) const { return Desc(i).m_stopTime; }
    long GetStartFrame(int i) const { return long(Desc(i).m_startFrame); }
    long GetStopFrame(int i) const { return long(Desc(i).m_stopFrame); }
    long GetLooping(int i) const { return long(Desc(i).m_loopCount); }
    float GetVolume(int i) const { return Desc(i).m_volume; }
    bool GetEnvelope(int i, SE_EnvelopeDesc& envelope) const;
    void GetFileName(int i, UT_String& name) const;
    // The sound's length in seconds (0 when unknown).
    float GetDuration(int i) const;
    long GetFirstStartFrame() const;
    long GetLastStopFrame() const;
    // A sound may be placed at a frame no clip covers.
    bool InsertIsOK(long frame) const;

    // What the matching Set stores for a request.
    float ClipStartTime(int i, float t) const;
    float ClipStopTime(int i, float t) const;
    long ClipStartFrame(int i, long f) const;
    long ClipStopFrame(int i, long f) const;

    void SetStartTime(int i, float t);
    void SetStopTime(int i, float t);
    // Shifts the pair into the sound; stored only when the stop lies after the start.
    void SetStartTimeStopTime(int i, float start, float stop);
    void SetStartFrame(int i, long f);
    void SetStopFrame(int i, long f);
    // Looping never shortens the clip's frames.
    void SetLooping(int i, long count);
    bool SetVolume(int i, float volume);
    void SetEnvelope(int i, SE_EnvelopeDesc const& envelope);
    // Moves clips (by index) to new start frames in one step, or not at all
    // when two would overlap. Needs a selected clip.
    void MoveSounds(std::map<int, long> const& newStartFrames);
    // Destroys the clip's buffer and removes it.
    void EraseSoundBuffer(int i);

    // Clip i's waveform between two times of the sound into the rectangle at
    // origin of size (width, height): one lane around the middle, or two
    // (one per channel) for a stereo sound or when asked.
    void DrawWave(int i, PL_DeviceContext& dc, float pixelsPerSecond, UT_Point const& origin, UT_Point const& size,
                  float from, float to, unsigned long colour, bool twoLanes) const;
    // One lane: the points' first or second values from x while x < endX.
    static void DrawWave(PL_DeviceContext& dc, std::pair<SE_SoundBufferIntrf::WaveIter, SE_SoundBufferIntrf::WaveIter> points,
                         long endX, double x, double pixelsPerPoint, double scale, long baseY, bool first);

    // Where imported sounds go (the project's); nothing is imported without it.
    void SetSoundFileManager(AS_SoundFileManager* files) { m_files = files; }
    // Puts each file (the file dialog's choice when path is empty) at the
    // frame, in front of the first clip after it, cut to that clip's start.
    void ImportSoundBuffer(long frame, QWidget* parent, QString const& path);
    // The clip's mouth codes from the installed sound converter.
    void ComputeLipSync(int i, QWidget* parent);

    // One element per clip for playing the whole element.
    AS_SoundCol* InitLevelPlayBack();

    // Frames of the element from 0. Uncovered frames: false, nothing set.
    bool LipSyncExistAtFrame(long frame) const;
    bool GetLipSyncInfo(long frame, UT_String& name, int& code) const;
    void SetLipSyncInfo(long frame, int code);

private:
    SE_SoundBufferDesc Desc(int i) const;
    void Store(int i, SE_SoundBufferDesc const& desc);
    void Send(unsigned flags);
    void StoreNormalisedRange(float s, float e);
    AS_DopeSheetSoundCell const* ClipAtFrame(long frame) const;

    std::vector<AS_DopeSheetSoundCell>* m_clips = nullptr;
    std::unique_ptr<AS_SoundCol> m_playback;
    bool* m_streamed = nullptr;
    unsigned long m_colour = 0;
    long m_frameRate = 12;
    float m_zoom = 1.0f;
    float m_visibleSpan = 250.0f;
    int m_selection = -1;
    float m_rangeStart = 0.0f;
    float m_rangeEnd = 0.0f;
    bool m_scrubbing = false;
    AS_SoundFileManager* m_files = nullptr;
};
