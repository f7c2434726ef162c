#pragma once

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>
#include <vector>

class AS_DopeSheetNotifProxy;
class AS_UserColorSettingsIntrf;
class CDopeSheetObj;
class CM_PaletteList;
class CPenStyleList;

// The animation set: a project's scenes and the undo history of its edits.
// So far it holds its name, its scenes, its display settings (when start-up
// installed their class) and the file version it was read in.
class CAnimationSetObj : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 1;

    // The current animation set, set and cleared by the project document.
    static CAnimationSetObj* s_pAS;

    CAnimationSetObj();
    ~CAnimationSetObj() override;

    UT_UndoRedoManager* GetUndoRedoManager() { return &m_undo; }
    const UT_UndoRedoManager* GetUndoRedoManager() const { return &m_undo; }
    UT_String Get_AnimationSet_Name() const { return m_name; }
    void Set_AnimationSet_Name(const UT_String& name) { m_name = name; }

    CDopeSheetObj* AddDopeSheet(const UT_String& name);
    CDopeSheetObj* GetCurrentDopeSheet() const { return m_current; }
    void SetCurrentDopeSheet(CDopeSheetObj* scene) { m_current = scene; }
    // Makes the scene with that id current; an id the project does not hold
    // changes nothing.
    void SetCurrentDopeSheet(const AS_DopeSheetId& id);
    std::size_t GetDopeSheetCount() const { return m_scenes.size(); }
    CDopeSheetObj* GetDopeSheetAt(std::size_t index) const { return m_scenes[index].get(); }
    // The scene with that id, or null.
    CDopeSheetObj* GetDopeSheet(const AS_DopeSheetId& id) const;

    // Where the project's scene notifications are broadcast.
    AS_DopeSheetNotifProxy* GetDopeSheetNotifProxy() { return m_notifProxy.get(); }
    // The project's level display settings; null when no settings class is installed.
    AS_UserColorSettingsIntrf* GetTimelineSettings() const { return m_timelineSettings.get(); }

    // The frame rate and the camera size of the project, in pixels; new
    // projects take them from the user preferences.
    int GetFrameRate() const { return m_frameRate; }
    int GetCameraWidth() const { return m_cameraWidth; }
    int GetCameraHeight() const { return m_cameraHeight; }
    void SettingsChanged(int frameRate, int cameraWidth, int cameraHeight);

    // 76 at construction, the file's version after Load, 76 again after Store.
    int GetFileVersion() const { return m_fileVersion; }
    // The extension of the file the set is opened from; Load consults it.
    void SetFileExtension(const UT_String& extension) { m_extension = extension; }
    const UT_String& GetFileExtension() const { return m_extension; }

    // A new empty project: one scene named `sceneName` (the translated
    // "Scene-1" when empty), named "Untitled".
    void InitializeEmptyAnim(const UT_String& sceneName);
    // The defaults of the palette and pen-style lists: the "Default"
    // palette with its 120 colours, the default pen styles.
    void CreateDefaultPalette();
    void CreateDefaultPenStyles();
    // The project's pen styles (not stored yet).
    CPenStyleList& GetPenStyles() { return *m_penStyles; }
    // The 120 default colours appended to the first palette.
    void AddDefaultColor();
    int GetDefaultPenStyleListCount() const { return m_defaultPenStyleLists; }
    // The project's main palette list (not stored in the body yet).
    CM_PaletteList* GetPaletteList() const { return m_palettes.get(); }

    // The project folder the set was loaded from or last stored into; every
    // scene, those added or loaded later too, gets it.
    void SetRootDirectory(const PL_FileSpec& folder);
    PL_FileSpec GetRootDirectory() const { return m_rootDirectory; }

    // A change since the last save: in the undo history, the set's own flag
    // or the display settings.
    bool IsSomethingModified() const;
    void SetModified(bool modified) { m_modified = modified; }
    // After a store: the set counts as unmodified at the current undo position.
    void SaveWasSuccessfull();

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

private:
    UT_UndoRedoManager m_undo;
    UT_String m_name;
    UT_String m_extension;
    std::vector<std::unique_ptr<CDopeSheetObj>> m_scenes;
    std::unique_ptr<AS_DopeSheetNotifProxy> m_notifProxy;
    std::unique_ptr<AS_UserColorSettingsIntrf> m_timelineSettings;
    CDopeSheetObj* m_current = nullptr;
    mutable int m_fileVersion = 76;
    int m_frameRate = 1;
    int m_cameraWidth = 0;
    int m_cameraHeight = 0;
    PL_FileSpec m_rootDirectory;
    bool m_modified = false;
    int m_defaultPenStyleLists = 0;
    std::unique_ptr<CPenStyleList> m_penStyles;
    // After the notification proxy, so that it leaves it before it goes.
    std::unique_ptr<CM_PaletteList> m_palettes;
};
