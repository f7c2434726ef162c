/*
 * Moves a drop shadow's axes and origin directly in the effect during a drag and records the
 * outcome at the end. Initialize must find a drop shadow and keep its starting placement before
 * Transform is used, since Finalize restores that placement ahead of running the update command.
 * GetShadow is the common gate: when it gives null, Transform and Finalize leave the effect alone.
 */
#include "GUI/ScenePlanning/Tools/DC_InteractiveShadowCommand.h"

#include "Service/Effects/Commands/FX_UpdateDropShadowCommand.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QObject>

DC_InteractiveShadowCommand::DC_InteractiveShadowCommand(SPO_SettingsMgr* settings, AS_EffectLevel* level)
    : DC_InteractiveCommand(settings)
    , m_level(level)
{}

// Looked up afresh on each call; null without a level or when its effect is of another type.
FX_DropShadow* DC_InteractiveShadowCommand::GetShadow() const
{
    return m_level ? dynamic_cast<FX_DropShadow*>(m_level->GetEffect()) : nullptr;
}

void DC_InteractiveShadowCommand::Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level)
{
    auto* effect = dynamic_cast<AS_EffectLevel*>(level);
    auto* shadow = effect ? dynamic_cast<FX_DropShadow*>(effect->GetEffect()) : nullptr;
    // Leaves before any member changes, so a level without a drop shadow does not turn the command
    // interactive.
    if (!shadow)
        return;
    m_animationSet = set;
    m_level = effect;
    m_xAxis = shadow->m_xAxis;
    m_yAxis = shadow->m_yAxis;
    m_origin = shadow->m_origin;
    m_interactive = true;
}

void DC_InteractiveShadowCommand::Transform(GR_Vector2d const& xAxis, GR_Vector2d const& yAxis,
                                            GR_Point2d const& origin)
{
    FX_DropShadow* shadow = GetShadow();
    if (!shadow)
        return;
    // Written before the scene is checked: the effect follows the drag even when there is nobody
    // to notify.
    shadow->m_xAxis = xAxis;
    shadow->m_yAxis = yAxis;
    shadow->m_origin = origin;
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    if (!scene || !m_animationSet->GetDopeSheetNotifProxy())
        return;
    AS_DopeSheetUpdateData data;
    data.scene = scene;
    data.sceneId = scene->GetId();
    data.level = m_level;
    data.subject = AS_DopeSheetUpdateData::eSceneElementSubject;
    data.kind = AS_DopeSheetUpdateData::eEffectChanged;
    m_animationSet->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, data);
}

void DC_InteractiveShadowCommand::Finalize(SP_ToolContext&)
{
    FX_DropShadow* shadow = GetShadow();
    CAnimationSetObj* set = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    if (shadow && scene && set->GetUndoRedoManager()) {
        // Read before the starting values go back. If the origin went from (0, 0) to (10, 5), data
        // holds (10, 5), the effect returns to (0, 0), and the command makes the move from there.
        const FX_UpdateDropShadowCommand::DropShadowData data = FX_UpdateDropShadowCommand::DataOf(*shadow);
        shadow->m_xAxis = m_xAxis;
        shadow->m_yAxis = m_yAxis;
        shadow->m_origin = m_origin;
        FX_UpdateDropShadowCommand command(set, m_level->GetLevelId(), FX_UpdateDropShadowCommand::eAll, data,
                                           scene->GetId());
        // A drag of the placement leaves the opacity exactly as it was.
        command.SetExactAlpha(shadow->m_alpha);
        // The command is a local object, so the manager is given it on loan and must not be handed
        // ownership.
        set->GetUndoRedoManager()->ExecuteBorrowed(command, UT_String(QObject::tr("Change Drop Shadow")));
    }
    // GetShadow now gives null, so a late Transform has no effect until the next Initialize.
    m_level = nullptr;
    m_interactive = false;
}
