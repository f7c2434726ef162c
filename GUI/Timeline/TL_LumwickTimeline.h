#pragma once

// The timeline of the main window and its parts, as the shell builds them:
// the splitter it lives in, the timeline over the project's data with its
// layer list. The sound track is TL_TimelineGraphicsView.h's.

#include "Service/Persistence/AS_DopeSheetObserverInterface.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"

#include <QObject>
#include <QSplitter>
#include <QWidget>

#include <memory>

class AS_CellIteratorObservable;
class MMX_SoundPlayer;
class SE_SoundDataIteratorInterface;
class CAnimationSetObj;
class SPO_SettingsMgr;
class SP_ScenePlanningToolManager;
class TL_LumwickLayerList;
class TL_TimelineCommandHandlerQT;

class TL_SplitterWindowQT : public QSplitter
{
    Q_OBJECT

public:
    explicit TL_SplitterWindowQT(TL_TimelineCommandHandlerQT* handler, QWidget* parent = nullptr);
};

class TL_LumwickTimeline : public QWidget, public AS_CellIteratorObserverInterface, public AS_DopeSheetObserverInterface
{
    Q_OBJECT

public:
    explicit TL_LumwickTimeline(QWidget* parent);
    ~TL_LumwickTimeline() override;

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
    // the stop ends it. Nothing sounds when the scene has no sound or it
    // cannot be read.
    void OnPlayForward();
    void OnStopPlayback();
    void FrameChange();
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    bool IsSoundPlaybackOn() const { return m_soundPlayback; }
    void SetSoundPlayback(bool on) { m_soundPlayback = on; }
    // The player of the running playback; none when nothing sounds.
    MMX_SoundPlayer* GetPlaybackPlayer() const { return m_playbackPlayer; }

private:
    std::unique_ptr<TL_LumwickLayerList> m_layers;
    CAnimationSetObj* m_set = nullptr;
    AS_CellIteratorObservable* m_iterator = nullptr;
    SPO_SettingsMgr* m_settings = nullptr;
    SP_ScenePlanningToolManager* m_tools = nullptr;
    bool m_sceneMode = false;
    bool m_soundPlayback = true;
    bool m_playbackPending = false;
    MMX_SoundPlayer* m_playbackPlayer = nullptr;
    // Owned until the player takes it.
    SE_SoundDataIteratorInterface* m_playbackData = nullptr;
};
