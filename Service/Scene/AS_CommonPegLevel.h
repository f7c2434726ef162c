#pragma once

// AS_CommonPegLevel: the shared half of a keyframed transform: the
// animation curves (motion path, velocity, rotation, the two scales, skew,
// pivot path), the static rotation, scale and skew, a few flags and the
// length of the animation. Clones of a level share it; a duplicate gets a
// copy. The curves are kept in boxes so that editors and dependent curves
// (the path timed by the velocity, velocity-based scales) hold the box and
// always read the curve held now.

#include "Service/Functions/C2DPoint.h"
#include "Service/Functions/C3DFunctionBox.h"
#include "Service/Functions/CFunctionBox.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/AS_CommonLevel.h"
#include "Service/Scene/SP_Cube.h"

#include <memory>

class C3DFunction;
class C3DPoint;
class CFunctionBase;
class DD_DropMode;
class VS_Matrix;

class AS_CommonPegLevel : public AS_CommonLevel
{
public:
    static constexpr unsigned short kTypeId = 10;
    // The skew curve and the static skew are stored from this version on.
    static constexpr int kVersionSkew = 52;
    // Skew curves of these versions may not span the animation.
    static constexpr int kVersionLastUncheckedSkew = 53;
    // Up to this version a level id follows the proportional-scaling flag.
    static constexpr int kVersionLastLegacyLevelId = 31;
    // Rotation oriented to the path is stored from this version on.
    static constexpr int kVersionOrientToPath = 57;

    // The curves and static values. The boxes own their curves; moving the
    // attributes moves the curves and empties the source's boxes.
    struct Attributes
    {
        Attributes() = default;
        Attributes(const Attributes&) = delete;
        Attributes& operator=(const Attributes&) = delete;
        // Takes over every field and the source's curves, then renews the
        // connections.
        Attributes& operator=(Attributes&& source) noexcept;

        // The path is timed by the velocity; velocity-based scales follow it.
        void InitFunctionConnections();

        int duration = 0;
        bool empty = true;
        CFunctionBox rotationAngle;
        CFunctionBox scaleNS;
        CFunctionBox scaleEW;
        CFunctionBox skewingAngle;
        CFunctionBox velocity;
        C3DFunctionBox motionPath;
        C3DFunctionBox pivotPoint;
        bool velocityScalingLinked = false;
        C2DPoint staticScale{1.0, 1.0};
        double staticSkewing = 0.0;
        double staticRotation = 0.0;
        bool proportionalScaling = false;
        bool pivotAppliesToScaling = false;
        bool loaded = false;
        bool rotationOrientedToPath = false;
    };

    // For loading: duration 0, constant curves.
    AS_CommonPegLevel();
    AS_CommonPegLevel(const UT_String& name, const AS_CommonLevelId& id, int duration);
    // A copy of source's curves and static values, for a duplicate.
    AS_CommonPegLevel(const UT_String& name, const AS_CommonLevelId& id, AS_CommonPegLevel* source);
    ~AS_CommonPegLevel() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    virtual void SetConstantPivot(const C3DPoint& pivot);
    // The setters hand back the curve held before, for the caller to keep
    // (undo) or drop.
    virtual std::unique_ptr<CFunctionBase> SetPegRotationAngle(std::unique_ptr<CFunctionBase> function);
    virtual std::unique_ptr<CFunctionBase> SetPegScaleNS(std::unique_ptr<CFunctionBase> function);
    virtual std::unique_ptr<CFunctionBase> SetPegScaleEW(std::unique_ptr<CFunctionBase> function);
    virtual std::unique_ptr<CFunctionBase> SetPegSkewingAngle(std::unique_ptr<CFunctionBase> function);
    virtual std::unique_ptr<CFunctionBase> SetPegVelocity(std::unique_ptr<CFunctionBase> function);
    virtual std::unique_ptr<C3DFunction> SetPegPivotPoint(std::unique_ptr<C3DFunction> path);
    virtual std::unique_ptr<C3DFunction> SetPegMotionPath(std::unique_ptr<C3DFunction> path);
    virtual void SetPivotAppliesToScaling(bool applies) { m_current.pivotAppliesToScaling = applies; }
    virtual void SetRotationOrientedToPath(bool oriented) { m_current.rotationOrientedToPath = oriented; }
    // New curves over the duration (with createFunctions) and, with
    // resetStatics, neutral static values.
    virtual void InitializePegCommon(int duration, bool createFunctions, bool resetStatics);

    int GetPegDuration() const { return m_current.duration; }
    // Never negative; 0 marks the animation empty.
    void SetPegDuration(int duration);
    bool IsEmpty() const { return m_current.empty; }

    Attributes& GetAttributes() { return m_current; }
    const Attributes& GetAttributes() const { return m_current; }
    Attributes& GetDroppedAttributes() { return m_dropped; }

    CFunctionBase* GetPegRotationAngle() const { return m_current.rotationAngle.Get(); }
    CFunctionBase* GetPegScaleNS() const { return m_current.scaleNS.Get(); }
    CFunctionBase* GetPegScaleEW() const { return m_current.scaleEW.Get(); }
    CFunctionBase* GetPegSkewingAngle() const { return m_current.skewingAngle.Get(); }
    CFunctionBase* GetPegVelocity() const { return m_current.velocity.Get(); }
    C3DFunction* GetPegMotionPath() const { return m_current.motionPath.Get(); }
    C3DFunction* GetPegPivotPoint() const { return m_current.pivotPoint.Get(); }
    CFunctionBox* GetPegRotationAngleBox() { return &m_current.rotationAngle; }
    CFunctionBox* GetPegScaleNSBox() { return &m_current.scaleNS; }
    CFunctionBox* GetPegScaleEWBox() { return &m_current.scaleEW; }
    CFunctionBox* GetPegSkewingAngleBox() { return &m_current.skewingAngle; }
    CFunctionBox* GetPegVelocityBox() { return &m_current.velocity; }
    C3DFunctionBox* GetPegMotionPathBox() { return &m_current.motionPath; }
    C3DFunctionBox* GetPegPivotPointBox() { return &m_current.pivotPoint; }

    bool IsVelocityScalingLinked() const { return m_current.velocityScalingLinked; }
    void SetVelocityScalingLink(bool linked) { m_current.velocityScalingLinked = linked; }
    bool GetProportionalScaling() const { return m_current.proportionalScaling; }
    void SetProportionalScaling(bool proportional) { m_current.proportionalScaling = proportional; }
    bool GetPivotAppliesToScaling() const { return m_current.pivotAppliesToScaling; }
    bool IsRotationOrientedToPath() const { return m_current.rotationOrientedToPath; }
    double GetPegStaticRotation() const { return m_current.staticRotation; }
    double GetPegStaticScaleNS() const { return m_current.staticScale.y; }
    double GetPegStaticScaleEW() const { return m_current.staticScale.x; }
    double GetPegStaticSkewing() const { return m_current.staticSkewing; }
    void SetPegStaticRotation(double degrees) { m_current.staticRotation = degrees; }
    void SetPegStaticScaleNS(double factor) { m_current.staticScale.SetNS(factor); }
    void SetPegStaticScaleEW(double factor) { m_current.staticScale.SetEW(factor); }
    void SetPegStaticSkewing(double degrees) { m_current.staticSkewing = degrees; }

    // The curves and static values as stored after the shared-data part.
    void PropertyStore(CPersistentStore& store) const;
    // Into the current attributes, or the dropped ones when dropped is set.
    void PropertyLoad(CPersistentStore& store, bool dropped);
    // The shared-data part and the curves in a level-properties record, and
    // back into the dropped attributes.
    void CreateLevelProperties(CPersistentStore& record) const;
    void DropLevelProperties(CPersistentStore& record, bool whole);
    // The dropped attributes become the current ones.
    void CopyDroppedPeg();

    // The differences a paste adds to pasted offsets, rotations and skews,
    // and the ratios that multiply pasted scales.
    struct Delta
    {
        double offsetEW = 0.0;
        double offsetNS = 0.0;
        double offsetFB = 0.0;
        double rotation = 0.0;
        double skew = 0.0;
        double scaleEWRatio = 1.0;
        double scaleNSRatio = 1.0;
    };
    // Range edits over curve frames (0 = the level's first key frame),
    // in AS_CommonPegLevel_Range.cpp.
    void CreateFrames(int at, int count);
    // The animation's length afterwards.
    int DeleteFrames(int at, int count, const DD_DropMode& mode);
    void ResequenceFunctions(int duration, bool keepVelocityEnd);
    void shiftAllKeyFrames(int offset);
    // -1 when no curve has a key at or after the frame.
    virtual int getNextKey(int frame, bool withVelocity) const;
    int getRelativeFirstFrameWithKeyFrame(bool withVelocity) const;
    int getRelativeLastFrameWithKeyFrame(bool withVelocity) const;
    // Over the dropped attributes.
    bool isDropSequenceEmpty(const DD_DropMode& mode, int start, int count, int& first, int& last,
                             bool withVelocity) const;
    void InsertFunctionRange(int srcStart, int count, int dstStart, const DD_DropMode& mode, const Delta& delta);
    // Pastes the dropped attributes; the level's new first key frame.
    virtual int DropSequence(long first, long count, int levelFirst, int startOffset, const DD_DropMode& mode,
                             const Delta& delta, const AS_DopeSheetId& sceneId);
    // Keeps the velocity curve spanning the animated path; whether it changed.
    virtual bool adjustVelocity(bool force);

    // The motion path's samples transformed by the matrix, rebuilt first.
    void GetBoundingCube(SP_Cube& cube, const VS_Matrix& matrix);
    void RecalcBoundingCube(const VS_Matrix& matrix);
    bool IsBoundingCubeValid() const { return m_boundingCubeValid; }
    // For functions changed in place rather than through the setters.
    void InvalidateBoundingCube() { m_boundingCubeValid = false; }

private:
    // The curve held before; the connections renewed.
    template <class Box, class Function>
    std::unique_ptr<Function> Replace(Box& box, std::unique_ptr<Function> function);

    Attributes m_current;
    Attributes m_dropped;
    bool m_boundingCubeValid = false;
    SP_Cube m_boundingCube;
};
