/*
 * Runs a particle simulation in which context calls build short-lived action objects and apply
 * them at once to the selected group. Send fills in the time step and shared state, then executes
 * the action over the group's whole list. Domains serve both as sources of random values for new
 * particles and as tests for sinking or bouncing existing ones. The context views share one state
 * holding the groups, the birth settings and a single generator, so the order of random draws is
 * part of the result. A group must be created and selected before an action is sent.
 */
#include "Service/Effects/PAPI_Particles.h"

#include <cmath>

namespace PAPI {

namespace {

constexpr float kTwoPi = 2.0f * 3.1415927f;

// A zero vector comes back unchanged, which avoids dividing by zero; callers can therefore receive
// a vector that is not of unit length.
pVec NormalizedOrSame(const pVec& v)
{
    const float len = v.length();
    return len != 0.0f ? v / len : v;
}

// Two unit vectors perpendicular to the unit vector n and to each other.
void PerpendicularBasis(const pVec& n, pVec& b1, pVec& b2)
{
    // The helper axis must not be parallel to n, or the subtraction below would leave almost
    // nothing to normalize. X serves unless n itself lies nearly along x, when y takes over.
    const pVec s = std::fabs(n.x) > 0.999f ? pVec(0.0f, 1.0f, 0.0f) : pVec(1.0f, 0.0f, 0.0f);
    // Subtracting the part of s along n leaves the perpendicular part.
    b1 = NormalizedOrSame(s - n * (n * s));
    b2 = n ^ b1;
}

// Zero is accepted, and the order of the two does not matter because the constructors sort them
// with min and max afterwards.
void CheckRadii(float first, float second)
{
    if (second < 0.0f || first < 0.0f)
        throw PErrInvalidValue("Can't have negative radius.");
}

// Guards the actions that change the length of the list: they work against the live group size, so
// a partial range would not be honoured.
void OnlyWholeList(const ParticleGroup& group, std::size_t first, std::size_t last)
{
    if (first != 0 || last != group.size())
        throw PErrInternalError("Can only be done on whole list");
}

} // namespace

float pVec::length() const
{
    return std::sqrt(length2());
}

// Each call advances the generator by 16 steps, so adding, dropping or reordering calls changes
// every later random value. Both ends can occur: bits of 0 give 0 and bits of 65535 give exactly
// 1.
float Uniform(NL_LFSR& generator)
{
    return static_cast<float>(static_cast<double>(generator.get16Bits()) / 65535.0);
}

// Domains.

PDLine::PDLine(const pVec& e0, const pVec& e1)
    : m_p0(e0)
    , m_vec(e1 - e0)
{
    m_len = m_vec.length();
    m_dir = m_len != 0.0f ? m_vec / m_len : m_vec;
}

// The projection of d on the direction equals the length of d only when q lies straight ahead of
// e0. For a line from the origin to (2,0,0), q = (5,0,0) gives 5 - 5 = 0 and passes, while q =
// (-1,0,0) gives |-1 - 1| / 2 = 1 and fails.
bool PDLine::Within(const pVec& q) const
{
    const pVec d = q - m_p0;
    return std::fabs(m_dir * d - d.length()) / m_len < 1e-7f;
}

pVec PDLine::Generate(NL_LFSR& generator) const
{
    return m_p0 + m_vec * Uniform(generator);
}

PDPlane::PDPlane(const pVec& p, const pVec& normal)
    : m_p(p)
    , m_nrm(NormalizedOrSame(normal))
{
    // Stored so that normal * q + m_D is the signed distance of q from the plane, which PABounce
    // relies on. For a point (0,2,0) and normal (0,5,0), the unit normal is (0,1,0) and m_D is -2.
    m_D = -(m_nrm * m_p);
}

bool PDPlane::Within(const pVec& q) const
{
    return m_nrm * q >= -m_D;
}

PDRectangle::PDRectangle(const pVec& corner, const pVec& u, const pVec& v)
    : m_o(corner)
    , m_u(u)
    , m_v(v)
{
    m_N = NormalizedOrSame(NormalizedOrSame(u) ^ NormalizedOrSame(v));
    // m_s1 and m_s2 turn an offset into fractions along u and v, even when the edges are not at
    // right angles: m_s1 * u is 1 and m_s1 * v is 0, and the reverse for m_s2. With u = (2,0,0)
    // and v = (0,4,0), m_s1 is (0.5,0,0), so an offset of 1 in x gives 0.5. The edges must span an
    // area, since w2 is a divisor.
    const pVec w = u ^ v;
    const float w2 = w.length2();
    m_s1 = (v ^ w) / w2;
    m_s2 = (w ^ u) / w2;
}

bool PDRectangle::Within(const pVec& q) const
{
    const pVec d = q - m_o;
    if (m_N * d > 0.001f)
        return false;
    const float a = m_s1 * d, b = m_s2 * d;
    return a >= 0.0f && a <= 1.0f && b >= 0.0f && b <= 1.0f;
}

pVec PDRectangle::Generate(NL_LFSR& generator) const
{
    // The first draw goes to v and the second to u; swapping them would give different points for
    // the same seed.
    const float u1 = Uniform(generator);
    const float u2 = Uniform(generator);
    return m_o + m_u * u2 + m_v * u1;
}

PDDisc::PDDisc(const pVec& centre, const pVec& normal, float outerRadius, float innerRadius)
    : m_p(centre)
    , m_nrm(NormalizedOrSame(normal))
{
    CheckRadii(innerRadius, outerRadius);
    m_radIn = std::min(innerRadius, outerRadius);
    m_radOut = std::max(innerRadius, outerRadius);
    PerpendicularBasis(m_nrm, m_u, m_v);
}

bool PDDisc::Within(const pVec& q) const
{
    const pVec d = q - m_p;
    if (m_nrm * d > 0.001f)
        return false;
    const float d2 = d.length2();
    // Comparing squares avoids a square root; both rims count as inside.
    return m_radIn * m_radIn <= d2 && d2 <= m_radOut * m_radOut;
}

pVec PDDisc::Generate(NL_LFSR& generator) const
{
    // The angle is drawn before the radius, and the radius is spread evenly between the inner and
    // outer values.
    const float theta = Uniform(generator) * kTwoPi;
    const float r = m_radIn + Uniform(generator) * (m_radOut - m_radIn);
    return m_p + m_u * (r * std::cos(theta)) + m_v * (r * std::sin(theta));
}

PDBox::PDBox(const pVec& e0, const pVec& e1)
{
    // Sorting per axis lets the two corners be any opposite pair, and keeps m_dif from going
    // negative.
    m_p0 = pVec(std::min(e0.x, e1.x), std::min(e0.y, e1.y), std::min(e0.z, e1.z));
    m_p1 = pVec(std::max(e0.x, e1.x), std::max(e0.y, e1.y), std::max(e0.z, e1.z));
    m_dif = m_p1 - m_p0;
}

bool PDBox::Within(const pVec& q) const
{
    return q.x >= m_p0.x && q.x <= m_p1.x && q.y >= m_p0.y && q.y <= m_p1.y && q.z >= m_p0.z && q.z <= m_p1.z;
}

pVec PDBox::Generate(NL_LFSR& generator) const
{
    // Draws are used in the order z, y, x, and separate statements fix that order, which C++ does
    // not guarantee for function arguments.
    const float u1 = Uniform(generator);
    const float u2 = Uniform(generator);
    const float u3 = Uniform(generator);
    return pVec(m_p0.x + m_dif.x * u3, m_p0.y + m_dif.y * u2, m_p0.z + m_dif.z * u1);
}

PDCylinder::PDCylinder(const pVec& e0, const pVec& e1, float outerRadius, float innerRadius)
    : m_apex(e0)
    , m_axis(e1 - e0)
{
    CheckRadii(innerRadius, outerRadius);
    m_radIn = std::min(innerRadius, outerRadius);
    m_radOut = std::max(innerRadius, outerRadius);
    const float len2 = m_axis.length2();
    // A zero-length axis stores 0, so t in Within becomes 0 for finite points instead of a
    // division by zero.
    m_axisLenInvSqr = len2 != 0.0f ? 1.0f / len2 : 0.0f;
    // Multiplying the axis by the root of its inverse squared length makes it a unit vector, as
    // PerpendicularBasis requires.
    PerpendicularBasis(m_axis * std::sqrt(m_axisLenInvSqr), m_u, m_v);
}

bool PDCylinder::Within(const pVec& q) const
{
    const pVec d = q - m_apex;
    // t is the position along the axis as a fraction, 0 at e0 and 1 at e1. With axis (0,4,0) and
    // d.y = 1 it is 4 / 16 = 0.25.
    const float t = (d * m_axis) * m_axisLenInvSqr;
    if (t < 0.0f || t > 1.0f)
        return false;
    // Taking away the part along the axis leaves the distance from the axis, squared.
    const float r2 = (d - m_axis * t).length2();
    return m_radIn * m_radIn <= r2 && r2 <= m_radOut * m_radOut;
}

pVec PDCylinder::Generate(NL_LFSR& generator) const
{
    const float t = Uniform(generator);
    const float theta = Uniform(generator) * kTwoPi;
    const float r = m_radIn + Uniform(generator) * (m_radOut - m_radIn);
    return m_apex + m_axis * t + m_u * (r * std::cos(theta)) + m_v * (r * std::sin(theta));
}

// Same test as the cylinder, but both radii grow with t from zero at the apex: an outer radius of
// 2 allows a distance of 1 halfway along.
bool PDCone::Within(const pVec& q) const
{
    const pVec d = q - m_apex;
    const float t = (d * m_axis) * m_axisLenInvSqr;
    if (t < 0.0f || t > 1.0f)
        return false;
    const float r2 = (d - m_axis * t).length2();
    const float in = m_radIn * t, out = m_radOut * t;
    return in * in <= r2 && r2 <= out * out;
}

// Takes the same three draws as the cylinder, then shrinks the radial offset by t so that the
// point stays within the cone at that height.
pVec PDCone::Generate(NL_LFSR& generator) const
{
    const float t = Uniform(generator);
    const float theta = Uniform(generator) * kTwoPi;
    const float r = m_radIn + Uniform(generator) * (m_radOut - m_radIn);
    return m_apex + m_axis * t + m_u * (r * std::cos(theta) * t) + m_v * (r * std::sin(theta) * t);
}

PDSphere::PDSphere(const pVec& centre, float outerRadius, float innerRadius)
    : m_ctr(centre)
{
    CheckRadii(innerRadius, outerRadius);
    m_radIn = std::min(innerRadius, outerRadius);
    m_radOut = std::max(innerRadius, outerRadius);
    // Equal radii mean a shell, for which Generate skips the radius draw; the flag therefore also
    // changes how many random numbers a point uses.
    m_thin = m_radIn == m_radOut;
}

bool PDSphere::Within(const pVec& q) const
{
    const float d2 = (q - m_ctr).length2();
    return m_radIn * m_radIn <= d2 && d2 <= m_radOut * m_radOut;
}

pVec PDSphere::Generate(NL_LFSR& generator) const
{
    pVec p;
    // Points are drawn in a unit cube centred on the origin and rejected outside the ball of
    // radius 0.5 (0.25 squared). Without the rejection, directions towards the cube's corners
    // would be favoured. The number of draws per point therefore varies.
    do {
        const float u1 = Uniform(generator);
        const float u2 = Uniform(generator);
        const float u3 = Uniform(generator);
        p = pVec(u3 - vHalf.x, u2 - vHalf.y, u1 - vHalf.z);
    } while (p.length2() > 0.25f);
    const pVec dir = NormalizedOrSame(p);
    if (m_thin)
        return m_ctr + dir * m_radOut;
    return m_ctr + dir * (m_radIn + Uniform(generator) * (m_radOut - m_radIn));
}

// Groups.

void ParticleGroup::SetMaxParticles(unsigned long maximum)
{
    m_max = maximum;
    if (m_list.size() > maximum)
        m_list.resize(maximum);
}

// Builds the particle, appends it, and then runs the birth callback on the stored element, so
// changes the callback makes there are kept.
bool ParticleGroup::Add(const pVec& pos, const pVec& posB, const pVec& up, const pVec& vel, const pVec& rvel,
                        const pVec& size, const pVec& color, float alpha, float age, float mass, std::int32_t data,
                        std::uint32_t technique)
{
    if (m_list.size() >= m_max)
        return false;
    Particle_t p{};
    p.pos = pos;
    p.posB = posB;
    p.up = up;
    // Gives a side vector perpendicular to up without normalizing it: up (0,1,0) gives (1,0,0).
    // When x and y are both zero the first formula would yield a zero vector, so the second uses z
    // instead.
    p.side = (up.x != 0.0f || up.y != 0.0f) ? pVec(up.y, -up.x, 0.0f) : pVec(0.0f, up.z, -up.y);
    p.vel = vel;
    p.velB = vel;
    p.upB = up;
    p.rvel = rvel;
    p.size = size;
    p.color = color;
    p.alpha = alpha;
    p.age = age;
    p.mass = mass;
    p.data = data;
    p.technique = technique;
    m_list.push_back(p);
    if (m_callback)
        m_callback(m_list.back(), m_callbackData);
    return true;
}

// i must be below size(). The former last particle now sits at i, so a loop that removes must look
// at the same index again.
void ParticleGroup::Remove(std::size_t i)
{
    if (i + 1 != m_list.size())
        m_list[i] = m_list.back();
    m_list.pop_back();
}

// A PDPoint returns its own value and draws nothing, so these defaults use no random numbers until
// replaced.
PInternalSourceState_t::PInternalSourceState_t()
    : Up(std::make_unique<PDPoint>(P010))
    , Vel(std::make_unique<PDPoint>(P000))
    , RotVel(std::make_unique<PDPoint>(P000))
    , VertexB(std::make_unique<PDPoint>(P000))
    , Size(std::make_unique<PDPoint>(P111))
    , Color(std::make_unique<PDPoint>(P111))
    , Alpha(std::make_unique<PDPoint>(P111))
{}

PInternalSourceState_t::PInternalSourceState_t(const PInternalSourceState_t& o)
    : Up(o.Up->copy())
    , Vel(o.Vel->copy())
    , RotVel(o.RotVel->copy())
    , VertexB(o.VertexB->copy())
    , Size(o.Size->copy())
    , Color(o.Color->copy())
    , Alpha(o.Alpha->copy())
    , Age(o.Age)
    , AgeSigma(o.AgeSigma)
    , Mass(o.Mass)
    , vertexB_tracks(o.vertexB_tracks)
    , technique(o.technique)
{}

// The full copy is made before anything is changed, so a failed allocation leaves this object as
// it was. The old domains end up in the temporary and are freed with it.
PInternalSourceState_t& PInternalSourceState_t::operator=(const PInternalSourceState_t& o)
{
    if (this != &o) {
        PInternalSourceState_t copy(o);
        std::swap(Up, copy.Up);
        std::swap(Vel, copy.Vel);
        std::swap(RotVel, copy.RotVel);
        std::swap(VertexB, copy.VertexB);
        std::swap(Size, copy.Size);
        std::swap(Color, copy.Color);
        std::swap(Alpha, copy.Alpha);
        Age = o.Age;
        AgeSigma = o.AgeSigma;
        Mass = o.Mass;
        vertexB_tracks = o.vertexB_tracks;
        technique = o.technique;
    }
    return *this;
}

// The returned reference points into the groups vector and does not survive the creation of
// further groups.
ParticleGroup& PInternalState_t::current(const char* what)
{
    if (pgroup_id < 0 || pgroup_id >= int(groups.size()))
        throw PErrParticleGroup(std::string(what) + ": Invalid particle group number");
    return groups[std::size_t(pgroup_id)];
}

// Actions.

void PASource::Execute(ParticleGroup& group, std::size_t first, std::size_t last)
{
    OnlyWholeList(group, first, last);
    const PInternalSourceState_t& src = PS->SrcSt;
    NL_LFSR& gen = PS->generator;
    const float wanted = particle_rate * dt;
    const float whole = std::floor(wanted);
    const float r = Uniform(gen);
    // The fraction is settled by chance so that the average rate holds: 2.3 wanted particles give
    // 2, plus one more when r is below 0.3. The draw is made even for a whole number, which keeps
    // the sequence in step.
    long n = long(whole) + (r < wanted - whole ? 1 : 0);
    // Capping n here also stops random numbers being drawn for particles the group has no room
    // for.
    const long room = long(group.GetMaxParticles()) - long(group.size());
    if (n > room)
        n = room;
    for (long i = 0; i < n; ++i) {
        // The order of these draws is fixed by the separate statements and decides which random
        // values each property gets. VertexB is not asked at all while posB tracks pos.
        const pVec pos = position->Generate(gen);
        const pVec posB = src.vertexB_tracks ? pos : src.VertexB->Generate(gen);
        const pVec up = src.Up->Generate(gen);
        const pVec vel = src.Vel->Generate(gen);
        const pVec rvel = src.RotVel->Generate(gen);
        const pVec size = src.Size->Generate(gen);
        const pVec color = src.Color->Generate(gen);
        const float alpha = src.Alpha->Generate(gen).x;
        float x = 0.0f, s = 0.0f;
        // Polar method for a normally distributed number: pick a point in the unit circle, then
        // scale x. The point must not be the centre, since s goes into a logarithm and a division.
        // With x = 0.5 and s = 0.5 the deviate is about 0.83, so the age is the mean plus 0.83
        // sigma.
        do {
            x = 2.0f * Uniform(gen) - 1.0f;
            const float y = 2.0f * Uniform(gen) - 1.0f;
            s = x * x + y * y;
        } while (s <= 0.0f || s > 1.0f);
        const float age = src.Age + x * std::sqrt(-2.0f * std::log(s) / s) * src.AgeSigma;
        group.Add(pos, posB, up, vel, rvel, size, color, alpha, age, src.Mass, 0, src.technique);
    }
}

// Resting particles, marked by PABounce, gain no speed and so are not pulled through the plane
// they settled on.
void PAGravity::Execute(ParticleGroup& group, std::size_t first, std::size_t last)
{
    const pVec step = direction * dt;
    for (std::size_t i = first; i < last; ++i)
        if (!group[i].resting)
            group[i].vel += step;
}

void PADamping::Execute(ParticleGroup& group, std::size_t first, std::size_t last)
{
    // Damping is the factor kept per unit of time, scaled linearly to the step: 0.9 with dt 0.5
    // gives 1 - 0.1 * 0.5 = 0.95.
    const pVec scale(1.0f - (1.0f - damping.x) * dt, 1.0f - (1.0f - damping.y) * dt, 1.0f - (1.0f - damping.z) * dt);
    for (std::size_t i = first; i < last; ++i) {
        Particle_t& m = group[i];
        const float s = m.vel.length2();
        // Only speeds within the band are damped, both limits included; slower and faster
        // particles keep their velocity.
        if (s >= vlowSqr && s <= vhighSqr) {
            m.vel.x *= scale.x;
            m.vel.y *= scale.y;
            m.vel.z *= scale.z;
        }
    }
}

void PATargetVelocity::Execute(ParticleGroup& group, std::size_t first, std::size_t last)
{
    // k is the share of the remaining difference closed in this step: scale 0.5 with dt 1 halves
    // it, and a k above 1 overshoots the target.
    const float k = scale * dt;
    for (std::size_t i = first; i < last; ++i)
        if (!group[i].resting)
            group[i].vel += (velocity - group[i].vel) * k;
}

void PASpeedLimit::Execute(ParticleGroup& group, std::size_t first, std::size_t last)
{
    const float min2 = min_speed * min_speed, max2 = max_speed * max_speed;
    for (std::size_t i = first; i < last; ++i) {
        Particle_t& m = group[i];
        const float s = m.vel.length2();
        // A motionless particle has no direction to scale, so it stays still even below the
        // minimum speed; the check also prevents a division by zero.
        if (min2 > s && s != 0.0f)
            m.vel = m.vel * (min_speed / std::sqrt(s));
        else if (max2 < s)
            m.vel = m.vel * (max_speed / std::sqrt(s));
    }
}

void PABounce::Execute(ParticleGroup& group, std::size_t first, std::size_t last)
{
    // Only planes bounce.
    const auto* plane = dynamic_cast<const PDPlane*>(position);
    if (!plane)
        return;
    const pVec& nrm = plane->normal();
    const float D = plane->offset();
    for (std::size_t i = first; i < last; ++i) {
        Particle_t& m = group[i];
        // d0 and d1 are the signed distances from the plane now and after the coming step. Bounce
        // looks ahead with the current velocity, so it belongs before Move in a time step.
        const float d0 = nrm * m.pos + D;
        const pVec delta = m.vel * dt;
        const float d1 = nrm * (m.pos + delta) + D;
        // Only a change of sign counts as a crossing; a particle starting or ending exactly on the
        // plane is left alone.
        if (d1 * d0 >= 0.0f)
            continue;
        // Puts the particle at the point of contact. With d0 = 1 and a step of -2 along the
        // normal, the factor is -0.5, so half the step is applied and the distance becomes 0.
        m.pos -= delta * (d0 / (nrm * delta));
        // The velocity is split into a part along the normal, which is reversed and scaled by
        // resilience, and a part along the plane, which friction slows only above the cutoff
        // speed.
        const pVec vn = nrm * (nrm * m.vel);
        const pVec vt = m.vel - vn;
        if (vt.length2() <= cutoffSqr)
            m.vel = vt - vn * resilience;
        else
            m.vel = vt * oneMinusFriction - vn * resilience;
        m.rvel *= oneMinusFriction;
        // Without resilience no speed along the normal remains, so the particle is marked as
        // resting for PAGravity and PATargetVelocity to skip.
        m.resting = resilience == 0.0f;
    }
}

void PASink::Execute(ParticleGroup& group, std::size_t first, std::size_t last)
{
    OnlyWholeList(group, first, last);
    std::size_t i = 0;
    while (i < group.size()) {
        // The index stays put after a removal because Remove has moved an unchecked particle into
        // this place. With kill_inside false, the particles outside the domain are removed.
        if (position->Within(group[i].pos) == kill_inside)
            group.Remove(i);
        else
            ++i;
    }
}

void PAKillOld::Execute(ParticleGroup& group, std::size_t first, std::size_t last)
{
    OnlyWholeList(group, first, last);
    std::size_t i = 0;
    while (i < group.size()) {
        // With kill_less_than false, particles that have reached the limit go, including one
        // exactly at it; with true, the younger ones go.
        if ((age_limit > group[i].age) == kill_less_than)
            group.Remove(i);
        else
            ++i;
    }
}

// Age advances even when both kinds of movement are off, which KillOld depends on. Position uses
// the velocity left by the actions sent before this one.
void PAMove::Execute(ParticleGroup& group, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i < last; ++i) {
        Particle_t& m = group[i];
        m.age += dt;
        if (move_velocity)
            m.pos += m.vel * dt;
        if (move_rotational_velocity)
            applyRotationVelocity(m.rvel * dt, m.up, m.side);
    }
}

// Uses Rodrigues' formula, v cos + (k x v) sin + k (k * v)(1 - cos), with k the unit axis. A
// quarter turn about z takes (0,1,0) to (-1,0,0). Giving both vectors the same rotation preserves
// the angle between them, up to rounding.
void applyRotationVelocity(const pVec& w, pVec& a, pVec& b)
{
    const double wx = w.x, wy = w.y, wz = w.z;
    const double angle = std::sqrt(wx * wx + wy * wy + wz * wz);
    // Returning here avoids dividing by a near-zero angle when the axis is worked out.
    if (angle < 1e-10)
        return;
    const double kx = wx / angle, ky = wy / angle, kz = wz / angle;
    const double c = std::cos(angle), s = std::sin(angle);
    auto rotate = [&](pVec& v) {
        const double vx = v.x, vy = v.y, vz = v.z;
        const double dot = kx * vx + ky * vy + kz * vz;
        const double cx = ky * vz - kz * vy, cy = kz * vx - kx * vz, cz = kx * vy - ky * vx;
        v = pVec(float(vx * c + cx * s + kx * dot * (1.0 - c)), float(vy * c + cy * s + ky * dot * (1.0 - c)),
                 float(vz * c + cz * s + kz * dot * (1.0 - c)));
    };
    rotate(a);
    rotate(b);
}

// Context views.

namespace {
// Scripts set the same kinds of domain every step: copied over in place.
void Assign(std::unique_ptr<pDomain>& slot, const pDomain& domain)
{
    // copyInto reports false when the slot holds another kind of domain; only then is a new object
    // allocated.
    if (!slot || !domain.copyInto(*slot))
        slot = domain.copy();
}
} // namespace

void PContextSourceState_t::Velocity(const pDomain& domain)
{
    Assign(PS->SrcSt.Vel, domain);
}

void PContextSourceState_t::RotVelocity(const pDomain& domain)
{
    Assign(PS->SrcSt.RotVel, domain);
}

void PContextSourceState_t::RotVelocity(const pVec& velocity)
{
    // The temporary point may end with this statement because Assign stores a copy of it.
    Assign(PS->SrcSt.RotVel, PDPoint(velocity));
}

// Sigma scales the normal deviate drawn in PASource, so particles can be born with an age below
// the mean, even a negative one.
void PContextSourceState_t::StartingAge(float age, float sigma)
{
    PS->SrcSt.Age = age;
    PS->SrcSt.AgeSigma = sigma;
}

// Fetching the group first means an invalid selection throws before the action touches anything.
// Passing the full range satisfies OnlyWholeList.
void PContextActions_t::Send(PActionBase& action)
{
    ParticleGroup& group = PS->current("Action");
    action.dt = PS->dt;
    action.PS = PS;
    action.Execute(group, 0, group.size());
}

void PContextActions_t::Source(float particleRate, const pDomain& positions)
{
    PASource a;
    // Borrowing the address is enough, as the action finishes inside Send and is then discarded.
    a.position = &positions;
    a.particle_rate = particleRate;
    Send(a);
}

void PContextActions_t::Gravity(const pVec& direction)
{
    PAGravity a;
    a.direction = direction;
    Send(a);
}

void PContextActions_t::Damping(const pVec& damping, float vlow, float vhigh)
{
    PADamping a;
    a.damping = damping;
    // The limits are squared here because Execute compares them with squared speeds; the sign of
    // an argument is therefore lost.
    a.vlowSqr = vlow * vlow;
    a.vhighSqr = vhigh * vhigh;
    Send(a);
}

void PContextActions_t::TargetVelocity(const pVec& velocity, float scale)
{
    PATargetVelocity a;
    a.velocity = velocity;
    a.scale = scale;
    Send(a);
}

void PContextActions_t::SpeedLimit(float minSpeed, float maxSpeed)
{
    PASpeedLimit a;
    a.min_speed = minSpeed;
    a.max_speed = maxSpeed;
    Send(a);
}

void PContextActions_t::Bounce(float friction, float resilience, float cutoff, const pDomain& domain)
{
    PABounce a;
    a.position = &domain;
    a.oneMinusFriction = 1.0f - friction;
    a.resilience = resilience;
    a.cutoffSqr = cutoff * cutoff;
    Send(a);
}

void PContextActions_t::Sink(bool killInside, const pDomain& domain)
{
    PASink a;
    a.kill_inside = killInside;
    a.position = &domain;
    Send(a);
}

void PContextActions_t::KillOld(float ageLimit, bool killLessThan)
{
    PAKillOld a;
    a.age_limit = ageLimit;
    a.kill_less_than = killLessThan;
    Send(a);
}

void PContextActions_t::Move(bool moveVelocity, bool moveRotation)
{
    PAMove a;
    a.move_velocity = moveVelocity;
    a.move_rotational_velocity = moveRotation;
    Send(a);
}

// Returns the index of the first new group, with the others following it in order. It does not
// select one, so CurrentGroup must still be called. Growing the vector can move the groups, which
// ends the validity of pointers from CurrentGroupPtr.
int PContextParticleGroup_t::GenParticleGroups(int count, unsigned long maxParticles)
{
    if (count < 0)
        throw PErrParticleGroup("Invalid particle group number " + std::to_string(count + 1));
    const int first = int(PS->groups.size());
    for (int k = 0; k < count; ++k) {
        PS->groups.emplace_back();
        PS->groups.back().SetMaxParticles(maxParticles);
    }
    return first;
}

void PContextParticleGroup_t::CurrentGroup(int index)
{
    // The index is checked before it is stored, so a refused call keeps the earlier selection. The
    // message counts from one: index 3 is reported as 4.
    if (index < 0 || index >= int(PS->groups.size()))
        throw PErrParticleGroup("Invalid particle group number " + std::to_string(index + 1));
    PS->pgroup_id = index;
}

// Counts the particles in the current group, not the groups; GroupCount gives the latter.
unsigned PContextParticleGroup_t::GetGroupCount()
{
    return unsigned(PS->current("GetGroupCount").size());
}

// The callback belongs to the current group alone. The data pointer is kept as given, so it must
// stay valid as long as births can occur.
void PContextParticleGroup_t::BirthCallback(BirthCallback_t callback, void* data)
{
    PS->current("BirthCallback").SetBirthCallback(callback, data);
}

std::size_t PContextParticleGroup_t::GetParticlePointer(float*& first, unsigned long& stride, unsigned long& position,
                                                        unsigned long& positionB, unsigned long& size,
                                                        unsigned long& velocity, unsigned long& velocityB,
                                                        unsigned long& color, unsigned long& alpha, unsigned long& age,
                                                        unsigned long& up, unsigned long& rvel, unsigned long& upB,
                                                        unsigned long& mass, unsigned long& data,
                                                        unsigned long& technique)
{
    ParticleGroup& group = PS->current("GetParticlePointer");
    if (group.size() == 0)
        throw PErrParticleGroup("GetParticlePointer called on empty particle group.");
    // The pointer refers to the group's own storage and goes stale when adding particles makes the
    // list reallocate.
    first = reinterpret_cast<float*>(group.data());
    // The stride is 0 for a single particle, so it cannot be used as the particle's size.
    stride = group.size() >= 2 ? 37 : 0;
    // These offsets count float slots and must follow the member order of Particle_t: vel starts
    // at 3 after the three floats of pos, and alpha is at 9 after color. Slots 34 and 36 hold
    // integers, not floats.
    position = 0;
    positionB = 24;
    size = 12;
    velocity = 3;
    velocityB = 27;
    color = 6;
    alpha = 9;
    age = 10;
    up = 15;
    rvel = 21;
    upB = 30;
    mass = 33;
    data = 34;
    technique = 36;
    return group.size();
}

// Unlike current(), this returns null when no valid group is selected, so callers can ask without
// catching an exception.
const ParticleGroup* PContextParticleGroup_t::CurrentGroupPtr() const
{
    if (PS->pgroup_id < 0 || PS->pgroup_id >= int(PS->groups.size()))
        return nullptr;
    return &PS->groups[std::size_t(PS->pgroup_id)];
}

// PContextBase is a virtual base, so this class constructs it, once and before the views. PS is
// thus already set when it is passed on, and the views all work on the same state.
ParticleContext_t::ParticleContext_t()
    : PContextBase(new PInternalState_t)
    , PContextSourceState_t(PS)
    , PContextActions_t(PS)
    , PContextParticleGroup_t(PS)
{}

// The context is the sole owner of the state; the views only hold the pointer. Copying is
// disabled, so the state is not deleted twice.
ParticleContext_t::~ParticleContext_t()
{
    delete PS;
}

} // namespace PAPI
