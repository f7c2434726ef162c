/*
 * Hands each request to the importer or vectoriser that does the work, keeping no state between
 * calls. The two Execute methods build a command on the stack, run it and return the command that
 * Execute yields; the movie clip one chooses its constructor by whether a project is given.
 * Vectorising takes two calls: one makes the vectoriser, the other runs it on a bitmap.
 */
#include "Service/Import/IM_ImportProvider.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Import/IM_BmpVectorize.h"
#include "Service/Media/MMX_Util.h"
#include "Service/Media/Scene/MMX_MovieClipImportCommand.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Swf/Import/FL_FlashImport.h"
#include "Service/Swf/Import/FL_FlashImportCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

bool IM_ImportProvider::IsMovieFormatSupported(const UT_String& extension) const
{
    // SWF movies, in any case of their extension, and every movie FFmpeg reads.
    return UT_CompareNoCase(extension, UT_String("swf")) == 0 || MMX_Util::IsMovieFormatSupported(extension);
}

bool IM_ImportProvider::ImportFromBuffer(const UT_String& name, CDopeSheetObj& scene, UT_Progress* progress,
                                         char* data, unsigned length)
{
    return FL_FlashImport(name, scene, progress).ImportFromBuffer(data, length);
}

UT_Command* IM_ImportProvider::ExecuteFlashImportCommand(char* data, int length, const UT_String& name,
                                                         CDopeSheetObj& scene, CAnimationSetObj& project,
                                                         UT_Progress& progress)
{
    // This command ends with the call; only what Execute yields reaches the caller.
    FL_FlashImportCommand command(data, length, name, scene, project, progress);
    return command.Execute();
}

UT_Command* IM_ImportProvider::ExecuteMovieClipImportCmd(const PL_FileSpec& file, const UT_String& name,
                                                         int frameRate, float alphaScale, CDopeSheetObj& scene,
                                                         CAnimationSetObj* project, UT_Progress* progress)
{
    // The longer constructor takes the project by reference, so a null one has to be sorted out
    // before it is dereferenced.
    if (!project) {
        MMX_MovieClipImportCommand command(file, name, frameRate, alphaScale, scene, progress);
        return command.Execute();
    }
    MMX_MovieClipImportCommand command(file, name, frameRate, alphaScale, scene, *project, progress,
                                       AS_GlobalCellIteratorObservable::GetInstance(), true, true);
    UT_Command* reverse = command.Execute();
    // The message is read after Execute, while the command still exists. A warning does not change
    // the result: the reverse command is returned either way.
    if (!command.GetMessage().empty())
        UT_WarningMessage(command.GetMessage());
    return reverse;
}

// vectorizationType must be a value of eVectorizationType, since the cast below does not check it.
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
    // Null when there is no vectoriser; the bitmap is passed on unchecked.
    return vectorizer ? vectorizer->VectorizeBitmapDrawingObj(bitmap) : nullptr;
}

IM_ImportProvider& IM_ImportProvider::GetInstance()
{
    // Built at the first call, not at program start.
    static IM_ImportProvider provider;
    return provider;
}
