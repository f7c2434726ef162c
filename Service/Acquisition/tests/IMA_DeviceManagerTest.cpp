// The device manager loads our own test driver modules through QLibrary
// from the folders the program searches; the socket and the sessions run
// against an in-process driver.

#include "Service/Acquisition/IMA_DeviceManager.h"
#include "Service/Acquisition/IMA_DeviceManagerSocket.h"
#include "Service/Acquisition/IMA_ParametersImpl.h"
#include "Service/Acquisition/IMA_PixelData_QImage.h"
#include "Service/Acquisition/IMA_Session.h"

#include "Platform/Desktop/KAPP_Application.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The kinds of test driver share one file name and differ by folder, so Place can put any of them
// where the manager looks for that name.
QString Module(const char* kind)
{
    return QStringLiteral(CVN_TEST_DRIVER_DIR "/%1/libCapturel.so").arg(QLatin1String(kind));
}

// A program folder "app" inside the temporary folder, with the modules
// placed as the case says.
struct Layout
{
    // The order of these members matters: `root` is taken from `temp`, and `program` from `root`.
    CvnTestTemp temp;
    QString root = temp.path();
    QString program = root + "/app";
    Layout() { QDir().mkpath(program); }
    void Place(const char* kind, const QString& folder)
    {
        QDir().mkpath(folder);
        QFile::copy(Module(kind), folder + "/libCapturel.so");
    }
};

// Reads the log that the driver module keeps about itself. QLibrary's destructor does not unload
// the module, so the log can be read again after the manager has gone. A module that can't be
// loaded, or lacks the function, gives a marker text instead of a crash.
std::string LogOf(const QString& path)
{
    QLibrary library(path);
    auto log = reinterpret_cast<const char* (*)()>(library.resolve("CvnTestDriverLog"));
    return log ? std::string(log()) : std::string("<no module>");
}

class IMA_DeviceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KAPP_Application::setupMainThread();
        // Each entry is id, name and type. The third repeats the first one's id and has a type
        // that the manager doesn't know, for the tests of shared ids and unknown types.
        qputenv("CVN_TEST_DRIVER_DEVICES", "cam-1:First camera:motionCamera,cam-2:Scanner:scanner,cam-1:Twin:other");
    }
    // The folder is static and would otherwise still apply to the next test.
    void TearDown() override { IMA_DeviceManager::SetProgramFolderForTests(QString()); }
};

} // namespace

TEST_F(IMA_DeviceManagerTest, the_driver_is_found_in_frameworks_then_the_parent_then_the_program_folder)
{
    // The good module brings the three devices named in SetUp, so 3 means it was found and 0 means
    // no driver was added. In the first case the program folder holds a module that adds none, so
    // the 3 can only come from Frameworks. The empty folder name is the root itself, the parent of
    // "app".
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> placed; // kind, folder under root
        int devices;
    } cases[] = {
        {"frameworks first, and it stops the search", {{"good", "Frameworks"}, {"null", "app"}}, 3},
        {"a frameworks folder without it: the program folder", {{"noentry", "Frameworks"}, {"good", "app"}}, 3},
        {"no frameworks folder: the parent", {{"good", ""}}, 3},
        {"nothing but the program folder", {{"good", "app"}}, 3},
        {"a module without the entry adds no driver", {{"noentry", "app"}}, 0},
        {"an entry answering null adds no driver", {{"null", "app"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so no module of an earlier case can be found.
        Layout layout;
        for (const auto& [kind, folder] : c.placed)
            layout.Place(kind, layout.root + "/" + folder);
        // Must be set before the manager is made, since the manager is asked for its devices right
        // after that.
        IMA_DeviceManager::SetProgramFolderForTests(layout.program);
        IMA_DeviceManager manager(false);
        std::vector<IMA_Device*> devices;
        manager.devices(devices);
        EXPECT_EQ(int(devices.size()), c.devices);
    }
}

TEST_F(IMA_DeviceManagerTest, devices_load_at_once_and_the_later_timer_loads_nothing_more)
{
    Layout layout;
    layout.Place("good", layout.program);
    IMA_DeviceManager::SetProgramFolderForTests(layout.program);
    IMA_DeviceManager manager(false);
    std::vector<IMA_Device*> devices;
    manager.devices(devices);
    ASSERT_EQ(devices.size(), 3u) << "reported inside start(), and accepted";
    // Lets the later timer fire; a second load would show up as more than three devices.
    QCoreApplication::processEvents();
    manager.devices(devices);
    EXPECT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0]->deviceType(), IMA_Device::MotionCamera);
    EXPECT_EQ(devices[1]->deviceType(), IMA_Device::Scanner);
    EXPECT_EQ(devices[2]->deviceType(), IMA_Device::Unknown);
    EXPECT_EQ(manager.deviceForID("cam-1"), devices[0]) << "a shared id finds the earlier device";
    EXPECT_EQ(devices[0]->driver()->driverName(), "Test driver");

    // A manager made with true loads no driver although the module is in place. The vector still
    // holds three devices from before, so the empty result also shows that devices() replaces what
    // it is given.
    IMA_DeviceManager never(true);
    never.devices(devices);
    EXPECT_TRUE(devices.empty());
}

TEST_F(IMA_DeviceManagerTest, polling_is_counted)
{
    IMA_DeviceManager manager(true);
    // Two starts need two stops: after the first stop polling is still on, after the second it is
    // off.
    manager.startPooling();
    manager.startPooling();
    manager.stopPooling();
    EXPECT_TRUE(manager.isPolling());
    manager.stopPooling();
    EXPECT_FALSE(manager.isPolling());
}

TEST_F(IMA_DeviceManagerTest, sessions_go_before_their_device_and_devices_before_their_driver)
{
    Layout layout;
    layout.Place("good", layout.program);
    const QString module = layout.program + "/libCapturel.so";
    IMA_DeviceManager::SetProgramFolderForTests(layout.program);
    std::string before;
    {
        IMA_DeviceManager manager(false);
        std::vector<IMA_Device*> devices;
        manager.devices(devices);
        ASSERT_EQ(devices.size(), 3u);
        // The session is opened on the middle device and left open, so that the manager's
        // destructor has to close it.
        ASSERT_NE(devices[1]->openSession(), nullptr);
        EXPECT_EQ(devices[1]->sessionCount(), 1);
        // Everything logged up to here is cut off below, which leaves only what the manager's
        // destruction wrote.
        before = LogOf(module);
    }
    const std::string log = LogOf(module).substr(before.size());
    // Devices in the order they came, each after its sessions; the driver last.
    EXPECT_EQ(log, "device~cam-1;session~cam-2;device~cam-2;device~cam-1;driver~;");
}

TEST_F(IMA_DeviceManagerTest, a_disconnected_device_with_a_session_goes_after_its_last_session)
{
    Layout layout;
    layout.Place("good", layout.program);
    IMA_DeviceManager::SetProgramFolderForTests(layout.program);
    IMA_DeviceManager manager(false);
    std::vector<IMA_Device*> devices;
    manager.devices(devices);
    ASSERT_EQ(devices.size(), 3u);
    // The open session is what keeps the device alive when it is disconnected.
    IMA_Session* session = devices[0]->openSession();
    ASSERT_NE(session, nullptr);
    // These pointers turn null when their device is deleted, so the test can ask about it without
    // touching freed memory.
    QPointer<IMA_Device> orphan = devices[0];
    QPointer<IMA_Device> listed = devices[1];
    QStringList gone;
    QObject::connect(&manager, qOverload<QString>(&IMA_DeviceManager::deviceDisconnected),
                     [&](QString id) { gone.append(id); });
    // Kept for the second report, which names the same object again after the device has left the
    // list.
    IMA_DeviceInterface* object = orphan->interfacePtr();
    manager.socket()->deviceDisconnected(orphan->driver()->interfacePtr(), object);
    EXPECT_EQ(gone, QStringList{"cam-1"});
    // The device has left the list and its disconnection was signalled, but it still exists for
    // its session.
    EXPECT_EQ(manager.orphanCount(), 1);
    // Once more, for the orphan: nothing changes.
    manager.socket()->deviceDisconnected(orphan->driver()->interfacePtr(), object);
    EXPECT_EQ(gone.size(), 1);
    // The last session goes, and with it the reason to keep the orphan.
    delete session;
    QCoreApplication::processEvents();
    // Asked for by type, because processEvents does not carry out deferred deletions when no event
    // loop is running, as in this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(orphan.isNull());
    EXPECT_FALSE(listed.isNull()) << "a listed device is never deleted that way";
    manager.devices(devices);
    EXPECT_EQ(devices.size(), 2u);
}

namespace {

// An in-process session that answers at once or queues, as scripted.
struct ScriptedSession : IMA_SessionInterface
{
    // Runs inside capture(). When it is empty, the frame and the answer stay untouched.
    std::function<void(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*)> onCapture;
    int captures = 0;
    bool queryPropertyList(IMA_Parameters*) const override { return false; }
    bool queryProperties(IMA_Parameters const* in, IMA_Parameters* out) const override
    {
        const char* name = in->getString("properties", 0);
        if (name && std::string(name) == "sources") {
            // A text and a number in one list: the reader has to turn both into text.
            static_cast<IMA_ParametersImpl*>(out)->setValue("sources", QVariantList{"Glass", 2});
        } else if (name && std::string(name) == "sizes_px") {
            // A size travels as a map of two numbers; the 7 after it is no map and has to be
            // skipped.
            QVariantMap a{{"pair_first", 640}, {"pair_second", 480}};
            static_cast<IMA_ParametersImpl*>(out)->setValue("sizes_px", QVariantList{a, 7});
        } else if (name && std::string(name) == "resolutions") {
            // A single number instead of a list, which the reader has to accept as a list of one.
            static_cast<IMA_ParametersImpl*>(out)->setValue("resolutions", 300.0);
        }
        return true;
    }
    void changeProperties(IMA_Parameters const* in, IMA_Parameters* out) override
    {
        const char* name = in->getString("properties", 0);
        // Answers for "source" only: -1 for the value "Bad", 0 for others. Any other property gets
        // no answer at all, a case the property test relies on.
        if (name && std::string(name) == "source")
            out->setInteger("source", in->getString("source", 0) == std::string("Bad") ? -1 : 0, 0);
    }
    unsigned long long const* supportedPixelFormats() const override
    {
        // A zero ends the list.
        static const unsigned long long formats[] = {kIMA_FormatARGB32, 0};
        return formats;
    }
    // Says that the preview will come later and leaves the frame empty, so there is no image to
    // return yet.
    void preview(IMA_Parameters const*, IMA_Parameters* out, IMA_PixelData*) override { out->setInteger("async", 1, 0); }
    void capture(IMA_Parameters const* in, IMA_Parameters* out, IMA_PixelData* frame) override
    {
        ++captures;
        if (onCapture)
            onCapture(in, out, frame);
    }
    bool cancelCapture(IMA_Parameters const*, IMA_Parameters*) override { return true; }
    void startPreviewing(IMA_Parameters const*, IMA_Parameters*, IMA_PixelData*) override {}
    void stopPreviewing(IMA_Parameters const*, IMA_Parameters*) override {}
    void close(IMA_Parameters*) override {}
    void showProperties(void*) override {}
    eMediaStatus mediaStarded() override { return eMediaUnknown; }
    void setMediaStarted(eMediaStatus) override {}
};

// Writes whole QRgb values, so the frame must hold 32 bits a pixel.
void Fill(IMA_PixelData* frame, QRgb colour)
{
    frame->setSize(2, 2);
    for (unsigned y = 0; y < 2; ++y) {
        auto* row = static_cast<QRgb*>(frame->pixels(y));
        row[0] = row[1] = colour;
    }
}

struct SessionRig
{
    // Made with true, so it loads no drivers. Declared before the session, it is destroyed after
    // it.
    IMA_DeviceManager manager{true};
    ScriptedSession* object = new ScriptedSession;
    std::unique_ptr<IMA_Session> session{new IMA_Session(nullptr, nullptr, object, nullptr)};
    // One entry for each signal, in the order of arrival. "captured*" is the overload with the raw
    // frame and "captured" the one with the image.
    std::vector<std::string> seen;
    SessionRig()
    {
        KAPP_Application::setupMainThread();
        // Called by name through Qt's meta-object system. It makes the session known to the
        // manager, whose socket is later given only the scripted object.
        QMetaObject::invokeMethod(&manager, "sessionCreated", Q_ARG(IMA_Session*, session.get()));
        QObject::connect(session.get(), &IMA_Session::captureBegin, [this] { seen.push_back("begin"); });
        QObject::connect(session.get(), qOverload<IMA_PixelData*>(&IMA_Session::captured),
                         [this](IMA_PixelData*) { seen.push_back("captured*"); });
        QObject::connect(session.get(), qOverload<QImage>(&IMA_Session::captured),
                         [this](QImage) { seen.push_back("captured"); });
        // std::to_string writes six decimals, so four characters turn 0.010000 into "0.01"; the
        // preview status keeps three, as in "0.5".
        QObject::connect(session.get(), &IMA_Session::captureStatus,
                         [this](double c) { seen.push_back("status " + std::to_string(c).substr(0, 4)); });
        QObject::connect(session.get(), &IMA_Session::previewStatus,
                         [this](double c) { seen.push_back("preview status " + std::to_string(c).substr(0, 3)); });
        QObject::connect(session.get(), qOverload<QImage>(&IMA_Session::previewed),
                         [this](QImage) { seen.push_back("previewed"); });
        QObject::connect(session.get(), &IMA_Session::captureCancelled, [this] { seen.push_back("cancelled"); });
        QObject::connect(session.get(), &IMA_Session::captureEnd, [this] { seen.push_back("end"); });
    }
};

} // namespace

TEST(IMA_Session, a_synchronous_capture_signals_begin_the_image_twice_and_end)
{
    SessionRig rig;
    // The frame is filled before the driver's call returns, which is what makes this capture
    // synchronous.
    rig.object->onCapture = [](IMA_Parameters const*, IMA_Parameters*, IMA_PixelData* f) { Fill(f, 0xFF102030); };
    const QImage image = rig.session->capture();
    EXPECT_EQ(image.pixel(1, 1), 0xFF102030u);
    EXPECT_EQ(rig.seen, (std::vector<std::string>{"begin", "captured*", "captured", "end"}));
}

TEST(IMA_Session, a_feeder_captures_until_it_holds_no_more_sheets)
{
    SessionRig rig;
    int sheets = 0;
    rig.object->onCapture = [&](IMA_Parameters const*, IMA_Parameters* out, IMA_PixelData* f) {
        Fill(f, 0xFF000000u + unsigned(++sheets));
        // Sheets 1 and 2 ask for another capture and sheet 3 does not. That gives three images
        // with a status between them, inside a single begin and end.
        out->setInteger("feeder_call_for_more", sheets < 3 ? 1 : 0, 0);
    };
    rig.session->capture();
    EXPECT_EQ(rig.seen, (std::vector<std::string>{"begin", "captured*", "captured", "status 0.01", "captured*",
                                                     "captured", "status 0.01", "captured*", "captured", "end"}));
}

TEST(IMA_Session, noise_reduction_averages_the_blurred_frames_it_kept)
{
    SessionRig rig;
    int call = 0;
    // Two of five frames arrive; the average of two, not a fifth of their sum.
    rig.object->onCapture = [&](IMA_Parameters const*, IMA_Parameters*, IMA_PixelData* f) {
        ++call;
        // Calls 3 to 5 hand back a null image, which stands for a frame that never arrived.
        if (call == 1)
            Fill(f, qRgba(100, 100, 100, 77));
        else if (call == 2)
            Fill(f, qRgba(200, 200, 200, 255));
        else
            f->setObject(new QImage);
    };
    const QImage image = rig.session->capture(true, false, true);
    // The missing frames are not made up for by further captures.
    EXPECT_EQ(rig.object->captures, 5);
    // (100 + 200) / 2 = 150, whereas dividing by all five captures would give 60. Each frame has a
    // single colour, so blurring doesn't change its values.
    EXPECT_EQ(qRed(image.pixel(0, 0)), 150);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 77) << "the first frame's alpha";
}

TEST(IMA_Session, a_cancelled_capture_ends_with_cancelled_then_end)
{
    SessionRig rig;
    rig.object->onCapture = [&](IMA_Parameters const*, IMA_Parameters*, IMA_PixelData* f) {
        Fill(f, 0xFF000000);
        // Cancels from inside the driver's call, after the frame was filled: the image is there,
        // but must not be signalled.
        rig.session->cancelCapture();
    };
    rig.session->capture();
    EXPECT_EQ(rig.seen, (std::vector<std::string>{"begin", "cancelled", "end"}));
}

TEST(IMA_Session, a_queued_preview_is_null_until_it_is_delivered)
{
    SessionRig rig;
    // The scripted preview answers "async" without a frame, so the image is null and no signal has
    // been sent.
    EXPECT_TRUE(rig.session->preview(true, true).isNull());
    EXPECT_TRUE(rig.seen.empty());
}

TEST(IMA_Session, property_readers_take_lists_single_values_and_maps)
{
    SessionRig rig;
    EXPECT_EQ(rig.session->sources(), (QStringList{"Glass", "2"}));
    EXPECT_EQ(rig.session->imageSizes(), (QList<QSize>{QSize(640, 480)})) << "the element that is no map is skipped";
    EXPECT_EQ(rig.session->resolutions(), std::vector<double>{300.0});
    // The driver's answer decides: 0 is success, and -1 for "Bad" is failure.
    EXPECT_TRUE(rig.session->setSessionProperty("source", "Glass"));
    EXPECT_FALSE(rig.session->setSessionProperty("source", "Bad"));
    EXPECT_TRUE(rig.session->setSessionProperty("unknown", 1)) << "no answer counts as success";
}

TEST(IMA_DeviceManagerSocket, previews_from_a_driver_thread_stop_at_nine_waiting_and_captures_never)
{
    SessionRig rig;
    IMA_DeviceManagerSocket* socket = rig.manager.socket();
    // The count before the test makes its frame; the last check compares with it to find
    // references that were not given back.
    const int live = IMA_PixelData_QImage::LiveCount();
    auto* frame = new IMA_PixelData_QImage(rig.object);
    // The test's own reference keeps the frame alive while the events take and drop theirs.
    frame->incRef();
    Fill(frame, 0xFF445566);
    IMA_ParametersImpl preview;
    // Type 1 marks a preview and type 0 a capture.
    preview.setInteger("type", 1, 0);
    IMA_ParametersImpl captured;
    captured.setInteger("type", 0, 0);
    // Calls from another thread are queued for the socket. Joining the thread first makes sure
    // that all of them are in before the count is read. Ten previews and one capture go in; nine
    // previews are counted, and the capture is queued without being counted.
    std::thread([&] {
        for (int i = 0; i < 10; ++i)
            socket->sessionCapture(rig.object, &preview, frame, false);
        socket->sessionCapture(rig.object, &captured, frame, false);
    }).join();
    EXPECT_EQ(socket->frameCount(), 9) << "with 8 waiting one more goes, with 9 the tenth is dropped";
    // Delivers the events waiting for the socket and leaves those for other objects alone.
    QCoreApplication::sendPostedEvents(socket);
    EXPECT_EQ(socket->frameCount(), 0);
    EXPECT_EQ(std::count(rig.seen.begin(), rig.seen.end(), "previewed"), 9);
    EXPECT_EQ(std::count(rig.seen.begin(), rig.seen.end(), "captured"), 1);
    // Handled, the count lets the next one through again.
    std::thread([&] { socket->sessionCapture(rig.object, &preview, frame, false); }).join();
    EXPECT_EQ(socket->frameCount(), 1);

    // A purge drops the waiting previews, never a capture.
    rig.seen.clear();
    // The preview sent just above is still waiting here. Its place in the count is given back as
    // well, as the zero below shows.
    socket->RemoveQueuedCaptureEvent();
    std::thread([&] { socket->sessionCapture(rig.object, &captured, frame, false); }).join();
    QCoreApplication::sendPostedEvents(socket);
    EXPECT_EQ(std::count(rig.seen.begin(), rig.seen.end(), "previewed"), 0);
    EXPECT_EQ(std::count(rig.seen.begin(), rig.seen.end(), "captured"), 1);
    EXPECT_EQ(socket->frameCount(), 0);

    // On the GUI thread with defer, even a capture waits for the event loop.
    rig.seen.clear();
    // The last argument is the defer flag. Without it, a call on this thread can be handled at
    // once.
    socket->sessionCapture(rig.object, &captured, frame, true);
    EXPECT_TRUE(rig.seen.empty());
    QCoreApplication::sendPostedEvents(socket);
    EXPECT_EQ(std::count(rig.seen.begin(), rig.seen.end(), "captured"), 1);

    // A preview status passes while captures wait.
    IMA_ParametersImpl status;
    status.setInteger("type", 1, 0);
    status.setDouble("completion", 0.5, 0);
    socket->sessionCaptureStatus(rig.object, &status);
    // Checked without delivering events first, so the status must have come through directly.
    EXPECT_EQ(rig.seen.back(), "preview status 0.5");

    frame->decRef();
    EXPECT_EQ(IMA_PixelData_QImage::LiveCount(), live) << "every event gave its reference back";
}

TEST(IMA_DeviceManagerSocket, a_device_for_an_unknown_driver_is_deleted)
{
    struct Device : IMA_DeviceInterface
    {
        // Points to a flag outside the object, so the deletion can still be seen after the device
        // has gone.
        bool* deleted;
        explicit Device(bool* d)
            : deleted(d)
        {}
        ~Device() override { *deleted = true; }
        bool queryPropertyList(IMA_Parameters*) const override { return false; }
        bool queryProperties(IMA_Parameters const*, IMA_Parameters*) const override { return false; }
        void changeProperties(IMA_Parameters const*, IMA_Parameters*) override {}
        IMA_SessionInterface* openSession(IMA_Parameters const*, IMA_Parameters*) override { return nullptr; }
    };
    KAPP_Application::setupMainThread();
    IMA_DeviceManager manager(true);
    bool deleted = false;
    // No driver matches null, so no list takes the device. The socket has been given it and must
    // delete it, or it would leak.
    manager.socket()->deviceAdded(nullptr, new Device(&deleted));
    EXPECT_TRUE(deleted);
}

TEST(IMA_Session, a_result_arriving_while_the_first_ones_handler_runs_a_dialog_comes_after_it_in_order)
{
    SessionRig rig;
    IMA_DeviceManagerSocket* socket = rig.manager.socket();
    auto* first = new IMA_PixelData_QImage(rig.object);
    auto* second = new IMA_PixelData_QImage(rig.object);
    first->incRef();
    second->incRef();
    Fill(first, 0xFF000001);
    Fill(second, 0xFF000002);
    IMA_ParametersImpl result;
    result.setInteger("type", 0, 0);
    std::vector<QRgb> order;
    QElapsedTimer clock;
    qint64 firstDone = 0, secondAt = 0;
    // Runs once for each result. The first time it opens a dialog, whose own event loop lets the
    // second result arrive while the first is still being delivered.
    QObject::connect(rig.session.get(), qOverload<QImage>(&IMA_Session::captured), [&](QImage image) {
        order.push_back(image.pixel(0, 0));
        // The second run only notes the time; opening another dialog would leave it without an
        // answer.
        if (order.size() == 2) {
            secondAt = clock.elapsed();
            return;
        }
        // The first handler asks the user; meanwhile the second result comes.
        QDialog dialog;
        // Set up before exec(), which doesn't return until the dialog is closed.
        CvnAnswerNextModal([&](QWidget* modal) {
            // Neither deferred nor from another thread, so only the delivery in progress holds
            // this result back.
            socket->sessionCapture(rig.object, &result, second, false);
            static_cast<QDialog*>(modal)->accept();
        });
        dialog.exec();
        firstDone = clock.elapsed();
    });
    clock.start();
    socket->sessionCapture(rig.object, &result, first, false);
    // The dialog has been answered and the call has returned, yet the second result is still
    // waiting, as it needs the event loop.
    ASSERT_EQ(order.size(), 1u) << "the second waits while the first is delivered";
    QElapsedTimer wait;
    wait.start();
    // The limit of two seconds turns a lost result into a failed check instead of an endless loop.
    while (order.size() < 2 && wait.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(order, (std::vector<QRgb>{0xFF000001, 0xFF000002}));
    // The check allows 5 ms less than the delay, as room for the rounding of timer and clock.
    EXPECT_GE(secondAt - firstDone, 50) << "55 ms after the first delivery ended";
    // Each result closes with an end of its own, also the one that was held back.
    EXPECT_EQ(std::count(rig.seen.begin(), rig.seen.end(), "end"), 2);
    first->decRef();
    second->decRef();
}
