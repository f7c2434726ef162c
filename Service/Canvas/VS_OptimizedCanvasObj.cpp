/*
 * Turns a canvas object's record buffer into one flat triangle list and draws it from arrays.
 * optimize expands the records and groups them into components, one per run of triangles sharing a
 * shader; draw sends the arrays to the canvas under m_bufferId and renders each component between
 * its shader's begin and end calls. Buffer ids come from one counter, and those to be freed wait
 * in a shared queue for a back-end to collect.
 */
#include "Service/Canvas/VS_OptimizedCanvasObj.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_CanvasObjRecords_p.h"
#include "Service/Canvas/VS_GraphicOpsAccess.h"
#include "Service/Canvas/VS_Shader.h"
#include "Service/Canvas/VS_ShaderDrawContext.h"

using namespace VS_Records;

namespace {
constexpr std::uint32_t kFirstBufferId = 100;
std::uint32_t _nextId = kFirstBufferId;
VS_ArrayType<std::int32_t> _deletedIds;
} // namespace

VS_OptimizedCanvasObj::VS_OptimizedCanvasObj(VS_ArrayType<VS_Vector> vertices, VS_ArrayType<VS_RGBA> colors,
                                             VS_ArrayType<VS_TextureCoord> coords, VS_ArrayType<Component> components,
                                             ShaderMap shaders)
    : m_bufferId(_nextId++)
    , m_vertices(std::move(vertices))
    , m_colors(std::move(colors))
    , m_coords(std::move(coords))
    , m_shaders(std::move(shaders))
    , m_components(std::move(components))
{}

VS_OptimizedCanvasObj::~VS_OptimizedCanvasObj()
{
    // Without a vertex buffer there is nothing for a back-end to free, and
    // the queue would grow for ever where no OpenGL canvas drains it.
    if (m_inVertexBuffer)
        _deletedIds.push_back(std::int32_t(m_bufferId));
}

// Returned by reference, so whoever frees the buffers can also empty the queue.
VS_ArrayType<std::int32_t>& VS_OptimizedCanvasObj::deletedIds()
{
    return _deletedIds;
}

std::uint32_t VS_OptimizedCanvasObj::TakeBufferId()
{
    return _nextId++;
}

// Unlike the destructor, this queues the id without checking that a buffer was made for it; that
// is left to the caller.
void VS_OptimizedCanvasObj::ReleaseBufferId(std::uint32_t id)
{
    _deletedIds.push_back(std::int32_t(id));
}

void VS_OptimizedCanvasObj::ResetForTests()
{
    _nextId = kFirstBufferId;
    _deletedIds.clear();
}

// False means nothing was drawn, because every such return comes before the arrays are set. An
// object without vertices counts as drawn.
bool VS_OptimizedCanvasObj::draw(CGraphicOps& ops)
{
    VS_Canvas* canvas = VS_GraphicOpsAccess::VisualCanvasOf(ops);
    if (!canvas || !canvas->currentShaderManager())
        return false;
    if (m_vertices.empty())
        return true;

    bool refilled = false;
    for (auto& [id, shader] : m_shaders) {
        // Id 0 stands for plain vertex colours, so its null entry is expected and not looked up.
        if (id == 0 || shader)
            continue;
        SmPtr<VS_Shader> found =
            VS_CanvasObjManager::Instance()->GetCanvasObj(CreateCanvasObjId(std::int32_t(id)), 0.0f, 2.0f);
        if (!found)
            return false;
        shader.Assign(found, false);
        refilled = true;
    }
    // All components are pointed anew, not just those of the shaders found now: an earlier draw
    // may have refilled some entries and then returned false at a missing one.
    if (refilled)
        for (Component& component : m_components)
            component.shader = component.id == 0 ? nullptr : m_shaders[component.id].get();

    // The flag accumulates: once a draw has put the arrays in a buffer, the destructor must queue
    // the id whatever later calls answer.
    m_inVertexBuffer |= canvas->setVBOArrays(m_bufferId, unsigned(m_vertices.size()), m_vertices.data(),
                                             m_colors.data(), m_coords.empty() ? nullptr : m_coords.data());
    for (Component const& component : m_components) {
        const VS_ShaderDrawContext context(&ops, canvas, nullptr, nullptr, true, VS_ShaderDrawContext::kShadeFlag,
                                           nullptr);
        if (component.shader)
            component.shader->beginColorRef(context);
        canvas->RenderVertices(VS_CanvasObjBuilder::kTriangleList, component.vertexCount, component.firstVertex,
                               nullptr, nullptr);
        if (component.shader)
            component.shader->endColorRef(context);
    }
    canvas->clearVBOArrays();
    return true;
}

// Any old result is dropped first, so a false return leaves the object with no optimized form.
bool VS_CanvasObj::optimize()
{
    m_optimized.reset();
    VS_ArrayType<VS_Vector> vertices;
    VS_ArrayType<VS_RGBA> colors;
    VS_ArrayType<VS_TextureCoord> coords;
    VS_ArrayType<VS_OptimizedCanvasObj::Component> components;
    VS_OptimizedCanvasObj::ShaderMap shaders;
    // Creates the null entry for id 0, which is why a map of fewer than two entries later means
    // that no shader was found.
    shaders[0];
    VS_Shader* currentShader = nullptr;
    std::uint32_t currentId = 0;
    const bool hasCoords = !m_texCoords.empty();

    // One component per run of triangles drawn with the same shader.
    auto addComponent = [&](std::uint32_t count) {
        if (!components.empty() && components.back().shader == currentShader) {
            components.back().vertexCount += count;
            return;
        }
        // The component starts at the current end of vertices, so addComponent must run before the
        // record's vertices are added. Records of 6 and 3 vertices under one shader become a
        // single component of 9.
        components.push_back({std::uint32_t(vertices.size()), count, currentId, currentShader});
    };
    // Indices are resolved by copying: a quad of 4 vertices and 6 indices yields 6 entries. A
    // vertex beyond the texture coordinates gets a default one, keeping the arrays equally long.
    auto addVertex = [&](std::uint32_t v, std::uint32_t colorAt) {
        vertices.push_back(m_vertices[v]);
        colors.push_back(m_colors[colorAt]);
        if (hasCoords)
            coords.push_back(v < m_texCoords.size() ? m_texCoords[v] : VS_TextureCoord());
    };

    for (std::size_t at = 0; at < m_buffer.size();) {
        const std::uint32_t size = RecordSize(at);
        // A size of 0 would also keep the loop at the same record for ever.
        if (size == 0)
            return false;
        const std::uint32_t kind = KindAt(at);
        if (kind == VS_CanvasObjBuilder::kIndexedTriangles) {
            const Indexed shape = Read<Indexed>(at);
            // Widened before adding, so that where size_t has 64 bits the sum of two 32-bit values
            // cannot wrap past the check.
            if (std::size_t(shape.firstIndex) + shape.indexCount > m_indices.size())
                return false;
            addComponent(shape.indexCount);
            for (std::uint32_t i = 0; i < shape.indexCount; ++i) {
                const std::uint32_t v = m_indices[shape.firstIndex + i];
                // Fewer than two colours means one for the whole shape. Otherwise colours follow
                // the position in the index list, not the vertex number: with firstColor 10, the
                // third index takes colour 12.
                const std::uint32_t c = shape.colorCount < 2 ? shape.firstColor : shape.firstColor + i;
                if (v >= m_vertices.size() || c >= m_colors.size())
                    return false;
                addVertex(v, c);
            }
        } else if (kind == VS_CanvasObjBuilder::kTriangleList) {
            const Shape shape = Read<Shape>(at);
            addComponent(shape.vertexCount);
            for (std::uint32_t i = 0; i < shape.vertexCount; ++i) {
                const std::uint32_t v = shape.firstVertex + i;
                const std::uint32_t c = shape.colorCount < 2 ? shape.firstColor : shape.firstColor + i;
                if (v >= m_vertices.size() || c >= m_colors.size())
                    return false;
                addVertex(v, c);
            }
        } else if (IsIndexed(kind) || (IsShape(kind) && kind != VS_CanvasObjBuilder::kPointList)) {
            // Fans, strips and lines do not flatten into a triangle list.
            return false;
        } else if (kind == kBeginColorRef) {
            const BeginColorRef group = Read<BeginColorRef>(at);
            SmPtr<VS_Shader> found =
                VS_CanvasObjManager::Instance()->GetCanvasObj(CreateCanvasObjId(group.id), 0.0f, 2.0f);
            if (found) {
                currentShader = found.get();
                currentId = std::uint32_t(group.id);
                shaders[currentId].Assign(found, false);
            }
        } else if (kind == kEndColorRef) {
            currentShader = nullptr;
            currentId = 0;
        }
        // Records that no branch handles, point lists among them, are stepped over and add no
        // triangles.
        at += size;
    }

    // With no shader in use nothing samples a texture, so the coordinates are dropped and draw
    // passes null for them.
    if (shaders.size() < 2)
        coords.clear();
    m_optimized = std::make_unique<VS_OptimizedCanvasObj>(std::move(vertices), std::move(colors), std::move(coords),
                                                          std::move(components), std::move(shaders));
    return true;
}
