#pragma once

// FL_ExportDrawing: the vector drawings of the scenes as SWF shapes. A
// drawing becomes one shape character (each painted region a run of edges
// with its fill, the islands inside it as holes), defined once for the
// whole export and placed wherever the drawing shows, its lines over the
// regions of their layer; each run of its texts becomes a static text over
// the shape, drawn with the glyphs it needs in the movie's fonts. Colours
// come from the palettes of the level's scene.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Swf/Export/FL_DrawingOptimizer.h"
#include "Service/Swf/Export/FL_ExportDrawingKey.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Matrix.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

class AS_DrawingLevelObj;
class CM_ColorId_t;
class GR_LineStyle;
class GR_BezierPath2d;
class GR_Point2d;
struct flaStyle;
struct flaRGBA;
class flaStroke;
class CM_PaletteList;
class FL_ExportBitmap;
class FL_SizeReporter;
class CM_ColorId_t;
class GR_Box2d;
class GR_Color;
class GR_Contour;
class GR_Layer;
class GR_VectorDrawingObj;
class flaColor;
class flaColorXForm;
class flaFilter;
class flaFrame;
class flaGeometry;
class flaMatrix;
class flaMovie;
class flaSubGeometry;
class flaGlyphGeometry;
class flaTextGeometry;
class GR_TextLayer;

class FL_ExportDrawing
{
public:
    // `normaliser` maps the drawings' model units into the movie's shape
    // space (1 is the frame width, y down).
    FL_ExportDrawing(flaMovie& movie, const CM_PaletteList& palettes, const VS_Matrix& normaliser,
                     FL_SizeReporter& sizes, const AS_DopeSheetId& scene);

    void SetColorContext(const CM_PaletteList& palettes, const AS_DopeSheetId& scene);
    const CM_PaletteList* GetPalette() const { return m_palettes; }
    AS_DopeSheetId GetDopeSheetId() const { return m_scene; }

    // Places the level's drawing at the frame at `depth` (advanced for each
    // character placed); false when nothing was placed. `deformation`: the
    // bones' bending of the drawing, for this call only.
    bool ExportLevel(flaFrame& frame, unsigned& depth, unsigned frameNumber, const flaMatrix& placement,
                     AS_DrawingLevelObj& level, unsigned parentCost, const flaColorXForm& colour, int maskCount,
                     const std::vector<flaFilter>& filters, float levelScale = 0.0f, bool singleLayerMerge = false,
                     std::unique_ptr<FL_ExportDrawingInterface> deformation = {});
    // The same for one drawing under a name for the size report.
    bool ExportDrawing(flaFrame& frame, unsigned& depth, const UT_String& name, GR_VectorDrawingObj* drawing,
                       const flaMatrix& placement, unsigned parentCost, const flaColorXForm& colour, int maskCount,
                       const std::vector<flaFilter>& filters, float levelScale = 0.0f, bool singleLayerMerge = false);
    // The source's strokes through the matrix added to the target (levels
    // flattened into one drawing).
    void MergeDrawings(const GR_VectorDrawingObj* source, GR_VectorDrawingObj* target, const VS_Matrix& matrix)
    {
        m_optimizer.MergeDrawings(source, target, matrix);
    }

    // Discretisation steps per model unit of the edges.
    void SetFrameWidth(unsigned pixels);
    // The bitmap characters of textures.
    void SetBitmapExporter(FL_ExportBitmap* bitmaps) { m_bitmaps = bitmaps; }
    // Set when a texture's bitmap could not be added: the drawing is not
    // exported.
    bool Failed() const { return m_failed; }
    // Set when a gradient or a texture went out under a deformation (it is
    // not bent); cleared by the reader.
    bool TakeDeformedFill() { return std::exchange(m_deformedFill, false); }

private:
    // `levelScale`: the largest scale the level shows at (0: unknown, as 1);
    // a level shown larger keeps finer curves.
    flaGeometry* BuildShape(GR_VectorDrawingObj& drawing, const UT_String& name, unsigned parentCost, float levelScale,
                            bool singleLayerMerge);
    // Over 32000 twips or so across, a drawing is built smaller: the factor
    // of its coordinates (1 when it fits).
    double OversizeFactor(const GR_VectorDrawingObj& drawing) const;
    // One sub-geometry of the layer. The strokes pass writes every stroke
    // once, in the optimiser's order, with the regions of its two sides as
    // its fills and its line; the other pass (text glyphs) writes each
    // painted region's boundary with its fill.
    bool ExportLayer(flaGeometry& shape, const GR_Layer& layer, bool strokesPass);
    bool ExportOrderOptimizedStrokes(flaSubGeometry& sub, const std::vector<GR_StrokeAccess>& order);
    bool ExportRegions(flaGeometry& shape, const GR_Layer& layer);
    // The fill of the region on one side of the access (null: none).
    const flaColor* SideFill(flaSubGeometry& sub, const GR_StrokeAccess& access, bool inside);
    const flaColor* StrokeLine(flaSubGeometry& sub, const GR_LineStyle& style);
    flaPoint ToShape(const GR_Point2d& p) const;
    struct PlacedText
    {
        flaTextGeometry* text;
        // Text space into the drawing's shape space.
        flaMatrix matrix;
    };
    // The static texts of the drawing's text layers, one a run, with their
    // matrices; false when a glyph could not be made.
    bool ExportTexts(const GR_VectorDrawingObj& drawing, const UT_String& name, unsigned parentCost,
                     std::vector<PlacedText>& texts);
    struct TextRunFormat;
    flaTextGeometry* BuildText(const GR_TextLayer& layer, const UT_String& run, unsigned first,
                               const TextRunFormat& format, const UT_String& name, unsigned parentCost);
    // The glyph of one character of the font, 1024 units to the em of the
    // text's height as the text writer scales it.
    std::shared_ptr<flaGlyphGeometry> CreateGlyph(unsigned short code, unsigned font, int style,
                                                  const CM_ColorId_t& colour);
    // Whether the palette holds a plain or gradient colour under the id.
    bool IsPlainColour(const CM_ColorId_t& id) const;
    void ExportRegion(flaSubGeometry& sub, const GR_Contour& region, const flaColor* fill);
    // A region's fill: its palette colour, a gradient with its stops placed
    // as the colour's matrix places them (from the region's box without one).
    const flaColor* ConvertColor(flaSubGeometry& sub, const GR_Color& colour, const GR_Box2d& box) const;
    flaMatrix GradientMatrix(const GR_Matrix2x3& placed, bool radial) const;
    // Bitmap pixels (one a twip) onto the texture's unit square, its first row
    // at the top, through the colour's matrix into the frame.
    flaMatrix TextureMatrix(const GR_Matrix2x3& placed, unsigned width, unsigned height) const;
    const flaColor* LineColor(flaSubGeometry& sub, const GR_LineStyle& style) const;
    bool PaletteRgba(const CM_ColorId_t& id, flaRGBA& out) const;
    // The style under its key in the movie's palette tag, when the movie
    // carries one.
    void AddColourToPaletteInformation(const flaColor* style) const;
    // The points through the normaliser; null for fewer than two finite ones.
    flaStroke* ToShapeSpace(const std::vector<GR_Point2d>& points) const;
    // The path simplified, as runs of straight edges and of quadratic curves
    // in shape space, each with a copy of the style; false when nothing was
    // added.
    bool AddPath(flaSubGeometry& sub, const GR_BezierPath2d& path, const flaStyle& style) const;

    flaMovie& m_movie;
    const CM_PaletteList* m_palettes;
    VS_Matrix m_normaliser;
    FL_SizeReporter& m_sizes;
    AS_DopeSheetId m_scene;
    double m_steps = 0.256;
    FL_DrawingOptimizer m_optimizer;
    unsigned m_frameWidth = 640;
    // Drawings already built, for the whole export (null: nothing to draw).
    std::map<FL_ExportDrawingKey, flaGeometry*> m_shapes;
    // The deformation of the level being exported (not owned), or null.
    FL_ExportDrawingInterface* m_interface = nullptr;
    mutable bool m_deformedFill = false;
    // While a bent shape is built: the factor of its coordinates.
    double m_oversize = 1.0;
    FL_ExportBitmap* m_bitmaps = nullptr;
    // Drawings built smaller to keep their coordinates storable: the factor
    // their placement scales them back by.
    std::map<const GR_VectorDrawingObj*, double> m_scales;
    unsigned m_cost = 0;
    mutable bool m_failed = false;
    // Texts already built, by text layer and first character of the run.
    std::map<std::pair<const GR_TextLayer*, unsigned>, flaTextGeometry*> m_texts;
    // While glyphs are built: one plain fill, the cubics flattened, nothing
    // simplified (the outline is the font's).
    bool m_glyph = false;
    // The styles of the sub-geometry being built, by region and by line.
    std::map<const GR_Contour*, const flaColor*> m_fillCache;
    std::map<std::tuple<std::int64_t, int, float>, const flaColor*> m_lineCache;
};
