#pragma once

// FX_UpdateDropShadowCommand: an undoable change of a drop shadow, one
// component or all of its placement, alpha, colour and hide-elements flag
// at once. Executing it writes the values, tells the scene's observers and
// returns the command that puts back the values it found.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_Command.h"

#include <cstdint>

class CAnimationSetObj;
class FX_DropShadow;

class FX_UpdateDropShadowCommand : public UT_Command
{
public:
    enum enDSDataType : int {
        eXAxisX = 0,
        eXAxisY = 1,
        eYAxisX = 2,
        eYAxisY = 3,
        eOriginX = 4,
        eOriginY = 5,
        eAll = 6,
        eAlpha = 7,
        eColor = 8,
        eHideElements = 9,
    };

    struct DropShadowData
    {
        double originX = 0.0;
        double originY = 0.0;
        double xAxisX = 1.0;
        double xAxisY = 0.0;
        double yAxisX = 0.0;
        double yAxisY = 1.0;
        // 0 to 255, stored back divided by 255.
        std::int32_t alpha = 0;
        // Red in bits 0-7, green 8-15, blue 16-23.
        std::uint32_t color = 0;
        bool hideElements = false;
    };

    FX_UpdateDropShadowCommand(CAnimationSetObj* set, DopeSheetLevelId level, enDSDataType kind,
                               const DropShadowData& data, const AS_DopeSheetId& scene);

    // On a level that has gone or holds no drop shadow, nothing changes and
    // the reverse changes nothing either.
    UT_Command* Execute() override;
    void RestoreContext() override;
    // The same kind over the effect's present values; null without one.
    UT_Command* GetReverseCommand();

    static DropShadowData DataOf(const FX_DropShadow& shadow);
    // The record carries the alpha in 255ths; a caller that keeps the
    // effect's own alpha gives it here, and every reverse does.
    void SetExactAlpha(float alpha)
    {
        m_exactAlpha = true;
        m_alpha = alpha;
    }

private:
    FX_DropShadow* Shadow() const;

    bool m_exactAlpha = false;
    float m_alpha = 0.0f;

    enDSDataType m_kind;
    DropShadowData m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_animationSet; // not owned
    GUT_CommandContext m_context;
};
