#pragma once

// The particle engine: domains of 3-D space, particle groups and the
// actions that emit, push, bounce and remove particles, one time step at a
// time. Every random number comes from the context's NL_LFSR, so a context
// run from its start always yields the same particles. Pure: no Qt, no
// scene. One thread at a time per context.

#include "Service/Effects/NL_LFSR.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace PAPI {

struct pVec
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    pVec() = default;
    pVec(float px, float py, float pz)
        : x(px)
        , y(py)
        , z(pz)
    {}

    pVec operator+(const pVec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    pVec operator-(const pVec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    pVec operator-() const { return {-x, -y, -z}; }
    pVec operator*(float s) const { return {x * s, y * s, z * s}; }
    pVec operator/(float s) const { return {x / s, y / s, z / s}; }
    pVec& operator+=(const pVec& o) { return *this = *this + o; }
    pVec& operator-=(const pVec& o) { return *this = *this - o; }
    pVec& operator*=(float s) { return *this = *this * s; }
    // Dot product.
    float operator*(const pVec& o) const { return x * o.x + y * o.y + z * o.z; }
    // Cross product.
    pVec operator^(const pVec& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    bool operator==(const pVec& o) const { return x == o.x && y == o.y && z == o.z; }
    float length2() const { return x * x + y * y + z * z; }
    float length() const;
};

inline const pVec P000(0.0f, 0.0f, 0.0f);
inline const pVec P010(0.0f, 1.0f, 0.0f);
inline const pVec P111(1.0f, 1.0f, 1.0f);
inline const pVec vHalf(0.5f, 0.5f, 0.5f);

// Errors of the engine; the message is the text a debug line shows.
class PError_t : public std::runtime_error
{
public:
    explicit PError_t(const std::string& message)
        : std::runtime_error(message)
    {}
};
class PErrInvalidValue : public PError_t
{
    using PError_t::PError_t;
};
class PErrInternalError : public PError_t
{
    using PError_t::PError_t;
};
class PErrParticleGroup : public PError_t
{
    using PError_t::PError_t;
};

// A uniform number in [0, 1]: 16 bits over 65535, worked in double.
float Uniform(NL_LFSR& generator);

// A region of space: a random point of itself, and whether a point lies in
// it. Immutable.
class pDomain
{
public:
    virtual ~pDomain() = default;
    virtual bool Within(const pVec& q) const = 0;
    virtual pVec Generate(NL_LFSR& generator) const = 0;
    virtual std::unique_ptr<pDomain> copy() const = 0;
    // Copies itself over to when to is of its own kind (no allocation).
    virtual bool copyInto(pDomain& to) const = 0;

protected:
    template <class D>
    static bool CopyOver(const D& from, pDomain& to)
    {
        if (typeid(to) != typeid(D))
            return false;
        static_cast<D&>(to) = from;
        return true;
    }
};

class PDPoint : public pDomain
{
public:
    explicit PDPoint(const pVec& p)
        : m_p(p)
    {}
    bool Within(const pVec& q) const override { return q == m_p; }
    pVec Generate(NL_LFSR&) const override { return m_p; }
    std::unique_ptr<pDomain> copy() const override { return std::make_unique<PDPoint>(*this); }
    bool copyInto(pDomain& to) const override { return CopyOver(*this, to); }

private:
    pVec m_p;
};

// The ray from e0 through e1 (Within); points between them (Generate).
class PDLine : public pDomain
{
public:
    PDLine(const pVec& e0, const pVec& e1);
    bool Within(const pVec& q) const override;
    pVec Generate(NL_LFSR& generator) const override;
    std::unique_ptr<pDomain> copy() const override { return std::make_unique<PDLine>(*this); }
    bool copyInto(pDomain& to) const override { return CopyOver(*this, to); }

private:
    pVec m_p0, m_vec, m_dir;
    float m_len = 0.0f;
};

// The half space on the side the normal points to, plane included.
class PDPlane : public pDomain
{
public:
    PDPlane(const pVec& p, const pVec& normal);
    bool Within(const pVec& q) const override;
    pVec Generate(NL_LFSR&) const override { return m_p; }
    std::unique_ptr<pDomain> copy() const override { return std::make_unique<PDPlane>(*this); }
    bool copyInto(pDomain& to) const override { return CopyOver(*this, to); }
    const pVec& normal() const { return m_nrm; }
    float offset() const { return m_D; }

private:
    pVec m_p, m_nrm;
    float m_D = 0.0f;
};

class PDRectangle : public pDomain
{
public:
    PDRectangle(const pVec& corner, const pVec& u, const pVec& v);
    bool Within(const pVec& q) const override;
    pVec Generate(NL_LFSR& generator) const override;
    std::unique_ptr<pDomain> copy() const override { return std::make_unique<PDRectangle>(*this); }
    bool copyInto(pDomain& to) const override { return CopyOver(*this, to); }

private:
    pVec m_o, m_u, m_v, m_N, m_s1, m_s2;
};

// The radii may come in either order; a negative one is refused.
class PDDisc : public pDomain
{
public:
    PDDisc(const pVec& centre, const pVec& normal, float outerRadius, float innerRadius = 0.0f);
    bool Within(const pVec& q) const override;
    pVec Generate(NL_LFSR& generator) const override;
    std::unique_ptr<pDomain> copy() const override { return std::make_unique<PDDisc>(*this); }
    bool copyInto(pDomain& to) const override { return CopyOver(*this, to); }

private:
    pVec m_p, m_nrm, m_u, m_v;
    float m_radIn = 0.0f, m_radOut = 0.0f;
};

class PDBox : public pDomain
{
public:
    PDBox(const pVec& e0, const pVec& e1);
    bool Within(const pVec& q) const override;
    pVec Generate(NL_LFSR& generator) const override;
    std::unique_ptr<pDomain> copy() const override { return std::make_unique<PDBox>(*this); }
    bool copyInto(pDomain& to) const override { return CopyOver(*this, to); }
    const pVec& low() const { return m_p0; }
    const pVec& high() const { return m_p1; }

private:
    pVec m_p0, m_p1, m_dif;
};

class PDCylinder : public pDomain
{
public:
    PDCylinder(const pVec& e0, const pVec& e1, float outerRadius, float innerRadius = 0.0f);
    bool Within(const pVec& q) const override;
    pVec Generate(NL_LFSR& generator) const override;
    std::unique_ptr<pDomain> copy() const override { return std::make_unique<PDCylinder>(*this); }
    bool copyInto(pDomain& to) const override { return CopyOver(*this, to); }

protected:
    pVec m_apex, m_axis, m_u, m_v;
    float m_radIn = 0.0f, m_radOut = 0.0f, m_axisLenInvSqr = 0.0f;
};

class PDCone : public PDCylinder
{
public:
    PDCone(const pVec& apex, const pVec& baseCentre, float outerRadius, float innerRadius = 0.0f)
        : PDCylinder(apex, baseCentre, outerRadius, innerRadius)
    {}
    bool Within(const pVec& q) const override;
    pVec Generate(NL_LFSR& generator) const override;
    std::unique_ptr<pDomain> copy() const override { return std::make_unique<PDCone>(*this); }
    bool copyInto(pDomain& to) const override { return CopyOver(*this, to); }
};

class PDSphere : public pDomain
{
public:
    PDSphere(const pVec& centre, float outerRadius, float innerRadius = 0.0f);
    bool Within(const pVec& q) const override;
    pVec Generate(NL_LFSR& generator) const override;
    std::unique_ptr<pDomain> copy() const override { return std::make_unique<PDSphere>(*this); }
    bool copyInto(pDomain& to) const override { return CopyOver(*this, to); }

private:
    pVec m_ctr;
    float m_radIn = 0.0f, m_radOut = 0.0f;
    bool m_thin = false;
};

// One particle: 37 float-sized slots, at the positions GetParticlePointer
// reports. The technique is a handle; 0 is none.
struct Particle_t
{
    pVec pos;
    pVec vel;
    pVec color;
    float alpha = 1.0f;
    float age = 0.0f;
    float spare = 0.0f;
    pVec size;
    pVec up;
    pVec side;
    pVec rvel;
    pVec posB;
    pVec velB;
    pVec upB;
    float mass = 1.0f;
    std::int32_t data = 0;
    bool resting = false;
    std::uint32_t technique = 0;
};
static_assert(sizeof(Particle_t) == 37 * sizeof(float), "a particle is 37 float slots");

using BirthCallback_t = void (*)(Particle_t& particle, void* data);

// The particles of a group in one contiguous list. Removing one moves the
// last one into its place, so order changes but nothing reallocates.
class ParticleGroup
{
public:
    std::size_t size() const { return m_list.size(); }
    unsigned long GetMaxParticles() const { return m_max; }
    // A group holding more keeps its first ones. Room is taken as the group
    // grows, so a huge maximum costs nothing until particles exist.
    void SetMaxParticles(unsigned long maximum);
    void SetBirthCallback(BirthCallback_t callback, void* data)
    {
        m_callback = callback;
        m_callbackData = data;
    }
    // False, adding nothing, when the group is full.
    bool Add(const pVec& pos, const pVec& posB, const pVec& up, const pVec& vel, const pVec& rvel, const pVec& size,
             const pVec& color, float alpha, float age, float mass, std::int32_t data, std::uint32_t technique);
    void Remove(std::size_t i);
    Particle_t& operator[](std::size_t i) { return m_list[i]; }
    const Particle_t& operator[](std::size_t i) const { return m_list[i]; }
    Particle_t* data() { return m_list.data(); }
    const std::vector<Particle_t>& particles() const { return m_list; }

private:
    std::vector<Particle_t> m_list;
    unsigned long m_max = 0;
    BirthCallback_t m_callback = nullptr;
    void* m_callbackData = nullptr;
};

// What new particles are born with. Copies copy every domain.
struct PInternalSourceState_t
{
    PInternalSourceState_t();
    PInternalSourceState_t(const PInternalSourceState_t& other);
    PInternalSourceState_t& operator=(const PInternalSourceState_t& other);

    std::unique_ptr<pDomain> Up, Vel, RotVel, VertexB, Size, Color, Alpha;
    float Age = 0.0f;
    float AgeSigma = 0.0f;
    float Mass = 1.0f;
    bool vertexB_tracks = true;
    std::uint32_t technique = 0;
};

struct PInternalState_t
{
    PInternalSourceState_t SrcSt;
    NL_LFSR generator{0};
    float dt = 1.0f;
    std::vector<ParticleGroup> groups;
    int pgroup_id = -1;

    // The current group; throws when there is none.
    ParticleGroup& current(const char* what);
};

// Actions run at once, inside the call that makes them: the domain they are
// given is borrowed for that call.
class PActionBase
{
public:
    virtual ~PActionBase() = default;
    virtual void Execute(ParticleGroup& group, std::size_t first, std::size_t last) = 0;

    float dt = 1.0f;
    PInternalState_t* PS = nullptr;
};

class PASource : public PActionBase
{
public:
    void Execute(ParticleGroup& group, std::size_t first, std::size_t last) override;
    const pDomain* position = nullptr;
    float particle_rate = 0.0f;
};

class PAGravity : public PActionBase
{
public:
    void Execute(ParticleGroup& group, std::size_t first, std::size_t last) override;
    pVec direction;
};

class PADamping : public PActionBase
{
public:
    void Execute(ParticleGroup& group, std::size_t first, std::size_t last) override;
    pVec damping;
    float vlowSqr = 0.0f, vhighSqr = 0.0f;
};

class PATargetVelocity : public PActionBase
{
public:
    void Execute(ParticleGroup& group, std::size_t first, std::size_t last) override;
    pVec velocity;
    float scale = 0.0f;
};

class PASpeedLimit : public PActionBase
{
public:
    void Execute(ParticleGroup& group, std::size_t first, std::size_t last) override;
    float min_speed = 0.0f, max_speed = 0.0f;
};

class PABounce : public PActionBase
{
public:
    void Execute(ParticleGroup& group, std::size_t first, std::size_t last) override;
    const pDomain* position = nullptr;
    float oneMinusFriction = 1.0f, resilience = 0.0f, cutoffSqr = 0.0f;
};

class PASink : public PActionBase
{
public:
    void Execute(ParticleGroup& group, std::size_t first, std::size_t last) override;
    bool kill_inside = false;
    const pDomain* position = nullptr;
};

class PAKillOld : public PActionBase
{
public:
    void Execute(ParticleGroup& group, std::size_t first, std::size_t last) override;
    float age_limit = 0.0f;
    bool kill_less_than = false;
};

class PAMove : public PActionBase
{
public:
    void Execute(ParticleGroup& group, std::size_t first, std::size_t last) override;
    bool move_velocity = true, move_rotational_velocity = false;
};

// Rotates a and b by |w| about w (right-handed), in double; nothing for a
// tiny w.
void applyRotationVelocity(const pVec& w, pVec& a, pVec& b);

class PContextBase
{
public:
    explicit PContextBase(PInternalState_t* state)
        : PS(state)
    {}

protected:
    PInternalState_t* PS;
};

class PContextSourceState_t : public virtual PContextBase
{
public:
    using PContextBase::PContextBase;
    void Velocity(const pDomain& domain);
    void RotVelocity(const pDomain& domain);
    void RotVelocity(const pVec& velocity);
    void StartingAge(float age, float sigma);
};

class PContextActions_t : public virtual PContextBase
{
public:
    using PContextBase::PContextBase;
    void Source(float particleRate, const pDomain& positions);
    void Gravity(const pVec& direction);
    void Damping(const pVec& damping, float vlow, float vhigh);
    void TargetVelocity(const pVec& velocity, float scale);
    void SpeedLimit(float minSpeed, float maxSpeed);
    void Bounce(float friction, float resilience, float cutoff, const pDomain& domain);
    void Sink(bool killInside, const pDomain& domain);
    void KillOld(float ageLimit, bool killLessThan);
    void Move(bool moveVelocity, bool moveRotation);

private:
    void Send(PActionBase& action);
};

class PContextParticleGroup_t : public virtual PContextBase
{
public:
    using PContextBase::PContextBase;
    int GenParticleGroups(int count, unsigned long maxParticles);
    void CurrentGroup(int index);
    int CurrentGroupIndex() const { return PS->pgroup_id; }
    int GroupCount() const { return int(PS->groups.size()); }
    unsigned GetGroupCount();
    void BirthCallback(BirthCallback_t callback, void* data);
    // The current group's particles: a pointer to the first, the stride and
    // each field's place in float slots. Throws on an empty group.
    std::size_t GetParticlePointer(float*& first, unsigned long& stride, unsigned long& position,
                                   unsigned long& positionB, unsigned long& size, unsigned long& velocity,
                                   unsigned long& velocityB, unsigned long& color, unsigned long& alpha,
                                   unsigned long& age, unsigned long& up, unsigned long& rvel, unsigned long& upB,
                                   unsigned long& mass, unsigned long& data, unsigned long& technique);
    // The current group itself, or null.
    const ParticleGroup* CurrentGroupPtr() const;
};

// One simulation: its groups, source state and generator.
class ParticleContext_t : public PContextSourceState_t,
                          public PContextActions_t,
                          public PContextParticleGroup_t
{
public:
    ParticleContext_t();
    ~ParticleContext_t();
    ParticleContext_t(const ParticleContext_t&) = delete;
    ParticleContext_t& operator=(const ParticleContext_t&) = delete;

    NL_LFSR& generator() { return PS->generator; }
    const PInternalState_t& state() const { return *PS; }
};

} // namespace PAPI
