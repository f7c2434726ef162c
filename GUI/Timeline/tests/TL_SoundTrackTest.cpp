/*
 * Checks the sound track in the timeline's graphics view: its layout, its clips and template
 * pictures, the ghost shown during a drag, and the edits that reach the scene. The fixture fixes
 * the geometry and the frame rate, so expected positions follow from one pitch, the cell width
 * plus the spacing. Clips are graphics items built from the cells of a sound level, and tests
 * compare the items with the level to tell a change on screen from a change in the project. Mouse
 * events go straight to an item, while drags are scripted and run once the event loop is
 * processed.
 */
#include "GUI/Timeline/TL_SoundTrackItems.h"
#include "GUI/Timeline/TL_TimelineGraphicsView.h"

#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QGraphicsScene>
#include <QMimeData>
#include <QGraphicsSceneMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace SceneTests;

namespace {

using GuiConfig = UT_Config<GUT_ConfigGUI>;

// Shared by the whole process: TearDown binds it to nothing so that it does not keep the scene of
// a finished test.
AS_GlobalCellIteratorObservable& TrackGlobal()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// A scene with a drawing and the sound-track element at 24 frames per
// second, the test geometry (track 20, cells 12 wide and 16 high, 2 apart,
// unless a test says otherwise) and the core keys 1 and 14 at 100.
class SoundTrackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These tables outlive the test, so every key set here or in Geometry is erased again in
        // TearDown.
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        UT_CoreConfig::_intConfigs[UT_ConfigCore::eEmptyFramesAfterLast] = 100;
        UT_CoreConfig::_intConfigs[UT_ConfigCore::eColumnWidth] = 100;
        Geometry(20, 12, 16, 2);
        DD_InstallCellDrops();
        project = BuildProject("scene Main\nvector Walk: A A A\nsound Sound Track Effects:\n");
        // Sets 24 frames a second, the rate behind the frame counts that tests work out from
        // seconds.
        project->SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        order = scene->GetSPCompositionOrder();
        TrackGlobal().Initialize(scene, order);
        effects = dynamic_cast<AS_SoundLevel*>(LevelNamed(*scene, "Sound Track Effects"));
        // A failed ASSERT in SetUp keeps the test body from running, so tests can use effects
        // without checking it.
        ASSERT_NE(effects, nullptr);
    }
    void TearDown() override
    {
        // The view goes first, then the binding of the iterator, then the project, so neither of
        // the first two is left with a scene that has been destroyed.
        view.reset();
        TrackGlobal().Initialize(nullptr, nullptr);
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
        UT_CoreConfig::_intConfigs.erase(UT_ConfigCore::eEmptyFramesAfterLast);
        UT_CoreConfig::_intConfigs.erase(UT_ConfigCore::eColumnWidth);
        for (auto key : {GUT_ConfigGUI::eSoundTrackHeight, GUT_ConfigGUI::eSoundTrackCellWidth,
                         GUT_ConfigGUI::eSoundTrackCellHeight, GUT_ConfigGUI::eSoundTrackCellSpacing})
            GuiConfig::_intConfigs.erase(key);
    }
    // One frame takes width plus spacing pixels, the pitch: 12 + 2 = 14 with the fixture's values,
    // and 12 in the many tests that set a width of 10.
    static void Geometry(int track, int width, int height, int spacing)
    {
        GuiConfig::_intConfigs[GUT_ConfigGUI::eSoundTrackHeight] = track;
        GuiConfig::_intConfigs[GUT_ConfigGUI::eSoundTrackCellWidth] = width;
        GuiConfig::_intConfigs[GUT_ConfigGUI::eSoundTrackCellHeight] = height;
        GuiConfig::_intConfigs[GUT_ConfigGUI::eSoundTrackCellSpacing] = spacing;
    }
    // A clip over [start, stop) of a sound lasting the seconds.
    void Place(AS_SoundLevel* level, std::uint32_t start, std::uint32_t stop, float seconds = 0.5f)
    {
        // The length of the samples follows the seconds and not the frames from start to stop, so
        // a test can make a clip shorter or longer than its sound.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(std::size_t(8000 * seconds), 0.25f));
        UT_SharedPtr<SE_SoundData> sound = project->GetSoundFileManager()->CreateWithPtr(
            UT_String("tone.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
        SE_SoundData::SoundFormat format;
        format.sampleRate = 8000;
        format.bitsPerSample = 16;
        format.channels = 1;
        format.duration = seconds;
        format.frameCount = std::uint32_t(8000 * seconds);
        // The duration given here is what a clip's natural end is worked out from: 0.5 seconds at
        // 24 frames a second are 12 frames.
        sound->SetSoundFormat(format);
        SE_SoundBufferDesc d;
        d.m_startFrame = start;
        d.m_stopFrame = stop;
        d.m_stopTime = float(stop - start) / 24.0f;
        // A failed ASSERT leaves this helper only, and the test that called it goes on.
        ASSERT_GT(level->Import(sound, d, false), 0);
    }
    AS_SoundLevel* AddSound(const char* name)
    {
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String(name), scene->GetNextLevelId());
        scene->AddLevel(level, false);
        order->UpdateVisibleLevels();
        return level;
    }
    // Replaces an earlier view. Clips placed before this call are in the new view, while those
    // placed later wait for a timing notice.
    TL_TimelineGraphicsView& MakeView(int width = 800)
    {
        view = std::make_unique<TL_TimelineGraphicsView>();
        view->resize(width, 40);
        view->Initialise();
        return *view;
    }
    TL_SoundTrackLevelGraphicsItem& Track() const
    {
        TL_SoundTrackLevelGraphicsItem* track = view->GetTrack(effects->GetLevelId());
        EXPECT_NE(track, nullptr);
        return *track;
    }
    // Clips are filed by the start frame they were built with, and the result is null if none
    // starts there.
    TL_SoundTrackCellGraphicsItem* Clip(int start) const
    {
        auto it = Track().GetSoundCells().find(start);
        return it == Track().GetSoundCells().end() ? nullptr : it->second;
    }
    // Reads the level in the project and not the items on screen, so it shows only edits that were
    // really made.
    std::vector<std::pair<long, long>> Spans() const
    {
        std::vector<std::pair<long, long>> out;
        for (const AS_DopeSheetSoundCell& c : effects->GetCells())
            out.emplace_back(c.GetStartFrame(), c.GetStopFrame());
        return out;
    }
    // Delivers one event straight to the item, without hit testing. The point within the item is
    // fixed at (2, 2), and only the screen position varies.
    void SendMouse(QGraphicsItem* item, QEvent::Type type, QPointF screen, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setButton(Qt::LeftButton);
        event.setButtons(buttons);
        event.setScreenPos(screen.toPoint());
        event.setPos(QPointF(2, 2));
        event.setScenePos(item->mapToScene(QPointF(2, 2)));
        event.setButtonDownScenePos(Qt::LeftButton, item->mapToScene(QPointF(2, 2)));
        // The button counts as pressed at (100, 100) whatever the event, so the distance of a drag
        // is the screen position less 100.
        event.setButtonDownScreenPos(Qt::LeftButton, QPoint(100, 100));
        view->scene()->sendEvent(item, &event);
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    // The view point over a frame of the track, in viewport coordinates.
    QPoint OverFrame(int frame) const
    {
        // One pixel right and four down from the corner, so the point falls inside the frame and
        // not on its border.
        const QPointF scenePoint = Track().mapToScene(Track().GetCellPositionForFrame(frame) + QPointF(1, 4));
        return view->mapFromScene(scenePoint);
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
    AS_SoundLevel* effects = nullptr;
    std::unique_ptr<TL_TimelineGraphicsView> view;
};

TEST_F(SoundTrackTest, only_an_element_named_exactly_sound_track_effects_gets_a_track_and_the_smaller_id_answers)
{
    // The trailing space here and the lower case in the next name are enough to be refused. With
    // the exact name below that leaves two tracks.
    AddSound("Sound Track Effects ");
    AddSound("sound track effects");
    AS_SoundLevel* second = AddSound("Sound Track Effects");
    Place(second, 3, 6);
    MakeView();
    ASSERT_EQ(view->GetTracks().size(), 2u);
    EXPECT_EQ(view->GetTracks().begin()->first, effects->GetLevelId());
    EXPECT_EQ(view->DropTemplateSoundLevelId(), effects->GetLevelId());
    EXPECT_EQ(view->GetTrack(second->GetLevelId())->pos(), Track().pos());
    // The second track's selected clip is not the first's.
    view->GetTrack(second->GetLevelId())->GetSoundCells().begin()->second->SetSelectedCellItem(true);
    // The view asks the track with the smallest id, so a selection in the other one does not
    // count.
    EXPECT_FALSE(view->HasSelectedSoundItem());
}

TEST_F(SoundTrackTest, without_a_track_nothing_is_selected_and_templates_have_no_level)
{
    // Renamed before the view is made, so the scene holds no element with the name that gets a
    // track.
    effects->SetLevelName(UT_String("Voice"));
    MakeView();
    EXPECT_TRUE(view->GetTracks().empty());
    EXPECT_FALSE(view->HasSelectedSoundItem());
    view->RemoveSelectedSoundItem();
    EXPECT_EQ(view->DropTemplateSoundLevelId(), -1);
    // A removal with nothing selected must not leave an empty step behind.
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

TEST_F(SoundTrackTest, the_scene_length_counts_the_frames_after_the_last_one_and_sets_the_scroll_range)
{
    // A frame 100 pixels wide; the drawing's last frame is 12.
    Geometry(20, 98, 16, 2);
    SceneTests::AddToProject(*project, "vector Long: A A A A A A A A A A A A A\n");
    order->UpdateVisibleLevels();
    MakeView(800);
    // Frames 0 to 12 are 13, and the 100 empty ones after them make 113. At 100 pixels a frame
    // that is 11300.
    EXPECT_EQ(view->CalculateMaximumSceneLength(), 11300);
    EXPECT_EQ(view->horizontalScrollBar()->minimum(), 0);
    // The scroll range is the length less the visible width: 11300 - 800 = 10500.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 10500);
    Geometry(20, 1, 16, 0);
    // At a pitch of 1 the scene would need 113 pixels, less than the view, so the width of the
    // view is the lower bound. The geometry is read anew on each call, without a new view.
    EXPECT_EQ(view->CalculateMaximumSceneLength(), 800);
}

TEST_F(SoundTrackTest, the_view_scrolls_the_current_frame_into_sight_but_not_for_playback_steps)
{
    Geometry(20, 98, 16, 2);
    MakeView(800);
    // Wide enough that the scroll bar does not clamp any of the values set below.
    view->horizontalScrollBar()->setRange(0, 20000);
    struct Case
    {
        const char* name;
        int scroll;
        AS_CellIteratorObserverData::State state;
        int expected;
    } cases[] = {
        {"right of the view", 2000, AS_CellIteratorObserverData::ePositionMoved, 2300},
        {"left of the view", 3500, AS_CellIteratorObserverData::ePositionMoved, 3000},
        {"visible", 2900, AS_CellIteratorObserverData::ePositionMoved, 2900},
        {"playback step", 2000, AS_CellIteratorObserverData::ePlaybackFrameAdvanced, 2000},
    };
    // At a pitch of 100, frame 30 covers 3000 to 3100. From the right it is brought in by its
    // right edge, 3100 - 800 = 2300, and from the left by its left edge, 3000. A scroll of 2900
    // shows 2900 to 3700 and needs no change.
    TrackGlobal().SetCurrentFrame(30);
    for (const Case& c : cases) {
        view->horizontalScrollBar()->setValue(c.scroll);
        view->OnUpdateCellIterator(AS_CellIteratorObserverData(c.state));
        EXPECT_EQ(view->horizontalScrollBar()->value(), c.expected) << c.name;
    }
}

TEST_F(SoundTrackTest, timing_notifications_rebuild_the_clips_and_others_only_resize)
{
    MakeView();
    EXPECT_TRUE(Track().GetSoundCells().empty());
    Place(effects, 4, 8);
    AS_DopeSheetNotifProxy& proxy = *project->GetDopeSheetNotifProxy();
    // The level already has its clip, but a notice about settings does not make the track read the
    // cells again.
    proxy.NotifyAnimSettings(nullptr);
    EXPECT_TRUE(Track().GetSoundCells().empty());
    proxy.NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(TrackGlobal()));
    ASSERT_EQ(Track().GetSoundCells().size(), 1u);
    EXPECT_EQ(Clip(4)->GetEndFrame(), 8);
}

TEST_F(SoundTrackTest, a_wider_track_gains_background_cells_and_a_narrower_one_keeps_them)
{
    Geometry(20, 10, 16, 0);
    QGraphicsScene grid;
    // The graphics scene takes ownership in addItem and deletes the track when it ends.
    auto* track = new TL_SoundTrackLevelGraphicsItem(effects->GetLevelId());
    grid.addItem(track);
    track->AdjustTrackWidth(1000);
    ASSERT_EQ(track->GetBackgroundCells().size(), 100u);
    track->AdjustTrackWidth(1500);
    ASSERT_EQ(track->GetBackgroundCells().size(), 150u);
    EXPECT_EQ(track->GetBackgroundCells().begin()->second->GetStartFrame(), 0);
    EXPECT_EQ(track->GetBackgroundCells().rbegin()->second->GetStartFrame(), 149);
    // The last of 150 cells has index 149 and lies at 149 * 10 = 1490.
    EXPECT_EQ(track->GetBackgroundCells().rbegin()->second->pos().x(), 1490);
    track->AdjustTrackWidth(1000);
    EXPECT_EQ(track->GetBackgroundCells().size(), 150u);
}

TEST_F(SoundTrackTest, zero_geometry_lays_out_nothing_and_takes_no_drop)
{
    Geometry(0, 0, 0, 0);
    Place(effects, 2, 5);
    MakeView();
    EXPECT_TRUE(Track().GetBackgroundCells().empty());
    EXPECT_TRUE(Track().GetSoundCells().empty());
    // With a pitch of 0 a position cannot be turned into a frame, so no ghost is made and the drop
    // is refused.
    Track().CreateSoundTrackDragCellGhost(QPointF(10, 0), 0, 0, 3, false);
    EXPECT_EQ(Track().GetGhostCell(), nullptr);
    int start = 0, end = 0;
    EXPECT_FALSE(Track().GetGhostCellDropInfo(start, end));
}

TEST_F(SoundTrackTest, a_clip_knows_its_natural_end_and_is_cut_when_it_stops_before_or_after_it)
{
    Place(effects, 10, 20, 0.5f);
    // A second element with the same name gets a track of its own, so both clips can start on
    // frame 10.
    AS_SoundLevel* other = AddSound("Sound Track Effects");
    Place(other, 10, 20, 0.4f);
    MakeView();
    TL_SoundTrackCellGraphicsItem* longer = Clip(10);
    ASSERT_NE(longer, nullptr);
    // Half a second is 12 frames, so the sound would run to 22. The clip stops on 20 and counts as
    // cut.
    EXPECT_EQ(longer->GetNaturalEndFrame(), 22);
    EXPECT_TRUE(longer->IsCut());
    TL_SoundTrackCellGraphicsItem* exact = view->GetTrack(other->GetLevelId())->GetSoundCells().at(10);
    // 0.4 seconds are 9.6 frames, rounded up to 10, which is just where the clip stops.
    EXPECT_EQ(exact->GetNaturalEndFrame(), 20);
    EXPECT_FALSE(exact->IsCut());

    longer->SetEndFrame(30, true);
    // The sound has no more to give than its natural length, so the 30 asked for is held to 22.
    EXPECT_EQ(longer->GetEndFrame(), 22);
    EXPECT_FALSE(longer->IsCut());
    longer->SetEndFrame(15, true);
    EXPECT_EQ(longer->GetEndFrame(), 15);
    EXPECT_TRUE(longer->IsCut());
}

TEST_F(SoundTrackTest, cells_are_as_wide_as_their_frames_less_one_spacing)
{
    Geometry(20, 10, 16, 2);
    Place(effects, 4, 7, 3.0f / 24.0f);
    MakeView();
    // Three frames at a pitch of 12 less the last spacing: 3 * 12 - 2 = 34.
    EXPECT_EQ(Clip(4)->rect().width(), 34);
    EXPECT_EQ(Track().GetBackgroundCells().at(0)->rect().width(), 10);
    // Frame 4 starts at 4 * 12 = 48, and a cell of 16 centred in a track of 20 starts 2 down.
    EXPECT_EQ(Clip(4)->pos(), QPointF(48, 2));
}

TEST_F(SoundTrackTest, removing_the_selected_clip_is_one_edit_sound_element_step_found_by_its_place)
{
    Geometry(20, 10, 16, 2);
    Place(effects, 2, 6);
    Place(effects, 10, 14);
    MakeView();
    TL_SoundTrackCellGraphicsItem* clip = Clip(10);
    clip->SetSelectedCellItem(true);
    // 131 is the last pixel of frame 10, which covers 120 to 131. The clip must still be found as
    // the one on frame 10 and not be rounded up to 11.
    clip->setPos(131, clip->pos().y());
    ASSERT_TRUE(view->HasSelectedSoundItem());
    view->RemoveSelectedSoundItem();
    EXPECT_EQ(Spans(), (std::vector<std::pair<long, long>>{{2, 6}}));
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Edit Sound Element"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Spans(), (std::vector<std::pair<long, long>>{{2, 6}, {10, 14}}));
    // The undo brings back the item in the view as well as the cell in the level.
    EXPECT_NE(Clip(10), nullptr);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Spans(), (std::vector<std::pair<long, long>>{{2, 6}}));
}

TEST_F(SoundTrackTest, template_images_are_shown_only_for_known_formats_and_whole_buffers)
{
    std::vector<unsigned char> argb(200 * 40 * 4, 0x80);
    // The length has to match the height times the padded row. A row of 201 pixels at three bytes
    // is 603, padded to 604. A buffer one row short is refused, and so is one that is too long.
    struct Case
    {
        const char* name;
        int width, height, format;
        unsigned length;
        bool shown;
    } cases[] = {
        {"32-bit words with alpha", 200, 40, QImage::Format_ARGB32, unsigned(argb.size()), true},
        {"three bytes a pixel", 200, 40, QImage::Format_RGB888, 200 * 40 * 3, true},
        {"three bytes, rows padded", 201, 40, QImage::Format_RGB888, 604 * 40, true},
        {"grey levels", 200, 40, QImage::Format_Grayscale8, 200 * 40, true},
        {"a colour table needed", 200, 40, QImage::Format_Indexed8, 200 * 40, false},
        {"an unknown format", 200, 40, 30, unsigned(argb.size()), false},
        {"more bytes than rows", 200, 40, QImage::Format_RGB888, unsigned(argb.size()), false},
        {"short buffer", 200, 40, QImage::Format_ARGB32, 200 * 39 * 4, false},
        {"no width", 0, 40, QImage::Format_ARGB32, unsigned(argb.size()), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!TL_TemplateImage(c.width, c.height, c.format, c.length, argb.data()).isNull(), c.shown) << c.name;
    // The bits a pixel the drag record knows are the toolkit's.
    for (int format = 1; format < QImage::NImageFormats; ++format)
        EXPECT_EQ(DD_DragObject::TemplateImageBufferStruct::BitsPerPixel(format),
                  QImage(1, 1, QImage::Format(format)).depth())
            << "format " << format;
    // NImageFormats is a count, one past the last real format, so it has no depth.
    EXPECT_EQ(DD_DragObject::TemplateImageBufferStruct::BitsPerPixel(QImage::NImageFormats), 0);

    Place(effects, 10, 22);
    DD_DragObject::TemplateImageBufferStruct image(200, 40, QImage::Format_ARGB32, unsigned(argb.size()), argb.data());
    effects->GetSoundData(10)->SetTemplateImageBuffer(&image);
    MakeView();
    ASSERT_EQ(Track().GetPictureItems().size(), 1u);
    TL_PixmapGraphicsItem* picture = Track().GetPictureItems().at(10);
    // The picture is scaled to the track height of 20 and keeps its proportions: 200 by 40 becomes
    // 100 by 20.
    EXPECT_EQ(picture->PixmapSize(), QSize(100, 20));
    // The position is relative to the clip, which starts 2 below the top of the track, so -2 lines
    // the picture up with the track.
    EXPECT_EQ(picture->pos(), QPointF(0, -2));
}

TEST_F(SoundTrackTest, a_ghost_shrinks_before_the_next_clip_and_grows_back_to_its_natural_length)
{
    Geometry(20, 10, 16, 2);
    Place(effects, 14, 20);
    MakeView();
    // An external drag of 3 frames at 24 fps: a natural length of 6.
    Track().CreateSoundTrackDragCellGhost(QPointF(120, 0), 0, 0, 3, false);
    TL_SoundTrackCellGraphicsItem* ghost = Track().GetGhostCell();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetNaturalEndFrame(), 6);
    ghost->SetEndFrame(6, true);
    Track().CheckToExpendOrShrinkGhostSoundCell();
    // The ghost counts its end from its own start. It stands on frame 120 / 12 = 10 and the next
    // clip begins on 14, which leaves 4 frames.
    EXPECT_EQ(ghost->GetEndFrame(), 4);
    Track().MoveSoundTrackGhostCellItem(QPointF(240, 0));
    Track().CheckToExpendOrShrinkGhostSoundCell();
    // At 240 / 12 = frame 20 the clip has just ended, so nothing is in the way and the full 6
    // frames return.
    EXPECT_EQ(ghost->GetEndFrame(), 6);
    EXPECT_EQ(ghost->pos().y(), 2);
    Track().MoveSoundTrackGhostCellItem(QPointF(-50, 7));
    // The ghost stops at the left end of the track, and its height stays at 2 whatever the pointer
    // does.
    EXPECT_EQ(ghost->pos(), QPointF(0, 2));
}

TEST_F(SoundTrackTest, a_clip_gives_way_to_the_ghost_and_grows_back_up_to_the_next_clip)
{
    Geometry(20, 10, 16, 2);
    // The first clip's sound runs a second (24 frames): past the next clip.
    Place(effects, 10, 22, 1.0f);
    Place(effects, 26, 32, 0.25f);
    MakeView();
    Track().CreateSoundTrackDragCellGhost(QPointF(15 * 12, 0), 0, 0, 1, false);
    Track().CheckToExpendOrShrinkSoundCells();
    EXPECT_EQ(Clip(10)->GetEndFrame(), 15);
    EXPECT_TRUE(Clip(10)->IsCut());
    Track().MoveSoundTrackGhostCellItem(QPointF(40 * 12, 0));
    Track().CheckToExpendOrShrinkSoundCells();
    // The sound would last until 10 + 24 = 34, but the next clip starts on 26. The clip grows past
    // the 22 it was placed with, since its sound has more to give.
    EXPECT_EQ(Clip(10)->GetEndFrame(), 26) << "up to the next clip";
    Clip(26)->SetEndFrame(28, true);
    Track().CheckToExpendOrShrinkSoundCells();
    EXPECT_EQ(Clip(26)->GetEndFrame(), 32) << "up to its natural end";
    EXPECT_FALSE(Clip(26)->IsCut());
    // The giving way is a preview on the items. The level keeps its stop frame while the ghost
    // moves about.
    EXPECT_EQ(effects->GetCells().front().GetStopFrame(), 22) << "only the cells change";
}

TEST_F(SoundTrackTest, a_ghost_is_red_over_another_clips_first_frame_and_green_over_free_frames)
{
    Geometry(20, 10, 16, 2);
    Place(effects, 10, 20);
    MakeView();
    // 10 * 12 is the very position of the clip's first frame, where a drop is refused.
    Track().CreateSoundTrackDragCellGhost(QPointF(10 * 12, 0), 0, 0, 1, false);
    TL_SoundTrackCellGraphicsItem* ghost = Track().GetGhostCell();
    EXPECT_EQ(ghost->FillColor(), QColor(Qt::red));
    int start = 0, end = 0;
    EXPECT_FALSE(Track().GetGhostCellDropInfo(start, end));
    // Three pixels past the start of frame 3 still count as frame 3, so the drop covers frames 3
    // to 4 with the end left out.
    Track().MoveSoundTrackGhostCellItem(QPointF(3 * 12 + 3, 0));
    EXPECT_EQ(ghost->FillColor(), QColor(Qt::green));
    ASSERT_TRUE(Track().GetGhostCellDropInfo(start, end));
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 4);
    // The background cell under the ghost's right end turns yellow while dragging.
    view->scene()->setProperty("isDragging", true);
    EXPECT_EQ(Track().GetBackgroundCells().at(3)->FillColor(), QColor(Qt::yellow));
    EXPECT_EQ(Track().GetBackgroundCells().at(5)->FillColor(), QColor(Qt::white));
    view->show();
    const QImage shot = view->grab().toImage();
    const QPoint inGhost = OverFrame(3) + QPoint(3, 4);
    // The two channels are compared instead of an exact colour, so blending with the cell beneath
    // does not matter.
    EXPECT_GT(shot.pixelColor(inGhost).green(), shot.pixelColor(inGhost).red());
}

TEST_F(SoundTrackTest, a_ghost_near_the_left_edge_scrolls_the_view_one_pitch_then_stops)
{
    Geometry(20, 10, 16, 2);
    MakeView(400);
    view->horizontalScrollBar()->setValue(600);
    // The left border of the visible part in track coordinates. A ghost 5 pixels from it is near
    // enough to start the timer.
    const double left = Track().mapFromScene(view->mapToScene(QPoint(0, 0))).x();
    Track().CreateSoundTrackDragCellGhost(QPointF(left + 5, 0), 0, 0, 1, false);
    TL_SoundTrackCellGraphicsItem* ghost = Track().GetGhostCell();
    ASSERT_TRUE(ghost->GetAutoScrollTimer()->isActive());
    EXPECT_EQ(ghost->GetAutoScrollTimer()->interval(), 100);
    // The timer's slot is called by name, so the test need not wait for the 100 milliseconds to
    // pass.
    QMetaObject::invokeMethod(ghost, "StartAutoScroll");
    EXPECT_EQ(view->horizontalScrollBar()->value(), 588);
    EXPECT_TRUE(ghost->GetAutoScrollTimer()->isActive());
    QMetaObject::invokeMethod(ghost, "StartAutoScroll");
    // The first call scrolled one pitch, 600 - 12 = 588. The second finds the ghost no longer
    // close to the border and stops the timer instead of scrolling.
    EXPECT_EQ(view->horizontalScrollBar()->value(), 588);
    EXPECT_FALSE(ghost->GetAutoScrollTimer()->isActive());
}

TEST_F(SoundTrackTest, a_drag_answers_only_over_a_track_and_a_sound_file_gets_a_ghost_by_the_frame_rate)
{
    MakeView();
    DD_DragSoundFileDescriptor file;
    DD_DragMessage message;
    // Away from the track: no ghost, no kind.
    DD_DropMode away = view->DragEnter(message, file);
    EXPECT_FALSE(away.IsDrop());
    EXPECT_FALSE(view->IsGhostShown());

    struct Case
    {
        int rate;
        bool link;
        int natural;
    } cases[] = {{24, false, 2}, {30, false, 3}, {24, true, 2}};
    // The descriptor is the same in all cases, so the 3 frames at rate 30 against 2 at 24 come
    // from the frame rate alone. The link key decides between link and copy and leaves the length
    // as it is.
    for (const Case& c : cases) {
        project->SettingsChanged(c.rate, 640, 480);
        const QPoint over = OverFrame(5);
        message.linkKey = c.link;
        // The drag position comes from the Qt events; set it through one.
        QMimeData data;
        QDragEnterEvent enter(over, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &enter);
        const DD_DropMode answer = view->DragEnter(message, file);
        EXPECT_EQ(answer.IsCopy(), !c.link) << c.rate;
        EXPECT_EQ(answer.IsLink(), c.link) << c.rate;
        EXPECT_FALSE(answer.IsMove());
        ASSERT_TRUE(view->IsGhostShown());
        EXPECT_EQ(Track().GetGhostCell()->GetNaturalEndFrame(), c.natural) << c.rate;
        // Leaving drops the ghost and the track, so the next case starts from nothing.
        view->DragLeave();
        EXPECT_EQ(view->GetDropTrack(), nullptr);
    }
}

TEST_F(SoundTrackTest, pressing_a_clip_moves_the_current_frame_unless_it_lies_far_past_the_scene)
{
    Geometry(20, 10, 16, 2);
    Place(effects, 6, 9);
    Place(effects, 100, 121);
    MakeView();
    TrackGlobal().SetCurrentFrame(1);
    SendMouse(Clip(6), QEvent::GraphicsSceneMousePress, QPointF(100, 100));
    EXPECT_EQ(TrackGlobal().GetCurrentFrame(), 6);
    EXPECT_TRUE(Clip(6)->isSelected());
    SendMouse(Clip(6), QEvent::GraphicsSceneMouseRelease, QPointF(100, 100), Qt::NoButton);
    // The largest visible frame is 120: a clip at 250 lies past 120 + 100.
    auto* late = new TL_SoundTrackCellGraphicsItem(&Track(), effects->GetLevelId(),
                                                   TL_SoundTrackCellGraphicsItem::eSoundCell, 10, 16, 2, 250, 253,
                                                   253, false);
    SendMouse(late, QEvent::GraphicsSceneMousePress, QPointF(100, 100));
    EXPECT_EQ(TrackGlobal().GetCurrentFrame(), 6);
    // The selection changes even where the current frame does not follow.
    EXPECT_TRUE(late->isSelected());
    EXPECT_FALSE(Clip(6)->isSelected());
}

TEST_F(SoundTrackTest, only_a_sideways_move_past_25_pixels_starts_a_drag)
{
    Place(effects, 6, 9);
    MakeView();
    struct Case
    {
        const char* name;
        QPointF to;
        bool starts;
    } cases[] = {
        {"25 pixels", {125, 100}, false},
        {"26 pixels", {126, 100}, true},
        {"vertical", {100, 300}, false},
    };
    for (const Case& c : cases) {
        TL_SoundTrackCellGraphicsItem* clip = Clip(6);
        // A case that starts a drag hides the clip, so it is shown again for the next one.
        clip->show();
        SendMouse(clip, QEvent::GraphicsSceneMousePress, QPointF(100, 100));
        SendMouse(clip, QEvent::GraphicsSceneMouseMove, c.to);
        EXPECT_EQ(clip->IsDragStarted(), c.starts) << c.name;
        EXPECT_EQ(clip->isVisible(), !c.starts) << c.name;
        SendMouse(clip, QEvent::GraphicsSceneMouseRelease, c.to, Qt::NoButton);
    }
    // The drag waits for the event loop; cancelled, the clip comes back.
    CvnScriptedDrags drags(view->viewport(), {QPoint(5, 5)}, {}, false);
    QCoreApplication::processEvents();
    ASSERT_NE(Clip(6), nullptr);
    EXPECT_TRUE(Clip(6)->isVisible());
    EXPECT_EQ(Spans(), (std::vector<std::pair<long, long>>{{6, 9}}));
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

TEST_F(SoundTrackTest, moving_a_clip_is_one_move_step_of_delete_cells_and_the_drop_and_undo_restores_it)
{
    Place(effects, 2, 6, 4.0f / 24.0f);
    MakeView();
    const std::string before = Digest(*project);
    TL_SoundTrackCellGraphicsItem* clip = Clip(2);
    SendMouse(clip, QEvent::GraphicsSceneMousePress, QPointF(100, 100));
    // 40 pixels to the side, past the 25 that a drag needs.
    SendMouse(clip, QEvent::GraphicsSceneMouseMove, QPointF(140, 100));
    CvnScriptedDrags drags(view->viewport(), {OverFrame(2), OverFrame(12)});
    QCoreApplication::processEvents();
    EXPECT_EQ(Spans(), (std::vector<std::pair<long, long>>{{12, 16}}));
    // The move takes the old cells away and drops new ones, but the two are wrapped into a single
    // step, so one undo is enough.
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Move"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Digest(*project), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Spans(), (std::vector<std::pair<long, long>>{{12, 16}}));
    // The level is right as soon as the redo returns. The items are checked after the event loop
    // has had a turn.
    QCoreApplication::processEvents();
    EXPECT_NE(Clip(12), nullptr);
}

TEST_F(SoundTrackTest, a_clip_dropped_inside_another_fits_it_first_and_the_current_frame_stays_near_the_scene)
{
    Place(effects, 5, 41, 36.0f / 24.0f);
    Place(effects, 60, 64, 4.0f / 24.0f);
    // Wider than usual so that frame 60, at 60 * 14 = 840 pixels, is visible and can be dragged
    // from.
    MakeView(1200);
    TL_SoundTrackCellGraphicsItem* clip = Clip(60);
    SendMouse(clip, QEvent::GraphicsSceneMousePress, QPointF(100, 100));
    SendMouse(clip, QEvent::GraphicsSceneMouseMove, QPointF(140, 100));
    CvnScriptedDrags drags(view->viewport(), {OverFrame(60), OverFrame(12)});
    QCoreApplication::processEvents();
    // The long clip is cut at frame 12, where the dropped one begins, and does not go on after
    // frame 16.
    EXPECT_EQ(Spans(), (std::vector<std::pair<long, long>>{{5, 12}, {12, 16}}));
    EXPECT_EQ(TrackGlobal().GetCurrentFrame(), 12);
    ASSERT_TRUE(Undo().Undo());
    // A single undo takes back the move and the cut together.
    EXPECT_EQ(Spans(), (std::vector<std::pair<long, long>>{{5, 41}, {60, 64}}));
}

} // namespace
