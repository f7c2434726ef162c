// The scanner session against a scripted manager: the state model, the
// sources, each page layout into its bitmap, and the cases a real backend
// cannot make (offline, refused open, failing image info, lying strips).

#include "Service/Acquisition/UT_BitmapAccumulator.h"
#include "Service/Acquisition/UT_TWAIN.h"

#include "Service/Acquisition/Listener/UT_TWAINListener.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/Scanner/CvnTestScanner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes the place of the message boxes: it keeps each text for comparison and answers 1 at once,
// so no test waits for a user.
struct ScriptBoxes : UT_MessageHandler
{
    std::vector<std::string> shown;
    UT_MsgHandlerSetter setter{this};
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        shown.push_back(text.utf8());
        return 1;
    }
};

// Records what it is told, with the session's state at the time.
struct Recorder : UT_TWAINListener
{
    bool gray = false;
    // Entries have the form "Name@state", so a single comparison checks the order of the calls and
    // the state in which each was made.
    std::vector<std::string> events;
    std::vector<std::unique_ptr<BM_UncompressedBitmap>> pages;
    // CreateInstance gives back the session that is already running, which lets the listener ask
    // for its state from inside a callback.
    void Start() override { events.push_back("Start@" + std::to_string(UT_TWAIN::CreateInstance()->state())); }
    void AddImage(BM_UncompressedBitmap* image) override
    {
        events.push_back("AddImage@" + std::to_string(UT_TWAIN::CreateInstance()->state()));
        pages.emplace_back(image);
    }
    void End() override { events.push_back("End@" + std::to_string(UT_TWAIN::CreateInstance()->state())); }
    bool Wants8bitGrayScale() const override { return gray; }
};

// Copies the first bytes of a row into a vector for comparison. The caller gives the count, so
// padding at the end of a row is not compared. The const_cast is there because GetRow is called on
// a non-const bitmap; nothing is written through it.
std::vector<unsigned char> Row(const BM_UncompressedBitmap& bitmap, unsigned y, std::size_t bytes)
{
    auto& b = const_cast<BM_UncompressedBitmap&>(bitmap);
    const unsigned char* row = b.GetRow(y);
    return {row, row + bytes};
}

class UT_TWAINScripted : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UT_TWAIN::UseMakerForTests(nullptr);
        script = &CvnScannerScript::Install();
    }
    void TearDown() override
    {
        UT_TWAIN::UseMakerForTests(nullptr);
        CvnScannerScript::Remove();
    }
    // One scan of the pages scripted, into the listener.
    UT_TWAIN* Scan(UT_TWAINListener& listener)
    {
        UT_TWAIN* twain = UT_TWAIN::CreateInstance();
        // The helper returns a value, and gtest's ASSERT macros work only in functions returning
        // void, so a failure here is noted and the scan goes on.
        EXPECT_EQ(twain->openDS(), 0);
        twain->enableDS(&listener);
        twain->closeCurrentState();
        return twain;
    }
    // How often the script was given exactly this call since it was installed for the test. It is
    // not reset between two scans of one test.
    std::size_t Count(const std::string& call) const
    {
        return std::size_t(std::count(script->calls.begin(), script->calls.end(), call));
    }

    CvnScannerScript* script = nullptr;
    // Belongs to the fixture, so messages are caught in every test here, including those that
    // expect none.
    ScriptBoxes boxes;
};

} // namespace

TEST_F(UT_TWAINScripted, a_normal_scan_walks_the_states_from_2_to_7_and_back)
{
    const std::vector<unsigned char> grey = {10, 20, 30, 40, 50, 60};
    // Two rows delivered one at a time make two strips, which is why IMAGEMEMXFER appears twice in
    // the calls below.
    script->pages.push_back(CvnScriptedPage(CvnImageInfo(3, 2, 1, 8), grey, 3, 1));
    UT_TWAIN* twain = UT_TWAIN::CreateInstance();
    ASSERT_NE(twain, nullptr);
    EXPECT_EQ(twain->state(), 3) << "the manager opens with the callback's registration";
    EXPECT_EQ(twain->openDS(), 0);
    EXPECT_EQ(twain->state(), 4);
    Recorder recorder;
    EXPECT_EQ(twain->enableDS(&recorder), 0);
    EXPECT_EQ(twain->state(), 4) << "the close request disables the source";
    // The listener gets the page at state 6, when its transfer is over, and hears End only after
    // the source is disabled at 4.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Start@5", "AddImage@6", "End@4"}));
    EXPECT_EQ(twain->closeCurrentState(), 0);
    EXPECT_EQ(twain->state(), 2);
    // The full list is compared, so an added, missing or moved manager call fails here. On the way
    // down a STATUS precedes each of DISABLEDS, CLOSEDS and CLOSEDSM: the device is asked whether
    // it is still there before each step.
    EXPECT_EQ(script->calls,
              (std::vector<std::string>{"OPENDSM", "CALLBACK", "GETFIRST", "GETNEXT", "GETDEFAULT", "OPENDS",
                                        "ENABLEDS", "SETUPMEMXFER", "IMAGEINFO", "IMAGEMEMXFER", "IMAGEMEMXFER",
                                        "ENDXFER", "STATUS", "DISABLEDS", "STATUS", "CLOSEDS", "STATUS",
                                        "CLOSEDSM"}));
    ASSERT_EQ(recorder.pages.size(), 1u);
    EXPECT_EQ(Row(*recorder.pages[0], 1, 3), (std::vector<unsigned char>{40, 50, 60}));

    // The accumulator keeps BGRA copies.
    script->pages.assign(1, CvnScriptedPage(CvnImageInfo(3, 2, 1, 8), grey, 3, 2));
    // The script's position in its pages is separate from the list, so it has to go back to 0 when
    // the pages are replaced.
    script->page = 0;
    UT_BitmapAccumulator accumulator;
    Scan(accumulator);
    ASSERT_EQ(accumulator.Bitmaps().size(), 1u);
    auto* bgra = dynamic_cast<BM_PixelMap<BM_PixelBgra32>*>(accumulator.Bitmaps().front());
    ASSERT_NE(bgra, nullptr);
    // Column 2 of row 1 is the last of the six grey values, 60. Grey goes into the colour
    // channels, and alpha is set to opaque.
    EXPECT_EQ(bgra->GetPixelAt(2, 1)->r, 60);
    EXPECT_EQ(bgra->GetPixelAt(2, 1)->a, 255);
    // A new run starts empty, the pages of the last one deleted.
    accumulator.Start();
    EXPECT_TRUE(accumulator.Bitmaps().empty());
}

TEST_F(UT_TWAINScripted, sources_are_chosen_by_index_and_matched_again_by_their_names)
{
    script->sources = {"First", "Second", std::string(40, 'L')};
    UT_TWAIN* twain = UT_TWAIN::CreateInstance();
    QStringList names;
    EXPECT_EQ(twain->getDevicesList(names), 0);
    // The 40 letters come back as 32, so a name from this list can be shorter than the source's
    // own.
    EXPECT_EQ(names, (QStringList{"First", "Second", QString(32, 'L')})) << "names cut to the 32-character field";

    twain->setCurrentDevice(1);
    EXPECT_EQ(twain->getDSIdentityName(), "Second");
    // Three sources have the indexes 0 to 2, so 3 is the first one refused.
    twain->setCurrentDevice(3);
    EXPECT_EQ(twain->getDSIdentityName(), "Second") << "past the end the source stays";

    // The sources come back under new ids: the name finds the same one.
    script->firstId = 11;
    EXPECT_EQ(twain->openDS(), 0);
    EXPECT_EQ(script->openId, 12u);
    twain->closeCurrentState();

    twain->setCurrentDevice(2);
    // Index 2 now has id 23. The stored name has 32 characters and the script's has 40, so the
    // match depends on both being cut alike.
    script->firstId = 21;
    EXPECT_EQ(twain->openDS(), 0);
    EXPECT_EQ(script->openId, 23u) << "a 40-character name matches on its first 32";
    twain->closeCurrentState();
}

TEST_F(UT_TWAINScripted, with_no_source_chosen_the_default_one_opens)
{
    script->sources = {"Default", "Other"};
    UT_TWAIN* twain = UT_TWAIN::CreateInstance();
    // Before the source is opened the name is empty; openDS picks the default and fills it in.
    EXPECT_EQ(twain->getDSIdentityName(), "");
    EXPECT_EQ(twain->openDS(), 0);
    EXPECT_EQ(script->openId, 1u);
    EXPECT_EQ(twain->getDSIdentityName(), "Default");
}

TEST_F(UT_TWAINScripted, each_page_layout_arrives_in_its_bitmap)
{
    // Spells 16-bit samples as a source sends them, low byte first: 0x1234 becomes 0x34, 0x12. The
    // high byte, the one an 8-bit bitmap keeps, is thus the second of each pair.
    auto le16 = [](std::initializer_list<int> values) {
        std::vector<unsigned char> bytes;
        for (int v : values) {
            bytes.push_back(static_cast<unsigned char>(v & 0xFF));
            bytes.push_back(static_cast<unsigned char>(v >> 8));
        }
        return bytes;
    };
    // Each row gives a layout, its raw bytes and the first bitmap row expected. For a grey
    // listener 0xA0 is 1010 in its four pixels and gives 255, 0, 255, 0. Colour takes the largest
    // sample, so 10, 90, 30 becomes 90, and in 48 bits the largest, 0x7FFF, becomes its high byte
    // 0x7F.
    const struct
    {
        const char* name;
        TW_IMAGEINFO info;
        std::vector<unsigned char> bytes;
        std::size_t bytesPerRow;
        // Whether the listener asks for 8-bit grey. The same source layout then ends in another
        // bitmap format, as the two 1-bit rows show.
        bool gray;
        std::uint16_t format;
        std::vector<unsigned char> firstRow;
    } cases[] = {
        {"grey 8 bits", CvnImageInfo(3, 2, 1, 8), {1, 2, 3, 4, 5, 6}, 3, false, BM_PixelGray8::kPixelFormat, {1, 2, 3}},
        {"grey 16 bits keeps the high bytes", CvnImageInfo(2, 1, 1, 16), le16({0x1234, 0xABCD}), 4, false,
         BM_PixelGray8::kPixelFormat, {0x12, 0xAB}},
        {"colour 24 bits as r, g, b", CvnImageInfo(2, 1, 3, 8), {200, 100, 50, 1, 2, 3}, 6, false,
         BM_PixelRgb24::kPixelFormat, {200, 100, 50, 1, 2, 3}},
        {"colour 48 bits into 24", CvnImageInfo(1, 1, 3, 16), le16({0xFF01, 0x8002, 0x0103}), 6, false,
         BM_PixelRgb24::kPixelFormat, {0xFF, 0x80, 0x01}},
        {"1 bit into 1 bit", CvnImageInfo(10, 1, 1, 1), {0xA5, 0xC0}, 2, false, BM_Pixel1::kPixelFormat, {0xA5, 0xC0}},
        {"1 bit into grey for a grey listener: set bits white", CvnImageInfo(4, 1, 1, 1), {0xA0}, 1, true,
         BM_PixelGray8::kPixelFormat, {255, 0, 255, 0}},
        {"colour into grey takes the brightest sample", CvnImageInfo(2, 1, 3, 8), {10, 90, 30, 7, 5, 200}, 6, true,
         BM_PixelGray8::kPixelFormat, {90, 200}},
        {"colour 48 into grey", CvnImageInfo(1, 1, 3, 16), le16({0x0100, 0x7FFF, 0x2000}), 6, true,
         BM_PixelGray8::kPixelFormat, {0x7F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script->pages.assign(1, CvnScriptedPage(c.info, c.bytes, c.bytesPerRow, 1));
        script->page = 0;
        Recorder recorder;
        recorder.gray = c.gray;
        Scan(recorder);
        ASSERT_EQ(recorder.pages.size(), 1u);
        const BM_UncompressedBitmap& page = *recorder.pages[0];
        EXPECT_EQ(page.GetPixelFormat(), c.format);
        EXPECT_EQ(page.GetWidth(), unsigned(c.info.ImageWidth));
        EXPECT_EQ(Row(page, 0, c.firstRow.size()), c.firstRow);
    }
}

TEST_F(UT_TWAINScripted, a_page_too_large_for_one_bitmap_is_refused_and_the_source_stays_up)
{
    // 9449 x 9449 x 4 is 357,134,404 bytes, over the limit. The page needs no pixel data, because
    // it is refused on its image information alone.
    script->pages.push_back(CvnScriptedPage(CvnImageInfo(9449, 9449, 3, 8), {}, 0, 1));
    script->pages.push_back(CvnScriptedPage(CvnImageInfo(1, 1, 1, 8), {7}, 1, 1));
    // The script offers two scans while the source stays enabled, which stands for the user trying
    // again from the same dialog.
    script->scansOnEnable = 2;
    Recorder recorder;
    Scan(recorder);
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"Not enough memory. Try to reduce image size or dpi.\n[E1228]"}));
    // The refused page is still pending in the source; the reset drops it so that the next scan
    // can start.
    EXPECT_EQ(Count("RESET"), 1u);
    ASSERT_EQ(recorder.pages.size(), 1u) << "the second try scans";
    EXPECT_EQ(Row(*recorder.pages[0], 0, 1), std::vector<unsigned char>{7});
    // Transfers are set up anew for each try, not once for the enabled source.
    EXPECT_EQ(Count("SETUPMEMXFER"), 2u);

    // Width x length x 4 is computed in 64 bits: 2^31 x 2 x 4 wraps to 0 in 32.
    script->pages.assign(1, CvnScriptedPage(CvnImageInfo(0x40000000, 2, 1, 8), {}, 0, 1));
    script->page = 0;
    script->scansOnEnable = 1;
    boxes.shown.clear();
    Scan(recorder);
    EXPECT_EQ(boxes.shown.size(), 1u);

    // Just at the limit: 81,000,000 bytes are allowed.
    script->pages.assign(1, CvnScriptedPage(CvnImageInfo(4500, 4500, 1, 8), {}, 0, 1));
    script->page = 0;
    boxes.shown.clear();
    Scan(recorder);
    // Only the absence of a message counts here; the page is scripted without pixels.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(UT_TWAINScripted, a_source_that_refuses_to_open_is_reported_and_the_state_stays_3)
{
    script->refuseOpen = true;
    UT_TWAIN* twain = UT_TWAIN::CreateInstance();
    // The manager was opened, the source was not, so the session stays one level below an open
    // source.
    EXPECT_EQ(twain->openDS(), TWRC_FAILURE);
    EXPECT_EQ(twain->state(), 3);
    EXPECT_EQ(boxes.shown,
              (std::vector<std::string>{"Can't establish connection. Your TWAIN device might not be ready.\n[E1229]"}));
    Recorder recorder;
    // With no open source enableDS refuses before it calls Start, so a listener never sees a run
    // begin that cannot end.
    EXPECT_EQ(twain->enableDS(&recorder), -1);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(UT_TWAINScripted, a_device_gone_offline_blocks_the_steps_down)
{
    UT_TWAIN* twain = UT_TWAIN::CreateInstance();
    ASSERT_EQ(twain->openDS(), 0);
    script->offline = true;
    // The refusal comes before CLOSEDS is sent and leaves the state at 4. The same call can
    // therefore be made again once the device is back, and then goes all the way to 2.
    EXPECT_EQ(twain->closeCurrentState(), -1);
    EXPECT_EQ(twain->state(), 4);
    EXPECT_EQ(Count("CLOSEDS"), 0u);
    script->offline = false;
    EXPECT_EQ(twain->closeCurrentState(), 0);
    EXPECT_EQ(twain->state(), 2);
}

TEST_F(UT_TWAINScripted, callbacks_before_the_source_is_enabled_are_ignored)
{
    UT_TWAIN* twain = UT_TWAIN::CreateInstance();
    ASSERT_EQ(twain->openDS(), 0);
    script->Raise(MSG_XFERREADY);
    script->Raise(MSG_CLOSEDSREQ);
    // Callbacks may be handled later through the event queue. Without emptying it, the zero counts
    // below could just mean that nothing had been handled yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(Count("SETUPMEMXFER"), 0u);
    EXPECT_EQ(Count("DISABLEDS"), 0u);
    EXPECT_EQ(twain->state(), 4);
}

TEST_F(UT_TWAINScripted, failing_image_information_ends_the_acquisition_without_an_end)
{
    script->failImageInfo = true;
    // The script sends no close request after the scan, so enableDS can return only if the session
    // ends the acquisition by itself on the failure.
    script->closeAfterScans = false;
    script->pages.push_back(CvnScriptedPage(CvnImageInfo(1, 1, 1, 8), {1}, 1, 1));
    Recorder recorder;
    UT_TWAIN* twain = Scan(recorder);
    // Neither AddImage nor End arrives, so a listener cannot count on an End for every Start.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Start@5"}));
    EXPECT_EQ(twain->state(), 2);
}

TEST_F(UT_TWAINScripted, an_unhandled_layout_makes_no_bitmap_and_resets_the_transfers)
{
    // Three samples of one bit each match none of the layouts the session turns into a bitmap. It
    // finds this out from the image information, so no strip is ever asked for.
    script->pages.push_back(CvnScriptedPage(CvnImageInfo(2, 2, 3, 1), {0, 0}, 1, 2));
    Recorder recorder;
    Scan(recorder);
    EXPECT_TRUE(recorder.pages.empty());
    EXPECT_EQ(Count("IMAGEMEMXFER"), 0u);
    EXPECT_EQ(Count("RESET"), 1u);
}

TEST_F(UT_TWAINScripted, strips_that_overrun_the_buffer_or_the_bitmap_copy_only_what_fits)
{
    // Makes the transfer buffer eight bytes, exactly the size of the strip data and of the 2 x 4
    // page, so any larger claim in a header goes past it.
    script->preferred = 8;
    const struct
    {
        const char* name;
        // What the strip header claims, against eight real bytes. With 2 bytes per row and offset
        // 2, strip rows 0 and 1 land in bitmap rows 2 and 3, so row 3 is {3, 4} and the other four
        // rows are dropped. With 3 bytes written only row 0 is complete.
        TW_UINT32 bytesPerRow, rows, yOffset, bytesWritten;
        // Rows that no strip reaches are expected to read 0, so the bitmap must start out cleared.
        std::vector<unsigned char> expectedRow0, expectedRow3;
    } cases[] = {
        {"rows past the bitmap's height", 2, 6, 2, 12, {0, 0}, {3, 4}},
        {"rows past the buffer", 2, 1000, 0, 8, {1, 2}, {7, 8}},
        {"more bytes written than the buffer holds", 4, 2, 0, 4096, {1, 2}, {0, 0}},
        {"an offset below the bitmap", 2, 4, 1000, 8, {0, 0}, {0, 0}},
        {"bytes per row larger than the buffer", 9000, 2, 0, 8, {1, 2}, {0, 0}},
        {"fewer bytes written than rows claim", 2, 4, 0, 3, {1, 2}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CvnScannerPage page;
        page.info = CvnImageInfo(2, 4, 1, 8);
        CvnScannerStrip strip;
        strip.header.BytesPerRow = c.bytesPerRow;
        strip.header.Rows = c.rows;
        strip.header.YOffset = c.yOffset;
        strip.header.BytesWritten = c.bytesWritten;
        strip.bytes = {1, 2, 3, 4, 5, 6, 7, 8};
        // The code for a finished transfer marks this strip as the page's last.
        strip.code = TWRC_XFERDONE;
        page.strips.push_back(strip);
        script->pages.assign(1, page);
        script->page = 0;
        Recorder recorder;
        Scan(recorder);
        // A strip with wrong numbers does not cost the page: it is still delivered, holding
        // whatever part could be copied.
        ASSERT_EQ(recorder.pages.size(), 1u);
        EXPECT_EQ(Row(*recorder.pages[0], 0, 2), c.expectedRow0);
        EXPECT_EQ(Row(*recorder.pages[0], 3, 2), c.expectedRow3);
    }
}

TEST_F(UT_TWAINScripted, every_page_of_a_feeder_reaches_the_listener_in_turn)
{
    // Each page is a single pixel with the value of its position, so a swapped or repeated page
    // shows at once.
    for (unsigned char v = 1; v <= 3; ++v)
        script->pages.push_back(CvnScriptedPage(CvnImageInfo(1, 1, 1, 8), {v}, 1, 1));
    Recorder recorder;
    Scan(recorder);
    ASSERT_EQ(recorder.pages.size(), 3u);
    for (unsigned char v = 1; v <= 3; ++v)
        EXPECT_EQ(Row(*recorder.pages[v - 1], 0, 1), std::vector<unsigned char>{v});
    // The image information is asked for once per page, since pages from a feeder may differ in
    // size or layout.
    EXPECT_EQ(Count("IMAGEINFO"), 3u);
}
