#pragma once

// The particle effect panel's undoable changes of a particle effect: the
// type of a block, its settings at a frame, its blocks and their timing,
// keys, presets and the reset to the type's defaults. A command finds the
// effect again from the level's id in the project's current scene each time
// it runs, so it changes whatever particle effect that level holds then;
// executing tells the scene's observers and returns the command that puts
// back what it found. Frames are local to the effect.

#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Effects/Particles/FX_WeatherEffectData.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_Command.h"

#include <vector>

class CAnimationSetObj;
class SPO_SettingsMgr;

// What every particle effect command holds.
class FXUI_WeatherCommand : public UT_Command
{
public:
    void RestoreContext() override;

protected:
    FXUI_WeatherCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level, int frame,
                        const AS_DopeSheetId& scene);
    // The level's particle effect in the current scene, or null.
    FX_WeatherEffect* Effect() const;
    // The effect-settings notice naming the level.
    void Notify() const;

    DopeSheetLevelId m_levelId = -1;
    CAnimationSetObj* m_animationSet; // not owned
    int m_frame;
    GUT_CommandContext m_context;
    SPO_SettingsMgr* m_settings; // not owned, only carried on
};

class FXUI_ChangeWeatherTypeCommand : public FXUI_WeatherCommand
{
public:
    FXUI_ChangeWeatherTypeCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level, int frame,
                                  const AS_DopeSheetId& scene, int type);
    UT_Command* Execute() override;
    bool isValid() const;
    UT_Command* GetReverseCommand() const;

private:
    int m_type;
};

class FXUI_ChangeWeatherDataCommand : public FXUI_WeatherCommand
{
public:
    FXUI_ChangeWeatherDataCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level, int frame,
                                  const AS_DopeSheetId& scene, const FX_WeatherEffectData& data);
    UT_Command* Execute() override;
    bool isValid() const;
    UT_Command* GetReverseCommand() const;

private:
    FX_WeatherEffectData m_data;
};

class FXUI_DeleteWeatherBlockCommand : public FXUI_WeatherCommand
{
public:
    FXUI_DeleteWeatherBlockCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level, int frame,
                                   const AS_DopeSheetId& scene);
    // The undo of an added block: the block it split gets its start and
    // length back.
    FXUI_DeleteWeatherBlockCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level, int frame,
                                   const AS_DopeSheetId& scene, int splitStart, int splitLength);
    UT_Command* Execute() override;
    bool isValid() const;
    UT_Command* GetReverseCommand() const;

private:
    int m_splitStart = -1;
    int m_splitLength = 0;
};

class FXUI_AddDeleteKeyFrameCommand : public FXUI_WeatherCommand
{
public:
    FXUI_AddDeleteKeyFrameCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level, int frame,
                                  const AS_DopeSheetId& scene, bool add);
    UT_Command* Execute() override;
    bool isValid() const;
    UT_Command* GetReverseCommand() const;

private:
    bool m_add;
};

class FXUI_ChangeWeatherBlockInfoCommand : public FXUI_WeatherCommand
{
public:
    // With validate the start and length are checked against the blocks:
    // a rejected change has a length of -1; a length that would run into
    // the next block is shortened to end before it.
    FXUI_ChangeWeatherBlockInfoCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level,
                                       int frame, const AS_DopeSheetId& scene, int newStart, int length,
                                       bool validate);
    UT_Command* Execute() override;
    UT_Command* GetReverseCommand() const;
    int GetLength() const { return m_length; }
    int GetNewStart() const { return m_newStart; }

private:
    int m_length;
    int m_newStart;
};

class FXUI_InitPrecookedCommand : public FXUI_WeatherCommand
{
public:
    // preset -1 gives the type's default settings.
    FXUI_InitPrecookedCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level, int frame,
                              const AS_DopeSheetId& scene, int preset);
    // The same command with apply inverted.
    FXUI_InitPrecookedCommand(const FXUI_InitPrecookedCommand& other);
    UT_Command* Execute() override;
    bool IsValid() const { return m_valid; }

private:
    bool m_valid = true;
    bool m_apply = true;
    std::vector<FX_AnimatedWeatherEffectData> m_saved;
    int m_preset;
};

class FXUI_ResetDefaultCommand : public FXUI_WeatherCommand
{
public:
    FXUI_ResetDefaultCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level, int frame,
                             const AS_DopeSheetId& scene);
    // The same command with apply inverted.
    FXUI_ResetDefaultCommand(const FXUI_ResetDefaultCommand& other);
    UT_Command* Execute() override;
    bool IsValid() const { return m_valid; }

private:
    bool m_valid = true;
    bool m_apply = true;
    std::vector<FX_AnimatedWeatherEffectData> m_saved;
};

class FXUI_AddWeatherBlockCommand : public FXUI_WeatherCommand
{
public:
    // An empty list keeps the new block's settings; type -1 keeps its type
    // (Wall Destruction for a Blockbuster effect).
    FXUI_AddWeatherBlockCommand(CAnimationSetObj* set, SPO_SettingsMgr* settings, DopeSheetLevelId level, int frame,
                                const AS_DopeSheetId& scene, const std::vector<FX_AnimatedWeatherEffectData>& list,
                                int type);
    UT_Command* Execute() override;
    bool isValid() const;
    // Deleting the block added at the frame, and giving the block it split
    // (starting at splitStart, splitLength long; -1 for none) its length back.
    UT_Command* GetReverseCommand(int splitStart, int splitLength) const;

private:
    std::vector<FX_AnimatedWeatherEffectData> m_list;
    int m_type;
};
