#pragma once

// IM_FrameworkImpl: the program's side of the import plug-in interface. On
// first use it loads the plug-ins of the plug-in folder ("PlugIns" in the
// installation folder, or the folder CELVANE_PLUGINS names; never the
// current folder or a project's, since loading a shared object runs its
// code), keeps the importers they register, chooses the importer of a file
// and builds the file dialogs' entries of their formats. A plug-in that
// throws counts as failing that call; nothing it throws reaches the program.

#include "Service/Import/SDK/SDK_Importer.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CAnimationSetObj;
class PL_FileSpec;
class PLPG_SharedObject;
class UT_UndoRedoManager;
class CM_PaletteList;

class IM_MessageHandlerImpl;

class IM_FrameworkImpl : public SDK_Framework
{
public:
    // Descriptions and their extensions, as the file dialogs list them.
    using FilterMap = std::map<std::string, std::set<std::string>>;

    // The program's framework: made on the first call, when the plug-ins
    // are loaded; lives until exit.
    static IM_FrameworkImpl* GetInstance();
    // The folder the program's framework loads its plug-ins from.
    static std::string PluginFolder();

    // The file's full path for an importer: at most 1023 UTF-16 units, never
    // ending inside a surrogate pair, then a zero.
    static void ToFileSpec(const PL_FileSpec& file, SDK_FileSpec& spec);
    static void ToFileSpec(const UT_String& path, SDK_FileSpec& spec);

    // A framework of its own (tests); GetInstance's is the program's.
    IM_FrameworkImpl();
    ~IM_FrameworkImpl() override;

    // Loads the plug-ins of the program's plug-in folder, once.
    void ScanPlugins();
    // Loads the plug-ins of that folder (each shared object that exports
    // both entry points and this interface's version) once per framework.
    void ScanFolder(const std::string& folder);

    void RegisterDrawingImporter(SDK_DrawingImporter* importer) override;
    void UnregisterDrawingImporter(SDK_DrawingImporter* importer) override;
    void RegisterMovieImporter(SDK_MovieImporter* importer) override;
    void UnregisterMovieImporter(SDK_MovieImporter* importer) override;
    void RegisterBitmapImporter(SDK_BitmapImporter* importer) override;
    void UnregisterBitmapImporter(SDK_BitmapImporter* importer) override;
    SDK_MessageHandler* GetMessageHandler() override;
    SDK_PaletteManager* GetPaletteManager() override { return m_paletteManager; }

    IM_MessageHandlerImpl& Messages() { return *m_messages; }
    // Where a palette manager made later installs itself.
    void SetPaletteManager(SDK_PaletteManager* manager) { m_paletteManager = manager; }

    // The first drawing importer (in registration-set order) one of whose
    // extensions is the file's, ignoring case; null when none.
    SDK_DrawingImporter* GetDrawingImporterFor(const PL_FileSpec& file);
    // The same among the bitmap importers the plug-ins registered.
    SDK_BitmapImporter* GetBitmapImporterFor(const PL_FileSpec& file);

    // The project importers work on; set by each import path before it runs one.
    void SetCurrentProject(CAnimationSetObj* project) { m_project = project; }
    CAnimationSetObj* GetCurrentProject() const { return m_project; }
    CM_PaletteList* GetPaletteList() const;
    UT_UndoRedoManager* GetUndoRedoManager() const;

    // Always true. The bitmap map ends with our own Photoshop reader.
    bool GetAllBitmapImportersDialogFilter(FilterMap& map);
    bool GetAllDrawingImportersDialogFilter(FilterMap& map);
    // The filter of the plug-in import dialog.
    void GetAllDrawingImportersDialogFilter(UT_String& filter);

    const std::set<SDK_DrawingImporter*>& DrawingImporters() const { return m_drawing; }
    const std::set<SDK_BitmapImporter*>& BitmapImporters() const { return m_bitmap; }
    const std::set<SDK_MovieImporter*>& MovieImporters() const { return m_movie; }

private:
    explicit IM_FrameworkImpl(IM_MessageHandlerImpl* messages);

    CAnimationSetObj* m_project = nullptr;
    std::set<SDK_DrawingImporter*> m_drawing;
    std::set<SDK_MovieImporter*> m_movie;
    std::set<SDK_BitmapImporter*> m_bitmap;
    SDK_PaletteManager* m_paletteManager = nullptr;
    std::unique_ptr<IM_MessageHandlerImpl> m_ownMessages; // a test framework's
    IM_MessageHandlerImpl* m_messages;
    bool m_scanned = false;
    std::set<std::string> m_scannedFolders;
    std::vector<std::unique_ptr<PLPG_SharedObject>> m_loaded; // never unloaded
};

// What importers report while one file is read: messages (kept, not shown)
// and the features they could not reproduce, listed in the report.
class IM_MessageHandlerImpl : public SDK_MessageHandler
{
public:
    void HandleMessage(MessageFlags flags, const unsigned short* text) override;
    void HandleUnsupportedFeatureWarning(UnsupportedFeature feature) override;
    // "\nUnsupported Features:\n", a line per feature, "\n"; empty without
    // one. `count` is the number of features.
    void GetReport(UT_String& text, int& count) const;
    void Reset();

    const std::set<std::pair<int, UT_String>>& GetMessages() const { return m_messages; }
    // The messages said so far, leaving the features for the report.
    std::vector<UT_String> TakeMessages();

private:
    std::set<int> m_features;
    std::set<std::pair<int, UT_String>> m_messages;
};
