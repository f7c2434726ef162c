/*
 * Checks how the sheet's cell pictures are cached, queued for refresh, and drawn for sound and
 * media. The ThumbnailsTest cases drive one CThumbnailDrawingMgr against a two-scene project and
 * read its render and entry counts, so a needless render shows up as a wrong number. The
 * DS_RefreshThumbSys case needs no project and watches the queue and the flags side by side. The
 * sound and media cases read pixels: two pass null, while the WaveSliceTest cases encode a WAV in
 * memory and look for black columns. Both fixtures set the global CAnimationSetObj::s_pAS and
 * clear it in TearDown, so one test's project does not reach the next.
 */
#include "GUI/ExposureSheet/CThumbnailDrawingMgr.h"
#include "GUI/ExposureSheet/DS_RefreshThumbSys.h"
#include "GUI/ExposureSheet/DS_SoundMediaThumbnails.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Scene Main has Walk, whose frames 0 and 1 show drawing A and frame 2 drawing B, and Run with the
// drawing R. Scene Other has Hop, used to tell entries of different scenes apart.
class ThumbnailsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The product's: pictures at 50 x 50.
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eThumbnailRendering] = false;
        project = SceneTests::BuildProject("scene Main\nvector Walk: A A B\nvector Run: R\nscene Other\nvector Hop: H\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        walk = SceneTests::DrawingLevelNamed(*scene, "Walk");
        run = SceneTests::DrawingLevelNamed(*scene, "Run");
        grid.setAutoFillBackground(true);
        QPalette palette = grid.palette();
        // An unusual colour, so that a matching corner pixel can only have come from this grid's
        // palette and not from a default.
        palette.setColor(QPalette::Base, QColor(10, 200, 30));
        grid.setPalette(palette);
        thumbnails.Initialize(&grid);
    }
    void TearDown() override
    {
        // The members are destroyed after TearDown, so the global pointer is cleared while the
        // project still exists and does not dangle.
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<UT_ConfigCore>::Reset();
    }

    // Asks for a cell's picture the way a paint does. The manager's last argument is the reverse
    // of currentFrame: outside the current frame it may render a stale picture again, inside it
    // hands out the old one and reports it through outOfDate. Tests preset outOfDate to the
    // opposite of what they expect, so a flag left untouched fails.
    const CThumbnail* Paint(AS_DrawingLevelObj* level, int frame, bool currentFrame, bool& outOfDate)
    {
        return thumbnails.getMostRecentThumbnail(scene->GetId(), level->GetCommonLevelId(),
                                                 level->GetDrawing(unsigned(frame)), nullptr, outOfDate,
                                                 !currentFrame);
    }

    // Members die in reverse order: the thumbnails go before the grid they were initialised with,
    // and both before the project that scene, walk and run point into.
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DrawingLevelObj* walk = nullptr;
    AS_DrawingLevelObj* run = nullptr;
    QWidget grid;
    CThumbnailDrawingMgr thumbnails;
};

} // namespace

// The render count tells the story: 1 for A, 2 once R is painted, still 2 while changed A is
// painted in the current frame, and 3 when another frame paints it.
TEST_F(ThumbnailsTest, a_drawing_is_rendered_on_first_paint_and_again_only_after_it_changes_outside_the_current_frame)
{
    bool outOfDate = false;
    ASSERT_NE(Paint(walk, 0, false, outOfDate), nullptr);
    EXPECT_EQ(thumbnails.GetRenderCount(), 1);
    // The same drawing in the next frame: already current.
    ASSERT_NE(Paint(walk, 1, false, outOfDate), nullptr);
    EXPECT_EQ(thumbnails.GetRenderCount(), 1);
    // First painted in the current frame: rendered too, reported stale.
    outOfDate = false;
    ASSERT_NE(Paint(run, 0, true, outOfDate), nullptr);
    EXPECT_TRUE(outOfDate);
    EXPECT_EQ(thumbnails.GetRenderCount(), 2);

    // The drawing changes: the current frame keeps its picture and says it
    // is stale; other frames render it again.
    walk->GetDrawing(0u)->GetDrawingObj()->GetModifCounter()->Renew();
    outOfDate = false;
    const CThumbnail* kept = Paint(walk, 0, true, outOfDate);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(outOfDate);
    EXPECT_EQ(thumbnails.GetRenderCount(), 2);
    // Frame 1 shows A too, so this render also renews the picture of frame 0. That is why the
    // current-frame paint that follows reports it as fresh.
    Paint(walk, 1, false, outOfDate);
    EXPECT_EQ(thumbnails.GetRenderCount(), 3);
    outOfDate = true;
    Paint(walk, 0, true, outOfDate);
    EXPECT_FALSE(outOfDate);
}

TEST_F(ThumbnailsTest, pictures_are_fifty_pixels_square_on_the_grids_base_colour)
{
    bool outOfDate = false;
    const CThumbnail* picture = Paint(walk, 2, false, outOfDate);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(50, 50));
    EXPECT_EQ(picture->toImage().pixelColor(0, 0), QColor(10, 200, 30));
}

// A drawing without an entry counts as synchronised. Only an existing entry can be marked stale,
// and the next update then renders it exactly once.
TEST_F(ThumbnailsTest, synchronisation_and_removal_follow_the_entries)
{
    AS_DopeSheetDrawingObj* a = walk->GetDrawing(0u);
    const std::int32_t common = walk->GetCommonLevelId();
    EXPECT_TRUE(thumbnails.IsSynchronizedThumbnail(scene->GetId(), common, a)) << "never painted";
    // Marking a drawing that was never painted must not create an entry for it; the count stays 0.
    thumbnails.UnSynchronizeThumbnail(scene->GetId(), common, a);
    EXPECT_EQ(thumbnails.GetCount(), 0u);
    ASSERT_NE(thumbnails.UpdateThumbnail(scene->GetId(), common, a, nullptr), nullptr);
    EXPECT_TRUE(thumbnails.IsSynchronizedThumbnail(scene->GetId(), common, a));
    thumbnails.UnSynchronizeThumbnail(scene->GetId(), common, a);
    EXPECT_FALSE(thumbnails.IsSynchronizedThumbnail(scene->GetId(), common, a));
    // Measured as a difference, so the check does not depend on how many renders came before.
    const int before = thumbnails.GetRenderCount();
    thumbnails.UpdateThumbnail(scene->GetId(), common, a, nullptr);
    EXPECT_EQ(thumbnails.GetRenderCount(), before + 1);

    // Dropping one element's pictures keeps the other element's and scene's.
    CDopeSheetObj* other = SceneTests::SceneNamed(*project, "Other");
    AS_DrawingLevelObj* hop = SceneTests::DrawingLevelNamed(*other, "Hop");
    thumbnails.UpdateThumbnail(scene->GetId(), run->GetCommonLevelId(), run->GetDrawing(0u), nullptr);
    // Hop's drawing is filed under Walk's common id but in the other scene, so the two keys share
    // that id. A removal that ignored the scene id would take both and leave 1 entry where 2 are
    // expected.
    thumbnails.UpdateThumbnail(other->GetId(), common, hop->GetDrawing(0u), nullptr);
    EXPECT_EQ(thumbnails.GetCount(), 3u);
    thumbnails.DestroyThumbnailsForLevel(scene->GetId(), common);
    EXPECT_EQ(thumbnails.GetCount(), 2u);
    thumbnails.DestroyAllThumbnails();
    EXPECT_EQ(thumbnails.GetCount(), 0u);
}

// Covers two stores: the queue of cells to refresh, and the flag kept for a cell, where false
// means out of date. The table tries UpdateCurrent alone; the sequence after it follows one list
// through queueing, removal, reset and requeueing.
TEST(DS_RefreshThumbSys, queues_cells_by_their_flags)
{
    using Cell = DS_RefreshThumbSys::ColRow;
    // Copies the queue into a vector, so that a whole order can be compared with one EXPECT_EQ.
    auto queue = [](const DS_RefreshThumbSys& list) {
        return std::vector<Cell>(list.GetQueue().begin(), list.GetQueue().end());
    };
    // One call of UpdateCurrent. entry and flag set up the state before it, onlyIfOutOfDate and
    // atFront are its arguments, and the last two fields say at which end the cell must land; both
    // false means it is not queued.
    struct Row
    {
        const char* name;
        bool entry;
        bool flag;
        bool onlyIfOutOfDate;
        bool atFront;
        bool queuedFirst;
        bool queuedLast;
    };
    const Row rows[] = {
        {"no entry, only if out of date: nothing", false, false, true, false, false, false},
        {"no entry: appended even at front", false, false, false, true, false, true},
        {"up to date, only if out of date: nothing", true, true, true, false, false, false},
        {"out of date, at front", true, false, true, true, true, false},
        {"up to date, forced, at the end", true, true, false, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DS_RefreshThumbSys list;
        // With another cell queued, front and back differ. In an empty list a single cell would be
        // first and last at once, and the two checks could not tell the ends apart.
        list.UpdateCurrent(1, 0, false, false); // something already queued
        if (row.entry)
            list.UpdateGlobal(7, 3, row.flag);
        list.UpdateCurrent(7, 3, row.onlyIfOutOfDate, row.atFront);
        const std::vector<Cell> cells = queue(list);
        // The methods take the pair the other way round from ColRow's braces: UpdateCurrent(7, 3,
        // ...) queues Cell{3, 7}.
        const Cell cell{3, 7};
        EXPECT_EQ(!cells.empty() && cells.front() == cell, row.queuedFirst);
        EXPECT_EQ(cells.size() == 2 && cells.back() == cell, row.queuedLast);
        bool flag = false;
        // Queueing alone must not create a flag, so HasFlag finds one only where UpdateGlobal set
        // it beforehand.
        EXPECT_EQ(list.HasFlag(7, 3, &flag), row.entry);
    }

    // The same cell is queued twice on purpose: duplicates are kept, which lets the first-only
    // skip be told from the removal of every occurrence.
    DS_RefreshThumbSys list;
    list.UpdateCurrent(2, 5, false, false);
    list.UpdateCurrent(2, 5, false, false);
    list.UpdateCurrent(2, 6, false, false);
    list.SkipCurrent(Cell{5, 2});
    EXPECT_EQ(queue(list), (std::vector<Cell>{{5, 2}, {6, 2}})) << "skip drops the first only";
    list.RemoveCurrent(2, 5);
    EXPECT_EQ(queue(list), (std::vector<Cell>{{6, 2}})) << "remove drops every occurrence";
    // Emptying the queue also records its cells as out of date. UpdateCurrent leaves no flag, as
    // the table showed, so the one found for (2, 6) stems from this call.
    list.ResetCurrent();
    EXPECT_TRUE(list.GetQueue().empty());
    bool flag = true;
    ASSERT_TRUE(list.HasFlag(2, 6, &flag));
    EXPECT_FALSE(flag);
    list.UpdateGlobal(1, 9, false);
    list.UpdateGlobal(1, 2, false);
    // Queues the cells whose flag is false. The order is by the second member of ColRow, then the
    // first, not by insertion: (1, 9) was added before (1, 2) but comes after it.
    list.MakeAllunSynchCurrent();
    EXPECT_EQ(queue(list), (std::vector<Cell>{{2, 1}, {9, 1}, {6, 2}})) << "in cell order";
    Cell front;
    // A null target is refused although three cells are waiting; an empty queue gives the same
    // answer after ClearAll.
    EXPECT_FALSE(list.GetCurrent(nullptr));
    ASSERT_TRUE(list.GetCurrent(&front));
    EXPECT_EQ(front, (Cell{2, 1}));
    list.ClearAll();
    EXPECT_FALSE(list.GetCurrent(&front));
}

// The background number holds red in its lowest byte, then green, then blue: 0x00fe0010 is red
// 0x10, green 0x00, blue 0xfe. The axis stands at column 32 of 64, and column 31 beside it must
// already be background.
TEST(DS_SoundThumbnailMgr, a_frame_without_sound_shows_only_the_axis_on_the_background)
{
    const QImage picture = DS_SoundThumbnailMgr::GetPixmap(nullptr, 3, 0x00fe0010u).toImage();
    ASSERT_EQ(picture.size(), QSize(64, 50));
    EXPECT_EQ(picture.pixelColor(32, 10), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(31, 10), QColor(0x10, 0x00, 0xfe));
    EXPECT_EQ(picture.pixelColor(5, 40), QColor(0x10, 0x00, 0xfe));
}

// The same byte order as for sound: 0x00302010 gives red 0x10, green 0x20, blue 0x30. The picture
// is 50 wide here, against 64 for sound.
TEST(DS_MediaThumbnailMgr, no_media_gives_the_background_colour)
{
    const QImage picture = DS_MediaThumbnailMgr::GetPixmap(nullptr, 0, 0x00302010u).toImage();
    ASSERT_EQ(picture.size(), QSize(50, 50));
    EXPECT_EQ(picture.pixelColor(25, 25), QColor(0x10, 0x20, 0x30));
}

namespace {

// A sound level with one clip of a one-second full-scale sound from frame 0.
class WaveSliceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        CAnimationSetObj::s_pAS = &project;
    }
    void TearDown() override
    {
        // The level is destroyed while the project is still the current one. Left to the member's
        // destructor, it would go after s_pAS had become null.
        level.reset();
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<UT_ConfigCore>::Reset();
    }
    // May be called several times in one test; each call replaces the level. The sound holds 8000
    // samples a channel at 8000 Hz, all 1.0, so it lasts one second: 8000 floats in mono, 16000 in
    // stereo.
    void Build(int fps, int channels)
    {
        // The frame rate is set first, so that the level is built and the sound imported at the
        // rate under test.
        project.SettingsChanged(fps, 640, 480);
        level.reset(AS_SoundLevel::BuildLevel(UT_String("Voice"), 2001));
        const auto wav = PLA_EncodeWav(8000, channels, std::vector<float>(std::size_t(8000 * channels), 1.0f));
        sound = project.GetSoundFileManager()->CreateWithPtr(UT_String(channels == 1 ? "mono.wav" : "stereo.wav"),
                                                             wav.data(), static_cast<unsigned long>(wav.size()),
                                                             false);
        ASSERT_GT(level->Import(sound, 0), 0);
    }
    // The columns of a picture's row that are black.
    static std::vector<int> BlackAt(const QImage& picture, int row)
    {
        // Filled from left to right, so front() is the leftmost black column and back() the
        // rightmost.
        std::vector<int> xs;
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, row) == QColor(Qt::black))
                xs.push_back(x);
        return xs;
    }

    // Declared first, so the project outlives the level and the sound.
    CAnimationSetObj project;
    std::unique_ptr<AS_SoundLevel> level;
    UT_SharedPtr<SE_SoundData> sound;
};

} // namespace

TEST_F(WaveSliceTest, a_frame_holds_fifteen_hundred_pairs_a_second_of_which_fifty_rows_show)
{
    struct Case
    {
        int fps;
        std::size_t pairs;
    };
    // At 12 fps a frame has 1500 / 12 = 125 pairs. Both rates give more than the 50 rows of the
    // picture, so the same full-height box is expected for each.
    for (const Case c : {Case{24, 62}, Case{12, 125}}) {
        Build(c.fps, 1);
        AS_SoundLevel::WavePairs pairs;
        bool clipped = false;
        level->GetWaveFormAmplitude(3, 3, pairs, clipped);
        // 1500 / 24 is 62.5: a frame's slice rounds to 62 or 63 pairs.
        EXPECT_GE(pairs.size(), c.pairs) << c.fps << " fps";
        EXPECT_LE(pairs.size(), c.pairs + 1) << c.fps << " fps";
        const QImage picture = DS_SoundThumbnailMgr::GetPixmap(level.get(), 3, 0x00ffffffu).toImage();
        // A mono peak of 127: a box from x 1 to 63 on every one of the 50 rows.
        for (int row : {0, 25, 49}) {
            // The mono axis is column 32 and the peak reaches 31 to either side: 32 - 31 = 1 and
            // 32 + 31 = 63, which makes 63 columns. First, last and count together prove that
            // there is no gap.
            const std::vector<int> black = BlackAt(picture, row);
            ASSERT_FALSE(black.empty()) << c.fps << " fps, row " << row;
            EXPECT_EQ(black.front(), 1) << c.fps << " fps, row " << row;
            EXPECT_EQ(black.back(), 63) << c.fps << " fps, row " << row;
            // A one-row box is a line: unbroken over the one axis, though the peak clips.
            EXPECT_EQ(black.size(), 63u) << c.fps << " fps, row " << row;
        }
    }
}

TEST_F(WaveSliceTest, a_stereo_peak_draws_boxes_of_half_width_fifteen_round_both_axes)
{
    // Two channels have their axes at columns 16 and 48. With 15 to either side the boxes cover 1
    // to 31 and 33 to 63, so column 32 alone stays background between them.
    Build(24, 2);
    const QImage picture = DS_SoundThumbnailMgr::GetPixmap(level.get(), 3, 0x00ffffffu).toImage();
    const std::vector<int> black = BlackAt(picture, 20);
    ASSERT_FALSE(black.empty());
    EXPECT_EQ(black.front(), 16 - 15);
    EXPECT_EQ(black.back(), 48 + 15);
    EXPECT_NE(std::find(black.begin(), black.end(), 16 + 15), black.end());
    EXPECT_NE(std::find(black.begin(), black.end(), 48 - 15), black.end());
    EXPECT_EQ(std::find(black.begin(), black.end(), 32), black.end()) << "two boxes, apart at the middle";
}
