#pragma once

// VS_CanvasObjManager: the process-wide cache of drawable shaders (canvas
// objects of layers, text, bitmaps and grids; gradient and texture shaders
// of palette colours) by canvas-object id and scale, so that one model
// object can keep what it built for several zoom levels and a lookup can
// settle for a near scale. A second map, never searched by GetCanvasObj,
// holds the shaders of deformed drawings. GUI thread only.

#include "Service/Canvas/VS_CanvasObjId.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <cstddef>
#include <map>

class VS_Shader;

class VS_CanvasObjManager
{
public:
    struct Key
    {
        VS_CanvasObjId id;
        float scale = 0.0f;

        // By id, then by scale.
        bool operator<(Key const& o) const { return id < o.id || (id == o.id && scale < o.scale); }
    };
    using Map = std::map<Key, SmPtr<VS_Shader>>;

    static VS_CanvasObjManager* Instance();

    // Keeps the shader under (id, scale); false, keeping the entry there,
    // when the key is taken.
    bool AddCanvasObj(VS_CanvasObjId id, SmPtr<VS_Shader> const& shader, float scale);
    bool AddCachedCanvasObj(VS_CanvasObjId id, SmPtr<VS_Shader> const& shader, float scale);
    // The entry of the id whose scale equals the one asked for or, failing
    // that, the closest within [scale / factor, scale * factor] (the smaller
    // of two equally close ones); an empty pointer when there is none. A
    // miss at scale 0 asks the installed register to provide the shader.
    SmPtr<VS_Shader> GetCanvasObj(VS_CanvasObjId id, float scale, float factor) const;
    // Drop every entry of the id, whatever its scale.
    void RemoveCanvasObj(VS_CanvasObjId id);
    void DestroyAllCanvasObj(VS_CanvasObjId id) { RemoveCanvasObj(id); }
    void RemoveCachedCanvasObj(VS_CanvasObjId id);

    void MarkAllCanvasObjAsDirty(VS_CanvasObjId const& id);
    void MarkAllCanvasObjColorsDirty();
    void MarkAllCachedCanvasObjColorsDirty();
    void FlushAllTextures();

    std::size_t GetCount() const { return m_objects.size(); }
    std::size_t GetCachedCount() const { return m_cached.size(); }
    // Empties both maps, so that a test starts from a fresh cache.
    void ResetForTests();

private:
    static void RemoveAll(Map& map, VS_CanvasObjId id);

    Map m_objects;
    Map m_cached;
};
