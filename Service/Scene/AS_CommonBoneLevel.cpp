/*
 * Keeps two sets of bone attributes, the current one and one filled for a paste, each with four
 * curves over a resting pose. PropertyStore and PropertyLoad fix the stream layout;
 * dropLevelProperties fills the dropped set, which CopyDroppedBone can move over whole or
 * DropSequence can paste in part. Loops over the curves go through Boxes, whose order the flag,
 * offset and scale tables share. CreateFrames and DeleteFrames change keys but leave the stored
 * duration to ResequenceFunctions.
 */
#include "Service/Scene/AS_CommonBoneLevel.h"

#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Scene/SP_FunctionAccessor.h"

#include <algorithm>
#include <cmath>

CVN_REGISTER_STORED_CLASS(AS_CommonBoneLevel, "AS_CommonBoneLevel", AS_CommonBoneLevel::kTypeId)

namespace {

// A typed object of the stream when it is a function; anything else is
// read and dropped, and the caller keeps the function it had.
std::unique_ptr<CFunctionBase> LoadBoneFunction(CPersistentStore& store)
{
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    auto* function = dynamic_cast<CFunctionBase*>(object.get());
    // Ownership leaves the holder when the cast succeeds; otherwise the holder deletes what was
    // read.
    if (function)
        object.release();
    return std::unique_ptr<CFunctionBase>(function);
}

void LoadInto(CPersistentStore& store, CFunctionBox& box)
{
    if (std::unique_ptr<CFunctionBase> f = LoadBoneFunction(store))
        box.Set(std::move(f));
}

std::unique_ptr<CFunctionBase> Copy(const CFunctionBox& box)
{
    return box.Get() ? box.Get()->Duplicate(true) : nullptr;
}

// The drop flag of each curve, in the order of Boxes.
constexpr DD_DropMode::Function kBoneFlags[4] = {DD_DropMode::eBonePositionX, DD_DropMode::eBonePositionY,
                                                 DD_DropMode::eBoneLength, DD_DropMode::eBoneRotation};

} // namespace

AS_CommonBoneLevel::InfluenceRegionData::InfluenceRegionData()
{
    InitRegionPath();
}

void AS_CommonBoneLevel::InfluenceRegionData::InitRegionPath()
{
    using P = GR_BezierPath2d::Point;
    // One start point and three points for each of the four sides: 1 + 4 * 3 = 13. The corners sit
    // at 0, 3, 6, 9 and 12, and the last repeats the first to close the path.
    std::vector<P> points{{-500, -500}, {-200, -700}, {200, -700}, {500, -500}, {700, -200},
                          {700, 200},   {500, 500},   {200, 700},  {-200, 700}, {-500, 500},
                          {-700, 200},  {-700, -200}, {-500, -500}};
    regionPath = GR_BezierPath2d();
    regionPath.SetChecked(std::move(points), {}, 3);
}

AS_CommonBoneLevel::Attributes& AS_CommonBoneLevel::Attributes::operator=(Attributes&& source) noexcept
{
    if (this == &source)
        return *this;
    positionX.Set(source.positionX.Release());
    positionY.Set(source.positionY.Release());
    length.Set(source.length.Release());
    rotationAngle.Set(source.rotationAngle.Release());
    resting = source.resting;
    empty = source.empty;
    duration = source.duration;
    influence = source.influence;
    loaded = source.loaded;
    return *this;
}

AS_CommonBoneLevel::AS_CommonBoneLevel()
{
    initializeBone(0, true, true);
}

AS_CommonBoneLevel::AS_CommonBoneLevel(const UT_String& name, const AS_CommonLevelId& id, int duration)
    : AS_CommonLevel(name, id)
{
    initializeBone(duration, true, true);
}

AS_CommonBoneLevel::AS_CommonBoneLevel(const UT_String& name, const AS_CommonLevelId& id, AS_CommonBoneLevel* source)
    : AS_CommonLevel(name, id)
{
    // No default curves are made, since copies of the source's follow. A curve missing in the
    // source stays missing here.
    initializeBone(source->GetDuration(), false, true);
    m_current.resting = source->m_current.resting;
    m_current.influence = source->m_current.influence;
    m_current.positionX.Set(Copy(source->m_current.positionX));
    m_current.positionY.Set(Copy(source->m_current.positionY));
    m_current.length.Set(Copy(source->m_current.length));
    m_current.rotationAngle.Set(Copy(source->m_current.rotationAngle));
}

AS_CommonBoneLevel::~AS_CommonBoneLevel() = default;

void AS_CommonBoneLevel::initializeBone(int duration, bool createFunctions, bool resetResting)
{
    m_current.duration = duration;
    m_current.empty = duration <= 0;
    if (resetResting) {
        m_current.resting = AttributeData();
        m_current.influence = InfluenceRegionData();
    }
    if (createFunctions) {
        m_current.rotationAngle.Set(std::make_unique<CSpline>(0.0f));
        m_current.positionX.Set(std::make_unique<CSpline>(0.0f));
        m_current.positionY.Set(std::make_unique<CSpline>(0.0f));
        m_current.length.Set(std::make_unique<CSpline>(1.0f));
    }
}

// The index must be 0 to 3. A change of the order here must be made in the const overload, in
// kBoneFlags and in the tables of InsertFunctionRange as well.
CFunctionBox* AS_CommonBoneLevel::Boxes(Attributes& a, int i)
{
    CFunctionBox* boxes[4] = {&a.positionX, &a.positionY, &a.length, &a.rotationAngle};
    return boxes[i];
}

const CFunctionBox* AS_CommonBoneLevel::Boxes(const Attributes& a, int i) const
{
    const CFunctionBox* boxes[4] = {&a.positionX, &a.positionY, &a.length, &a.rotationAngle};
    return boxes[i];
}

void AS_CommonBoneLevel::SetLength(CFunctionBase* f)
{
    // The old function is let go undeleted because the caller owns it from now on, so fetch it
    // with GetLength first. Doing this before Set also lets the function already held be passed
    // again.
    m_current.length.Release().release();
    m_current.length.Set(std::unique_ptr<CFunctionBase>(f));
}

void AS_CommonBoneLevel::SetPositionX(CFunctionBase* f)
{
    m_current.positionX.Release().release();
    m_current.positionX.Set(std::unique_ptr<CFunctionBase>(f));
}

void AS_CommonBoneLevel::SetPositionY(CFunctionBase* f)
{
    m_current.positionY.Release().release();
    m_current.positionY.Set(std::unique_ptr<CFunctionBase>(f));
}

void AS_CommonBoneLevel::SetRotationAngle(CFunctionBase* f)
{
    m_current.rotationAngle.Release().release();
    m_current.rotationAngle.Set(std::unique_ptr<CFunctionBase>(f));
}

// Stored forms

void AS_CommonBoneLevel::Store(CPersistentStore& store) const
{
    AS_CommonLevel::Store(store);
    PropertyStore(store);
}

void AS_CommonBoneLevel::Load(CPersistentStore& store)
{
    AS_CommonLevel::Load(store);
    PropertyLoad(store, false);
}

void AS_CommonBoneLevel::PropertyStore(CPersistentStore& store) const
{
    const Attributes& a = m_current;
    // Length comes before the positions here, unlike the order of Boxes; PropertyLoad has to read
    // the same sequence.
    store << a.duration << a.resting.length << a.resting.positionX << a.resting.positionY << a.resting.rotation;
    store.StoreObject(a.length.Get());
    store.StoreObject(a.positionX.Get());
    store.StoreObject(a.positionY.Get());
    store.StoreObject(a.rotationAngle.Get());
    const InfluenceRegionData& r = a.influence;
    store << r.influenceType << r.height00 << r.height01 << r.height02 << r.height10 << r.height11 << r.height12
          << r.tip0 << r.tip1 << r.regionPath;
}

void AS_CommonBoneLevel::PropertyLoad(CPersistentStore& store, bool dropped)
{
    Attributes& a = dropped ? m_dropped : m_current;
    std::int32_t duration = 0;
    AttributeData resting;
    store >> duration >> resting.length >> resting.positionX >> resting.positionY >> resting.rotation;
    // Curves of the other record, so that a refused stream leaves the target as it was.
    Attributes read;
    for (CFunctionBox* box : {&read.length, &read.positionX, &read.positionY, &read.rotationAngle})
        LoadInto(store, *box);
    InfluenceRegionData region;
    const int version = store.GetFileVersion();
    // Older streams end before the region, which then keeps the defaults of its constructor.
    if (version >= kVersionInfluence) {
        store >> region.influenceType;
        if (version >= kVersionAllRadii) {
            store >> region.height00 >> region.height01 >> region.height02 >> region.height10 >> region.height11
                >> region.height12 >> region.tip0 >> region.tip1;
        } else {
            // One value serves the six heights and one both tips: version 68 with 150 and 90 gives
            // heights of 150 and tips of 90.
            double heights = 0.0;
            double tips = 0.0;
            store >> heights >> tips;
            region.height00 = region.height01 = region.height02 = heights;
            region.height10 = region.height11 = region.height12 = heights;
            region.tip0 = region.tip1 = tips;
        }
        store >> region.regionPath;
    }
    a.duration = duration;
    a.empty = duration <= 0;
    a.resting = resting;
    // A curve that was absent or not a function keeps the target's own.
    for (int i = 0; i < 4; ++i)
        if (Boxes(read, i)->Get())
            Boxes(a, i)->Set(Boxes(read, i)->Release());
    a.influence = region;
    a.loaded = true;
}

void AS_CommonBoneLevel::createLevelProperties(CPersistentStore& record) const
{
    StoreLevelProperties(record);
    PropertyStore(record);
}

void AS_CommonBoneLevel::dropLevelProperties(CPersistentStore& record)
{
    LoadLevelProperties(record);
    PropertyLoad(record, true);
}

void AS_CommonBoneLevel::CopyDroppedBone()
{
    // The dropped curves are moved, not copied: a later DropSequence finds no source curves until
    // a new record is loaded.
    m_current = std::move(m_dropped);
}

// Range edits

void AS_CommonBoneLevel::setDuration(int n)
{
    m_current.duration = n;
    m_current.empty = n <= 0;
}

void AS_CommonBoneLevel::CreateFrames(int at, int count)
{
    if (count == 0)
        return;
    // A negative count takes frames out, which is how DeleteFrames and DropSequence use it.
    SP_FunctionAccessor curve;
    for (int i = 0; i < 4; ++i) {
        curve.function = Boxes(m_current, i)->Get();
        curve.OffsetPoints(at, count);
    }
}

void AS_CommonBoneLevel::shiftAllKeyFrames(int offset)
{
    if (offset == 0)
        return;
    for (int i = 0; i < 4; ++i)
        if (CFunctionBase* f = Boxes(m_current, i)->Get())
            f->shiftAllKeyFrames(offset);
}

void AS_CommonBoneLevel::ResequenceFunctions(int duration)
{
    // The clamped duration is set first because the ends of the curves are fixed to it below.
    setDuration(std::max(0, duration));
    for (int i = 0; i < 4; ++i)
        if (CFunctionBase* f = Boxes(m_current, i)->Get()) {
            f->FixFunctionEnds(m_current.duration, false);
            SP_FunctionAccessor curve;
            curve.function = f;
            curve.Resequence();
        }
}

int AS_CommonBoneLevel::getNextKey(int frame) const
{
    int next = -1;
    for (int i = 0; i < 4; ++i)
        if (const CFunctionBase* f = Boxes(m_current, i)->Get())
            for (const auto& key : f->GetPointList()) {
                // Key frames are cut to whole frames. With keys at 3, 10 and 7 on different
                // curves, frame 4 gives 7, and so does frame 7 itself.
                const int k = int(key->GetFrame());
                if (k >= frame && (next < 0 || k < next))
                    next = k;
            }
    return next;
}

int AS_CommonBoneLevel::getRelativeFirstFrameWithKeyFrame() const
{
    int first = -1;
    for (int i = 0; i < 4; ++i)
        if (const CFunctionBase* f = Boxes(m_current, i)->Get(); f && !f->GetPointList().empty()) {
            // The first point stands for the curve's earliest key, so this relies on points lying
            // in frame order. The test for first < 0 keeps the -1 start value from winning the
            // minimum.
            const int k = int(f->GetPointList().front()->GetFrame());
            first = first < 0 ? k : std::min(first, k);
        }
    return first;
}

int AS_CommonBoneLevel::getRelativeLastFrameWithKeyFrame() const
{
    int last = -1;
    for (int i = 0; i < 4; ++i)
        if (const CFunctionBase* f = Boxes(m_current, i)->Get(); f && !f->GetPointList().empty())
            last = std::max(last, int(f->GetPointList().back()->GetFrame()));
    return last;
}

int AS_CommonBoneLevel::DeleteFrames(int at, int count, const DD_DropMode& mode)
{
    const int n = m_current.duration;
    if (at >= n)
        return n;
    // Here the later frames move up over the gap. Of 20 frames, 10 taken at 5 leave max(5, 10) =
    // 10; 10 taken at 15 reach past the end and leave max(15, 10) = 15.
    if (mode.GetDeleteKind() == 0 || (at == 0 && mode.IsAllBoneFunctions())) {
        CreateFrames(at, -count);
        return std::max(at, n - count);
    }
    // Otherwise the chosen curves are cleared one by one. The longest remainder counts, and a
    // single curve left out or missing keeps the full length.
    bool untouched = false;
    int left = 0;
    for (int i = 0; i < 4; ++i) {
        CFunctionBase* f = Boxes(m_current, i)->Get();
        if (!mode.IsFunction(kBoneFlags[i]) || !f) {
            untouched = true;
            continue;
        }
        left = std::max(left, f->ClearPoints(at, count));
    }
    return untouched ? n : left;
}

bool AS_CommonBoneLevel::isDropSequenceEmpty(const DD_DropMode& mode, int start, int count, int& first,
                                             int& last) const
{
    // A start before 0 loses its leading frames: start -3 with count 5 covers frames 0 to 1.
    const int s = std::max(0, start);
    const int e = std::max(0, start + count - 1);
    if (e < s)
        return true;
    if (mode.IsWholeRange()) {
        first = s;
        last = e;
        return false;
    }
    // The range shrinks to the keys of the chosen curves: keys at 4 and 7 within 0 to 9 give 4 and
    // 7. Without a key there, first and last are not written.
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const CFunctionBase* f = Boxes(m_dropped, i)->Get();
        if (!f || !mode.IsFunction(kBoneFlags[i]))
            continue;
        for (const auto& key : f->GetPointList()) {
            const int k = int(key->GetFrame());
            if (k < s || k > e)
                continue;
            first = any ? std::min(first, k) : k;
            last = any ? std::max(last, k) : k;
            any = true;
        }
    }
    return !any;
}

void AS_CommonBoneLevel::InsertFunctionRange(int srcStart, int count, int dstStart, const DD_DropMode& mode,
                                             const Delta& delta)
{
    const bool whole = mode.IsWholeRange();
    const bool insert = mode.IsInserting();
    // Positions and rotation are shifted; the length is scaled, since its curve holds a factor of
    // the resting length.
    const float offsets[4] = {float(delta.positionX), float(delta.positionY), 0.0f, float(delta.rotation)};
    const float scales[4] = {1.0f, 1.0f, float(delta.lengthRatio), 1.0f};
    for (int i = 0; i < 4; ++i) {
        CFunctionBase* target = Boxes(m_current, i)->Get();
        CFunctionBase* source = Boxes(m_dropped, i)->Get();
        if (mode.IsFunction(kBoneFlags[i]) && target && source)
            target->InsertFunctionRange(source, srcStart, count, dstStart, whole, insert, offsets[i], scales[i]);
    }
}

int AS_CommonBoneLevel::DropSequence(long first, long count, int levelFirst, int s, const DD_DropMode& mode,
                                     const AS_DopeSheetId&)
{
    const bool empty = m_current.duration <= 0;
    const bool whole = mode.IsWholeRange();
    // A negative s starts that far inside the dropped animation; a positive s skips that many
    // frames of the target. With count 10, s = -4 asks for 10 frames from 4 on, and s = 4 asks for
    // 6 frames from 0 and places them 4 later.
    int srcStart = s <= 0 ? -s : 0;
    long n = s > 0 ? count - s : count;
    if (!whole)
        n = std::min<long>(n, m_dropped.duration - srcStart);
    n = std::max<long>(0, n);
    long pos = first;

    int firstKey = 0;
    int lastKey = 0;
    const bool none = isDropSequenceEmpty(mode, srcStart, int(n), firstKey, lastKey);
    // The count is tested too, because isDropSequenceEmpty takes an empty range at 0 for frame 0.
    if (!none && n > 0) {
        if (!whole) {
            // Trims to the keyed span and moves the target position along. With srcStart 0, n 10,
            // pos 20 and keys from 3 to 7, n becomes 7, pos 23 and srcStart 3, and the next test
            // cuts n to 5.
            if (srcStart < firstKey) {
                n += srcStart - firstKey;
                pos += firstKey - srcStart;
                srcStart = firstKey;
            }
            if (srcStart + n - 1 > lastKey)
                n = lastKey - srcStart + 1;
            if (n < 0)
                return levelFirst;
        }
    } else if (!whole) {
        // With nothing to paste, a bone with frames stays untouched, while an empty one goes on to
        // take over the pose and region.
        if (!empty)
            return levelFirst;
        n = 0;
    }

    const int after = s > 0 ? s : 0;
    int newFirst = levelFirst;
    int dstStart = 0;
    // A paste at or before the level's first frame moves that frame; a later one stays inside and
    // gets an offset. With levelFirst 10 and s = 0, pos 8 gives a new first frame of 8, and pos 15
    // gives dstStart 5.
    if (pos <= levelFirst || empty) {
        newFirst = (n == 0 ? levelFirst : int(pos)) + after;
    } else {
        dstStart = int(pos) - levelFirst + after;
    }

    int duration = 0;
    if (empty) {
        DD_DropMode removing = mode;
        removing.SetDeleteKind(0);
        DeleteFrames(0, m_current.duration, removing);
        duration = int(n);
    } else {
        int length = m_current.duration;
        // The front is adjusted before the paste, since dstStart counts from the new first frame.
        const int shift = levelFirst - newFirst;
        if (shift > 0) {
            CreateFrames(0, shift);
            length += shift;
        } else if (shift < 0) {
            CreateFrames(0, shift);
            length = std::max(0, length + shift);
            dstStart = std::max(0, dstStart + shift);
        }
        // Inserting lengthens by n, other modes just by what passes the end: 20 frames with 5
        // pasted at 18 give 25 or 23.
        if (mode.GetWriteMode() == DD_DropMode::eInsert)
            length += int(n);
        duration = std::max(length, int(n) + dstStart);
    }

    // The curves are relative to the resting pose, so pasted values are corrected to keep the same
    // result. Dropped rest 100 plus curve 5 is 105; over a rest of 80 the delta 20 makes the curve
    // 25, again 105. Lengths work by ratio: rest 400 times 1.5 is 600, and over a rest of 200 the
    // ratio 2 makes the factor 3.
    Delta delta;
    if (!empty) {
        const AttributeData& from = m_dropped.resting;
        const AttributeData& to = m_current.resting;
        delta.positionX = from.positionX - to.positionX;
        delta.positionY = from.positionY - to.positionY;
        delta.rotation = from.rotation - to.rotation;
        delta.lengthRatio = to.length != 0.0 ? from.length / to.length : 1.0;
    }
    if (n > 0)
        InsertFunctionRange(srcStart, int(n), dstStart, mode, delta);
    ResequenceFunctions(duration);
    // An empty bone takes the dropped pose as its own, which is why its delta stayed neutral.
    if (empty) {
        m_current.resting = m_dropped.resting;
        m_current.influence = m_dropped.influence;
    }
    return newFirst;
}
