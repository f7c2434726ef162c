#pragma once

// GR_PageElementObj: one panel of a comic page. It holds its own stack of
// layers (top first), each a vector drawing with an id, a name and a
// visibility flag; a transform that places its style's contour on the page
// (the layers' drawings are in page coordinates already); a style reference
// and its own border pen; and two drawings generated from the style, the
// background (the contour filled) and the border (the contour stroked).
// The page owns its elements and hears when one joins or leaves it.
//
// Layer positions count from 0 at the top. A position outside the layers
// is refused (nothing changes); the current layer index always names a
// layer while there is one.

#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_StyleableElement.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <deque>
#include <list>
#include <memory>

class CGraphicOps;
class GR_BezierPath2d;
class GR_DrawingAccess;
class GR_PageObj;
class GR_VectorDrawingObj;

class GR_PageElementObj : public CPersistentObjBase, public GR_StyleableElement
{
public:
    static constexpr unsigned short kTypeId = 207;
    // From this version an element stores a list of layers; before it, one drawing.
    static constexpr int kVersionLayerList = 64;
    // The colour id both generated drawings use; the renderer replaces it
    // by the style's background and the element's pen colour.
    static constexpr int kGeneratedColorId = 2;

    struct Layers
    {
        std::int32_t id = 0;
        bool visible = true;
        UT_String name;
        // Owned by the element while the record is in it.
        GR_VectorDrawingObj* drawing = nullptr;
    };

    // One layer {1, visible, "Layer 1", empty drawing}, then the configured
    // default layers; joins the owner with notification. The drawing
    // argument is not used.
    explicit GR_PageElementObj(GR_PageObj* owner = nullptr, GR_VectorDrawingObj* drawing = nullptr);
    GR_PageElementObj(const GR_PageElementObj&) = delete;
    GR_PageElementObj& operator=(const GR_PageElementObj&) = delete;
    ~GR_PageElementObj() override;

    // Id, two false flags, the layers (typed drawing, visible, name, id), six
    // doubles of the transform, the style reference.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // No owner, a new id, the same style, pen, transform and layers (deep
    // copies of the drawings); the caller owns it.
    virtual GR_PageElementObj* Duplicate() const;
    virtual GR_VectorDrawingObj* GenerateBackground(GR_DrawingAccess& access);
    virtual GR_VectorDrawingObj* GenerateBorder(GR_DrawingAccess& access);
    void OnStyleChanged(const UT_Id& previous, bool adjust) override;

    const UT_Id& GetID() const { return m_id; }
    GR_PageObj* GetOwner() const { return m_owner; }
    // Leaves the old page (kind 2) and joins the new one (kind 1) when
    // notify is set; links the layers' drawings to the page's stamp.
    void SetOwner(GR_PageObj* owner, bool notify);

    // Layers.
    const std::deque<Layers>& GetLayers() const { return m_layers; }
    int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
    int GetCurrentLayerIndex() const { return m_currentLayer; }
    GR_VectorDrawingObj* GetLayerDrawing(int position) const;
    // Inserts at the position (past the end appends); id -1 takes the next
    // counter value; an empty name is "Layer <counter>". The drawing is
    // copied. Returns the new id.
    int AddLayer(bool visible, const UT_String& name, GR_VectorDrawingObj* drawing, int position, int id);
    // A layer taken out: its record with a copy of its drawing, now the
    // caller's.
    struct RemovedLayer
    {
        std::int32_t id = 0;
        bool visible = true;
        UT_String name;
        std::unique_ptr<GR_VectorDrawingObj> drawing;
    };
    // The removed layer; an empty record for a position outside the layers.
    RemovedLayer RemoveLayer(int position);
    void ReorderLayers(int from, int to);
    void RenameLayer(int position, const UT_String& name);
    void ChangeVisible(int position);
    bool GetVisible(int position) const;
    // The first record of that id (sharing the drawing); unknown: id 0, an
    // empty name, no drawing.
    Layers GetLayerById(int id) const;
    bool SetCurrentById(int id);
    // Appends layers up to the configured default count.
    void FixDefaultLayersCount();
    // A new drawing holding a copy of the source; the caller owns it.
    GR_VectorDrawingObj* DuplicateContent(GR_VectorDrawingObj* source) const;

    // Geometry of the style's contour placed by the transform.
    const GR_Matrix2x3& GetTransform() const { return m_transform; }
    GR_Box2d GetWorldBBox() const;
    GR_Box2d GetDeviceBBox(CGraphicOps& ops) const;
    // Maps the contour's box onto the box.
    void SetBBox(const GR_Box2d& box);
    // Appends m to the transform; with content, moves every layer's strokes,
    // region colours and text layers by m too.
    void AddTransformation(const GR_Matrix2x3& m, bool content);
    // Lasso: a contour path crosses or lies inside it.
    bool IsIntersecting(const GR_BezierPath2d& lasso) const;
    // Point: inside a contour path, or the square of half-side d around it
    // (in panel units) crosses one. Never with a transform without inverse.
    bool IsIntersecting(const GR_Point2d& point, double d) const;

    // Exchanges everything stored and generated with the other element
    // (not the owners); a page loads its frame element through it.
    void SwapContents(GR_PageElementObj& other);

    // Generated drawings.
    GR_VectorDrawingObj* GetBackground(CGraphicOps& ops);
    GR_VectorDrawingObj* GetBorder(CGraphicOps& ops);
    // Drops both; with regenerate and a style, makes both anew.
    void SetDirty(bool regenerate);
    bool m_drawBackground = true;
    bool m_drawBorder = true;

    // Copied by Duplicate, not stored.
    std::int32_t m_reserved[2] = {0, 0};
    std::list<GR_PageElementObj*> m_linked;

private:
    bool IsValidPosition(int position) const { return position >= 0 && position < GetLayerCount(); }
    void ClampCurrentLayer();
    void LinkDrawing(GR_VectorDrawingObj* drawing) const;
    void TouchOwner() const;
    void DeleteLayers();
    // The transform that maps box `from` onto box `to` (scale 1 on an axis
    // of zero extent in `from`).
    static GR_Matrix2x3 FitBox(const GR_Box2d& from, const GR_Box2d& to);
    void GenerateAll(GR_DrawingAccess& access);

    UT_Id m_id;
    GR_PageObj* m_owner = nullptr;
    GR_VectorDrawingObj* m_background = nullptr;
    GR_VectorDrawingObj* m_border = nullptr;
    std::deque<Layers> m_layers;
    std::int32_t m_currentLayer = 0;
    std::int32_t m_layerCounter = 1;
    GR_Matrix2x3 m_transform;
};
