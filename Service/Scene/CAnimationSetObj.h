#pragma once

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class AS_DopeSheetNotifProxy;
class AS_MediaManager;
class AS_MetaData;
class AS_SceneTransition;
class AS_SoundAnnotationsManager;
class AS_SoundFileManager;
class AS_UserColorSettingsIntrf;
class AS_CellIterator;
class AS_CommonDrawingLevel;
class DB_SaveLog;
class CDopeSheetObj;
class CM_PaletteList;
class CPenStyleList;
class QV_TemplateNode;

// The animation set: one project, its scenes in storyline order and what
// they share (palettes, pen styles, display settings, undo history, the
// notification proxy, media and sound managers, the start transition and
// metadata, frame rate and camera size). Scenes are kept by id, deleted
// ones included until the next store, and in storyline order.
class CAnimationSetObj : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 1;
    static constexpr int kCurrentVersion = 76;

    enum SceneType : int { eTemplateScene = 0, eProjectScene = 1 };

    struct DopeSheetNode
    {
        std::unique_ptr<CDopeSheetObj> scene;
        bool pendingDelete = false;
        bool deleteFiles = false;
    };

    // The current animation set, set and cleared by the project document.
    static CAnimationSetObj* s_pAS;

    CAnimationSetObj();
    ~CAnimationSetObj() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    CM_PaletteList* GetMainPaletteList() const { return m_palettes.get(); }
    // The current scene's palette list; null without a current scene.
    CM_PaletteList* GetCurrentPaletteList() const;
    CPenStyleList& GetPenStyles() { return *m_penStyles; }
    UT_UndoRedoManager* GetUndoRedoManager() { return m_undo.get(); }
    const UT_UndoRedoManager* GetUndoRedoManager() const { return m_undo.get(); }
    // The project's level display settings; null when no settings class is installed.
    AS_UserColorSettingsIntrf* GetTimelineSettings() const { return m_timelineSettings.get(); }
    AS_DopeSheetNotifProxy* GetDopeSheetNotifProxy() { return m_notifProxy.get(); }
    AS_MediaManager* GetMediaManager() const { return m_mediaManager.get(); }
    AS_SoundFileManager* GetSoundFileManager() const { return m_soundFiles.get(); }
    AS_SoundAnnotationsManager* GetSoundAnnotationsManager() const { return m_soundAnnotations.get(); }
    AS_SceneTransition& GetStartTransition() { return *m_startTransition; }
    AS_MetaData& GetMetaData() { return *m_metaData; }
    const QV_TemplateNode* FindTemplateNode(const UT_Id& id) const;

    UT_String Get_AnimationSet_Name() const { return m_name; }
    void Set_AnimationSet_Name(const UT_String& name) { m_name = name; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsCurrDSaTemplate() const { return m_sceneType == eTemplateScene; }
    bool IsCurrDSaScene() const { return m_sceneType == eProjectScene; }

    // The frame rate; 1 for a stored 0 or less.
    int GetFrameRate() const { return m_frameRate > 0 ? m_frameRate : 1; }
    int GetPlaybackFrameRate() const { return m_playbackFrameRate; }
    void SetPlaybackFrameRate(int rate) { m_playbackFrameRate = rate; }
    int GetCameraWidth() const { return m_cameraWidth; }
    int GetCameraHeight() const { return m_cameraHeight; }
    void SettingsChanged(int frameRate, int cameraWidth, int cameraHeight);
    // 76 at construction, the file's version after Load, 76 again after Store.
    int GetFileVersion() const { return m_fileVersion; }
    bool GetCreateSoundFolder() const { return m_createSoundFolder; }
    void SetCreateSoundFolder(bool create) { m_createSoundFolder = create; }
    // The extension of the file the set is opened from; Load consults it.
    void SetFileExtension(const UT_String& extension) { m_extension = extension; }
    const UT_String& GetFileExtension() const { return m_extension; }

    // Scene list. Ids count up from 1 and are never handed out twice.
    AS_DopeSheetId GetNextDopeSheetId() { return m_nextSceneId++; }
    // The live scene of that id, or a template scene of the media manager; null otherwise.
    CDopeSheetObj* GetDopeSheet(const AS_DopeSheetId& id) const;
    // Position in the storyline; the order's size when not in it.
    std::size_t GetDopeSheetPos(const AS_DopeSheetId& id) const;
    std::size_t GetDopeSheetCount() const { return m_order.size(); }
    CDopeSheetObj* GetDopeSheetAt(std::size_t pos) const { return pos < m_order.size() ? m_order[pos] : nullptr; }
    // Takes the scene and puts it into the storyline before pos (past the
    // end: appended). A scene deleted earlier comes back under its id.
    void AddDopeSheet(CDopeSheetObj* scene, int pos);
    // A new scene with the next id and that name, appended and given its
    // palette entries; it becomes current when there is no current scene.
    CDopeSheetObj* AddDopeSheet(const UT_String& name);
    // Marks the scene deleted (destroyed by the next Store) and takes it
    // out of the storyline; a current scene hands over to its neighbour.
    void DeleteDopeSheet(const AS_DopeSheetId& id, bool deleteFiles);
    // Moves the scene at from just before the one at to (to = size: the end).
    void ReorderDopeSheet(unsigned from, unsigned to);
    bool ValidateDopeSheetName(const UT_String& name) const;
    // The storyline's length: every visible scene with its transitions.
    int getGlobalFrameCountIncludingTransitions() const;
    // Where the scene starts in the storyline and how long it lasts there;
    // where the transition after it starts and its length.
    int getDopesheetGlobalStartFrame(CDopeSheetObj* scene, int* length) const;
    int getDopesheetTransitionToGlobalStartFrame(CDopeSheetObj* scene, int* length) const;

    CDopeSheetObj* GetCurrentDopeSheet() const { return m_current; }
    void SetCurrentDopeSheet(CDopeSheetObj* scene, SceneType type = eProjectScene);
    // A project scene, or else a media object's template scene, which is
    // loaded and made current as a template; an id found nowhere changes
    // nothing.
    void SetCurrentDopeSheet(const AS_DopeSheetId& id);

    // The project folder; every scene and the sound files get it.
    void SetRootDirectory(const PL_FileSpec& folder);
    PL_FileSpec GetRootDirectory() const { return m_rootDirectory; }
    // Every storyline scene's folder and sub-folders; true when all were made.
    bool CreateDirectories() const;

    // A new empty project: one scene named `sceneName` (the translated
    // "Scene-1" when empty), named "Untitled".
    void InitializeEmptyAnim(const UT_String& sceneName);
    void CreateDefaultPalette();
    void CreateDefaultPenStyles();
    void AddDefaultColor();
    int GetDefaultPenStyleListCount() const { return m_defaultPenStyleLists; }

    // A change since the last save: in the undo history, the set's own flag
    // or the display settings.
    bool IsSomethingModified() const;
    // After a store: nothing counts as changed any more.
    void SaveWasSuccessfull();

    // Every sound level (deleted ones too) retimes its cells to the frame rate.
    void UpdateFpsForSoundLevels();
    // Fits an iterator to the current scene: its frame clamped to the last
    // frame, and, from another scene's order, its level (a level with cells
    // when asked) found again in the current order.
    void ValidateIterator(AS_CellIterator& iterator, bool cellLevelsOnly) const;
    // After a load (core booleans 80 and 81, on when absent): drawings that
    // no cell of a vector or page level exposes are removed, and the drawing
    // files of their folders that no drawing refers to are noted as stray.
    // Nothing is deleted here: the next save deletes the strays.
    void CleanupDrawingFiles();
    // Records the deletion of the stray drawing files in the save's journal.
    void ScheduleStrayDrawingFiles(DB_SaveLog& journal);
    // The files of the drawings that a project which opens lacks, looked at
    // without loading them: those missing, and those damaged with the copy
    // kept of each beside it (an invalid copy when none could be made).
    struct FileReport
    {
        std::vector<PL_FileSpec> missing;
        std::vector<std::pair<PL_FileSpec, PL_FileSpec>> damaged;
        bool IsEmpty() const { return missing.empty() && damaged.empty(); }
    };
    FileReport CheckDrawingFiles();
    // Old stored forms number fonts by a table (old number -> name): every
    // text of the vector drawings and of the page elements' layers takes
    // the number the name has among the available fonts, which gain the
    // names they lack.
    void RemapFonts(const std::map<int, UT_String>& table);

private:
    // The files of every drawing of the vector and page levels.
    std::set<UT_String> DrawingFilesInUse();

    PL_FileSpec m_rootDirectory;
    // Found by the clean-up after the load; they go with the next save.
    std::vector<PL_FileSpec> m_strayDrawingFiles;
    std::unique_ptr<CM_PaletteList> m_palettes;
    std::unique_ptr<CPenStyleList> m_penStyles;
    std::unique_ptr<AS_UserColorSettingsIntrf> m_timelineSettings;
    std::unique_ptr<UT_UndoRedoManager> m_undo;
    bool m_modified = false;
    std::unique_ptr<AS_MediaManager> m_mediaManager;
    std::unique_ptr<AS_SoundFileManager> m_soundFiles;
    std::unique_ptr<AS_SoundAnnotationsManager> m_soundAnnotations;
    bool m_createSoundFolder = true;
    std::unique_ptr<AS_SceneTransition> m_startTransition;
    std::unique_ptr<AS_MetaData> m_metaData;
    int m_frameRate = 1;
    int m_playbackFrameRate = 1;
    int m_cameraHeight = 0;
    int m_cameraWidth = 0;
    // Made after the objects it is told about, gone before them.
    std::unique_ptr<AS_DopeSheetNotifProxy> m_notifProxy;
    mutable int m_fileVersion = kCurrentVersion;
    UT_String m_name;
    UT_String m_extension;
    AS_DopeSheetId m_nextSceneId = 1;
    // Store carries out the pending deletes, so the map changes with a const store.
    mutable std::map<AS_DopeSheetId, DopeSheetNode> m_scenes;
    std::vector<CDopeSheetObj*> m_order;
    CDopeSheetObj* m_current = nullptr;
    SceneType m_sceneType = eProjectScene;
    int m_defaultPenStyleLists = 0;
};
