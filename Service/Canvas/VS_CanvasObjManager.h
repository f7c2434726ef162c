#pragma once

// VS_CanvasObjManager: the process-wide cache of canvas objects (shaders)
// by canvas-object id and scale, so that one model object can keep what it
// built for several zoom levels and a lookup can settle for a near scale.

#include "Service/Canvas/VS_CanvasObjRegister.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <map>
#include <utility>

class VS_Shader;

class VS_CanvasObjManager
{
public:
    // Ordered by id, then by scale.
    using Key = std::pair<VS_CanvasObjId, float>;

    static VS_CanvasObjManager* Instance();

    // Keeps the shader under (id, scale); false, keeping the entry there,
    // when the key is taken.
    bool AddCanvasObj(VS_CanvasObjId id, SmPtr<VS_Shader> const& shader, float scale);
    // The entry of the id whose scale equals the one asked for or, failing
    // that, the closest within [scale / factor, scale * factor] (the smaller
    // of two equally close ones); an empty pointer when there is none.
    SmPtr<VS_Shader> GetCanvasObj(VS_CanvasObjId id, float scale, float factor) const;
    // Drops every entry of the id, whatever its scale.
    void RemoveCanvasObj(VS_CanvasObjId id);
    void DestroyAllCanvasObj(VS_CanvasObjId id) { RemoveCanvasObj(id); }

    std::size_t GetCount() const { return m_objects.size(); }

private:
    std::map<Key, SmPtr<VS_Shader>> m_objects;
};
