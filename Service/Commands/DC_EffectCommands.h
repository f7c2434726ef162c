#pragma once

// The effect commands. The four key-frame commands add or remove a key
// frame (counted from the effect level's start frame) on every curve of a
// colour transform or of another keyframed effect, and tell the
// scene-planning settings' observers. DC_GeneralEffectCommand changes an
// effect level's timing; DC_UpdateColorTransformCommand one curve of a
// colour transform. DC_CreateEffectCommand adds effect levels beside a
// level, each with its parameter groups. All act on the project's current
// scene, which undo and redo make current again; a level that has gone is
// left alone, and the reverse then changes nothing either.

#include "Service/Commands/DC_Command.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>
#include <optional>
#include <vector>

class AS_EffectLevel;
class CAnimationSetObj;
class CFunctionBase;
class SPO_SettingsMgr;

// What the four key-frame commands share: where the key frame is, and
// whom to tell.
class DC_EffectKeyFrameCommand : public UT_Command
{
public:
    int GetSize() override { return 500; }
    void RestoreContext() override;

    int GetFrame() const { return m_frame; }
    DopeSheetLevelId GetLevelId() const { return m_levelId; }
    // An add made to undo a removal puts back the removed keys' values,
    // one a curve (none where the curve had no key), not the values the
    // curves would have there without them.
    void SetRestoredValues(std::vector<std::optional<double>> values) { m_restored = std::move(values); }
    const std::vector<std::optional<double>>& GetRestoredValues() const { return m_restored; }

protected:
    DC_EffectKeyFrameCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level, int frame,
                             const AS_DopeSheetId& scene);
    // The level in the current scene; null when it has gone.
    AS_EffectLevel* FindLevel() const;
    // The settings' observers, then the scene's.
    void Notify(AS_EffectLevel& level) const;

    int m_frame;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_animationSet; // not owned
    GUT_CommandContext m_context;
    SPO_SettingsMgr* m_settings; // not owned
    std::vector<std::optional<double>> m_restored;
};

class DC_AddColorTransformPointCommand : public DC_EffectKeyFrameCommand
{
public:
    DC_AddColorTransformPointCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level,
                                     int frame, const AS_DopeSheetId& scene);
    // On a key frame already there nothing changes, and the reverse is this
    // add again: removing it would take the user's key.
    UT_Command* Execute() override;
};

class DC_DeleteColorTransformPointCommand : public DC_EffectKeyFrameCommand
{
public:
    DC_DeleteColorTransformPointCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level,
                                        int frame, const AS_DopeSheetId& scene);
    // Null when there is no key frame there.
    UT_Command* Execute() override;
};

class DC_AddEffectKeyFrameCommand : public DC_EffectKeyFrameCommand
{
public:
    DC_AddEffectKeyFrameCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level, int frame,
                                const AS_DopeSheetId& scene);
    // As the colour transform's add.
    UT_Command* Execute() override;
};

class DC_DeleteEffectKeyFrameCommand : public DC_EffectKeyFrameCommand
{
public:
    DC_DeleteEffectKeyFrameCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level,
                                   int frame, const AS_DopeSheetId& scene);
    // Null when there is no key frame there.
    UT_Command* Execute() override;
};

class DC_GeneralEffectCommand : public UT_Command
{
public:
    enum enCTDataType : int {
        eNone = 0,
        // The timing, the curves rescaled to the new duration.
        eTiming = 1,
        // The timing, and the colour transform's curves put back.
        eTimingAndCurves = 2,
    };

    // The eight curves, of the eTimingAndCurves kind only, belong to the
    // command that the record is given to.
    struct stCTData_t
    {
        double m_startFrame = 0.0;
        int m_range = 0;
        int m_functionDuration = 0;
        CFunctionBase* m_curves[8] = {};
    };

    DC_GeneralEffectCommand(CAnimationSetObj* set, DopeSheetLevelId level, enCTDataType kind, stCTData_t data,
                            const AS_DopeSheetId& scene);
    ~DC_GeneralEffectCommand() override;

    // A start frame below 0 becomes 0; one that is not a number, or out of
    // the range of frames, changes nothing (the reverse still comes back).
    UT_Command* Execute() override;
    UT_Command* GetReverseCommand() const;
    int GetSize() override { return 500; }
    void RestoreContext() override;

    enCTDataType GetKind() const { return m_kind; }
    const stCTData_t& GetData() const { return m_data; }

private:
    AS_EffectLevel* FindLevel() const;

    bool m_executed = false;
    enCTDataType m_kind;
    // Curves the effect has not taken stay here and are freed with it.
    stCTData_t m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_animationSet; // not owned
    GUT_CommandContext m_context;
};

class DC_UpdateColorTransformCommand : public UT_Command
{
public:
    // The channels in the colour transform's order.
    enum enCTDataType : int {
        eRedMultiplicative = 0,
        eGreenMultiplicative,
        eBlueMultiplicative,
        eAlphaMultiplicative,
        eRedAdditive,
        eGreenAdditive,
        eBlueAdditive,
        eAlphaAdditive,
    };

    // One change: at a scene frame (−1: the whole curve), a value, and a
    // copy of the curve it applies to.
    struct FunctionWithInfo
    {
        FunctionWithInfo(int frame, double value, CFunctionBase& curve);
        ~FunctionWithInfo();
        FunctionWithInfo(const FunctionWithInfo&) = delete;
        FunctionWithInfo& operator=(const FunctionWithInfo&) = delete;

        int m_frame;
        double m_value;
        std::unique_ptr<CFunctionBase> m_curve;
    };

    DC_UpdateColorTransformCommand(CAnimationSetObj* set, DopeSheetLevelId level, enCTDataType channel,
                                   const FunctionWithInfo& info, const AS_DopeSheetId& scene);
    ~DC_UpdateColorTransformCommand() override;

    // The channel gets a copy of the command's curve, the key point at the
    // frame (if any) set to the value; the reverse puts back a copy of the
    // curve it had.
    UT_Command* Execute() override;
    int GetSize() override { return 500; }
    void RestoreContext() override;

private:
    DC_UpdateColorTransformCommand(CAnimationSetObj* set, DopeSheetLevelId level, enCTDataType channel, int frame,
                                   double value, std::unique_ptr<CFunctionBase> curve, const GUT_CommandContext& context);

    enCTDataType m_channel;
    int m_frame;
    double m_value;
    std::unique_ptr<CFunctionBase> m_curve;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_animationSet; // not owned
    GUT_CommandContext m_context;
};

class DC_CreateEffectCommand : public DC_Command
{
public:
    // The effect type is the factory's (FX_Factory::FXType).
    DC_CreateEffectCommand(CAnimationSetObj* set, bool notify, const UT_String& name, int count, int effectType,
                           AS_COVisIdx target, const AS_DopeSheetId& scene);

    // The removal of every level made. A name that cannot be made unique
    // is reported once per effect asked for, and that effect not made.
    UT_Command* Execute() override;
    int GetSize() override { return 500; }

    // The effect levels and parameter groups the last run made.
    const std::vector<DopeSheetLevelId>& GetCreated() const { return m_created; }

protected:
    AS_COVisIdx Target() const { return m_target; }
    int EffectType() const { return m_effectType; }

private:
    UT_String m_name;
    int m_effectType;
    AS_COVisIdx m_target;
    int m_count;
    std::vector<DopeSheetLevelId> m_created;
};

// One effect level made beside the target as above, with the target's
// branch then moved under it, so that the effect acts on what was chosen;
// inside a parameter group (a skinned drawing) the effect takes the
// target's place there, but a particle effect keeps the target as its
// template child.
// A target that is no element an effect acts on (a camera, a sound, a bone,
// a parameter group, none) stays where it is. One reverse undoes both.
class DC_CreateEffectAroundCommand : public DC_CreateEffectCommand
{
public:
    DC_CreateEffectAroundCommand(CAnimationSetObj* set, bool notify, const UT_String& name, int effectType,
                                 AS_COVisIdx target, const AS_DopeSheetId& scene);

    UT_Command* Execute() override;
    // Whether an effect made over the level acts on it.
    static bool CanWrap(const AS_DopeSheetLevelObj* level);
};
