/*
 * Checks that a colour of a temporary palette is found through palette lists that do not hold it,
 * for as long as the CM_TemporaryPalette object lives. The helpers build a solid colour with a
 * fixed id and measure a list's stored size, which must not change meanwhile.
 */
#include "Service/Color/CM_TemporaryPalette.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
CM_Color* TemporarySolid(std::int64_t id, CM_Palette const& palette, CM_Rgba const& value)
{
    auto* color = new CM_Color(palette.GetCurrentStyleId(), UT_String("t"), CM_Color::eSolid, id, true);
    color->AddColorMarker(palette.GetCurrentStyleId(), CM_GradientData(0.0, value));
    return color;
}

std::size_t StoredBytes(CM_PaletteList const& list)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    list.Store(store);
    return std::size_t(mem.GetLength());
}
} // namespace

TEST(CM_TemporaryPalette, lends_its_colours_to_every_list_while_it_lives_and_joins_none)
{
    CM_PaletteList list;
    const std::size_t bytes = StoredBytes(list);
    // The count is static, so the test compares with a baseline instead of expecting 0 and 1.
    const std::size_t before = CM_TemporaryPalette::LiveCount();
    const CM_ColorId_t id(4242);
    CM_BaseColorObj const* lent = nullptr;
    {
        CM_TemporaryPalette temporary(UT_String("ImageTextureTemporaryPalette"));
        EXPECT_TRUE(temporary.GetPalette().IsHidden());
        temporary.GetPalette().AddColor(TemporarySolid(4242, temporary.GetPalette(), CM_Rgba(1, 2, 3, 255)));
        lent = temporary.GetPalette().GetColor(id);
        EXPECT_EQ(CM_TemporaryPalette::LiveCount(), before + 1);

        const CM_StylizedColor found = list.GetColor(0, id);
        EXPECT_EQ(found.GetBaseColorObj(), lent);
        EXPECT_EQ(found.GetStyleId(), temporary.GetPalette().GetCurrentStyleId());
        EXPECT_EQ(CM_TemporaryPalette::FindColor(id).GetBaseColorObj(), lent);
        EXPECT_EQ(list.GetPaletteCount(), 0u);
        EXPECT_EQ(StoredBytes(list), bytes) << "nothing of it is stored";

        // Id 4242 now exists in two places, so the search order alone decides which object comes
        // back.
        CM_PaletteList own;
        own.Insert(new CM_Palette(UT_String("P"), UT_String("S")), 0);
        own.GetPalette(0u)->AddColor(TemporarySolid(4242, *own.GetPalette(0u), CM_Rgba(9, 9, 9, 255)));
        EXPECT_NE(own.GetColor(0, id).GetBaseColorObj(), lent) << "the list's own palettes come first";
    }
    EXPECT_EQ(CM_TemporaryPalette::LiveCount(), before);
    // The two lookups now differ: the static one gives a null colour object, while the list falls
    // back to a real object named "NoColor", whose name can be read without a null check.
    EXPECT_EQ(CM_TemporaryPalette::FindColor(id).GetBaseColorObj(), nullptr);
    EXPECT_EQ(list.GetColor(0, id).GetBaseColorObj()->GetName(), UT_String("NoColor")) << "gone with its owner";
}
