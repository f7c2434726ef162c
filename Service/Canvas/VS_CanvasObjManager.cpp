#include "Service/Canvas/VS_CanvasObjManager.h"

#include "Service/Canvas/VS_Shader.h"

#include <cmath>

VS_CanvasObjManager* VS_CanvasObjManager::Instance()
{
    static VS_CanvasObjManager manager;
    return &manager;
}

bool VS_CanvasObjManager::AddCanvasObj(VS_CanvasObjId id, SmPtr<VS_Shader> const& shader, float scale)
{
    return m_objects.emplace(Key(id, scale), shader).second;
}

SmPtr<VS_Shader> VS_CanvasObjManager::GetCanvasObj(VS_CanvasObjId id, float scale, float factor) const
{
    const float lo = scale / factor;
    const float hi = scale * factor;
    auto best = m_objects.end();
    for (auto it = m_objects.lower_bound(Key(id, lo)); it != m_objects.end() && it->first <= Key(id, hi); ++it) {
        if (it->first.first != id)
            continue;
        if (it->first.second == scale)
            return it->second;
        // Walking up the scales, a later entry wins only when strictly closer.
        if (best == m_objects.end() || std::fabs(it->first.second - scale) < std::fabs(best->first.second - scale))
            best = it;
    }
    if (best != m_objects.end() && best->first.second <= hi)
        return best->second;
    return SmPtr<VS_Shader>();
}

void VS_CanvasObjManager::RemoveCanvasObj(VS_CanvasObjId id)
{
    auto it = m_objects.lower_bound(Key(id, 0.0f));
    while (it != m_objects.end() && it->first.first == id)
        it = m_objects.erase(it);
}
