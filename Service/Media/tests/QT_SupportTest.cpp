/*
 * Checks the support classes beneath the movie code: the wording of error codes, the byte layout
 * of pixel worlds, the locking and ownership of handles, the reading and replacing of atom
 * parameters, and the entry into the movie libraries. The current pixel world and the number of
 * live handles are shared by the whole process, so the tests note them first and compare
 * afterwards. Inner scopes mark where a locker or an owner is destroyed, because its destructor is
 * what is being tested.
 */
#include "Service/Media/QT_AtomContainer.h"
#include "Service/Media/QT_Exception.h"
#include "Service/Media/QT_GWorld.h"
#include "Service/Media/QT_Handles.h"
#include "Service/Media/QT_Init.h"

#include <gtest/gtest.h>

#include <string>

TEST(QT_Exception, a_code_reads_as_its_name_and_number)
{
    // A known code reads as its name with the number in parentheses, and one without a name as
    // "unknown" with its number. The last case carries no number.
    const struct
    {
        std::int32_t code;
        const char* text;
    } cases[] = {
        {-50, "Parameter error(-50)"},       {-39, "End of file error(-39)"},
        {-2011, "unknown(-2011)"},           {-8961, "No codec error(-8961)"},
        {0x6E696C70, "NULL pointer exception"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(QT_Exception(c.code).what(), c.text) << c.code;
}

TEST(QT_GWorld, pixel_formats_tell_the_bytes_and_the_place_of_each_component)
{
    const PLMV_Rect bounds{0, 0, 2, 3};
    struct Layout
    {
        std::uint8_t bytes, r, g, b, a;
    };
    // At depth 24 alpha is given place 3, which lies past the pixel's three bytes and so is no
    // offset to read. At depth 32 alpha comes first and the colours follow.
    for (const auto& [format, want] :
         {std::pair{std::uint32_t(24), Layout{3, 0, 1, 2, 3}}, std::pair{std::uint32_t(32), Layout{4, 1, 2, 3, 0}}}) {
        QT_GWorld world(bounds, format, 0);
        // Starts with values no layout uses, so a component that is not filled in shows up.
        Layout got{0, 9, 9, 9, 9};
        world.GetPixelFormat(got.bytes, got.r, got.g, got.b, got.a);
        EXPECT_EQ(std::vector<int>({got.bytes, got.r, got.g, got.b, got.a}),
                  std::vector<int>({want.bytes, want.r, want.g, want.b, want.a}))
            << format;
        EXPECT_EQ(world.GetPixDepth(), int(format));
        // A row holds three pixels. At depth 24 that is 9 bytes, padded to 12; at depth 32 it is
        // 12 already, so both depths give the same distance.
        EXPECT_EQ(world.GetPixelLine(1) - world.GetPixelLine(0), 12)
            << "rows are padded to four bytes";
    }
    EXPECT_THROW(QT_GWorld(bounds, 16, 0), QT_Exception) << "no 16-bit worlds";
}

TEST(QT_GWorld, clearing_widens_the_colour_and_gives_the_previous_world_back)
{
    QT_GWorld world(PLMV_Rect{0, 0, 2, 2}, 32, 0);
    PLMV_PixelWorld* before = PLMV_PixelWorld::Current();
    world.ClearImage(255, 255, 255);
    EXPECT_EQ(PLMV_PixelWorld::Current(), before);
    // 255 has to become the full 65535; a plain shift by eight bits would give 65280.
    const PLMV_RGBColor& background = world.GetWorld()->Background();
    EXPECT_EQ(std::vector<int>({background.red, background.green, background.blue}),
              std::vector<int>({65535, 65535, 65535}));
    // Four bytes into row 1 is the last pixel of this 2 by 2 world, so the clear must have reached
    // the far corner.
    const unsigned char* p = world.GetPixelLine(1) + 4;
    EXPECT_EQ(std::vector<int>(p, p + 4), std::vector<int>({255, 255, 255, 255}));
    ASSERT_TRUE(world.BeginDrawing());
    EXPECT_EQ(PLMV_PixelWorld::Current(), world.GetWorld());
    world.EndDrawing();
    EXPECT_EQ(PLMV_PixelWorld::Current(), before);
}

TEST(QT_Handles, a_locker_unlocks_only_what_it_locked)
{
    auto_handle handle(16);
    ASSERT_NE(handle.get(), nullptr);
    {
        // The lock lasts until the end of this block, where the locker's destructor gives it up.
        QT_HandleLocker locker(handle);
        EXPECT_TRUE(locker.LockedHere());
        EXPECT_EQ(PLMV_Memory::HGetState(handle.get()), PLMV_Memory::kLockedState);
    }
    EXPECT_EQ(PLMV_Memory::HGetState(handle.get()), 0) << "an unlocked handle is unlocked again";
    PLMV_Memory::HLock(handle.get());
    {
        // The handle is locked already, so this locker takes nothing. If it unlocked on the way
        // out, it would end a lock that someone else still relies on.
        QT_HandleLocker locker(handle.get());
        EXPECT_FALSE(locker.LockedHere());
    }
    EXPECT_EQ(PLMV_Memory::HGetState(handle.get()), PLMV_Memory::kLockedState) << "a locked handle stays locked";
    PLMV_Memory::HUnlock(handle.get());
}

TEST(QT_Handles, an_owner_disposes_of_what_it_holds_and_nothing_after_release)
{
    const long live = PLMV_Memory::LiveHandles();
    {
        auto_handle empty;
        EXPECT_EQ(empty.size(), 0u);
        const char bytes[] = "abc";
        // Three bytes are copied without the terminating zero, which is why the length is given
        // when the text is read back.
        auto_handle copy(bytes, 3);
        EXPECT_EQ(copy.size(), 3u);
        EXPECT_EQ(std::string(*copy.get(), 3), "abc");
        // The empty owner adds nothing to the count; the one new handle is the copy's.
        EXPECT_EQ(PLMV_Memory::LiveHandles(), live + 1);
    }
    EXPECT_EQ(PLMV_Memory::LiveHandles(), live);
    PLMV_Handle kept = nullptr;
    {
        auto_handle owner(8);
        kept = owner.release();
        EXPECT_EQ(owner.size(), 0u);
    }
    EXPECT_EQ(PLMV_Memory::LiveHandles(), live + 1) << "a released handle is not disposed of";
    // After release the caller owns the handle and has to dispose of it.
    PLMV_Memory::DisposeHandle(kept);
}

TEST(QT_AtomContainer, parameters_are_read_whole_and_replaced_only_when_present)
{
    PLMV_AtomContainer atoms;
    const std::uint8_t four[4] = {1, 2, 3, 4};
    atoms.Set(PLMV_FourCC("vide"), PLMV_FourCC("cmfr"), four, 4);
    std::uint8_t out[4] = {};
    EXPECT_TRUE(QT_AtomContainerGetParameter(atoms, PLMV_FourCC("vide"), PLMV_FourCC("cmfr"), 4, out));
    EXPECT_EQ(out[3], 4);
    std::uint8_t more[8];
    // Four bytes are stored, so a request for eight is refused.
    EXPECT_FALSE(QT_AtomContainerGetParameter(atoms, PLMV_FourCC("vide"), PLMV_FourCC("cmfr"), 8, more))
        << "shorter data is not accepted";
    EXPECT_FALSE(QT_AtomContainerGetParameter(atoms, PLMV_FourCC("soun"), PLMV_FourCC("cmfr"), 4, out));
    // The handle form asks for no size: the handle starts at one byte and is resized to the four
    // that are stored.
    auto_handle handle(1);
    EXPECT_TRUE(QT_AtomContainerGetParameter(atoms, PLMV_FourCC("vide"), PLMV_FourCC("cmfr"), handle.get()));
    EXPECT_EQ(handle.size(), 4u);
    const std::uint8_t five[4] = {5, 5, 5, 5};
    QT_AtomContainerSetParameter(atoms, PLMV_FourCC("vide"), PLMV_FourCC("cmfr"), 4, five);
    // All four bytes are equal, so the expected value does not depend on byte order.
    EXPECT_EQ(atoms.U32(PLMV_FourCC("vide"), PLMV_FourCC("cmfr"), 0, 0), 0x05050505u);
    try {
        // Setting replaces and does not add: an identifier that is not there raises an exception.
        QT_AtomContainerSetParameter(atoms, PLMV_FourCC("vide"), PLMV_FourCC("none"), 4, five);
        ADD_FAILURE() << "a missing parameter is not set";
    } catch (const QT_Exception& error) {
        EXPECT_STREQ(error.what(), "NULL pointer exception");
    }
}

TEST(QT_Init, the_movie_libraries_are_entered_once_and_their_version_is_4_1_or_later)
{
    EXPECT_EQ(QT_Init::InitQTML(), 0);
    EXPECT_TRUE(QT_Init::sInit);
    // The call repeats an entry already made, and sInit is the flag that records it.
    EXPECT_EQ(QT_Init::InitQTML(), 0) << "a second entry answers 0 without starting again";
    EXPECT_GE(QT_Init::GetQuickTimeVersion(), 0x04100000u);
}
