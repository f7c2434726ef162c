// The camera layer against a scripted V4L2 device: which nodes are listed,
// what an open reports, the format chosen, streamed frames, the watcher,
// and every frame conversion.

#include "Platform/Capture/PLCA_Capture.h"

#include "TestSupport/Capture/CvnScriptedCameras.h"
#include "TestSupport/CvnTestWait.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#if CVN_WITH_SWSCALE
extern "C" {
#include <libswscale/swscale.h>
}
#endif

namespace {

// Sets only what identifies a camera; formats, sizes, capabilities and failures keep the scripted
// defaults until a test overrides them.
CvnScriptedCamera Camera(const char* node, const char* card, const char* bus)
{
    CvnScriptedCamera camera;
    camera.node = node;
    camera.card = card;
    camera.bus = bus;
    return camera;
}

// With bytesPerLine left at 0 the converter works out a tightly packed row itself, so only the
// cases about padding or short rows pass a value.
PLCA_Frame Frame(std::uint32_t fourcc, int width, int height, std::vector<unsigned char> bytes, int bytesPerLine = 0)
{
    PLCA_Frame frame;
    frame.fourcc = fourcc;
    frame.width = width;
    frame.height = height;
    frame.bytesPerLine = bytesPerLine;
    frame.bytes = std::move(bytes);
    return frame;
}

// The words start as 0x12345678, whose top byte is not 0xFF, so a pixel the converter skipped
// cannot pass for an opaque one. Use this only for frames that must convert; Converts below serves
// the tests that expect a refusal.
std::vector<std::uint32_t> Words(PLCA_FrameConverter& converter, const PLCA_Frame& frame, bool bigEndian)
{
    std::vector<std::uint32_t> words(std::size_t(frame.width) * frame.height, 0x12345678u);
    std::string error;
    EXPECT_TRUE(converter.Convert(frame, reinterpret_cast<unsigned char*>(words.data()), std::size_t(frame.width) * 4,
                                  bigEndian, &error))
        << error;
    return words;
}

} // namespace

TEST(CameraLayer, lists_capture_nodes_in_node_order_and_nothing_else)
{
    CvnScriptedCameras cameras;
    EXPECT_TRUE(PLCA_ListCameras().empty()) << "no node, no camera";

    // Plugged in the opposite of the expected order, and with numbers whose text order differs
    // from their numeric order: as strings, video10 would come before video2.
    cameras.Plug(Camera("video10", "Second", "usb-2"));
    cameras.Plug(Camera("video2", "First", "usb-1"));
    // Same card and bus as video2 but without the video capture capability, as with cameras that
    // expose a second node for metadata. It must not show up as a second camera.
    CvnScriptedCamera metadata = Camera("video3", "First", "usb-1");
    metadata.caps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    cameras.Plug(metadata);
    const std::vector<PLCA_CameraInfo> listed = PLCA_ListCameras();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].node, cameras.Folder() + "/video2");
    EXPECT_EQ(listed[0].name, "First");
    EXPECT_EQ(listed[0].id, "usb-1/First");
    EXPECT_EQ(listed[1].name, "Second");
    EXPECT_EQ(cameras.OpenCount(), 0) << "listing leaves nothing open";

    cameras.Unplug("video2");
    ASSERT_EQ(PLCA_ListCameras().size(), 1u);
}

TEST(CameraLayer, an_open_says_why_it_failed)
{
    CvnScriptedCameras cameras;
    CvnScriptedCamera busy = Camera("video0", "Busy", "usb-1");
    // The scripted open fails with this errno, and the message must carry both the name of the
    // call and the system's text for it.
    busy.refuseOpen = EBUSY;
    cameras.Plug(busy);
    std::string error;
    EXPECT_EQ(PLCA_Camera::Open(cameras.Folder() + "/video0", error), nullptr);
    EXPECT_EQ(error, std::string("open: ") + std::strerror(EBUSY));

    CvnScriptedCamera odd = Camera("video1", "Odd", "usb-2");
    // This node opens without trouble but offers only NV12, which the converter has no path for.
    // The open count afterwards shows that giving up at this later stage closes the descriptor
    // too.
    odd.formats = {V4L2_PIX_FMT_NV12};
    cameras.Plug(odd);
    EXPECT_EQ(PLCA_Camera::Open(cameras.Folder() + "/video1", error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(cameras.OpenCount(), 0);
}

TEST(CameraLayer, the_best_format_at_its_largest_size_is_chosen)
{
    CvnScriptedCameras cameras;
    CvnScriptedCamera camera = Camera("video0", "Cam", "usb-1");
    // YUYV comes last and the largest size stands in the middle, so taking whatever the device
    // lists first would fail here. The interval is a fraction of a second: 1 / 25 = 0.04.
    camera.formats = {V4L2_PIX_FMT_GREY, V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV};
    camera.sizes = {{320, 240}, {1280, 720}, {640, 480}};
    camera.intervalNumerator = 1;
    camera.intervalDenominator = 25;
    cameras.Plug(camera);
    std::string error;
    auto open = PLCA_Camera::Open(cameras.Folder() + "/video0", error);
    ASSERT_NE(open, nullptr) << error;
    EXPECT_EQ(open->Fourcc(), std::uint32_t(V4L2_PIX_FMT_YUYV));
    EXPECT_EQ(open->Width(), 1280);
    EXPECT_EQ(open->Height(), 720);
    EXPECT_DOUBLE_EQ(open->FrameInterval(), 0.04);
}

TEST(CameraLayer, streamed_frames_reach_the_handler_on_the_frame_thread)
{
    CvnScriptedCameras cameras;
    CvnScriptedCamera camera = Camera("video0", "Cam", "usb-1");
    // A 4 x 2 picture in YUYV has rows of 4 * 2 = 8 bytes and 16 bytes in total, which is where
    // the row length checked in the handler and the size of the pushed frames come from.
    camera.sizes = {{4, 2}};
    cameras.Plug(camera);
    std::string error;
    auto open = PLCA_Camera::Open(cameras.Folder() + "/video0", error);
    ASSERT_NE(open, nullptr) << error;
    std::mutex mutex;
    std::vector<std::vector<unsigned char>> seen;
    std::thread::id thread;
    // The handler runs on the frame thread while the test thread polls, so both take the mutex
    // before touching the shared locals.
    ASSERT_TRUE(open->Start(
        [&](std::shared_ptr<const PLCA_Frame> frame) {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(frame->bytes);
            thread = std::this_thread::get_id();
            EXPECT_EQ(frame->width, 4);
            EXPECT_EQ(frame->bytesPerLine, 8);
        },
        error))
        << error;
    // Each frame is filled with its own number, so the last one received can be told from the
    // others and shows that order was kept.
    for (unsigned char n = 1; n <= 3; ++n)
        cameras.Push("video0", std::vector<unsigned char>(16, n));
    EXPECT_TRUE(CvnWaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return seen.size() == 3;
        }));
    // Stops before taking the lock, so a handler call still under way can get the mutex and
    // finish. The locals the handler refers to were declared after the camera and are destroyed
    // before it, so the stream has to end while they still exist.
    open->Stop();
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2], std::vector<unsigned char>(16, 3));
    EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(CameraLayer, the_watcher_calls_back_when_a_camera_comes_and_goes)
{
    CvnScriptedCameras cameras;
    std::atomic<int> calls{0};
    PLCA_CameraWatcher watcher([&] { ++calls; });
    // Checked before anything is plugged in: without a working watch the waits below could only
    // time out.
    ASSERT_TRUE(watcher.Watching());
    cameras.Plug(Camera("video0", "Cam", "usb-1"));
    EXPECT_TRUE(CvnWaitFor([&] { return calls > 0; }));
    // Only an increase is required, not an exact number of calls, because one change of the folder
    // may be reported more than once.
    const int afterPlug = calls;
    cameras.Unplug("video0");
    EXPECT_TRUE(CvnWaitFor([&] { return calls > afterPlug; }));
}

TEST(CameraLayer, frames_become_opaque_words_in_either_byte_order)
{
    // RGB24 and BGR24 get the same bytes on purpose: 10, 20, 30 must become 0xFF0A141E in one and
    // 0xFF1E140A in the other, so swapped channels cannot go unnoticed.
    struct Case
    {
        const char* name;
        PLCA_Frame frame;
        std::vector<std::uint32_t> expected; // 0xAARRGGBB
    } cases[] = {
        {"RGB24", Frame(V4L2_PIX_FMT_RGB24, 2, 1, {10, 20, 30, 200, 100, 0}), {0xFF0A141Eu, 0xFFC86400u}},
        {"BGR24", Frame(V4L2_PIX_FMT_BGR24, 2, 1, {10, 20, 30, 200, 100, 0}), {0xFF1E140Au, 0xFF0064C8u}},
        {"GREY", Frame(V4L2_PIX_FMT_GREY, 3, 1, {0, 128, 255}), {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu}},
        // Studio black and white, and a saturated red pair.
        {"YUYV", Frame(V4L2_PIX_FMT_YUYV, 4, 1, {16, 128, 235, 128, 81, 90, 81, 240}),
         {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u, 0xFFFF0000u}},
        // Rows longer than the pixels: the padding is skipped.
        {"RGB24 padded", Frame(V4L2_PIX_FMT_RGB24, 1, 2, {1, 2, 3, 9, 4, 5, 6, 9}, 4), {0xFF010203u, 0xFF040506u}},
    };
    // One converter takes all the formats in turn, which also shows that a frame of one format
    // does not affect the next.
    PLCA_FrameConverter converter;
    for (const Case& c : cases) {
        // The YUYV colours are nominal ones, so each channel may differ by 2; the exact integer
        // results are checked in the test of the BT.601 terms. The other formats only move bytes
        // and must match exactly.
        std::vector<std::uint32_t> words = Words(converter, c.frame, false);
        if (std::string(c.name) == "YUYV")
            for (std::size_t i = 0; i < words.size(); ++i)
                for (int shift = 0; shift < 32; shift += 8)
                    EXPECT_NEAR(int((words[i] >> shift) & 0xFF), int((c.expected[i] >> shift) & 0xFF), 2)
                        << c.name << " " << i;
        else
            EXPECT_EQ(words, c.expected) << c.name;
        // Big-endian layout: the bytes A, R, G, B in memory.
        const std::vector<std::uint32_t> big = Words(converter, c.frame, true);
        // Looks at memory byte by byte rather than at words, so the check does not depend on the
        // byte order of the test machine.
        const auto* bytes = reinterpret_cast<const unsigned char*>(big.data());
        for (std::size_t i = 0; i < big.size(); ++i) {
            EXPECT_EQ(bytes[4 * i], 0xFF) << c.name;
            EXPECT_EQ(bytes[4 * i + 1], (words[i] >> 16) & 0xFF) << c.name;
            EXPECT_EQ(bytes[4 * i + 3], words[i] & 0xFF) << c.name;
        }
    }
}

TEST(CameraLayer, short_or_sizeless_frames_are_refused)
{
    PLCA_FrameConverter converter;
    std::vector<std::uint32_t> words(8, 0);
    std::string error;
    // Four separate reasons: 3 bytes where 2 x 2 RGB24 needs 12, a width of zero, rows of 3 bytes
    // where two pixels need 6, and an odd YUYV width, which leaves half a pair. The stride of 16
    // is enough for every width here, so it is never the cause.
    for (const PLCA_Frame& frame : {Frame(V4L2_PIX_FMT_RGB24, 2, 2, {1, 2, 3}), Frame(V4L2_PIX_FMT_YUYV, 0, 1, {}),
                                    Frame(V4L2_PIX_FMT_RGB24, 2, 1, std::vector<unsigned char>(6), 3),
                                    Frame(V4L2_PIX_FMT_YUYV, 3, 1, std::vector<unsigned char>(8))}) {
        error.clear();
        EXPECT_FALSE(converter.Convert(frame, reinterpret_cast<unsigned char*>(words.data()), 16, false, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(CameraLayer, yuyv_gives_the_bt601_integer_terms_for_every_luma_across_the_chroma_plane)
{
    // Each row one chroma pair (a grid of U and V with both ends), every
    // luma along it; 262 pixels, so each row also has a tail of 6 after
    // the whole groups of 8, and rows padded by 6 bytes.
    std::vector<int> levels;
    for (int c = 0; c < 256; c += 5)
        levels.push_back(c);
    levels.push_back(255);
    // Rows are 530 bytes apart, of which 524 hold pixels. The rest keep the filler 0xEE, so a
    // converter that ignored the row length would read shifted data and fail.
    const int width = 262, line = width * 2 + 6;
    // The list holds 53 entries, so pairing each U with each V makes 2809 rows.
    const int height = int(levels.size() * levels.size());
    std::vector<unsigned char> yuyv(std::size_t(line) * height, 0xEE);
    for (int row = 0; row < height; ++row) {
        // The quotient picks U and the remainder picks V, so V runs through the whole list before
        // U moves on.
        const int u = levels[std::size_t(row) / levels.size()], v = levels[std::size_t(row) % levels.size()];
        for (int x = 0; x < width; ++x) {
            // 7 and 256 have no common factor, so any 256 neighbouring pixels take every luma
            // value once; adding the row shifts which luma falls on which position in a group.
            yuyv[std::size_t(line) * row + 2 * x] = (unsigned char)((x * 7 + row) % 256);
            yuyv[std::size_t(line) * row + 2 * x + 1] = (unsigned char)(x % 2 ? v : u);
        }
    }
    const PLCA_Frame frame = Frame(V4L2_PIX_FMT_YUYV, width, height, yuyv, line);
    PLCA_FrameConverter converter;
    const std::vector<std::uint32_t> little = Words(converter, frame, false);
    const std::vector<std::uint32_t> big = Words(converter, frame, true);
    // Same floor shift and clamp as the converter, but worked out directly, without its tables or
    // vector code, so a wrong table entry cannot hide in the expected value.
    const auto clamp = [](int value) { return std::uint32_t(std::clamp(value >> 8, 0, 255)); };
    int wrong = 0;
    for (int row = 0; row < height && wrong < 5; ++row)
        for (int x = 0; x < width; ++x) {
            // Finds the four-byte group that the pixel shares with its neighbour. For x = 5 it
            // starts at byte 8, and the pixel's own luma at byte 10 is the group's second one.
            const unsigned char* pair = yuyv.data() + std::size_t(line) * row + 4 * (x / 2);
            const int y = 298 * (yuyv[std::size_t(line) * row + 2 * x] - 16) + 128;
            const int u = pair[1] - 128, v = pair[3] - 128;
            const std::uint32_t expected = 0xFF000000u | clamp(y + 409 * v) << 16 |
                                           clamp(y - 100 * u - 208 * v) << 8 | clamp(y + 516 * u);
            const std::size_t at = std::size_t(row) * width + x;
            // Rebuilds the word from its bytes in the order A, R, G, B, so one expected value
            // serves both layouts.
            unsigned char bytes[4];
            std::memcpy(bytes, &big[at], 4);
            const std::uint32_t asRead = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                                         std::uint32_t(bytes[2]) << 8 | bytes[3];
            if (little[at] != expected || asRead != expected) {
                ADD_FAILURE() << "row " << row << " x " << x << std::hex << ": " << little[at] << " / " << asRead
                              << " for " << expected;
                // Stops after five mismatches; a wrong term would otherwise report hundreds of
                // thousands of pixels.
                if (++wrong >= 5)
                    break;
            }
        }
}

#if CVN_WITH_SWSCALE
TEST(CameraLayer, yuyv_agrees_with_libswscale_within_one)
{
    // swscale's exact path (full chroma, accurate rounding) is the reference.
    const int width = 64, height = 8;
    std::vector<unsigned char> yuyv(std::size_t(width) * height * 2);
    // The added i / 7 shifts the pattern as it goes, so the bytes do not simply repeat with a
    // fixed period of 256.
    for (std::size_t i = 0; i < yuyv.size(); ++i)
        yuyv[i] = (unsigned char)((i * 37 + i / 7) % 256);
    PLCA_FrameConverter converter;
    const std::vector<std::uint32_t> ours = Words(converter, Frame(V4L2_PIX_FMT_YUYV, width, height, yuyv), false);
    std::vector<unsigned char> theirs(std::size_t(width) * height * 4);
    // Input and output have the same size, and point sampling gives both pixels of a pair the same
    // chroma, as the converter does. No colour details are set, so the library's default applies:
    // BT.601 with studio-range input.
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_YUYV422, width, height, AV_PIX_FMT_BGRA, SWS_POINT | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND,
                                     nullptr, nullptr, nullptr);
    ASSERT_NE(sws, nullptr);
    const uint8_t* source[4] = {yuyv.data(), nullptr, nullptr, nullptr};
    const int sourceStride[4] = {width * 2, 0, 0, 0};
    uint8_t* target[4] = {theirs.data(), nullptr, nullptr, nullptr};
    const int targetStride[4] = {width * 4, 0, 0, 0};
    sws_scale(sws, source, sourceStride, 0, height, target, targetStride);
    sws_freeContext(sws);
    int worst = 0;
    // BGRA stores blue first, so byte c of their pixel matches a shift of 8 * c in ours. Alpha is
    // left out of the comparison.
    for (std::size_t i = 0; i < ours.size(); ++i)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int((ours[i] >> (8 * c)) & 0xFF) - int(theirs[4 * i + c])));
    EXPECT_LE(worst, 1);
}
#endif

namespace {

QByteArray Jpeg(const QImage& picture)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // High quality keeps the coding loss small enough for the error limits used below.
    writer.setQuality(95);
    EXPECT_TRUE(writer.write(picture));
    return jpeg;
}

// Red grows to the right and green downwards, so a mirrored or flipped result differs clearly,
// while the smooth slopes compress with little loss. Blue stays at 128.
QImage Gradient(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return picture;
}

// The size is passed separately from the JPEG, so a test can claim one that its header
// contradicts.
PLCA_Frame JpegFrame(const QByteArray& jpeg, int width, int height)
{
    return Frame(V4L2_PIX_FMT_MJPEG, width, height, std::vector<unsigned char>(jpeg.begin(), jpeg.end()));
}

// Returns the converter's verdict instead of expecting success. The words are zeroed first, so
// nothing from an earlier frame can be mistaken for new output.
bool Converts(PLCA_FrameConverter& converter, const PLCA_Frame& frame, std::vector<std::uint32_t>& words,
              std::string* error = nullptr)
{
    words.assign(std::size_t(frame.width) * frame.height, 0);
    return converter.Convert(frame, reinterpret_cast<unsigned char*>(words.data()), std::size_t(frame.width) * 4,
                             false, error);
}

// Runs a tool of the test machine; false when it is missing or fails.
bool Tool(const QString& program, const QStringList& arguments, QByteArray* out = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // A missing program fails the first wait, and one that hangs fails the second after a minute.
    // Both give false, which the caller turns into a skipped test.
    if (!process.waitForStarted() || !process.waitForFinished(60000))
        return false;
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

TEST(CameraLayer, mjpeg_is_decoded_by_ffmpeg_within_the_codecs_error)
{
    const QImage picture = Gradient(32, 16);
    PLCA_FrameConverter converter;
    std::vector<std::uint32_t> words;
    std::string error;
    ASSERT_TRUE(Converts(converter, JpegFrame(Jpeg(picture), 32, 16), words, &error)) << error;
    double difference = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // QRgb has the same 0xAARRGGBB layout as the converter's words, so the two compare
            // without any reordering.
            const QRgb want = picture.pixel(x, y), got = words[std::size_t(y) * 32 + x];
            EXPECT_EQ(qAlpha(got), 255);
            difference += std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got)) +
                          std::abs(qBlue(want) - qBlue(got));
        }
    // The mean over 32 * 16 * 3 = 1536 channel values, so the summed difference has to stay below
    // 9216.
    EXPECT_LT(difference / (32 * 16 * 3), 6.0) << "within the codec's error";

    error.clear();
    // Has the right start marker but only three bytes, one below the minimum, so it is refused
    // before any decoder sees it.
    EXPECT_FALSE(converter.Convert(Frame(V4L2_PIX_FMT_MJPEG, 32, 16, {0xFF, 0xD8, 0x00}),
                                   reinterpret_cast<unsigned char*>(words.data()), 32 * 4, false, &error));
    EXPECT_FALSE(error.empty());
}

TEST(CameraLayer, a_camera_frame_made_by_ffmpeg_reads_as_imagemagick_decodes_it)
{
    // A camera's frame: 4:2:2 full-range JPEG of a picture that is not the
    // same mirrored or flipped (a box at the top left, bars below).
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString jpeg = folder.filePath(QStringLiteral("frame.jpg"));
    if (!Tool(QStringLiteral("ffmpeg"),
              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
               QStringLiteral("-i"), QStringLiteral("testsrc=size=64x48:rate=1"), QStringLiteral("-frames:v"),
               QStringLiteral("1"), QStringLiteral("-pix_fmt"), QStringLiteral("yuvj422p"), QStringLiteral("-c:v"),
               QStringLiteral("mjpeg"), QStringLiteral("-q:v"), QStringLiteral("2"), QStringLiteral("-y"), jpeg}))
        GTEST_SKIP() << "ffmpeg cannot be run";
    QByteArray rgb;
    if (!Tool(QStringLiteral("convert"), {jpeg, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")},
              &rgb))
        GTEST_SKIP() << "ImageMagick cannot be run";
    // Raw output has no header, so the length must be exactly 9216 bytes; anything else would put
    // the comparison out of step.
    ASSERT_EQ(rgb.size(), 64 * 48 * 3);
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    PLCA_FrameConverter converter;
    std::vector<std::uint32_t> words;
    std::string error;
    ASSERT_TRUE(Converts(converter, JpegFrame(file.readAll(), 64, 48), words, &error)) << error;
    double sum = 0;
    int worst = 0;
    for (int i = 0; i < 64 * 48; ++i)
        for (int c = 0; c < 3; ++c) {
            // The cast is needed where char is signed: a byte of 200 would otherwise read as -56.
            const int theirs = (unsigned char)rgb[3 * i + c];
            // Raw output runs R, G, B, so the shift goes 16, 8, 0 as c counts up.
            const int ours = int((words[std::size_t(i)] >> (16 - 8 * c)) & 0xFF);
            sum += std::abs(ours - theirs);
            worst = std::max(worst, std::abs(ours - theirs));
        }
    // Both upsample the chroma between its samples; they round differently.
    EXPECT_LT(sum / (64 * 48 * 3), 1.0) << "worst " << worst;
    EXPECT_LE(worst, 12);
}

TEST(CameraLayer, a_damaged_frame_between_good_ones_leaves_the_next_as_a_fresh_stream_reads_it)
{
    const QByteArray whole = Jpeg(Gradient(32, 16));
    PLCA_FrameConverter stream;
    std::vector<std::uint32_t> before, after, fresh;
    // The result of the untouched stream is the reference that every later good frame must equal
    // word for word.
    ASSERT_TRUE(Converts(stream, JpegFrame(whole, 32, 16), before));
    struct Case
    {
        const char* name;
        PLCA_Frame frame;
    } cases[] = {
        {"cut in half", JpegFrame(whole.left(whole.size() / 2), 32, 16)},
        {"a header of another size", JpegFrame(Jpeg(Gradient(16, 16)), 32, 16)},
        {"larger than the size the camera gave", JpegFrame(Jpeg(Gradient(64, 32)), 32, 16)},
        {"no JPEG at all", Frame(V4L2_PIX_FMT_MJPEG, 32, 16, std::vector<unsigned char>(600, 0x55))},
        {"a YUYV frame too short", Frame(V4L2_PIX_FMT_YUYV, 32, 16, std::vector<unsigned char>(10, 0x80))},
    };
    // All the bad frames pass through the same converter, each followed by the good one. The YUYV
    // case never reaches the JPEG code: 32 x 16 needs 1024 bytes and gets 10, yet that refusal
    // drops the decoder as well.
    for (Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Converts(stream, c.frame, after, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        ASSERT_TRUE(Converts(stream, JpegFrame(whole, 32, 16), after)) << c.name;
        EXPECT_EQ(after, before) << c.name;
    }
    // A new converter has no history at all, so equality here shows the reference itself did not
    // depend on any.
    PLCA_FrameConverter another;
    ASSERT_TRUE(Converts(another, JpegFrame(whole, 32, 16), fresh));
    EXPECT_EQ(fresh, before);
}

TEST(CameraLayer, formats_no_camera_is_asked_for_are_refused_whatever_their_bytes)
{
    PLCA_FrameConverter converter;
    std::vector<std::uint32_t> words;
    for (std::uint32_t fourcc : {std::uint32_t(V4L2_PIX_FMT_UYVY), std::uint32_t(V4L2_PIX_FMT_NV12),
                                 std::uint32_t(V4L2_PIX_FMT_YUV420), std::uint32_t(V4L2_PIX_FMT_SBGGR8)}) {
        std::string error;
        // 64 bytes are more than a 4 x 2 picture needs in any of these formats, so the length
        // cannot be the reason, and the exact message confirms that the format was.
        EXPECT_FALSE(Converts(converter, Frame(fourcc, 4, 2, std::vector<unsigned char>(64, 0x40)), words, &error))
            << fourcc;
        EXPECT_EQ(error, "the camera's picture format is not one this program reads");
    }
}
