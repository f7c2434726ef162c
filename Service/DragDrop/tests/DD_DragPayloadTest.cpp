/*
 * Pins down the byte layout of a drag payload and which payloads are refused. Write puts out the
 * drop options, data version, bitmap-list flag, box, id, image, descriptor and data, in that
 * order; ReadHeader returns everything up to the descriptor, and ReadData fetches the data from
 * the same bytes. One group of tests compares bytes made by Write, another builds payloads field
 * by field with HandPayload so that single fields can be wrong. Refusal means a DB_Exception. The
 * last test applies similar rules to drag objects kept in a store.
 */
#include "Service/DragDrop/DD_DragPayload.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Starts from the default options and clears only link, so every other option keeps its default.
DD_DropMode PayloadCopyMove()
{
    DD_DropMode mode;
    mode.SetDrop(DD_DropMode::eLink, false);
    return mode;
}

// Two vector levels described, over a level list named "Walk".
std::unique_ptr<DD_DragObject> PayloadLevelDrag(int version, const DD_DragObject::TemplateImageBufferStruct* image = nullptr,
                                         DD_DragBmpList* bitmaps = nullptr)
{
    auto* descriptors = new DD_DragLevelDescriptorList;
    descriptors->AddObjectDescriptor(new DD_DragVectorLevelDescriptor(1, true), true);
    descriptors->AddObjectDescriptor(new DD_DragBitmapLevelDescriptor(1, true), true);
    // The drag takes over the level list, the descriptors and the bitmap list. The image is passed
    // as a plain pointer to something the caller still owns.
    return std::make_unique<DD_DragObject>(new DD_DragLevelList(UT_String("Walk"), AS_DopeSheetId(3)), descriptors,
                                           bitmaps, image, version);
}

// Runs the given writer on a fresh store and returns exactly the bytes it produced. They are
// copied into the string because the memory file ends with this function.
std::string PayloadBytes(const std::function<void(CPersistentStore&)>& write)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, true);
    write(store);
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());
}

std::string PayloadHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // The unsigned char matters: a plain char may be signed, and a byte such as 0xf0 would then
    // give a negative index into digits.
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// A payload written by hand: the options, the version and what follows.
struct HandPayload
{
    // The defaults make up a payload that reads without error, so a test changes just the field it
    // is about.
    DD_DropMode mode = PayloadCopyMove();
    int version = 76;
    bool withBitmaps = false;
    std::array<double, 6> box{};
    // Size, format, count and pixels are set independently of each other, which is what lets a
    // case claim more bytes than it supplies.
    unsigned width = 0, height = 0;
    int format = 0;
    unsigned count = 0;
    std::vector<unsigned char> pixels;
    // Descriptor and data are written by callbacks, so a case can put an object of the wrong class
    // into either slot. The defaults store empty lists.
    std::function<void(CPersistentStore&)> descriptor = [](CPersistentStore& s) {
        const DD_DragLevelDescriptorList list;
        s.StoreObject(&list);
    };
    std::function<void(CPersistentStore&)> data = [](CPersistentStore& s) {
        const DD_DragLevelList list;
        s.StoreObject(&list);
    };

    std::string Write() const
    {
        return PayloadBytes([&](CPersistentStore& s) {
            s << mode << version;
            // The version number goes out first and the store is then switched to it, so the
            // objects stored further down are written under the version that the payload
            // announces.
            s.SetFileVersion(version);
            // The flag exists from version 58 on; in an older payload the box follows the version
            // directly. Writing it for 57 would shift every later field by one byte.
            if (version >= 58)
                s << withBitmaps;
            for (double value : box)
                s << value;
            s << UT_Id(9);
            s << width << height << format << count;
            // With no pixels nothing is written after the count, even if the count is not zero.
            if (!pixels.empty())
                s.StoreBuffer(pixels.data(), unsigned(pixels.size()));
            descriptor(s);
            data(s);
        });
    }
};

// Copies the bit pattern instead of converting the number: 0x7fffffff00000000 converted would be a
// large finite value, while as bits it has a full exponent and a nonzero fraction, which is a NaN.
double BoxDouble(std::uint64_t bits)
{
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// True if either reading step throws DB_Exception. Both steps are needed, since damage in the data
// slot concerns ReadData. An exception of another type is not caught and fails the test, so
// damaged input must end in this one type.
bool PayloadRefused(const std::string& bytes)
{
    try {
        DD_DragPayload::ReadHeader(bytes.data(), bytes.size());
        std::unique_ptr<CPersistentObjBase> data(DD_DragPayload::ReadData(bytes.data(), bytes.size()));
        return false;
    } catch (const DB_Exception&) {
        return true;
    }
}

} // namespace

TEST(DD_DragPayload, the_header_bytes_are_the_options_version_flag_box_id_and_image)
{
    const std::unique_ptr<DD_DragObject> drag = PayloadLevelDrag(76);
    // Six different positions with simple values, so that a swapped or narrowed number shows up in
    // the hex below.
    const std::array<float, 6> box{1.f, 2.f, 0.f, 3.f, 4.f, 0.f};
    const std::string bytes = DD_DragPayload::Write(*drag, PayloadCopyMove(), box, UT_Id::FromInt64(0x0102030405060708LL));
    // The options are also written alone, to compare the start of the payload with them and to fix
    // their length at 51 bytes, on which the offsets below rest.
    const std::string mode = PayloadBytes([](CPersistentStore& s) { s << PayloadCopyMove(); });
    ASSERT_EQ(mode.size(), 51u) << "the options' record";
    // The sum is 128, the offset where the typed objects begin. The guard also keeps the substr
    // calls below from throwing on a short string.
    ASSERT_GT(bytes.size(), 51u + 4 + 1 + 48 + 8 + 16);
    EXPECT_EQ(bytes.substr(0, 51), mode);
    // Offset 51 holds the version as four bytes, lowest first: 76 is 0x4c. The fifth byte is the
    // flag.
    EXPECT_EQ(PayloadHex(bytes.substr(51, 4 + 1)), "4c00000000") << "version 76, no bitmap list";
    // The floats are widened before they are written: 1.0 as a double is 0x3ff0000000000000, which
    // stands here as 000000000000f03f.
    EXPECT_EQ(PayloadHex(bytes.substr(56, 48)), "000000000000f03f"
                                         "0000000000000040"
                                         "0000000000000000"
                                         "0000000000000840"
                                         "0000000000001040"
                                         "0000000000000000")
        << "the box as six doubles";
    EXPECT_EQ(PayloadHex(bytes.substr(104, 8)), "0807060504030201");
    EXPECT_EQ(PayloadHex(bytes.substr(112, 16)), std::string(32, '0')) << "no image: four zeros and no bytes";
    // Only typed objects may remain after offset 128. They are written again through a fresh store
    // and compared as a whole, which also fixes the order of descriptor before data.
    const std::string rest = PayloadBytes([&](CPersistentStore& s) {
        s.StoreObject(drag->GetDragObjectDescriptor());
        s.StoreObject(drag->GetDragDataObject());
    });
    EXPECT_EQ(bytes.substr(128), rest) << "then the descriptor and the data as typed objects";
}

TEST(DD_DragPayload, data_versions_decide_the_written_version_and_the_bitmap_flag)
{
    struct Case
    {
        const char* name;
        int version;
        int written;
        bool flag;
    };
    const Case cases[] = {
        {"31 is written as the current version", 31, 76, true},
        {"0 too", 0, 76, true},
        {"57 has no bitmap-list flag", 57, 57, false},
        {"58 has a false flag without a list", 58, 58, true},
    };
    for (const Case& c : cases) {
        const std::string bytes = DD_DragPayload::Write(*PayloadLevelDrag(c.version), PayloadCopyMove(), {}, UT_Id(1));
        int written = 0;
        // Read with memcpy because offset 51 is not aligned for an int.
        std::memcpy(&written, bytes.data() + 51, 4);
        EXPECT_EQ(written, c.written) << c.name;
        // The box's first double follows the flag, or the version when none.
        const std::size_t box = 55 + (c.flag ? 1 : 0);
        if (c.flag) {
            EXPECT_EQ(bytes[55], '\0') << c.name;
        }
        // For 57 the box starts at 51 + 4 = 55, for the other versions at 56. An all-zero box was
        // passed in, so 48 zero bytes are expected.
        EXPECT_EQ(bytes.substr(box, 48), std::string(48, '\0')) << c.name;
        // The reader has only the version to tell it whether byte 55 is a flag, so it must apply
        // the same rule as the writer.
        const DD_DragPayload::Header header = DD_DragPayload::ReadHeader(bytes.data(), bytes.size());
        EXPECT_EQ(header.dataVersion, c.written) << c.name;
    }
}

TEST(DD_DragPayload, a_payload_reads_back_whole_header_first_then_the_data)
{
    // 2 rows * 2 pixels * 3 bytes = 12, the byte count given to the image below.
    const std::vector<unsigned char> pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Two rows of two three-byte pixels (image format 13).
    const DD_DragObject::TemplateImageBufferStruct image(2, 2, 13, 12, pixels.data());
    auto* bitmaps = new DD_DragBmpList;
    const std::unique_ptr<DD_DragObject> drag = PayloadLevelDrag(76, &image, bitmaps);
    const std::array<float, 6> box{0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
    const std::string bytes = DD_DragPayload::Write(*drag, PayloadCopyMove(), box, UT_Id(77));
    // Four numbers, lowest byte first: 2, 2, format 13 as 0d and count 12 as 0c. The twelve pixel
    // bytes follow without padding.
    const std::string pictureHex = "02000000" "02000000" "0d000000" "0c000000" "0102030405060708090a0b0c";
    EXPECT_NE(PayloadHex(bytes).find(pictureHex), std::string::npos)
        << "width, height, image format, byte count, then the pixels";

    const DD_DragPayload::Header header = DD_DragPayload::ReadHeader(bytes.data(), bytes.size());
    EXPECT_EQ(header.offered, PayloadCopyMove());
    EXPECT_EQ(header.dataVersion, 76);
    // An empty bitmap list differs from none: it was passed in, so the flag is set and a list
    // comes back.
    EXPECT_NE(header.bitmaps, nullptr);
    EXPECT_EQ(header.box, box);
    EXPECT_EQ(header.id, UT_Id(77));
    ASSERT_NE(header.image, nullptr);
    EXPECT_EQ(*header.image, image);
    auto* descriptors = dynamic_cast<DD_DragLevelDescriptorList*>(header.descriptor.get());
    ASSERT_NE(descriptors, nullptr);
    // The list joins the codes of its members in order, VEC for the vector level and BMP for the
    // bitmap level, so this checks their order too.
    EXPECT_EQ(descriptors->GetDragCompareInfo(), "VECBMP");

    // ReadData gets the whole payload again, not the rest after the header, and hands a new object
    // to the caller.
    std::unique_ptr<CPersistentObjBase> data(DD_DragPayload::ReadData(bytes.data(), bytes.size()));
    auto* levels = dynamic_cast<DD_DragLevelList*>(data.get());
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->GetName(), UT_String("Walk"));
    EXPECT_EQ(levels->GetSceneId(), AS_DopeSheetId(3));
    std::unique_ptr<CPersistentObjBase> again(DD_DragPayload::ReadData(bytes.data(), bytes.size()));
    EXPECT_NE(again.get(), data.get()) << "each read makes its own data";

    // Written again from what was read, the bytes are the same.
    DD_DragPayload::Header parts = DD_DragPayload::ReadHeader(bytes.data(), bytes.size());
    // Data, descriptor and bitmaps change owner here, which is why a second header was read:
    // releasing empties it. The image is only lent and stays with parts, so parts must not end
    // before the copy is made.
    const DD_DragObject back(data.release(), parts.descriptor.release(), parts.bitmaps.release(), parts.image.get(),
                             parts.dataVersion);
    // Equal bytes prove that no field is lost or altered on the way, including fields that the
    // checks above do not look at.
    EXPECT_EQ(DD_DragPayload::Write(back, parts.offered, parts.box, parts.id), bytes);
}

TEST(DD_DragPayload, damaged_or_foreign_bytes_are_refused)
{
    HandPayload good;
    // The unchanged hand-made payload has to be accepted first; otherwise the refusals below would
    // prove nothing about the single field each case changes.
    ASSERT_FALSE(PayloadRefused(good.Write()));
    // The edges of the accepted range: 3.4e38 lies just below the largest float, about 3.4028e38,
    // and 1e-40 is smaller than the smallest normal float but still counts as finite.
    good.box = {-1e6, 2.5, 3.4e38, 0.0, 1e-40, -3.4e38};
    EXPECT_FALSE(PayloadRefused(good.Write())) << "every finite box a float holds reads";
    const std::string written = DD_DragPayload::Write(*PayloadLevelDrag(76), PayloadCopyMove(), {}, UT_Id(1));
    // Every proper prefix is tried, from the empty string up to one byte short, so a cut inside
    // any field or object has to be noticed.
    for (std::size_t n = 0; n < written.size(); ++n)
        EXPECT_TRUE(PayloadRefused(written.substr(0, n))) << "cut at byte " << n;

    struct Case
    {
        const char* name;
        std::function<void(HandPayload&)> change;
    };
    // Image cases, worked out: 2 * 1 pixels of format 13 need 6 bytes, so a count of 3 is refused.
    // The count of 1600000000 does equal 20000 * 20000 * 4, so there the bytes really left in the
    // payload must decide, before memory of that size is set aside.
    const Case cases[] = {
        {"data version 40", [](HandPayload& p) { p.version = 40; }},
        {"data version 63", [](HandPayload& p) { p.version = 63; }},
        {"data version 99", [](HandPayload& p) { p.version = 99; }},
        {"data version 0", [](HandPayload& p) { p.version = 0; }},
        {"write mode 7", [](HandPayload& p) { p.mode.SetWriteMode(7); }},
        {"delete kind -1", [](HandPayload& p) { p.mode.SetDeleteKind(-1); }},
        {"drawing mode 3", [](HandPayload& p) { p.mode.SetNameConflictMode(3); }},
        {"an image of format 0", [](HandPayload& p) { p.width = 1, p.height = 1, p.count = 3, p.pixels = {1, 2, 3}; }},
        {"an image of an unknown format",
         [](HandPayload& p) { p.width = 1, p.height = 1, p.format = 30, p.count = 3, p.pixels = {1, 2, 3}; }},
        {"an image of the bits a pixel in place of the format",
         [](HandPayload& p) { p.width = 1, p.height = 1, p.format = 32, p.count = 4, p.pixels = {1, 2, 3, 4}; }},
        {"an image whose byte count does not match",
         [](HandPayload& p) { p.width = 2, p.height = 1, p.format = 13, p.count = 3, p.pixels = {1, 2, 3}; }},
        {"an image byte count past the bytes left",
         [](HandPayload& p) { p.width = 20000, p.height = 20000, p.format = 5, p.count = 1600000000u; }},
        {"a data class in the descriptor slot",
         [](HandPayload& p) {
             p.descriptor = [](CPersistentStore& s) {
                 const DD_DragLevelList list;
                 s.StoreObject(&list);
             };
         }},
        {"a descriptor in the data slot",
         [](HandPayload& p) {
             p.data = [](CPersistentStore& s) {
                 const DD_DragLevelDescriptorList list;
                 s.StoreObject(&list);
             };
         }},
        // The drop box of a foreign drag: what a float cannot hold never
        // becomes a drop offset.
        {"the third box double with the high word 0x7fffffff (a NaN)",
         [](HandPayload& p) { p.box[2] = BoxDouble(0x7fffffff00000000ull); }},
        {"an infinite box corner", [](HandPayload& p) { p.box[0] = std::numeric_limits<double>::infinity(); }},
        {"a box corner past the largest float", [](HandPayload& p) { p.box[4] = -1e39; }},
        {"a bitmap-list flag over something else",
         [](HandPayload& p) {
             // The flag promises a list that is not written, so the reader meets the zero bytes of
             // the box where a typed list should begin.
             p.withBitmaps = true;
         }},
    };
    // Each case starts from a new payload, so changes do not add up and a failure points to one
    // cause.
    for (const Case& c : cases) {
        HandPayload payload;
        c.change(payload);
        EXPECT_TRUE(PayloadRefused(payload.Write())) << c.name;
    }
}

TEST(DD_DragUtil, a_stored_drag_object_with_options_or_versions_never_written_is_refused)
{
    // Stores, rewinds and reads, then names the outcome. Null and refused are kept apart, so a
    // reader that quietly returned nothing would not pass for one that throws.
    const auto stored = [](const std::function<void(CPersistentStore&)>& write) {
        DB_MemFile memory;
        CPersistentStore out(&memory, true);
        write(out);
        memory.Reset();
        CPersistentStore in(&memory, true);
        DD_DropMode mode;
        try {
            std::unique_ptr<DD_DragObject> read(DD_DragUtil::GetDragObjectFromStore(in, mode, false));
            return read ? std::string("read") : std::string("null");
        } catch (const DB_Exception&) {
            return std::string("refused");
        }
    };
    // The version is captured by value, as is the mode, because the returned writer runs after
    // this lambda has ended.
    const auto drag = [](int version, DD_DropMode mode) {
        return [version, mode](CPersistentStore& s) {
            const std::unique_ptr<DD_DragObject> object = PayloadLevelDrag(version);
            DD_DragUtil::StoreDragObjectToStore(s, *object, mode);
        };
    };
    EXPECT_EQ(stored(drag(76, PayloadCopyMove())), "read");
    EXPECT_EQ(stored(drag(0, PayloadCopyMove())), "read") << "0: the store's own version";
    // These versions go into the record as given and are refused on reading. Version 0 behaves
    // differently above, since the writer replaces it; a hand-made payload that really contains 0
    // is refused.
    for (int version : {40, 63, 99})
        EXPECT_EQ(stored(drag(version, PayloadCopyMove())), "refused") << version;
    DD_DropMode badWrite = PayloadCopyMove();
    badWrite.SetWriteMode(9);
    EXPECT_EQ(stored(drag(76, badWrite)), "refused");
    // Written field by field, since the record here is shorter than a payload: options, version
    // and flag, then directly the two objects, without box, id or image. The same descriptor list
    // fills both slots, so the first is right and the second is wrong.
    EXPECT_EQ(stored([](CPersistentStore& s) {
                  s << PayloadCopyMove() << 76 << false;
                  const DD_DragLevelDescriptorList descriptors;
                  s.StoreObject(&descriptors);
                  s.StoreObject(&descriptors);
              }),
              "refused")
        << "a descriptor in the data slot";
}
