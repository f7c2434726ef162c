/*
 * Hands out compose and draw strategies, keeping one object per level kind in static maps. A
 * strategy is made on first request and afterwards reused, pointed at whichever compositor or
 * renderer asks. The factory owns these objects and deletes them when its single instance is
 * destroyed, so callers must not delete them.
 */
#include "Service/Compositing/UR_Factory.h"

#include "Service/Compositing/AS_DSComposeLevelAbstract.h"
#include "Service/Compositing/AS_DSDrawLevelAbstract.h"

std::map<AS_DopeSheetLevelType, AS_DSComposeLevelAbstract*> UR_Factory::m_composeStrategies;
std::map<AS_DopeSheetLevelType, AS_DSDrawLevelAbstract*> UR_Factory::m_drawStrategies;

AS_DSComposeLevelAbstract::~AS_DSComposeLevelAbstract() = default;

bool AS_DSComposeLevelAbstract::ComposeDM(AS_DopeSheetLevelObj*, AS_DopeSheetRenderData*,
                                          AS_DopeSheetRenderData::LevelInfo&)
{
    return false;
}

AS_DSDrawLevelAbstract::~AS_DSDrawLevelAbstract() = default;

UR_Factory& UR_Factory::GetInstance()
{
    // Built on first use. When that comes after the static maps are constructed, it is destroyed
    // before them, so its destructor can still walk them.
    static UR_Factory instance;
    return instance;
}

UR_Factory::~UR_Factory()
{
    for (auto& [kind, strategy] : m_composeStrategies)
        delete strategy;
    m_composeStrategies.clear();
    for (auto& [kind, strategy] : m_drawStrategies)
        delete strategy;
    m_drawStrategies.clear();
}

AS_DSComposeLevelAbstract* UR_Factory::ComposeStrategy(AS_DopeSheetLevelType const& kind,
                                                       AS_DopeSheetCompositor* compositor)
{
    GetInstance();
    if (auto found = m_composeStrategies.find(kind); found != m_composeStrategies.end()) {
        // The shared object serves the latest caller only: an earlier holder of this pointer now
        // works with the new compositor too.
        found->second->SetCompositor(compositor);
        return found->second;
    }
    AS_DSComposeLevelAbstract* strategy = MakeComposeStrategy(kind, compositor);
    // A null result is not stored, so the next request tries again.
    if (strategy)
        m_composeStrategies.emplace(kind, strategy);
    return strategy;
}

AS_DSDrawLevelAbstract* UR_Factory::DrawStrategy(AS_DopeSheetLevelType const& kind, AS_DopeSheetRenderer* renderer,
                                                 AS_DopeSheetLevelType const& context)
{
    // The context must be checked before the lookup, since the map is keyed by kind alone and
    // would return a strategy cached for another context.
    if (context == eMediaLinkLevel) {
        switch (kind) {
        case eVectorDrawingLevel:
        case eBitmapLevel:
        case eEffectLevel:
        case eSkeletonLevel:
        case eBoneLevel:
            break;
        default:
            return nullptr;
        }
    } else if (context == eEffectLevel && (kind == ePegLevel || kind == eCameraLevel)) {
        return nullptr;
    }

    GetInstance();
    if (auto found = m_drawStrategies.find(kind); found != m_drawStrategies.end()) {
        found->second->SetRenderer(renderer);
        return found->second;
    }
    AS_DSDrawLevelAbstract* strategy = MakeDrawStrategy(kind, renderer);
    if (strategy)
        m_drawStrategies.emplace(kind, strategy);
    return strategy;
}
