/*
 * Checks a cache of rendered frames that is keyed by sheet, frame and quality and makes room by
 * dropping the least recently used picture. A renderer installed by the fixture notes the frame
 * numbers it is asked for, which lets the tests tell how far a range was rendered. Room is counted
 * in units of 8192 bits, so the expected numbers follow from the project's 400 x 200 picture size.
 * The cache is one shared instance and its renderer is static, so SetUp and TearDown both put them
 * back into a known state.
 */
#include "GUI/ExposureSheet/DS_PreviewManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QImage>

#include <vector>

namespace {
// A progress display without a window: it keeps the positions and messages it is given, and a test
// cancels by setting the flag directly.
struct ScriptedProgress : UT_Progress
{
    void SetRange(unsigned l, unsigned u, unsigned) override
    {
        lower = l;
        upper = u;
    }
    unsigned GetLower() const override { return lower; }
    unsigned GetUpper() const override { return upper; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override {}
    bool Cancelled() const override { return cancelled; }
    void SetPos(unsigned p) override { positions.push_back(p); }
    unsigned GetPos() const override { return positions.empty() ? 0 : positions.back(); }
    void PeekAndPump() override {}
    void SetMsg(const UT_String& m) override { messages.push_back(m); }
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}
    unsigned lower = 0, upper = 0;
    bool cancelled = false;
    std::vector<UT_String> messages;
    std::vector<unsigned> positions;
};

class PreviewManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project.SettingsChanged(24, 400, 200);
        CAnimationSetObj::s_pAS = &project;
        cache->clearCache();
        cache->SetCapacity(DS_PreviewManager::kDefaultCapacity);
        // The renderer captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed; the cache instance lives on.
        DS_PreviewManager::SetFrameRenderer([this](const AS_DopeSheetId&, int frame, const QSize& size) {
            rendered.push_back(frame);
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::white);
            return image;
        });
    }
    void TearDown() override
    {
        DS_PreviewManager::SetFrameRenderer(nullptr);
        cache->clearCache();
        cache->SetCapacity(DS_PreviewManager::kDefaultCapacity);
        CAnimationSetObj::s_pAS = nullptr;
    }
    CAnimationSetObj project;
    DS_PreviewManager* cache = DS_PreviewManager::instance();
    std::vector<int> rendered;
};
} // namespace

TEST_F(PreviewManagerTest, renders_a_range_at_the_qualitys_size_and_reports_each_frame)
{
    ScriptedProgress progress;
    // The range of 150 is shared out over three frames, so the position moves by 50 after each
    // one.
    progress.SetRange(0, 150, 1);
    cache->generatePreview(7, 3, 5, DS_PreviewManager::eQuarter, &progress);
    EXPECT_EQ(rendered, (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(cache->isPreviewAvailable(7, 4, DS_PreviewManager::eQuarter));
    EXPECT_FALSE(cache->isPreviewAvailable(7, 4, DS_PreviewManager::eHalf));
    // The quality divides each side, not the area: a quarter of 400 x 200 is 100 x 50.
    EXPECT_EQ(cache->getPreview(7, 4, DS_PreviewManager::eQuarter).size(), QSize(100, 50));
    // Asking for a frame that was not generated gives a null picture and renders nothing.
    EXPECT_TRUE(cache->getPreview(7, 9, DS_PreviewManager::eQuarter).isNull());
    ASSERT_EQ(progress.messages.size(), 3u);
    // Messages count frames from 1, so frame 3 is announced as 4.
    EXPECT_EQ(progress.messages[0], UT_String("Rendering frame 4"));
    EXPECT_EQ(progress.positions, (std::vector<unsigned>{50, 100, 150}));
    // 100 x 50 x 32 bits cost 19 units each.
    EXPECT_EQ(cache->GetUsed(), 3 * 19);
    // 160000 bits / 8192 is 19.5, cut to 19. Three frames use 57 units, given as a percentage of
    // the default capacity of 204800.
    EXPECT_DOUBLE_EQ(cache->usedAt(), 3 * 19 * 100.0 / 204800);
    cache->clearCache();
    EXPECT_EQ(cache->usedAt(), 0);
}

TEST_F(PreviewManagerTest, a_cancel_stops_between_frames_and_the_interrupted_frame_is_not_kept)
{
    ScriptedProgress progress;
    // Replaces the fixture's renderer with one that sets the cancel flag in the middle of a frame.
    DS_PreviewManager::SetFrameRenderer([&](const AS_DopeSheetId&, int frame, const QSize& size) {
        rendered.push_back(frame);
        progress.cancelled = frame == 1; // the user cancels while frame 1 renders
        return QImage(size, QImage::Format_ARGB32);
    });
    cache->generatePreview(7, 0, 9, DS_PreviewManager::eFull, &progress);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1}));
    EXPECT_TRUE(cache->isPreviewAvailable(7, 0, DS_PreviewManager::eFull));
    // The cancel is noticed after the renderer returns but before the picture is stored, so frame
    // 1 was rendered and is still absent.
    EXPECT_FALSE(cache->isPreviewAvailable(7, 1, DS_PreviewManager::eFull));
}

TEST_F(PreviewManagerTest, no_more_frames_than_the_budget_holds_and_the_oldest_make_room)
{
    const std::int64_t frame = 400 * 200 * 32 / 8192; // units, as expected for one frame
    // 2560000 bits / 8192 is cut to 312 units a frame, so the capacity of 624 holds exactly two.
    cache->SetCapacity(frame * 2);
    cache->generatePreview(7, 0, 5, DS_PreviewManager::eFull, nullptr);
    // The range stops when the budget is full instead of pushing out its own first frames.
    EXPECT_EQ(rendered, (std::vector<int>{0, 1}));
    EXPECT_DOUBLE_EQ(cache->usedAt(), 100.0);
    // Reading a picture counts as using it. Without this call frame 0 would be the one dropped for
    // frame 8.
    cache->getPreview(7, 0, DS_PreviewManager::eFull); // frame 1 is now the oldest used
    cache->generatePreview(7, 8, 8, DS_PreviewManager::eFull, nullptr);
    EXPECT_TRUE(cache->isPreviewAvailable(7, 0, DS_PreviewManager::eFull));
    EXPECT_FALSE(cache->isPreviewAvailable(7, 1, DS_PreviewManager::eFull));
    EXPECT_TRUE(cache->isPreviewAvailable(7, 8, DS_PreviewManager::eFull));
}

TEST_F(PreviewManagerTest, without_a_renderer_or_a_project_nothing_is_rendered)
{
    DS_PreviewManager::SetFrameRenderer(nullptr);
    cache->generatePreview(7, 0, 2, DS_PreviewManager::eFull, nullptr);
    EXPECT_FALSE(cache->isPreviewAvailable(7, 0, DS_PreviewManager::eFull));
    // Called by hand to put the renderer back, so that the missing project is the only reason left
    // for rendering nothing.
    SetUp();
    CAnimationSetObj::s_pAS = nullptr;
    cache->generatePreview(7, 0, 2, DS_PreviewManager::eFull, nullptr);
    EXPECT_TRUE(rendered.empty());
}

TEST_F(PreviewManagerTest, a_last_frame_below_the_first_renders_the_first_alone)
{
    cache->generatePreview(7, 5, 3, DS_PreviewManager::eQuarter, nullptr);
    EXPECT_EQ(rendered, (std::vector<int>{5}));
}

TEST_F(PreviewManagerTest, a_picture_costs_two_units_up_to_24575_bits_then_one_per_8192_bits)
{
    struct Case
    {
        // Cost is width * height * depth / 8192 in whole units, but at least 2. 24575 bits fall
        // just short of 3 * 8192 and cost 2, 24576 cost 3, and a single pixel still costs 2.
        const char* name;
        QPixmap picture;
        std::int64_t cost;
    } cases[] = {
        {"24575 one-bit pixels", QBitmap(24575, 1), 2},
        {"768 pixels of 32 bits are 24576 bits", QPixmap::fromImage(QImage(32, 24, QImage::Format_ARGB32)), 3},
        {"one pixel", QPixmap::fromImage(QImage(1, 1, QImage::Format_ARGB32)), 2},
        {"a full frame of 400 x 200", QPixmap::fromImage(QImage(400, 200, QImage::Format_ARGB32)), 312},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DS_PreviewManager::Cost(c.picture), c.cost) << c.name;
}

TEST_F(PreviewManagerTest, one_picture_larger_than_the_capacity_stays_until_another_comes)
{
    // The number of frames to render comes from the size the project expects, 400 / 312 = 1, not
    // from what the renderer delivers.
    cache->SetCapacity(400); // one expected frame of 312 units fits
    DS_PreviewManager::SetFrameRenderer([this](const AS_DopeSheetId&, int frame, const QSize& size) {
        rendered.push_back(frame);
        // Doubling both sides gives 800 x 400 x 32 / 8192 = 1250 units, over three times the
        // capacity.
        return QImage(size * 2, QImage::Format_ARGB32); // 1250 units
    });
    cache->generatePreview(7, 0, 3, DS_PreviewManager::eFull, nullptr);
    EXPECT_EQ(rendered, (std::vector<int>{0})) << "the range is capped at capacity / expected cost";
    EXPECT_TRUE(cache->isPreviewAvailable(7, 0, DS_PreviewManager::eFull));
    // Usage may stand above the capacity, since a picture too large on its own is kept until the
    // next one pushes it out.
    EXPECT_EQ(cache->GetUsed(), 1250);
    cache->generatePreview(7, 1, 1, DS_PreviewManager::eFull, nullptr);
    EXPECT_FALSE(cache->isPreviewAvailable(7, 0, DS_PreviewManager::eFull));
    EXPECT_TRUE(cache->isPreviewAvailable(7, 1, DS_PreviewManager::eFull));
    EXPECT_EQ(cache->GetUsed(), 1250);
}

TEST_F(PreviewManagerTest, a_capacity_below_one_expected_frame_renders_nothing)
{
    // One unit short of a frame: 311 / 312 is 0 in whole numbers, so the range is cut to nothing.
    cache->SetCapacity(311);
    cache->generatePreview(7, 0, 3, DS_PreviewManager::eFull, nullptr);
    EXPECT_TRUE(rendered.empty());
}
