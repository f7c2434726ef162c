#pragma once

// One layer of a tablet-app position: its graphics (bottom first), the push
// flags of the graphics pushed, the paint list (kept and counted, never
// drawn), an optional background image, the eraser boundary, the drawing id
// shared by the layers of a position and a modification counter. The
// vertex caches are filled by the drawing's geometry and flushed by every
// change of the graphic list.

#include "GUI/TabletProjects/Archive/HWPI_M_Graphic.h"
#include "GUI/TabletProjects/Archive/HWPI_ObjContext.h"
#include "GUI/TabletProjects/Archive/UI_BackgroundImageLayer.h"

#include <cstdint>
#include <memory>
#include <vector>

class HWPI_M_Project;

class HWPI_M_ModifCount : public PLAR_Object
{
public:
    HWPI_M_ModifCount() = default;
    explicit HWPI_M_ModifCount(std::uint32_t count) : _count(count) {}
    std::uint32_t count() const { return _count; }
    void setCount(std::uint32_t c) { _count = c; }
    std::uint32_t increment() { return ++_count; }
    std::uint32_t update() { return increment(); }
    void clear() { _count = 0; }
    bool isEqual(const HWPI_M_ModifCount& other) const { return _count == other._count; }
    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder);

    std::uint32_t _count = 0;
};

// One strip's vertices (two floats each) and colours (four bytes each).
struct HWPI_VertexCache
{
    std::vector<float> triangles;
    std::vector<std::uint8_t> colors;
    std::uint32_t nPoints = 0;
    bool valid = false;
    void flush();
};

class HWPI_M_TextGraphic;

class HWPI_M_Drawing : public PLAR_Object, public HWPI_Obj
{
public:
    // Empty, no background, eraser boundary -1, id 0, counted once.
    HWPI_M_Drawing();
    ~HWPI_M_Drawing() override;

    // A copy of every graphic, flag and paint graphic, the boundary, the id,
    // a new counter of the same count, the same project, a copy of the
    // background; the caches start empty.
    std::shared_ptr<HWPI_M_Drawing> copy() const;

    std::uint32_t drawingId() const { return _drawingId; }
    void setDrawingId(std::uint32_t id) { _drawingId = id; }
    HWPI_M_Project* project() const { return _project; }
    void setProject(HWPI_M_Project* p) { _project = p; }
    HWPI_M_ModifCount& getModifCount() { return *_modifCount; }
    const HWPI_M_ModifCount& getModifCount() const { return *_modifCount; }
    std::uint32_t nGraphics() const { return std::uint32_t(_col.size()); }
    std::uint32_t nPaints() const { return std::uint32_t(_paintCol.size()); }
    bool isEmpty() const { return _col.empty(); }
    bool hasBackgroundImage() const { return bool(_bkgImageLayer); }
    void setBkgImageLayer(std::shared_ptr<UI_BackgroundImageLayer> layer) { _bkgImageLayer = std::move(layer); }
    void updateModifCount() { _modifCount->update(); }
    void updateModified() { _modifCount->update(); }
    void clearModifCount() { _modifCount->clear(); }
    bool modifCountIsEqual(const HWPI_M_ModifCount& other) const { return _modifCount->isEqual(other); }
    // Tells the project this drawing changed (every layer of its position
    // counts once).
    void modified();

    const std::vector<HWPI_GraphicPtr>& graphics() const { return _col; }
    const std::vector<bool>& pushOrder() const { return _pushOrder; }
    const std::vector<HWPI_GraphicPtr>& paintGraphics() const { return _paintCol; }
    std::int32_t lastEraserStrokeId() const { return _lastEraserStrokeId; }

    // Texts.
    bool hasTextLayers() const;
    void addTextLayers(std::vector<std::shared_ptr<HWPI_M_TextGraphic>>& out) const;

    // Background access: the layer's pixels and size, none without a layer.
    const std::uint8_t* getBackImageRGBAData();
    const std::uint8_t* getBackImageBuffer();
    void flushBackImageData();
    void invalidateBkg() { flushBackImageData(); }
    std::int32_t getBackImageWidth() const { return _bkgImageLayer ? _bkgImageLayer->getBufferWidth() : 0; }
    std::int32_t getBackImageHeight() const { return _bkgImageLayer ? _bkgImageLayer->getBufferHeight() : 0; }
    UI_BackgroundImageLayer* backgroundLayer() const { return _bkgImageLayer.get(); }

    // Caches.
    void flushOptimizedRepresentation();
    void flushStrokeOptimizedRepresentation() { _strokeCache.flush(); }
    void flushPaintOptimizedRepresentation() { _paintCache.flush(); }

    // Drawing through a renderer (the drawing's geometry).
    void oglDrawInContext(HWPI_ObjContext* context) override;
    void oglDrawTwoPass(HWPI_ObjContext* context);
    void oglDraw(HWPI_ObjContext* context);
    void oglDrawPaintInContext(HWPI_ObjContext* context);
    void oglDrawStrokesInContext(HWPI_ObjContext* context);
    void generateOptimizedRepresentation(bool openGl2, HWPI_ObjContext* context);
    void generateStrokeOptimizedRepresentation(bool openGl2, HWPI_ObjContext* context);
    void generatePaintOptimizedRepresentation(bool openGl2, HWPI_ObjContext* context);
    std::uint32_t generateCommonOptimizedRepresentation(const std::vector<HWPI_GraphicPtr>& graphics,
                                                        HWPI_VertexCache& cache, bool openGl2,
                                                        HWPI_ObjContext* context);

    // Editing.
    void pushGraphic(HWPI_GraphicPtr graphic, bool putBehind);
    void pushPaintGraphic(HWPI_GraphicPtr graphic) { pushGraphic(std::move(graphic), true); }
    void pushTextGraphic(HWPI_GraphicPtr graphic) { pushGraphic(std::move(graphic), false); }
    HWPI_GraphicPtr popGraphic();
    void removeTextGraphic(const HWPI_M_Graphic* text);
    void deleteBkgImage();
    std::vector<std::uint32_t> getGraphicsFromSelection(const M_Rect& rect) const;
    std::vector<std::uint32_t> getTopMostGraphicFromSelection(const M_Rect& rect) const;
    std::shared_ptr<HWPI_M_TextGraphic> pickupTopMostTextGraphic(M_Point p) const;
    M_Rect getBoundingBoxFromSelection(const std::vector<std::uint32_t>& selection) const;
    void deleteSelection(const std::vector<std::uint32_t>& selection);
    void applyTransformation(const std::vector<std::uint32_t>& selection, M_Point t, M_Point c, float a, float s);
    void changeStrokeColours(M_RGB colour, const std::vector<std::uint32_t>& ids);
    void newLastEraserStroke() { _lastEraserStrokeId = std::int32_t(_col.size()); }

    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder);

    std::vector<HWPI_GraphicPtr> _col;
    std::vector<bool> _pushOrder;
    HWPI_VertexCache _cache;
    std::vector<HWPI_GraphicPtr> _paintCol;
    HWPI_VertexCache _strokeCache;
    HWPI_VertexCache _paintCache;
    std::int32_t _lastEraserStrokeId = -1;
    std::shared_ptr<UI_BackgroundImageLayer> _bkgImageLayer;
    std::uint32_t _drawingId = 0;
    std::shared_ptr<HWPI_M_ModifCount> _modifCount;
    HWPI_M_Project* _project = nullptr;
};

using HWPI_DrawingPtr = std::shared_ptr<HWPI_M_Drawing>;
// The layers of one position.
using HWPI_Position = std::vector<HWPI_DrawingPtr>;
