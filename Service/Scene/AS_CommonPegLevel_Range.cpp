// The range edits of shared peg data: inserting, deleting and pasting
// frames of the curves, and keeping the velocity curve spanning the path.

#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"

#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionAdapter.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CVelocityBased.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/ScenePreferences.h"
#include "Service/Scene/SP_FunctionAccessor.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Attributes = AS_CommonPegLevel::Attributes;

// The five scalar curves in a fixed order, velocity last.
CFunctionBase* Scalar(const Attributes& a, int i)
{
    // Index 4 has to stay the velocity: ForEachKeyFrame leaves it out by that index, and
    // ResequenceFunctions gives it its own end handling there. The boxes are read at the time of
    // the call, so a curve replaced earlier is not seen here; the result is null when a box holds
    // none.
    const CFunctionBox* boxes[5] = {&a.rotationAngle, &a.scaleNS, &a.scaleEW, &a.skewingAngle, &a.velocity};
    return boxes[i]->Get();
}

C3DFunction* Path(const Attributes& a, int i)
{
    // Index 0 is the motion path; the callers' other index, 1, is the pivot path.
    return i == 0 ? a.motionPath.Get() : a.pivotPoint.Get();
}

// Calls f with the frame of each key, cut to an int, one curve after another. Frames therefore
// arrive unsorted across curves and repeat when several curves have a key on the same frame, so
// callers take a minimum or maximum. The flag affects the velocity curve alone; both paths are
// visited either way.
void ForEachKeyFrame(const Attributes& a, bool withVelocity, const std::function<void(int)>& f)
{
    for (int i = 0; i < 5; ++i)
        if (i < 4 || withVelocity)
            if (const CFunctionBase* c = Scalar(a, i))
                for (const auto& key : c->GetPointList())
                    f(int(key->GetFrame()));
    for (int i = 0; i < 2; ++i)
        if (const C3DFunction* p = Path(a, i))
            for (const auto& point : p->GetPointList())
                f(int(point->GetFrame()));
}

// Path, rotation and scale selected together stand for the whole movement. DeleteFrames and
// InsertFunctionRange then treat velocity and pivot as affected too, even when their own flags are
// off.
bool PathRotationAndScale(const DD_DropMode& mode)
{
    return mode.IsFunction(DD_DropMode::ePegMotionPath) && mode.IsFunction(DD_DropMode::ePegRotation)
           && mode.IsFunction(DD_DropMode::ePegScale);
}

} // namespace

// Moves the keys of all seven curves to make room at a frame. A negative count takes frames out,
// which is how DeleteFrames and DropSequence use it. The duration is not changed here; the caller
// has to set it afterwards.
void AS_CommonPegLevel::CreateFrames(int at, int count)
{
    if (count == 0)
        return;
    SP_FunctionAccessor curve;
    for (int i = 0; i < 5; ++i) {
        curve.function = Scalar(m_current, i);
        curve.OffsetPoints(at, count);
    }
    for (int i = 0; i < 2; ++i)
        SP_3DFunctionAccessor(Path(m_current, i)).OffsetPoints(at, count);
}

// Moves every curve by the same offset, so the keys keep their distances to each other. Neither
// the duration nor the level's first key frame is adjusted along with them.
void AS_CommonPegLevel::shiftAllKeyFrames(int offset)
{
    if (offset == 0)
        return;
    for (int i = 0; i < 5; ++i)
        if (CFunctionBase* c = Scalar(m_current, i))
            c->shiftAllKeyFrames(offset);
    for (int i = 0; i < 2; ++i)
        if (C3DFunction* p = Path(m_current, i))
            p->shiftAllKeyFrames(offset);
}

// Final step of a range edit: sets the length, then makes each curve end on it. DeletePegCells and
// DropSequence call it after they have moved, cleared or pasted keys.
void AS_CommonPegLevel::ResequenceFunctions(int duration, bool keepVelocityEnd)
{
    SetPegDuration(std::max(0, duration));
    // Read back after SetPegDuration, so that the curves are fitted to the length actually held.
    const int n = m_current.duration;
    SP_FunctionAccessor curve;
    for (int i = 0; i < 5; ++i)
        if (CFunctionBase* c = Scalar(m_current, i)) {
            // The ends are fixed before the curve is resequenced, because fixing them can still
            // change its points. The flag to keep the end reaches the velocity curve alone, at
            // index 4.
            c->FixFunctionEnds(n, i == 4 && keepVelocityEnd);
            curve.function = c;
            curve.Resequence();
        }
    for (int i = 0; i < 2; ++i)
        if (C3DFunction* p = Path(m_current, i)) {
            p->FixFunctionEnds(n);
            SP_3DFunctionAccessor(p).Resequence();
        }
}

int AS_CommonPegLevel::getNextKey(int frame, bool withVelocity) const
{
    int next = -1;
    ForEachKeyFrame(m_current, withVelocity, [&](int k) {
        // The visit is unsorted, so the smallest match is kept. With keys at 12, 5 and 0 and frame
        // 3, next becomes 12, then 5, and 0 is passed over.
        if (k >= frame && (next < 0 || k < next))
            next = k;
    });
    return next;
}

int AS_CommonPegLevel::getRelativeFirstFrameWithKeyFrame(bool withVelocity) const
{
    int first = -1;
    // -1 stands for no key seen yet, so the first key is taken as it is and later ones can only
    // lower it.
    ForEachKeyFrame(m_current, withVelocity, [&](int k) { first = first < 0 ? k : std::min(first, k); });
    return first;
}

int AS_CommonPegLevel::getRelativeLastFrameWithKeyFrame(bool withVelocity) const
{
    int last = -1;
    // Starting from -1 lets the maximum double as the answer for curves without keys.
    ForEachKeyFrame(m_current, withVelocity, [&](int k) { last = std::max(last, k); });
    return last;
}

// Works in one of two ways: it takes the frames out and closes the gap, or it clears keys in place
// on the selected curves. It leaves the stored duration alone and returns the length that the
// caller then hands to ResequenceFunctions.
int AS_CommonPegLevel::DeleteFrames(int at, int count, const DD_DropMode& mode)
{
    const int n = m_current.duration;
    if (at >= n)
        return n;
    int lastKey = 0;
    // Delete kind 0 closes the gap. Clearing all functions from the very start does the same,
    // since DeletePegCells moves the level's first key frame on by the frames taken out.
    if (mode.GetDeleteKind() == 0 || (at == 0 && mode.IsAllPegFunctions())) {
        CreateFrames(at, -count);
        if (C3DFunction* path = m_current.motionPath.Get())
            path->fixMotionPathLooseKeys(lastKey, 0);
        // A range reaching past the end removes just the frames that exist: with length 20, at 15
        // and count 10 the result is 15, not 10. With at 5 the result is 10.
        return std::max(at, n - count);
    }
    // Set as soon as one curve is missing or not selected. Such a curve may still need the old
    // length, so the animation is shortened only if every curve was cleared.
    bool untouched = false;
    int left = 0;
    auto clear = [&](CFunctionBase* c, bool on) {
        if (!on || !c) {
            untouched = true;
            return;
        }
        // ClearPoints reports how much of the curve remains; the longest remainder decides the new
        // length.
        left = std::max(left, c->ClearPoints(at, count));
    };
    const bool all3 = PathRotationAndScale(mode);
    clear(m_current.rotationAngle.Get(), mode.IsFunction(DD_DropMode::ePegRotation));
    clear(m_current.scaleNS.Get(), mode.IsFunction(DD_DropMode::ePegScale));
    clear(m_current.scaleEW.Get(), mode.IsFunction(DD_DropMode::ePegScale));
    clear(m_current.skewingAngle.Get(), mode.IsFunction(DD_DropMode::ePegSkew));
    C3DFunction* path = m_current.motionPath.Get();
    if (path && mode.IsFunction(DD_DropMode::ePegMotionPath)) {
        left = std::max(left, path->ClearPoints(at, count));
        // Repairing loose path keys can leave a key later than ClearPoints reported. Frames count
        // from 0, so a last key at 7 needs a length of 8.
        if (path->fixMotionPathLooseKeys(lastKey, 0) || lastKey > 0)
            left = std::max(left, lastKey + 1);
    } else {
        untouched = true;
    }
    clear(m_current.velocity.Get(), mode.IsFunction(DD_DropMode::ePegVelocity) || all3);
    C3DFunction* pivot = m_current.pivotPoint.Get();
    if (pivot && (mode.IsFunction(DD_DropMode::ePegPivot) || all3))
        left = std::max(left, pivot->ClearPoints(at, count));
    else
        untouched = true;
    // Deleting just the rotation from an animation of 20 frames therefore keeps 20, whatever the
    // rotation curve has left.
    return untouched ? n : left;
}

// Looks for keys of the selected functions inside the source range and reports the first and last
// of them. When it returns true, first and last are left as the caller set them. Velocity and
// pivot count here by their own flags, not through the combination of path, rotation and scale.
bool AS_CommonPegLevel::isDropSequenceEmpty(const DD_DropMode& mode, int start, int count, int& first, int& last,
                                            bool withVelocity) const
{
    const int s = std::max(0, start);
    const int e = std::max(0, start + count - 1);
    if (e < s)
        return true;
    // A whole-range drop takes the frames as they are, so the range counts as filled even where no
    // key lies in it.
    if (mode.IsWholeRange()) {
        first = s;
        last = e;
        return false;
    }
    bool any = false;
    auto take = [&](int k) {
        if (k < s || k > e)
            return;
        // The first key found sets both bounds, and later ones widen them. Keys at 8, 3 and 11 in
        // the range 0 to 9 give 3 and 8, because 11 is outside.
        first = any ? std::min(first, k) : k;
        last = any ? std::max(last, k) : k;
        any = true;
    };
    auto keysOf = [&](const CFunctionBase* c, bool on) {
        if (on && c)
            for (const auto& key : c->GetPointList())
                take(int(key->GetFrame()));
    };
    auto pointsOf = [&](const C3DFunction* p, bool on) {
        if (on && p)
            for (const auto& point : p->GetPointList())
                take(int(point->GetFrame()));
    };
    const Attributes& d = m_dropped;
    keysOf(d.rotationAngle.Get(), mode.IsFunction(DD_DropMode::ePegRotation));
    keysOf(d.scaleNS.Get(), mode.IsFunction(DD_DropMode::ePegScale));
    keysOf(d.scaleEW.Get(), mode.IsFunction(DD_DropMode::ePegScale));
    keysOf(d.skewingAngle.Get(), mode.IsFunction(DD_DropMode::ePegSkew));
    keysOf(d.velocity.Get(), withVelocity && mode.IsFunction(DD_DropMode::ePegVelocity));
    pointsOf(d.motionPath.Get(), mode.IsFunction(DD_DropMode::ePegMotionPath));
    pointsOf(d.pivotPoint.Get(), mode.IsFunction(DD_DropMode::ePegPivot));
    return !any;
}

// Copies count frames from the dropped curves to dstStart in the current ones. Rotation and skew
// are pasted with an offset and scales with a factor. DropSequence has already trimmed the range
// and shifted the existing keys, and it sets the length afterwards.
void AS_CommonPegLevel::InsertFunctionRange(int srcStart, int count, int dstStart, const DD_DropMode& mode,
                                            const Delta& delta)
{
    const bool whole = mode.IsWholeRange();
    const bool insert = mode.IsInserting();
    Attributes& c = m_current;
    Attributes& d = m_dropped;
    auto paste = [&](CFunctionBase* to, CFunctionBase* from, double offset, double scale) {
        if (to && from)
            to->InsertFunctionRange(from, srcStart, count, dstStart, whole, insert, float(offset), float(scale));
    };
    if (mode.IsFunction(DD_DropMode::ePegRotation))
        paste(c.rotationAngle.Get(), d.rotationAngle.Get(), delta.rotation, 1.0);
    // A pasted scale brings its curve kind along, whatever the flags.
    for (auto [to, from] : {std::pair{&c.scaleNS, &d.scaleNS}, std::pair{&c.scaleEW, &d.scaleEW}}) {
        if (!to->Get() || !from->Get())
            continue;
        // Each adapter gets the box of the scale together with the velocity box of its own side,
        // so the curve kind is compared and changed within the right attributes.
        CScaleFunctionAdapter dropped(from, &d.velocity);
        CScaleFunctionAdapter current(to, &c.velocity);
        if (dropped.GetCurveType() != current.GetCurveType())
            current.ChangeCurveType(dropped.GetCurveType());
    }
    // Changing the curve kind may put another curve into a scale box, so the connections to the
    // velocity are renewed before any scale keys are pasted.
    c.InitFunctionConnections();
    if (mode.IsFunction(DD_DropMode::ePegScale)) {
        paste(c.scaleNS.Get(), d.scaleNS.Get(), 0.0, delta.scaleNSRatio);
        paste(c.scaleEW.Get(), d.scaleEW.Get(), 0.0, delta.scaleEWRatio);
    }
    if (mode.IsFunction(DD_DropMode::ePegSkew))
        paste(c.skewingAngle.Get(), d.skewingAngle.Get(), delta.skew, 1.0);
    const bool all3 = PathRotationAndScale(mode);
    CFunctionBase* velocity = c.velocity.Get();
    // A velocity curve without keys takes the dropped one even when velocity was not selected. It
    // is pasted with the whole-range argument off, unlike the other curves.
    if (velocity && (velocity->GetPointList().empty() || mode.IsFunction(DD_DropMode::ePegVelocity))) {
        if (d.velocity.Get())
            velocity->InsertFunctionRange(d.velocity.Get(), srcStart, count, dstStart, false, insert, 0.0f, 1.0f);
    } else if (velocity && all3) {
        // The path in this range is replaced but its timing was not brought along, so the old
        // velocity keys there are cleared. adjustVelocity later makes the curve span the path
        // again.
        velocity->ClearPoints(dstStart, count);
    }
    C3DFunction* pivot = c.pivotPoint.Get();
    C3DFunction* droppedPivot = d.pivotPoint.Get();
    // The dropped pivot must have keys to be pasted. Otherwise control reaches the branch below,
    // which clears the old pivot keys if path, rotation and scale are all pasted.
    if (pivot && (pivot->GetPointList().empty() || mode.IsFunction(DD_DropMode::ePegPivot)) && droppedPivot
        && !droppedPivot->GetPointList().empty()) {
        pivot->InsertFunctionRange(droppedPivot, srcStart, count, dstStart, whole, insert, 0.0f, 0.0f, 0.0f);
    } else if (pivot && all3) {
        pivot->ClearPoints(dstStart, count);
    }
    if (mode.IsFunction(DD_DropMode::ePegMotionPath) && c.motionPath.Get() && d.motionPath.Get())
        c.motionPath.Get()->InsertFunctionRange(d.motionPath.Get(), srcStart, count, dstStart, whole, insert,
                                                float(delta.offsetEW), float(delta.offsetNS), float(delta.offsetFB));
}

// Trims the source range to the frames worth pasting, finds where they land relative to the level,
// makes room, pastes, and then refits velocity and length. Positions given by the caller are scene
// frames; those passed to InsertFunctionRange count from the level's first key frame.
int AS_CommonPegLevel::DropSequence(long first, long count, int levelFirst, int s, const DD_DropMode& mode,
                                    const Delta& given, const AS_DopeSheetId&)
{
    if (!m_dropped.loaded)
        return levelFirst;
    const bool empty = m_current.duration <= 0;
    const bool whole = mode.IsWholeRange();
    // A start offset of zero or less skips source frames: -3 starts reading at frame 3. A positive
    // one delays the paste and shortens it: 4 with a count of 10 leaves 6 frames, placed 4 later
    // through the variable after.
    int srcStart = s <= 0 ? -s : 0;
    long n = s > 0 ? count - s : count;
    // Outside whole-range mode there is nothing to read past the end of the source: a duration of
    // 10 read from frame 3 gives at most 7 frames.
    if (!whole)
        n = std::min<long>(n, m_dropped.duration - srcStart);
    n = std::max<long>(0, n);
    long pos = first;

    int firstKey = 0;
    int lastKey = 0;
    const bool none = isDropSequenceEmpty(mode, srcStart, int(n), firstKey, lastKey, true);
    if (!none && n > 0) {
        if (whole) {
            if (firstKey + n > lastKey) {
                firstKey = 0;
                lastKey = std::max<int>(lastKey, int(n));
            }
        } else {
            // Frames before the first key are dropped, and the target moves on by as many so that
            // the keys keep their place. Start 0, count 10, position 20 and keys from 2 to 6
            // become start 2, count 8, position 22.
            if (srcStart < firstKey) {
                n += srcStart - firstKey;
                pos += firstKey - srcStart;
                srcStart = firstKey;
            }
            // The tail after the last key goes as well. In the same example 2 + 8 - 1 = 9 lies
            // past 6, so the count becomes 5 and frames 2 to 6 land on 22 to 26.
            if (srcStart + n - 1 > lastKey)
                n = lastKey - srcStart + 1;
            if (n < 0)
                return levelFirst;
        }
    } else if (!whole) {
        // Without keys to paste, a level that has an animation stays as it is. An empty one goes
        // on with no frames, because it still takes over the static values below.
        if (!empty)
            return levelFirst;
        n = 0;
    }

    const int after = s > 0 ? s : 0;
    int newFirst = levelFirst;
    int dstStart = 0;
    // A paste at or before the level's start, or into an empty level, defines the new start. A
    // later one is placed inside: first key frame 10 and position 15 give dstStart 5.
    if (pos <= levelFirst || empty)
        newFirst = (n == 0 ? levelFirst : int(pos)) + after;
    else
        dstStart = int(pos) - levelFirst + after;

    int duration = 0;
    if (empty) {
        DD_DropMode removing = mode;
        removing.SetDeleteKind(0);
        DeleteFrames(0, m_current.duration, removing);
        duration = int(n);
    } else {
        int length = m_current.duration;
        const int shift = levelFirst - newFirst;
        // Opening frames at the front keeps the old keys on their scene frames. If the start moves
        // from 10 to 4, the shift is 6 and the key at relative frame 0 goes to 6, which is still
        // scene frame 10.
        if (shift > 0) {
            CreateFrames(0, shift);
            length += shift;
        } else if (shift < 0) {
            CreateFrames(0, shift);
            length = std::max(0, length + shift);
            dstStart = std::max(0, dstStart + shift);
        }
        if (mode.GetWriteMode() == DD_DropMode::eInsert)
            length += int(n);
        // Length 20 with 10 frames pasted at 15 becomes 25 when overwriting. When inserting, the
        // length has already grown to 30, and that is kept.
        duration = std::max(length, int(n) + dstStart);
    }

    Delta delta = given;
    // An empty level takes the dropped static values as they are further down, so its pasted
    // curves need no correction.
    if (empty) {
        delta.rotation = 0.0;
        delta.skew = 0.0;
        delta.scaleEWRatio = 1.0;
        delta.scaleNSRatio = 1.0;
    } else {
        const Attributes& d = m_dropped;
        const Attributes& c = m_current;
        // Compensates for differing static values. With static rotations of 30 dropped and 10
        // current, 20 is added: a pasted 5 becomes 25, and 25 + 10 equals 5 + 30. The offsets
        // given by the caller stay in use.
        delta.rotation = d.staticRotation - c.staticRotation;
        delta.skew = d.staticSkewing - c.staticSkewing;
        // Scales are corrected by a ratio, such as 3 / 2 = 1.5. A current static scale of 0 cannot
        // be divided by and leaves the pasted scale unchanged.
        delta.scaleEWRatio = c.staticScale.x != 0.0 ? d.staticScale.x / c.staticScale.x : 1.0;
        delta.scaleNSRatio = c.staticScale.y != 0.0 ? d.staticScale.y / c.staticScale.y : 1.0;
    }
    if (n > 0)
        InsertFunctionRange(srcStart, int(n), dstStart, mode, delta);
    SetPegDuration(duration);
    // Has to follow the paste, whose keys may widen the animated path, and to come before the
    // resequencing, which is told to keep the end of the velocity.
    adjustVelocity(false);
    ResequenceFunctions(duration, true);

    if (empty) {
        Attributes& c = m_current;
        const Attributes& d = m_dropped;
        c.velocityScalingLinked = d.velocityScalingLinked;
        c.staticScale = d.staticScale;
        c.staticSkewing = d.staticSkewing;
        c.staticRotation = d.staticRotation;
        c.proportionalScaling = d.proportionalScaling;
        c.pivotAppliesToScaling = d.pivotAppliesToScaling;
        c.rotationOrientedToPath = d.rotationOrientedToPath;
        if (C3DFunction* from = d.motionPath.Get()) {
            if (C3DFunction* to = c.motionPath.Get()) {
                to->SetFunctionResolution(from->GetFunctionResolution());
                auto* fromCatmull = dynamic_cast<CCatmullCurve*>(from);
                auto* toCatmull = dynamic_cast<CCatmullCurve*>(to);
                // The constant Z setting exists on this kind of curve alone, so both paths must be
                // of it.
                if (fromCatmull && toCatmull)
                    toCatmull->SetConstantZ(fromCatmull->IsConstantZ());
            }
        }
        // A complete copy into an empty level ends here. FixVelocityScale is left to partial
        // pastes and to levels that already had an animation.
        if (srcStart == 0 && n >= m_dropped.duration)
            return newFirst;
    }
    if (CFunctionBase* velocity = m_current.velocity.Get())
        velocity->FixVelocityScale();
    return newFirst;
}

// Finds the span from the first to the last key of the curves that depend on the velocity, removes
// velocity keys outside it, and then adds or moves end keys to reach both ends. Returns false with
// nothing touched when there is no velocity curve or no dependent key.
bool AS_CommonPegLevel::adjustVelocity(bool force)
{
    CFunctionBase* velocity = m_current.velocity.Get();
    if (!velocity)
        return false;
    bool any = false;
    double lo = 0.0;
    double hi = 0.0;
    auto span = [&](double k) {
        lo = any ? std::min(lo, k) : k;
        hi = any ? std::max(hi, k) : k;
        any = true;
    };
    // Scales count only if they are velocity based, and the path below only if it is a
    // CCatmullCurve; other curves are not timed by the velocity.
    for (const CFunctionBox* box : {&m_current.scaleNS, &m_current.scaleEW})
        if (auto* scale = dynamic_cast<const CVelocityBased*>(box->Get()))
            for (const auto& key : scale->GetPointList())
                span(key->GetFrame());
    if (auto* path = dynamic_cast<const CCatmullCurve*>(m_current.motionPath.Get()))
        for (const auto& point : path->GetPointList())
            span(point->GetFrame());
    if (!any)
        return false;

    bool changed = false;
    CFunctionPointList& keys = velocity->GetPointList();
    // Runs backwards because removing a point renumbers the ones after it.
    for (std::size_t i = keys.size(); i-- > 0;)
        if (keys[i]->GetFrame() < lo || keys[i]->GetFrame() > hi) {
            velocity->RemovePoint(short(i));
            changed = true;
        }
    const bool linear = ScenePreferences::UseLinearSpline();
    std::vector<double> added;
    auto add = [&](double frame, double value) {
        velocity->AddPoint(linear, false, frame, value, false);
        added.push_back(frame);
        changed = true;
    };
    // A new velocity runs from 0 to 100 over the span. If all dependent keys lie on one frame, a
    // single key is enough.
    if (keys.empty()) {
        add(lo, 0.0);
        if (hi != lo)
            add(hi, 100.0);
    } else if (force || keys.size() == 1) {
        // The slopes at both ends are used to extend the curve in a straight line. A single key
        // has no slope and keeps 0, which selects the plain end values 0 and 100.
        double s0 = 0.0;
        double s1 = 0.0;
        if (keys.size() >= 2) {
            const CFunctionPoint& a = *keys[0];
            const CFunctionPoint& b = *keys[1];
            s0 = (b.GetValue() - a.GetValue()) / (b.GetFrame() - a.GetFrame());
            const CFunctionPoint& y = *keys[keys.size() - 2];
            const CFunctionPoint& z = *keys.back();
            s1 = (z.GetValue() - y.GetValue()) / (z.GetFrame() - y.GetFrame());
        }
        // Copied before anything is added, since the first added key changes the list and could
        // become its new front or back.
        const double firstFrame = keys.front()->GetFrame();
        const double firstValue = keys.front()->GetValue();
        const double lastFrame = keys.back()->GetFrame();
        const double lastValue = keys.back()->GetValue();
        // Keys (10, 20) and (20, 60) have slope 4, so a span starting at frame 5 gets the value 20
        // - 4 * 5 = 0.
        if (firstFrame > lo)
            add(lo, s0 == 0.0 ? 0.0 : firstValue - s0 * (firstFrame - lo));
        if (lastFrame < hi)
            add(hi, s1 == 0.0 ? 100.0 : lastValue + s1 * (hi - lastFrame));
    } else {
        // With two or more keys and no force, the outer keys are moved rather than joined by new
        // ones. Keys at 5 and 20 for a span of 0 to 30 move by -5 and +10.
        if (keys.front()->GetFrame() > lo) {
            keys.front()->Offset(lo - keys.front()->GetFrame(), 0.0, 1.0);
            changed = true;
        }
        if (keys.back()->GetFrame() < hi) {
            keys.back()->Offset(hi - keys.back()->GetFrame(), 0.0, 1.0);
            changed = true;
        }
    }
    if (!changed)
        return false;
    velocity->Resequence();
    // Extended values can leave the range, such as 10 - 4 * 5 = -10, so the curve is mapped to 0
    // to 100 again.
    velocity->mapImage(0.0, 100.0);
    if (!linear)
        for (double frame : added) {
            // New keys are looked up by frame, because their numbers were not final when they were
            // added. The segment leading to the key is reshaped, or the first segment for key 0.
            const short i = velocity->GetKeyPointNumber(frame);
            if (i >= 0)
                velocity->ReshapeOneSegment(short(std::max(i - 1, 0)), 1);
        }
    // The path is timed by this velocity, so what it derived from the old one is out of date.
    if (C3DFunction* path = m_current.motionPath.Get())
        path->MakeDirty();
    return true;
}

// Turns a range of scene frames into one relative to the level's first key frame, moves that frame
// where needed, and leaves the curves to DeleteFrames and ResequenceFunctions. Delete kind 2
// leaves the peg alone.
void AS_PegLevelBase::DeletePegCells(int frame, int count, const DD_DropMode& mode)
{
    AS_CommonPegLevel* shared = GetCommonPegLevel();
    const int kind = mode.GetDeleteKind();
    if (kind == 2 || !shared)
        return;
    // A reference, so the changes below go straight into the level's properties.
    int& f = GetProperties().firstKeyframe;
    int rel = 0;
    if (f < frame) {
        rel = frame - f;
    } else {
        // Cells ahead of the level hold no keys and are taken off the count: first key frame 10,
        // frame 6 and count 10 give 4 such cells and leave 6.
        const int before = std::min(f - frame, count);
        count -= before;
        if (kind != 0 && mode.IsAllPegFunctions()) {
            // Clearing everything from the start leaves the level beginning at its next key. If 6
            // frames are to go and the next key is at 9, then 9 are removed and the first key
            // frame moves from 10 to 19.
            const int next = shared->getNextKey(count, true);
            if (next >= 0)
                count = next;
            f += count;
        }
        // Closing the gap also pulls the level forward by the cells removed ahead of it, here from
        // 10 to 6.
        if (kind == 0)
            f -= before;
        if (count < 1)
            return;
    }
    if (rel >= shared->GetPegDuration())
        return;
    const int left = shared->DeleteFrames(rel, count, mode);
    shared->ResequenceFunctions(left, true);
    // An animation with no frames left has no start of its own, so the first key frame returns to
    // 0.
    if (shared->GetPegDuration() < 1)
        f = 0;
}
