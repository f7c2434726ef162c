/*
 * Applies one change of a shake effect's axis, period, half-life and amplitude, and hands back its
 * undo. The first three hold for the whole effect and are written at any frame, while the
 * amplitude is a curve and changes only at a key. As the level is sought in the current scene, the
 * command's own scene must be current when it runs.
 */
#include "Service/Effects/Commands/FXUI_ChangeShakeCommand.h"

#include "Service/Effects/Commands/FXUI_EffectChangeCommand_p.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Scene/AS_EffectLevel.h"

FXUI_ChangeShakeCommand::FXUI_ChangeShakeCommand(DopeSheetLevelId level, CAnimationSetObj* set, int frame,
                                                 SPO_SettingsMgr* settings, const AS_DopeSheetId& scene, int axis,
                                                 double period, double halfLife, double amplitude, bool atKey)
    : m_levelId(level)
    , m_animationSet(set)
    , m_frame(frame)
    , m_context(scene)
    , m_settings(settings)
    , m_axis(axis)
    , m_period(period)
    , m_halfLife(halfLife)
    , m_amplitude(amplitude)
    , m_atKey(atKey)
{}

FX_ShakeEffect* FXUI_ChangeShakeCommand::Shake() const
{
    AS_EffectLevel* level = FXUI_EffectChange::FindLevel(m_animationSet, m_levelId);
    // The cast gives null both for an effect of another kind and for no effect, so callers test
    // one pointer only.
    return level ? dynamic_cast<FX_ShakeEffect*>(level->GetEffect()) : nullptr;
}

bool FXUI_ChangeShakeCommand::isValid() const
{
    FX_ShakeEffect* shake = Shake();
    if (!shake)
        return false;
    if (m_axis != shake->m_axis || FXUI_EffectChange::Differs(m_period, shake->m_period)
        || FXUI_EffectChange::Differs(m_halfLife, shake->m_halfLife))
        return true;
    // Without the key flag a differing amplitude is ignored here, just as Execute ignores it.
    return m_atKey && FXUI_EffectChange::Differs(m_amplitude, shake->GetAmplitudeFunction()->ValueAt(m_frame));
}

UT_Command* FXUI_ChangeShakeCommand::GetReverseCommand() const
{
    FX_ShakeEffect* shake = Shake();
    // The key flag is passed on unchanged, so the undo touches the amplitude under the same
    // condition. The zeros stand in when there is no shake.
    return new FXUI_ChangeShakeCommand(m_levelId, m_animationSet, m_frame, m_settings, m_context.GetSceneId(),
                                       shake ? shake->m_axis : 0, shake ? shake->m_period : 0.0,
                                       shake ? shake->m_halfLife : 0.0,
                                       shake ? shake->GetAmplitudeFunction()->ValueAt(m_frame) : 0.0, m_atKey);
}

UT_Command* FXUI_ChangeShakeCommand::Execute()
{
    UT_Command* reverse = GetReverseCommand();
    if (FX_ShakeEffect* shake = Shake()) {
        CInterpolation& amplitude = *shake->GetAmplitudeFunction();
        const short key = amplitude.GetKeyPointNumber(m_frame);
        // The flag tells what held when the command was made; the key number is asked again now,
        // and a negative one means no key to move.
        if (m_atKey && key >= 0 && FXUI_EffectChange::Differs(m_amplitude, amplitude.ValueAt(m_frame))) {
            double value = m_amplitude;
            double frameOut = m_frame;
            amplitude.MovePoint(key, value, frameOut);
        }
        shake->m_axis = m_axis;
        shake->m_period = m_period;
        shake->m_halfLife = m_halfLife;
    }
    FXUI_EffectChange::Notify(m_animationSet, m_levelId);
    return reverse;
}

void FXUI_ChangeShakeCommand::RestoreContext()
{
    m_context.Restore();
}
