#pragma once

// IM_GeneralFileImporter: the program's file importer until the readers of
// movies, SWF, layered and plug-in formats exist. New elements are made
// through the scene model as the scene-level importer makes them; image
// files go in cells of a bitmap element through the image-import command
// over the bitmap loader, sound files in clips of a sound element; every
// other format is refused with an error that ShowError lists with the
// rest. Install makes it the importer the document commands reach.

#include "Service/Commands/DC_SceneLevelImporter.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class CAnimationSetObj;

class IM_GeneralFileImporter : public DC_SceneLevelImporter
{
public:
    // The one instance, made the installed importer.
    static void Install();
    static IM_GeneralFileImporter& GetInstance();

    bool ImportImageFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand* undo,
                         bool notify, UT_Progress* progress, bool scaleToScene) override;
    bool ImportImageFromBuffer(BM_Bitmap* bitmap, AS_CellIterator& position, bool notify,
                               UT_Progress* progress) override;
    bool ImportSoundFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand* undo,
                         bool notify, UT_Progress* progress) override;
    bool ImportFlashFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand* undo,
                         bool notify, UT_Progress* progress) override;
    bool ImportMovieFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand* undo,
                         float frameRate, bool notify, UT_Progress* progress, bool withSound,
                         bool withPictures) override;
    bool AddAndInsertIllustratorFile(unsigned families, const std::vector<PL_FileSpec>& files, bool keepLayers,
                                     UT_Progress* progress, bool, bool, bool) override;
    bool ImportIllustratorFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, bool, bool,
                               UT_Progress* progress) override;
    bool IsFormatSupported(const UT_String& extension, unsigned families) override;
    // "heading", then each error on a line of its own, "1- ...".
    void ShowError(const UT_String& heading) override;
    void ClearError() override { m_errors.clear(); }

    const std::vector<UT_String>& GetErrors() const { return m_errors; }
    // The text ShowError shows for the errors under the heading.
    static UT_String ErrorReport(const UT_String& heading, const std::vector<UT_String>& errors);

private:
    void Refuse(const std::vector<PL_FileSpec>& files);

    std::vector<UT_String> m_errors;
};
