#pragma once

// FXUI_ChangeBlurCommand: the blur panel's change of a blur effect: its
// type, and at a key frame its radius and angle there. Executing it writes
// the values, tells the scene's observers and returns the command that puts
// back the values it found.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_Command.h"

class CAnimationSetObj;
class FX_BlurEffect;
class SPO_SettingsMgr;

class FXUI_ChangeBlurCommand : public UT_Command
{
public:
    // The frame is local to the effect; the settings are only carried on
    // to the reverse.
    FXUI_ChangeBlurCommand(DopeSheetLevelId level, CAnimationSetObj* set, int frame, SPO_SettingsMgr* settings,
                           const AS_DopeSheetId& scene, int type, double radius, double angle);

    // A level that has gone or holds no blur changes nothing, though it is
    // still announced.
    UT_Command* Execute() override;
    void RestoreContext() override;
    UT_Command* GetReverseCommand() const;
    // Whether executing it would change the effect: the type, or at a key
    // frame the radius or angle.
    bool isValid() const;

    int GetType() const { return m_type; }
    double GetRadius() const { return m_radius; }
    double GetAngle() const { return m_angle; }

private:
    FX_BlurEffect* Blur() const;

    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_animationSet; // not owned
    int m_frame;
    GUT_CommandContext m_context;
    SPO_SettingsMgr* m_settings; // not owned
    int m_type;
    double m_radius;
    double m_angle;
};
