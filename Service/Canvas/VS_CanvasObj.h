#pragma once

// VS_CanvasObj: retained geometry, what a VS_CanvasObjBuilder recorded
// between Begin and End: vertex, colour and texture-coordinate arrays and a
// buffer of fixed-size records (primitives, state changes, matrices,
// clipping, flat objects, colour-reference groups). Draw replays it onto the
// canvas a graphics context renders to; ChangeColors recolours it in place.
// It is a shader, so the canvas-object manager can size and discard it.

#include "Service/Canvas/VS_ArrayType.h"
#include "Service/Canvas/VS_CanvasObjId.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_Shader.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class VS_Canvas;
class VS_CanvasTextureObj;
class VS_OptimizedCanvasObj;

// One entry of the colour list given to ChangeColors.
struct VS_ColorRef
{
    // The colour reference of the flat objects to recolour; the sort key.
    std::int32_t reference = 0;
    VS_RGBA color;
    // The shader of the colour-reference groups inside them.
    VS_CanvasObjId id;
    bool flag = false;
};

class VS_CanvasObj : public VS_Shader, public VS_CanvasObjIdFriend
{
public:
    // Record sizes by kind; 0 marks a kind that is never stored.
    static const std::uint32_t s_primitiveSizeTable[37];
    // Flat objects with this mask bit are never culled.
    static constexpr unsigned kAlwaysVisible = 0x20;

    explicit VS_CanvasObj(bool colorPerVertex);
    ~VS_CanvasObj() override;

    // Replays the object onto the visual canvas of the graphics context. A
    // flat object or clipping record takes part only when mask meets its
    // own; transform colours what is drawn. The flag and the two vectors are
    // not used.
    void Draw(CGraphicOps& ops, VS_ColorTransform* transform, bool flag, VS_Vector const& from, VS_Vector const& to,
              unsigned mask) override;
    // Replay onto a given canvas; Draw's body.
    void Replay(VS_Canvas& canvas, CGraphicOps& ops, VS_ColorTransform* transform, unsigned mask);

    // A canvas object never serves as a colour-reference shader.
    void beginColorRef(VS_ShaderDrawContext const& context) override;
    void endColorRef(VS_ShaderDrawContext const& context) override;
    void beginAlphaRef(VS_ShaderDrawContext const& context) override;
    void endAlphaRef(VS_ShaderDrawContext const& context) override;

    // 2 x (indices + 6 vertices + 2 colours + 4 texture coordinates) + 4,
    // plus the sizes of the textures held; computed once.
    unsigned UsedMemory() const override;
    // Empties the object, whatever the flag: it draws nothing until rebuilt.
    void SetDirty(bool dirty) override;
    // Flattens the triangles into an optimised form; false (and no form)
    // when the object holds shapes that cannot be flattened.
    bool optimize() override;

    // Recolours every flat object whose reference is in refs, and what lies
    // inside it; refs is sorted on the way. Always true.
    bool ChangeColors(VS_ArrayType<VS_ColorRef>& refs, bool bgra);

    bool IsColorPerVertex() const { return m_colorPerVertex; }
    VS_ArrayType<VS_Vector> const& GetVertices() const { return m_vertices; }
    // For a caller that swaps in moved positions for one draw and puts the
    // built ones back (bent meshes).
    VS_ArrayType<VS_Vector>& MutableVertices() { return m_vertices; }
    VS_ArrayType<VS_Vector>& MutableSecondVertices() { return m_vectors; }
    VS_ArrayType<VS_RGBA> const& GetColors() const { return m_colors; }
    VS_ArrayType<VS_TextureCoord> const& GetTextureCoords() const { return m_texCoords; }
    VS_ArrayType<std::uint32_t> const& GetIndices() const { return m_indices; }
    std::size_t GetBufferSize() const { return m_buffer.size(); }
    std::size_t GetBufferCapacity() const { return m_buffer.capacity(); }
    VS_OptimizedCanvasObj* GetOptimized() const { return m_optimized.get(); }

private:
    friend class VS_CanvasObjBuilder;
    friend class VS_OptimizedCanvasObj;

    // Appends a zeroed record of the kind (its header written) and returns
    // its offset from the buffer start.
    std::uint32_t AddPrimitive(std::uint32_t kind);
    // The size of the record at offset, or 0 when it is damaged (an unknown
    // kind, or one running past the buffer's end).
    std::uint32_t RecordSize(std::size_t offset) const;
    std::uint32_t KindAt(std::size_t offset) const;
    // Records are copied in and out, so the buffer needs no alignment.
    template <class R>
    R Read(std::size_t offset) const
    {
        R record;
        std::memcpy(static_cast<void*>(&record), m_buffer.data() + offset, sizeof record);
        return record;
    }
    template <class R>
    void Write(std::size_t offset, R const& record)
    {
        std::memcpy(m_buffer.data() + offset, static_cast<void const*>(&record), sizeof record);
    }
    void TransformColors(VS_ColorTransform& transform, bool bgra, VS_ArrayType<VS_RGBA>& out) const;
    // The replay from the vertex buffers a canvas keeps: the arrays go over
    // once, and runs of shapes that follow each other in them are drawn with
    // one call. False, having drawn nothing, when the object cannot be drawn
    // that way.
    bool ReplayFromBuffers(VS_Canvas& canvas, CGraphicOps& ops, VS_ColorTransform* transform, unsigned mask);
    // Plays a matrix, state or clipping record; false for any other kind.
    bool ReplayState(VS_Canvas& canvas, std::uint32_t kind, std::size_t at, unsigned mask) const;
    // The colour of every vertex, from the colour of the shapes it is drawn
    // in (the transform's, where the plain replay sets them); false when a
    // vertex would need two colours.
    bool VertexColors(VS_ArrayType<VS_RGBA>& out, VS_ColorTransform* transform);
    VS_RGBA ShapeColor(std::uint32_t firstColor, VS_ColorTransform* transform) const;
    // Whether the shapes' colours are still those the buffers were filled
    // with.
    bool BufferedColorsHold(VS_ColorTransform* transform) const;
    // The canvas may free the buffers kept for this object.
    void ReleaseBuffers();

    VS_ArrayType<VS_Vector> m_vertices;
    VS_ArrayType<VS_Vector> m_vectors;
    VS_ArrayType<VS_RGBA> m_colors;
    VS_ArrayType<std::uint32_t> m_indices;
    VS_ArrayType<VS_TextureCoord> m_texCoords;
    VS_ArrayType<float> m_floats;
    VS_ArrayType<SmPtr<VS_CanvasTextureObj const>> m_textures;
    bool m_colorPerVertex;
    VS_ArrayType<std::uint8_t> m_buffer;
    mutable unsigned m_usedMemory = 0;
    std::unique_ptr<VS_OptimizedCanvasObj> m_optimized;
    // The identifier of the vertex buffers a canvas keeps the object in (0
    // for none), and the vertex array they were filled from.
    std::uint32_t m_bufferId = 0;
    VS_Vector const* m_bufferedVertices = nullptr;
    VS_ArrayType<VS_RGBA> m_bufferedShapeColors;
    bool m_unbufferable = false;
};
