#include "Service/Import/IM_ImportProvider.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Import/IM_BmpVectorize.h"
#include "Service/Media/MMX_Util.h"
#include "Service/Media/Scene/MMX_MovieClipImportCommand.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

bool IM_ImportProvider::IsMovieFormatSupported(const UT_String& extension) const
{
    return MMX_Util::IsMovieFormatSupported(extension);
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

UT_Command* IM_ImportProvider::ExecuteMovieClipImportCmd(const PL_FileSpec& file, const UT_String& name,
                                                         int frameRate, float alphaScale, CDopeSheetObj& scene,
                                                         CAnimationSetObj* project, UT_Progress* progress)
{
    if (!project) {
        MMX_MovieClipImportCommand command(file, name, frameRate, alphaScale, scene, progress);
        return command.Execute();
    }
    MMX_MovieClipImportCommand command(file, name, frameRate, alphaScale, scene, *project, progress,
                                       AS_GlobalCellIteratorObservable::GetInstance(), true, true);
    UT_Command* reverse = command.Execute();
    if (!command.GetMessage().empty())
        UT_WarningMessage(command.GetMessage());
    return reverse;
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
