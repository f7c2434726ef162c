/*
 * Places a bone on the time line and works out its resting and deformed position from its
 * parent's. Start frame and looping belong to the level itself in m_live, while duration, key
 * functions, resting pose and influence sit in an AS_CommonBoneLevel that clones share, so
 * changing those through one clone changes the others. For a frame, getBonePosition clips it to
 * the loop, GetComputedFunctionValues evaluates the keys, and Place attaches the result to the
 * parent. A partial drop fills m_dropped in PropertyLoad, and an undo drop in DropSequence then
 * makes it live.
 */
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_DeformationCacheHook.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/DragDrop/DD_DropMode.h"

#include <algorithm>
#include <cmath>

CVN_REGISTER_STORED_CLASS(AS_BoneLevelObj, "AS_BoneLevelObj", AS_BoneLevelObj::kTypeId)

void (*AS_ClearDeformationCacheHook)() = nullptr;

void GR_DrawingObjDecoratorFactory_clearDeformationCache()
{
    if (AS_ClearDeformationCacheHook)
        AS_ClearDeformationCacheHook();
}

AS_BoneLevelObj* AS_BoneLevelObj::BuildBone(const UT_String& name, DopeSheetLevelId id, int duration)
{
    return new AS_BoneLevelObj(new AS_CommonBoneLevel(name, id, duration), id);
}

AS_BoneLevelObj::AS_BoneLevelObj()
    : AS_ClonableLevel(nullptr, eBoneLevel)
{}

AS_BoneLevelObj::AS_BoneLevelObj(AS_CommonBoneLevel* shared, DopeSheetLevelId id)
    : AS_ClonableLevel(shared, id, eBoneLevel)
{}

AS_BoneLevelObj::~AS_BoneLevelObj()
{
    GR_DrawingObjDecoratorFactory_clearDeformationCache();
}

AS_CommonBoneLevel* AS_BoneLevelObj::GetCommon() const
{
    return dynamic_cast<AS_CommonBoneLevel*>(AS_ClonableLevel::GetCommon());
}

// Stored forms

void AS_BoneLevelObj::PropertyStore(CPersistentStore& store) const
{
    store << m_live.firstKeyframe << m_live.loopFlag << static_cast<int>(m_live.loopType) << m_live.loopValue;
}

void AS_BoneLevelObj::PropertyLoad(CPersistentStore& store, bool drop, bool whole)
{
    // A load and a whole drop write to m_live, a partial drop to m_dropped. In both kinds of drop
    // the stored start goes to droppedFirstKeyframe, so the start in use does not move until
    // DropSequence decides on it.
    Record& target = !drop || whole ? m_live : m_dropped;
    int first = 0;
    bool loop = false;
    int type = 0;
    int value = 0;
    store >> first >> loop >> type >> value;
    if (drop)
        target.droppedFirstKeyframe = first;
    else
        target.firstKeyframe = first;
    target.firstKeyframe = std::max(0, target.firstKeyframe);
    // Looping is taken over except in a load that is neither a drop nor whole; there the values
    // are read only to move the stream on.
    Record* rest = whole ? &target : drop ? &m_dropped : nullptr;
    if (rest) {
        rest->loopFlag = loop;
        rest->loopType = Keyframe::LoopTypes_t(type);
        rest->loopValue = value;
    }
}

void AS_BoneLevelObj::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    PropertyStore(store);
}

void AS_BoneLevelObj::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    if (!GetCommon())
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    PropertyLoad(store, false, true);
}

// Copies

AS_ClonableLevel* AS_BoneLevelObj::Clone(const DopeSheetLevelId& id, bool withData)
{
    // The clone gets the same shared object, so keys and resting pose stay common to both.
    // Duplicate builds a new one from this bone's instead.
    auto* clone = new AS_BoneLevelObj(GetCommon(), id);
    CloneCore(clone);
    (void)withData; // a bone has no level data beyond its place in time, which a clone starts afresh
    return clone;
}

AS_ClonableLevel* AS_BoneLevelObj::Duplicate(const UT_String& name, DopeSheetLevelId id, bool)
{
    auto* copy = new AS_BoneLevelObj(new AS_CommonBoneLevel(name, id, GetCommon()), id);
    CloneCore(copy);
    return copy;
}

// Key frames

int AS_BoneLevelObj::GetKeyframeDuration() const
{
    const AS_CommonBoneLevel* shared = GetCommon();
    return shared ? shared->GetDuration() : 0;
}

void AS_BoneLevelObj::SetKeyframeDuration(int duration)
{
    if (AS_CommonBoneLevel* shared = GetCommon())
        shared->setDuration(duration);
    if (m_live.loopFlag && duration <= 1)
        m_live.loopFlag = false;
}

bool AS_BoneLevelObj::GetLoopFlag()
{
    // The duration is shared, so another clone may have shortened it since the flag was set. The
    // getter then clears the flag, which is why it is not const.
    if (m_live.loopFlag && GetKeyframeDuration() <= 1)
        m_live.loopFlag = false;
    return m_live.loopFlag;
}

void AS_BoneLevelObj::SetLoopValue(int value)
{
    // The end frame cannot lie before the bone's own last frame: with start 10 and 5 frames, 12
    // becomes 14. The type is consulted here, so set it before the value.
    if (m_live.loopType == Keyframe::eLoopUntilFrame)
        value = std::max(value, m_live.firstKeyframe + GetKeyframeDuration() - 1);
    m_live.loopValue = value;
}

int AS_BoneLevelObj::GetLoopValue() const
{
    if (m_live.loopType == Keyframe::eLoopUntilFrame)
        return std::max(m_live.loopValue, m_live.firstKeyframe + GetKeyframeDuration() - 1);
    return m_live.loopValue;
}

int AS_BoneLevelObj::GetKeyframeRange() const
{
    const int n = GetKeyframeDuration();
    if (!m_live.loopFlag || n <= 1)
        return n;
    const int v = GetLoopValue();
    switch (m_live.loopType) {
    case Keyframe::eLoopCycles:
        // Neighbouring cycles share a frame, so each adds n - 1: 3 cycles of 5 frames cover 3 * 4
        // + 1 = 13.
        return v * (n - 1) + 1;
    case Keyframe::eLoopUntilFrame:
        return v - m_live.firstKeyframe + 1;
    case Keyframe::eLoopFixedLength:
        return v;
    }
    return n;
}

int AS_BoneLevelObj::Range() const
{
    return GetKeyframeRange();
}

int AS_BoneLevelObj::GetLastKeyframe() const
{
    return m_live.firstKeyframe + GetKeyframeDuration() - 1;
}

int AS_BoneLevelObj::GetLastKeyframeWithLoops() const
{
    return m_live.firstKeyframe + GetKeyframeRange() - 1;
}

double AS_BoneLevelObj::GetClippedFrameNumber(double frame, bool loop, Keyframe::LoopTypes_t type) const
{
    // Frames before the bone give 0 and so hold its first pose. Without looping there is no upper
    // limit here; later frames are passed on as they are.
    const double rel = std::max(0.0, frame - m_live.firstKeyframe);
    if (!loop)
        return rel;
    const int n = GetKeyframeDuration();
    const int v = GetLoopValue();
    switch (type) {
    case Keyframe::eLoopCycles:
        return std::min(double(v) * (n - 1) + 1, rel);
    case Keyframe::eLoopUntilFrame:
        return std::min(double(v - m_live.firstKeyframe), rel);
    case Keyframe::eLoopFixedLength:
        return std::min(double(v - 1), rel);
    }
    return rel;
}

// Poses

void AS_BoneLevelObj::GetDataForFrame(int frame, AS_CommonBoneLevel::AttributeData& out) const
{
    const AS_CommonBoneLevel* shared = GetCommon();
    // Position and rotation functions add to the resting pose, but length is a factor: resting
    // length 2 with a function value of 1.5 gives 3. A missing function leaves the resting value.
    // The frame counts from the bone's start.
    out = shared ? shared->GetAttributes().resting : AS_CommonBoneLevel::AttributeData();
    if (!shared)
        return;
    if (CFunctionBase* f = shared->GetRotationAngle())
        out.rotation += f->ValueAt(frame);
    if (CFunctionBase* f = shared->GetPositionX())
        out.positionX += f->ValueAt(frame);
    if (CFunctionBase* f = shared->GetPositionY())
        out.positionY += f->ValueAt(frame);
    if (CFunctionBase* f = shared->GetLength())
        out.length *= f->ValueAt(frame);
}

void AS_BoneLevelObj::GetComputedFunctionValues(int frame, AS_CommonBoneLevel::AttributeData& out)
{
    const int n = GetKeyframeDuration();
    // Looping needs two frames at least: a cycle is n - 1 frames long.
    if (!GetLoopFlag() || n < 2) {
        GetDataForFrame(frame, out);
        return;
    }
    // The frame is folded into one cycle and k counts the cycles behind it, so movement builds up
    // from cycle to cycle. With n = 5, c is 4; frame 9 reads the pose at frame 1 and k is 2, which
    // adds the difference between a and b twice.
    const int c = n - 1;
    GetDataForFrame(int(std::fmod(double(frame), double(c))), out);
    AS_CommonBoneLevel::AttributeData a;
    AS_CommonBoneLevel::AttributeData b;
    GetDataForFrame(n, a);
    GetDataForFrame(0, b);
    const int k = frame / c;
    out.length += k * (a.length - b.length);
    out.positionX += k * (a.positionX - b.positionX);
    out.positionY += k * (a.positionY - b.positionY);
    out.rotation += k * (a.rotation - b.rotation);
}

namespace {

// Works in the parent's frame: the child starts at the parent's tip, shifted by positionX along
// the parent and positionY across it, and turns from the parent's direction. A parent at (0, 0)
// with vector (0, 2) and a pose of positionX 1, positionY 0, rotation 0 and length 3 give origin
// (0, 3) and vector (0, 3).
GR_Deform::Bone Place(const AS_CommonBoneLevel::AttributeData& pose, const GR_Deform::Bone& parent)
{
    GR_Point2d o = parent.origin;
    double ux = 1.0;
    double uy = 0.0;
    const double len = std::hypot(parent.vector.x, parent.vector.y);
    // A parent with a zero vector has no direction. The child then starts at the parent's origin
    // and measures from the x axis, and the division by len is skipped.
    if (parent.vector.x != 0.0 || parent.vector.y != 0.0) {
        o = GR_Point2d(parent.origin.x + parent.vector.x, parent.origin.y + parent.vector.y);
        ux = parent.vector.x / len;
        uy = parent.vector.y / len;
    }
    const double wx = -uy;
    const double wy = ux;
    GR_Deform::Bone bone;
    bone.origin = GR_Point2d(o.x + pose.positionX * ux + pose.positionY * wx,
                             o.y + pose.positionX * uy + pose.positionY * wy);
    // The sign is turned, so 90 degrees takes the direction (1, 0) to (0, -1).
    const double theta = -pose.rotation * M_PI / 180.0;
    bone.vector = GR_Vector2d((ux * std::cos(theta) - uy * std::sin(theta)) * pose.length,
                              (ux * std::sin(theta) + uy * std::cos(theta)) * pose.length);
    return bone;
}

} // namespace

void AS_BoneLevelObj::getBonePosition(const GR_Deform::Bone& parentResting, const GR_Deform::Bone& parentDeformed,
                                      GR_Deform::Bone& resting, GR_Deform::Bone& deformed, int frame)
{
    AS_CommonBoneLevel::AttributeData r;
    if (const AS_CommonBoneLevel* shared = GetCommon())
        r = shared->GetAttributes().resting;
    // GetComputedFunctionValues expects a frame counted from the bone's start and sets no upper
    // limit to the cycles, so the clipping must come first.
    const int t = int(GetClippedFrameNumber(frame, GetLoopFlag(), GetLoopType()));
    AS_CommonBoneLevel::AttributeData d;
    GetComputedFunctionValues(t, d);
    // A zero vector would make Place lose the direction for the bones attached to this one, so
    // neither length may fall below kMinLength.
    r.length = std::max(r.length, kMinLength);
    d.length = std::max(d.length, kMinLength);
    resting = Place(r, parentResting);
    deformed = Place(d, parentDeformed);
}

void AS_BoneLevelObj::getLocalMatrix(const GR_Deform::Bone& from, const GR_Deform::Bone& to, VS_Matrix& m)
{
    const double a = from.vector.x;
    const double b = from.vector.y;
    const double c = to.vector.x;
    const double d = to.vector.y;
    const double s = a * a + b * b;
    const double lenA = std::sqrt(s);
    const double lenB = std::hypot(c, d);
    VS_Matrix m1;
    m1.m[0] = m1.m[1] = m1.m[4] = m1.m[5] = 0.0f;
    if (s != 0.0) {
        // m1 turns from onto to and stretches along the bone by lenB / lenA, while k keeps the
        // cross direction at unit length, so the width is unchanged. From (2, 0) to (0, 4) the two
        // pairs are (0, 2) and (-1, 0). A zero vector skips the division and leaves zeros.
        m1.m[0] = float((a * c + b * d) / s);
        m1.m[1] = float((a * d - b * c) / s);
        if (lenB != 0.0) {
            const double k = lenA / lenB;
            m1.m[4] = float(k * (b * c - a * d) / s);
            m1.m[5] = float(k * (a * c + b * d) / s);
        }
    }
    VS_Matrix m2;
    m2.m[0] = m2.m[1] = m2.m[4] = m2.m[5] = 0.0f;
    if (lenA != 0.0) {
        m2.m[0] = float(a / lenA);
        m2.m[1] = float(b / lenA);
        m2.m[4] = float(-b / lenA);
        m2.m[5] = float(a / lenA);
    }
    m2.m[12] = float(from.origin.x);
    m2.m[13] = float(from.origin.y);
    VS_Matrix m3;
    m3.m[12] = float(to.origin.x - from.origin.x);
    m3.m[13] = float(to.origin.y - from.origin.y);
    m = m1 * m2 * m3;
}

// Cells

void AS_BoneLevelObj::CreateCells(int frame, bool insert, int count)
{
    AS_CommonBoneLevel* shared = GetCommon();
    if (!insert || !shared)
        return;
    const int f = m_live.firstKeyframe;
    const int n = shared->GetDuration();
    // Inserting before the bone moves only this level, inserting inside lengthens the shared keys,
    // and from the end on nothing happens. With start 10 and 5 frames, 3 cells at 12 become
    // CreateFrames(2, 3), and the functions are resequenced to 8.
    if (frame < f) {
        m_live.firstKeyframe += count;
    } else if (frame < f + n) {
        shared->CreateFrames(frame - f, count);
        shared->ResequenceFunctions(count + n);
    }
}

void AS_BoneLevelObj::DeleteCells(int frame, int count, const DD_DropMode& mode)
{
    AS_CommonBoneLevel* shared = GetCommon();
    const int kind = mode.GetDeleteKind();
    if (kind == 2 || !shared)
        return;
    int& f = m_live.firstKeyframe;
    int rel = 0;
    if (f < frame) {
        rel = frame - f;
    } else {
        // Cells ahead of the bone are split off, since only the rest reach its frames. With kind 0
        // the bone closes up: start 10 and 5 cells from 7 give before 3, start 7 and 2 frames to
        // delete.
        const int before = std::min(f - frame, count);
        count -= before;
        if (kind != 0 && mode.IsAllBoneFunctions()) {
            // Here the start moves on by as many frames as are then deleted from the front, so the
            // remaining keys keep their place in the scene. A result of 0 or more from getNextKey
            // replaces the count.
            const int next = shared->getNextKey(count);
            if (next >= 0)
                count = next;
            f += count;
        }
        if (kind == 0)
            f -= before;
        if (count < 1)
            return;
    }
    if (rel >= shared->GetDuration())
        return;
    const int left = shared->DeleteFrames(rel, count, mode);
    shared->ResequenceFunctions(left);
    if (shared->GetDuration() < 1)
        f = 0;
}

// Dragging and dropping

DD_DragOffset* AS_BoneLevelObj::CreateSequence(int first, const DD_DragMode& mode) const
{
    // UNDO_COMMAND_OFFSET is a marker, not a distance: DropSequence compares with it and restores
    // the dropped record instead of moving the bone.
    return new DD_DragOffset(mode.IsForUndo() ? AS_PegLevelBase::UNDO_COMMAND_OFFSET : m_live.firstKeyframe - first);
}

DD_DragDataStore* AS_BoneLevelObj::CreateLevelProperties()
{
    auto* record = new DD_DragDataStore;
    CreateDragProperties(record);
    if (const AS_CommonBoneLevel* shared = GetCommon())
        shared->createLevelProperties(record->GetStore());
    PropertyStore(record->GetStore());
    return record;
}

void AS_BoneLevelObj::DropProperties(DD_DragDataStore* record, bool whole)
{
    AS_DopeSheetLevelObj::DropProperties(record, whole);
    if (AS_CommonBoneLevel* shared = GetCommon())
        shared->dropLevelProperties(record->GetStore());
    PropertyLoad(record->GetStore(), true, whole);
}

bool AS_BoneLevelObj::DropSequence(long first, long count, const CPersistentObjBase* dropped, const DD_DropMode& mode,
                                   DB_RegisterObjList& registered, const AS_DopeSheetId& sceneId)
{
    AS_CommonBoneLevel* shared = GetCommon();
    if (!mode.IsAnyBoneFunction() || !shared)
        return true;
    int s = 0;
    if (!DD_GetStartOffset(dropped, mode.IsSequenceOffset(), s))
        s = 0;
    if (s == AS_PegLevelBase::UNDO_COMMAND_OFFSET) {
        // An undo drop replaces the whole live record, so DropProperties must have filled
        // m_dropped before. The start comes from droppedFirstKeyframe, where PropertyLoad left it.
        m_dropped.firstKeyframe = m_dropped.droppedFirstKeyframe;
        m_live = m_dropped;
        shared->CopyDroppedBone();
        return true;
    }
    // Clones share their keys, so a drop that covers several of them changes the keys once. The
    // later ones only move their start, to 0 at the least.
    if (registered.IsRegistered(shared)) {
        m_live.firstKeyframe = std::max(0, s);
        return true;
    }
    registered.RegisterStore(shared);
    m_live.firstKeyframe = shared->DropSequence(first, count, m_live.firstKeyframe, s, mode, sceneId);
    return true;
}

// Resting pose and influence

AS_CommonBoneLevel::AttributeData AS_BoneLevelObj::GetRestingData() const
{
    const AS_CommonBoneLevel* shared = GetCommon();
    return shared ? shared->GetAttributes().resting : AS_CommonBoneLevel::AttributeData();
}

namespace {

// Runs f on the shared attributes; nothing happens without shared data.
template <class F>
void WithResting(const AS_BoneLevelObj& bone, F f)
{
    if (AS_CommonBoneLevel* shared = bone.GetCommon())
        f(shared->GetAttributes());
}

} // namespace

void AS_BoneLevelObj::SetRestingPosX(double x)
{
    WithResting(*this, [x](auto& a) { a.resting.positionX = x; });
}

void AS_BoneLevelObj::SetRestingPosY(double y)
{
    WithResting(*this, [y](auto& a) { a.resting.positionY = y; });
}

void AS_BoneLevelObj::SetRestingRotation(double degrees)
{
    WithResting(*this, [degrees](auto& a) { a.resting.rotation = degrees; });
}

void AS_BoneLevelObj::SetRestingLenght(double length)
{
    WithResting(*this, [length](auto& a) { a.resting.length = length; });
}

std::int32_t AS_BoneLevelObj::GetRestingInfluenceType() const
{
    const AS_CommonBoneLevel* shared = GetCommon();
    // Without shared data the answer is the value a new InfluenceRegionData starts with.
    return shared ? shared->GetAttributes().influence.influenceType : AS_CommonBoneLevel::InfluenceRegionData().influenceType;
}

void AS_BoneLevelObj::SetRestingInfluenceType(std::int32_t type)
{
    WithResting(*this, [type](auto& a) { a.influence.influenceType = type; });
}

// Makes a getter and a setter for one radius: Name is joined to the method names, and field is the
// member of the influence data they use. Without shared data the getter returns kDefaultRadius and
// the setter does nothing.
#define CVN_BONE_RADIUS(Name, field)                                                                                   \
    double AS_BoneLevelObj::GetRestingInfluenceRadius##Name() const                                                    \
    {                                                                                                                  \
        const AS_CommonBoneLevel* shared = GetCommon();                                                                \
        return shared ? shared->GetAttributes().influence.field : AS_CommonBoneLevel::kDefaultRadius;                  \
    }                                                                                                                  \
    void AS_BoneLevelObj::SetRestingInfluenceRadius##Name(double radius)                                               \
    {                                                                                                                  \
        WithResting(*this, [radius](auto& a) { a.influence.field = radius; });                                         \
    }

CVN_BONE_RADIUS(Tip0, tip0)
CVN_BONE_RADIUS(Height00, height00)
CVN_BONE_RADIUS(Height01, height01)
CVN_BONE_RADIUS(Height02, height02)
CVN_BONE_RADIUS(Tip1, tip1)
CVN_BONE_RADIUS(Height10, height10)
CVN_BONE_RADIUS(Height11, height11)
CVN_BONE_RADIUS(Height12, height12)

#undef CVN_BONE_RADIUS

GR_BezierPath2d AS_BoneLevelObj::GetRestingInfluenceRegionPath() const
{
    const AS_CommonBoneLevel* shared = GetCommon();
    return shared ? shared->GetAttributes().influence.regionPath : GR_BezierPath2d();
}

void AS_BoneLevelObj::GetRestingInfluenceRegionData(AS_CommonBoneLevel::InfluenceRegionData& out) const
{
    const AS_CommonBoneLevel* shared = GetCommon();
    // out is overwritten as a whole in either case, so nothing the caller had in it remains.
    out = shared ? shared->GetAttributes().influence : AS_CommonBoneLevel::InfluenceRegionData();
}

void AS_BoneLevelObj::SetRestingInfluenceRegionPath(const GR_BezierPath2d& path)
{
    WithResting(*this, [&path](auto& a) { a.influence.regionPath = path; });
}
