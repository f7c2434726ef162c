#pragma once

// DC_InteractiveShadowCommand: the live change of a drop shadow's
// placement under the shadow tool. Every move writes the two axes and the
// origin into the effect and announces it; the release puts the press-time
// placement back and runs the final one as one "Change Drop Shadow" step.

#include "GUI/ScenePlanning/Tools/DC_InteractiveCommand.h"
#include "Service/Effects/FX_Effects.h"

class AS_EffectLevel;

class DC_InteractiveShadowCommand : public DC_InteractiveCommand
{
public:
    DC_InteractiveShadowCommand(SPO_SettingsMgr* settings, AS_EffectLevel* level);

    // Idle unless the level holds a drop shadow.
    void Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void SetSelectedHandle(int handle) override { m_selectedHandle = handle; }
    void Transform(GR_Vector2d const& xAxis, GR_Vector2d const& yAxis, GR_Point2d const& origin);

    AS_EffectLevel* GetLevelObj() const { return m_level; }
    int GetSelectedHandle() const { return m_selectedHandle; }
    // The effect's drop shadow, or null.
    FX_DropShadow* GetShadow() const;

private:
    int m_selectedHandle = -1;
    AS_EffectLevel* m_level = nullptr;
    GR_Vector2d m_xAxis;
    GR_Vector2d m_yAxis;
    GR_Point2d m_origin;
};
