/*
 * Reads archive fixtures from disk through PLAR_KeyedUnarchiver and checks both the object graph
 * it builds and the way it fails. Toys supplies the factories that turn archived records into Node
 * objects, which keep the decoded values so that the tests can compare them. One test walks a good
 * archive from its root down to a single stroke. The other feeds in damaged or unsuitable files
 * and expects no object, along with an error text where it looks at one.
 */
#include "Platform/Archives/PLAR_KeyedArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The companion-app fixtures, written by Python's plistlib.
std::string Fixture(const char* name)
{
    return std::string(CVN_SOURCE_ROOT) + "/GUI/TabletProjects/Archive/tests/data/" + name;
}

// A record that keeps what its factory read.
struct Node : PLAR_Object
{
    std::string className;
    std::shared_ptr<PLAR_Object> child;
    std::int32_t number = 0;
    float real = 0.0f;
    std::size_t bytes = 0;
};

// Registers three record classes and nothing else. No array class is listed, yet the tests receive
// PLAR_ArrayObject for arrays, and a record of a class not listed here makes the read fail.
PLAR_ClassRegistry Toys()
{
    PLAR_ClassRegistry r;
    r.Register("HWPI_M_Project", [](PLAR_Decoder& c) {
        auto n = std::make_shared<Node>();
        n->className = "project";
        n->child = c.decodeObjectForKey("drawings");
        n->number = c.decodeInt32ForKey("currentLayer");
        return n;
    });
    r.Register("HWPI_M_Drawing", [](PLAR_Decoder& c) {
        auto n = std::make_shared<Node>();
        n->className = "drawing";
        n->child = c.decodeObjectForKey("graphic");
        return n;
    });
    r.Register("HWPI_M_BrushStroke", [](PLAR_Decoder& c) {
        auto n = std::make_shared<Node>();
        n->className = "stroke";
        n->real = c.decodeFloatForKey("w");
        // The returned pointer is dropped; the node keeps just the length, which the call writes
        // through its second argument.
        c.decodeBytesForKey("p", n->bytes);
        n->number = c.decodeInt32ForKey("c");
        return n;
    });
    return r;
}

TEST(PLAR_KeyedArchive, decodes_records_through_the_registry_and_the_platform_arrays)
{
    const PLAR_ClassRegistry r = Toys();
    std::string error;
    // The raw pointers taken below point into this graph and stay valid because root lives to the
    // end of the test.
    const auto root = PLAR_KeyedUnarchiver::UnarchiveFile(Fixture("three-positions.hwpi"), r, &error);
    ASSERT_TRUE(root) << error;
    const auto* project = dynamic_cast<const Node*>(root.get());
    ASSERT_TRUE(project);
    EXPECT_EQ(project->className, "project");
    // dynamic_cast gives null for a null child as well as for a wrong type, so the ASSERT after
    // each cast covers both before the pointer is used.
    const auto* positions = dynamic_cast<const PLAR_ArrayObject*>(project->child.get());
    ASSERT_TRUE(positions);
    ASSERT_EQ(positions->items.size(), 3u);
    const auto* layers = dynamic_cast<const PLAR_ArrayObject*>(positions->items[2].get());
    ASSERT_TRUE(layers);
    ASSERT_EQ(layers->items.size(), 2u);
    const auto* top = dynamic_cast<const Node*>(layers->items[1].get());
    ASSERT_TRUE(top);
    const auto* strokes = dynamic_cast<const PLAR_ArrayObject*>(top->child.get());
    ASSERT_TRUE(strokes);
    // No size check comes first here: at(0) throws on an empty array, which fails the test, where
    // [0] would be undefined.
    const auto* stroke = dynamic_cast<const Node*>(strokes->items.at(0).get());
    ASSERT_TRUE(stroke);
    EXPECT_FLOAT_EQ(stroke->real, 4.0f);
    EXPECT_EQ(stroke->bytes, 16u);
    EXPECT_EQ(stroke->number, 65536 * 255);
    EXPECT_EQ(PLAR_KeyedUnarchiver::RootClassName(nullptr, 0), "");
}

TEST(PLAR_KeyedArchive, fails_the_whole_read_on_damage)
{
    struct Case
    {
        const char* file;
        // Null accepts whatever text the reader gives, provided that it is not empty.
        const char* why;
    };
    const Case cases[] = {
        {"unknown-class.hwpi", "an archive of the unknown class HWPI_M_Sticker"},
        {"record-loop.hwpi", "a record refers to itself"},
        {"container-loop.hwpi", "a container contains itself"},
        {"truncated.hwpi", nullptr},
        {"bad-offsets.hwpi", "damaged object"},
        {"not-an-archive.hwpi", "not a keyed archive"},
    };
    const PLAR_ClassRegistry r = Toys();
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PLAR_KeyedUnarchiver::UnarchiveFile(Fixture(c.file), r, &error)) << c.file;
        EXPECT_FALSE(error.empty()) << c.file;
        if (c.why) {
            EXPECT_EQ(error, c.why) << c.file;
        }
    }
    std::string error;
    EXPECT_FALSE(PLAR_KeyedUnarchiver::UnarchiveFile(Fixture("no-such-file"), r, &error));
    // The last argument caps the file size, so this file is refused for its length; the text
    // checked next comes from this call, not from the one for the absent file.
    EXPECT_FALSE(PLAR_KeyedUnarchiver::UnarchiveFile(Fixture("kinds.hwpi"), r, &error, 100));
    EXPECT_EQ(error, "the file is too large for an archive");
}

} // namespace
