#pragma once

// IM_BmpVectorize: turns picture files or bitmaps into vector drawings at
// the cells of an iterator. This build has no vectorisation engine: the
// batch loads its files as usual (and warns when none loads), but making
// drawings of them tells the user that vectorising is not available and
// changes nothing.

#include "Service/Bitmap/Vectorize/BM_BmpVectorizeBase.h"

class QPixmap;
class QRect;

class IM_BmpVectorize : public BM_BmpVectorizeBase
{
public:
    // The files, with the threshold, the number of colours and the kind of
    // vectorisation (the textured kind uses its own threshold).
    IM_BmpVectorize(AS_CellIterator const& cells, CAnimationSetObj* project, std::vector<PL_FileSpec> const& files,
                    unsigned char threshold, unsigned int colours, eVectorizationType type);
    // An empty batch, for previews of the bitmap given to Init.
    IM_BmpVectorize(AS_CellIterator const& cells, CAnimationSetObj* project);

    // The current bitmap vectorised with those settings, drawn into preview
    // within area. False, the preview left as it was, when none is made:
    // always, in this build.
    bool GetPreview(QPixmap& preview, QRect const& area, unsigned char threshold, unsigned int filter,
                    eVectorizationType type, UT_Progress* progress);

    UT_Command* VectorizeBmpCommand(UT_Progress* progress, bool option, bool notifyTiming, int first,
                                    int second) override;
    GR_DrawingObj* VectorizeBitmapDrawingObj(GR_BitmapDrawingObj* drawing) override;

    // Whether the last run made drawings.
    bool HasVectorized() const { return m_vectorized; }

    static const char* const kNotAvailable;

private:
    bool m_vectorized = false;
};
