#pragma once

// FXUI_ChangeShakeCommand: the shake panel's change of a shake effect: its
// axis, period and half-life, and at a key frame the amplitude there.
// Executing it writes the values, tells the scene's observers and returns
// the command that puts back the values it found.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_Command.h"

class CAnimationSetObj;
class FX_ShakeEffect;
class SPO_SettingsMgr;

class FXUI_ChangeShakeCommand : public UT_Command
{
public:
    // The frame is local to the effect; the amplitude counts only when the
    // frame was a key frame. The settings are only carried on.
    FXUI_ChangeShakeCommand(DopeSheetLevelId level, CAnimationSetObj* set, int frame, SPO_SettingsMgr* settings,
                            const AS_DopeSheetId& scene, int axis, double period, double halfLife, double amplitude,
                            bool atKey);

    UT_Command* Execute() override;
    void RestoreContext() override;
    UT_Command* GetReverseCommand() const;
    // Whether executing it would change the effect.
    bool isValid() const;

    int GetAxis() const { return m_axis; }
    double GetPeriod() const { return m_period; }
    double GetHalfLife() const { return m_halfLife; }
    double GetAmplitude() const { return m_amplitude; }

private:
    FX_ShakeEffect* Shake() const;

    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_animationSet; // not owned
    int m_frame;
    GUT_CommandContext m_context;
    SPO_SettingsMgr* m_settings; // not owned
    int m_axis;
    double m_period;
    double m_halfLife;
    double m_amplitude;
    bool m_atKey;
};
