#pragma once

#include "Service/Canvas/VS_RGBA.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>
#include <vector>

class AS_CameraLevelObj;
class AS_CellLevelInterface;
class AS_DopeSheetLevelObj;
class AS_DrawingLevelObj;
class AS_MetaData;
class AS_SceneTransition;
class CM_PaletteList;

// A cell position: a frame and a visible index. Equality ignores the group.
struct CSelection
{
    CSelection() = default;
    CSelection(int f, AS_COVisIdx v)
        : frame(f)
        , visIdx(v)
    {}
    bool operator==(const CSelection& o) const { return frame == o.frame && visIdx.index == o.visIdx.index; }
    bool operator!=(const CSelection& o) const { return !(*this == o); }

    int frame = 0;
    AS_COVisIdx visIdx;
};

// Frame, index, group.
CPersistentStore& operator<<(CPersistentStore& store, const CSelection& selection);
CPersistentStore& operator>>(CPersistentStore& store, CSelection& selection);

// A scene (exposure sheet) of a project: its levels, its level tree, its
// cameras, background colour, storyline visibility, transition out of the
// scene and metadata. Levels stay in the list, flagged, from their deletion
// until the scene is next stored, so that undo can bring them back.
class CDopeSheetObj : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 2;
    // The counter starts here, so the first new level id is 2001.
    static constexpr DopeSheetLevelId kLevelIdBase = 2000;

    class LevelListElem
    {
    public:
        explicit LevelListElem(AS_DopeSheetLevelObj* level);
        AS_DopeSheetLevelObj* GetLevel() const { return m_level.get(); }
        bool IsDeleted() const { return m_deleted; }
        bool IsDeleteFiles() const { return m_deleteFiles; }

    private:
        friend class CDopeSheetObj;
        std::unique_ptr<AS_DopeSheetLevelObj> m_level;
        bool m_deleted = false;
        bool m_deleteFiles = false;
    };

    CDopeSheetObj();
    // A scene initialised with that id, no name and no palette list.
    explicit CDopeSheetObj(AS_DopeSheetId id);
    ~CDopeSheetObj() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // Id, name and palette list, and a new composition order over this scene.
    void Initialize(const AS_DopeSheetId& id, const UT_String& name, CM_PaletteList* palettes);

    AS_DopeSheetId GetId() const { return m_id; }
    UT_String GetName() const { return m_name; }
    void Rename(const UT_String& name) { m_name = name; }
    void SetName(const UT_String& name) { m_name = name; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    CM_PaletteList* GetPalList() const { return m_palettes; }
    AS_SPCompositionOrder* GetSPCompositionOrder() { return m_order.get(); }
    const AS_SPCompositionOrder* GetSPCompositionOrder() const { return m_order.get(); }
    AS_CameraLevelObj* GetCurrentCamera() const { return m_currentCamera; }
    void SetCurrentCamera(AS_CameraLevelObj* camera) { m_currentCamera = camera; }
    AS_CameraLevelObj* GetDefaultCamera() const { return m_defaultCamera.get(); }
    void SetBackgroundColor(VS_RGBA colour) { m_background = colour; }
    VS_RGBA GetBackgroundColor() const { return m_background; }
    AS_SceneTransition& GetTransition() { return *m_transition; }
    AS_MetaData& GetMetaData() { return *m_metaData; }

    DopeSheetLevelId GetNextLevelId() { return ++m_levelIdCounter; }
    // List entries, deleted ones included.
    int GetNumberOfLevel() const { return static_cast<int>(m_levels.size()); }
    const LevelListElem& GetLevelListElem(int i) const { return m_levels[std::size_t(i)]; }
    void InvalidateFrameRange();
    // The last frame of the composition order's frame range.
    int GetDSMaxRange() const;
    int GetNumberOfVisibleFrames() const;

    AS_DopeSheetLevelObj* GetLevelPtr(DopeSheetLevelId id) const;
    bool IsLevelIdExist(DopeSheetLevelId id) const;
    // The first live level over the shared data of that id.
    AS_DopeSheetLevelObj* GetLevelPtrByCommonId(AS_CommonLevelId id) const;
    AS_CameraLevelObj* FindCamera(DopeSheetLevelId id) const;
    // A live clone of the level, other than it and not among the listed ids.
    AS_DopeSheetLevelObj* FindCloneBrotherLevel(DopeSheetLevelId id, const DopeSheetLevelId* first,
                                                const DopeSheetLevelId* last) const;
    int GetNumberOfLevelByType(int kind, bool sceneVisibleOnly) const;
    AS_DrawingLevelObj* GetBackGroundLevel() const;
    // Whether the scene keeps a level with cells once the listed ones go.
    bool CanDeleteLevelList(const std::vector<DopeSheetLevelId>& ids) const;

    // The scene takes the level; a null level adds nothing. Always true.
    bool AddLevel(AS_DopeSheetLevelObj* level, bool noteLevel = false);
    void DeleteLevel(DopeSheetLevelId id, bool deleteFiles);
    // A copy over new shared data under a unique name, or a clone over the
    // same shared data; newId -1 takes the next id (used up even when the
    // copy fails). The new id, or -1.
    DopeSheetLevelId DuplicateLevel(DopeSheetLevelId source, DopeSheetLevelId newId, bool withData);
    DopeSheetLevelId CloneLevel(DopeSheetLevelId source, DopeSheetLevelId newId, bool withData);
    // Default content (CDopeSheetObj_DefaultContent.cpp). The default
    // camera, made once with the next level id, is neither in the level
    // list nor in the level tree; it becomes current when none is.
    void AddDefaultCamera(int width, int height, int range);
    void AddDefaultCamera(int width, int height);
    // The levels the configuration asks for; only what is missing is added.
    void AddDefaultLevels(int width, int height);
    void AddDefaultLevels(int width, int height, int imageCount, const std::map<int, UT_String>& soundNames,
                          int drawingCount, const std::vector<UT_String>& drawingNames, int pageCount);
    // The default camera, with withCamera a camera under a camera peg, then
    // the default levels.
    void AddDefaultLevelsForNewScene(int width, int height, bool withCamera, int range);
    void AddDefaultLevelsForNewScene(int width, int height);
    // The configured number of pages in a new page level.
    void AddFirstPage(AS_CellLevelInterface* level);
    // A stand-by scene with its level tree and default camera.
    static CDopeSheetObj* createPlaceholder();

    // Sets the frame size of the default camera and of every camera level.
    void UpdateCameraSettings(unsigned width, unsigned height);
    void ClearModifiedFlag(bool all);
    void PurgeForDelete();
    // Records the scene's files and folder for deletion with the next save.
    void DeleteAllFiles();

    // Whether a live level has this name, ignoring letter case.
    bool CheckLevelName(const UT_String& name) const;
    // The name, or the first free "name n" (or number) after it.
    UT_String UniqLevelName(const UT_String& name) const;

    // The project folder; every level gets the scene folder.
    void SetRootDir(const PL_FileSpec& projectFolder);
    // The project folder followed by "Scene-%03d" of the scene id (scene 1
    // in Scene-001). Not valid while the project has no folder.
    PL_FileSpec GetRootDir() const;
    // The scene's sub-folders of the product configuration.
    bool CreateDirectories() const;

private:
    // Keyframed levels read the order for their drawing pivot.
    void AttachLevelsToOrder();
    void Prepare(AS_DopeSheetLevelObj* level);
    DopeSheetLevelId AddCopy(DopeSheetLevelId source, DopeSheetLevelId newId, bool withData, bool clone);

    // Store compacts the list, so it changes with a const store.
    mutable std::vector<LevelListElem> m_levels;
    mutable std::map<DopeSheetLevelId, AS_DopeSheetLevelObj*> m_levelMap;
    DopeSheetLevelId m_levelIdCounter = kLevelIdBase;
    AS_DopeSheetId m_id = AS_NoDopeSheetId;
    UT_String m_name;
    bool m_visible = true;
    std::unique_ptr<AS_SPCompositionOrder> m_order;
    PL_FileSpec m_projectFolder;
    mutable AS_CameraLevelObj* m_currentCamera = nullptr;
    std::unique_ptr<AS_CameraLevelObj> m_defaultCamera;
    CM_PaletteList* m_palettes = nullptr;
    VS_RGBA m_background;
    std::unique_ptr<AS_SceneTransition> m_transition;
    std::unique_ptr<AS_MetaData> m_metaData;
};
