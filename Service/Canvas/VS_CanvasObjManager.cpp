/*
 * Keeps shaders in two ordered maps keyed by id and then scale, so the entries of one id form a
 * contiguous run that look-up, removal and marking can walk. Look-ups search only the first map
 * and turn to the installed register on a miss at scale 0. Marking and flushing change the shaders
 * in place and leave the entries where they are.
 */
#include "Service/Canvas/VS_CanvasObjManager.h"

#include "Service/Canvas/VS_CanvasObjRegister.h"
#include "Service/Canvas/VS_Shader.h"

#include <cmath>

VS_CanvasObjManager* VS_CanvasObjManager::Instance()
{
    static VS_CanvasObjManager manager;
    return &manager;
}

bool VS_CanvasObjManager::AddCanvasObj(VS_CanvasObjId id, SmPtr<VS_Shader> const& shader, float scale)
{
    // emplace does not overwrite, so replacing a shader means removing the entries of its id
    // first.
    return m_objects.emplace(Key{id, scale}, shader).second;
}

bool VS_CanvasObjManager::AddCachedCanvasObj(VS_CanvasObjId id, SmPtr<VS_Shader> const& shader, float scale)
{
    return m_cached.emplace(Key{id, scale}, shader).second;
}

SmPtr<VS_Shader> VS_CanvasObjManager::GetCanvasObj(VS_CanvasObjId id, float scale, float factor) const
{
    const float lo = scale / factor;
    const float hi = scale * factor;
    // A factor below 1 (or not a number) gives no range to walk.
    if (!(lo <= hi))
        return SmPtr<VS_Shader>();
    // Both bounds carry the id, so the walk stays inside its run. With scale 2 and factor 2 the
    // range is 1 to 4, both included; entries at 1 and 3 are equally far, and the one at 1, met
    // first, wins.
    auto best = m_objects.end();
    const auto stop = m_objects.upper_bound(Key{id, hi});
    for (auto it = m_objects.lower_bound(Key{id, lo}); it != stop; ++it) {
        if (it->first.scale == scale && it->first.id == id)
            return it->second;
        // Walking up the scales, a later entry wins only when strictly closer.
        if (best == m_objects.end()
            || (it->first.id == id && std::fabs(it->first.scale - scale) < std::fabs(best->first.scale - scale)))
            best = it;
    }
    if (best != m_objects.end() && best->first.id == id && best->first.scale <= hi)
        return best->second;
    // Colours are kept at scale 0; one registered before there was a
    // back-end to make its shader gets it now.
    if (scale == 0.0f && id.IsValid())
        if (VS_CanvasObjRegisterIntrf* reg = VS_CanvasObjRegisterIntrf::_instance)
            return reg->ProvideCanvasObj(id);
    return SmPtr<VS_Shader>();
}

void VS_CanvasObjManager::RemoveAll(Map& map, VS_CanvasObjId id)
{
    // The run is entered at scale 0, so this relies on scales not being negative.
    auto it = map.lower_bound(Key{id, 0.0f});
    while (it != map.end() && it->first.id == id)
        it = map.erase(it);
}

void VS_CanvasObjManager::RemoveCanvasObj(VS_CanvasObjId id)
{
    RemoveAll(m_objects, id);
}

void VS_CanvasObjManager::RemoveCachedCanvasObj(VS_CanvasObjId id)
{
    RemoveAll(m_cached, id);
}

void VS_CanvasObjManager::MarkAllCanvasObjAsDirty(VS_CanvasObjId const& id)
{
    for (auto it = m_objects.lower_bound(Key{id, 0.0f}); it != m_objects.end() && it->first.id == id; ++it)
        if (VS_Shader* shader = it->second.get())
            shader->SetDirty(true);
}

void VS_CanvasObjManager::MarkAllCanvasObjColorsDirty()
{
    for (auto& [key, shader] : m_objects)
        if (shader)
            shader->SetColorDirty(true);
}

void VS_CanvasObjManager::MarkAllCachedCanvasObjColorsDirty()
{
    for (auto& [key, shader] : m_cached)
        if (shader)
            shader->SetColorDirty(true);
}

void VS_CanvasObjManager::FlushAllTextures()
{
    for (auto& [key, shader] : m_objects)
        if (shader)
            shader->FlushTexture();
}

void VS_CanvasObjManager::ResetForTests()
{
    // Entries may own canvas objects that reach the manager when they go.
    Map objects, cached;
    // The members must be empty before the first shader is released. The locals release them on
    // return, so a call back into the manager then meets valid empty maps instead of one in the
    // middle of being cleared.
    objects.swap(m_objects);
    cached.swap(m_cached);
}
