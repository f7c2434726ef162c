#pragma once

// FL_ExportBitmap: the bitmaps of the drawing model as JPEG bitmap
// characters (with a zlib alpha plane for 32-bit pixels) and the bitmap
// drawings of bitmap levels as rectangles filled with their bitmap. Both are
// made once for the whole export: a bitmap by the address of its pixels, a
// shape by its drawing. The bitmaps reached stay held until the exporter
// goes, so that no address is reused within a run.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <vector>

class AS_DrawingLevelObj;
class BM_Bitmap;
class BM_QVXBitmap;
class UT_ShareBase;
class FL_SizeReporter;
class GR_BitmapDrawingObj;
class flaColorXForm;
class flaFilter;
class flaFrame;
class flaGeometry;
class flaMatrix;
class flaMovie;

class FL_ExportBitmap
{
public:
    // `exportMatrix` maps model units into the movie's shape space (1 is the
    // frame width, y down).
    FL_ExportBitmap(flaMovie& movie, unsigned jpegQuality, const VS_Matrix& exportMatrix, FL_SizeReporter& sizes);
    ~FL_ExportBitmap();
    FL_ExportBitmap(const FL_ExportBitmap&) = delete;
    FL_ExportBitmap& operator=(const FL_ExportBitmap&) = delete;

    // The level's bitmap drawing at the frame, at `depth` (the caller counts
    // depths); true with nothing placed when the cell holds no bitmap
    // drawing, false only when one could not be exported.
    bool ExportLevel(flaFrame& frame, unsigned frameNumber, const flaMatrix& placement, AS_DrawingLevelObj& level,
                     unsigned parentCost, int depth, const flaColorXForm& colour, int maskCount,
                     const std::vector<flaFilter>& filters);
    bool ExportBitmap(flaFrame& frame, int depth, const UT_String& name, const GR_BitmapDrawingObj* drawing,
                      const flaMatrix& placement, unsigned parentCost, const flaColorXForm& colour, int maskCount,
                      const std::vector<flaFilter>& filters);
    // The drawing's box as a rectangle filled with its bitmap; false when
    // the bitmap could not be added.
    bool ExportStroke(flaGeometry& shape, const GR_BitmapDrawingObj& drawing, unsigned cost);
    // The bitmap's character id, added at its first use; -1 when it cannot
    // be encoded.
    int AddBitmapToMovie(const BM_Bitmap& bitmap, unsigned cost);

    // Model units to shape space, as the drawings use it.
    const VS_Matrix& GetExportMatrix() const { return m_matrix; }

private:
    int Encode(const BM_Bitmap& bitmap, unsigned cost);

    std::map<const BM_Bitmap*, int> m_bitmaps;
    std::map<const GR_BitmapDrawingObj*, flaGeometry*> m_shapes;
    // Counted references, released by the destructor.
    std::vector<const UT_ShareBase*> m_held;
    flaMovie& m_movie;
    unsigned m_quality;
    VS_Matrix m_matrix;
    FL_SizeReporter& m_sizes;
};
