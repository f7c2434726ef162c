#include "Service/Import/IM_BmpVectorize.h"

#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

const char* const IM_BmpVectorize::kNotAvailable =
    "Pictures cannot be vectorized in this version: nothing was imported.";

IM_BmpVectorize::IM_BmpVectorize(AS_CellIterator const& cells, CAnimationSetObj* project,
                                 std::vector<PL_FileSpec> const& files, unsigned char threshold, unsigned int,
                                 eVectorizationType type)
    : BM_BmpVectorizeBase(cells, project, files, threshold, 0, type)
{}

IM_BmpVectorize::IM_BmpVectorize(AS_CellIterator const& cells, CAnimationSetObj* project)
    : BM_BmpVectorizeBase(cells, project)
{}

bool IM_BmpVectorize::GetPreview(QPixmap&, QRect const&, unsigned char, unsigned int, eVectorizationType,
                                 UT_Progress*)
{
    return false;
}

UT_Command* IM_BmpVectorize::VectorizeBmpCommand(UT_Progress*, bool, bool, int, int)
{
    m_vectorized = false;
    // Files that did not load were reported when the batch was made.
    if (IsLoaded() && !GetBitmapList().empty())
        UT_WarningMessage(UT_String(QCoreApplication::translate("IM_BmpVectorize", kNotAvailable)));
    return nullptr;
}

GR_DrawingObj* IM_BmpVectorize::VectorizeBitmapDrawingObj(GR_BitmapDrawingObj*)
{
    return nullptr;
}
