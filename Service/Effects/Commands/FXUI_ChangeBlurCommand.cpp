/*
 * Applies one change of a blur effect's mode, radius and angle, and hands back its undo. The
 * effect is looked up by level id on each use, not held, so a level that has gone simply gives
 * null. Execute builds the reverse first, then writes, then notifies. The reverse is of the same
 * class, so executing it yields the redo.
 */
#include "Service/Effects/Commands/FXUI_ChangeBlurCommand.h"

#include "Service/Effects/Commands/FXUI_EffectChangeCommand_p.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Scene/AS_EffectLevel.h"

namespace {

void MoveKeyTo(CInterpolation& function, int frame, double value)
{
    if (!FXUI_EffectChange::Differs(value, function.ValueAt(frame)))
        return;
    // The key's own frame is handed over with the new value, so the key is meant to change height,
    // not place in time.
    double frameOut = frame;
    function.MovePoint(function.GetKeyPointNumber(frame), value, frameOut);
}

} // namespace

FXUI_ChangeBlurCommand::FXUI_ChangeBlurCommand(DopeSheetLevelId level, CAnimationSetObj* set, int frame,
                                               SPO_SettingsMgr* settings, const AS_DopeSheetId& scene, int type,
                                               double radius, double angle)
    : m_levelId(level)
    , m_animationSet(set)
    , m_frame(frame)
    , m_context(scene)
    , m_settings(settings)
    , m_type(type)
    , m_radius(radius)
    , m_angle(angle)
{}

FX_BlurEffect* FXUI_ChangeBlurCommand::Blur() const
{
    AS_EffectLevel* level = FXUI_EffectChange::FindLevel(m_animationSet, m_levelId);
    return level ? dynamic_cast<FX_BlurEffect*>(level->GetEffect()) : nullptr;
}

bool FXUI_ChangeBlurCommand::isValid() const
{
    FX_BlurEffect* blur = Blur();
    if (!blur)
        return false;
    // A new type counts at any frame, because Execute writes it without asking for a key. Radius
    // and angle count only at a key frame.
    if (m_type != blur->m_mode)
        return true;
    if (!blur->IsKeyFrame(m_frame))
        return false;
    return FXUI_EffectChange::Differs(m_radius, blur->GetRadiusFunction()->ValueAt(m_frame))
           || FXUI_EffectChange::Differs(m_angle, blur->GetAngleFunction()->ValueAt(m_frame));
}

UT_Command* FXUI_ChangeBlurCommand::GetReverseCommand() const
{
    FX_BlurEffect* blur = Blur();
    return new FXUI_ChangeBlurCommand(m_levelId, m_animationSet, m_frame, m_settings, m_context.GetSceneId(),
                                      blur ? blur->m_mode : 0,
                                      blur ? blur->GetRadiusFunction()->ValueAt(m_frame) : 0.0,
                                      blur ? blur->GetAngleFunction()->ValueAt(m_frame) : 0.0);
}

UT_Command* FXUI_ChangeBlurCommand::Execute()
{
    // Must come before the writes, as it reads the present values. With radius 4 at the key and 7
    // wanted, the reverse holds 4, and executing that one returns a command holding 7.
    UT_Command* reverse = GetReverseCommand();
    if (FX_BlurEffect* blur = Blur()) {
        blur->m_mode = m_type;
        if (blur->IsKeyFrame(m_frame)) {
            MoveKeyTo(*blur->GetRadiusFunction(), m_frame, m_radius);
            MoveKeyTo(*blur->GetAngleFunction(), m_frame, m_angle);
        }
    }
    FXUI_EffectChange::Notify(m_animationSet, m_levelId);
    return reverse;
}

void FXUI_ChangeBlurCommand::RestoreContext()
{
    m_context.Restore();
}
