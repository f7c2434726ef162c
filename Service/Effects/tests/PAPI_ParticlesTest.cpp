/*
 * Pins down the particle engine's domains, error texts, actions and whole contexts. Many checks
 * rest on the generator being a plain value: a copy, or a twin with the same seed, replays the
 * same numbers, so a test can predict a point or compare states to count draws. EngineGroup gives
 * the action tests a context with a ready group, filled by Put with known particles or by Source
 * with drawn ones. A change in the number or order of the engine's draws breaks tests here even
 * when the shapes stay right.
 */
#include "Service/Effects/PAPI_Particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

using namespace PAPI;

namespace {

// Catches PError_t alone, so an exception of another type escapes and fails the test. The fallback
// text turns a missing throw into a readable string mismatch.
std::string EngineMessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const PError_t& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// A context with one current group of the given capacity.
struct EngineGroup
{
    explicit EngineGroup(unsigned long capacity)
    {
        c.CurrentGroup(c.GenParticleGroups(1, capacity));
    }
    // The context hands out a pointer to const, while the tests also add particles and run actions
    // directly. The group is looked up on each call, not kept.
    ParticleGroup& group() { return const_cast<ParticleGroup&>(*c.CurrentGroupPtr()); }
    void Put(const pVec& pos, const pVec& vel = P000, float age = 0.0f)
    {
        // The size before the add goes in as the particle's data, numbering particles from 0 in
        // order of Put. The sink check reads these numbers to see who moved where.
        group().Add(pos, pos, P010, vel, P000, P111, P111, 1.0f, age, 1.0f, int(group().size()), 0);
    }
    ParticleContext_t c;
};

} // namespace

TEST(PAPI_Domains, answer_within_and_generate_as_their_table_says)
{
    NL_LFSR gen(5);
    // The corners mix low and high: x runs from 1 down to 0 and y from 5 down to 2, so each axis
    // has to be sorted on its own.
    const PDBox box(pVec(1, 5, 0), pVec(0, 2, 3));
    EXPECT_EQ(box.low(), pVec(0, 2, 0));
    EXPECT_EQ(box.high(), pVec(1, 5, 3));
    EXPECT_TRUE(box.Within(pVec(1, 2, 3))) << "bounds included";
    EXPECT_FALSE(box.Within(pVec(0.5f, 1.9f, 1)));

    // A sphere's radii in either order are the same solid ball.
    const PDSphere ab(P000, 2, 0), ba(P000, 0, 2);
    // Twin generators: the points can only match pairwise if both radius orders make the same
    // draws and use them alike.
    NL_LFSR g1(9), g2(9);
    for (int k = 0; k < 20; ++k) {
        const pVec p = ab.Generate(g1);
        EXPECT_EQ(p, ba.Generate(g2));
        EXPECT_LE(p.length(), 2.0001f);
    }
    // Equal radii leave a shell without thickness, so each point lies at distance 1 from the
    // centre, up to rounding.
    const PDSphere thin(pVec(1, 1, 1), 1, 1);
    for (int k = 0; k < 20; ++k)
        EXPECT_NEAR((thin.Generate(gen) - pVec(1, 1, 1)).length(), 1.0f, 1e-5f);

    // Both radii are 0, which shrinks the disc to its centre; the comparison is exact.
    const PDDisc dot(pVec(3, 4, 5), pVec(0, 0, 1), 0, 0);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(dot.Generate(gen), pVec(3, 4, 5));

    // The edges' cross product is (0, 0, 1), so z = -10 is behind the rectangle and z = 10 in
    // front. Depth has no limit, but x = 1.5 exceeds the first edge.
    const PDRectangle rect(P000, pVec(1, 0, 0), pVec(0, 1, 0));
    EXPECT_TRUE(rect.Within(pVec(0.5f, 0.5f, -10))) << "behind the plane";
    EXPECT_FALSE(rect.Within(pVec(0.5f, 0.5f, 10))) << "in front";
    EXPECT_FALSE(rect.Within(pVec(1.5f, 0.5f, -10))) << "outside the projection";

    const PDLine line(P000, pVec(1, 1, 0));
    EXPECT_TRUE(line.Within(pVec(3, 3, 0))) << "beyond the second end on the ray";
    EXPECT_FALSE(line.Within(pVec(3, 2, 0)));

    // A point and a plane draw nothing.
    NL_LFSR before = gen;
    PDPoint(pVec(1, 2, 3)).Generate(gen);
    EXPECT_EQ(PDPlane(pVec(0, 2, 0), pVec(0, 5, 0)).Generate(gen), pVec(0, 2, 0));
    EXPECT_EQ(gen.GetState(), before.GetState());
    // Within accepts the side the normal points to: above y = 2 the point at 3 is in and the one
    // at 1 is out. The normal's length of 5 plays no part.
    EXPECT_TRUE(PDPlane(pVec(0, 2, 0), pVec(0, 5, 0)).Within(pVec(0, 3, 0)));
    EXPECT_FALSE(PDPlane(pVec(0, 2, 0), pVec(0, 5, 0)).Within(pVec(0, 1, 0)));

    // Two generators alike give the same point.
    NL_LFSR a(77), b(77);
    EXPECT_EQ(PDCone(P000, pVec(0, 2, 0), 1, 0.5f).Generate(a), PDCone(P000, pVec(0, 2, 0), 1, 0.5f).Generate(b));
}

TEST(PAPI_Domains, a_box_draws_z_first_and_a_rectangle_gives_its_first_number_to_the_second_edge)
{
    NL_LFSR gen(3), replay(3);
    // Declarators in one statement are initialised from left to right, so u1 is surely the first
    // draw. As arguments of a single call their order would be open.
    const float u1 = Uniform(replay), u2 = Uniform(replay), u3 = Uniform(replay);
    // The sides 1, 10 and 100 show which draw went to which axis: z is 100 times the first, x the
    // plain third.
    const pVec p = PDBox(P000, pVec(1, 10, 100)).Generate(gen);
    EXPECT_FLOAT_EQ(p.x, u3);
    EXPECT_FLOAT_EQ(p.y, 10 * u2);
    EXPECT_FLOAT_EQ(p.z, 100 * u1);
    // Both generators have made three draws by now, so replay stands where gen does and yields the
    // two numbers the rectangle takes next.
    const float v1 = Uniform(replay), v2 = Uniform(replay);
    const pVec q = PDRectangle(P000, pVec(1, 0, 0), pVec(0, 10, 0)).Generate(gen);
    EXPECT_FLOAT_EQ(q.x, v2);
    EXPECT_FLOAT_EQ(q.y, 10 * v1);
}

TEST(PAPI_Errors, carry_the_engines_messages)
{
    EXPECT_EQ(EngineMessageOf([] { PDSphere(P000, -1); }), "Can't have negative radius.");
    EXPECT_EQ(EngineMessageOf([] { PDDisc(P000, P010, 1, -1); }), "Can't have negative radius.");
    EXPECT_EQ(EngineMessageOf([] { PDCylinder(P000, P010, -2, 1); }), "Can't have negative radius.");
    EXPECT_EQ(EngineMessageOf([] { PDCone(P000, P010, 1, -1); }), "Can't have negative radius.");
    EXPECT_EQ(EngineMessageOf([] {
                  ParticleContext_t c;
                  c.GenParticleGroups(2, 10);
                  // Two groups are numbered 0 and 1, so 2 is the first invalid number. The message
                  // reports it plus one, hence 3.
                  c.CurrentGroup(2);
              }),
              "Invalid particle group number 3");
    EXPECT_EQ(EngineMessageOf([] {
                  ParticleContext_t c;
                  // A negative count gets the same text, again plus one: -1 becomes 0.
                  c.GenParticleGroups(-1, 10);
              }),
              "Invalid particle group number 0");
    EXPECT_EQ(EngineMessageOf([] {
                  ParticleContext_t c;
                  c.GetGroupCount();
              }),
              "GetGroupCount: Invalid particle group number");
    EXPECT_EQ(EngineMessageOf([] {
                  EngineGroup g(4);
                  float* first = nullptr;
                  unsigned long s, a, b, c, d, e, f, h, i, j, k, l, m, n, o;
                  g.c.GetParticlePointer(first, s, a, b, c, d, e, f, h, i, j, k, l, m, n, o);
              }),
              "GetParticlePointer called on empty particle group.");
    // Source, sink and kill-old only run on a whole list.
    EngineGroup g(10);
    // With two particles in the group, the range 0 to 1 used below leaves one out.
    g.Put(P000);
    g.Put(P111);
    const PDPoint origin(P000);
    PASource source;
    // Execute is called directly here, so the domains and the source's link to the context's state
    // are set by hand. They are plain pointers: origin and g must outlive the runs.
    source.position = &origin;
    source.PS = const_cast<PInternalState_t*>(&g.c.state());
    PASink sink;
    sink.position = &origin;
    PAKillOld kill;
    for (PActionBase* action : std::initializer_list<PActionBase*>{&source, &sink, &kill}) {
        try {
            action->Execute(g.group(), 0, 1);
            ADD_FAILURE() << "a partial range ran";
        } catch (const PErrInternalError& e) {
            EXPECT_STREQ(e.what(), "Can only be done on whole list");
        }
    }
}

TEST(PAPI_Actions, a_source_emits_its_rate_and_always_draws_once)
{
    // Which first draws fall below 0.5 decides 2 or 3 for a rate of 2.5.
    for (unsigned seed = 1; seed < 40; ++seed) {
        EngineGroup g(100);
        g.c.generator().setSeed(seed);
        // Copied after seeding and before Source runs, so the first number of replay is the one
        // Source compares with the fraction.
        NL_LFSR replay = g.c.generator();
        const float r = Uniform(replay);
        g.c.Source(2.5f, PDPoint(P000));
        // A rate of 2.5 is 2 sure births plus one with chance 0.5: a draw of 0.3 gives 3
        // particles, 0.7 gives 2.
        EXPECT_EQ(g.c.GetGroupCount(), r < 0.5f ? 3u : 2u) << seed;
    }
    EngineGroup whole(100);
    NL_LFSR replay = whole.c.generator();
    whole.c.Source(3.0f, PDPoint(P000));
    EXPECT_EQ(whole.c.GetGroupCount(), 3u);
    // One draw for the rate, then pairs for each particle's age until one
    // falls inside the unit circle.
    replay.get16Bits();
    for (int k = 0; k < 3; ++k) {
        float x = 0, y = 0, q = 0;
        do {
            x = 2 * Uniform(replay) - 1;
            y = 2 * Uniform(replay) - 1;
            q = x * x + y * y;
        } while (q <= 0 || q > 1);
    }
    // Equal states show that nothing else drew: the point position and the untouched birth
    // settings cost no numbers.
    EXPECT_EQ(whole.c.generator().GetState(), replay.GetState());

    EngineGroup nearlyFull(10);
    for (int k = 0; k < 9; ++k)
        nearlyFull.Put(P000);
    // Nine of ten places are taken, so a rate of 5 is cut to the one place left.
    nearlyFull.c.Source(5.0f, PDPoint(P000));
    EXPECT_EQ(nearlyFull.c.GetGroupCount(), 10u);
}

TEST(PAPI_Actions, births_take_the_velocity_domain_set_last_of_whatever_kind)
{
    // A line over a line is copied in place, a sphere over it replaces it,
    // a point over the sphere replaces it again.
    EngineGroup g(10);
    const pVec a(1, 2, 3), b(-4, 0, 5);
    // A line with both ends equal gives that point whatever is drawn, so the birth velocity can be
    // compared exactly.
    g.c.Velocity(PDLine(a, a));
    g.c.Source(1.0f, PDPoint(P000));
    g.c.Velocity(PDLine(b, b));
    g.c.Source(1.0f, PDPoint(P000));
    // Equal radii of 2 mark this birth by its speed, as its direction is random.
    g.c.Velocity(PDSphere(P000, 2.0f, 2.0f));
    g.c.Source(1.0f, PDPoint(P000));
    g.c.Velocity(PDPoint(a));
    g.c.Source(1.0f, PDPoint(P000));
    // Each Source call adds one particle and nothing is removed, so the index is the order of
    // birth.
    const auto& born = g.c.CurrentGroupPtr()->particles();
    ASSERT_EQ(born.size(), 4u);
    EXPECT_EQ(born[0].vel, a);
    EXPECT_EQ(born[1].vel, b);
    EXPECT_NEAR(born[2].vel.length(), 2.0f, 1e-5f);
    EXPECT_EQ(born[3].vel, a);
}

TEST(PAPI_Actions, a_bounce_without_resilience_rests_the_particle_on_the_plane)
{
    const PDPlane floor(pVec(0, 0, 0), pVec(0, 1, 0));
    EngineGroup g(4);
    g.Put(pVec(0, 0.5f, 0), pVec(2, -1, 0));  // fast along the floor
    g.Put(pVec(5, 0.5f, 0), pVec(0.05f, -1, 0)); // under the cut-off
    g.c.Bounce(0.5f, 0.0f, 0.1f, floor);
    const Particle_t& fast = g.group()[0];
    EXPECT_FLOAT_EQ(fast.pos.y, 0.0f);
    // From y = 0.5 at speed -1 the floor is met after half a step, and x = 0 + 2 * 0.5 = 1. Bounce
    // places the particle there itself, without a Move.
    EXPECT_FLOAT_EQ(fast.pos.x, 1.0f);
    EXPECT_FLOAT_EQ(fast.vel.x, 1.0f) << "tangential speed times 1 - friction";
    EXPECT_FLOAT_EQ(fast.vel.y, 0.0f);
    EXPECT_TRUE(fast.resting);
    EXPECT_FLOAT_EQ(g.group()[1].vel.x, 0.05f) << "slower than the cut-off: no friction";
    g.c.Gravity(pVec(0, -1, 0));
    EXPECT_FLOAT_EQ(g.group()[0].vel.y, 0.0f) << "a resting particle gains no speed";
    // One step at the slowed speed: x = 1 + 1 = 2.
    g.c.Move(true, false);
    EXPECT_FLOAT_EQ(g.group()[0].pos.x, 2.0f) << "but still moves";
}

TEST(PAPI_Actions, kill_sink_limit_and_move_do_what_they_say)
{
    EngineGroup old(10);
    for (float age : {10.0f, 59.0f, 60.0f, 61.0f, 5.0f})
        old.Put(P000, P000, age);
    // The limit itself counts as old: 60 and 61 go, while 10, 59 and 5 stay.
    old.c.KillOld(60, false);
    EXPECT_EQ(old.c.GetGroupCount(), 3u);
    // With true the younger ones go instead, and the limit itself stays: 5 is removed, 10 is kept.
    old.c.KillOld(10, true);
    ASSERT_EQ(old.c.GetGroupCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_GE(old.group()[i].age, 10.0f);
        EXPECT_LT(old.group()[i].age, 60.0f);
    }

    EngineGroup sink(10);
    sink.Put(pVec(5, 5, 5)); // outside: removed, the last takes its place
    sink.Put(pVec(0.5f, 0.5f, 0.5f));
    sink.Put(pVec(0.2f, 0.2f, 0.2f));
    sink.c.Sink(false, PDBox(P000, P111));
    ASSERT_EQ(sink.c.GetGroupCount(), 2u);
    // Particle 0 was removed and the last, number 2, filled its slot, so a removal does not keep
    // the order.
    EXPECT_EQ(sink.group()[0].data, 2);
    EXPECT_EQ(sink.group()[1].data, 1);

    EngineGroup limit(10);
    limit.Put(P000, pVec(3, 4, 0));
    limit.Put(P000, pVec(0.1f, 0, 0));
    limit.Put(P000, P000);
    // The speed of (3, 4, 0) is exactly 5, so it already sits on the upper limit and keeps its
    // length.
    limit.c.SpeedLimit(0, 5);
    EXPECT_FLOAT_EQ(limit.group()[0].vel.length(), 5.0f);
    EXPECT_FLOAT_EQ(limit.group()[1].vel.x, 0.1f) << "never speeds up";
    limit.c.SpeedLimit(2, 10);
    EXPECT_FLOAT_EQ(limit.group()[1].vel.x, 2.0f);
    // A zero velocity has no direction to stretch to the minimum of 2; dividing by its length
    // would give no usable number.
    EXPECT_EQ(limit.group()[2].vel, P000) << "at rest stays at rest";

    EngineGroup still(4);
    still.Put(pVec(1, 2, 3), pVec(1, 1, 1), 4.0f);
    // Both flags are off, yet the age still advances by one, from 4 to 5.
    still.c.Move(false, false);
    EXPECT_EQ(still.group()[0].pos, pVec(1, 2, 3));
    EXPECT_FLOAT_EQ(still.group()[0].age, 5.0f);

    float* first = nullptr;
    // Starts at 99 so that the 0 checked below must have been written by the call.
    unsigned long stride = 99, a, b, c, d, e, f, h, i, j, k, l, m, n, o;
    EXPECT_EQ(still.c.GetParticlePointer(first, stride, a, b, c, d, e, f, h, i, j, k, l, m, n, o), 1u);
    EXPECT_EQ(stride, 0u) << "one particle has stride 0";
    // Offsets count floats from first: a is where a position starts, so a + 1 is its y, 2.
    EXPECT_EQ(first[a + 1], 2.0f);
    EXPECT_EQ(first[i], 5.0f) << "age";
}

TEST(PAPI_Context, two_contexts_seeded_alike_give_identical_groups_after_a_hundred_mixed_steps)
{
    auto run = [](ParticleContext_t& c) {
        c.CurrentGroup(c.GenParticleGroups(1, 500));
        c.Velocity(PDSphere(P000, 0.3f, 0.1f));
        c.StartingAge(0, 2);
        for (int step = 0; step < 100; ++step) {
            // A rate of 3.7 gives 3 or 4 births a step, at most 400 in 100 steps, so the capacity
            // of 500 never cuts a birth short.
            c.Source(3.7f, PDBox(pVec(-5, 5, -1), pVec(5, 6, 1)));
            c.Gravity(pVec(0, -0.02f, 0));
            c.Damping(pVec(0.98f, 0.99f, 0.98f), 0, 1e6f);
            c.TargetVelocity(pVec(0.1f, -0.5f, 0), 0.05f);
            c.SpeedLimit(0.01f, 0.8f);
            c.Bounce(0.2f, 0.5f, 0.01f, PDPlane(pVec(0, -3, 0), pVec(0, 1, 0)));
            c.Sink(false, PDBox(pVec(-6, -4, -2), pVec(6, 7, 2)));
            c.KillOld(60, false);
            c.RotVelocity(pVec(0, 0, 0.1f));
            c.Move(true, true);
        }
    };
    ParticleContext_t one, two;
    run(one);
    run(two);
    const auto& a = one.CurrentGroupPtr()->particles();
    const auto& b = two.CurrentGroupPtr()->particles();
    // The sizes must match before memcmp, which reads a.size() particles from both lists.
    ASSERT_EQ(a.size(), b.size());
    // Keeps the comparison from passing on two empty or nearly empty groups.
    ASSERT_GT(a.size(), 50u);
    // Compares bytes and not values, so even 0.0 against -0.0 would count as a difference.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Particle_t)), 0);
}
