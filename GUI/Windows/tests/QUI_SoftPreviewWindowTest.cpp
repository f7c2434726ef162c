/*
 * Drives QUI_SoftPreviewWindow against a fake preview cache and a fake application, and checks its
 * labels, frame tracking, render ranges, playback handling and saved settings. The fixture
 * installs both fakes as process-wide services and points the global cell cursor at a test
 * document; the window reaches them from there. A render request travels from a window slot to
 * FakeCache::generatePreview, which records the range and marks the frames available, so later
 * availability checks succeed. Windows must be opened after SetUp has installed the services and
 * be gone before TearDown removes them, which locals in a test body are.
 */
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/GUT_PreviewCacheInterface.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/QUI_SoftPreviewWindow.h"
#include "GUI/Windows/tests/WindowsTestDocument.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsPixmapItem>
#include <QPixmap>
#include <QStackedWidget>
#include <QToolButton>

#include <set>
#include <tuple>
#include <vector>

namespace {
// Stands in for the preview store without rendering: it remembers which (scene, frame, quality)
// triples exist and logs the requests.
struct FakeCache : GUT_PreviewCacheInterface
{
    struct Render
    {
        AS_DopeSheetId scene;
        int from, to, quality;
        unsigned upper;
    };
    void clearCache() override
    {
        ++clears;
        available.clear();
    }
    double usedAt() const override { return used; }
    bool isPreviewAvailable(const AS_DopeSheetId& scene, int frame, eQuality quality) const override
    {
        // The key holds the quality too, so a frame rendered at quarter size does not count as
        // available at full size.
        return available.count({scene, frame, quality}) != 0;
    }
    QPixmap getPreview(const AS_DopeSheetId& scene, int frame, eQuality quality) const override
    {
        if (!isPreviewAvailable(scene, frame, quality))
            return QPixmap();
        // The 40 x 30 size lets a test recognise that the shown picture came from here.
        QPixmap preview(40, 30);
        preview.fill(Qt::red);
        return preview;
    }
    void generatePreview(const AS_DopeSheetId& scene, int from, int to, eQuality quality,
                         UT_Progress* progress) override
    {
        // The upper bound is read during the call, while the progress object is certain to exist;
        // it is 0 if none was given.
        renders.push_back({scene, from, to, quality, progress ? progress->GetUpper() : 0});
        // Both ends are included, so a range of 3 to 3 adds one frame.
        for (int frame = from; frame <= to; ++frame)
            available.insert({scene, frame, quality});
    }
    std::set<std::tuple<AS_DopeSheetId, int, int>> available;
    std::vector<Render> renders;
    int clears = 0;
    double used = 0;
};

// Only the playback state does anything. StopPlayback clears the flag as well as counting, so a
// second request finds nothing playing.
struct PlaybackApplication : QUI_AppServices
{
    UI_Accelerators* GetAccelerators() const override { return nullptr; }
    QUI_DocumentInterface* GetWorkingDoc() const override { return nullptr; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return nullptr; }
    bool InPlayback() const override { return playing; }
    void StopPlayback() override
    {
        playing = false;
        ++stops;
    }
    bool playing = false;
    int stops = 0;
};

class SoftPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders are switched before the old preferences instance is dropped, so the next
        // instance is built on the test's own empty folders and not on the user's settings.
        PLPR_Store::SetFoldersForTesting(temp.file("user").toStdString(), temp.file("system").toStdString());
        PR_Preferences::DeleteInstance();
        GUT_PreviewCacheInterface::Install(&cache);
        QUI_AppServices::Install(&app);
        doc.project->SettingsChanged(24, 1000, 563);
        CAnimationSetObj::s_pAS = doc.project.get();
        // The cursor is a singleton shared between tests, so it has to be pointed at this test's
        // scene each time.
        cursor().Initialize(doc.scene, doc.scene->GetSPCompositionOrder());
    }
    void TearDown() override
    {
        // The cursor and the installed pointers refer to members of this fixture, which are
        // destroyed right after TearDown; they are cleared here so that the next test does not
        // meet dangling ones.
        cursor().Initialize(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
        QUI_AppServices::Install(nullptr);
        GUT_PreviewCacheInterface::Install(nullptr);
        PR_Preferences::DeleteInstance();
        PLPR_Store::SetFoldersForTesting("", "");
    }
    static AS_GlobalCellIteratorObservable& cursor() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    std::unique_ptr<QUI_SoftPreviewWindow> Open()
    {
        auto window = std::make_unique<QUI_SoftPreviewWindow>(nullptr, "");
        window->Initialize(&doc);
        return window;
    }
    void MoveTo(int frame)
    {
        cursor().SetCurrentFrame(frame);
        // Observers are told explicitly, since the window follows the frame through this
        // notification.
        cursor().UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
    }
    void FreePlaybackRange(int start, int end)
    {
        doc.settings = std::make_unique<SPO_SettingsMgr>(doc.project.get());
        doc.settings->SetPlaybackFreeRange(true);
        doc.settings->SetPlaybackStartFrame(start);
        doc.settings->SetPlaybackEndFrame(end);
    }

    // Members are destroyed in reverse order, so the temporary folder outlives the document and
    // the fakes declared after it.
    CvnTestTemp temp;
    FakeCache cache;
    PlaybackApplication app;
    WindowsTestDocument doc;
};
} // namespace

TEST_F(SoftPreviewTest, the_quality_labels_show_the_camera_size_and_a_new_size_empties_the_cache)
{
    auto window = Open();
    QComboBox* quality = window->GetQualityCombo();
    // Sizes are cut to whole pixels: 563 / 4 = 140.75 gives 140, and 563 / 2 = 281.5 gives 281.
    EXPECT_EQ(quality->itemText(0), QStringLiteral("Quarter Size (250 x 140)"));
    EXPECT_EQ(quality->itemText(1), QStringLiteral("Half Size (500 x 281)"));
    EXPECT_EQ(quality->itemText(2), QStringLiteral("Full Size (1000 x 563)"));
    // Taken after opening, because opening may clear the cache itself. An update at an unchanged
    // size must add nothing; the change to 640 x 480 must add exactly one.
    const int clears = cache.clears;
    window->UpdateWidgetsState();
    EXPECT_EQ(cache.clears, clears);
    doc.project->SettingsChanged(24, 640, 480);
    window->Refresh();
    EXPECT_EQ(quality->itemText(0), QStringLiteral("Quarter Size (160 x 120)"));
    EXPECT_EQ(cache.clears, clears + 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Effect Preview"));
}

TEST_F(SoftPreviewTest, with_sync_on_the_shown_frame_follows_the_current_frame_and_with_it_off_it_stays)
{
    auto window = Open();
    EXPECT_EQ(window->GetStackedWidget()->currentIndex(), 0);
    // Makes frame 0 available at quality 0, the quarter size. Page 1 of the stack shows a picture
    // and page 0 is what appears without one.
    cache.available.insert({doc.scene->GetId(), 0, 0});
    window->UpdateWidgetsState();
    EXPECT_EQ(window->GetStackedWidget()->currentIndex(), 1);
    EXPECT_EQ(window->GetPreviewWidget()->GetItem()->pixmap().size(), QSize(40, 30));

    window->GetSyncCheckBox()->setChecked(false);
    MoveTo(3);
    EXPECT_EQ(window->GetPreviewFrame(), 0);
    EXPECT_EQ(window->GetStackedWidget()->currentIndex(), 1);

    window->GetSyncCheckBox()->setChecked(true);
    // Frame 4 was never put into the cache, so following the cursor there also brings back page 0.
    MoveTo(4);
    EXPECT_EQ(window->GetPreviewFrame(), 4);
    EXPECT_EQ(window->GetStackedWidget()->currentIndex(), 0);
}

TEST_F(SoftPreviewTest, each_render_mode_renders_its_range_under_a_progress_of_frames_times_height)
{
    FreePlaybackRange(2, 5);
    auto window = Open();
    cursor().SetCurrentFrame(3);
    // With the free range 2 to 5, mode 2 runs from the current frame to 5. From frame 9 the end
    // would lie before the start, so the end is raised to 9.
    const struct
    {
        const char* name;
        int mode;
        int frame;
        int from, to;
    } rows[] = {
        {"a single frame", 0, 3, 3, 3},
        {"the playback range", 1, 3, 2, 5},
        {"from the current frame to the range's end", 2, 3, 3, 5},
        {"from a frame past the end, that frame alone", 2, 9, 9, 9},
    };
    for (const auto& row : rows) {
        cache.renders.clear();
        cursor().SetCurrentFrame(row.frame);
        switch (row.mode) {
        case 0: window->OnRenderSingleSelected(); break;
        case 1: window->OnRenderRangeSelected(); break;
        default: window->OnRenderFromCurrentSelected();
        }
        QCoreApplication::processEvents(); // the render starts from a zero-delay timer
        ASSERT_EQ(cache.renders.size(), 1u) << row.name;
        EXPECT_EQ(cache.renders[0].from, row.from) << row.name;
        EXPECT_EQ(cache.renders[0].to, row.to) << row.name;
        // Height is multiplied by the frame count before the division by 4: frames 2 to 5 give 4 *
        // 563 / 4 = 563, where 4 * 140 would give 560. Frames 3 to 5 give 1689 / 4 = 422.
        EXPECT_EQ(cache.renders[0].upper, unsigned((row.to - row.from + 1) * 563 / 4)) << row.name;
    }
    EXPECT_EQ(window->GetRenderButton()->text(), QStringLiteral("Render from Current Frame"));
    EXPECT_EQ(window->GetStackedWidget()->currentIndex(), 1);
}

TEST_F(SoftPreviewTest, a_huge_range_of_tall_frames_keeps_its_progress_within_the_bar)
{
    doc.project->SettingsChanged(24, 100000, 100000);
    auto window = Open();
    window->OnQualityComboActivated(2);
    cache.renders.clear();
    // 1000001 frames of height 100000 make about 10^11 steps, far beyond INT_MAX (2147483647), so
    // the upper bound is held there. OnRender starts at once, so no event processing is needed.
    window->OnRender(doc.scene->GetId(), 0, 1000000);
    ASSERT_EQ(cache.renders.size(), 1u);
    EXPECT_EQ(cache.renders[0].upper, unsigned(INT_MAX));
    // A reversed range shrinks to its first frame: 7 to 2 renders frame 7 alone.
    window->OnRender(doc.scene->GetId(), 7, 2);
    EXPECT_EQ(cache.renders[1].from, 7);
    EXPECT_EQ(cache.renders[1].to, 7);
}

TEST_F(SoftPreviewTest, the_clear_entry_shows_the_fill_level_and_the_mode_is_checked)
{
    auto window = Open();
    cache.used = 42.7;
    // The text is refreshed when the menu is about to open, so the fill level must be set first.
    // 42.7 is cut to 42, not rounded.
    window->OnMenuAboutToShow();
    EXPECT_EQ(window->GetClearAction()->text(), QStringLiteral("Clear (42% used)"));
    EXPECT_TRUE(window->GetRenderAction(QUI_SoftPreviewWindow::eSingleFrame)->isChecked());
    EXPECT_FALSE(window->GetRenderAction(QUI_SoftPreviewWindow::ePlaybackRange)->isChecked());
    const int clears = cache.clears;
    window->GetClearAction()->trigger();
    EXPECT_EQ(cache.clears, clears + 1);
}

TEST_F(SoftPreviewTest, a_quality_change_stops_playback)
{
    auto window = Open();
    app.playing = true;
    window->OnQualityComboActivated(1);
    EXPECT_EQ(app.stops, 1);
    EXPECT_EQ(window->GetQuality(), 1);
    // Playback already ended with the first change, so the count stays at 1.
    window->OnQualityComboActivated(2);
    EXPECT_EQ(app.stops, 1);
}

TEST_F(SoftPreviewTest, the_sync_switch_quality_and_render_mode_survive_a_restart)
{
    {
        auto window = Open();
        EXPECT_TRUE(window->GetSyncCheckBox()->isChecked());
        EXPECT_EQ(window->GetQualityCombo()->currentIndex(), 0);
        EXPECT_EQ(window->GetRenderMode(), 0);
        window->GetSyncCheckBox()->setChecked(false);
        window->GetQualityCombo()->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt sends for user choices, so the slot is
        // called by hand.
        window->OnQualityComboActivated(2);
        window->OnRenderRangeSelected();
        // Lets the delayed render run while the document is still attached; the next line detaches
        // it.
        QCoreApplication::processEvents();
        window->Initialize(nullptr);
    }
    // Drops the preferences held in memory, so the second window has to get its values from what
    // was stored.
    PR_Preferences::DeleteInstance();
    auto window = Open();
    EXPECT_FALSE(window->GetSyncCheckBox()->isChecked());
    EXPECT_EQ(window->GetQualityCombo()->currentIndex(), 2);
    EXPECT_EQ(window->GetRenderMode(), 1);
    EXPECT_EQ(window->GetRenderButton()->text(), QStringLiteral("Render Playback Range"));
}

TEST_F(SoftPreviewTest, without_a_working_document_nothing_renders)
{
    // Initialize is not called, so the window has no document, yet the button's slot must return
    // without asking the cache for a render.
    QUI_SoftPreviewWindow window(nullptr, "");
    window.OnRenderButtonClicked();
    EXPECT_TRUE(cache.renders.empty());
}
