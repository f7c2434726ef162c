#pragma once

// IM_ImportProvider: the importer behind UT_ImportProviderAbstract. It
// makes the vectorisers that drops ask for, imports SWF bytes through the
// SWF import command and imports movie clips (new levels at the program's
// cell cursor, with their sound).

#include "Service/Scene/UT_ImportProviderAbstract.h"

class IM_ImportProvider : public UT_ImportProviderAbstract
{
public:
    bool IsMovieFormatSupported(const UT_String& extension) const override;
    bool ImportFromBuffer(const UT_String& name, CDopeSheetObj& scene, UT_Progress* progress, char* data,
                          unsigned length) override;
    UT_Command* ExecuteFlashImportCommand(char* data, int length, const UT_String& name, CDopeSheetObj& scene,
                                          CAnimationSetObj& project, UT_Progress& progress) override;
    UT_Command* ExecuteMovieClipImportCmd(const PL_FileSpec& file, const UT_String& name, int frameRate,
                                          float alphaScale, CDopeSheetObj& scene, CAnimationSetObj* project,
                                          UT_Progress* progress) override;
    std::shared_ptr<BM_BmpVectorizeBase> GetBitmapVectorizer(const AS_CellIterator& cells, CAnimationSetObj* project,
                                                             int vectorizationType, bool hideTexturePalette) override;
    GR_DrawingObj* VectorizeBitmapDrawingObj(BM_BmpVectorizeBase* vectorizer, GR_BitmapDrawingObj* bitmap) override;

    // The program's one provider, lives until exit.
    static IM_ImportProvider& GetInstance();
};
