#pragma once

// BM_BmpVectorizeBase: the batch behind importing-and-vectorising and
// vectorising a bitmap level. It gathers the bitmaps to turn into vector
// drawings (from image files, from bitmaps in memory, or from the bitmap
// drawings of a scene's current bitmap level), keeps the vectorisation
// settings and where the results go, and runs the vectorisation as one undo
// step of the project. The vectorisation itself, and the palette it fills,
// belong to the importer's subclass, which reads the batch's fields.

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <vector>

class BM_Bitmap;
class CAnimationSetObj;
class GR_BitmapDrawingObj;
class GR_DrawingObj;
class GR_VectorDrawingObj;
class UT_ComplexCommand;
class UT_Progress;

class BM_BmpVectorizeBase
{
public:
    enum eVectorizationType : int { eDefault = 0, eColor = 1, eTextured = 2 };

    // One bitmap of the batch: it owns the bitmap, never the drawing.
    struct BitmapStruct
    {
        BM_Bitmap* m_bitmap = nullptr;
        GR_BitmapDrawingObj* m_drawing = nullptr;
        DopeSheetDrawingId m_drawingId = AS_NoDrawingId;
        int m_exposure = 1;
    };

    static constexpr unsigned char kDefaultThreshold = 127;
    // The threshold of the textured vectorisation.
    static constexpr unsigned char kTexturedThreshold = 254;

    BM_BmpVectorizeBase(AS_CellIterator const& cells, CAnimationSetObj* project);
    BM_BmpVectorizeBase(AS_CellIterator const& cells, CAnimationSetObj* project, eVectorizationType type);
    // A duplicate of each bitmap.
    BM_BmpVectorizeBase(AS_CellIterator const& cells, CAnimationSetObj* project, std::vector<BM_Bitmap*> const& bitmaps,
                        unsigned char threshold, unsigned int filter, eVectorizationType type);
    // Each file decoded at its own depth; files that fail are skipped, and
    // when none decodes the "[E1007]" warning is shown once.
    BM_BmpVectorizeBase(AS_CellIterator const& cells, CAnimationSetObj* project, std::vector<PL_FileSpec> const& files,
                        unsigned char threshold, unsigned int filter, eVectorizationType type);
    BM_BmpVectorizeBase(BM_BmpVectorizeBase const&) = delete;
    BM_BmpVectorizeBase& operator=(BM_BmpVectorizeBase const&) = delete;

    // Vectorises the batch into cells (or, intoPage, into the page or the
    // background) and returns the reverse command to record, or null when
    // nothing was made or the user cancelled. Width and height, when both
    // given, are the picture size whose aspect the drawings are corrected for.
    virtual UT_ComplexCommand* VectorizeBmpCommand(UT_Progress* progress, bool intoPage, bool notifyTiming, int width,
                                                   int height) = 0;
    // The vector content made of the bitmap drawing, owned by the caller;
    // null when none is made.
    virtual GR_VectorDrawingObj* VectorizeBitmapDrawingObj(GR_BitmapDrawingObj* drawing) = 0;
    virtual ~BM_BmpVectorizeBase();
    // A new drawing of the bitmap, owned by the caller; null here.
    virtual GR_VectorDrawingObj* VectorizeBitmap(BM_Bitmap const* bitmap);

    // The current bitmap becomes a duplicate of the bitmap (none for null).
    void Init(BM_Bitmap const* bitmap);
    // Gathers one entry per exposure of the bitmap drawings of the cells'
    // current bitmap level.
    void AddSelection(AS_CellIterator const& cells);
    // Deletes the bitmaps and empties the entries; the maps stay.
    void ClearBitmapList();
    // Runs the batch inside the caller's undo mark, or in one of its own
    // recorded as "Bitmap Vectorization Import". Always true.
    bool VectorizeBmp(UT_Progress* progress, bool option, int first, int second);

    BM_Bitmap* GetCurrentBitmap() const { return m_currentBitmap; }
    bool IsLoaded() const { return m_loaded; }
    bool HasBitmap() const { return m_hasBitmap; }
    std::vector<BitmapStruct> const& GetBitmapList() const { return m_bitmaps; }
    std::map<DopeSheetDrawingId, DopeSheetDrawingId>& GetDrawingIds() { return m_drawingIds; }
    std::map<int, int> const& GetEmptyFrames() const { return m_emptyFrames; }
    AS_CellIterator const& GetCellIterator() const { return m_cells; }
    CAnimationSetObj* GetAnimationSet() const { return m_project; }
    unsigned int GetFilter() const { return m_filter; }
    unsigned char GetThreshold() const { return m_threshold; }
    eVectorizationType GetVectorizationType() const { return m_type; }
    bool IsOpaque() const { return m_opaque; }
    void SetOpaque(bool opaque) { m_opaque = opaque; }
    UT_String const& GetUndoLabel() const { return m_undoLabel; }

protected:
    void SetCurrentFromFirst();

    BM_Bitmap* m_currentBitmap = nullptr;
    bool m_loaded = true;
    std::vector<BitmapStruct> m_bitmaps;
    std::map<DopeSheetDrawingId, DopeSheetDrawingId> m_drawingIds;
    std::map<int, int> m_emptyFrames;
    bool m_hasBitmap = false;
    CAnimationSetObj* m_project;
    AS_CellIterator m_cells;
    unsigned int m_filter = 0;
    unsigned char m_threshold = kDefaultThreshold;
    eVectorizationType m_type = eDefault;
    bool m_opaque = false;
    UT_String m_undoLabel;
};
