#pragma once

// VS_OptimizedCanvasObj: the triangles of a canvas object flattened into one
// triangle list, split into components that differ only in the colour-
// reference shader they are drawn with. A canvas with hardware shaders keeps
// it in a vertex buffer under the object's own identifier and draws it with
// one call per component.

#include "Service/Canvas/VS_ArrayType.h"
#include "Service/Canvas/VS_CanvasObjId.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <cstdint>
#include <map>

class CGraphicOps;
class VS_Shader;

class VS_OptimizedCanvasObj : public VS_CanvasObjIdFriend
{
public:
    struct Component
    {
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        // The colour-reference identifier, 0 for none.
        std::uint32_t id = 0;
        VS_Shader* shader = nullptr;
    };
    // The shaders by colour-reference identifier. The references do not
    // own: a shader removed from the canvas-object manager is gone here too,
    // and draw then fails so that the object replays plainly.
    using ShaderMap = std::map<std::uint32_t, SmPtr<VS_Shader>>;

    VS_OptimizedCanvasObj(VS_ArrayType<VS_Vector> vertices, VS_ArrayType<VS_RGBA> colors,
                          VS_ArrayType<VS_TextureCoord> coords, VS_ArrayType<Component> components, ShaderMap shaders);
    VS_OptimizedCanvasObj(VS_OptimizedCanvasObj const&) = delete;
    VS_OptimizedCanvasObj& operator=(VS_OptimizedCanvasObj const&) = delete;
    ~VS_OptimizedCanvasObj() override;

    // Draws on the visual canvas of the graphics context; false when there
    // is none, when it has no shader manager, or when a colour-reference
    // shader is missing.
    bool draw(CGraphicOps& ops);

    std::uint32_t GetBufferId() const { return m_bufferId; }
    VS_ArrayType<Component> const& GetComponents() const { return m_components; }
    VS_ArrayType<VS_Vector> const& GetVertices() const { return m_vertices; }
    VS_ArrayType<VS_TextureCoord> const& GetTextureCoords() const { return m_coords; }

    // The identifiers of released vertex buffers, for the back-end to free.
    // Only objects that a canvas kept in a vertex buffer are queued.
    static VS_ArrayType<std::int32_t>& deletedIds();
    // A fresh vertex-buffer identifier for another kept object, and its
    // release into the queue above.
    static std::uint32_t TakeBufferId();
    static void ReleaseBufferId(std::uint32_t id);
    // Identifiers start at 100 again and the queue is emptied.
    static void ResetForTests();

private:
    std::uint32_t m_bufferId;
    VS_ArrayType<VS_Vector> m_vertices;
    VS_ArrayType<VS_RGBA> m_colors;
    VS_ArrayType<VS_TextureCoord> m_coords;
    ShaderMap m_shaders;
    VS_ArrayType<Component> m_components;
    bool m_inVertexBuffer = false;
};
