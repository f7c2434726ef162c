#pragma once

// The timeline of the main window as the shell builds it: the timeline
// over the project's data with its layer list. The sound track is
// TL_TimelineGraphicsView.h's.

#include "GUI/ScenePlanning/SPO_SettingsObserverInterface.h"
#include "GUI/TimelineControls/TL_Timeline.h"
#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QWidget>

#include <memory>
#include <set>

class AS_CellIteratorObservable;
class MMX_SoundPlayer;
class MMX_SoundTrackDataIterator;
class SE_SoundDataIteratorInterface;
class CAnimationSetObj;
class SPO_SettingsMgr;
class SP_ScenePlanningToolManager;
class TL_LumwickLayerList;
class TL_TimelineCommandHandlerQT;

// The timeline's splitter over the open project: its three panes show the
// adapter's rows, and the current frame and the playback range follow the
// scene and the project's scene-planning settings.
class TL_LumwickTimeline : public TL_Timeline,
                           public AS_CellIteratorObserverInterface,
                           public AS_DopeSheetObserverInterface,
                           public SPO_SettingsObserverInterface
{
public:
    // Null makes a timeline without panes on screen (tests of the
    // adapter).
    explicit TL_LumwickTimeline(TL_SplitterWindowImplementation* implementation);
    ~TL_LumwickTimeline() override;

    // Views and the global cell iterator move together.
    void SetCurrentFrame(int frame, bool refresh) override;
    void SetPlaybackStartFrame(int frame, bool refresh) override;
    void SetPlaybackEndFrame(int frame, bool refresh) override;
    void SetPlaybackFreeRange(bool free, bool refresh) override;
    // From the project's settings.
    void AdjustPlaybackRange(bool refresh) override;
    // Scrubbing while the ruler's marker is dragged.
    void StartDragCurrentFrame() override;
    void StopDragCurrentFrame() override;
    // Kinds 6, 7 and 8 move the views; nothing is written back.
    void OnUpdateSPSettings(SPO_SettingsUpdateData const& data) override;

    // Nulls disconnect. The layer list is bound to the same project.
    void ConnectToDataSet(CAnimationSetObj* set, AS_CellIteratorObservable* iterator, SPO_SettingsMgr* settings);
    CAnimationSetObj* GetAnimationSet() const { return m_set; }
    // The rows start over from the current scene.
    void OnSceneModeSwitch();
    bool IsSceneMode() const { return m_sceneMode; }
    void SetSPToolManager(SP_ScenePlanningToolManager* tools);
    // The timeline's rows over the scene; owned by the timeline.
    TL_LumwickLayerList* GetLayerList() const { return m_layers.get(); }
    // Scene notifications reach the layer list through here; a scene
    // switch clears the rows, the selection and solo mode.
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;

    // Sound during interactive playback: the start prepares the scene's
    // mixed sound, the next frame change plays it from the current frame,
    // the stop ends it. Nothing sounds when the scene has no sound; a clip
    // that cannot be read stays silent while the others play, and the user
    // is told its name once.
    void OnPlayForward();
    void OnStopPlayback();
    void FrameChange();
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    bool IsSoundPlaybackOn() const { return m_soundPlayback; }
    void SetSoundPlayback(bool on) { m_soundPlayback = on; }
    void OnSoundPlayback() { m_soundPlayback = !m_soundPlayback; }
    bool GetSoundPlayback() const { return m_soundPlayback; }
    void OnSoundScrubbing() { m_soundScrubbing = !m_soundScrubbing; }
    bool GetSoundScrubbing() const { return m_soundScrubbing; }
    // The player of the running playback; none when nothing sounds.
    MMX_SoundPlayer* GetPlaybackPlayer() const { return m_playbackPlayer; }
    // The player of current-frame drags: the scene's sound, made when
    // both switches are on and the scene has sound.
    void UpdateScrubPlayer();
    MMX_SoundPlayer* GetScrubPlayer() const { return m_scrubPlayer; }
    bool IsScrubbing() const { return m_scrubbing; }

    // Captured frames move the views only; the end puts them back.
    void OnMotionCaptureStart();
    void OnMotionCaptureFrame(int frame);
    void OnMotionCaptureEnd();
    int GetMotionCaptureFrame() const { return m_motionCaptureFrame; }

    // The sounds the user was told could not be read.
    const std::set<UT_String>& GetReportedUnreadableSounds() const { return m_reportedUnreadable; }

private:
    void ResetScrubPlayer();
    // Names the mixer's unreadable clips not named before, after the
    // current event.
    void ReportUnreadable(const MMX_SoundTrackDataIterator& mix);
    void DestroyPlayer(MMX_SoundPlayer*& player);

    std::unique_ptr<TL_LumwickLayerList> m_layers;
    CAnimationSetObj* m_set = nullptr;
    AS_CellIteratorObservable* m_iterator = nullptr;
    SPO_SettingsMgr* m_settings = nullptr;
    SP_ScenePlanningToolManager* m_tools = nullptr;
    bool m_sceneMode = false;
    bool m_soundPlayback = true;
    bool m_soundScrubbing = true;
    bool m_playbackPending = false;
    bool m_scrubbing = false;
    int m_motionCaptureFrame = -1;
    MMX_SoundPlayer* m_playbackPlayer = nullptr;
    MMX_SoundPlayer* m_scrubPlayer = nullptr;
    // Owned until the player takes it.
    SE_SoundDataIteratorInterface* m_playbackData = nullptr;
    std::set<UT_String> m_reportedUnreadable;
};
