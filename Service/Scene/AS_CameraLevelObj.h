#pragma once

// AS_CameraLevelObj: a camera level: a position in space (x east-west, y
// north-south, z front-back), a frame size in pixels and a field of view,
// constant or animated over the camera's own frames. Its shared data holds
// only the name and id; everything else lives in the level.

#include "Service/Functions/CFunctionBox.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_CommonLevel.h"

class CFunctionBase;
class DD_DragDataStore;
class DD_DragOffset;
class DD_DragMode;
class DD_DropMode;

class AS_CommonCameraLevel : public AS_CommonLevel
{
public:
    static constexpr unsigned short kTypeId = 9;

    AS_CommonCameraLevel() = default;
    AS_CommonCameraLevel(const UT_String& name, const AS_CommonLevelId& id);
    // Takes only the name and id of the source.
    AS_CommonCameraLevel(const UT_String& name, const AS_CommonLevelId& id, const AS_CommonCameraLevel* source);
};

class AS_CameraLevelObj : public AS_ClonableLevel
{
public:
    static constexpr unsigned short kTypeId = 7;
    static constexpr double kMinFOV = 10.0;
    static constexpr double kMaxFOV = 150.0;
    static constexpr double kDefaultFOV = 30.0;

    // New shared data and a camera over it.
    static AS_CameraLevelObj* BuildCamera(const UT_String& name, DopeSheetLevelId id, int range, int width,
                                          int height);

    // For loading: range 10, 640 by 480.
    AS_CameraLevelObj();
    // A width or height of 0 takes 640 by 480.
    AS_CameraLevelObj(DopeSheetLevelId id, AS_CommonCameraLevel* shared, int range, int width, int height);
    ~AS_CameraLevelObj() override;

    // The clonable part with the shared data, then the camera's block.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;
    // Position NS, EW, FB, height, width, constant flag, static field of
    // view, the curve, first frame, range.
    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store);

    // Every field to its default.
    void InitializeCamera(int range, int width, int height);

    // 0 with a constant field of view.
    int Range() const override;
    int FirstFrame() const override { return m_firstFrame; }
    int LastFrame() const override { return FirstFrame() + Range(); }
    void ClearModifiedFlag(bool) override {}

    AS_ClonableLevel* Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData) override;
    bool IsDuplicatable() const override { return true; }
    AS_ClonableLevel* Clone(const DopeSheetLevelId& id, bool withData) override;
    bool IsClonable() const override { return false; }
    // Position, size, field of view, first frame and range of the source.
    void CloneData(const AS_CameraLevelObj* source);

    // Dragging: an offset object (none when the drag mode's first flag is
    // set); a drop moves the first frame, by the offset when one came.
    DD_DragOffset* CreateSequence(int first, const DD_DragMode& mode) const;
    // The kind's own drag forms through the level interface.
    CPersistentObjBase* CreateSequence(long start, long count, DB_RegisterObjList& registered, const DD_DragMode& mode,
                                       const AS_DopeSheetId& scene, DD_DragBmpList* bitmaps) override;
    bool DropSequence(long start, long count, CPersistentObjBase& sequence, const DD_DropMode& mode,
                      DD_SharedCellsBankList& banks, DB_RegisterObjList& registered, bool passThrough,
                      const AS_DopeSheetId& scene, AS_SPCompositionOrder& order, CAnimationSetObj* project,
                      UT_ComplexCommand* command, std::set<UT_String>& names,
                      DD_DragObject::TemplateImageBufferStruct* image) override;
    bool DropSequence(int first, const CPersistentObjBase* dropped, const DD_DropMode& mode);
    DD_DragDataStore* CreateLevelProperties() override;
    void DropProperties(DD_DragDataStore* record, bool whole) override;

    double GetPositionEW() const { return m_positionEW; }
    double GetPositionNS() const { return m_positionNS; }
    double GetPositionFB() const { return m_positionFB; }
    void SetPosition(double ew, double ns, double fb);
    double GetWidth() const { return m_width; }
    double GetHeight() const { return m_height; }
    void SetSize(double width, double height);
    void SetFirstFrame(int frame) { m_firstFrame = frame; }
    void SetRange(int range) { m_range = range; }
    int GetAnimationRange() const { return m_range; }

    // Degrees at the frame, limited to [10, 150].
    double GetFOVValueAt(double frame) const;
    static double ClipFOV(double degrees);
    bool IsConstantFOV() const { return m_constantFOV; }
    void SetConstantFOV(bool constant) { m_constantFOV = constant; }
    double GetStaticFOV() const { return m_staticFOV; }
    void SetStaticFOV(double degrees) { m_staticFOV = degrees; }
    CFunctionBase* GetFOV() const { return m_fov.Get(); }
    CFunctionBox* GetFOVBox() { return &m_fov; }

    AS_CommonCameraLevel* GetCommonCamera() const;

private:
    int m_range = 10;
    int m_firstFrame = 0;
    double m_positionNS = 0.0;
    double m_positionEW = 0.0;
    double m_positionFB = 0.0;
    double m_height = 480.0;
    double m_width = 640.0;
    CFunctionBox m_fov;
    bool m_constantFOV = true;
    double m_staticFOV = kDefaultFOV;
};
