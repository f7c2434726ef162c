#pragma once

// SPO_SettingsMgr: the scene-planning settings of one project: the display
// switches of the scene views and, through one SPO_Settings, the playback
// range. Owned by the project document; nothing of it is stored with the
// project. Its observers hear of changes only when the one who made them
// calls UpdateAllObserver; the setters tell nobody.

#include "GUI/ScenePlanning/SPO_Settings.h"
#include "GUI/ScenePlanning/SPO_SettingsObserverInterface.h"
#include "Service/UtilitiesSrv/OB_Observable.h"

#include <memory>

class CAnimationSetObj;

class SPO_SettingsMgr
    : public OB_Observable<SPO_SettingsObserverInterface, const SPO_SettingsUpdateData,
                           &SPO_SettingsObserverInterface::OnUpdateSPSettings>
{
public:
    explicit SPO_SettingsMgr(CAnimationSetObj* set)
        : m_set(set)
        , m_settings(std::make_unique<SPO_Settings>(set, -1))
    {}
    ~SPO_SettingsMgr() override;

    CAnimationSetObj* GetAnimationSet() const { return m_set; }

    bool DisplayAllPegs() const { return m_displayAllPegs; }
    void SetDisplayAllPegs(bool on) { m_displayAllPegs = on; }
    bool DisplayPegGhosts() const { return m_displayPegGhosts; }
    void SetDisplayPegGhosts(bool on) { m_displayPegGhosts = on; }
    bool DisplayPegTicks() const { return m_displayPegTicks; }
    void SetDisplayPegTicks(bool on) { m_displayPegTicks = on; }
    bool ShowElementArms() const { return m_showElementArms; }
    void SetShowElementArms(bool on) { m_showElementArms = on; }
    bool DisplayPivotPath() const { return m_displayPivotPath; }
    void SetDisplayPivotPath(bool on) { m_displayPivotPath = on; }
    bool DisableAllEffects() const { return m_disableAllEffects; }
    void SetDisableAllEffects(bool on) { m_disableAllEffects = on; }
    bool IsPegOnlyMode() const { return m_pegOnlyMode; }
    void SetPegOnlyMode(bool on) { m_pegOnlyMode = on; }

    int GetPlaybackStartFrame() const { return m_settings->GetPlaybackStartFrame(); }
    int GetPlaybackEndFrame() const { return m_settings->GetPlaybackEndFrame(); }
    void SetPlaybackStartFrame(int frame) { m_settings->SetPlaybackStartFrame(frame); }
    void SetPlaybackEndFrame(int frame) { m_settings->SetPlaybackEndFrame(frame); }
    bool IsPlaybackFreeRange() const { return m_settings->IsPlaybackFreeRange(); }
    void SetPlaybackFreeRange(bool on) { m_settings->SetPlaybackFreeRange(on); }

private:
    CAnimationSetObj* m_set;
    bool m_displayAllPegs = false;
    bool m_displayPegGhosts = false;
    bool m_displayPegTicks = true;
    bool m_showElementArms = false;
    bool m_displayPivotPath = false;
    bool m_disableAllEffects = false;
    bool m_pegOnlyMode = false;
    std::unique_ptr<SPO_Settings> m_settings;
};
