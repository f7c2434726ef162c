#pragma once

// AS_DopeSheetDrawingObj: the record of one drawing of a drawing level: its
// name within the level, id, lock and template identity, and its content
// while that is in memory. The content lives in one file per drawing,
// reached through the shared data's drawing creator; it loads on first use,
// is saved when the scene is stored and it changed, and can be dropped.

#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class AS_DrawingObjCreator;
class CPersistentStore;
class GR_DeformedDrawingInfoCache;
class GR_DrawingObj;

// Id of a drawing within its level; -1 means no drawing.
using DopeSheetDrawingId = std::int32_t;
inline constexpr DopeSheetDrawingId AS_NoDrawingId = -1;

class AS_DopeSheetDrawingObj
{
public:
    AS_DopeSheetDrawingObj();
    // Takes the source's content over: the source keeps none.
    AS_DopeSheetDrawingObj(AS_DopeSheetDrawingObj& other);
    AS_DopeSheetDrawingObj& operator=(const AS_DopeSheetDrawingObj&) = delete;
    virtual ~AS_DopeSheetDrawingObj();

    virtual void Load(CPersistentStore& store);
    virtual void Store(CPersistentStore& store) const;

    // Sets id and creator; clears the lock and the file.
    void Init(DopeSheetDrawingId id, AS_DrawingObjCreator* creator);
    void SetCreator(AS_DrawingObjCreator* creator) { m_creator = creator; }
    DopeSheetDrawingId GetDrawingId() const { return m_id; }
    void SetDrawingId(DopeSheetDrawingId id) { m_id = id; }
    const UT_String& GetNameSuffix() const { return m_suffix; }
    void SetNameSuffix(const UT_String& suffix);
    // The level's name, "-" and the suffix: also the file name.
    UT_String GetName() const;
    static UT_String BuildDisplayName(const UT_String& base, const UT_String& suffix);
    // Loads the content and marks it modified, so the next store writes it
    // under the current name.
    void Rename();
    void Rename(const UT_String& suffix);

    // The content, loaded from its file on first use; null without one.
    GR_DrawingObj* GetDrawingObj();
    // The content when it is in memory, without loading.
    GR_DrawingObj* GetLoadedDrawingObj() const { return m_content; }
    bool HasFile() const { return m_hasFile; }
    void CreateDrawing();
    // Takes the content (null allowed) in place of the one held.
    void SetDrawingObj(GR_DrawingObj* content);
    // Hands the content held over to the caller; the record keeps none.
    GR_DrawingObj* TakeDrawingObj();
    // Drops the content; the record stays.
    void DeleteDrawing();
    void ClearDrawingModifiedFlag();
    bool IsDrawingModifiedSinceCreated() const;
    void LockDrawing(bool locked) { m_locked = locked; }
    bool IsDrawingLocked() const { return m_locked; }

    const UT_Id& GetTemplateId() const { return m_templateId; }
    const UT_Id& GetTemplateVersionId() const { return m_templateVersionId; }
    const UT_Id& GetTemplateDrawingId() const { return m_templateDrawingId; }
    void SetTemplateId(const UT_Id& templateDrawingId, const UT_Id& templateId, const UT_Id& versionId);
    // Undo of an update from a template: the old origin, and whether the
    // user had changed the drawing since it was taken.
    void RestoreTemplateOrigin(const UT_Id& templateDrawingId, const UT_Id& templateId, const UT_Id& versionId,
                               bool modifiedSinceCreated);
    std::uint32_t GetStoredExtraValue() const { return m_extra; }

    // What the renderers keep of this drawing bent under the skeleton of one
    // level: made empty on first request, freed with the content. A copy of
    // the record starts with none.
    GR_DeformedDrawingInfoCache* deformationCache(DopeSheetLevelId const& level) const;

    // The first missing file of the process is reported; tests start afresh.
    static void ResetMissingFileReport();

    // The claimed file, looked at without loading it (a project that
    // opens lists every file it lacks in one message): a missing one is
    // marked as told, a damaged one as unreadable, so that using the drawing
    // later says nothing more of it.
    enum class FileCheck { eNoFile, eLoaded, eFine, eMissing, eDamaged };
    FileCheck CheckFile();
    // The file the record claims; invalid when it has none.
    PL_FileSpec ClaimedFile() const;
    // Whether the claimed file went missing: a store then keeps the claim
    // and names the file among those it could not keep.
    bool IsFileMissing() const { return m_missing; }
    // The files claimed but missing that stores met since the last call
    // (one save), each once.
    static std::vector<PL_FileSpec> TakeMissingAtStore();
    // A damaged file was kept aside: where (said by the messages).
    static PL_FileSpec KeepDamaged(const PL_FileSpec& file);

private:
    void FreeContent();
    void RecordStamp();

    UT_String m_suffix;
    DopeSheetDrawingId m_id = AS_NoDrawingId;
    // Store saves the content and records the outcome, so these change
    // with a const store.
    mutable bool m_hasFile = false;
    // The file was there and could not be read: it stays claimed, so that a
    // save keeps it, and is neither read nor reported again.
    bool m_unreadable = false;
    // Read from a project without a file claim (see FindsUnclaimedFiles).
    bool m_unclaimedAtLoad = false;
    // The claimed file was not there; told already when m_missingTold.
    mutable bool m_missing = false;
    bool m_missingTold = false;
    mutable GR_DrawingObj* m_content = nullptr;
    AS_DrawingObjCreator* m_creator = nullptr;
    bool m_locked = false;
    mutable bool m_modifiedSinceCreated = true;
    std::uint64_t m_stamp = 0;
    UT_Id m_templateDrawingId;
    UT_Id m_templateId{0};
    UT_Id m_templateVersionId{0};
    std::uint32_t m_extra = 0;
    mutable std::map<DopeSheetLevelId, std::unique_ptr<GR_DeformedDrawingInfoCache>> m_deformationCaches;
};

CPersistentStore& operator<<(CPersistentStore& store, const AS_DopeSheetDrawingObj& drawing);
CPersistentStore& operator>>(CPersistentStore& store, AS_DopeSheetDrawingObj& drawing);
