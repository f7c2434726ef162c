/*
 * Checks the image buffer into which a capture session writes its pixels. The buffer agrees on a
 * pixel format with the session when it is built, gets its image from setSize or setObject, and
 * hands out row pointers, QImage values and clones. A stand-alone session that does nothing but
 * offer a list of formats drives it, and the tests follow the format choice, sizing, reference
 * counting and the independence of images already taken.
 */
#include "Service/Acquisition/IMA_PixelData_QImage.h"

#include "Service/Acquisition/Interface/IMA_DeviceInterfaces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A session that offers the formats given.
struct FormatSession : IMA_SessionInterface
{
    // The list travels as a bare pointer with no count, so a closing 0 marks its end. An empty
    // list becomes {0}, which is how the case without formats stays readable.
    explicit FormatSession(std::vector<unsigned long long> list)
        : formats(std::move(list))
    {
        formats.push_back(0);
    }
    bool queryPropertyList(IMA_Parameters*) const override { return false; }
    bool queryProperties(IMA_Parameters const*, IMA_Parameters*) const override { return false; }
    void changeProperties(IMA_Parameters const*, IMA_Parameters*) override {}
    unsigned long long const* supportedPixelFormats() const override { return formats.data(); }
    void preview(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override {}
    void capture(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override {}
    bool cancelCapture(IMA_Parameters const*, IMA_Parameters*) override { return false; }
    void startPreviewing(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override {}
    void stopPreviewing(IMA_Parameters const*, IMA_Parameters*) override {}
    void close(IMA_Parameters*) override {}
    void showProperties(void*) override {}
    eMediaStatus mediaStarded() override { return eMediaUnknown; }
    void setMediaStarted(eMediaStatus) override {}

    std::vector<unsigned long long> formats;
};

} // namespace

TEST(IMA_PixelData_QImage, the_format_is_the_first_of_the_sessions_list_it_can_hold)
{
    const struct
    {
        const char* name;
        std::vector<unsigned long long> offered;
        unsigned long long agreed;
    } cases[] = {
        {"the driver's own object first, then RGB32", {1, 0x200103, 0x200102}, 0x200103},
        {"ARGB32", {0x200202, 0x200102}, 0x200102},
        {"an image object", {3}, 3},
        {"nothing it holds", {1, 0x200203, 0x200202}, 0},
        {"an empty list", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormatSession session(c.offered);
        IMA_PixelData_QImage buffer(&session);
        EXPECT_EQ(buffer.pixelFormat(), c.agreed);
    }
    FormatSession none({0x200203});
    IMA_PixelData_QImage empty(&none);
    // Without an agreed format setSize makes no image, so the row pointer stays null and the width
    // 0.
    empty.setSize(10, 10);
    EXPECT_EQ(empty.pixels(0), nullptr);
    EXPECT_EQ(empty.width(), 0u);
}

TEST(IMA_PixelData_QImage, sizing_makes_at_least_one_pixel_and_keeps_a_fitting_image)
{
    FormatSession session({0x200103});
    IMA_PixelData_QImage buffer(&session);
    buffer.setSize(0, 0);
    EXPECT_EQ(buffer.width(), 1u);
    EXPECT_EQ(buffer.height(), 1u);
    buffer.setSize(3, 2);
    EXPECT_EQ(buffer.bytesPerPixel(), 4u);
    // Three pixels of four bytes give 12, so the rows carry no padding here.
    EXPECT_EQ(buffer.bytesPerLine(), 12u);
    std::memset(buffer.pixels(1), 0x5A, 12);
    void* row = buffer.pixels(1);
    buffer.setSize(3, 2);
    // The same address and the byte written earlier show that an equal size neither allocates
    // again nor clears the image.
    EXPECT_EQ(buffer.pixels(1), row);
    EXPECT_EQ(static_cast<unsigned char*>(buffer.pixels(1))[5], 0x5A);
    EXPECT_EQ(buffer.pixels(2), nullptr) << "no row past the height";
}

TEST(IMA_PixelData_QImage, the_last_reference_deletes_the_buffer)
{
    FormatSession session({0x200103});
    // The count covers all live buffers of the process, so the test compares against its value at
    // the start and not against 0.
    const int before = IMA_PixelData_QImage::LiveCount();
    auto* buffer = new IMA_PixelData_QImage(&session);
    buffer->incRef();
    buffer->incRef();
    buffer->decRef();
    EXPECT_EQ(IMA_PixelData_QImage::LiveCount(), before + 1);
    {
        IMA_PixelDataPtr holder(buffer);
        IMA_PixelDataPtr copy = holder;
        // The two incRef calls are now matched by two decRef calls, and only the holders' own
        // references are left. The buffer is deleted when both go out of scope.
        buffer->decRef();
        EXPECT_EQ(IMA_PixelData_QImage::LiveCount(), before + 1) << "the holders keep it";
    }
    EXPECT_EQ(IMA_PixelData_QImage::LiveCount(), before);
}

TEST(IMA_PixelData_QImage, an_image_taken_keeps_its_pixels_when_the_next_frame_is_written)
{
    FormatSession session({0x200102});
    IMA_PixelData_QImage buffer(&session);
    buffer.setSize(2, 2);
    std::memset(buffer.pixels(0), 0x11, 8);
    std::memset(buffer.pixels(1), 0x11, 8);
    const QImage first = buffer.image();
    // The QImage taken above may share its pixels with the buffer, so asking for a writable row
    // has to separate the two before this write.
    std::memset(buffer.pixels(0), 0x22, 8);
    EXPECT_EQ(first.pixel(0, 0), 0x11111111u);
    EXPECT_EQ(buffer.image().pixel(0, 0), 0x22222222u);

    // The clone is a plain pointer that the caller deletes, with pixels of its own.
    IMA_PixelData* copy = buffer.clone();
    EXPECT_EQ(static_cast<IMA_PixelData_QImage*>(copy)->image().pixel(0, 0), 0x22222222u);
    EXPECT_NE(copy->pixels(0), buffer.pixels(0));
    delete copy;

    IMA_PixelData_QImage blank(&session);
    IMA_PixelData* blankCopy = blank.clone();
    // Cloning before any size is set gives a buffer without an image that still keeps the agreed
    // format.
    EXPECT_EQ(blankCopy->getObject(), nullptr);
    EXPECT_EQ(blankCopy->pixelFormat(), 0x200102u);
    delete blankCopy;

    buffer.setObject(new QImage(5, 1, QImage::Format_ARGB32));
    // The size now follows the image handed in, 5 wide, and no longer the earlier setSize(2, 2).
    EXPECT_EQ(buffer.width(), 5u);
}
