/*
 * Checks how import colours are converted, mapped and put into a palette, and when that palette
 * leaves its list again. The palette tests hand a real CM_PaletteList to IM_ColorPalette by
 * address, so the outcome is read back from the list, the undo manager and the Recorder. The list
 * and the undo manager are declared first, because locals are destroyed in reverse order and the
 * objects that point to them have to go before they do.
 */
#include "Service/Import/IM_ColorPalette.h"

#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the kinds of the list's updates in order of arrival. It registers its own address and
// takes it out again in the destructor, which still uses the list, so the list has to outlive it.
struct Recorder : CM_PaletteListObserverInterface
{
    explicit Recorder(CM_PaletteList& list)
        : list(list)
    {
        list.AddObserver(this);
    }
    ~Recorder() override { list.RemoveObserver(this); }
    void OnUpdatePaletteList(CM_PaletteListData const& data) override { kinds.push_back(int(data.m_kind)); }
    CM_PaletteList& list;
    std::vector<int> kinds;
};

std::vector<std::string> Names(CM_Palette const& palette)
{
    std::vector<std::string> names;
    for (CM_BaseColorObj const* colour : palette)
        names.push_back(colour->GetName().utf8());
    return names;
}

} // namespace

TEST(IM_CMYK, converts_to_rgba_by_subtracting_black_and_the_ink)
{
    struct Case
    {
        IM_CMYK cmyk;
        CM_Rgba rgba;
    };
    // Each channel is 255 less black less its ink, stopped at 0. {100, 50, 0, 100} gives
    // 255-100-100 = 55, 255-50-100 = 105 and 155; {200, 0, 0, 100} would reach -45 in red and
    // gives 0.
    const Case cases[] = {
        {{0, 0, 0, 0}, {255, 255, 255, 255}},   {{255, 0, 0, 0}, {0, 255, 255, 255}},
        {{0, 0, 0, 255}, {0, 0, 0, 255}},       {{100, 50, 0, 100}, {55, 105, 155, 255}},
        {{200, 0, 0, 100}, {0, 155, 155, 255}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(int(c.cmyk.m_cyan));
        EXPECT_EQ(c.cmyk.CmykToRgba(), c.rgba.Packed());
    }
    EXPECT_TRUE(IM_CMYK(1, 2, 3, 4) == IM_CMYK(1, 2, 3, 4));
    EXPECT_FALSE(IM_CMYK(1, 2, 3, 4) == IM_CMYK(1, 2, 3, 5));
}

TEST(IM_ColorPalette, maps_each_source_colour_once_and_numbers_the_unnamed_ones)
{
    CM_PaletteList list;
    UT_UndoRedoManager undo;
    IM_ColorPalette palette(UT_String("Import"), &list, &undo, nullptr);
    ASSERT_NE(palette.GetPalette(), nullptr);
    EXPECT_EQ(list.GetPaletteCount(), 1u);

    const CM_Rgba opaque(10, 20, 30, 255), clear(10, 20, 30, 0);
    ASSERT_TRUE(palette.InsertIntoMapAndPalette(UT_String(), nullptr, &opaque));
    EXPECT_TRUE(palette.IsInMap(&opaque));
    EXPECT_FALSE(palette.IsInMap(&clear)) << "alpha tells colours apart";
    ASSERT_TRUE(palette.InsertIntoMapAndPalette(UT_String(), nullptr, &clear));
    EXPECT_EQ(palette.GetColorMap().size(), 2u);
    EXPECT_NE(palette.GetSmartPtrFromMap(&opaque), palette.GetSmartPtrFromMap(&clear));

    // A 10-stop gradient keeps its name from the file and 8 stops.
    auto* gradient = new IM_GradientContainer;
    for (int i = 0; i < 10; ++i)
        gradient->m_markers.emplace_back(i / 9.0, CM_Rgba(std::uint8_t(i), 0, 0, 255));
    // The same pointer is read after this call, so the stops are thinned from 10 to 8 in the
    // container itself, not in a copy.
    palette.InsertIntoGradMap(UT_String("ramp"), gradient);
    EXPECT_TRUE(palette.IsGradientInMap(UT_String("ramp")));
    EXPECT_EQ(gradient->m_markers.size(), 8u);
    UT_SharedPtr<GR_Color> reference;
    EXPECT_FALSE(palette.InsertGradientIntoPalette(GR_Matrix2x3(), UT_String("none"), reference));
    ASSERT_TRUE(palette.InsertGradientIntoPalette(GR_Matrix2x3(), UT_String("ramp"), reference));
    EXPECT_NE(reference, nullptr);

    const IM_CMYK cyan(255, 0, 0, 0);
    ASSERT_TRUE(palette.InsertIntoMapAndPalette(UT_String(), &cyan, nullptr));
    EXPECT_TRUE(palette.IsInMap(&cyan));
    const CM_Rgba converted(0, 255, 255, 255);
    EXPECT_TRUE(palette.IsInMap(&converted)) << "the CMYK colour is mapped by its RGBA too";
    // The colour is already mapped through the cyan above, yet inserting it under a name still
    // succeeds and adds an entry.
    ASSERT_TRUE(palette.InsertIntoMapAndPalette(UT_String("Named"), nullptr, &converted));
    EXPECT_FALSE(palette.InsertIntoMapAndPalette(UT_String(), nullptr, nullptr));

    // Only unnamed colours use up a number: "ramp" keeps its name, so the cyan after it is "3".
    // The two refused calls leave no entry.
    EXPECT_EQ(Names(*palette.GetPalette()), (std::vector<std::string>{"1", "2", "ramp", "3", "Named"}));
}

TEST(IM_ColorPalette, announces_once_and_an_empty_palette_makes_no_undo_entry)
{
    CM_PaletteList list;
    UT_UndoRedoManager undo;
    Recorder recorder(list);
    {
        IM_ColorPalette empty(UT_String("Import"), &list, &undo, nullptr);
        EXPECT_FALSE(empty.UpdatePaletteList()) << "nothing to announce";
    }
    EXPECT_EQ(list.GetPaletteCount(), 0u) << "an empty palette goes with its maker";
    EXPECT_EQ(recorder.kinds, (std::vector<int>{9, 10}));
    EXPECT_EQ(undo.GetUndoCount(), 0u);

    // Without this the events of the first palette would hide whether the next one stays quiet.
    recorder.kinds.clear();
    IM_ColorPalette never(UT_String("Import"), &list, &undo, nullptr);
    never.DeletePalette();
    EXPECT_EQ(never.GetPalette(), nullptr);
    EXPECT_EQ(list.GetPaletteCount(), 0u);
    EXPECT_TRUE(recorder.kinds.empty()) << "a palette never announced is removed quietly";

    IM_ColorPalette filled(UT_String("Import"), &list, &undo, nullptr);
    const CM_Rgba red(255, 0, 0, 255);
    filled.InsertIntoPalette(&red, -1, false);
    EXPECT_TRUE(filled.UpdatePaletteList());
    EXPECT_FALSE(filled.UpdatePaletteList()) << "once";
    EXPECT_EQ(recorder.kinds, (std::vector<int>{8}));

    // With no command given the entry goes to the undo manager; with one given it is added there
    // and the manager's count stays at 1.
    filled.AddUndoCommand(nullptr);
    ASSERT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetUndoLabel().utf8(), "Remove Palette");
    UT_ComplexCommand command;
    filled.AddUndoCommand(&command);
    EXPECT_EQ(command.GetCommandCount(), 1u);
    EXPECT_EQ(undo.GetUndoCount(), 1u) << "inside a complex command no entry of its own";

    // The wrapper is still alive here, so its destructor runs later with the palette already gone
    // from the list.
    undo.Undo();
    EXPECT_EQ(list.GetPaletteCount(), 0u) << "the undo entry removes the palette";
}

TEST(IM_ColorPalette, wraps_an_existing_palette_and_never_removes_it)
{
    CM_PaletteList list;
    CM_Palette* existing = list.CreateNewPalette(UT_String("Mine"), UT_String("Default"));
    existing->AddColors({CM_Rgba(1, 2, 3, 255)});
    {
        // The colour went in before the wrapper was built and is found without an insertion: the
        // constructor maps what the palette already holds.
        IM_ColorPalette wrapped(UT_String("Import"), &list, nullptr, existing);
        EXPECT_FALSE(wrapped.OwnsPalette());
        const CM_Rgba known(1, 2, 3, 255);
        EXPECT_TRUE(wrapped.IsInMap(&known));
        // For a palette it does not own this keeps both pointer and list entry, whereas the owned
        // one above ends with a null pointer.
        wrapped.DeletePalette();
        EXPECT_EQ(wrapped.GetPalette(), existing);
    }
    EXPECT_EQ(list.GetPaletteCount(), 1u);
}
