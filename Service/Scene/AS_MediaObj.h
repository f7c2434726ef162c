#pragma once

// AS_MediaObj: one item of the template library (scene template, movie,
// sound, image) taken into the project's media manager. It remembers the
// library node it stands for and builds, on demand, a private scene with its
// own palettes by dropping that node into an empty scene; media link levels
// show frames of that scene.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>
#include <vector>

class AS_CellIterator;
class CDopeSheetObj;
class CM_PaletteList;
class DD_DragObject;
class QV_TemplateNode;
class SE_SoundBufferIntrf;

class AS_MediaObj : public UT_ShareBase, public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 17;

    AS_MediaObj();
    AS_MediaObj(const QV_TemplateNode& node, AS_DopeSheetId sceneId);
    // Node, guid, scene id and name; not loaded.
    AS_MediaObj(const AS_MediaObj& other);
    AS_MediaObj& operator=(const AS_MediaObj&) = delete;
    ~AS_MediaObj() override;

    // Guid, name, and the scene id in stream-1 stores. Reads also the forms
    // of versions 40 (local-library flag first) and 30/31 (flag and library
    // path, then a discarded typed object).
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    const UT_Id& GetGuid() const { return m_guid; }
    void SetGuid(const UT_Id& guid) { m_guid = guid; }
    AS_DopeSheetId GetDopeSheetId() const { return m_sceneId; }
    void SetDopeSheetId(AS_DopeSheetId id) { m_sceneId = id; }
    const QV_TemplateNode* GetTemplateNode() const { return m_node; }
    void SetTemplateNode(const QV_TemplateNode* node) { m_node = node; }
    bool IsEdited() const { return m_edited; }
    // Built: a scene being built is not loaded yet.
    bool IsLoaded() const { return m_scene != nullptr && !m_building; }
    bool HasLoadFailed() const { return m_loadFailed; }

    // The node's name when there is a node (kept as the cached name).
    UT_String GetName() const;
    // The node's full display name, else the cached name.
    void GetFullPath(UT_String& path) const;
    // The stored library path of old stores and its library.
    void GetCompatibilityURL(UT_String& path, bool& local) const;
    bool IsLocalLibrary() const { return m_localLibrary; }

    // Builds the private scene once; false when there is none, and while it
    // is being built (GetDopeSheet then gives the scene being built).
    bool Load() const;
    CDopeSheetObj* GetDopeSheet() const { return m_scene.get(); }
    // The scene of that id being built by a media object that no media
    // manager keeps (a preview's or a motion template's), or null.
    static CDopeSheetObj* FindSceneBeingBuilt(const AS_DopeSheetId& id);
    CM_PaletteList* GetPaletteList() const;
    bool GetCellIterator(AS_CellIterator& iterator) const;

    // The sound buffers of the scene's visible top-level sound levels; only
    // those of streamed levels when asked.
    void GetSoundBuffers(std::vector<SE_SoundBufferIntrf*>& buffers, bool onlyFlagged) const;
    // Frames of the scene: its greatest visible top-level last frame plus
    // one, cached; 0 when no scene can be built or it shows no level.
    int GetLength() const;

    // The drag object the drag-and-drop layer makes (the caller owns it);
    // null while none is installed.
    DD_DragObject* GetDragObject();

    // Marks the object edited (the manager then keeps it) once its palette
    // list has a palette.
    void Edit();
    // Forgets the scene, the palettes, the length and the flags.
    void ClearDopeSheet() const;
    void NotifyNodeDeleted();
    void NotifyNodeRenamed();

private:
    void LoadMedia(const QV_TemplateNode& node) const;

    bool m_localLibrary = false;
    bool m_edited = false;
    AS_DopeSheetId m_sceneId = AS_NoDopeSheetId;
    UT_Id m_guid;
    mutable UT_String m_name;
    const QV_TemplateNode* m_node = nullptr;
    mutable bool m_building = false;
    mutable std::unique_ptr<CDopeSheetObj> m_scene;
    mutable std::unique_ptr<CM_PaletteList> m_palettes;
    mutable int m_length = -1;
    mutable bool m_loadFailed = false;
};
