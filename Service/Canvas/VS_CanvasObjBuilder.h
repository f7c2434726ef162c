#pragma once

// VS_CanvasObjBuilder: the one interface through which renderers emit
// geometry: primitives opened with a Begin operation, filled with vertices,
// colours and texture coordinates and closed with EndObject, plus state
// changes, matrices, clipping masks, colour-reference groups and flat
// objects.
//
// Between Begin and End the builder records into an open VS_CanvasObj and
// End hands the object over. Otherwise every operation acts at once through
// the virtual operations below (the Impl ones and the array and render
// calls), which do nothing here: a canvas derives from the builder and draws
// what it is fed, and replaying a recorded object is feeding it to a canvas.
//
// Saves and restores, pushes and pops, flat objects and colour-reference
// groups come in balanced pairs. An unbalanced close asserts in a debug
// build and is otherwise ignored.

#include "Service/Canvas/VS_ArrayType.h"
#include "Service/Canvas/VS_CanvasObjId.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <cstdint>
#include <memory>

class CGraphicOps;
class VS_CanvasObj;
class VS_CanvasTextureObj;
class VS_ColorTransform;
struct VS_ColorRef;

class VS_CanvasObjBuilder : public VS_CanvasObjIdFriend
{
public:
    enum DepthMode { eDepthLess, eDepthLessEqual, eDepthEqual, eDepthGreater, eDepthAlways, eDepthNever };
    // Source and destination blend factors: (source alpha, one minus source
    // alpha), (one, zero), (destination alpha, one minus destination alpha),
    // (destination alpha, zero).
    enum BlendMode { eBlendAlpha, eBlendCopy, eBlendDestinationAlpha, eBlendDestinationAlphaOnly };

    // Primitive kinds, shared with the records of VS_CanvasObj and with
    // RenderVertices of the back-ends.
    enum PrimitiveKind : unsigned {
        kIndexedTriangles = 23,
        kIndexedTriangleFan = 24,
        kIndexedTriangleStrip = 25,
        kIndexedLines = 26,
        kIndexedLineStrip = 27,
        kTriangleList = 28,
        kTriangleFan = 29,
        kTriangleStrip = 30,
        kLineList = 31,
        kPolyline = 32,
        kPointList = 33,
        kPoints2Colors = 34,
    };

    struct GraphicState
    {
        DepthMode depthTest = eDepthLessEqual;
        bool matricesOnly = false;
        bool depthModeEnabled = false;
        bool depthClippingEnabled = false;
        bool depthWrites = true;
        bool transparency = true;
        bool smoothing = false;
        bool postProjection = false;
        VS_Matrix model;
        VS_Matrix projection;
    };

    VS_CanvasObjBuilder();
    VS_CanvasObjBuilder(VS_CanvasObjBuilder const&) = delete;
    VS_CanvasObjBuilder& operator=(VS_CanvasObjBuilder const&) = delete;
    ~VS_CanvasObjBuilder() override;

    // What a canvas implements. The arrays stay the caller's; a canvas keeps
    // the pointers until ClearArrays.
    virtual void SetDepthModeImpl(bool enabled, bool clipping) = 0;
    // Whether drawings with depth on store their depth; a builder that keeps
    // no depth ignores it.
    virtual void SetDepthWritesImpl(bool on);
    virtual void SetArrays(VS_Vector const* vertices, VS_RGBA const* colors, unsigned long count);
    virtual void SetArray(VS_Vector const* vertices, unsigned long count, VS_RGBA color);
    virtual void SetTexCoordArray(VS_TextureCoord const* coords);
    virtual void SetColor(VS_RGBA color);
    virtual void ClearArrays();
    virtual void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const* coords,
                                VS_CanvasTextureObj const* texture);
    virtual void RenderIndexVertices(unsigned kind, unsigned count, std::uint32_t const* indices);
    // Square markers in pairs of colours, outer and inner.
    virtual void Points2Colors(unsigned count, VS_Vector const* points, VS_RGBA const* colors) = 0;
    virtual void Points(unsigned count, unsigned colorCount, VS_Vector const* points, VS_RGBA const* colors);
    virtual void SetProjectionMatrixImpl(VS_Matrix const& m) = 0;
    virtual void SetModelMatrixImpl(VS_Matrix const& m) = 0;
    virtual void SetDepthTestImpl(DepthMode mode);
    virtual void SetBlendModeImpl(BlendMode mode);
    virtual void SetSmoothingImpl(bool smoothing);
    virtual void SetTransparencyImpl(bool transparency);
    virtual void SetModulateImpl(bool modulate);
    virtual bool ModulateImpl();
    virtual void SetDepthImpl(bool depth);
    virtual void SetLineWidthImpl(float width);
    virtual void SetPointSizeImpl(float size);
    // The getters leave the argument untouched when the builder keeps none.
    virtual void GetProjectionMatrix(VS_Matrix& m) const;
    virtual void GetModelMatrix(VS_Matrix& m) const;
    virtual bool IsDepthModeEnabled() const;
    virtual bool IsDepthClippingEnabled() const;
    virtual bool AreDepthWritesEnabled() const;
    virtual bool GetSmoothing() const;
    virtual bool GetTransparency() const;
    virtual DepthMode GetDepthTest();
    virtual void BeginClippingMaskImpl(bool inverted);
    virtual void EndClippingMaskImpl();
    virtual void EndInvertedClippingMaskImpl();
    virtual void ClearClippingMaskImpl();
    virtual void BeginColorRefImpl(CGraphicOps& ops, VS_ColorTransform* transform, unsigned mask,
                                   VS_CanvasObjId const& id, VS_RGBA const* color, VS_Vector const& min,
                                   VS_Vector const& max, VS_Matrix const& m1, VS_Matrix const& m2,
                                   VS_ArrayType<VS_Vector>& vertices, VS_ArrayType<VS_Vector>& vectors,
                                   VS_ArrayType<VS_TextureCoord>& coords, VS_ArrayType<float>& floats);
    virtual void EndColorRefImpl(VS_ColorTransform* transform, unsigned mask, CGraphicOps& ops);

    // Recording. Begin opens a new object (a nested Begin drops the open
    // one with a message); End closes the flat objects left open and hands
    // the object over, or gives null when nothing is being recorded.
    bool Begin(bool colorPerVertex);
    VS_CanvasObj* End();
    bool IsRecording() const { return m_object != nullptr; }
    void SaveVerticesIntoCanvasObj(VS_CanvasObj* object);
    void ClearCurrentArrays();

    // Primitives.
    void BeginTriangleList() { BeginPrimitive(kTriangleList); }
    void BeginTriangleFan() { BeginPrimitive(kTriangleFan); }
    void BeginTriangleStrip() { BeginPrimitive(kTriangleStrip); }
    void BeginLineList() { BeginPrimitive(kLineList); }
    void BeginPolyline() { BeginPrimitive(kPolyline); }
    void BeginPointList() { BeginPrimitive(kPointList); }
    void AddVertice(VS_Vector const& v) { m_vertices.push_back(v); }
    // Stored only inside a primitive; becomes the current colour either way.
    void AddColor(VS_RGBA const& color);
    void SetDefaultColor(VS_RGBA const& color);
    void AddTextureCoord(VS_TextureCoord const& coord) { m_texCoords.push_back(coord); }
    // Pads the texture coordinates with (0, 0) up to the vertex count.
    void FillTextureCoords();
    // The texture of the open primitive (added after its Begin).
    void AddTexture(SmPtr<VS_CanvasTextureObj const> const& texture);
    void EndObject();
    void ReserveVerticeSpace(int) {}

    // State and matrices: recorded, or at once through the Impl operations.
    void SetDepthMode(bool enabled, bool clipping);
    // On unless told: off, depth on still tests but stores nothing. Never
    // recorded: a pass sets it around the levels it draws.
    void SetDepthWrites(bool on);
    void SetDepthTest(DepthMode mode);
    void SetTransparency(bool transparency);
    void SetDepth(bool depth);
    void SetLineWidth(float width);
    void SetPointSize(float size);
    void SetSmoothing(bool smoothing);
    void SetBlendMode(BlendMode mode);
    void SetModelMatrix(VS_Matrix const& m);
    void SetProjectionMatrix(VS_Matrix const& m);
    // m acts before the current model matrix.
    void AddModelMatrix(VS_Matrix const& m);
    void PushMatrix();
    void PopMatrix();
    void SaveGraphicState();
    void RestoreGraphicState();
    void BeginClippingMask(bool inverted, unsigned mask);
    void EndClippingMask(unsigned mask, bool inverted);
    void ClearClippingMask(VS_Vector const& min, VS_Vector const& max, unsigned mask);
    void SetModulate(bool modulate) { SetModulateImpl(modulate); }
    bool Modulate() { return ModulateImpl(); }
    // Whether the projection in force has a post-projection matrix composed
    // in (VS_Canvas::AddPostProjectionMatrix); a new projection has none.
    bool HasPostProjectionMatrix() const { return m_postProjection; }
    // Counts the calls above that set what SaveGraphicState saves (matrices,
    // depth mode and test, transparency, smoothing), the saves, restores,
    // pushes and pops and the clipping masks, a recording's too. A caller
    // that finds it unchanged knows that the state it saved still holds.
    std::uint64_t StateChanges() const { return m_stateChanges; }
    // Model times projection, cached until an implementation clears the cache.
    VS_Matrix const& GetWorld2NormalizedDeviceMatrix();

    // Colour-reference groups and flat objects; the groups only while
    // recording. In immediate mode BeginFlatObject tells whether the box can
    // be visible (always with mask bit 0x20).
    void BeginColorRef(VS_Vector const& min, VS_Vector const& max, VS_CanvasObjId const& id, VS_RGBA color,
                       VS_Matrix const& m1, VS_Matrix const& m2, bool flagA, bool flagB);
    void EndColorRef();
    bool BeginFlatObject(VS_Vector const& min, VS_Vector const& max, unsigned reference, unsigned mask);
    VS_CanvasObj* EndFlatObject();
    bool ChangeColors(VS_CanvasObj* object, VS_ArrayType<VS_ColorRef>& refs);

    // Colours are kept blue first (the picking canvas).
    bool GetBGRAFlag() const { return m_bgra; }
    void SetBGRAFlag(bool bgra) { m_bgra = bgra; }
    VS_RGBA GetCurrentColor() const { return m_currentColor; }

protected:
    // Implementations call this whenever their model or projection matrix changes.
    void InvalidateWorld2NormalizedDevice() { m_world2NormalizedValid = false; }
    // Implementations call this when they change what is saved on their own.
    void NoteStateChange() { ++m_stateChanges; }

    DepthMode m_depthTest = eDepthLessEqual;
    BlendMode m_blendMode = eBlendAlpha;
    bool m_postProjection = false;

private:
    void BeginPrimitive(unsigned kind);
    VS_RGBA Convert(VS_RGBA const& color) const { return m_bgra ? SwapColor(color) : color; }
    GraphicState CaptureState(bool matricesOnly) const;
    void RestoreState(GraphicState const& state);
    bool IsBoxVisible(VS_Vector const& min, VS_Vector const& max);

    std::unique_ptr<VS_CanvasObj> m_object;
    VS_ArrayType<VS_Vector> m_vertices;
    VS_ArrayType<VS_RGBA> m_colors;
    VS_ArrayType<VS_TextureCoord> m_texCoords;
    VS_ArrayType<float> m_floats;
    VS_ArrayType<std::uint32_t> m_indices;
    VS_ArrayType<SmPtr<VS_CanvasTextureObj const>> m_textures;
    unsigned m_firstVertex = 0;
    unsigned m_firstColor = 0;
    unsigned m_firstTexCoord = 0;
    unsigned m_firstIndex = 0;
    unsigned m_textureIndex = 1;
    VS_RGBA m_currentColor{0, 0, 0, 255};
    bool m_bgra = false;
    unsigned m_openKind = 0;
    VS_ArrayType<GraphicState> m_stateStack;
    VS_ArrayType<std::uint32_t> m_flatStack;
    bool m_world2NormalizedValid = false;
    VS_Matrix m_world2Normalized;
    std::uint64_t m_stateChanges = 0;
};
