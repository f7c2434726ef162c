// Scanning through SANE's "test" backend, its two virtual devices
// configured by the test; scanimage with the same options gives the bytes
// each page must hold.

#include "Service/Acquisition/UT_BitmapAccumulator.h"
#include "Service/Acquisition/UT_TWAIN.h"

#include "Service/Acquisition/Listener/UT_TWAINListener.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/Scanner/CvnTestScanner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The script a test runs on the scan dialog. The hook is given the address of a plain function,
// which cannot carry captures, so the capturing lambda is kept here and DialogTrampoline calls it.
std::function<void(QDialog*)> g_onDialog;

void DialogTrampoline(QDialog* dialog)
{
    if (g_onDialog)
        g_onDialog(dialog);
}

// One set of options for both sides: Configure puts it into the dialog and ScanImage turns it into
// command-line arguments, so the two scans can be compared byte for byte. Mode and depth come
// first so that a table can write {"Gray", 8} and leave the rest at the defaults. Width and height
// are in millimetres.
struct Settings
{
    QString mode = QStringLiteral("Gray");
    int depth = 8;
    double resolution = 50;
    QString source = QStringLiteral("Flatbed");
    double width = 80, height = 100;
};

// The widgets are found by object name. findChild gives null for a name that does not exist, and
// the call on it would then crash the test, so a renamed widget has to be renamed here too.
void Configure(QDialog* dialog, const Settings& s)
{
    dialog->findChild<QComboBox*>("mode")->setCurrentText(s.mode);
    dialog->findChild<QComboBox*>("depth")->setCurrentText(QString::number(s.depth));
    dialog->findChild<QDoubleSpinBox*>("resolution")->setValue(s.resolution);
    dialog->findChild<QComboBox*>("source")->setCurrentText(s.source);
    dialog->findChild<QDoubleSpinBox*>("br-x")->setValue(s.width);
    dialog->findChild<QDoubleSpinBox*>("br-y")->setValue(s.height);
}

void Press(QDialog* dialog, const char* name)
{
    dialog->findChild<QPushButton*>(name)->click();
}

struct Page
{
    QByteArray magic;
    // maximum stays 1 for a P4 bitmap, whose header has no such field.
    int width = 0, height = 0, maximum = 1;
    QByteArray data;
};

// scanimage's picture of the same scan: PNM, or raw for the 16-bit cases.
Page ScanImage(const Settings& s, const char* device = "test:0")
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // scanimage is a separate process and must read the same SANE configuration as the test, or it
    // would scan other devices or another picture.
    env.insert("SANE_CONFIG_DIR", QString::fromStdString(CvnSaneConfigDir()));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("scanimage"),
                  {"-d", device, "--format=pnm", "--mode", s.mode, "--depth", QString::number(s.depth),
                   "--resolution", QString::number(s.resolution), "--source", s.source, "-x",
                   QString::number(s.width), "-y", QString::number(s.height)});
    // If scanimage fails to start or writes nothing, the parsing below runs on empty output and
    // gives a width of 0, which the calling test checks before it compares.
    process.waitForFinished(60000);
    const QByteArray out = process.readAllStandardOutput();
    Page page;
    int at = 0;
    // Reads the next header word: skips white space and whole comment lines that start with '#',
    // then takes bytes up to the next white space. It leaves the position on that white space byte
    // and does not step past it.
    auto token = [&] {
        for (;;) {
            while (at < out.size() && isspace(uchar(out[at])))
                ++at;
            if (at < out.size() && out[at] == '#') {
                while (at < out.size() && out[at] != '\n')
                    ++at;
                continue;
            }
            break;
        }
        const int start = at;
        while (at < out.size() && !isspace(uchar(out[at])))
            ++at;
        return out.mid(start, at - start);
    };
    page.magic = token();
    page.width = token().toInt();
    page.height = token().toInt();
    if (page.magic != "P4")
        page.maximum = token().toInt();
    // Exactly one white space byte parts the header from the samples. Skipping more would be
    // wrong, since the first samples may themselves have the value of a space or a newline.
    page.data = out.mid(at + 1);
    return page;
}

struct Collector : UT_TWAINListener
{
    bool gray = false;
    int starts = 0, ends = 0;
    std::vector<std::unique_ptr<BM_UncompressedBitmap>> pages;
    void Start() override { ++starts; }
    // The listener owns each bitmap it is given; the unique_ptr deletes it with the collector.
    void AddImage(BM_UncompressedBitmap* image) override { pages.emplace_back(image); }
    void End() override { ++ends; }
    bool Wants8bitGrayScale() const override { return gray; }
};

struct SaneBoxes : UT_MessageHandler
{
    std::vector<std::string> shown;
    // Runs inside HandleMessage, while the code that raised the message is still waiting for the
    // answer.
    std::function<void()> onShown;
    // Members are built in the order declared, so the list and the callback exist before the
    // handler is set.
    UT_MsgHandlerSetter setter{this};
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        shown.push_back(text.utf8());
        if (onShown)
            onShown();
        return 1;
    }
};

class UT_TWAINSane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp leaves out the test body, but TearDown still runs, so its resets must
        // also work when nothing was set up.
        if (!PLSC_HasSane())
            GTEST_SKIP() << "this build reads no scanner through SANE";
        if (QStandardPaths::findExecutable("scanimage").isEmpty())
            GTEST_SKIP() << "scanimage (sane-utils) is not installed";
        UT_TWAIN::UseMakerForTests(nullptr);
        PLSC_UseDialogScriptForTests(&DialogTrampoline);
    }
    void TearDown() override
    {
        g_onDialog = nullptr;
        PLSC_UseDialogScriptForTests(nullptr);
        UT_TWAIN::UseMakerForTests(nullptr);
    }

    // One session: the dialog set as given, Scan pressed, then Close.
    void ScanOnce(UT_TWAINListener& listener, const Settings& settings)
    {
        // The settings are captured by value because the global keeps this script after ScanOnce
        // has returned.
        g_onDialog = [settings](QDialog* dialog) {
            Configure(dialog, settings);
            Press(dialog, "scan");
            Press(dialog, "close");
        };
        UT_TWAIN* twain = UT_TWAIN::CreateInstance();
        // An ASSERT leaves only this helper, not the test that called it. Callers therefore check
        // the number of pages themselves.
        ASSERT_NE(twain, nullptr);
        ASSERT_EQ(twain->openDS(), 0);
        twain->enableDS(&listener);
        // The dialog was closed by its script during enableDS, so the session is already back at
        // 4, with the source open but no longer enabled.
        EXPECT_EQ(twain->state(), 4);
        // One call steps down through both remaining levels, from 4 to 2.
        twain->closeCurrentState();
        EXPECT_EQ(twain->state(), 2);
    }
};

} // namespace

TEST_F(UT_TWAINSane, the_test_backends_devices_are_the_sources)
{
    CvnUseSaneTestBackend();
    UT_TWAIN* twain = UT_TWAIN::CreateInstance();
    QStringList names;
    EXPECT_EQ(twain->getDevicesList(names), 0);
    EXPECT_EQ(names, (QStringList{"test:0", "test:1"}));
    twain->setCurrentDevice(1);
    EXPECT_EQ(twain->getDSIdentityName(), "test:1");
    char manufacturer[40] = {};
    // The identity's text is not in C form, so it is converted into a zero-ended buffer before the
    // comparison.
    UT_ConvertPascalToAscii(twain->dsIdentity().Manufacturer, manufacturer, sizeof manufacturer);
    EXPECT_STREQ(manufacturer, "Noname");
    twain->closeCurrentState();

    CvnUseNoSaneDevices();
    // The list still holds the two names from before, so the call must replace its content and not
    // add to it.
    EXPECT_EQ(twain->getDevicesList(names), 0);
    EXPECT_TRUE(names.isEmpty());
    twain->closeCurrentState();
}

TEST_F(UT_TWAINSane, each_mode_and_depth_scans_the_bytes_scanimage_reads)
{
    const struct
    {
        const char* name;
        const char* picture;
        Settings settings;
        // The format the page must arrive in. Samples of 16 bits are reduced to 8, so both grey
        // depths share one format, as do both colour depths.
        std::uint16_t format;
    } cases[] = {
        {"grey 8 bits", "\"Color pattern\"", {"Gray", 8}, BM_PixelGray8::kPixelFormat},
        {"grey 16 bits", "\"Color pattern\"", {"Gray", 16}, BM_PixelGray8::kPixelFormat},
        {"colour 24 bits", "\"Color pattern\"", {"Color", 8}, BM_PixelRgb24::kPixelFormat},
        {"colour 48 bits", "\"Color pattern\"", {"Color", 16}, BM_PixelRgb24::kPixelFormat},
        {"line art", "Grid", {"Gray", 1}, BM_Pixel1::kPixelFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Names with a space need quotes inside the configuration value, so the table carries them
        // as part of the text.
        CvnUseSaneTestBackend({{"test-picture", c.picture}});
        const Page expected = ScanImage(c.settings);
        ASSERT_GT(expected.width, 0);
        Collector collector;
        ScanOnce(collector, c.settings);
        ASSERT_EQ(collector.pages.size(), 1u);
        EXPECT_EQ(collector.starts, 1);
        EXPECT_EQ(collector.ends, 1);
        BM_UncompressedBitmap& page = *collector.pages[0];
        EXPECT_EQ(page.GetPixelFormat(), c.format);
        ASSERT_EQ(int(page.GetWidth()), expected.width);
        ASSERT_EQ(int(page.GetHeight()), expected.height);
        const int samples = c.settings.mode == "Color" ? 3 : 1;
        const int w = expected.width;
        int mismatches = 0;
        for (int y = 0; y < expected.height; ++y) {
            const unsigned char* row = page.GetRow(unsigned(y));
            if (c.settings.depth == 1) {
                // PBM sets a bit for black; the page sets it for white. The bits
                // past the row's last pixel are no picture: the test backend
                // leaves them as they happen to be, from one scan to the next.
                const int bytes = (w + 7) / 8;
                for (int i = 0; i < bytes; ++i) {
                    const int pixels = std::min(8, w - 8 * i);
                    // Keeps the bits that belong to the row. With w = 10 the second byte has two
                    // pixels, and 0xFF00 >> 2 is 0x3FC0, whose low byte 0xC0 covers just the two
                    // leftmost bits. A full byte gives 0xFF.
                    const auto mask = static_cast<unsigned char>(0xFF00 >> pixels);
                    mismatches += (row[i] & mask) != (static_cast<unsigned char>(~uchar(expected.data[y * bytes + i])) & mask);
                }
            } else if (c.settings.depth == 8) {
                // Counts rows that differ, not bytes. The PNM samples follow each other without
                // row padding, so row y starts at y * w * samples, while GetRow finds the bitmap's
                // own row start.
                mismatches += std::memcmp(row, expected.data.constData() + y * w * samples, std::size_t(w * samples)) != 0;
            } else {
                // 16-bit PNM is big-endian: the first byte of each sample is its high byte.
                for (int i = 0; i < w * samples; ++i)
                    mismatches += row[i] != uchar(expected.data[(y * w * samples + i) * 2]);
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(UT_TWAINSane, a_white_line_art_page_is_white_for_a_grey_listener)
{
    CvnUseSaneTestBackend({{"test-picture", "\"Solid white\""}});
    Collector collector;
    // The source sends one bit per pixel, and the grey listener makes the session widen each to a
    // byte, so a set bit must become 255.
    collector.gray = true;
    ScanOnce(collector, {"Gray", 1});
    ASSERT_EQ(collector.pages.size(), 1u);
    const BM_UncompressedBitmap& page = *collector.pages[0];
    EXPECT_EQ(page.GetPixelFormat(), BM_PixelGray8::kPixelFormat);
    auto& p = const_cast<BM_UncompressedBitmap&>(page);
    EXPECT_EQ(p.GetRow(0)[0], 255);
    // The last pixel of the last row shows that the widening reaches the end of the page, not just
    // its first byte.
    EXPECT_EQ(p.GetRow(page.GetHeight() - 1)[page.GetWidth() - 1], 255);
}

TEST_F(UT_TWAINSane, the_feeders_ten_pages_arrive_in_turn_and_the_run_ends_with_no_more_documents)
{
    CvnUseSaneTestBackend();
    UT_BitmapAccumulator accumulator;
    Settings feeder;
    feeder.source = QStringLiteral("Automatic Document Feeder");
    // A low resolution keeps the ten pages small and the test quick.
    feeder.resolution = 10;
    ScanOnce(accumulator, feeder);
    EXPECT_EQ(accumulator.Bitmaps().size(), 10u);
}

TEST_F(UT_TWAINSane, a_page_too_large_is_refused_and_the_dialog_stays_up_for_another_try)
{
    CvnUseSaneTestBackend();
    SaneBoxes boxes;
    // A QPointer turns null when the dialog is deleted, so the later check cannot touch a dead
    // one.
    QPointer<QDialog> shown;
    g_onDialog = [&](QDialog* dialog) {
        shown = dialog;
        Settings large;
        large.mode = QStringLiteral("Color");
        // 200 mm at 1200 dpi is about 9449 pixels each way. At four bytes a pixel that is some 357
        // million bytes, far over the 81,000,000 allowed.
        large.resolution = 1200;
        large.width = 200;
        large.height = 200;
        Configure(dialog, large);
        Press(dialog, "scan");
    };
    // Once told, the animator lowers the resolution, scans again and closes.
    boxes.onShown = [&] {
        // The retry waits for the event loop. Pressed straight away, Scan would start inside the
        // first scan, which has not yet come back from its message.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(shown && shown->isVisible());
            shown->findChild<QDoubleSpinBox*>("resolution")->setValue(20);
            Press(shown, "scan");
            Press(shown, "close");
        });
    };
    Collector collector;
    UT_TWAIN* twain = UT_TWAIN::CreateInstance();
    ASSERT_EQ(twain->openDS(), 0);
    // The dialog's whole life passes inside this call, including the refused scan and the retry,
    // so the locals captured by reference are still alive when the scripts run.
    twain->enableDS(&collector);
    twain->closeCurrentState();
    // One message in all: the first scan was refused and the second raised none.
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"Not enough memory. Try to reduce image size or dpi.\n[E1228]"}));
    ASSERT_EQ(collector.pages.size(), 1u);
    EXPECT_EQ(collector.pages[0]->GetPixelFormat(), BM_PixelRgb24::kPixelFormat);
    // 200 / 25.4 * 20 is 157.48; the tolerance of one pixel leaves room for rounding.
    EXPECT_NEAR(double(collector.pages[0]->GetWidth()), 157.0, 1.0) << "200 mm at 20 dpi";
}
