// Sampling of motion paths: the Kochanek–Bartels polyline through the
// points, then its timing by the peg's velocity function.
#include "Service/Functions/CCatmullCurve.h"

#include "Service/Functions/CDiscretizedCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/FunctionPreferences.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples per key segment of the velocity function's inverse look-up.
constexpr double kVelocitySteps = 35.0;
// Below this rise the velocity function counts as flat over a stretch.
constexpr double kFlatRise = 0.000001;

// Tangent settings of one path point, widened to double for the tangent arithmetic.
struct Tcb
{
    double tension, continuity, bias;
};

// The pace of a stretch: the velocity function and its inverse on one
// sample of it; without a function, frames and values are the same.
class Pace
{
public:
    // The function is sampled once here and the samples serve every later Inverse call, so one
    // Pace covers a whole ApplyVelocity run.
    explicit Pace(CFunctionBase* velocity)
        : m_velocity(velocity)
    {
        if (m_velocity)
            m_velocity->DiscretizeCurve(m_samples, kVelocitySteps);
    }
    double Value(double frame) const { return m_velocity ? m_velocity->ValueAt(frame) : frame; }
    double Inverse(double value) { return m_velocity ? m_velocity->FrameFromValue(m_samples, value, 0.0) : value; }

private:
    CFunctionBase* m_velocity;
    CDiscretizedCurve m_samples;
};

struct Vec
{
    double x, y, z;
};

// The subtraction runs in the coordinates' own type; only the result is widened.
Vec Diff(const C3DPoint& a, const C3DPoint& b)
{
    return {static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y), static_cast<double>(a.z - b.z)};
}

} // namespace

// Lays the curve points down first, with 0.0 as a stand-by time for those after the first path
// point, and records in keyIndex which curve point belongs to which path point. ApplyVelocity then
// needs both to set the real times and build the frame table.
void CCatmullCurve::DiscretizeCurve(bool force)
{
    if (!IsDirty() && !force)
        return;
    const std::size_t n = m_points.size();
    const int duration = GetDuration();
    m_curve.ClearAll();
    m_curve.Prepare(3 * (static_cast<int>(n) + duration) + 1, duration + 1);
    std::vector<unsigned int> keyIndex;
    keyIndex.reserve(n + 1);
    auto append = [this](const C3DPoint& p, double time, bool constant) {
        m_curve.AppendCurvePoint(C3DCurvePoint(p, time, constant));
        return static_cast<unsigned int>(m_curve.GetCurvePointCount() - 1);
    };

    if (n == 0) {
        keyIndex.push_back(append(getDefaultValue(), 0.0, true));
    } else {
        const C3DFunctionPoint& first = *m_points.front();
        // A path that starts after frame 0 gets an extra curve point holding the first position
        // from frame 0. keyIndex is then one entry longer than the point list, which ApplyVelocity
        // allows for by making the same test.
        if (first.GetFrame() > 0.0)
            keyIndex.push_back(append(first.Position(), 0.0, true));
        keyIndex.push_back(append(first.Position(), first.GetFrame(), first.IsConstant()));
    }

    // Points of another kind take the preferences' values.
    const Tcb defaults{FunctionPreferences::Tension(), FunctionPreferences::Continuity(), FunctionPreferences::Bias()};
    auto tcb = [&](const C3DFunctionPoint& p) {
        if (const auto* c = dynamic_cast<const CCatmullPoint*>(&p))
            return Tcb{c->GetTension(), c->GetContinuity(), c->GetBias()};
        return defaults;
    };
    const int resolution = GetFunctionResolution();
    // The latest frame sampled so far. A segment is sampled only over frames
    // not covered yet: on a path in frame order that is the whole segment,
    // while a damaged path whose frames jump back and forth gets no more
    // samples than its frame range describes, whatever its resolution.
    double reached = n > 0 ? m_points.front()->GetFrame() : 0.0;
    bool stretchConstant = false; // the constant flag of the latest key frame passed
    for (std::size_t k = 0; k + 1 < n; ++k) {
        C3DFunctionPoint& P1 = *m_points[k];
        C3DFunctionPoint& P2 = *m_points[k + 1];
        // An end point stands in for its missing neighbour, which makes that chord zero. At the
        // start w1 becomes 1 and out1 becomes 0, so the tangent there vanishes; the same happens
        // at the end through w2 = 0.
        const C3DFunctionPoint& P0 = k > 0 ? *m_points[k - 1] : P1;
        const C3DFunctionPoint& P3 = k + 2 < n ? *m_points[k + 2] : P2;
        if (P1.GetLockedInTime())
            stretchConstant = P1.IsConstant();

        // The number of samples depends on the frame distance, so motion points need usable frames
        // before their segments are sampled. With a key at 10, chords of 3 and 1, and the next key
        // at 20, the point between gets 3 / 4 * 10 + 10 = 17.5. ApplyVelocity later replaces these
        // frames.
        if (P1.GetLockedInTime() && !P1.IsConstant() && !P2.GetLockedInTime()) {
            // Motion points get provisional frames by chord length.
            std::size_t stop = k + 1;
            while (stop + 1 < n && !m_points[stop]->GetLockedInTime())
                ++stop;
            std::vector<double> running;
            double total = 0.0;
            const C3DFunctionPoint* previous = &P1;
            for (std::size_t j = k + 1; j <= stop; ++j) {
                total += m_points[j]->Distance(previous);
                running.push_back(total);
                previous = m_points[j].get();
            }
            const double stopFrame = m_points[stop]->GetFrame();
            for (std::size_t j = k + 1; j < stop; ++j) {
                if (m_points[j]->GetLockedInTime())
                    continue;
                // When all the chords are zero there is nothing to share out, and the points take
                // the opening key's frame instead of dividing by zero.
                m_points[j]->SetFrame(total > 0.0
                                          ? running[j - k - 1] / total * (stopFrame - P1.GetFrame()) + P1.GetFrame()
                                          : P1.GetFrame());
            }
        }

        // A held stretch needs no samples. Its motion points add no curve point and refer to the
        // latest one, which keeps one keyIndex entry per path point.
        if (stretchConstant) {
            if (P2.GetLockedInTime())
                keyIndex.push_back(append(P2.Position(), 0.0, P2.IsConstant()));
            else
                keyIndex.push_back(static_cast<unsigned int>(m_curve.GetCurvePointCount() - 1));
            continue;
        }

        const double from = std::max(P1.GetFrame(), reached);
        reached = std::max(reached, P2.GetFrame());
        // At most two steps per frame: a stretch of 2.5 frames gives 2 * 3 = 6, or the resolution
        // if that is lower. When the frames are already covered the result is zero or negative,
        // the sampling loop does not run, and only the end point is added.
        const int steps = std::min(resolution, 2 * static_cast<int>(std::ceil(P2.GetFrame() - from)));
        const double d01 = P1.Distance(&P0);
        const double d12 = P2.Distance(&P1);
        const double d23 = P3.Distance(&P2);
        // The nearer neighbour has the greater say in a tangent. With d01 = 3 and d12 = 1, w1 is
        // 0.25, so the chord before P1 counts for 0.25 and the one after it for 0.75. Coincident
        // points give 0 rather than a division by zero.
        const double w1 = d01 + d12 > 0.0 ? d12 / (d01 + d12) : 0.0;
        const double w2 = d12 + d23 > 0.0 ? d23 / (d12 + d23) : 0.0;
        const Tcb a = tcb(P1);
        const Tcb b = tcb(P2);
        // The first pair forms the tangent leaving P1, the second the one arriving at P2.
        // Continuity enters them with opposite signs, so a value other than 0 can bend the path
        // sharply at a point, while a tension of 1 removes the tangent altogether.
        const double in1 = (1 - a.tension) * (1 + a.continuity) * (1 + a.bias) * w1;
        const double out1 = (1 - a.tension) * (1 - a.continuity) * (1 - a.bias) * (1 - w1);
        const double in2 = (1 - b.tension) * (1 - b.continuity) * (1 + b.bias) * w2;
        const double out2 = (1 - b.tension) * (1 + b.continuity) * (1 - b.bias) * (1 - w2);
        const Vec p01 = Diff(P1, P0);
        const Vec p12 = Diff(P2, P1);
        const Vec p23 = Diff(P3, P2);
        // The Hermite cubic of one coordinate: a3 = 2 P1 - 2 P2 + T1 + T2,
        // a2 = -3 P1 + 3 P2 - 2 T1 - T2, a1 = T1, a0 = P1.
        struct Cubic
        {
            double a3, a2, a1, a0;
            double At(double u) const { return ((a3 * u + a2) * u + a1) * u + a0; }
        };
        auto cubic = [&](double c1, double d01c, double d12c, double d23c) {
            const double t1 = in1 * d01c + out1 * d12c;
            const double t2 = in2 * d12c + out2 * d23c;
            return Cubic{-2.0 * d12c + t1 + t2, 3.0 * d12c - 2.0 * t1 - t2, t1, c1};
        };
        const Cubic cx = cubic(P1.x, p01.x, p12.x, p23.x);
        const Cubic cy = cubic(P1.y, p01.y, p12.y, p23.y);
        const Cubic cz = cubic(P1.z, p01.z, p12.z, p23.z);
        // Both ends are left out: P1 is already in the list, and P2 is appended below from its
        // stored position, free of rounding.
        for (int m = 1; m < steps; ++m) {
            const double u = static_cast<double>(m) / steps;
            append(C3DPoint(static_cast<float>(cx.At(u)), static_cast<float>(cy.At(u)), static_cast<float>(cz.At(u))),
                   0.0, false);
        }
        keyIndex.push_back(append(P2.Position(), 0.0, P2.IsConstant()));
    }
    ApplyVelocity(keyIndex);
    // The mark is cleared last, so a path whose sampling throws stays dirty.
    SetDirty(false);
}

// Goes from key frame to key frame, turning distance along the polyline into time. Each stretch
// times its curve points, gives its motion points their final frames and adds the frame points up
// to its closing frame. Expects keyIndex as DiscretizeCurve builds it.
void CCatmullCurve::ApplyVelocity(const std::vector<unsigned int>& keyIndex)
{
    const int curveCount = m_curve.GetCurvePointCount();
    if (keyIndex.empty() || curveCount == 0)
        return;
    Pace pace(GetVelocity());
    const std::size_t n = m_points.size();
    const bool lead = n == 0 || m_points.front()->GetFrame() > 0.0;
    // The entry of point p is keyIndex[p + offset].
    const std::size_t offset = lead ? 1 : 0;
    auto position = [this](unsigned int i) { return m_curve.PointAt(static_cast<int>(i)).position; };
    double nextFrame = 0.0;
    // Frame points are looked up by frame number, so they must be added without gaps from frame 0;
    // nextFrame is the frame the next one stands for.
    auto emitPoint = [&](const C3DPoint& p, unsigned int lower, unsigned int upper) {
        m_curve.AppendFramePoint(p, lower, upper);
        nextFrame += 1.0;
    };
    std::size_t cursor = 0;
    if (lead) {
        const unsigned int e0 = keyIndex[0];
        m_curve.PointAt(static_cast<int>(e0)).time = 0.0;
        emitPoint(position(e0), e0, e0);
        if (n == 0)
            return;
        // With the first point at frame 3, frames 0, 1 and 2 hold its position and frame 3 is the
        // point itself, so the stretches below carry on from frame 4.
        const int F0 = static_cast<int>(m_points.front()->GetFrame());
        for (int g = 1; g <= F0 - 1; ++g)
            emitPoint(position(e0), e0, e0);
        if (F0 >= 1)
            emitPoint(m_points.front()->Position(), e0, e0 + 1);
        nextFrame = std::max(F0, 0) + 1.0;
        cursor = 1;
    } else if (n == 1) {
        const unsigned int e0 = keyIndex[0];
        emitPoint(position(e0), e0, e0);
        cursor = 1;
        nextFrame = 0.0;
    }

    std::size_t K = 0;
    while (K + 1 < n) {
        // The stretch closes at the next key frame; a path that ends in a
        // motion point closes at that point.
        std::size_t Kp = K + 1;
        while (Kp + 1 < n && !m_points[Kp]->GetLockedInTime())
            ++Kp;
        const unsigned int s = keyIndex[std::min(K + offset, keyIndex.size() - 1)];
        const unsigned int e = keyIndex[std::min(Kp + offset, keyIndex.size() - 1)];
        const double Fs = static_cast<int>(m_points[K]->GetFrame());
        const double Fe = static_cast<int>(m_points[Kp]->GetFrame());

        if (!m_points[K]->IsConstant()) {
            const double vS = pace.Value(Fs);
            const double vE = pace.Value(Fe);
            const float zK = m_points[K]->z;
            double L = 0.0;
            for (unsigned int i = s; i < e; ++i)
                L += position(i + 1).Distance(&m_curve.PointAt(static_cast<int>(i)).position);
            m_curve.PointAt(static_cast<int>(s)).time = Fs;
            C3DPoint prev = position(s);
            double prevTime = Fs;
            double covered = 0.0;
            for (unsigned int i = s + 1; i <= e; ++i) {
                const C3DPoint cur = position(i);
                double ratio = 1.0;
                // The closing sample skips the look-up and keeps ratio 1, so it lands exactly on
                // Fe.
                if (i != e && Fe != Fs && L > 0.0) {
                    covered += cur.Distance(&prev);
                    double r = covered / L;
                    // Looks for the frame at which the velocity function has risen by the same
                    // fraction as the distance covered. If it rises from 0 to 100 over frames 10
                    // to 20 and reaches 25 at frame 15, a sample a quarter of the way along gets
                    // time 15. Where it is flat or falls, the distance fraction itself is used,
                    // giving 12.5.
                    if (vE - vS > kFlatRise)
                        r = (pace.Inverse(vS + r * (vE - vS)) - Fs) / (Fe - Fs);
                    // A look-up that finds nothing answers −1: keep the time inside the stretch.
                    ratio = std::clamp(r, 0.0, 1.0);
                }
                const double t = Fs + ratio * (Fe - Fs);
                m_curve.PointAt(static_cast<int>(i)).time = t;
                while (cursor + 1 < keyIndex.size() && keyIndex[cursor + 1] == i) {
                    ++cursor;
                    const std::size_t p = cursor - offset;
                    // The closing point is excluded because its frame bounds the stretch, even
                    // when it is a motion point at the end of the path.
                    if (p < n && p != Kp && !m_points[p]->GetLockedInTime())
                        m_points[p]->SetFrame(t);
                }
                if (t >= nextFrame) {
                    const float pv = static_cast<float>(pace.Value(prevTime));
                    const float cv = static_cast<float>(pace.Value(t));
                    // Adds every whole frame passed since the previous sample, blending by
                    // velocity values rather than by time. Without a function, samples at 12.25
                    // and 13.5 put frame 13 at 0.75 / 1.25 = 0.6. Equal values would divide by
                    // zero, so the earlier position is held until the sample's own frame.
                    for (double g = nextFrame; g <= t; g = nextFrame) {
                        C3DPoint at;
                        if (cv == pv) {
                            at = g == t ? cur : prev;
                        } else {
                            const float r = (static_cast<float>(pace.Value(g)) - pv) / (cv - pv);
                            at.Interpolate(&prev, &cur, r);
                        }
                        if (m_constantZ && g < t)
                            at.z = zK;
                        emitPoint(at, i - 1, i);
                    }
                }
                prev = cur;
                prevTime = t;
            }
            // Runs after the loop so that lengths and times come from the samples as they were
            // laid down. The closing point keeps its own z.
            if (m_constantZ) {
                const float z = m_curve.PointAt(static_cast<int>(s)).position.z;
                for (unsigned int i = s + 1; i < e; ++i)
                    m_curve.PointAt(static_cast<int>(i)).position.z = z;
            }
        } else {
            m_curve.PointAt(static_cast<int>(s)).time = Fs;
            // Nothing moves during a hold, so the motion points inside collapse onto its opening
            // frame. The cursor still steps over each of them to stay in line with keyIndex.
            for (std::size_t p = K + 1; p <= Kp; ++p) {
                ++cursor;
                if (p < Kp && !m_points[p]->GetLockedInTime())
                    m_points[p]->SetFrame(Fs);
            }
            // The old position holds through Fe - 1 and the next key takes over at Fe. For a hold
            // from 5 to 9, frame 8 is still the old position and frame 9 the new one.
            for (double g = nextFrame; g <= Fe - 1; g = nextFrame)
                emitPoint(position(s), s, s);
            const unsigned int held = std::min<unsigned int>(s + 1, static_cast<unsigned int>(curveCount - 1));
            if (Fe >= nextFrame)
                emitPoint(m_points[Kp]->Position(), held, held);
            // Never moves back, so keys that fall on the same whole frame do not add that frame
            // twice.
            nextFrame = std::max(nextFrame, Fe + 1.0);
        }
        K = Kp;
    }
    // A hold times only its opening curve point, so after a closing hold the last one would
    // otherwise still carry 0.0.
    if (n > 0)
        m_curve.PointAt(curveCount - 1).time = m_points.back()->GetFrame();
}
