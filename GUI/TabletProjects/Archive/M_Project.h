#pragma once

// The Wendrel model: a flat list of drawings, each a list of strokes of the
// four drawing kinds and the eraser, with an optional background image.
// Drawing copies share their strokes; each drawing draws through one strip.

#include "GUI/TabletProjects/Archive/M_StrokeBase.h"
#include "GUI/TabletProjects/Archive/UI_BackgroundImageLayer.h"
#include "GUI/TabletProjects/Archive/WDK_ObjContext.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>


class M_Project;

class M_Graphic : public PLAR_Object
{
public:
    ~M_Graphic() override;
    // Vertex generation of the stroke (the drawing's geometry).
    std::uint32_t getNumPointsAndColors(bool openGl2) const;
    std::uint32_t genTrianglesAsOpenGl2(float* vertices, std::uint8_t* colors, bool openGl2) const;
    std::uint32_t genTrianglesWithColor(float* vertices, std::uint8_t* colors, M_RGBA color) const;
};

class M_BrushStroke : public M_Graphic, public M_StrokeBase
{
public:
    M_BrushStroke() : M_StrokeBase(M_StrokeKind::Brush) {}
    M_BrushStroke(const M_BrushStroke&) = default;
    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder, M_StrokeKind kind);

protected:
    explicit M_BrushStroke(M_StrokeKind kind) : M_StrokeBase(kind) {}
};

class M_EllipticalBrushStroke : public M_BrushStroke
{
public:
    M_EllipticalBrushStroke() : M_BrushStroke(M_StrokeKind::Elliptical) {}
};

class M_FeatherBrushStroke : public M_BrushStroke
{
public:
    M_FeatherBrushStroke() : M_BrushStroke(M_StrokeKind::Feather) {}
};

class M_EllipticalFeatherBrushStroke : public M_BrushStroke
{
public:
    M_EllipticalFeatherBrushStroke() : M_BrushStroke(M_StrokeKind::EllipticalFeather) {}
};

// Keeps the colour it is given, and draws white whatever it is.
class M_EraserStroke : public M_BrushStroke
{
public:
    M_EraserStroke() : M_BrushStroke(M_StrokeKind::Eraser) {}
};

using M_GraphicPtr = std::shared_ptr<M_Graphic>;

class M_BackgroundImageLayer : public UI_BackgroundImageLayer
{
public:
    using UI_BackgroundImageLayer::UI_BackgroundImageLayer;
    std::size_t getDataSize() const { return _pngData.size(); }
    std::shared_ptr<M_BackgroundImageLayer> copyLayer() const;
    static bool isIpad2() { return false; }
    // Bytes of background images the app allows itself.
    static std::uint32_t memoryLimit() { return isIpad2() ? 31457280u : 15728640u; }
    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder);
};

// The drawing's one strip.
struct M_VertexCache
{
    std::vector<float> triangles;
    std::vector<std::uint8_t> colors;
    std::uint32_t nPoints = 0;
    bool valid = false;
    void flush();
};

class M_Drawing : public PLAR_Object, public WDK_Obj
{
public:
    M_Drawing() = default;
    // Takes the two lists as they are.
    M_Drawing(std::vector<M_GraphicPtr> graphics, std::vector<bool> pushOrder);
    ~M_Drawing() override;

    // New lists of the same strokes, the same project, a copy of the
    // background; the cache starts empty.
    std::shared_ptr<M_Drawing> copy() const;

    std::uint32_t nGraphics() const { return std::uint32_t(_col.size()); }
    bool isEmpty() const { return _col.empty(); }
    bool hasBackgroundImage() const { return bool(_bkgImageLayer); }
    void setBkgImageLayer(std::shared_ptr<M_BackgroundImageLayer> layer) { _bkgImageLayer = std::move(layer); }
    M_BackgroundImageLayer* backgroundLayer() const { return _bkgImageLayer.get(); }
    std::int32_t getBackImageWidth() const { return _bkgImageLayer ? _bkgImageLayer->getBufferWidth() : 0; }
    std::int32_t getBackImageHeight() const { return _bkgImageLayer ? _bkgImageLayer->getBufferHeight() : 0; }
    const std::uint8_t* getBackImageRGBAData() { return _bkgImageLayer ? _bkgImageLayer->genRGBAData() : nullptr; }
    void flushBackImageData();
    void invalidateBkg() { flushBackImageData(); }
    M_Project* project() const { return _project; }
    void setProject(M_Project* p) { _project = p; }
    const std::vector<M_GraphicPtr>& graphics() const { return _col; }
    const std::vector<bool>& pushOrder() const { return _pushOrder; }

    // With the flag on a drawing with strokes the stroke goes to the
    // front and true is recorded; otherwise it is appended, false.
    void pushGraphic(M_GraphicPtr graphic, bool putBehind);
    M_GraphicPtr popGraphic();

    void flushOptimizedRepresentation() { _cache.flush(); }
    // Drawing through a renderer (the drawing's geometry).
    void oglDrawInContext(WDK_ObjContext* context) override;
    void oglDraw(bool openGl2);
    void generateOptimizedRepresentation(bool openGl2);

    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder);

    std::vector<M_GraphicPtr> _col;
    std::vector<bool> _pushOrder;
    M_VertexCache _cache;
    std::shared_ptr<M_BackgroundImageLayer> _bkgImageLayer;
    M_Project* _project = nullptr;
};

using M_DrawingPtr = std::shared_ptr<M_Drawing>;

class M_Project : public PLAR_Object
{
public:
    M_Project();
    ~M_Project() override;
    M_Project(const M_Project&) = delete;
    M_Project& operator=(const M_Project&) = delete;

    std::uint32_t nDrawings() const { return std::uint32_t(_drawings.size()); }
    M_Drawing* drawingAt(std::uint32_t index) const;
    void setDrawing(M_DrawingPtr drawing, std::uint32_t at);
    std::uint32_t addDrawing(M_DrawingPtr drawing);
    void insertDrawing(M_DrawingPtr drawing, std::uint32_t at);
    void removeDrawingAt(std::uint32_t at);
    void moveDrawingAt(std::uint32_t from, std::uint32_t to);
    void duplicateDrawingAt(std::uint32_t at);
    void clearProject();
    bool canAddDrawing() const { return true; }
    void assignNewProjectId() { _projectId = M_NewUuid(); }
    static M_DrawingPtr createNewDrawing() { return std::make_shared<M_Drawing>(); }
    void flushOptimizedRepresentation();
    std::uint32_t current() const { return _current; }
    void setCurrent(std::uint32_t c) { _current = c; }
    std::int32_t numbkg() const { return _numbkg; }
    void setNumbkg(std::int32_t n) { _numbkg = n; }
    std::int32_t totalBkgMem() const { return _totalBkgMem; }
    void setTotalBkgMem(std::int32_t n) { _totalBkgMem = n; }
    const M_Uuid& projectId() const { return _projectId; }
    const std::string& projectName() const { return _projectName; }
    void setProjectName(const std::string& name) { _projectName = name; }

    static std::shared_ptr<PLAR_Object> decode(PLAR_Decoder& coder);

    std::vector<M_DrawingPtr> _drawings;
    std::string _projectDataFolder;
    bool _isBackgroundImage = false;
    std::int32_t _backgroundImageId = 0;
    std::uint32_t _current = 0;
    std::string _projectName;
    M_Uuid _projectId{};
    std::int32_t _numbkg = 0;
    std::int32_t _totalBkgMem = 0;
};
