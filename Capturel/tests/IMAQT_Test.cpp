// The camera plug-in against the scripted V4L2 device: discovery and its
// reports, the device's properties and sessions, frame conversion into the
// host's buffers, the session's timing and queues, and the built module
// loaded by the host's device manager.

#include "Capturel/Core/IMAQT_DeviceDriver.h"
#include "Capturel/Core/IMAQT_ImageConverter.h"
#include "Capturel/Core/IMAQT_Session.h"
#include "Service/Acquisition/IMA_DeviceManager.h"
#include "Service/Acquisition/IMA_ParametersImpl.h"
#include "Service/Acquisition/Interface/IMA_Keys.h"
#include "TestSupport/Capture/CvnScriptedCameras.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTestWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the wall time cannot alter the result.
long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Records what the plug-in reports, with the thread that reported it.
class RecordingSocket : public IMA_DeviceSocket
{
public:
    struct Report
    {
        std::string kind;
        IMA_DeviceInterface* device = nullptr;
        std::thread::id thread;
    };
    // One delivered frame. The type is 0 for a queued capture and 1 for a preview, whether queued
    // or streamed.
    struct Delivery
    {
        long long type = -1;
        IMA_PixelData* pixels = nullptr;
        Clock::time_point at;
    };

    // The caller owns the record: captureAsync() deletes it after the delivery.
    IMA_Parameters* createParameters() override { return new IMA_ParametersImpl; }
    void reportDebugMessage(IMA_ObjectInterface*, char const*, char const*, bool) override {}
    void reportError(IMA_ObjectInterface*, char const*, char const*, bool) override {}
    void reportWarning(IMA_ObjectInterface*, char const*, char const*, bool) override {}
    void propertyChanged(IMA_ObjectInterface*, char const*) override {}
    void deviceAdded(IMA_DeviceDriverInterface*, IMA_DeviceInterface* device) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        reports.push_back({"added", device, std::this_thread::get_id()});
    }
    void deviceDisconnected(IMA_DeviceDriverInterface*, IMA_DeviceInterface* device) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        reports.push_back({"gone", device, std::this_thread::get_id()});
    }
    void sessionCaptureStatus(IMA_SessionInterface*, IMA_Parameters const*) override {}
    void sessionCapture(IMA_SessionInterface*, IMA_Parameters const* result, IMA_PixelData* frame, bool) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The type is read now because the session deletes the record once this call returns. The
        // buffer is kept as a bare address to compare, with no reference taken, so the counts the
        // tests check are not disturbed.
        deliveries.push_back({result->getInteger(IMA_Key::type, 0), frame, Clock::now()});
    }

    std::vector<Report> Reports()
    {
        // A copy is returned, since the watcher's thread may add a report while the test walks the
        // list.
        std::lock_guard<std::mutex> lock(mutex);
        return reports;
    }
    std::vector<Delivery> Deliveries()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return deliveries;
    }

    std::mutex mutex;
    std::vector<Report> reports;
    std::vector<Delivery> deliveries;
};

// Bus and card make up the id the driver matches on: "usb-3" and "Desk camera" give "usb-3/Desk
// camera". Plugging the same pair again is therefore the same camera to the driver, whatever
// happened in between.
CvnScriptedCamera Camera(const char* node, const char* card, const char* bus)
{
    CvnScriptedCamera camera;
    camera.node = node;
    camera.card = card;
    camera.bus = bus;
    camera.sizes = {{4, 2}};
    return camera;
}

// A YUYV frame of the scripted camera's 4 x 2 size.
std::vector<unsigned char> Grey4x2(unsigned char y)
{
    // Two bytes a pixel make 4 x 2 x 2 = 16. The luma y stands at the even places and the neutral
    // chroma 128 at the odd ones, so the picture is a plain grey.
    return {y, 128, y, 128, y, 128, y, 128, y, 128, y, 128, y, 128, y, 128};
}

PLCA_Frame RgbFrame(int width, int height)
{
    PLCA_Frame frame;
    frame.fourcc = V4L2_PIX_FMT_RGB24;
    frame.width = width;
    frame.height = height;
    // Three bytes a pixel, all equal, so the order of the colour channels cannot change what a
    // test expects.
    frame.bytes.assign(std::size_t(width) * height * 3, 0x40);
    return frame;
}

// A pixel buffer of a chosen format and row padding, counting references.
class TestPixels : public IMA_PixelData
{
public:
    explicit TestPixels(unsigned long long format, unsigned long long padding = 0)
        : m_format(format)
        , m_padding(padding)
    {}
    // Only counts. The tests keep these buffers as local variables, so reaching 0 must not delete
    // anything.
    void incRef() override { ++refs; }
    void decRef() override { --refs; }
    IMA_PixelData* createCompatible() const override { return nullptr; }
    IMA_PixelData* clone() const override { return nullptr; }
    void lock() override {}
    void unlock() override {}
    unsigned long long pixelFormat() const override { return m_format; }
    void* pixels(unsigned int) override { return bytes.empty() ? nullptr : bytes.data(); }
    unsigned long long width() const override { return m_width; }
    unsigned long long height() const override { return m_height; }
    unsigned long long bytesPerPixel() const override { return 4; }
    // A row of 6 pixels takes 24 bytes, or 32 with a padding of 8, which lets a test change the
    // row length without changing the picture's size.
    unsigned long long bytesPerLine() const override { return m_width * 4 + m_padding; }
    void setSize(unsigned long long width, unsigned long long height) override
    {
        m_width = width, m_height = height;
        // Storage is made here and nowhere else, so empty bytes tell a test that the converter
        // never came as far as setSize().
        bytes.assign(bytesPerLine() * height, 0);
    }
    void* getObject() const override { return object; }
    void setObject(void* o) override { object = o; }

    std::vector<unsigned char> bytes;
    void* object = nullptr;
    std::atomic<int> refs{1}; // the session's threads give references back

private:
    unsigned long long m_format, m_padding, m_width = 0, m_height = 0;
};

// A scripted camera with a running session on it. The session is declared last and so destroyed
// first, while the socket and the camera script it uses still exist.
struct OpenSession
{
    CvnScriptedCameras cameras;
    RecordingSocket socket;
    std::unique_ptr<IMAQT_Session> session;

    explicit OpenSession(CvnScriptedCamera camera = Camera("video0", "Cam", "usb-1"))
    {
        cameras.Plug(camera);
        std::string error;
        auto open = PLCA_Camera::Open(cameras.Folder() + "/" + camera.node, error);
        EXPECT_NE(open, nullptr) << error;
        session = std::make_unique<IMAQT_Session>(&socket, std::move(open), error);
        EXPECT_TRUE(session->Running()) << error;
    }
    // Fits the default camera only: the node is video0 and the frame is 4 x 2.
    void Frame(unsigned char y = 100) { cameras.Push("video0", Grey4x2(y)); }
};

// Builds the list that queryProperties() walks: the names are appended under one key, so a single
// request can ask for several.
IMA_ParametersImpl Request(std::initializer_list<const char*> names)
{
    IMA_ParametersImpl request;
    for (const char* name : names)
        request.setString(IMA_Key::properties, name, kIMA_Append);
    return request;
}

} // namespace

// Follows the identity of the device object: the same pointer has to survive an unplugging and a
// return, and only the host's delete ends it. The waits go by what was reported, because the
// watcher makes its passes on its own thread at no fixed moment.
TEST(CapturelDriver, reports_cameras_as_they_come_go_and_come_back)
{
    CvnScriptedCameras cameras;
    RecordingSocket socket;
    auto driver = std::make_unique<IMAQT_DeviceDriver>();
    driver->init(&socket);
    driver->start();
    EXPECT_TRUE(socket.Reports().empty()) << "no node: nothing";
    EXPECT_EQ(driver->poolType(), 0);
    EXPECT_EQ(driver->findDevice("usb-1/Cam"), nullptr);
    IMA_ParametersImpl out;
    EXPECT_FALSE(driver->queryProperties(&out, &out));

    // Arrivals through the watcher come from its thread.
    cameras.Plug(Camera("video0", "Cam", "usb-1"));
    ASSERT_TRUE(CvnWaitFor([&] { return socket.Reports().size() == 1; }));
    const RecordingSocket::Report added = socket.Reports()[0];
    EXPECT_EQ(added.kind, "added");
    // The pass made by start() ran before the camera was plugged in, so this report can only have
    // come through the watcher.
    EXPECT_NE(added.thread, std::this_thread::get_id());
    IMA_DeviceInterface* device = added.device;

    // Gone: reported at every pass until the host deletes it.
    cameras.Unplug("video0");
    ASSERT_TRUE(CvnWaitFor([&] { return socket.Reports().size() >= 2; }));
    driver->pool();
    std::vector<RecordingSocket::Report> reports = socket.Reports();
    // One "added", at least one "gone" from the watcher and one more from the pass just made. The
    // exact number depends on how many passes the watcher has run, so only the minimum is asked
    // for.
    ASSERT_GE(reports.size(), 3u);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].kind, "gone");
        EXPECT_EQ(reports[i].device, device);
    }

    // Back before the host deleted it: the same object, not added again. A
    // second camera plugged after it is reported once the watcher's pass
    // has seen the first come back.
    const std::string id = static_cast<IMAQT_Device*>(device)->uniqueID();
    cameras.Plug(Camera("video0", "Cam", "usb-1"));
    cameras.Plug(Camera("video1", "Other", "usb-2"));
    IMA_DeviceInterface* other = nullptr;
    // Looks for a report with another id instead of counting, because the watcher may still add
    // "gone" reports for the first camera in the meantime.
    ASSERT_TRUE(CvnWaitFor([&] {
        for (const RecordingSocket::Report& report : socket.Reports())
            if (report.kind == "added" && static_cast<IMAQT_Device*>(report.device)->uniqueID() != id)
                other = report.device;
        return other != nullptr;
    }));
    // Both cameras are present and known from here on, so a further pass has nothing to add and
    // nothing to report as gone.
    const std::size_t before = socket.Reports().size();
    driver->pool();
    reports = socket.Reports();
    EXPECT_EQ(reports.size(), before) << "present again: no report";
    for (const RecordingSocket::Report& report : reports)
        EXPECT_FALSE(report.kind == "added" && report.device != device && report.device != other);

    // Deleted by the host while unplugged: never reported again. The
    // watcher's pass over the unplugging reports it gone first.
    const std::size_t plugged = socket.Reports().size();
    cameras.Unplug("video0");
    ASSERT_TRUE(CvnWaitFor([&] { return socket.Reports().size() > plugged; }));
    EXPECT_EQ(socket.Reports().back().kind, "gone");
    EXPECT_EQ(socket.Reports().back().device, device);
    // The destructor calls deviceDestroyed(), which takes the object off the driver's list, so the
    // pass below no longer finds a device without a camera.
    delete device;
    const std::size_t afterDelete = socket.Reports().size();
    driver->pool();
    EXPECT_EQ(socket.Reports().size(), afterDelete);
    // The device has to go before the driver, since its destructor calls into the driver.
    delete other;
    driver.reset();
}

TEST(CapturelDriver, a_device_tells_its_properties_and_opens_or_says_why_not)
{
    CvnScriptedCameras cameras;
    CvnScriptedCamera busy = Camera("video0", "Desk camera", "usb-3");
    // Opening gets as far as setting the format and is refused there, which is why the expected
    // text names that request followed by the system's reason.
    busy.refuseFormat = EBUSY;
    cameras.Plug(busy);
    RecordingSocket socket;
    IMAQT_DeviceDriver driver;
    driver.init(&socket);
    // One pass is enough to find the camera. Without start() there is no watcher thread, so the
    // number of reports is exact.
    driver.pool();
    ASSERT_EQ(socket.Reports().size(), 1u);
    // Owned here as the host would own it. Declared after the driver, it is destroyed before it,
    // as the device's destructor needs.
    std::unique_ptr<IMA_DeviceInterface> device(socket.Reports()[0].device);

    IMA_ParametersImpl list;
    EXPECT_TRUE(device->queryPropertyList(&list));
    ASSERT_EQ(list.getVectorSize(IMA_Key::properties), 6);
    const char* order[] = {"deviceID", "deviceName", "deviceType", "deviceNativeName", "protocolID", "protocolName"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(list.getString(IMA_Key::properties, unsigned(i)), order[i]);

    IMA_ParametersImpl values;
    // Three names with a value, one that is listed but has none, and one the device does not know.
    // The last two leave no entry in the result, and the call returns true all the same.
    IMA_ParametersImpl request = Request({"deviceID", "deviceName", "deviceType", "deviceNativeName", "colour"});
    EXPECT_TRUE(device->queryProperties(&request, &values));
    EXPECT_STREQ(values.getString("deviceID", 0), "usb-3/Desk camera");
    EXPECT_STREQ(values.getString("deviceName", 0), "Desk camera");
    EXPECT_STREQ(values.getString("deviceType", 0), "motionCamera");
    EXPECT_EQ(values.getString("deviceNativeName", 0), nullptr);
    EXPECT_EQ(values.getString("colour", 0), nullptr);

    IMA_ParametersImpl result;
    EXPECT_EQ(device->openSession(nullptr, &result), nullptr);
    EXPECT_EQ(std::string(result.getString(IMA_Key::errorInfo, 0)), std::string("VIDIOC_S_FMT: ") + std::strerror(EBUSY));
    EXPECT_EQ(device->openSession(nullptr, nullptr), nullptr) << "no result record: just null";
}

// The counter is the evidence: two equal frames leave it at 1, and then a change of width, of row
// padding and of format raises it by one each. One converter serves all the calls, because the
// values it compares are those of the call before.
TEST(CapturelConverter, buffers_are_made_once_per_size_format_and_row_length)
{
    IMAQT_ImageConverter converter;
    TestPixels pixels(kIMA_FormatRGB32);
    converter.process(RgbFrame(4, 2), &pixels);
    converter.process(RgbFrame(4, 2), &pixels);
    EXPECT_EQ(converter.Allocations(), 1);
    EXPECT_EQ(pixels.width(), 4u);
    // Read back as one native number. On a little-endian machine the bytes 40 40 40 FF in memory
    // become 0xFF404040, with alpha on top.
    std::uint32_t first = 0;
    std::memcpy(&first, pixels.bytes.data(), 4);
    EXPECT_EQ(first, 0xFF404040u) << "opaque";
    converter.process(RgbFrame(6, 2), &pixels);
    EXPECT_EQ(converter.Allocations(), 2) << "another size";
    // The same 6-pixel rows as before, but 32 bytes long instead of 24.
    TestPixels padded(kIMA_FormatRGB32, 8);
    converter.process(RgbFrame(6, 2), &padded);
    EXPECT_EQ(converter.Allocations(), 3) << "another row length";
    TestPixels big(kIMA_FormatARGB32BE);
    converter.process(RgbFrame(6, 2), &big);
    EXPECT_EQ(converter.Allocations(), 4) << "another format";
    // In the big-endian layout alpha is the first byte in memory and the colours follow it.
    EXPECT_EQ(big.bytes[0], 0xFF);
    EXPECT_EQ(big.bytes[1], 0x40);

    // Neither format is one of the four 32-bit layouts or the driver object, so process() returns
    // before it locks or sizes the buffer.
    TestPixels image(kIMA_FormatImageObject), unknown(0x123456);
    converter.process(RgbFrame(4, 2), &image);
    converter.process(RgbFrame(4, 2), &unknown);
    EXPECT_TRUE(image.bytes.empty() && !image.object && unknown.bytes.empty());

    TestPixels object(kIMA_FormatDriverObject);
    // A named frame and not a temporary, because the buffer is handed its address, which is
    // compared below.
    const PLCA_Frame frame = RgbFrame(4, 2);
    converter.process(frame, &object);
    EXPECT_EQ(object.object, &frame);
    EXPECT_TRUE(object.bytes.empty()) << "nothing copied";
}

TEST(CapturelSession, rates_and_the_deadline_carry)
{
    struct Rate
    {
        double frequence, rate;
    } rates[] = {{0, 8}, {0.5, 1}, {45, 30}, {12.5, 12.5}};
    for (const Rate& r : rates)
        EXPECT_DOUBLE_EQ(IMAQT_Session::PreviewRate(r.frequence), r.rate) << r.frequence;
    // The same arithmetic as Period(), which cannot be reached from here: 12.5 frames a second are
    // 80 ms apart, the step used below.
    EXPECT_EQ((long long)(1e9 / 12.5), 80000000LL);
    // Exactly one step short of the next second. The sum is 1000000000, and the nanoseconds have
    // to become 0, as a timespec may hold no more than 999999999.
    timespec deadline{10, 920000000};
    IMAQT_Session::AdvanceDeadline(deadline, 80000000);
    EXPECT_EQ(deadline.tv_sec, 11);
    EXPECT_EQ(deadline.tv_nsec, 0) << "exactly a second carries";
    IMAQT_Session::AdvanceDeadline(deadline, 80000000);
    EXPECT_EQ(deadline.tv_nsec, 80000000);
}

// The camera streams but no frame is pushed, which shows the difference between the two calls:
// preview() returns and capture() goes through its ten rounds of waiting.
TEST(CapturelSession, synchronous_calls_without_a_frame)
{
    OpenSession open;
    TestPixels pixels(kIMA_FormatRGB32);
    IMA_ParametersImpl result;
    auto start = Clock::now();
    open.session->preview(nullptr, &result, &pixels);
    // Far below the second a capture waits, so a loaded machine does not fail it.
    EXPECT_LT(MsSince(start), 500) << "a preview does not wait";
    start = Clock::now();
    open.session->capture(nullptr, &result, &pixels);
    // Ten sleeps of 100 ms make about a second, and the limit sits a little below that.
    EXPECT_GE(MsSince(start), 900) << "a capture waits about a second";
    EXPECT_TRUE(pixels.bytes.empty());
    // The synchronous calls write nothing into the result record; only a queued request is
    // confirmed there.
    EXPECT_TRUE(result.values().isEmpty());
    IMA_ParametersImpl sizes;
    // Of these names only max_width_px needs a frame, so the query waits once. The other two are
    // answered without one, even though the width is missing.
    IMA_ParametersImpl request = Request({"max_width_px", "max_depth", "has_properties_dialog"});
    start = Clock::now();
    EXPECT_TRUE(open.session->queryProperties(&request, &sizes));
    EXPECT_GE(MsSince(start), 900);
    EXPECT_EQ(sizes.parameterType("max_width_px", 0), 0) << "no frame, no width";
    EXPECT_EQ(sizes.getUInteger("max_depth", 0), 32u);
    EXPECT_EQ(sizes.getUInteger("has_properties_dialog", 0), 0u);
    EXPECT_FALSE(open.session->cancelCapture(nullptr, nullptr));
    open.session->stopPreviewing(nullptr, nullptr);
    open.session->showProperties(nullptr);
}

// Covers a request's way through the queue: accepted without a frame, put back at each try, and
// delivered once a frame is there.
TEST(CapturelSession, queued_requests_wait_for_a_frame_and_captures_go_first)
{
    OpenSession open;
    TestPixels previewPixels(kIMA_FormatRGB32), capturePixels(kIMA_FormatRGB32);
    IMA_ParametersImpl async;
    async.setUInteger(IMA_Key::async, 1, 0);
    IMA_ParametersImpl previewResult, captureResult;
    // The preview is queued before the capture, so a capture that arrives first can only be due to
    // the order in which the thread serves its queues.
    open.session->preview(&async, &previewResult, &previewPixels);
    open.session->capture(&async, &captureResult, &capturePixels);
    EXPECT_EQ(captureResult.getUInteger(IMA_Key::async, 0), 1u) << "queued at once";
    EXPECT_EQ(capturePixels.refs, 2) << "the queue holds a reference";
    // Nothing to wait for: the session has no frame to deliver, and a while
    // gives a wrong delivery its chance.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(open.socket.Deliveries().empty()) << "no frame yet";

    open.Frame();
    // The frame itself does not wake the thread. With no stream running, the next 100 ms deadline
    // makes it try the queues again.
    ASSERT_TRUE(CvnWaitFor([&] { return open.socket.Deliveries().size() == 2; }));
    const std::vector<RecordingSocket::Delivery> deliveries = open.socket.Deliveries();
    EXPECT_EQ(deliveries[0].type, 0) << "the capture first";
    EXPECT_EQ(deliveries[0].pixels, &capturePixels);
    EXPECT_EQ(deliveries[1].type, 1);
    // The thread drops the finished capture before it takes up the preview, so once two deliveries
    // are seen this count is settled. The preview's own reference may still be on its way back,
    // and its count is not checked.
    EXPECT_EQ(capturePixels.refs, 1) << "delivered: the reference is given back";
    EXPECT_FALSE(capturePixels.bytes.empty());

    // The newest frame answers synchronous calls at once; its size and rate.
    IMA_ParametersImpl request = Request({"max_width_px", "max_height_px", "max_fps"});
    IMA_ParametersImpl sizes;
    open.session->queryProperties(&request, &sizes);
    EXPECT_DOUBLE_EQ(sizes.getDouble("max_width_px", 0), 4.0);
    EXPECT_DOUBLE_EQ(sizes.getDouble("max_height_px", 0), 2.0);
    // The rate is one divided by the first frame's duration, hence the small tolerance.
    EXPECT_NEAR(sizes.getDouble("max_fps", 0), 30.0, 1e-9);
}

TEST(CapturelSession, the_preview_stream_delivers_previews_until_it_is_stopped)
{
    // The stream's period is the deadline arithmetic tested above; here the
    // order of what arrives, never the clock.
    OpenSession open;
    open.Frame();
    // Waits until the camera script has no frame left to hand out, so that the stream starts with
    // its picture already taken.
    ASSERT_TRUE(CvnWaitFor([&] { return open.cameras.Pending("video0") == 0; }));
    TestPixels pixels(kIMA_FormatRGB32);
    IMA_ParametersImpl request;
    request.setDouble(IMA_Key::frequence, 20.0, 0);
    open.session->startPreviewing(&request, nullptr, &pixels);
    // At 20 a second the period is 50 ms, so five deliveries take about a quarter of a second.
    ASSERT_TRUE(CvnWaitFor([&] { return open.socket.Deliveries().size() >= 5; }));
    for (const RecordingSocket::Delivery& d : open.socket.Deliveries())
        EXPECT_EQ(d.type, 1);
    open.session->stopPreviewing(nullptr, nullptr);

    // Two captures queued one after the other: the turn that delivers the
    // first has seen the stop, so no preview comes after it.
    IMA_ParametersImpl async;
    async.setUInteger(IMA_Key::async, 1, 0);
    TestPixels first(kIMA_FormatRGB32), second(kIMA_FormatRGB32);
    // Goes by the buffer's address: each capture has a buffer of its own and the stream uses a
    // third, so the address tells which request was served.
    const auto delivered = [&](const TestPixels& target) {
        for (const RecordingSocket::Delivery& d : open.socket.Deliveries())
            if (d.pixels == &target)
                return true;
        return false;
    };
    IMA_ParametersImpl firstResult, secondResult;
    open.session->capture(&async, &firstResult, &first);
    ASSERT_TRUE(CvnWaitFor([&] { return delivered(first); }));
    open.session->capture(&async, &secondResult, &second);
    ASSERT_TRUE(CvnWaitFor([&] { return delivered(second); }));
    const std::vector<RecordingSocket::Delivery> deliveries = open.socket.Deliveries();
    // Counting starts at the first capture because a preview before it is allowed: the thread may
    // reach a deadline before it has taken over the new rate.
    const auto at = std::find_if(deliveries.begin(), deliveries.end(),
                                 [&](const RecordingSocket::Delivery& d) { return d.pixels == &first; });
    ASSERT_EQ(deliveries.end() - at, 2) << "nothing between the two captures, nothing after them";
    EXPECT_EQ(at->type, 0);
    EXPECT_EQ((at + 1)->type, 0);
    open.session.reset(); // it holds the stream's buffer
    EXPECT_EQ(pixels.refs, 1);
}

TEST(CapturelSession, synchronous_captures_racing_the_stream_get_whole_frames)
{
    // Frames alternate between two greys while the stream converts each and
    // the host captures the newest: a capture mixing two frames, or the two
    // threads sharing the converter's buffers, would show as a torn picture
    // (or, under ThreadSanitizer, as a race).
    CvnScriptedCamera camera = Camera("video0", "Cam", "usb-1");
    // With 2048 pixels instead of 8, a mixture of two frames has room to show.
    camera.sizes = {{64, 32}};
    OpenSession open(camera);
    const auto solid = [](unsigned char y) {
        // Two bytes a pixel, all set to the neutral 128 at first. The loop then writes the luma at
        // the even places and leaves the chroma alone.
        std::vector<unsigned char> frame(64 * 32 * 2, 128);
        for (std::size_t i = 0; i < frame.size(); i += 2)
            frame[i] = y;
        return frame;
    };
    // One frame goes in before the threads start, so the captures below have a picture to convert
    // from the first round on.
    open.cameras.Push("video0", solid(40));
    ASSERT_TRUE(CvnWaitFor([&] { return open.cameras.Pending("video0") == 0; }));
    TestPixels stream(kIMA_FormatRGB32);
    IMA_ParametersImpl rate;
    // Held to 30 by PreviewRate(), which makes a period of about 33 ms.
    rate.setDouble(IMA_Key::frequence, 45.0, 0);
    open.session->startPreviewing(&rate, nullptr, &stream);
    std::atomic<bool> done{false};
    std::thread pusher([&] {
        // Starts with 200, the other grey than the frame already in, and then takes turns with 40.
        for (int i = 0; !done; ++i) {
            // No more than two frames wait at the camera, so the script does not pile up and the
            // captures keep meeting recent frames.
            if (open.cameras.Pending("video0") < 2)
                open.cameras.Push("video0", solid(i % 2 ? 40 : 200));
            // The camera's pace.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    TestPixels mine(kIMA_FormatRGB32);
    int torn = 0;
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 300; ++i) {
        open.session->capture(nullptr, nullptr, &mine);
        ASSERT_EQ(mine.bytes.size(), 64u * 32u * 4u);
        std::uint32_t first = 0;
        std::memcpy(&first, mine.bytes.data(), 4);
        // A pushed frame has a single grey, so each pixel has to equal the first one. A single
        // difference is enough to count the picture as torn, and the rest need not be looked at.
        for (std::size_t at = 4; at < mine.bytes.size(); at += 4)
            if (std::memcmp(&first, mine.bytes.data() + at, 4) != 0) {
                ++torn;
                break;
            }
        // Two different values at the end show that the newest frame did change under the
        // captures. A run that met one grey only could not have shown a torn picture.
        seen.insert(first);
        // The host's pace: the stream's frames change between its captures.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done = true;
    // The pusher works on objects of this test by reference, so it is joined before the session is
    // taken down.
    pusher.join();
    open.session->stopPreviewing(nullptr, nullptr);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(seen.size(), 2u) << "both greys were captured";
    EXPECT_GT(open.socket.Deliveries().size(), 1u) << "the stream ran meanwhile";
    // Ended by hand because the session still refers to the stream's buffer, which is declared
    // after it and would otherwise be destroyed first.
    open.session.reset();
}

TEST(CapturelSession, a_first_frame_of_no_duration_gives_an_infinite_rate_and_destruction_drops_the_queue)
{
    CvnScriptedCamera camera = Camera("video0", "Cam", "usb-1");
    // An interval of 0 gives the frame a duration of 0, the case in which onNewVideoFrame() stores
    // infinity instead of dividing.
    camera.intervalNumerator = 0;
    OpenSession open(camera);
    open.Frame();
    IMA_ParametersImpl request = Request({"max_fps"});
    IMA_ParametersImpl rate;
    // queryProperties() waits for the first frame by itself, so nothing has to be awaited after
    // the push.
    open.session->queryProperties(&request, &rate);
    EXPECT_TRUE(std::isinf(rate.getDouble("max_fps", 0)));

    // Closing ends the thread, but capture() still accepts and queues a request afterwards. It
    // then has nobody to serve it and is dropped by the destructor.
    open.session->close(nullptr);
    TestPixels pixels(kIMA_FormatRGB32);
    IMA_ParametersImpl async;
    async.setUInteger(IMA_Key::async, 1, 0);
    IMA_ParametersImpl result;
    open.session->capture(&async, &result, &pixels);
    // Closed, the session brings nothing to wait for: a while gives a wrong
    // delivery its chance.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    open.session.reset();
    EXPECT_TRUE(open.socket.Deliveries().empty()) << "closed: nothing delivered";
    EXPECT_EQ(pixels.refs, 1) << "the dropped request gave its reference back";
    // The session owned the camera, so the device is closed along with it.
    EXPECT_EQ(open.cameras.OpenCount(), 0);
}

TEST(CapturelModule, the_device_manager_loads_it_from_frameworks_and_it_exports_only_its_entry)
{
    // The module has its own copy of the capture layer, on the real device
    // table: it lists what this machine has.
    const std::size_t present = PLCA_ListCameras().size();
    CvnTestTemp folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("bin")));
    // The manager is pointed at bin and has to find the module in the Frameworks folder beside it,
    // so both are made in the temporary folder.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Frameworks")));
    ASSERT_TRUE(QFile::link(QStringLiteral(CVN_CAPTUREL_MODULE), folder.file(QStringLiteral("Frameworks/libCapturel.so"))));
    IMA_DeviceManager::SetProgramFolderForTests(folder.file(QStringLiteral("bin")));
    {
        IMA_DeviceManager manager(false);
        std::vector<IMA_Device*> devices;
        manager.devices(devices);
        EXPECT_EQ(devices.size(), present);
        for (IMA_Device* device : devices)
            EXPECT_EQ(device->deviceType(), IMA_Device::MotionCamera);
    }
    IMA_DeviceManager::SetProgramFolderForTests(QString());

    QLibrary module(QStringLiteral(CVN_CAPTUREL_MODULE));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    EXPECT_NE(module.resolve("ImageAcquisitionDriverCreate"), nullptr);
    // These are the mangled names of IMAQT_DeviceDriver::pool() and PLCA_ListCameras(). The module
    // uses both functions inside, so a failed lookup shows that they are not exported.
    EXPECT_EQ(module.resolve("_ZN18IMAQT_DeviceDriver4poolEv"), nullptr) << "the classes stay inside";
    EXPECT_EQ(module.resolve("_Z16PLCA_ListCamerasv"), nullptr);
}

TEST(CapturelRealDevice, the_first_video_node_previews_and_captures)
{
    const std::vector<PLCA_CameraInfo> cameras = PLCA_ListCameras();
    if (cameras.empty())
        GTEST_SKIP() << "no video capture node on this machine (" << PLCA_DeviceFolder()
                     << "/video*): the kernel loads no camera or test-pattern module here";
    RecordingSocket socket;
    IMAQT_DeviceDriver driver;
    driver.init(&socket);
    // A single pass without start(): the test needs the cameras that are present now and no
    // watcher.
    driver.pool();
    ASSERT_FALSE(socket.Reports().empty());
    std::unique_ptr<IMA_DeviceInterface> device(socket.Reports()[0].device);
    IMA_ParametersImpl result;
    // Declared after the device, which is declared after the driver, so even an early return
    // destroys them in the order session, device, driver.
    std::unique_ptr<IMA_SessionInterface> session(device->openSession(nullptr, &result));
    ASSERT_NE(session, nullptr) << (result.getString(IMA_Key::errorInfo, 0) ? result.getString(IMA_Key::errorInfo, 0) : "");
    TestPixels stream(kIMA_FormatRGB32), still(kIMA_FormatRGB32);
    IMA_ParametersImpl request;
    request.setDouble(IMA_Key::frequence, 30.0, 0);
    session->startPreviewing(&request, nullptr, &stream);
    // Ten frames at 30 a second take about a third of a second once the camera delivers; the large
    // limit leaves time for it to start.
    EXPECT_TRUE(CvnWaitFor([&] { return socket.Deliveries().size() >= 10; }, 10000)) << "10 preview frames";
    session->stopPreviewing(nullptr, nullptr);
    // Frames have already arrived, so the capture converts the newest one without waiting. Its
    // size is the camera's own choice, and only a size above 0 is asked for.
    session->capture(nullptr, nullptr, &still);
    EXPECT_GT(still.width(), 0u);
    EXPECT_FALSE(still.bytes.empty());
    // The session still refers to the stream's buffer, and both buffers are declared after it, so
    // it has to be ended before they go.
    session.reset();
}
