// Camera capture measured beside its peers on the same data: a 1280 x 720
// YUYV frame converted to opaque words beside libswscale and libv4lconvert;
// one frame of the capture preview (chroma keying, Gaussian mask, onion
// skin) beside a bare scaled QPainter::drawImage of the same frame; and a
// session's preview stream at 30 frames a second from a scripted camera,
// frames missed out of those the camera sent.

#include "Capturel/Core/IMAQT_Session.h"
#include "GUI/Acquisition/IA_PreviewWidget.h"
#include "Platform/Capture/PLCA_Capture.h"
#include "Service/Acquisition/IMA_ParametersImpl.h"
#include "Service/Acquisition/Interface/IMA_Keys.h"
#include "TestSupport/Capture/CvnScriptedCameras.h"
#include "bench/BenchRatios.h"

#include <QPainter>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}
#include <libv4l-plugin.h>
#include <libv4lconvert.h>

#include <cstring>

namespace {

// Both YUYV and the four-byte words are sized from these: a row is 2,560 bytes in and 5,120 out, a
// whole frame 1,843,200 in and 3,686,400 out.
constexpr int kWidth = 1280, kHeight = 720;

// Built on the first call and kept for the life of the program, so the conversions all work from
// the same bytes and the filling is done once.
const std::vector<unsigned char>& Yuyv()
{
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> frame(std::size_t(kWidth) * kHeight * 2);
        // 2560 is the length of a row in bytes, so i / 2560 is the row number. 2560 * 31 is a
        // multiple of 256, so without the second term each row would repeat the one above; with it
        // row 0 starts at 0 and row 1 at 7, and byte 2561 becomes 31 + 7 = 38.
        for (std::size_t i = 0; i < frame.size(); ++i)
            frame[i] = (unsigned char)((i * 31 + i / 2560 * 7) % 256);
        return frame;
    }();
    return bytes;
}

// Frame, target and converter are all made before the loop, so just Convert is timed, and a
// converter that keeps state between calls keeps it here too.
void BM_ConvertYuyv(benchmark::State& state)
{
    PLCA_Frame frame;
    frame.fourcc = V4L2_PIX_FMT_YUYV;
    frame.width = kWidth;
    frame.height = kHeight;
    // Rows are packed without padding; this must agree with the layout Yuyv() fills.
    frame.bytesPerLine = kWidth * 2;
    frame.bytes = Yuyv();
    std::vector<unsigned char> target(std::size_t(kWidth) * kHeight * 4);
    PLCA_FrameConverter converter;
    for (auto _ : state) {
        converter.Convert(frame, target.data(), std::size_t(kWidth) * 4, false);
        // Hands the result's address to something the compiler cannot see through, so the work
        // before it is not dropped as unused.
        benchmark::DoNotOptimize(target.data());
    }
}

void BM_SwscaleYuyv(benchmark::State& state)
{
    std::vector<unsigned char> target(std::size_t(kWidth) * kHeight * 4);
    // Source and target sizes are equal, so the context converts the format and scales nothing.
    // BGRA in memory order is the word 0xAARRGGBB on a little-endian machine.
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUYV422, kWidth, kHeight, AV_PIX_FMT_BGRA, SWS_POINT,
                                     nullptr, nullptr, nullptr);
    // swscale takes up to four planes. Both formats here are packed, so the first pointer and
    // stride carry the picture and the others stay empty.
    const uint8_t* source[4] = {Yuyv().data(), nullptr, nullptr, nullptr};
    const int sourceStride[4] = {kWidth * 2, 0, 0, 0};
    uint8_t* to[4] = {target.data(), nullptr, nullptr, nullptr};
    const int toStride[4] = {kWidth * 4, 0, 0, 0};
    for (auto _ : state) {
        // Rows 0 to kHeight go in as one slice, so each iteration converts a complete frame.
        sws_scale(sws, source, sourceStride, 0, kHeight, to, toStride);
        benchmark::DoNotOptimize(target.data());
    }
    sws_freeContext(sws);
}

// libv4lconvert asks its device what it is; here there is none.
int BareCaptureNode(void*, int, unsigned long request, void* argument)
{
    // Any request other than the capability query fails as an ioctl does, with -1, so the library
    // learns of no controls, formats or frame sizes from this node.
    if (request != VIDIOC_QUERYCAP)
        return -1;
    auto* caps = static_cast<v4l2_capability*>(argument);
    std::memset(caps, 0, sizeof *caps);
    // V4L2_CAP_DEVICE_CAPS says that device_caps is filled in as well, so the two fields have to
    // be set together.
    caps->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
    caps->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    return 0;
}

void BM_V4lconvertYuyv(benchmark::State& state)
{
    // The ioctl hook is the one entry given; its place in the list decides its role. The table is
    // static because the library keeps using it through the pointer for as long as the converter
    // data lives.
    static const libv4l_dev_ops ops = {nullptr, nullptr, BareCaptureNode, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // There is no file descriptor to give, hence -1; BareCaptureNode ignores the descriptor it is
    // passed.
    v4lconvert_data* data = v4lconvert_create_with_dev_ops(-1, nullptr, &ops);
    if (!data) {
        state.SkipWithError("libv4lconvert could not be made without a device");
        return;
    }
    v4l2_format source{};
    source.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    source.fmt.pix.width = kWidth;
    source.fmt.pix.height = kHeight;
    source.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    source.fmt.pix.bytesperline = kWidth * 2;
    source.fmt.pix.sizeimage = kWidth * kHeight * 2;
    // Starts as a copy of the source, so type and dimensions agree and the three fields that
    // depend on the pixel format are replaced below.
    v4l2_format rgb = source;
    rgb.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    // RGB24 takes three bytes a pixel, so this peer writes 2,764,800 bytes a frame where the other
    // two conversions write 3,686,400.
    rgb.fmt.pix.bytesperline = kWidth * 3;
    rgb.fmt.pix.sizeimage = kWidth * kHeight * 3;
    // The library takes a writable source pointer, so it gets a copy and the shared frame stays as
    // the other benchmarks expect it.
    std::vector<unsigned char> bytes = Yuyv();
    std::vector<unsigned char> target(rgb.fmt.pix.sizeimage);
    for (auto _ : state) {
        v4lconvert_convert(data, &source, &rgb, bytes.data(), int(bytes.size()), target.data(), int(target.size()));
        benchmark::DoNotOptimize(target.data());
    }
    v4lconvert_destroy(data);
}

QImage Frame720()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    // A red disc of radius 250 around the centre (640, 360) on green. The comparison is strict, so
    // (889, 360) is red and (890, 360), exactly 250 away, is green. About a fifth of the frame is
    // disc; the rest has the colour that BM_PreviewFrame keys out.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, (x - 640) * (x - 640) + (y - 360) * (y - 360) < 250 * 250 ? qRgb(200, 40, 50)
                                                                                           : qRgb(30, 220, 40));
    return image;
}

// The widget is set up once with keying, filter and onion skin all on. Each iteration then hands
// it the frame again and paints it, so the cost of taking an image and the cost of drawing it are
// counted together.
void BM_PreviewFrame(benchmark::State& state)
{
    IA_PreviewWidget preview(nullptr, "Preview");
    preview.resize(640, 480);
    preview.setColorSpace(IMA_Filters::eChromaRGB);
    // The exact green of Frame720's background, so the keying has a large area to remove. Change
    // one colour and the other has to follow.
    preview.setChromaKeyColor(QColor(30, 220, 40));
    preview.setEffectFilter(IMA_Filters::eGaussian);
    // Same size as the widget, and a blue that occurs nowhere in the frame.
    QImage reference(640, 480, QImage::Format_ARGB32);
    reference.fill(qRgb(0, 0, 255));
    preview.setShowOnionSkin(true);
    preview.setBackgroundImage(reference);
    const QImage frame = Frame720();
    QImage screen(640, 480, QImage::Format_ARGB32);
    for (auto _ : state) {
        preview.setImage(frame);
        // Paints into an image in memory, so no window has to be shown and no screen refresh is
        // waited for.
        preview.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.counters["ms_per_frame"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DrawImageScaled(benchmark::State& state)
{
    const QImage frame = Frame720();
    QImage screen(640, 480, QImage::Format_ARGB32);
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // 1280 x 720 at a width of 640 is 360 high; the 120 rows left of 480 are split into 60
        // above and 60 below, which keeps the proportions.
        painter.drawImage(QRect(0, 60, 640, 360), frame);
        // The painter has to finish before the image's bits are read.
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}

// Counts the session's preview deliveries.
class CountingSocket : public IMA_DeviceSocket
{
public:
    IMA_Parameters* createParameters() override { return new IMA_ParametersImpl; }
    // This report and the other empty overrides drop what the session tells them; sessionCapture
    // is the one callback whose calls are recorded.
    void reportDebugMessage(IMA_ObjectInterface*, char const*, char const*, bool) override {}
    void reportError(IMA_ObjectInterface*, char const*, char const*, bool) override {}
    void reportWarning(IMA_ObjectInterface*, char const*, char const*, bool) override {}
    void propertyChanged(IMA_ObjectInterface*, char const*) override {}
    void deviceAdded(IMA_DeviceDriverInterface*, IMA_DeviceInterface*) override {}
    void deviceDisconnected(IMA_DeviceDriverInterface*, IMA_DeviceInterface*) override {}
    void sessionCaptureStatus(IMA_SessionInterface*, IMA_Parameters const*) override {}
    void sessionCapture(IMA_SessionInterface*, IMA_Parameters const*, IMA_PixelData*, bool) override
    {
        // The session may deliver from a thread of its own while the benchmark's thread owns this
        // object, so writing and reading the times both take the mutex.
        std::lock_guard<std::mutex> lock(mutex);
        // The clock is read with the lock held, so the entries are in time order and no gap
        // computed from them is negative.
        times.push_back(std::chrono::steady_clock::now());
    }
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> times;
};

// Lives on the benchmark's stack, so counting references does nothing: an object that deleted
// itself at zero would free memory it does not own. Locking is empty too, as nothing here reads
// the pixels while they are written.
class CountingPixels : public IMA_PixelData
{
public:
    void incRef() override {}
    void decRef() override {}
    IMA_PixelData* createCompatible() const override { return nullptr; }
    IMA_PixelData* clone() const override { return nullptr; }
    void lock() override {}
    void unlock() override {}
    unsigned long long pixelFormat() const override { return kIMA_FormatRGB32; }
    // Points into the vector, so an address fetched before setSize may be stale after it. Until a
    // size is set there are no pixels behind it.
    void* pixels(unsigned int) override { return bytes.data(); }
    unsigned long long width() const override { return w; }
    unsigned long long height() const override { return h; }
    unsigned long long bytesPerPixel() const override { return 4; }
    unsigned long long bytesPerLine() const override { return w * 4; }
    void setSize(unsigned long long width, unsigned long long height) override
    {
        w = width, h = height;
        // Four bytes a pixel, as bytesPerPixel reports: 320 x 240 gives 307,200 bytes.
        bytes.resize(w * h * 4);
    }
    void* getObject() const override { return nullptr; }
    void setObject(void*) override {}
    std::vector<unsigned char> bytes;
    unsigned long long w = 0, h = 0;
};

// 10 s of a 30 frames-a-second camera previewed at 30: deliveries beside
// the frames the camera sent, and the worst gap between deliveries.
void BM_SessionDelivery30fps(benchmark::State& state)
{
    for (auto _ : state) {
        CvnScriptedCameras cameras;
        CvnScriptedCamera camera;
        camera.sizes = {{320, 240}};
        cameras.Plug(camera);
        std::string error;
        auto open = PLCA_Camera::Open(cameras.Folder() + "/video0", error);
        // Socket and pixels are declared before the session that holds their addresses, so they
        // are destroyed after it even on an early exit.
        CountingSocket socket;
        CountingPixels pixels;
        auto session = std::make_unique<IMAQT_Session>(&socket, std::move(open), error);
        IMA_ParametersImpl request;
        request.setDouble(IMA_Key::frequence, 30.0, 0);
        // Two bytes a pixel for the 320 x 240 size scripted above, 153,600 in all.
        const std::vector<unsigned char> bytes(320 * 240 * 2, 128);
        // One frame and a short wait come before the preview starts. This frame is not in the sent
        // count.
        cameras.Push("video0", bytes);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        session->startPreviewing(&request, nullptr, &pixels);
        const auto start = std::chrono::steady_clock::now();
        int sent = 0;
        // Each deadline is computed from the start and not from the last wake-up, so a late push
        // does not shift the ones after it. Deadlines run from 0 to 300 * 33,333 = 9,999,900
        // microseconds, just under ten seconds, which makes 301 frames.
        for (auto next = start; next < start + std::chrono::seconds(10); next += std::chrono::microseconds(33333)) {
            std::this_thread::sleep_until(next);
            cameras.Push("video0", bytes);
            ++sent;
        }
        // The preview is stopped and the session destroyed before the times are read, so the list
        // is complete by then.
        session->stopPreviewing(nullptr, nullptr);
        session.reset();
        std::lock_guard<std::mutex> lock(socket.mutex);
        // Stays 0 when fewer than two deliveries came, as there is no pair to measure; read it
        // together with the delivered count.
        double worstGap = 0;
        for (std::size_t i = 1; i < socket.times.size(); ++i)
            worstGap = std::max(worstGap,
                                std::chrono::duration<double, std::milli>(socket.times[i] - socket.times[i - 1]).count());
        state.counters["sent"] = sent;
        state.counters["delivered"] = double(socket.times.size());
        // Held at zero because the uncounted first frame, or a repeated one, can push deliveries
        // above the sent count: 301 sent and 298 delivered give 3, 301 and 302 give 0.
        state.counters["missed"] = std::max(0.0, double(sent) - double(socket.times.size()));
        state.counters["worst_gap_ms"] = worstGap;
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_ConvertYuyv_1280x720", BM_ConvertYuyv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SwscaleYuyv_1280x720", BM_SwscaleYuyv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_V4lconvertYuyv_1280x720", BM_V4lconvertYuyv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PreviewFrame_1280x720_in_640x480", BM_PreviewFrame)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DrawImageScaled_1280x720", BM_DrawImageScaled)->Unit(benchmark::kMillisecond);
    // One iteration already lasts ten seconds, so the count is fixed. The result is in the
    // counters and not in the time, which is why this benchmark has no peer below.
    benchmark::RegisterBenchmark("BM_SessionDelivery_30fps_10s", BM_SessionDelivery30fps)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    // Each pair names a benchmark and the peer it is held against. The strings have to match the
    // registered names exactly.
    return BenchMainWithRatios(argc, argv,
                               {{"BM_ConvertYuyv_1280x720", "BM_SwscaleYuyv_1280x720"},
                                {"BM_ConvertYuyv_1280x720", "BM_V4lconvertYuyv_1280x720"},
                                {"BM_PreviewFrame_1280x720_in_640x480", "BM_DrawImageScaled_1280x720"}});
}
