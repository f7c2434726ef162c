#pragma once

// AS_PegLevelObj: a peg, a level that shows nothing itself and moves the
// levels under it in the level tree by its keyframed transform. Clones
// share the curves (AS_CommonPegLevel) and each keeps its own first key
// frame, loops and offsets. Skeletons derive from it.

#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"

class DB_RegisterObjList;
class DD_DragDataStore;
class DD_DragMode;
class DD_DragOffset;

class AS_PegLevelObj : public AS_ClonableLevel, public AS_CellLevelInterface, public AS_PegLevelBase
{
public:
    static constexpr unsigned short kTypeId = 8;
    // Ten fields of an older placement follow the level from this version on.
    static constexpr int kVersionLegacyFields = 57;

    // New shared data over the duration (default curves) and a peg on it.
    static AS_PegLevelObj* BuildPeg(const UT_String& name, DopeSheetLevelId id, int duration);
    // A peg whose span covers `duration` frames with its resting keys at the
    // first frame only, so a key set later within the span is reached from
    // the rest and held after it.
    static AS_PegLevelObj* BuildRestingPeg(const UT_String& name, DopeSheetLevelId id, int duration);

    // For loading.
    AS_PegLevelObj();
    explicit AS_PegLevelObj(const AS_DopeSheetLevelType& kind);
    AS_PegLevelObj(DopeSheetLevelId id, AS_CommonPegLevel* shared, const AS_DopeSheetLevelType& kind = ePegLevel);

    // The clonable part with the shared data, the legacy fields and the
    // per-level peg record. Shared data of another kind is refused.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;
    virtual void PropertyStore(CPersistentStore& store) const;
    virtual void PropertyLoad(CPersistentStore& store, bool drop, bool whole);
    void PropertyCopy(AS_PegLevelBase* source) { PegPropertyCopy(source); }

    AS_CommonPegLevel* GetCommon() const;
    AS_CommonPegLevel* GetCommonPegLevel() const override { return GetCommon(); }
    DopeSheetLevelId GetLevelId() const override { return AS_DopeSheetLevelObj::GetLevelId(); }
    UT_String GetDecoratedLevelName() const override { return AS_ClonableLevel::GetDecoratedLevelName(); }

    void ClearModifiedFlag(bool) override {}
    int Range() const override { return GetKeyframeRange(); }
    int FirstFrame() const override { return GetFirstKeyframe(); }
    int LastFrame() const override { return GetLastKeyframe(); }
    int LastFrameWithLoops() const { return GetLastKeyframeWithLoops(); }

    void GetMatrix(VS_Matrix& matrix, double frame, bool withOrientRotation) override;
    void GetMatrix(VS_Matrix& matrix, double frame) override { GetMatrix(matrix, frame, true); }
    void GetMatrixWithoutOrientRotation(VS_Matrix& matrix, double frame) override { GetMatrix(matrix, frame, false); }
    void GetTranslationRotationMatrix(VS_Matrix& matrix, double frame) override;
    void GetInvTranslationRotationMatrix(VS_Matrix& matrix, double frame) override;

    AS_ClonableLevel* Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData) override;
    bool IsDuplicatable() const override { return true; }
    AS_ClonableLevel* Clone(const DopeSheetLevelId& id, bool withData) override;
    bool IsClonable() const override { return true; }

    // Inserting cells moves the animation or inserts frames into its
    // curves; deleting edits them (DeletePegCells).
    void CreateCells(int frame, bool insert, int count) override;
    using AS_CellLevelInterface::DeleteCells;
    void DeleteCells(int frame, int count, const DD_DropMode& mode) override;

    // Dragging and dropping.
    DD_DragOffset* CreateSequence(int first, const DD_DragMode& mode) const;
    // The kind's own drag forms through the level interface.
    CPersistentObjBase* CreateSequence(long start, long count, DB_RegisterObjList& registered, const DD_DragMode& mode,
                                       const AS_DopeSheetId& scene, DD_DragBmpList* bitmaps) override;
    bool DropSequence(long start, long count, CPersistentObjBase& sequence, const DD_DropMode& mode,
                      DD_SharedCellsBankList& banks, DB_RegisterObjList& registered, bool passThrough,
                      const AS_DopeSheetId& scene, AS_SPCompositionOrder& order, CAnimationSetObj* project,
                      UT_ComplexCommand* command, std::set<UT_String>& names,
                      DD_DragObject::TemplateImageBufferStruct* image) override;
    DD_DragDataStore* CreateLevelProperties() override;
    void DropProperties(DD_DragDataStore* record, bool whole) override;
    bool DropSequence(long first, long count, const CPersistentObjBase* dropped, const DD_DropMode& mode,
                      DB_RegisterObjList& registered, const AS_DopeSheetId& sceneId);

protected:
    // Loads the clonable part and checks that the shared data is a peg's.
    void LoadLevel(CPersistentStore& store);
};
