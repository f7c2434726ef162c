/*
 * Holds the entries of one composed frame in drawing order, and keeps the nested data, transition
 * helpers, deformations and bones that go with them until Clear. Single entries go into an ordered
 * set under LevelInfo::operator<, while particles sharing most of their fields arrive as a block
 * that is sorted once, on construction. When a list holds blocks, begin and end call Order, which
 * merges set and blocks into runs for the iterators; without blocks they walk the set itself. That
 * merge works only while operator<, Before and the packed keys in ParticleBlock::Sort express the
 * same order, so a change to one has to be made in the others. Iterators taken before an insertion
 * or a swap must not be used after it.
 */
#include "Service/Compositing/AS_DopeSheetRenderData.h"

#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

AS_DopeSheetRenderData::TransitionHelper::~TransitionHelper() = default;
AS_DopeSheetRenderData::TransitionHelperFactory::~TransitionHelperFactory() = default;

namespace {

unsigned PrimeOrderOfElementType(AS_DopeSheetLevelObj const* level)
{
    // A level that is not an AS_BaseLevelElement gives a null cast and counts as a normal element,
    // so it still sorts by depth.
    auto const* element = dynamic_cast<AS_BaseLevelElement const*>(level);
    int const type = element ? element->GetElementType() : AS_BaseLevelElement::eElementNormal;
    if (type == AS_BaseLevelElement::eElementNormal)
        return AS_DopeSheetRenderData::LevelInfo::kPrimeOrderElement;
    if (type == AS_BaseLevelElement::eElementType1)
        return AS_DopeSheetRenderData::LevelInfo::kPrimeOrderElementType1;
    return AS_DopeSheetRenderData::LevelInfo::kPrimeOrderOther;
}

} // namespace

namespace {

// z in 1024ths, rounded half up: the floor of ordinary depths without the
// library call (the same value). The step down for negative fractions is
// taken without a branch: depths of either sign come in no foreseeable turn.
double DepthUnits(float z)
{
    const double x = double(z) * 1024.0 + 0.5;
    // From 2^52 upwards a double has no fraction and might not fit the integer cast. Written as a
    // negated less-than, the test also sends NaN to the library call, since casting NaN to an
    // integer is undefined.
    if (!(std::fabs(x) < 4503599627370496.0))
        return std::floor(x);
    std::int64_t whole = static_cast<std::int64_t>(x);
    // The cast truncates toward zero, so a negative fraction lands one too high. For z = -0.001, x
    // is -0.524, whole becomes 0, 0 > -0.524 holds and the result is -1.
    whole -= static_cast<std::int64_t>(double(whole) > x);
    return double(whole);
}

} // namespace

float AS_DopeSheetRenderData::LevelInfo::QuantiseDepth(float z)
{
    // Rounding to a grid lets nearly equal depths compare equal, so that sub-order and index
    // decide: 1.0001 and 1.0002 both become 1.0. A tolerance in the comparison would not do,
    // because "nearly equal" is not transitive and a set needs a strict weak order.
    return static_cast<float>(DepthUnits(z) / 1024.0);
}

// The set uses this both to sort and to find duplicates: two entries of which neither precedes the
// other are the same entry to it, and the second is refused. Transitions come first, then grouped
// entries, then the rest by prime order, depth (elements only), sub-order and index.
bool AS_DopeSheetRenderData::LevelInfo::operator<(LevelInfo const& other) const
{
    if (m_transitionHelper && other.m_transitionHelper) {
        // Helpers of equal order do not settle it; the comparison goes on with the group and the
        // fields after it.
        if (m_transitionHelper->m_order != other.m_transitionHelper->m_order)
            return m_transitionHelper->m_order < other.m_transitionHelper->m_order;
    } else if (m_transitionHelper || other.m_transitionHelper) {
        return m_transitionHelper != nullptr;
    }

    // Inside a group the index alone decides, rising, and depth and sub-order are ignored. Group 0
    // means ungrouped and comes after all the numbered groups.
    if (m_group != 0 || other.m_group != 0) {
        if (m_group == 0 || other.m_group == 0)
            return m_group != 0;
        if (m_group != other.m_group)
            return m_group < other.m_group;
        return m_index < other.m_index;
    }

    unsigned const prime = CalculatePrimeOrder();
    unsigned const otherPrime = other.CalculatePrimeOrder();
    if (prime != otherPrime)
        return prime < otherPrime;

    if (prime == kPrimeOrderElement) {
        float const depth = QuantisedDepth();
        float const otherDepth = other.QuantisedDepth();
        if (depth != otherDepth)
            return depth < otherDepth;
    }

    if (m_subOrder != other.m_subOrder)
        return m_subOrder < other.m_subOrder;
    // Reversed on purpose against the grouped case: among ungrouped entries that tie so far, the
    // higher index comes first.
    return m_index > other.m_index;
}

unsigned AS_DopeSheetRenderData::LevelInfo::CalculatePrimeOrder() const
{
    // Tested before m_level is read, so an entry without a level is fine here. An entry with a
    // helper gets the same rank whatever its level is, and as that is not the element rank, its
    // depth plays no part.
    if (m_transitionHelper || !m_level)
        return kPrimeOrderOther;
    switch (m_level->GetLevelType()) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case eMediaLinkLevel:
    case ePageLevel:
        return PrimeOrderOfElementType(m_level);
    case eSoundLevel:
        return kPrimeOrderSound;
    case ePegLevel:
        return kPrimeOrderPeg;
    case eCameraLevel:
        return kPrimeOrderCamera;
    case eEffectLevel:
        // Effects carry their own rank in the entry, so an effect can be placed among the fixed
        // ranks of the other kinds.
        return static_cast<unsigned>(m_effectOrder);
    case eSkeletonLevel:
    case eBoneLevel:
        return kPrimeOrderSkeleton;
    default:
        return kPrimeOrderOther;
    }
}

bool AS_DopeSheetRenderData::LevelInfo::NeedDepthClipping() const
{
    if (!m_level)
        return false;
    switch (m_level->GetLevelType()) {
    case eVectorDrawingLevel:
    case eBitmapLevel:
    case eMediaLinkLevel:
    case eEffectLevel:
    case ePageLevel:
    case eSkeletonLevel:
    case eBoneLevel:
        return false;
    default:
        return true;
    }
}

AS_DopeSheetRenderData::AS_DopeSheetRenderData()
    : m_bones(new ShareableBoneCol)
{}

AS_DopeSheetRenderData::~AS_DopeSheetRenderData()
{
    // Clear frees the owned pointers but leaves a new, empty bone collection behind, which the
    // reset then gives up.
    Clear();
    m_bones.reset();
}

void AS_DopeSheetRenderData::Clear()
{
    for (AS_DopeSheetRenderData* nested : m_nested)
        delete nested;
    m_nested.clear();
    while (!m_transitionHelpers.empty()) {
        delete m_transitionHelpers.back();
        m_transitionHelpers.pop_back();
    }
    // Entries still held elsewhere keep their own collection; this data
    // starts an empty one.
    m_renderingList.clear();
    m_deformations.clear();
    m_bones = new ShareableBoneCol;
    m_boundingCube.Reset();
}

// The nested data stays owned by this one: the caller must not delete the pointer, and it is good
// until Clear or destruction. Merge hands it to the receiving data without moving the object.
AS_DopeSheetRenderData* AS_DopeSheetRenderData::CreateNestedRenderData()
{
    auto* nested = new AS_DopeSheetRenderData;
    nested->m_palettes = m_palettes;
    nested->m_sceneId = m_sceneId;
    nested->m_frame = m_frame;
    m_nested.push_back(nested);
    return nested;
}

AS_DopeSheetRenderData::DeformationPair* AS_DopeSheetRenderData::createDeformation()
{
    // Each pair has its own allocation, so the returned pointer stays good while the vector grows,
    // and also after Merge has moved the owner to another data.
    m_deformations.push_back(std::make_unique<DeformationPair>());
    return m_deformations.back().get();
}

void AS_DopeSheetRenderData::AddTransitionHelper(TransitionHelper* helper)
{
    // Takes ownership, as Clear deletes the helper. The same helper must therefore not be added
    // twice, nor to two data. Null is ignored.
    if (helper)
        m_transitionHelpers.push_back(helper);
}

void AS_DopeSheetRenderData::UpdateBoundingCube(VS_Vector const& a, VS_Vector const& b)
{
    m_boundingCube.ExtendToInclude(a);
    m_boundingCube.ExtendToInclude(b);
}

void AS_DopeSheetRenderData::UpdateBoundingCube(SP_Cube const& cube)
{
    // An empty cube has no corners that mean anything; including them would stretch the bounds to
    // points nothing occupies.
    if (!cube.IsEmpty())
        UpdateBoundingCube(cube.GetMinCorner(), cube.GetMaxCorner());
}

// Takes over everything other holds and leaves it empty. The offset shifts the incoming indices so
// that they can be kept apart from those already here; an entry that still compares equal to one
// present is dropped.
void AS_DopeSheetRenderData::Merge(AS_DopeSheetRenderData& other, unsigned offset)
{
    // Merging with itself would insert into the list being walked and then clear the lot.
    if (&other == this)
        return;
    // Copied by value because the index is part of the sort order and cannot be altered inside the
    // set.
    for (LevelInfo entry : other.m_renderingList) {
        entry.m_index += static_cast<std::int32_t>(offset);
        m_renderingList.insert(entry);
    }
    m_nested.insert(m_nested.end(), other.m_nested.begin(), other.m_nested.end());
    // Emptied before other.Clear() at the end, which would otherwise delete the nested data this
    // one now owns. The helper list is emptied for the same reason.
    other.m_nested.clear();
    // The merged entries may carry helpers: they must live as long as the
    // entries do.
    m_transitionHelpers.insert(m_transitionHelpers.end(), other.m_transitionHelpers.begin(),
                               other.m_transitionHelpers.end());
    other.m_transitionHelpers.clear();
    for (auto& deformation : other.m_deformations)
        m_deformations.push_back(std::move(deformation));
    other.m_deformations.clear();
    m_bones->m_bones.insert(other.m_bones->m_bones.begin(), other.m_bones->m_bones.end());
    other.Clear();
}

// Particle blocks and the rendering list.

namespace {

using LevelInfo = AS_DopeSheetRenderData::LevelInfo;

// What LevelInfo::operator< compares, taken out of an entry once.
struct OrderKey
{
    AS_DopeSheetRenderData::TransitionHelper const* helper = nullptr;
    std::int32_t group = 0;
    std::int32_t index = 0;
    std::int32_t subOrder = 0;
    unsigned prime = 0;
    float depth = 0.0f;
};

OrderKey KeyOf(LevelInfo const& entry)
{
    // The depth is taken for all kinds of entry, though Before looks at it for elements alone.
    // Working out the prime order looks into the level, so Order keeps the key rather than asking
    // again at each comparison.
    return OrderKey{entry.m_transitionHelper, entry.m_group,          entry.m_index,
                    entry.m_subOrder,         entry.CalculatePrimeOrder(), entry.QuantisedDepth()};
}

// LevelInfo::operator< on keys.
bool Before(OrderKey const& a, OrderKey const& b)
{
    if (a.helper && b.helper) {
        if (a.helper->m_order != b.helper->m_order)
            return a.helper->m_order < b.helper->m_order;
    } else if (a.helper || b.helper) {
        return a.helper != nullptr;
    }
    if (a.group != 0 || b.group != 0) {
        if (a.group == 0 || b.group == 0)
            return a.group != 0;
        if (a.group != b.group)
            return a.group < b.group;
        return a.index < b.index;
    }
    if (a.prime != b.prime)
        return a.prime < b.prime;
    if (a.prime == LevelInfo::kPrimeOrderElement && a.depth != b.depth)
        return a.depth < b.depth;
    if (a.subOrder != b.subOrder)
        return a.subOrder < b.subOrder;
    return a.index > b.index;
}

OrderKey KeyOf(AS_DopeSheetRenderData::ParticleBlock const& block, std::size_t k)
{
    LevelInfo const& shared = block.Shared();
    // Helper, group, index and prime order are the same throughout a block; sub-order and depth
    // are what tell its particles apart.
    return OrderKey{shared.m_transitionHelper, shared.m_group, shared.m_index, block[k].m_subOrder,
                    block.PrimeOrder(),        block.Depth(k)};
}

// Unsigned bits that order as the floats do (zeros alike).
std::uint32_t OrderedBits(float f)
{
    // Turns -0.0 into +0.0; the two compare equal as floats but have different bits.
    if (f == 0.0f)
        f = 0.0f;
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    // Negative floats grow in magnitude as their bits grow, so all bits are inverted; the others
    // get the top bit, which puts them above. 1.0f (0x3F800000) becomes 0xBF800000 and -1.0f
    // (0xBF800000) becomes 0x407FFFFF.
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

} // namespace

namespace {

std::vector<AS_DopeSheetRenderData::ParticleBlock::OrderOf>
OrderOfParticles(std::vector<AS_DopeSheetRenderData::ParticleBlock::Particle> const& particles)
{
    std::vector<AS_DopeSheetRenderData::ParticleBlock::OrderOf> order(particles.size());
    for (std::size_t k = 0; k < particles.size(); ++k)
        order[k] = {particles[k].m_matrix.m[14], particles[k].m_subOrder};
    return order;
}

} // namespace

AS_DopeSheetRenderData::ParticleBlock::ParticleBlock(LevelInfo const& shared, std::vector<Particle> particles)
    : m_shared(shared)
    , m_prime(shared.CalculatePrimeOrder())
    , m_particles(std::move(particles))
{
    Sort(OrderOfParticles(m_particles));
}

// For callers that already have the depths and sub-orders at hand. They must be in particle order
// and equal to those in the particles, since Sort reads this list on its fast path but the
// particles themselves on the general one.
AS_DopeSheetRenderData::ParticleBlock::ParticleBlock(LevelInfo const& shared, std::vector<Particle> particles,
                                                     std::vector<OrderOf> const& order)
    : m_shared(shared)
    , m_prime(shared.CalculatePrimeOrder())
    , m_particles(std::move(particles))
{
    Sort(order);
}

// Fills m_sorted with particle numbers in drawing order and m_depths with their rounded depths in
// the same order. The fast path sorts 64-bit integers and drops nothing; the general path handles
// the remaining cases and removes duplicates as the set would.
void AS_DopeSheetRenderData::ParticleBlock::Sort(std::vector<OrderOf> const& order)
{
    LevelInfo const& shared = m_shared;
    const std::size_t n = m_particles.size();
    assert(order.size() == n && "one order a particle");
    const bool byDepth = m_prime == LevelInfo::kPrimeOrderElement;
    // Without helper or group, the order comes down to depth and sub-order, because the index is
    // shared by the whole block.
    const bool plain = !shared.m_transitionHelper && shared.m_group == 0;
    // Depths in whole 1024ths (below 2^24 of them each is its own float),
    // biased to order as unsigned, over the composed position.
    std::unique_ptr<std::uint64_t[]> keys(new std::uint64_t[n]);
    bool fewUnits = true;
    bool rising = true;
    std::uint32_t lowest = ~0u, highest = 0;
    // Without branches: the flags fold every particle in.
    for (std::size_t k = 0; k < n; ++k) {
        // DepthUnits where its floor lies within 2^24 units either way
        // (the bounds on x say just that), 0 elsewhere: a 32-bit floor.
        const double x = double(order[k].z) * 1024.0 + 0.5;
        // Single ampersands avoid a branch. NaN fails both tests, so it counts as 0 here and
        // clears fewUnits, which sends the block to the general path.
        const bool few = (x >= -16777215.0) & (x < 16777216.0);
        const double kept = few ? x : 0.0;
        std::int32_t whole = static_cast<std::int32_t>(kept);
        whole -= static_cast<std::int32_t>(double(whole) > kept);
        fewUnits &= few;
        // Flipping the sign bit makes signed order unsigned order: -1, 0 and 1 become 0x7FFFFFFF,
        // 0x80000000 and 0x80000001.
        const std::uint32_t biased = std::uint32_t(whole) ^ 0x80000000u;
        lowest = std::min(lowest, biased);
        highest = std::max(highest, biased);
        // With the particle number in the low half no two keys are equal, and comparing whole keys
        // breaks depth ties by composed order.
        keys[k] = (std::uint64_t(biased) << 32) | k;
        if (k > 0)
            rising &= order[k - 1].subOrder < order[k].subOrder;
    }
    m_sorted.resize(n);
    m_depths.resize(n);
    // Strictly rising sub-orders also mean that no two particles are duplicates, so nothing need
    // be removed on this path. The test for n keeps out the empty block, for which lowest and
    // highest were never set.
    if (n > 0 && plain && byDepth && rising && fewUnits) {
        // Sub-orders rising as composed, none equal: by depth alone, ties
        // kept in the composed order (the low half of the key).
        const std::uint32_t span = highest - lowest;
        std::unique_ptr<std::uint64_t[]> sorted(new std::uint64_t[n]);
        // Spread over about one bucket a particle by the depth's high bits,
        // then an insertion sort moves each only within its bucket. Depths
        // crowding into few buckets would make that quadratic: then a byte
        // of the depth a pass.
        std::size_t buckets = 1;
        while (buckets < n)
            buckets <<= 1;
        unsigned shift = 0;
        // Finds the smallest shift that brings the span below the bucket count. With 5 particles
        // and a span of 100 there are 8 buckets: 100 >> 3 is 12, too many, 100 >> 4 is 6, so the
        // shift is 4 and 7 buckets are used.
        while ((span >> shift) >= buckets)
            ++shift;
        const std::size_t used = std::size_t(span >> shift) + 1;
        std::vector<std::uint32_t> at(used + 1, 0);
        // Counts go one slot further on, so that the running sum below turns at[b] into the start
        // of bucket b. Counts of 2, 0 and 1 are stored as 0, 2, 0, 1 and become 0, 2, 2, 3.
        for (std::size_t k = 0; k < n; ++k)
            ++at[((std::uint32_t(keys[k] >> 32) - lowest) >> shift) + 1];
        std::size_t moves = 0;
        for (std::size_t b = 1; b <= used; ++b) {
            // Without a test on the count (a bucket's fill is not to be
            // foretold): none or one gives 0 as it is, the product wrapping
            // to 0 for none.
            const std::size_t c = at[b];
            // A bucket of c keys needs at most c(c-1)/2 moves in an insertion sort; the sum is the
            // worst case for the whole block.
            moves += c * (c - 1) / 2;
            at[b] += at[b - 1];
        }
        // Keeps the insertion sort linear. 1000 particles in one bucket could need 499500 moves,
        // far above the limit of 4000, and go to the byte passes.
        if (moves <= 4 * n) {
            for (std::size_t k = 0; k < n; ++k)
                sorted[at[(std::uint32_t(keys[k] >> 32) - lowest) >> shift]++] = keys[k];
            // Most keys move by one place or none, which is not to be
            // foretold: that step is a select, the loop only for a longer way.
            for (std::size_t k = 1; k < n; ++k) {
                const std::uint64_t key = sorted[k];
                const std::uint64_t previous = sorted[k - 1];
                const bool back = key < previous;
                sorted[k] = back ? previous : key;
                sorted[k - 1] = back ? key : previous;
                // At k = 1 the index falls back to 0, where the key itself now stands, so the test
                // is false and the loop is not entered.
                if (back & (sorted[k >= 2 ? k - 2 : 0] > key)) {
                    std::size_t j = k - 1;
                    for (; j > 0 && sorted[j - 1] > key; --j)
                        sorted[j] = sorted[j - 1];
                    sorted[j] = key;
                }
            }
        } else {
            // Every pass's counts in one sweep; a pass whose byte is the same
            // in every key would keep the order as it is.
            unsigned passes = 0;
            // Bytes above the highest one set in the span are 0 in each key and need no pass. When
            // all depths are equal there are no passes at all, and the keys, already in composed
            // order, are just copied.
            while (passes < 4 && (span >> (8 * passes)) != 0)
                ++passes;
            std::uint32_t counts[4][256] = {};
            for (std::size_t k = 0; k < n; ++k)
                for (unsigned p = 0; p < passes; ++p)
                    ++counts[p][((std::uint32_t(keys[k] >> 32) - lowest) >> (8 * p)) & 0xFFu];
            std::uint64_t* from = keys.get();
            std::uint64_t* to = sorted.get();
            for (unsigned p = 0; p < passes; ++p) {
                const unsigned shiftOf = 8 * p;
                auto digit = [&](std::uint64_t key) { return ((std::uint32_t(key >> 32) - lowest) >> shiftOf) & 0xFFu; };
                // The counts do not depend on the order of the keys, so looking up the byte of the
                // first key is enough to see that all share it.
                if (counts[p][digit(from[0])] == n)
                    continue;
                std::uint32_t sum = 0;
                // Turns counts into start positions: 2, 3 and 1 become 0, 2 and 5.
                for (std::uint32_t& c : counts[p])
                    sum += std::exchange(c, sum);
                // Goes forward so that keys with the same byte keep their order. Each pass relies
                // on this to preserve the work of the lower bytes, and depth ties to stay in
                // composed order.
                for (std::size_t k = 0; k < n; ++k)
                    to[counts[p][digit(from[k])]++] = from[k];
                std::swap(from, to);
            }
            // The passes alternate between two buffers, so after an even number of them the result
            // lies in keys.
            if (from != sorted.get())
                std::copy(from, from + n, sorted.get());
        }
        for (std::size_t k = 0; k < n; ++k) {
            m_sorted[k] = std::uint32_t(sorted[k]);
            const std::int32_t units = std::int32_t(std::uint32_t(sorted[k] >> 32) ^ 0x80000000u);
            // Exact: a power of two apart.
            m_depths[k] = static_cast<float>(double(units) * (1.0 / 1024.0));
        }
        return;
    }
    std::vector<float> depths(n);
    for (std::size_t k = 0; k < n; ++k)
        depths[k] = static_cast<float>(DepthUnits(m_particles[k].m_matrix.m[14]) / 1024.0);
    // Sorted as the set would hold them; of equal ones the first stays.
    if (plain) {
        // By depth (elements only) and sub-order, packed.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> packed(n);
        bool sorted = true;
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint64_t high = byDepth ? OrderedBits(depths[k]) : 0u;
            const std::uint32_t low = std::uint32_t(m_particles[k].m_subOrder) ^ 0x80000000u;
            // The particle number is the second member, so the sort, though not stable, puts the
            // first composed of several equal particles in front, and that is the one kept below.
            packed[k] = {(high << 32) | low, std::uint32_t(k)};
            sorted = sorted && (k == 0 || packed[k - 1].first < packed[k].first);
        }
        if (!sorted)
            std::sort(packed.begin(), packed.end());
        // Keeps the first of each run of equal keys, as a set refuses later equal ones. Sub-orders
        // 3, 1, 3 at one depth leave two particles, the second and then the first.
        std::size_t kept = 0;
        for (std::size_t k = 0; k < n; ++k)
            if (k == 0 || packed[k].first != packed[k - 1].first)
                m_sorted[kept++] = packed[k].second;
        m_sorted.resize(kept);
    } else {
        // With a helper but no group, the sub-order decides. In a group, index and group decide
        // alone and are shared, so all particles compare equal and the first is kept, the same as
        // inserting them one by one would give.
        auto key = [&](std::uint32_t k) {
            OrderKey o;
            o.helper = shared.m_transitionHelper;
            o.group = shared.m_group;
            o.index = shared.m_index;
            o.subOrder = m_particles[k].m_subOrder;
            o.prime = m_prime;
            o.depth = depths[k];
            return o;
        };
        for (std::size_t k = 0; k < n; ++k)
            m_sorted[k] = std::uint32_t(k);
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return Before(key(a), key(b)); });
        auto same = [&](std::uint32_t a, std::uint32_t b) { return !Before(key(a), key(b)) && !Before(key(b), key(a)); };
        m_sorted.erase(std::unique(m_sorted.begin(), m_sorted.end(), same), m_sorted.end());
    }
    m_depths.resize(m_sorted.size());
    for (std::size_t k = 0; k < m_sorted.size(); ++k)
        m_depths[k] = depths[m_sorted[k]];
}

AS_DopeSheetRenderData::LevelInfo const& AS_DopeSheetRenderData::ParticleBlock::EntryAt(std::size_t k) const
{
    // Particles become full entries on the first request, the whole block at once, and are kept
    // for later calls. This fills a cache in a const method, so first calls from several threads
    // need to be kept apart by the caller.
    if (m_entries.size() != size()) {
        m_entries.assign(size(), m_shared);
        for (std::size_t i = 0; i < size(); ++i) {
            // Indexing a block goes by sorted position, so entry i belongs to the same particle as
            // Depth(i). Matrix, sub-order and alpha are its own; the rest comes from the shared
            // entry.
            Particle const& p = (*this)[i];
            m_entries[i].m_matrix = p.m_matrix;
            m_entries[i].m_subOrder = p.m_subOrder;
            m_entries[i].m_colorMul[3] = p.m_alpha;
        }
    }
    return m_entries[k];
}

AS_DopeSheetRenderData::LevelInfo const& AS_DopeSheetRenderData::RenderingList::const_iterator::operator*() const
{
    if (!m_expanded)
        return *m_entry;
    Step const& step = m_list->m_order[m_position];
    // A step is either a single entry or a run of particles from one block, of which m_offset is
    // the current one. The iterator must not be at the end.
    return step.entry ? *step.entry : m_list->m_blocks[step.block]->EntryAt(step.particle + m_offset);
}

AS_DopeSheetRenderData::RenderingList::const_iterator&
AS_DopeSheetRenderData::RenderingList::const_iterator::operator++()
{
    if (!m_expanded) {
        ++m_entry;
    } else if (m_offset + 1 < m_list->m_order[m_position].count) {
        ++m_offset;
    } else {
        ++m_position;
        m_offset = 0;
    }
    return *this;
}

AS_DopeSheetRenderData::RenderingList::const_iterator&
AS_DopeSheetRenderData::RenderingList::const_iterator::operator+=(difference_type n)
{
    // n must not be negative: cast to unsigned it would become huge and run to the end. The
    // expanded walk stops at the end by itself; the plain one relies on the caller.
    if (m_expanded) {
        auto left = std::size_t(n);
        std::vector<Step> const& order = m_list->m_order;
        while (left > 0 && m_position < order.size()) {
            // A single entry takes one place although its count is 0. From the start, with an
            // entry followed by a run of 5, adding 3 uses 1 for the entry and stops at offset 2 in
            // the run.
            const std::size_t rest = std::max<std::size_t>(order[m_position].count, 1) - m_offset;
            if (left < rest) {
                m_offset += left;
                break;
            }
            left -= rest;
            ++m_position;
            m_offset = 0;
        }
    } else {
        for (; n > 0; --n)
            ++m_entry;
    }
    return *this;
}

AS_DopeSheetRenderData::RenderingList::const_iterator&
AS_DopeSheetRenderData::RenderingList::const_iterator::operator--()
{
    if (!m_expanded) {
        --m_entry;
    } else if (m_offset > 0) {
        --m_offset;
    } else {
        --m_position;
        const std::uint32_t count = m_list->m_order[m_position].count;
        // Stepping back into a run lands on its last particle. The iterator must not be at the
        // beginning.
        m_offset = count > 0 ? count - 1 : 0;
    }
    return *this;
}

AS_DopeSheetRenderData::ParticleBlock const* AS_DopeSheetRenderData::RenderingList::const_iterator::Block() const
{
    // Null tells the caller that the current element is a single entry to be read through
    // operator*. Otherwise Block, Particle and RunLength describe a stretch of particles that can
    // be read straight from the block, without expanding it into entries, and then skipped with
    // operator+=.
    if (!m_expanded)
        return nullptr;
    Step const& step = m_list->m_order[m_position];
    return step.entry ? nullptr : m_list->m_blocks[step.block].get();
}

std::size_t AS_DopeSheetRenderData::RenderingList::const_iterator::Particle() const
{
    return m_expanded ? m_list->m_order[m_position].particle + m_offset : 0;
}

std::size_t AS_DopeSheetRenderData::RenderingList::const_iterator::RunLength() const
{
    if (!m_expanded || m_position >= m_list->m_order.size() || m_list->m_order[m_position].entry)
        return 0;
    // Counts from the current particle to the end of its run, itself included.
    return m_list->m_order[m_position].count - m_offset;
}

bool AS_DopeSheetRenderData::RenderingList::insert(LevelInfo const& entry)
{
    const bool inserted = m_entries.insert(entry).second;
    if (inserted)
        Changed();
    return inserted;
}

bool AS_DopeSheetRenderData::RenderingList::insert(LevelInfo&& entry)
{
    const bool inserted = m_entries.insert(std::move(entry)).second;
    if (inserted)
        Changed();
    return inserted;
}

void AS_DopeSheetRenderData::RenderingList::insert(ParticleBlock block)
{
    // Empty blocks are turned away, as a single one would switch begin and end to the merged walk
    // for nothing.
    if (block.size() == 0)
        return;
    m_blocks.push_back(std::make_unique<ParticleBlock>(std::move(block)));
    Changed();
}

AS_DopeSheetRenderData::RenderingList::const_iterator AS_DopeSheetRenderData::RenderingList::begin() const
{
    const_iterator it;
    it.m_list = this;
    // begin and end choose the mode by the same test, so a pair taken with no change between them
    // is comparable.
    if (m_blocks.empty()) {
        it.m_entry = m_entries.begin();
    } else {
        Order();
        it.m_expanded = true;
        it.m_position = 0;
    }
    return it;
}

AS_DopeSheetRenderData::RenderingList::const_iterator AS_DopeSheetRenderData::RenderingList::end() const
{
    const_iterator it;
    it.m_list = this;
    if (m_blocks.empty()) {
        it.m_entry = m_entries.end();
    } else {
        Order();
        it.m_expanded = true;
        it.m_position = m_order.size();
    }
    return it;
}

// Counts particles one by one, after duplicates were removed within their block.
std::size_t AS_DopeSheetRenderData::RenderingList::size() const
{
    std::size_t n = m_entries.size();
    for (auto const& block : m_blocks)
        n += block->size();
    return n;
}

void AS_DopeSheetRenderData::RenderingList::clear()
{
    m_entries.clear();
    m_blocks.clear();
    m_order.clear();
    m_ordered = false;
}

void AS_DopeSheetRenderData::RenderingList::swap(RenderingList& other)
{
    m_entries.swap(other.m_entries);
    m_blocks.swap(other.m_blocks);
    // The merged runs hold entry pointers and block numbers that belong to the list's old
    // contents, so both lists have to build theirs anew.
    Changed();
    other.Changed();
}

void AS_DopeSheetRenderData::RenderingList::Order() const
{
    if (m_ordered)
        return;
    m_order.clear();
    // A lower estimate: a block takes more than one step when other heads fall between its
    // particles.
    m_order.reserve(m_entries.size() + m_blocks.size());
    // The set and the blocks are each in order: merged, an entry first
    // where one and a particle compare equal.
    std::vector<std::size_t> at(m_blocks.size(), 0);
    auto entry = m_entries.begin();
    OrderKey entryKey;
    if (entry != m_entries.end())
        entryKey = KeyOf(*entry);
    for (;;) {
        int best = -1;
        bool any = entry != m_entries.end();
        OrderKey bestKey = entryKey;
        for (std::size_t b = 0; b < m_blocks.size(); ++b) {
            if (at[b] >= m_blocks[b]->size())
                continue;
            const OrderKey key = KeyOf(*m_blocks[b], at[b]);
            // Strictly before, so on a tie the entry stays ahead of particles and an earlier block
            // ahead of a later one. With the entries used up, entryKey is stale, but any is false
            // then and it is not compared.
            if (!any || Before(key, bestKey)) {
                best = int(b);
                bestKey = key;
                any = true;
            }
        }
        if (!any)
            break;
        if (best < 0) {
            // The pointer goes to the element inside the set, so it is good only as long as that
            // entry stays there.
            m_order.push_back(Step{&*entry, 0, 0, 0});
            if (++entry != m_entries.end())
                entryKey = KeyOf(*entry);
            continue;
        }
        // The block's particles up to the first the other heads precede.
        const std::size_t b = std::size_t(best);
        ParticleBlock const& block = *m_blocks[b];
        std::size_t last = block.size();
        auto firstWhere = [&](auto&& stillBefore) {
            // Starts one past the head, which is known to come next, so each run has at least one
            // particle and the loop always advances. Halving is allowed because a block's keys are
            // sorted; each call can only shorten the run.
            std::size_t lo = at[b] + 1, hi = last;
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if (stillBefore(KeyOf(block, mid)))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            last = lo;
        };
        // With an entry at depth 2.5 and elements in a block at 1, 2 and 3, the first run ends
        // after 2, the entry follows, and 3 starts a second run.
        if (entry != m_entries.end())
            firstWhere([&](OrderKey const& p) { return Before(p, entryKey); });
        for (std::size_t c = 0; c < m_blocks.size(); ++c) {
            if (c == b || at[c] >= m_blocks[c]->size())
                continue;
            const OrderKey head = KeyOf(*m_blocks[c], at[c]);
            // Of equal ones the earlier block's come first.
            if (c < b)
                firstWhere([&](OrderKey const& p) { return Before(p, head); });
            else
                firstWhere([&](OrderKey const& p) { return !Before(head, p); });
        }
        m_order.push_back(Step{nullptr, std::uint32_t(b), std::uint32_t(at[b]), std::uint32_t(last - at[b])});
        at[b] = last;
    }
    m_ordered = true;
}
