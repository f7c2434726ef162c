/*
 * Tests the board plugin against a fake kit that the CSBSDK2 factory hands out. A tool report
 * starts on a worker thread, where it is queued and the handler is told that a message arrived;
 * the plugin then has the kit process its data on the GUI thread, which calls the handler per tool
 * and ends in a Qt signal. Window events go the other way and are recorded by the kit as moves and
 * focus reports. The factory must be in place before the plugin is first used.
 */
#include "GUI/Windows/GUT_SmartBoardPlugin.h"
#include "TestSupport/CvnDiagnostics.h"
#include "TestSupport/CvnTimerTurn.h"

#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A board whose tool reports arrive from a thread of its own, as the kit's do.
struct FakeKit : CSBSDK2
{
    bool SBSDKIsABoardConnected() override { return board; }
    void SetEventHandler(CSBSDK2EventHandler* h) override { handler = h; }
    void SBSDKGetSoftwareVersion(int& a, int& b, int& c, int& d) override
    {
        a = 1;
        b = 2;
        c = 3;
        d = 4;
    }
    std::uint32_t SBSDKGetToolColor(int) override { return colour; }
    void SBSDKWindowHasFocus(CSBSDKWnd*, bool focus) override { focusReports.push_back(focus); }
    void SBSDKWindowMoved(CSBSDKWnd*) override { ++moves; }
    void SBSDKProcessData() override
    {
        processedOnGuiThread = std::this_thread::get_id() == guiThread;
        std::vector<char> tools;
        {
            // The reports are swapped out under the lock and handled after it is released, so a
            // handler may cause another report without a deadlock.
            std::lock_guard<std::mutex> lock(mutex);
            tools.swap(pending);
        }
        for (char tool : tools) {
            // Letters other than 'p' and 'e' count as no tool; the tests send 'n'.
            if (tool == 'p')
                handler->OnPen(1);
            else if (tool == 'e')
                handler->OnEraser(1);
            else
                handler->OnNoTool(1);
        }
    }
    // Reports a tool from the kit's thread.
    void Report(char tool)
    {
        // The thread is joined at once, so a report is complete when this returns and successive
        // reports keep their order. The lock is released before the handler is told, as the
        // handler may ask for the data straight away.
        std::thread([this, tool] {
            {
                std::lock_guard<std::mutex> lock(mutex);
                pending.push_back(tool);
            }
            handler->OnMessageReceived();
        }).join();
    }

    bool board = true;
    std::uint32_t colour = 0;
    CSBSDK2EventHandler* handler = nullptr;
    std::mutex mutex;
    std::vector<char> pending;
    // Taken when the kit is built, which the factory does on the test's own thread.
    std::thread::id guiThread = std::this_thread::get_id();
    bool processedOnGuiThread = false;
    std::vector<bool> focusReports;
    int moves = 0;
};

class SmartBoardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // `withBoard` is read when the kit is made, so a test changes it before touching the
        // plugin. Ownership goes to the caller and `kit` just borrows the pointer, valid as long
        // as the plugin keeps the kit.
        CSBSDK2::SetFactory([this](bool) {
            auto made = std::make_unique<FakeKit>();
            made->board = withBoard;
            kit = made.get();
            return made;
        });
    }
    void TearDown() override
    {
        // The factory captures this fixture, so the plugin and its kit must not live on into the
        // next test.
        delete GUT_SmartBoardPlugin::GetInstance();
        CSBSDK2::SetFactory(nullptr);
    }
    bool withBoard = true;
    FakeKit* kit = nullptr;
};

// A Qt message handler is a plain function pointer and cannot capture, hence the global list. Each
// test that reads it clears it first.
QStringList g_debug;
void Capture(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_debug << text;
}

} // namespace

TEST_F(SmartBoardTest, without_a_board_initialising_writes_a_line_and_fails)
{
    withBoard = false;
    g_debug.clear();
    CvnDiagnosticsOn diagnostics;
    const QtMessageHandler previous = qInstallMessageHandler(Capture);
    QWidget window;
    const bool ok = GUT_SmartBoardPlugin::GetInstance()->InitializePlugin(&window);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(g_debug.contains(QStringLiteral("No SMART Board detected.")));
    EXPECT_EQ(kit->handler, nullptr) << "no handler registered with the kit";
}

TEST_F(SmartBoardTest, with_a_board_it_writes_the_driver_version)
{
    g_debug.clear();
    CvnDiagnosticsOn diagnostics;
    const QtMessageHandler previous = qInstallMessageHandler(Capture);
    QWidget window;
    const bool ok = GUT_SmartBoardPlugin::GetInstance()->InitializePlugin(&window);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(ok);
    // The digits are the four output values of SBSDKGetSoftwareVersion in order.
    EXPECT_TRUE(g_debug.contains(QStringLiteral("SMART Board Driver Version = 1.2.3.4.")));
}

TEST_F(SmartBoardTest, reports_from_the_kits_thread_reach_the_gui_thread_as_tool_signals)
{
    QWidget window;
    GUT_SmartBoardPlugin* plugin = GUT_SmartBoardPlugin::GetInstance();
    ASSERT_TRUE(plugin->InitializePlugin(&window));
    std::vector<QRgb> pens;
    QObject::connect(plugin, &GUT_SmartBoardPlugin::penSelected, [&](QRgb colour) { pens.push_back(colour); });
    QSignalSpy erasers(plugin, &GUT_SmartBoardPlugin::eraserSelected);
    QSignalSpy none(plugin, &GUT_SmartBoardPlugin::noToolSelected);

    kit->colour = 0x0000FF; // red in the lowest byte
    kit->Report('p');
    EXPECT_TRUE(pens.empty()) << "queued, not called on the kit's thread";
    // Delivers what the report has queued; the signal may not appear before this point.
    CvnRunTimersStartedBefore(0);
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_TRUE(kit->processedOnGuiThread);
    // QRgb keeps red in bits 16 to 23, while the kit has it in the lowest byte. So 0x0000FF must
    // become 0xFFFF0000, with full alpha; copied unchanged it would come out blue.
    EXPECT_EQ(pens[0], qRgba(255, 0, 0, 255));

    kit->Report('e');
    kit->Report('n');
    CvnRunTimersStartedBefore(0);
    EXPECT_EQ(erasers.count(), 1);
    EXPECT_EQ(none.count(), 1);
}

TEST_F(SmartBoardTest, moving_the_window_and_losing_the_focus_reach_the_kit)
{
    QWidget window;
    GUT_SmartBoardPlugin* plugin = GUT_SmartBoardPlugin::GetInstance();
    ASSERT_TRUE(plugin->InitializePlugin(&window));
    window.resize(300, 200);
    // Qt holds back the resize event of a widget that has not been shown, so one is sent by hand.
    // The check below asks for at least one move, not an exact number.
    QEvent resize(QEvent::Resize);
    QCoreApplication::sendEvent(&window, &resize);
    EXPECT_GE(kit->moves, 1);
    QEvent activate(QEvent::WindowActivate);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&window, &activate);
    QCoreApplication::sendEvent(&window, &deactivate);
    // sendEvent delivers synchronously, so the reports stand in the order of the two events.
    EXPECT_EQ(kit->focusReports, (std::vector<bool>{true, false}));
}
