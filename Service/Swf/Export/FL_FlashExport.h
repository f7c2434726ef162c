#pragma once

// FL_FlashExport: one or more scenes of the project into one SWF movie. It
// owns the movie for the export, walks every frame of every scene twice (a
// preparing pass, then the exporting pass), collects the warnings the user
// sees and the size report, and writes the file through the bit writer.
// The exporter drives it: [ExportPreloader,] PrepareScene for each scene,
// BeginExport, ExportScene for each scene, EndExport.
//
// Each frame is composed as the renderer composes it; its render list
// becomes the level list (FL_Info), which the preparing pass measures and the
// exporting pass places at increasing depths.

#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Swf/Export/FL_Info.h"
#include "Service/Swf/Model/FL_Matrix.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <set>
#include <memory>
#include <vector>

class FlashDrawingInterface;
class AS_CellIterator;
class AS_DopeSheetLevelObj;
class CM_PaletteList;
class FL_ExportBitmap;
class FL_ExportDrawing;
class GR_VectorDrawingObj;
class FL_ExportSound;
class FL_ExportMatrix;
class FL_ExportMedia;
class AS_MediaObj;
class AS_MediaSequence;
class FL_SizeReporter;
class PL_FileSpec;
class UT_Progress;
class VL_DrawingView;
class flaActionSetBackgroundColor;
class flaFrame;
class flaMovie;

class FL_FlashExport
{
public:
    // Movie frame rates outside this range keep the movie's default.
    static constexpr unsigned kLowestRate = 1;
    static constexpr unsigned kHighestRate = 100;

    FL_FlashExport(bool scenePlanning, unsigned frameRate, unsigned width, unsigned height, bool protect,
                   bool exportClip, bool exportPalette, unsigned jpegQuality, bool compress, bool preloader,
                   const CM_PaletteList& palettes, const AS_DopeSheetId& scene, const VL_DrawingView* view,
                   UT_Progress* progress);
    ~FL_FlashExport();
    FL_FlashExport(const FL_FlashExport&) = delete;
    FL_FlashExport& operator=(const FL_FlashExport&) = delete;

    // Preparing pass over one scene: its movie frames and their backgrounds.
    void PrepareScene(const AS_CellIterator& scene);
    // Between the passes: the exporting pass starts at the first scene frame
    // again.
    void BeginExport(int totalFrames);
    // Exporting pass over one scene: the frames' content and size items.
    void ExportScene(const AS_CellIterator& scene);
    // The preloader's frames ahead of the scenes.
    void ExportPreloader();
    // Writes the movie and adds the report header; false when the file could
    // not be written (the previous file then stays whole, and there is no
    // header). The movie is released either way.
    bool EndExport(const PL_FileSpec& file);

    // True when the text was not listed yet.
    bool AddWarning(const UT_String& text);
    const std::vector<UT_String>& GetWarnings() const { return m_warnings; }
    FL_SizeReporter& GetSizeReporter() { return *m_sizes; }
    const FL_SizeReporter& GetSizeReporter() const { return *m_sizes; }
    // After EndExport: whether the file went out compressed.
    bool IsCompressed() const { return m_compressed; }
    // Whether the progress asked to stop.
    bool Cancelled() const { return m_cancelled; }
    flaMovie* GetMovie() const { return m_movie.get(); }
    FL_ExportSound* GetSoundExporter() const { return m_sounds.get(); }
    FL_ExportMedia* GetMediaExporter() const { return m_media.get(); }
    // The movie frame the scenes start at: after the preloader's two.
    int FirstSceneFrame() const { return m_preloader ? 2 : 0; }

private:
    using LoopEnd = bool (FL_FlashExport::*)(AS_CellIterator* it, FL_Info::LevelList& list, flaFrame& frame,
                                             unsigned index);
    using RenderingList = AS_DopeSheetRenderData::RenderingList;

    void SceneLoop(const AS_CellIterator& scene);
    // The frame composed as the renderer composes it; false when the scene
    // has nothing to compose.
    bool ComposeFrame(AS_CellIterator& it);
    // The placement and colour a media link gives the entries it shows.
    struct ParentLook
    {
        VS_Matrix matrix;
        float mul[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float add[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };
    // How a drop shadow's copy of its content is drawn.
    struct ShadowLook
    {
        VS_Matrix matrix;
        float mul[4];
        float add[4];
    };
    // The render list as the level list: clip groups become their matte
    // (counting the entries of its content) followed by the content, drop
    // shadows a group of the shadowed copy followed by the content, media
    // links their content unless they go out as a sprite, other effects a
    // group of their content; skeletons and bones take no entry.
    void AddLevels(FL_Info::LevelList& list, const RenderingList& render, unsigned frameIndex,
                   const ParentLook* parent, const ShadowLook* shadow, const FL_Info* parentInfo, int nesting);
    // A leaf of the list, placed and coloured by its parent or its shadow.
    FL_Info& AddLeaf(FL_Info::LevelList& list, const AS_DopeSheetRenderData::LevelInfo& entry,
                     const ParentLook* parent, const ShadowLook* shadow, const FL_Info* parentInfo,
                     std::unique_ptr<FL_Info::LevelList> children = nullptr);
    void processWeatherEntry(FL_Info::LevelList& list, const AS_DopeSheetRenderData::LevelInfo& entry,
                             const ParentLook* parent, const ShadowLook* shadow, const FL_Info* parentInfo);
    // The preparing pass: the largest scale each vector level shows at, and
    // the mattes' drawings.
    void MeasureLevels(const FL_Info::LevelList& list, unsigned frame, int nesting);
    float LevelScale(const AS_DopeSheetLevelObj* level) const;
    struct RenderPass
    {
        flaFrame& frame;
        const FL_ExportMatrix& matrices;
        const SP_Cube& cube;
        unsigned frameNumber;
        unsigned& depth;
        // The colours of entries that bring none of their own.
        const CM_PaletteList& palettes;
        AS_DopeSheetId scene;
        // Inside a media sprite: placed in the sprite's own space.
        bool inSprite = false;
        // Outside scene planning: placed as the drawing view shows the field.
        const VL_DrawingView* view = nullptr;
    };
    // The entries [begin, end) of the list into the frame from the pass's
    // depth on; false stops the scene.
    bool RenderLevels(RenderPass& pass, const FL_Info::LevelList& list, std::size_t begin, std::size_t end,
                      int nesting = 0);
    // The placement of an entry of the pass; null when it does not show.
    std::unique_ptr<flaMatrix> Place(const RenderPass& pass, const VS_Matrix& placed) const;
    // A media entry's 2-D matrix in the shape space of its sprite.
    flaMatrix InnerMatrix(const VS_Matrix& placed) const;
    // The drawing exporter draws in the entry's colours.
    void UseColoursOf(const RenderPass& pass, const FL_Info& info);
    bool ExportDrawingLevel(RenderPass& pass, const FL_Info& info, AS_DopeSheetLevelObj* level);
    // How the bones bend an entry's drawing, as the renderer bends it under
    // the entry's matrix and the camera; none for a drawing not bent.
    std::unique_ptr<FlashDrawingInterface> BendingOf(RenderPass& pass, const FL_Info& info) const;
    // A matte at a depth below its content (the `count` - 1 entries after
    // it), clipping exactly the depths the content took.
    bool ExportMatte(RenderPass& pass, const FL_Info::LevelList& list, std::size_t at, int nesting);
    bool ExportBitmapLevel(RenderPass& pass, const FL_Info& info, AS_DopeSheetLevelObj* level);
    void ExportSoundLevel(RenderPass& pass, const FL_Info& info, AS_DopeSheetLevelObj* level);
    // False when the media goes out flattened instead.
    bool ExportMediaLevelAsSprite(RenderPass& pass, const FL_Info& info, AS_DopeSheetLevelObj* level);
    void BuildSprite(const AS_MediaObj* media, const AS_MediaSequence& sequence, unsigned cost,
                     const FL_ExportMatrix& matrices);
    // A weather effect's particle or background: its sprite, a drawing or a
    // bitmap, placed as the renderer draws it (scene planning only).
    bool ExportWeatherLevel(RenderPass& pass, const FL_Info& info, AS_DopeSheetLevelObj* level);
    // A group drawn as one (a see-through colour transform, a drop shadow's
    // silhouette): its drawings merged into one shape, so that what it
    // covers does not show through; a shadow's pictures join the shape as
    // their boxes, all its colour keeps of them. Content that cannot be
    // merged (other kinds, texts, bones) goes out level by level.
    bool ExportFlattenedDrawingLevels(RenderPass& pass, const FL_Info& info, AS_DopeSheetLevelObj* level,
                                      int nesting);
    // The size-report item of a level, made at its first use.
    unsigned GetLevelCostCode(const AS_DopeSheetLevelObj* level, unsigned parent);
    bool PrepareLoopEndFrame(AS_CellIterator* it, FL_Info::LevelList& list, flaFrame& frame, unsigned index);
    bool ExportLoopEndFrame(AS_CellIterator* it, FL_Info::LevelList& list, flaFrame& frame, unsigned index);

    LoopEnd m_loopEnd = nullptr;
    std::unique_ptr<FL_SizeReporter> m_sizes;
    std::map<const AS_DopeSheetLevelObj*, unsigned> m_levelCostCodes;
    std::map<const AS_DopeSheetLevelObj*, float> m_levelScales;
    // Drawings that clip a group somewhere in the movie: built as one layer.
    std::set<const GR_VectorDrawingObj*> m_matteDrawings;
    std::vector<UT_String> m_warnings;
    std::unique_ptr<flaMovie> m_movie;
    std::unique_ptr<FL_ExportBitmap> m_bitmaps;
    // The drawings flattened groups made, kept to the end: the shape cache
    // knows drawings by address.
    std::vector<std::unique_ptr<GR_VectorDrawingObj>> m_flattened;
    std::unique_ptr<FL_ExportDrawing> m_drawings;
    std::unique_ptr<FL_ExportSound> m_sounds;
    std::unique_ptr<FL_ExportMedia> m_media;
    unsigned m_width;
    unsigned m_height;
    float m_aspect;
    bool m_scenePlanning;
    bool m_exportClip;
    bool m_compressed;
    bool m_preloader;
    unsigned m_jpegQuality;
    unsigned m_sceneSizeItem = 0;
    UT_Progress* m_progress;
    const CM_PaletteList& m_palettes;
    AS_DopeSheetId m_sceneId;
    const VL_DrawingView* m_view;
    int m_totalFrames = 0;
    // The loading screen's background, the first scene's once known.
    flaActionSetBackgroundColor* m_preloaderBackground = nullptr;
    bool m_cancelled = false;
    // The frame being walked; the level list borrows its entries.
    AS_DopeSheetRenderData m_renderData;
    // While a media sprite is built: media links inside it flatten.
    bool m_inSprite = false;
};
