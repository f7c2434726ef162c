#pragma once

// IM_GeneralFileImporter: the program's file importer, the one object
// through which the rest of the program turns files into elements and cells
// of the current scene. It keeps the table of importable extensions by kind
// (images from the bitmap system, sounds from the media layer, drawings and
// layered bitmaps from the plug-in framework, with our own Photoshop
// reader), builds the open-file dialogs' filters from it, and collects every
// failed file in one error list that ShowError shows. New elements are made
// as the scene-level importer makes them; effects through the effect
// command. SWF and movies have no reader yet: each such file is reported.

#include "Service/Commands/DC_SceneLevelImporter.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class AS_BitmapLevelObj;
class CAnimationSetObj;

class IM_GeneralFileImporter : public DC_SceneLevelImporter
{
public:
    using DescriptionMap = std::map<std::string, std::set<std::string>>;
    using ExtensionTable = std::map<int, DescriptionMap>;

    // The largest sound imported without asking first, in bytes.
    static constexpr unsigned long kLargestQuietSound = 30000000;

    // The one instance, made the installed importer, and beside it the
    // import provider (IM_ImportProvider) with its vectorisers.
    static void Install();
    static IM_GeneralFileImporter& GetInstance();

    bool AddElement(int count, const UT_String& name, int kind, bool annotation, int resolution,
                    AS_CellIterator& position, bool notify, UT_ComplexCommand* undo, bool before) override;
    bool AddAndInsertIllustratorFile(unsigned kind, const std::vector<PL_FileSpec>& files, bool keepLayers,
                                     UT_Progress* progress, bool clearErrors, bool newElement,
                                     bool scaleToScene) override;
    bool AddAndInsertIllustratorFile(unsigned kind, const std::vector<PL_FileSpec>& files, bool keepLayers,
                                     UT_ComplexCommand* command, AS_CellIterator& cursor, bool placement,
                                     UT_Progress* progress, bool clearErrors, bool reparent, bool newElement,
                                     bool scaleToScene) override;
    bool ImportIllustratorFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, bool, bool,
                               UT_Progress* progress) override;
    // `madeForFile`: the element at the position was made for the file, and
    // takes the first layer's name when layers are kept.
    bool ImportPhotoshopFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, bool madeForFile,
                             bool placement,
                             bool keepLayers, UT_ComplexCommand* command, std::vector<PL_FileSpec>& flatten,
                             bool scaleToScene, UT_Progress* progress) override;
    bool ImportImageFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand* undo,
                         bool notify, UT_Progress* progress, bool scaleToScene) override;
    bool ImportImageFromBuffer(BM_Bitmap* bitmap, AS_CellIterator& position, bool notify,
                               UT_Progress* progress) override;
    bool ImportFlashFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand* undo,
                         bool notify, UT_Progress* progress) override;
    bool ImportSoundFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand* undo,
                         bool notify, UT_Progress* progress) override;
    bool ImportMovieFile(const std::vector<PL_FileSpec>& files, AS_CellIterator& position, UT_ComplexCommand* undo,
                         float alphaScale, bool notify, UT_Progress* progress, bool newLevel,
                         bool importSound) override;
    UT_Command* ScaleBitmapLevelToSceneRes(const AS_CellIterator& cursor, CAnimationSetObj* project) override;
    UT_Command* ScaleAndOffsetBitmapLevel(const AS_CellIterator& cursor, CAnimationSetObj* project, bool,
                                          double offsetX, double offsetY, double scaleX, double scaleY) override;
    void GetAllFilterForImport(UT_String& filter, unsigned mask) override;
    bool IsFormatSupported(const UT_String& extension, unsigned mask) override;
    int NumberOfAddedLevels() override { return m_addedLevels; }
    // "heading", then each error numbered on a line of its own, "1- ...".
    void ShowError(const UT_String& heading) override;
    void ClearError() override { m_errors.clear(); }
    void AddError(const UT_String& message) override { m_errors.push_back(message); }

    const std::vector<UT_String>& GetErrors() const { return m_errors; }

    // The camera-width ratio of the bitmap at the cursor's frame; 0 without one.
    double GetSceneBitmapRatio(const AS_CellIterator& cursor, const AS_BitmapLevelObj* level,
                               const CAnimationSetObj* project) const;
    UT_Command* ScaleBitmapLevel(const AS_BitmapLevelObj* level, CAnimationSetObj* project,
                                 const AS_DopeSheetId& scene, double scaleX, double scaleY);

    // The tables as built (for the tests); BuildExtensionList fills them once.
    const ExtensionTable& GetMainTable() { BuildExtensionList(); return m_main; }
    // Tests: tables of their own, kept as given.
    void SetTables(const ExtensionTable& main, const ExtensionTable& bitmaps);

private:
    void BuildExtensionList();
    void BuildFilterString(UT_String& filter, unsigned mask) const;
    void AddError(const char* format, const PL_FileSpec& file);

    ExtensionTable m_main;
    ExtensionTable m_bitmapImporters;
    bool m_built = false;
    std::vector<UT_String> m_errors;
    int m_addedLevels = 0;
};
