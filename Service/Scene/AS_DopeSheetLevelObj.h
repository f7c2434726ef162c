#pragma once

#include "Service/DragDrop/DD_DragObject.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_LevelVisitor.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <set>

class AS_SPCompositionOrder;
class AS_SoundLevelBase;
class CAnimationSetObj;
class DB_RegisterObjList;
class DD_DragBmpList;
class DD_DragDataStore;
class DD_DragMode;
class DD_DropMode;
class DD_SharedCellsBankList;
class UT_ComplexCommand;
class VS_Matrix;

// A level of a scene: one column of the exposure sheet and one node of the
// scene's level tree. The base knows the level's id, kind, annotation,
// root folder (the scene folder) and scene-planning lock, and stores the
// id, the annotation and the lock. Levels over shared data
// (AS_ClonableLevel) keep their name there; the base keeps one for the
// levels not built on shared data yet.
class AS_DopeSheetLevelObj : public CPersistentObjBase, public BaseVisitable
{
public:
    explicit AS_DopeSheetLevelObj(const AS_DopeSheetLevelType& kind);
    AS_DopeSheetLevelObj(const DopeSheetLevelId& id, const AS_DopeSheetLevelType& kind);
    ~AS_DopeSheetLevelObj() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    DopeSheetLevelId GetLevelId() const { return m_id; }
    AS_DopeSheetLevelType GetLevelType() const { return m_kind; }
    virtual UT_String GetLevelName() const { return m_name; }
    virtual void SetLevelName(const UT_String& name) { m_name = name; }
    virtual UT_String GetDecoratedLevelName() const { return GetLevelName(); }
    virtual AS_CommonLevelId GetCommonLevelId() const { return AS_NoLevelId; }
    // Visits as AS_DopeSheetLevelObj; drawing and media link levels visit
    // as their own class.
    void Accept(BaseVisitor& visitor) override;

    UT_String GetAnnotation() const { return m_annotation; }
    void SetAnnotation(const UT_String& annotation) { m_annotation = annotation; }
    void SetScenePlanningLock(bool locked) { m_locked = locked; }
    bool IsScenePlanningLocked() const { return m_locked; }

    virtual void ClearModifiedFlag(bool) {}
    // Frames the level spans, its first and last frame, and its last frame
    // that draws something (-1: none).
    virtual int Range() const { return 0; }
    virtual int FirstFrame() const { return -1; }
    virtual int LastFrame() const { return -1; }
    virtual int LastDrawableFrame() const { return -1; }
    // Whether frames [first, last] may be edited (a looping sound refuses
    // a part of itself) and whether the level shows nothing there.
    virtual bool IsEditable(long firstFrame, long lastFrame) const;
    virtual bool IsEmpty(long firstFrame, long lastFrame) const;
    virtual void SetRootDir(const PL_FileSpec& folder) { m_rootDir = folder; }
    virtual PL_FileSpec GetRootDir() const { return m_rootDir; }
    // The file extension and sub-folder of the level's files; empty for
    // kinds that keep none.
    virtual UT_String GetExtension() const;
    virtual UT_String GetSubDir() const;
    // The level's own transform at frame; the identity for kinds without one.
    virtual void GetMatrix(VS_Matrix& matrix, double frame);
    virtual void PurgeForDelete() {}
    virtual void DeleteAllFiles() {}
    // True for kinds 0, 1, 3, 5 and 10.
    virtual bool CanBeSelectedParent() const;
    // The sound part of sound and media link levels; null for the others.
    virtual AS_SoundLevelBase* ToSoundLevelBase() { return nullptr; }

    // A new level-properties record (the caller owns it): the head below,
    // then the kind's own fields.
    virtual DD_DragDataStore* CreateLevelProperties();
    // The head's tail: the annotation (taken only with applyAnnotation) and,
    // from version 57, the lock; the id, name and common id were read before.
    virtual void DropProperties(DD_DragDataStore* record, bool applyAnnotation);
    // Frames a dropped sequence of count frames takes; sound sequences are
    // timed at 12 frames per second unless core boolean 54 is false.
    virtual long ComputeDropSequenceRange(long from, long count, const DD_DropMode& mode);
    // The dragged form of frames [start, start + count), owned by the
    // caller; null for kinds that drag nothing.
    virtual CPersistentObjBase* CreateSequence(long start, long count, DB_RegisterObjList& registered,
                                               const DD_DragMode& mode, const AS_DopeSheetId& scene,
                                               DD_DragBmpList* bitmaps);
    // Writes a dragged sequence at start over count frames; whether the
    // level changed. Kinds that take no drops change nothing.
    virtual bool DropSequence(long start, long count, CPersistentObjBase& sequence, const DD_DropMode& mode,
                              DD_SharedCellsBankList& banks, DB_RegisterObjList& registered, bool passThrough,
                              const AS_DopeSheetId& scene, AS_SPCompositionOrder& order, CAnimationSetObj* project,
                              UT_ComplexCommand* command, std::set<UT_String>& names,
                              DD_DragObject::TemplateImageBufferStruct* image);
    // Level id, name, common id, annotation, lock (version 57 on).
    void CreateDragProperties(DD_DragDataStore* record) const;

    // Copies the annotation and the root folder; id, kind and lock stay.
    void CloneCore(AS_DopeSheetLevelObj* destination) const;

private:
    DopeSheetLevelId m_id = AS_NoLevelId;
    AS_DopeSheetLevelType m_kind;
    UT_String m_annotation;
    PL_FileSpec m_rootDir;
    bool m_locked = false;
    UT_String m_name;
};
