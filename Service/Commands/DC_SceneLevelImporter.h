#pragma once

// DC_SceneLevelImporter: the program's file importer until the import
// subsystem provides one. It makes new elements through the scene model
// (skeletons with their bone and skin groups); importing picture, sound,
// SWF or movie files is not available through it, and says so.

#include "Service/Commands/DC_AbstractFileImporter.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class DC_SceneLevelImporter : public DC_AbstractFileImporter
{
public:
    // Undone by one "Add Element" step of the current project when no
    // group is given.
    bool AddElement(int count, const UT_String& name, int kind, bool annotation, int resolution,
                    AS_CellIterator& position, bool notify, UT_ComplexCommand* undo, bool before) override;
    bool AddBitmapElement(int count, const UT_String& name, int resolution, AS_CellIterator& position, bool notify,
                          UT_ComplexCommand* undo, bool before) override;
    bool ImportImageFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand* undo,
                         bool notify, UT_Progress* progress, bool scaleToScene) override;
    bool ImportSoundFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand* undo,
                         bool notify, UT_Progress* progress) override;
    bool ImportFlashFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand* undo,
                         bool notify, UT_Progress* progress) override;
    bool ImportMovieFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand* undo,
                         float frameRate, bool notify, UT_Progress* progress, bool withSound,
                         bool withPictures) override;
    bool IsFormatSupported(const UT_String& extension, unsigned families) override;
    int NumberOfAddedLevels() override { return m_added; }
    void ShowError(const UT_String& heading) override;
    void ClearError() override { m_errors.clear(); }
    void AddError(const UT_String& error) override { m_errors.push_back(error); }

    const std::vector<UT_String>& GetErrors() const { return m_errors; }

private:
    bool Unavailable(const std::vector<PL_FileSpec>& files);

    int m_added = 0;
    std::vector<UT_String> m_errors;
};
