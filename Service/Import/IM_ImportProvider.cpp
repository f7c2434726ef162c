#include "Service/Import/IM_ImportProvider.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Import/IM_BmpVectorize.h"

bool IM_ImportProvider::IsMovieFormatSupported(const UT_String&) const
{
    // The movie reader connects here.
    return false;
}

bool IM_ImportProvider::ImportFromBuffer(const UT_String&, CDopeSheetObj&, UT_Progress*, char*, unsigned)
{
    // The SWF reader connects here.
    return false;
}

UT_Command* IM_ImportProvider::ExecuteFlashImportCommand(char*, int, const UT_String&, CDopeSheetObj&,
                                                         CAnimationSetObj&, UT_Progress&)
{
    // The SWF import command connects here.
    return nullptr;
}

UT_Command* IM_ImportProvider::ExecuteMovieClipImportCmd(const PL_FileSpec&, const UT_String&, int, float,
                                                         CDopeSheetObj&, CAnimationSetObj*, UT_Progress*)
{
    // The movie-clip import command connects here.
    return nullptr;
}

std::shared_ptr<BM_BmpVectorizeBase> IM_ImportProvider::GetBitmapVectorizer(const AS_CellIterator& cells,
                                                                            CAnimationSetObj* project,
                                                                            int vectorizationType,
                                                                            bool hideTexturePalette)
{
    // Made and deleted here, whoever holds the last pointer.
    return std::shared_ptr<BM_BmpVectorizeBase>(
        new IM_BmpVectorize(cells, project, BM_BmpVectorizeBase::eVectorizationType(vectorizationType),
                            hideTexturePalette, false),
        [](BM_BmpVectorizeBase* vectorizer) { delete vectorizer; });
}

GR_DrawingObj* IM_ImportProvider::VectorizeBitmapDrawingObj(BM_BmpVectorizeBase* vectorizer,
                                                            GR_BitmapDrawingObj* bitmap)
{
    return vectorizer ? vectorizer->VectorizeBitmapDrawingObj(bitmap) : nullptr;
}

IM_ImportProvider& IM_ImportProvider::GetInstance()
{
    static IM_ImportProvider provider;
    return provider;
}
