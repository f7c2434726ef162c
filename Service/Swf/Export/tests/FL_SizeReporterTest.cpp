/*
 * Checks how the size reporter books exported bits to a tree of named items and prints them. Items
 * sit in one list and name their parent by index, with index 0 being the built-in "Other" that
 * collects what no item claims. The tests add items, report bits against the returned indices and
 * read the list back, through the override, the sort and the text report. An index is good only
 * until the list is sorted, because sorting moves items and renumbers parents.
 */
#include "Service/Swf/Export/FL_SizeReporter.h"

#include "Service/Color/CM_PaletteList.h"
#include "Service/Swf/Export/FL_FlashExport.h"

#include <gtest/gtest.h>

namespace {

// The members are built in the order declared, each from the one before: the exporter takes the
// palettes, and the reporter takes the exporter.
struct Reporter
{
    CM_PaletteList palettes;
    FL_FlashExport owner{true, 24, 640, 480, false, false, false, 80, false, false, palettes, 0, nullptr, nullptr};
    FL_SizeReporter sizes{owner};
};

// The list as it stands, as name and parent index, so that a test can compare order and links in
// one step.
std::vector<std::pair<std::string, unsigned>> Items(const FL_SizeReporter& sizes)
{
    std::vector<std::pair<std::string, unsigned>> items;
    for (auto it = sizes.BeginItems(); it != sizes.EndItems(); ++it)
        items.emplace_back(it->GetName().ToQString().toStdString(), it->GetParent());
    return items;
}

} // namespace

// "Other" is there from the start and names itself, index 0, as its parent. The first AddHeader
// replaces the "No Header" text instead of adding to it.
TEST(FL_SizeReporter, a_new_reporter_lists_only_other_and_has_no_header)
{
    Reporter r;
    EXPECT_EQ(Items(r.sizes), (std::vector<std::pair<std::string, unsigned>>{{"Other", 0}}));
    EXPECT_EQ(r.sizes.GetHeader(), UT_String("No Header"));
    r.sizes.AddHeader(UT_String("a"));
    r.sizes.AddHeader(UT_String("b"));
    EXPECT_EQ(r.sizes.GetHeader(), UT_String("a\r\nb\r\n"));
}

// The frame has its own 16 bits and the shape's 8, so 24, and the scene gets the same 24 from
// below. The climb stops before item 0 although it is the scene's parent; the total is therefore
// 40 + 24 = 64, with nothing counted twice.
TEST(FL_SizeReporter, bits_go_to_the_item_and_its_ancestors)
{
    Reporter r;
    const unsigned scene = r.sizes.AddItem(UT_String("Scene"), 0);
    const unsigned frame = r.sizes.AddItem(UT_String("Frame # 1"), scene);
    const unsigned shape = r.sizes.AddItem(UT_String("shape"), frame);
    r.sizes.ReportBits(frame, 16);
    r.sizes.ReportBits(shape, 8);
    r.sizes.ReportBits(0, 40);
    const auto bits = [&](unsigned index) { return (r.sizes.BeginItems() + long(index))->GetBitCount(); };
    EXPECT_EQ(bits(shape), 8u);
    EXPECT_EQ(bits(frame), 24u);
    EXPECT_EQ(bits(scene), 24u);
    EXPECT_EQ(bits(0), 40u) << "only what no item claims";
    EXPECT_EQ(r.sizes.GetTotalSize(), 64u);
}

// While the override is set, AddItem makes nothing and returns the override's index whatever
// parent is given. The count stays at 2, "Other" and "Sprite", so the next real item gets index 2.
TEST(FL_SizeReporter, an_override_takes_every_new_item)
{
    Reporter r;
    const unsigned sprite = r.sizes.AddItem(UT_String("Sprite"), 0);
    r.sizes.SetCostCodeOverride(sprite);
    EXPECT_EQ(r.sizes.AddItem(UT_String("inside"), sprite), sprite);
    EXPECT_EQ(r.sizes.AddItem(UT_String("deeper"), 0), sprite);
    r.sizes.ClearCostCodeOverride();
    EXPECT_EQ(r.sizes.GetItemCount(), 2u);
    EXPECT_EQ(r.sizes.AddItem(UT_String("after"), 0), 2u);
}

// Before the sort "B" is item 3, "level" 4 and "shape" 5. Moving A's whole subtree ahead of "B"
// makes "level" item 3, and the parent stored in "shape" follows it from 4 to 3. Siblings keep the
// order they were added in, and items directly under "Other" share its level, 1.
TEST(FL_SizeReporter, sorting_puts_every_item_before_its_descendants)
{
    Reporter r;
    const unsigned a = r.sizes.AddItem(UT_String("A"), 0);
    r.sizes.AddItem(UT_String("frame"), a);
    r.sizes.AddItem(UT_String("B"), 0);
    const unsigned level = r.sizes.AddItem(UT_String("level"), a);
    r.sizes.AddItem(UT_String("shape"), level);
    r.sizes.SortItems();
    EXPECT_TRUE(r.sizes.IsSorted());
    EXPECT_EQ(Items(r.sizes), (std::vector<std::pair<std::string, unsigned>>{
                                  {"Other", 0}, {"A", 0}, {"frame", 1}, {"level", 1}, {"shape", 3}, {"B", 0}}));
    std::vector<unsigned> levels;
    for (auto it = r.sizes.BeginItems(); it != r.sizes.EndItems(); ++it)
        levels.push_back(r.sizes.GetItemLevel(it));
    EXPECT_EQ(levels, (std::vector<unsigned>{1, 1, 2, 2, 3, 1}));
}

// Bits are printed as bytes, so 8 * 120 gives 120, and the scene repeats its frame's figure
// because it includes it. The long name is cut to 28 characters and three dots, and "Other" comes
// last although it is item 0.
TEST(FL_SizeReporter, the_detailed_report_indents_by_level_and_ends_with_other)
{
    Reporter r;
    r.sizes.AddHeader(UT_String("Header"));
    const unsigned scene = r.sizes.AddItem(UT_String("Scene"), 0);
    const unsigned frame = r.sizes.AddItem(UT_String("Frame # 1 of a name far longer than the column"), scene);
    r.sizes.ReportBits(frame, 8 * 120);
    r.sizes.ReportBits(0, 8 * 3);
    const std::string report = r.sizes.DetailedReport().ToQString().toStdString();
    EXPECT_EQ(report, std::string("Header\r\n\r\nDetailed size report: (bytes)\r\n"
                                     "Scene\t            120\n"
                                     "    Frame # 1 of a name far long...\t            120\n"
                                     "Other\t                3\n"));
}
