#pragma once

// AS_CommonBoneLevel: what the clones of a bone share: its resting pose,
// the curves animated on top of it (position, length factor, rotation), the
// length of the animation and the influence region that says which parts of
// the drawings follow the bone. It also edits the curves when cells are
// inserted, deleted or pasted over the bone.

#include "Service/Functions/CFunctionBox.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/AS_CommonLevel.h"

#include <cstdint>

class CFunctionBase;
class DD_DropMode;

class AS_CommonBoneLevel : public AS_CommonLevel
{
public:
    static constexpr unsigned short kTypeId = 26;
    // The influence type and the region path are stored from this version,
    // the eight radii each from kVersionAllRadii (before: two values).
    static constexpr int kVersionInfluence = 67;
    static constexpr int kVersionAllRadii = 70;
    static constexpr double kDefaultRadius = 208.33;

    // One pose.
    struct AttributeData
    {
        double positionX = 0.0;
        double positionY = 0.0;
        double length = 400.0;
        double rotation = 0.0;
    };

    struct InfluenceRegionData
    {
        InfluenceRegionData();
        // The closed default region: four corners at (+-500, +-500) with two
        // controls a side reaching out to 700; the corners are its knots.
        void InitRegionPath();

        std::int32_t influenceType = 1;
        double tip0 = kDefaultRadius;
        double height00 = kDefaultRadius;
        double height01 = kDefaultRadius;
        double height02 = kDefaultRadius;
        double tip1 = kDefaultRadius;
        double height10 = kDefaultRadius;
        double height11 = kDefaultRadius;
        double height12 = kDefaultRadius;
        GR_BezierPath2d regionPath;
    };

    // The curves own their functions; assigning takes the source's over.
    struct Attributes
    {
        Attributes() = default;
        Attributes(const Attributes&) = delete;
        Attributes& operator=(const Attributes&) = delete;
        // Takes over the source's curves (its boxes end empty), the resting
        // data, the flag and the duration, and the region unless assigning
        // to itself.
        Attributes& operator=(Attributes&& source) noexcept;

        CFunctionBox positionX;
        CFunctionBox positionY;
        CFunctionBox length;
        CFunctionBox rotationAngle;
        AttributeData resting;
        bool empty = true;
        std::int32_t duration = 0;
        InfluenceRegionData influence;
        bool loaded = false;
    };

    // The differences a paste adds to (or multiplies) the pasted values.
    struct Delta
    {
        double positionX = 0.0;
        double positionY = 0.0;
        double rotation = 0.0;
        double lengthRatio = 1.0;
    };

    // For loading.
    AS_CommonBoneLevel();
    AS_CommonBoneLevel(const UT_String& name, const AS_CommonLevelId& id, int duration);
    // A copy of source's pose, region and curves, for a duplicate.
    AS_CommonBoneLevel(const UT_String& name, const AS_CommonLevelId& id, AS_CommonBoneLevel* source);
    ~AS_CommonBoneLevel() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void PropertyStore(CPersistentStore& store) const;
    // Into the current attributes, or the dropped ones.
    void PropertyLoad(CPersistentStore& store, bool dropped);
    // The shared-data part and the curves in a level-properties record, and
    // back into the dropped attributes.
    void createLevelProperties(CPersistentStore& record) const;
    void dropLevelProperties(CPersistentStore& record);
    void CopyDroppedBone();

    // Duration, flag, and with resetResting the default pose and region;
    // with createFunctions keyless constant curves (position 0, length 1,
    // rotation 0).
    void initializeBone(int duration, bool createFunctions, bool resetResting);

    Attributes& GetAttributes() { return m_current; }
    const Attributes& GetAttributes() const { return m_current; }
    Attributes& GetDroppedAttributes() { return m_dropped; }
    int GetDuration() const { return m_current.duration; }
    bool IsEmpty() const { return m_current.empty; }

    // The curves; setting stores the pointer (the caller owns one replaced).
    CFunctionBase* GetLength() const { return m_current.length.Get(); }
    CFunctionBase* GetPositionX() const { return m_current.positionX.Get(); }
    CFunctionBase* GetPositionY() const { return m_current.positionY.Get(); }
    CFunctionBase* GetRotationAngle() const { return m_current.rotationAngle.Get(); }
    void SetLength(CFunctionBase* f);
    void SetPositionX(CFunctionBase* f);
    void SetPositionY(CFunctionBase* f);
    void SetRotationAngle(CFunctionBase* f);
    CFunctionBox* GetLengthBox() { return &m_current.length; }
    CFunctionBox* GetPositionXBox() { return &m_current.positionX; }
    CFunctionBox* GetPositionYBox() { return &m_current.positionY; }
    CFunctionBox* GetRotationAngleBox() { return &m_current.rotationAngle; }

    // Range edits over curve frames (0 = the level's first key frame).
    void setDuration(int n);
    void CreateFrames(int at, int count);
    // The animation's length afterwards.
    int DeleteFrames(int at, int count, const DD_DropMode& mode);
    void ResequenceFunctions(int duration);
    void shiftAllKeyFrames(int offset);
    // -1 when no curve has a key at or after the frame.
    int getNextKey(int frame) const;
    int getRelativeFirstFrameWithKeyFrame() const;
    int getRelativeLastFrameWithKeyFrame() const;
    // Over the dropped attributes.
    bool isDropSequenceEmpty(const DD_DropMode& mode, int start, int count, int& first, int& last) const;
    void InsertFunctionRange(int srcStart, int count, int dstStart, const DD_DropMode& mode, const Delta& delta);
    // The level's new first key frame.
    int DropSequence(long first, long count, int levelFirst, int startOffset, const DD_DropMode& mode,
                     const AS_DopeSheetId& sceneId);

private:
    // The four curves, positions first.
    CFunctionBox* Boxes(Attributes& a, int i);
    const CFunctionBox* Boxes(const Attributes& a, int i) const;

    Attributes m_current;
    Attributes m_dropped;
};
