// The binary property-list container: trailer, offset table and every
// object reachable from the top. A container that parses is walked whole
// through the accessors, which must stay within the bytes.

#include "Platform/Archives/PLAR_BinaryPlist.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void Walk(const PLAR_BinaryPlist& p, std::uint64_t o, int depth, std::size_t& visits)
{
    if (++visits > 100000)
        return;
    if (depth > PLAR_BinaryPlist::kMaxDepth)
        CvnFuzz::Fail("a parsed container nests beyond its bound");
    switch (p.KindOf(o)) {
    case PLAR_BinaryPlist::Kind::Invalid:
        CvnFuzz::Fail("a reachable object of a parsed container does not read");
    case PLAR_BinaryPlist::Kind::Array:
    case PLAR_BinaryPlist::Kind::Set:
        for (std::uint64_t i = 0; i < p.Count(o); ++i)
            Walk(p, p.Element(o, i), depth + 1, visits);
        break;
    case PLAR_BinaryPlist::Kind::Dict:
        for (std::uint64_t i = 0; i < p.Count(o); ++i) {
            Walk(p, p.KeyAt(o, i), depth + 1, visits);
            Walk(p, p.ValueAt(o, i), depth + 1, visits);
            (void)p.Lookup(o, p.StringValue(p.KeyAt(o, i)));
        }
        break;
    default:
        (void)p.IntValue(o);
        (void)p.RealValue(o);
        (void)p.BoolValue(o);
        (void)p.UidValue(o);
        (void)p.StringValue(o);
        (void)p.DataValue(o).size();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so reading past it is caught.
    std::vector<std::uint8_t> bytes(data, data + size);
    PLAR_BinaryPlist p;
    std::string error;
    if (!p.Parse(bytes.data(), bytes.size(), &error)) {
        if (error.empty())
            CvnFuzz::Fail("a refused container without a reason");
        return 0;
    }
    std::size_t visits = 0;
    Walk(p, p.Top(), 0, visits);
    // Indexes anywhere must answer without reading outside the bytes.
    for (std::uint64_t i = 0; i < p.ObjectCount() && i < 64; ++i) {
        (void)p.KindOf(i);
        (void)p.StringValue(i);
        (void)p.Element(i, 0);
    }
    (void)p.KindOf(p.ObjectCount());
    return 0;
}
