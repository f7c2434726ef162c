#pragma once

// UR_Factory: maps a level kind to the one shared compose strategy and the
// one shared draw strategy of that kind, made on first use and kept for the
// rest of the program. Every lookup points the strategy at the caller's
// compositor or renderer, so its result is used at once and not kept.

#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <map>

class AS_DopeSheetCompositor;
class AS_DopeSheetRenderer;
class AS_DSComposeLevelAbstract;
class AS_DSDrawLevelAbstract;

class UR_Factory
{
public:
    // The drawing context of the draw pass itself, which filters nothing.
    static constexpr AS_DopeSheetLevelType kNoContext = static_cast<AS_DopeSheetLevelType>(-1);

    static UR_Factory& GetInstance();
    // Deletes every cached compose strategy, then every draw strategy.
    ~UR_Factory();
    UR_Factory(UR_Factory const&) = delete;
    UR_Factory& operator=(UR_Factory const&) = delete;

    // None for kind 6 and unlisted kinds.
    static AS_DSComposeLevelAbstract* ComposeStrategy(AS_DopeSheetLevelType const& kind,
                                                      AS_DopeSheetCompositor* compositor);
    // Inside a media link (context 5) only kinds 0, 1, 7, 10 and 11 draw;
    // inside an effect (context 7) pegs and cameras do not.
    static AS_DSDrawLevelAbstract* DrawStrategy(AS_DopeSheetLevelType const& kind, AS_DopeSheetRenderer* renderer,
                                                AS_DopeSheetLevelType const& context);

private:
    UR_Factory() = default;

    // The strategy classes of each kind; null for a kind without one. The
    // compose side lives beside the compose strategies, the draw side
    // beside the draw strategies.
    static AS_DSComposeLevelAbstract* MakeComposeStrategy(AS_DopeSheetLevelType kind,
                                                          AS_DopeSheetCompositor* compositor);
    static AS_DSDrawLevelAbstract* MakeDrawStrategy(AS_DopeSheetLevelType kind, AS_DopeSheetRenderer* renderer);

    static std::map<AS_DopeSheetLevelType, AS_DSComposeLevelAbstract*> m_composeStrategies;
    static std::map<AS_DopeSheetLevelType, AS_DSDrawLevelAbstract*> m_drawStrategies;
};
