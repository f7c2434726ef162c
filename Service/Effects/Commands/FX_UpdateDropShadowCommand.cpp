/*
 * Applies one edit to a level's drop shadow and hands back the command that undoes it. Execute
 * finds the shadow through the set's current scene, captures its present values in a reverse
 * command, writes the fields its kind selects and then notifies the scene's observers. The reverse
 * is of the same class and kind, so undo and redo run through the same code. Alpha travels as a
 * whole number of 255ths and optionally as an exact float, which wins when given.
 */
#include "Service/Effects/Commands/FX_UpdateDropShadowCommand.h"

#include "Service/Effects/FX_Effects.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

FX_UpdateDropShadowCommand::FX_UpdateDropShadowCommand(CAnimationSetObj* set, DopeSheetLevelId level,
                                                       enDSDataType kind, const DropShadowData& data,
                                                       const AS_DopeSheetId& scene)
    : m_kind(kind)
    , m_data(data)
    , m_levelId(level)
    , m_animationSet(set)
    , m_context(scene)
{}

FX_UpdateDropShadowCommand::DropShadowData FX_UpdateDropShadowCommand::DataOf(const FX_DropShadow& shadow)
{
    DropShadowData data;
    data.originX = shadow.m_origin.x;
    data.originY = shadow.m_origin.y;
    data.xAxisX = shadow.m_xAxis.x;
    data.xAxisY = shadow.m_xAxis.y;
    data.yAxisX = shadow.m_yAxis.x;
    data.yAxisY = shadow.m_yAxis.y;
    // The cast cuts the fraction off: 0.5 gives 127.5 and is recorded as 127.
    data.alpha = std::int32_t(shadow.m_alpha * 255.0f);
    data.color = shadow.m_colour;
    data.hideElements = shadow.m_hideElements;
    return data;
}

FX_DropShadow* FX_UpdateDropShadowCommand::Shadow() const
{
    // The lookup is repeated on each call and no pointer is kept, so an effect replaced between
    // runs is found afresh. A failed cast, as on another kind of level or effect, ends in null.
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    auto* level = scene ? dynamic_cast<AS_EffectLevel*>(scene->GetLevelPtr(m_levelId)) : nullptr;
    return level ? dynamic_cast<FX_DropShadow*>(level->GetEffect()) : nullptr;
}

UT_Command* FX_UpdateDropShadowCommand::GetReverseCommand()
{
    FX_DropShadow* shadow = Shadow();
    if (!shadow)
        return nullptr;
    auto* reverse =
        new FX_UpdateDropShadowCommand(m_animationSet, m_levelId, m_kind, DataOf(*shadow), m_context.GetSceneId());
    // 127 / 255 is about 0.498, so without the float an undo would not bring 0.5 back.
    reverse->SetExactAlpha(shadow->m_alpha);
    return reverse;
}

UT_Command* FX_UpdateDropShadowCommand::Execute()
{
    FX_DropShadow* shadow = Shadow();
    // A level that has gone, or holds no shadow, is left alone; so is it
    // by the reverse.
    if (!shadow)
        return new FX_UpdateDropShadowCommand(m_animationSet, m_levelId, m_kind, m_data, m_context.GetSceneId());
    // Taken before the first write, since it reads the values that undo has to restore.
    UT_Command* reverse = GetReverseCommand();
    const DropShadowData& d = m_data;
    const bool all = m_kind == eAll;
    if (all || m_kind == eXAxisX)
        shadow->m_xAxis.x = d.xAxisX;
    if (all || m_kind == eXAxisY)
        shadow->m_xAxis.y = d.xAxisY;
    if (all || m_kind == eYAxisX)
        shadow->m_yAxis.x = d.yAxisX;
    if (all || m_kind == eYAxisY)
        shadow->m_yAxis.y = d.yAxisY;
    if (all || m_kind == eOriginX)
        shadow->m_origin.x = d.originX;
    if (all || m_kind == eOriginY)
        shadow->m_origin.y = d.originY;
    if (all || m_kind == eAlpha)
        shadow->m_alpha = m_exactAlpha ? m_alpha : float(d.alpha / 255.0);
    // Keeps bits 0 to 23 and clears the top byte.
    if (all || m_kind == eColor)
        shadow->m_colour = d.color & 0xFFFFFFu;
    if (all || m_kind == eHideElements)
        shadow->m_hideElements = d.hideElements;

    // Shadow() succeeded above, so the set and its scene are not null here.
    CDopeSheetObj* scene = m_animationSet->GetCurrentDopeSheet();
    if (AS_DopeSheetNotifProxy* proxy = m_animationSet->GetDopeSheetNotifProxy())
        proxy->NotifySceneElement(nullptr, AS_DopeSheetUpdateData::eEffectChanged, *scene,
                                  scene->GetLevelPtr(m_levelId));
    return reverse;
}

void FX_UpdateDropShadowCommand::RestoreContext()
{
    m_context.Restore();
}
