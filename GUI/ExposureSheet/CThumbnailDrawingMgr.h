#pragma once

// The pictures of drawings that exposure-grid cells show. The manager keeps
// one picture per drawing of a scene's element with the stamp of the drawing
// data it was rendered from, and renders again only when the drawing has
// changed since. Pictures are drawn in software (three times their size,
// then reduced), so they need neither a window nor an OpenGL context.

#include "Service/Persistence/AS_DrawingKey.h"

#include <QPixmap>

#include <cstdint>
#include <map>
#include <memory>

class AS_DopeSheetDrawingObj;
class CM_PaletteList;
class QWidget;
class SR_BitMapCanvasQImage;
class SR_BitMapRenderer;

class CThumbnail : public QPixmap
{
public:
    CThumbnail() = default;
    ~CThumbnail() override = default;

    // Renders the drawing at width x height on the colour (packed red +
    // green * 256 + blue * 65536). The palette list is not used.
    void CreateThumbnail(SR_BitMapCanvasQImage* canvas, SR_BitMapRenderer* renderer, AS_DopeSheetDrawingObj* drawing,
                         std::uint32_t background, int width, int height, CM_PaletteList* palettes);
};

class CThumbnailDrawingMgr
{
public:
    struct ModifiedDrawing
    {
        std::uint64_t stamp = 0;
        CThumbnail picture;
    };

    CThumbnailDrawingMgr();
    ~CThumbnailDrawingMgr();
    CThumbnailDrawingMgr(const CThumbnailDrawingMgr&) = delete;
    CThumbnailDrawingMgr& operator=(const CThumbnailDrawingMgr&) = delete;

    // The grid whose palette gives the pictures' background.
    void Initialize(QWidget* grid) { m_grid = grid; }

    // The picture to paint now. With mayRender (every frame but the grid's
    // current one) it is brought up to date; otherwise an existing picture
    // is returned as it is and `outOfDate` says whether it is stale.
    const CThumbnail* getMostRecentThumbnail(std::int32_t scene, std::int32_t level, AS_DopeSheetDrawingObj* drawing,
                                             CM_PaletteList* palettes, bool& outOfDate, bool mayRender);
    // The picture made current, rendered when needed; null while another
    // picture is being rendered or when the drawing cannot be loaded.
    const CThumbnail* UpdateThumbnail(std::int32_t scene, std::int32_t level, AS_DopeSheetDrawingObj* drawing,
                                      CM_PaletteList* palettes);
    bool IsSynchronizedThumbnail(std::int32_t scene, std::int32_t level, AS_DopeSheetDrawingObj* drawing) const;
    // The next update renders the drawing's picture again.
    void UnSynchronizeThumbnail(std::int32_t scene, std::int32_t level, AS_DopeSheetDrawingObj* drawing);
    void DestroyThumbnailsForLevel(std::int32_t scene, std::int32_t level);
    void DestroyAllThumbnails();

    bool IsRendering() const { return m_rendering; }
    std::size_t GetCount() const { return m_pictures.size(); }
    // The size pictures are made at: 50 x 50 in this product.
    static QSize PictureSize();
    // How many pictures were rendered; for tests and diagnostics.
    int GetRenderCount() const { return m_renders; }

private:
    struct KeyLess
    {
        bool operator()(const AS_DrawingKey& a, const AS_DrawingKey& b) const;
    };
    static AS_DrawingKey KeyOf(std::int32_t scene, std::int32_t level, AS_DopeSheetDrawingObj* drawing);
    std::uint32_t Background() const;
    void Render(ModifiedDrawing& entry, AS_DopeSheetDrawingObj* drawing, CM_PaletteList* palettes);

    std::map<AS_DrawingKey, ModifiedDrawing, KeyLess> m_pictures;
    QWidget* m_grid = nullptr; // not owned
    std::unique_ptr<SR_BitMapCanvasQImage> m_canvas;
    std::unique_ptr<SR_BitMapRenderer> m_renderer;
    bool m_rendering = false;
    int m_renders = 0;
};
