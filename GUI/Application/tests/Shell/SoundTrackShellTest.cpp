/*
 * Drives the timeline's sound track through the running application and checks the scene's clips
 * and the graphics items that show them side by side. The fixture adds the sound level, writes and
 * imports a tone, and turns frames into mouse and drag positions, while the tests compare clip
 * start frames after each step. Level, import and view all work on the fixture's current project,
 * so the level must exist before a tone is imported or clip starts are read. Undo is run after the
 * move and after the removal, and each must bring the clip back to its old frame.
 */
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Timeline/TL_SoundTrackItems.h"
#include "GUI/Timeline/TL_TimelineGraphicsView.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/DragDrop/CvnScriptedDragSource.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class SoundTrackShellTest : public ShellProjectTest
{
protected:
    // The level is looked up afresh on each call, by type and configured name, and the first match
    // wins. The result is null while the scene has no such level, so Starts(), which uses it
    // unchecked, may be called only after AddEffects().
    AS_SoundLevel* Effects() const
    {
        const UT_String name = UT_ConfigCore::GetDefaultLevelName(UT_ConfigCore::eSoundTrackEffects);
        AS_SPCompositionOrder* order = set->GetCurrentDopeSheet()->GetSPCompositionOrder();
        for (int i = 0; i < order->GetSize(); ++i)
            if (auto* sound = dynamic_cast<AS_SoundLevel*>(order->GetLevelPtr(unsigned(i))))
                if (sound->GetLevelName() == name)
                    return sound;
        return nullptr;
    }
    // A second of a 440 Hz stereo sine written to disk, imported at the frame
    // as the exposure sheet's import does.
    void ImportTone(AS_SoundLevel* level, int frame)
    {
        // Left and right are interleaved: 22050 pairs, or 44100 values, make one second at 22050
        // Hz.
        std::vector<float> samples;
        for (int i = 0; i < 22050; ++i) {
            const float v = 0.5f * float(std::sin(2.0 * 3.14159265358979 * 440.0 * i / 22050.0));
            samples.push_back(v);
            samples.push_back(v);
        }
        const QString path = temp.file(QStringLiteral("tone.wav"));
        ASSERT_TRUE(PLA_WriteWav(path.toStdString(), 22050, 2, samples));
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        AS_CellIterator at(AS_GlobalCellIteratorObservable::GetInstance());
        // The import takes its place from the iterator's position, which wants a visible column,
        // so the level's id is translated first. Position and selection both cover the single cell
        // at the given frame.
        const AS_COVisIdx column =
            scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId());
        at.SetCurrentPos(frame, column);
        at.SetSelection(frame, column, frame, column);
        // The import hands back the command that reverses it. The unique_ptr owns that command
        // until the check has passed, then release() gives it to the undo manager, which makes the
        // import a step of its own below the later ones.
        std::unique_ptr<UT_Command> reverse(
            DC_ImportSoundFile(set, true, at, PL_FileSpec(UT_String(path)), scene->GetId(), level->GetLevelId()));
        ASSERT_NE(reverse, nullptr);
        set->GetUndoRedoManager()->AddUndo(reverse.release(), UT_String("Import Sound"));
    }
    // Sends one mouse event straight to the item, which must already be in a scene. The position
    // inside the item stays at (2, 2) for press and move alike, so the screen position alone tells
    // how far the mouse went. A release reports no button as held.
    void Press(QGraphicsItem* cell, QEvent::Type type, QPoint screen)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setButton(Qt::LeftButton);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        event.setScreenPos(screen);
        event.setPos(QPointF(2, 2));
        event.setScenePos(cell->mapToScene(QPointF(2, 2)));
        cell->scene()->sendEvent(cell, &event);
    }
    // Goes from the track's own coordinates through the scene to the viewport, which is where the
    // scripted drag expects its points. The offset of (3, 4) puts the point inside the frame's
    // cell instead of on its corner.
    QPoint OverFrame(TL_SoundTrackLevelGraphicsItem& track, int frame) const
    {
        return App()->SoundTrack()->mapFromScene(track.mapToScene(track.GetCellPositionForFrame(frame) + QPointF(3, 4)));
    }
    // The sound-track element, made as the program's commands make levels.
    AS_SoundLevel* AddEffects()
    {
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(
            UT_ConfigCore::GetDefaultLevelName(UT_ConfigCore::eSoundTrackEffects), scene->GetNextLevelId());
        scene->AddLevel(level);
        // AddLevel() is followed by an explicit notice of the changed order, as the view follows
        // the scene through such notices. The tests expect the new track as soon as this returns.
        set->GetDopeSheetNotifProxy()->NotifyCompositionOrder(nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged,
                                                              *scene);
        return level;
    }
    std::vector<long> Starts() const
    {
        std::vector<long> out;
        for (const AS_DopeSheetSoundCell& clip : Effects()->GetCells())
            out.push_back(clip.GetStartFrame());
        return out;
    }

    CvnTestTemp temp;
};

} // namespace

TEST_F(SoundTrackShellTest, the_sound_track_sits_in_the_timeline_and_moves_and_removes_clips_in_undoable_steps)
{
    TL_TimelineGraphicsView* view = App()->SoundTrack();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsInitialised());
    ASSERT_NE(App()->TimelineWindow(), nullptr);
    EXPECT_TRUE(App()->TimelineWindow()->isAncestorOf(view)) << "below the timeline's panes";
    // A new scene has no sound-track element: nothing to show.
    EXPECT_TRUE(view->GetTracks().empty());
    EXPECT_TRUE(view->isHidden());
    AS_SoundLevel* effects = AddEffects();
    ASSERT_EQ(view->GetTracks().size(), 1u);
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(App()->TimelineGraphicsViewDropTemplateSoundLevelId(), effects->GetLevelId());
    TL_SoundTrackLevelGraphicsItem& track = *view->GetTracks().begin()->second;
    const TL_SoundTrackGeometry geometry = TL_SoundTrackGeometry::FromConfig();
    EXPECT_TRUE(geometry.IsUsable()) << "the product lays the track out";
    EXPECT_GT(track.GetBackgroundCells().size(), 100u);

    // A sound arrives in the element: the track shows its clip at once.
    ImportTone(effects, 2);
    ASSERT_EQ(Starts(), (std::vector<long>{2}));
    ASSERT_EQ(track.GetSoundCells().size(), 1u);
    TL_SoundTrackCellGraphicsItem* clip = track.GetSoundCells().begin()->second;
    EXPECT_EQ(clip->GetStartFrame(), 2);
    // One second of sound lasts as many frames as the frame rate, rounded up. The small
    // subtraction absorbs rounding errors: a rate of 24.00001 still gives 24 frames, not 25.
    EXPECT_EQ(clip->GetNaturalEndFrame() - clip->GetStartFrame(),
              int(std::ceil(1.0 * set->GetFrameRate() - 1e-4)));

    // Dragged 5 frames right: one "Move" step that undo takes back.
    view->resize(900, view->height());
    Press(clip, QEvent::GraphicsSceneMousePress, QPoint(100, 100));
    // Pressing on the clip also moves the current frame to the clip's start.
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), 2);
    Press(clip, QEvent::GraphicsSceneMouseMove, QPoint(140, 100));
    {
        // The points are worked out after the view was resized, since they depend on its layout.
        // The scripted source stays alive while events are processed, so the drop takes place
        // inside this block. Going from frame 2 to frame 7 shifts the clip by 5, so its start
        // becomes 7.
        CvnScriptedDrags drags(view->viewport(), {OverFrame(track, 2), OverFrame(track, 7)});
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(Starts(), (std::vector<long>{7}));
    EXPECT_EQ(UndoOrRedo("editUndo"), QStringLiteral("Undo Move"));
    EXPECT_EQ(Starts(), (std::vector<long>{2}));
    // Items replaced by the move and its undo are deleted later, through posted events. Flushing
    // those here leaves the track with just the live item to count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(track.GetSoundCells().size(), 1u);
    EXPECT_EQ(track.GetSoundCells().begin()->first, 2);

    // Selected and removed through the Element menu's command.
    EXPECT_FALSE(Enabled("removeSelectedSoundItem"));
    // The item has to be fetched again, because the one held from before the drag may be gone
    // after the move and the undo.
    clip = track.GetSoundCells().begin()->second;
    clip->SetSelectedCellItem(true);
    EXPECT_TRUE(Enabled("removeSelectedSoundItem"));
    Trigger("removeSelectedSoundItem");
    EXPECT_TRUE(Starts().empty());
    EXPECT_EQ(UndoOrRedo("editUndo"), QStringLiteral("Undo Edit Sound Element"));
    EXPECT_EQ(Starts(), (std::vector<long>{2}));
}

TEST_F(SoundTrackShellTest, closing_the_project_takes_the_sound_track_with_it_and_a_new_one_has_its_own)
{
    TL_TimelineGraphicsView* first = App()->SoundTrack();
    ASSERT_NE(first, nullptr);
    {
        // The box collector is in place while the project closes, so that questions raised by the
        // close do not hold up the test.
        ShellBoxes discard;
        App()->CloseWorkingDoc(false);
    }
    EXPECT_EQ(App()->SoundTrack(), nullptr);
    EXPECT_EQ(App()->TimelineGraphicsViewDropTemplateSoundLevelId(), -1);
    App()->OnFileNewIndirect();
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    // The fixture's pointer still refers to the closed project's set. AddEffects() works through
    // it, so it must point to the new document before a level is added.
    set = App()->GetWorkingDocument()->GetAnimationSet();
    ASSERT_NE(App()->SoundTrack(), nullptr);
    EXPECT_EQ(App()->SoundTrack()->GetAnimationSet(), set);
    EXPECT_TRUE(App()->SoundTrack()->GetTracks().empty());
    AddEffects();
    EXPECT_EQ(App()->SoundTrack()->GetTracks().size(), 1u);
}
