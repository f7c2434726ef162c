#pragma once

// AS_PegLevelBase: the per-level half of a keyframed transform (pegs,
// skeletons, element levels): where the animation starts on the exposure
// sheet, how it loops, a fixed position offset, and the evaluation of the
// shared curves (AS_CommonPegLevel) at an exposure-sheet frame. Curve frame
// 0 is the level's first key frame. Each clone has its own.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/Scene/AS_LevelKeyframeInterface.h"
#include "Service/Scene/SP_FunctionType.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <memory>

class AS_CommonPegLevel;
class AS_SPCompositionOrder;
class C3DFunction;
class C3DFunctionBox;
class C3DPoint;
class CFunctionBase;
class CFunctionBox;
class CPersistentObjBase;
class CPersistentStore;
class DB_RegisterObjList;
class DD_DropMode;
class SP_Cube;
class VS_Matrix;
struct VS_Vector;

class AS_PegLevelBase : public AS_LevelKeyframeInterface
{
public:
    // The start offset that marks a property drop made by undo.
    static const int UNDO_COMMAND_OFFSET;
    // Export grouping is stored from this data version on (drag payloads).
    static constexpr int kVersionGroupOnExport = 10001;
    static constexpr int kVersionUseDrawingPivot = 10005;
    // The loop value was a double in these versions.
    static constexpr int kFirstVersionDoubleLoopValue = 30;
    static constexpr int kLastVersionDoubleLoopValue = 31;

    // The per-level record, also its stored form.
    struct PegProperties
    {
        int firstKeyframe = 0;
        int droppedFirstKeyframe = 0;
        double offsetNS = 0.0;
        double offsetEW = 0.0;
        double offsetFB = 0.0;
        double splineOffsetNS = 0.0;
        double splineOffsetEW = 0.0;
        double splineOffsetFB = 0.0;
        Keyframe::LoopTypes_t loopType = Keyframe::eLoopCycles;
        int loopValue = 1;
        int reserved = 0;
        bool groupOnExport = false;
        bool addCompositeForGroup = true;
        bool useDrawingPivot = false;
        bool loopFlag = false;
    };

    AS_PegLevelBase();
    ~AS_PegLevelBase() override;

    // AS_LevelKeyframeInterface. A loop needs at least two frames: the loop
    // flag of a shorter animation reads false (and is cleared by
    // GetLoopFlag).
    void SetLoopFlag(bool loop) override { m_properties.loopFlag = loop; }
    bool GetLoopFlag() override;
    void SetLoopValue(int value) override;
    int GetLoopValue() const override;
    void SetLoopType(Keyframe::LoopTypes_t type) override { m_properties.loopType = type; }
    Keyframe::LoopTypes_t GetLoopType() const override { return m_properties.loopType; }
    int GetKeyframeDuration() const override;
    void SetKeyframeDuration(int duration) override;
    // Never negative.
    void SetFirstkeyframe(int frame) override;
    int GetFirstKeyframe() const override { return m_properties.firstKeyframe; }
    int GetKeyframeRange() const override;
    int GetLastKeyframe() const override;
    int GetLastKeyframeWithLoops() const override;

    // The last two keys of the curve hold one value and the user asked for
    // snapping.
    virtual bool ShouldSnapLastFrame(enSPFunctionType type);
    // The last key takes the value of the one before it.
    virtual void SnapLastFrame(enSPFunctionType type);
    // The motion path's box under the matrix, grown by the loops' travel.
    virtual void GetBoundingCube(SP_Cube& cube, const VS_Matrix& matrix);
    virtual void RecalcBoundingCube(const VS_Matrix& matrix);
    // Both records back to their defaults.
    virtual void InitializePeg();
    // Duplicates the key at exposure frame from at exposure frame to in the
    // curves (the motion path only with withPath).
    virtual void DuplicateFrameProperties(int from, int to, bool makeSourceKey, bool withPath);
    virtual int Extension() { return GetKeyframeRange(); }
    virtual void SetConstantPivot(const C3DPoint& pivot);
    virtual bool IsVelocityScalingLinked();
    virtual void SetVelocityScalingLink(bool linked);
    virtual CFunctionBox* GetPegVelocityBox();
    virtual CFunctionBox* GetPegRotationAngleBox();
    virtual CFunctionBox* GetPegScaleNSBox();
    virtual CFunctionBox* GetPegScaleEWBox();
    virtual CFunctionBox* GetPegSkewingAngleBox();
    virtual C3DFunctionBox* GetPegPivotPointBox();
    virtual C3DFunctionBox* GetPegMotionPathBox();
    virtual CFunctionBase* GetPegVelocity();
    virtual CFunctionBase* GetPegRotationAngle();
    virtual CFunctionBase* GetPegScaleNS();
    virtual CFunctionBase* GetPegScaleEW();
    virtual CFunctionBase* GetPegSkewingAngle();
    // The setters hand back the curve held before; none given keeps it.
    virtual std::unique_ptr<CFunctionBase> SetPegVelocity(std::unique_ptr<CFunctionBase> function);
    virtual std::unique_ptr<CFunctionBase> SetPegRotationAngle(std::unique_ptr<CFunctionBase> function);
    virtual std::unique_ptr<CFunctionBase> SetPegScaleNS(std::unique_ptr<CFunctionBase> function);
    virtual std::unique_ptr<CFunctionBase> SetPegScaleEW(std::unique_ptr<CFunctionBase> function);
    virtual std::unique_ptr<CFunctionBase> SetPegSkewingAngle(std::unique_ptr<CFunctionBase> function);
    virtual C3DFunction* GetPegPivotPoint() const;
    virtual C3DFunction* GetPegMotionPath() const;
    virtual std::unique_ptr<C3DFunction> SetPegPivotPoint(std::unique_ptr<C3DFunction> path);
    virtual std::unique_ptr<C3DFunction> SetPegMotionPath(std::unique_ptr<C3DFunction> path);
    virtual bool GetProportionalScaling() const;
    virtual double GetPegStaticRotation() const;
    virtual double GetPegStaticScaleNS() const;
    virtual double GetPegStaticScaleEW() const;
    virtual double GetPegStaticSkewing() const;
    virtual void SetProportionalScaling(bool proportional);
    virtual void SetPegStaticRotation(double degrees);
    virtual void SetPegStaticScaleNS(double factor);
    virtual void SetPegStaticScaleEW(double factor);
    virtual void SetPegStaticSkewing(double degrees);

    // Curve values at an exposure-sheet frame.
    virtual C3DPoint GetPegMotionPathValueAt(double frame);
    virtual void GetPegMotionPathBracketedFramePoint(int frame, C3DPoint& point, C3DPoint& before, C3DPoint& after);
    virtual double GetPegScaleNSValueAt(double frame);
    virtual double GetPegScaleEWValueAt(double frame);
    // With the first drawing child's pivot added when the level asks for it
    // (unless withoutChild).
    virtual C3DPoint GetPegPivotPointValueAt(double frame, bool withoutChild);
    virtual double GetPegVelocityValueAt(double frame);
    virtual double GetPegRotationAngleValueAt(double frame);
    virtual double GetPegSkewingAngleValueAt(double frame);
    virtual bool GetPivotAppliesToScaling();
    virtual void SetPivotAppliesToScaling(bool applies);
    virtual void SetRotationOrientedToPath(bool oriented);
    virtual bool IsRotationOrientedToPath();
    // Degrees that turn the level along its path at the frame; 0 unless
    // rotation oriented to the path is on.
    virtual double GetPegOrientPathRotation(double frame);

    virtual double GetSplineOffsetNS() { return m_properties.splineOffsetNS; }
    virtual double GetSplineOffsetEW() { return m_properties.splineOffsetEW; }
    virtual double GetSplineOffsetFB() { return m_properties.splineOffsetFB; }
    virtual double GetOffsetNS() const { return m_properties.offsetNS; }
    virtual double GetOffsetEW() const { return m_properties.offsetEW; }
    virtual double GetOffsetFB() const { return m_properties.offsetFB; }
    virtual void SetSplineOffsetNS(double v) { m_properties.splineOffsetNS = v; }
    virtual void SetSplineOffsetEW(double v) { m_properties.splineOffsetEW = v; }
    virtual void SetSplineOffsetFB(double v) { m_properties.splineOffsetFB = v; }
    virtual void SetOffsetNS(double v) { m_properties.offsetNS = v; }
    virtual void SetOffsetEW(double v) { m_properties.offsetEW = v; }
    virtual void SetOffsetFB(double v) { m_properties.offsetFB = v; }

    // Translation by the motion path and the offsets.
    virtual void GetTranslationMatrix(VS_Matrix& matrix, double frame);
    virtual void GetTranslationRotationMatrix(VS_Matrix& matrix, double frame) = 0;
    // Translation by the offsets alone.
    virtual void GetStaticTranslationMatrix(VS_Matrix& matrix, double frame);
    virtual void GetInvTranslationRotationMatrix(VS_Matrix& matrix, double frame) = 0;
    virtual bool GetGroupOnExport() const { return m_properties.groupOnExport; }
    virtual void SetGroupOnExport(bool group) { m_properties.groupOnExport = group; }
    virtual bool GetAddCompositeForGroup() const { return m_properties.addCompositeForGroup; }
    virtual void SetAddCompositeForGroup(bool add) { m_properties.addCompositeForGroup = add; }
    virtual bool GetUseDrawingPivot() const { return m_properties.useDrawingPivot; }
    virtual void SetUseDrawingPivot(bool use) { m_properties.useDrawingPivot = use; }
    // The loop value becomes the current range, the type fixed length.
    virtual void ChangeLoopTypeToFixedLength();
    virtual void GetMatrix(VS_Matrix& matrix, double frame, bool withOrientRotation) = 0;
    virtual void GetMatrix(VS_Matrix& matrix, double frame) = 0;
    virtual void GetMatrixWithoutOrientRotation(VS_Matrix& matrix, double frame) = 0;
    // Loop settings, first key frame, offsets and export flags of source.
    virtual void ClonePegCore(AS_PegLevelBase* source);
    virtual void ClonePegData(AS_PegLevelBase*) const {}
    virtual DopeSheetLevelId GetLevelId() const = 0;
    virtual UT_String GetDecoratedLevelName() const = 0;
    virtual AS_CommonPegLevel* GetCommonPegLevel() const = 0;
    // Curve time of an exposure-sheet frame: from the first key frame on,
    // held at 0 before it and, looping, at the clip limit after the range.
    virtual double GetClippedFrameNumber(double frame, bool loop, Keyframe::LoopTypes_t type);
    virtual double GetPegFunctionValue(CFunctionBase* function, double frame);
    virtual C3DPoint GetPegFunctionPoint(C3DFunction* path, double frame, bool flag, C3DPoint* first,
                                         C3DPoint* second);
    // Adds the travel of the completed cycles before curve time t.
    virtual void AdjustPointForLoops(C3DFunction* path, C3DPoint& point, double t, bool flag, C3DPoint* first,
                                     C3DPoint* second);

    // The per-level record after the owner's fields; drop and whole choose
    // which record the fields go to.
    void PegPropertyLoad(CPersistentStore& store, bool drop, bool whole);
    void PegPropertyStore(CPersistentStore& store) const;
    void PegPropertyCopy(AS_PegLevelBase* source);
    // Cells deleted over the animation: moves its start and cuts or clears
    // the shared curves as the drop mode says.
    void DeletePegCells(int frame, int count, const DD_DropMode& mode);
    // The peg part of a sequence drop onto this level over shared: the
    // start offset read off dropped (see DD_GetStartOffset), or the dropped
    // first key frame without one. The undo offset makes the dropped
    // properties the live ones; otherwise the shared curves take the drop
    // once per drop (registered) and the live first key frame follows.
    void DropPegSequence(AS_CommonPegLevel* shared, long first, long count, const CPersistentObjBase* dropped,
                         bool fromSequence, const DD_DropMode& mode, DB_RegisterObjList& registered,
                         const AS_DopeSheetId& sceneId);
    void SetCompositionOrder(AS_SPCompositionOrder* order) { m_compositionOrder = order; }
    AS_SPCompositionOrder* GetCompositionOrder() const { return m_compositionOrder; }

    PegProperties& GetProperties() { return m_properties; }
    const PegProperties& GetProperties() const { return m_properties; }
    PegProperties& GetDroppedProperties() { return m_droppedProperties; }

protected:
    // The standard composition at the frame with the given pivots (x, y):
    // motion path and offsets, static and animated rotation (and the path
    // orientation with orient), skew and scales. Without scaleAndSkew the
    // skew is 0 and the scale 1; inverse builds the inverse steps.
    void ComposeMatrix(VS_Matrix& matrix, double frame, bool orient, bool scaleAndSkew, bool inverse,
                       const VS_Vector& scalePivot, const VS_Vector& rotationPivot);
    // The same with the pivot path's point (and child pivot) as the
    // rotation pivot, or as the scaling pivot when pivot applies to scaling.
    void ComposePegMatrix(VS_Matrix& matrix, double frame, bool orient, bool scaleAndSkew, bool inverse);

private:
    // The loop flag without clearing it.
    bool Looping() const;
    // The curve of a snapping type, or null.
    CFunctionBase* ScalarOfType(enSPFunctionType type);
    C3DFunction* PathOfType(enSPFunctionType type);

    AS_SPCompositionOrder* m_compositionOrder = nullptr;
    PegProperties m_droppedProperties;
    PegProperties m_properties;
};
