// A capture driver for the device manager's tests. Its devices are named by
// CVN_TEST_DRIVER_DEVICES ("id:name:type,..."), reported inside start();
// every deletion is written to a log the test reads through
// CvnTestDriverLog, so the order of ownership shows.
//
// The "camera" build's motion cameras stream: their frames are solid
// pictures of CVN_TEST_CAMERA_COLOR (0xRRGGBB) and CVN_TEST_CAMERA_SIZE
// ("WxH"), delivered through the socket. CVN_TEST_CAMERA_MODE "refuse"
// opens no session, "failed" reports a failed medium, "blank" delivers
// without writing a picture. CVN_TEST_CAMERA_RESOLUTIONS ("150,300,...")
// and CVN_TEST_CAMERA_SCALE give the sessions' resolutions and their scale;
// CVN_TEST_CAMERA_DELAY_MS delays queued captures, delivered then from a
// thread of the session as a camera's frame thread does. Single previews
// of the other devices are logged ("preview=id").
// CvnTestDriverUnplug(id) reports a device gone from a thread of its own,
// as a device watcher does.

#include "Service/Acquisition/Interface/IMA_DeviceInterfaces.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Entries are appended in the order things happen, each ended by a semicolon. Nothing here clears
// it, so it covers the time since the library was loaded.
std::string g_log;

void Log(const std::string& line)
{
    g_log += line + ";";
}

// The environment is read again at every call, so a test can change a setting between two
// captures. A variable that is set but empty gives an empty string, not the fallback.
std::string Env(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

// Shared by the driver and its devices, which differ only in the `get` function they pass in.
struct Answering
{
    // Writes the properties asked for that `get` knows.
    template <class Get>
    static bool Answer(IMA_Parameters const* in, IMA_Parameters* out, Get get)
    {
        if (!in || !out)
            return false;
        // The names are copied before anything is written to `out`, so the answers cannot disturb
        // the reading, even if both arguments are the same object.
        const int n = in->getVectorSize("properties");
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i)
            if (const char* s = in->getString("properties", unsigned(i)))
                names.emplace_back(s);
        for (const std::string& name : names) {
            const std::string value = get(name);
            // An empty value stands for a name that `get` does not know. It is left out, and the
            // call still returns true.
            if (!value.empty())
                out->setString(name.c_str(), value.c_str(), 0);
        }
        return true;
    }
};

// The session for devices that deliver no pictures. It logs single previews and its own deletion,
// and CameraSession builds on it for the streaming cameras.
class TestSession : public IMA_SessionInterface
{
public:
    explicit TestSession(std::string id)
        : m_id(std::move(id))
    {}
    // For a camera session this runs after the derived destructor has joined its thread, so the
    // line appears only when no delayed capture is left.
    ~TestSession() override { Log("session~" + m_id); }
    bool queryPropertyList(IMA_Parameters*) const override { return false; }
    bool queryProperties(IMA_Parameters const* in, IMA_Parameters* out) const override
    {
        // Without a resolution list the query fails as a whole, so the scale is not reported
        // either.
        const std::string list = Env("CVN_TEST_CAMERA_RESOLUTIONS", "");
        if (list.empty() || !in || !out)
            return false;
        const int n = in->getVectorSize("properties");
        for (int i = 0; i < n; ++i) {
            const char* name = in->getString("properties", unsigned(i));
            const std::string asked = name ? name : "";
            if (asked == "resolutions") {
                // For "150,300" the first comma is at 3, giving "150" and moving on to 4. No
                // further comma is found, so min turns npos into the length 7, "300" is read, and
                // 8 ends the loop.
                for (std::size_t at = 0; at < list.size();) {
                    const std::size_t end = std::min(list.find(',', at), list.size());
                    out->setDouble("resolutions", std::strtod(list.substr(at, end - at).c_str(), nullptr), kIMA_Append);
                    at = end + 1;
                }
            } else if (asked == "resolution") {
                // strtod stops at the comma, so "150,300" gives 150: the first in the list is the
                // current resolution.
                out->setDouble("resolution", std::strtod(list.c_str(), nullptr), 0);
            } else if (asked == "resolution_scale") {
                out->setString("resolution_scale", Env("CVN_TEST_CAMERA_SCALE", "dpi").c_str(), 0);
            }
        }
        return true;
    }
    void changeProperties(IMA_Parameters const*, IMA_Parameters*) override {}
    unsigned long long const* supportedPixelFormats() const override
    {
        // The list ends with a 0, and it is static because the caller receives a pointer that must
        // outlive the call.
        static const unsigned long long formats[] = {kIMA_FormatRGB32, 0};
        return formats;
    }
    void preview(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override { Log("preview=" + m_id); }
    void capture(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override {}
    bool cancelCapture(IMA_Parameters const*, IMA_Parameters*) override { return false; }
    void startPreviewing(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override {}
    void stopPreviewing(IMA_Parameters const*, IMA_Parameters*) override {}
    void close(IMA_Parameters*) override {}
    void showProperties(void*) override {}
    eMediaStatus mediaStarded() override { return eMediaUnknown; }
    void setMediaStarted(eMediaStatus) override {}

protected:
    std::string m_id;
};

#if CVN_TEST_DRIVER_camera
// Answers captures and previews with generated frames. It holds at most one delayed capture at a
// time, in m_later.
class CameraSession : public TestSession
{
public:
    CameraSession(std::string id, IMA_DeviceSocket* socket)
        : TestSession(std::move(id))
        , m_socket(socket)
    {}
    // The thread uses this session and its socket, so it must end before the members go.
    // Destroying a std::thread that is still joinable would also end the program.
    ~CameraSession() override
    {
        if (m_later.joinable())
            m_later.join();
    }
    void preview(IMA_Parameters const* in, IMA_Parameters* out, IMA_PixelData* pixels) override
    {
        Answer(in, out, pixels, 1);
    }
    void capture(IMA_Parameters const* in, IMA_Parameters* out, IMA_PixelData* pixels) override
    {
        Answer(in, out, pixels, 0);
    }
    void startPreviewing(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData* pixels) override
    {
        // One frame at once: the window enables its controls with it.
        Log("preview+" + m_id);
        Deliver(pixels, 1);
    }
    void stopPreviewing(IMA_Parameters const*, IMA_Parameters*) override { Log("preview-" + m_id); }
    // The "failed" mode overrides whatever setMediaStarted stored, for as long as the variable is
    // set.
    eMediaStatus mediaStarded() override { return Env("CVN_TEST_CAMERA_MODE", "") == "failed" ? eMediaFailed : m_status; }
    void setMediaStarted(eMediaStatus status) override { m_status = status; }

private:
    void Fill(IMA_PixelData* pixels)
    {
        const std::string size = Env("CVN_TEST_CAMERA_SIZE", "64x48");
        // strtoull stops at the first character that is not a digit. With "64x48" the width is 64,
        // the 'x' is at 2, and the height is read from 3 on as 48.
        unsigned long long width = std::strtoull(size.c_str(), nullptr, 10);
        unsigned long long height = std::strtoull(size.c_str() + size.find('x') + 1, nullptr, 10);
        // A camera that sends nothing leaves the buffer as it was given.
        if (Env("CVN_TEST_CAMERA_MODE", "") == "blank")
            return;
        // Base 16 accepts the 0x prefix, so the colour can be given with or without it.
        const unsigned colour = unsigned(std::strtoul(Env("CVN_TEST_CAMERA_COLOR", "0x808080").c_str(), nullptr, 16));
        pixels->lock();
        // The size is set before the pixel pointer and line length are asked for, because both
        // belong to the new size.
        pixels->setSize(width, height);
        for (unsigned long long y = 0; y < height && width; ++y) {
            // The line length is in bytes and the row pointer counts 4-byte pixels, hence the
            // division. Going by the line length rather than the width keeps rows right when lines
            // are padded.
            auto* row = static_cast<unsigned*>(pixels->pixels(0)) + y * (pixels->bytesPerLine() / 4);
            for (unsigned long long x = 0; x < width; ++x)
                row[x] = 0xFF000000u | colour;
        }
        pixels->unlock();
    }
    // Runs on the caller's thread or on m_later. The record is made by the socket but deleted
    // here, so the receiver can use it only until sessionCapture returns.
    void Deliver(IMA_PixelData* pixels, int type)
    {
        if (!pixels || !m_socket)
            return;
        Fill(pixels);
        IMA_Parameters* record = m_socket->createParameters();
        record->setUInteger("type", (unsigned long long)type, 0);
        m_socket->sessionCapture(this, record, pixels, true);
        delete record;
    }
    // Chooses between three ways to answer. An async capture (type 0) with a delay goes to a
    // thread; other async requests are delivered through the socket before this returns; a request
    // that is not async just has its buffer filled. With a delay of 200, an async capture waits
    // but an async preview (type 1) still comes at once.
    void Answer(IMA_Parameters const* in, IMA_Parameters* out, IMA_PixelData* pixels, int type)
    {
        const int delay = std::atoi(Env("CVN_TEST_CAMERA_DELAY_MS", "0").c_str());
        if (in && in->getUInteger("async", 0) == 1 && type == 0 && delay > 0 && pixels) {
            // Assigning to a thread that is still joinable would end the program, so a second
            // capture first waits for the one before it. This also keeps the captures in order.
            if (m_later.joinable())
                m_later.join();
            // Taken before the thread starts, since the caller may drop its own reference as soon
            // as this returns. The decRef after the delivery balances it.
            pixels->incRef();
            m_later = std::thread([this, pixels, delay] {
                // A slow camera's answer, as the test asked for it.
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                // Size, colour and mode are read inside this call, so the frame shows the settings
                // in force after the delay, not those at the request.
                Deliver(pixels, 0);
                pixels->decRef();
            });
            // Both async branches set this in the answer, which tells them apart from a buffer
            // filled directly.
            if (out)
                out->setUInteger("async", 1, 0);
        } else if (in && in->getUInteger("async", 0) == 1) {
            Deliver(pixels, type);
            if (out)
                out->setUInteger("async", 1, 0);
        } else if (pixels) {
            Fill(pixels);
        }
    }

    // Borrowed from the driver by way of the device; it is not deleted here.
    IMA_DeviceSocket* m_socket;
    eMediaStatus m_status = eMediaUnknown;
    std::thread m_later;
};
#endif

class TestDevice : public IMA_DeviceInterface
{
public:
    TestDevice(std::string id, std::string name, std::string type, IMA_DeviceSocket* socket = nullptr)
        : m_id(std::move(id))
        , m_name(std::move(name))
        , m_type(std::move(type))
        , m_socket(socket)
    {}
    ~TestDevice() override { Log("device~" + m_id); }
    bool queryPropertyList(IMA_Parameters*) const override { return false; }
    bool queryProperties(IMA_Parameters const* in, IMA_Parameters* out) const override
    {
        return Answering::Answer(in, out, [this](const std::string& name) {
            // A name other than these three gives an empty string, which Answer leaves out.
            return name == "deviceID" ? m_id : name == "deviceName" ? m_name : name == "deviceType" ? m_type : "";
        });
    }
    void changeProperties(IMA_Parameters const*, IMA_Parameters*) override {}
    IMA_SessionInterface* openSession(IMA_Parameters const*, IMA_Parameters*) override
    {
#if CVN_TEST_DRIVER_camera
        if (Env("CVN_TEST_CAMERA_MODE", "") == "refuse")
            return nullptr;
        // Even in the camera build, devices of another type get the plain session that only logs.
        if (m_type == "motionCamera")
            return new CameraSession(m_id, m_socket);
#endif
        return new TestSession(m_id);
    }

private:
    std::string m_id, m_name, m_type;
    IMA_DeviceSocket* m_socket;
};

class TestDriver;
// Lets the exported C functions reach the driver, which they are not handed. The driver created
// last is the one they see.
TestDriver* g_driver = nullptr;

class TestDriver : public IMA_DeviceDriverInterface
{
public:
    TestDriver() { g_driver = this; }
    ~TestDriver() override
    {
        Log("driver~");
        // If a newer driver has already taken the pointer, deleting the older one must leave it
        // alone.
        if (g_driver == this)
            g_driver = nullptr;
    }
    // Reports the device of this id gone, from another thread.
    bool Unplug(const std::string& id)
    {
        for (std::size_t i = 0; i < m_devices.size(); ++i) {
            if (m_devices[i].first != id)
                continue;
            IMA_DeviceInterface* device = m_devices[i].second;
            // The entry goes before the report, because the receiver may delete the device and the
            // list would then hold a dead pointer. A second call with the same id finds nothing
            // and returns false.
            m_devices.erase(m_devices.begin() + std::ptrdiff_t(i));
            // The report runs on a thread of its own, but the join makes this call wait for it, so
            // the log is up to date when it returns. A receiver that waited for the calling thread
            // would block both.
            std::thread watcher([this, device] { m_socket->deviceDisconnected(this, device); });
            watcher.join();
            return true;
        }
        return false;
    }
    bool queryPropertyList(IMA_Parameters*) const override { return false; }
    bool queryProperties(IMA_Parameters const* in, IMA_Parameters* out) const override
    {
        return Answering::Answer(in, out, [](const std::string& name) {
            return name == "driverName" ? std::string("Test driver") : std::string();
        });
    }
    void changeProperties(IMA_Parameters const*, IMA_Parameters*) override {}
    // Has to come before start(), which hands the socket to every device and reports through it.
    void init(IMA_DeviceSocket* socket) override { m_socket = socket; }
    void start() override
    {
        // An unset variable means a driver without devices.
        const char* list = std::getenv("CVN_TEST_DRIVER_DEVICES");
        std::string all = list ? list : "";
        std::size_t at = 0;
        while (at < all.size()) {
            const std::size_t end = std::min(all.find(',', at), all.size());
            // For the item "a:Cam:motionCamera" the colons are at 1 and 5, so the id is "a", the
            // name is the 3 characters from 2, "Cam", and the type is the rest, "motionCamera".
            const std::string item = all.substr(at, end - at);
            const std::size_t a = item.find(':');
            const std::size_t b = item.find(':', a + 1);
            auto* device = new TestDevice(item.substr(0, a), item.substr(a + 1, b - a - 1), item.substr(b + 1), m_socket);
            // The list only serves to find a device by its id. The driver never deletes its
            // devices, so "device~" in the log marks the moment the receiver did.
            m_devices.emplace_back(item.substr(0, a), device);
            m_socket->deviceAdded(this, device);
            at = end + 1;
        }
    }
    void pool() override { Log("pool"); }
    int loopType() const override { return 1; }
    int threadType() const override { return 1; }
    int poolType() const override { return 1; }
    IMA_DeviceInterface* findDevice(char const*) const override { return nullptr; }

private:
    IMA_DeviceSocket* m_socket = nullptr;
    std::vector<std::pair<std::string, IMA_DeviceInterface*>> m_devices;
};

} // namespace

extern "C" {

// The pointer leads into the live log and may become invalid with the next entry or when the
// library is unloaded, so a test should copy the text at once. The visibility attribute keeps the
// name findable even if the library is built with hidden symbols.
__attribute__((visibility("default"))) const char* CvnTestDriverLog()
{
    return g_log.c_str();
}

// Returns false when there is no driver, when the id is null or when no device has that id.
__attribute__((visibility("default"))) bool CvnTestDriverUnplug(const char* id)
{
    return g_driver && id && g_driver->Unplug(id);
}

#if !CVN_TEST_DRIVER_noentry
// The build macros make faulty variants: "noentry" leaves this function out of the library, and
// "null" has it return no driver. A macro that is not defined counts as 0 in #if, so the plain
// build needs none of them.
__attribute__((visibility("default"))) IMA_DeviceDriverInterface* ImageAcquisitionDriverCreate()
{
#if CVN_TEST_DRIVER_null
    return nullptr;
#else
    // Ownership passes to the caller, and the constructor registers the driver in g_driver.
    // Nothing here deletes it, so "driver~" shows when the caller does.
    return new TestDriver;
#endif
}
#endif
}
