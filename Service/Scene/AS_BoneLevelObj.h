#pragma once

// AS_BoneLevelObj: a bone, a level that deforms drawings. Bones hang under
// a skeleton, each under its parent bone. A bone is a 2-D segment (a start
// and a vector whose length is the bone's length) with a resting pose and
// curves applied on top of it; clones share those (AS_CommonBoneLevel) and
// each keeps its own place in time (first key frame, loops).

#include "Service/Geometry/GR_Deform.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_LevelKeyframeInterface.h"

class DB_RegisterObjList;
class DD_DragDataStore;
class DD_DragMode;
class DD_DragOffset;
class VS_Matrix;

class AS_BoneLevelObj : public AS_ClonableLevel, public AS_CellLevelInterface, public AS_LevelKeyframeInterface
{
public:
    static constexpr unsigned short kTypeId = 25;
    // Lengths below this are placed at it.
    static constexpr double kMinLength = 1.0 / 256.0;

    struct Record
    {
        int firstKeyframe = 0;
        int droppedFirstKeyframe = 0;
        Keyframe::LoopTypes_t loopType = Keyframe::eLoopCycles;
        int loopValue = 1;
        bool loopFlag = false;
    };

    static AS_BoneLevelObj* BuildBone(const UT_String& name, DopeSheetLevelId id, int duration);

    // For loading.
    AS_BoneLevelObj();
    AS_BoneLevelObj(AS_CommonBoneLevel* shared, DopeSheetLevelId id);
    // Empties the cache of deformed drawings, so that none outlives its bone.
    ~AS_BoneLevelObj() override;

    // The clonable part with the shared data, then first key frame, loop
    // flag, loop type and loop value. Shared data of another kind is refused.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store, bool drop, bool whole);

    AS_CommonBoneLevel* GetCommon() const;

    // The level.
    void ClearModifiedFlag(bool) override {}
    int Range() const override;
    int FirstFrame() const override { return GetFirstKeyframe(); }
    int LastFrame() const override { return GetLastKeyframe(); }
    AS_ClonableLevel* Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData) override;
    bool IsDuplicatable() const override { return true; }
    AS_ClonableLevel* Clone(const DopeSheetLevelId& id, bool withData) override;
    bool IsClonable() const override { return true; }

    // Key frames and loops.
    void SetLoopFlag(bool loop) override { m_live.loopFlag = loop; }
    // Cleared, and false, for an animation shorter than two frames.
    bool GetLoopFlag() override;
    void SetLoopValue(int value) override;
    int GetLoopValue() const override;
    void SetLoopType(Keyframe::LoopTypes_t type) override { m_live.loopType = type; }
    Keyframe::LoopTypes_t GetLoopType() const override { return m_live.loopType; }
    int GetKeyframeDuration() const override;
    void SetKeyframeDuration(int duration) override;
    void SetFirstkeyframe(int frame) override { m_live.firstKeyframe = frame; }
    int GetFirstKeyframe() const override { return m_live.firstKeyframe; }
    int GetKeyframeRange() const override;
    int GetLastKeyframe() const override;
    int GetLastKeyframeWithLoops() const override;
    // An exposure-sheet frame in curve time.
    double GetClippedFrameNumber(double frame, bool loop, Keyframe::LoopTypes_t type) const;
    const Record& GetRecord() const { return m_live; }
    const Record& GetDroppedRecord() const { return m_dropped; }

    // The resting pose and influence region, kept in the shared data.
    AS_CommonBoneLevel::AttributeData GetRestingData() const;
    void SetRestingPosX(double x);
    void SetRestingPosY(double y);
    void SetRestingRotation(double degrees);
    void SetRestingLenght(double length);
    std::int32_t GetRestingInfluenceType() const;
    void SetRestingInfluenceType(std::int32_t type);
    double GetRestingInfluenceRadiusTip0() const;
    double GetRestingInfluenceRadiusHeight00() const;
    double GetRestingInfluenceRadiusHeight01() const;
    double GetRestingInfluenceRadiusHeight02() const;
    double GetRestingInfluenceRadiusTip1() const;
    double GetRestingInfluenceRadiusHeight10() const;
    double GetRestingInfluenceRadiusHeight11() const;
    double GetRestingInfluenceRadiusHeight12() const;
    void SetRestingInfluenceRadiusTip0(double radius);
    void SetRestingInfluenceRadiusHeight00(double radius);
    void SetRestingInfluenceRadiusHeight01(double radius);
    void SetRestingInfluenceRadiusHeight02(double radius);
    void SetRestingInfluenceRadiusTip1(double radius);
    void SetRestingInfluenceRadiusHeight10(double radius);
    void SetRestingInfluenceRadiusHeight11(double radius);
    void SetRestingInfluenceRadiusHeight12(double radius);
    GR_BezierPath2d GetRestingInfluenceRegionPath() const;
    void SetRestingInfluenceRegionPath(const GR_BezierPath2d& path);
    // The type, the eight radii and the path at once (the defaults without
    // shared data).
    void GetRestingInfluenceRegionData(AS_CommonBoneLevel::InfluenceRegionData& out) const;

    // Poses.
    void GetDataForFrame(int frame, AS_CommonBoneLevel::AttributeData& out) const;
    void GetComputedFunctionValues(int frame, AS_CommonBoneLevel::AttributeData& out);
    // The resting and deformed segments at an exposure frame, placed on the
    // parent's.
    void getBonePosition(const GR_Deform::Bone& parentResting, const GR_Deform::Bone& parentDeformed,
                         GR_Deform::Bone& resting, GR_Deform::Bone& deformed, int frame);
    // Carries points of the resting segment's frame to the deformed one.
    static void getLocalMatrix(const GR_Deform::Bone& resting, const GR_Deform::Bone& deformed, VS_Matrix& m);

    // Cells.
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

private:
    Record m_live;
    Record m_dropped;
};

// Empties the cache of bone-deformed drawings. The renderers keep that
// cache; until they install one there is nothing to empty.
void GR_DrawingObjDecoratorFactory_clearDeformationCache();
