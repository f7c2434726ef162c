// The acquisition controller on a real project: where each captured image
// lands, the onion skin it picks, and the signals scene notifications give.

#include "GUI/Acquisition/IA_ImageAcquisitionControler.h"

#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Import/IM_GeneralFileImporter.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace SceneTests;

namespace {

// Fixture that runs the controller against a project built from a short text description. Each
// test calls Open first, then places the current cell with At, feeds pictures through the
// controller and reads the result back from the scene.
class ControlerTest : public ::testing::Test
{
protected:
    // A test may call this again to start over. Project, scene and controller are then all
    // replaced, so level pointers and signal spies taken earlier must not be used afterwards.
    void Open(const char* description)
    {
        MMX_BitmapSystemQT::Install();
        DD_InstallCellDrops();
        IM_GeneralFileImporter::Install();
        project = BuildProject(description);
        CAnimationSetObj::s_pAS = project.get();
        project->SettingsChanged(24, 640, 480);
        scene = SceneNamed(*project, "Main");
        Global().Initialize(scene, scene->GetSPCompositionOrder());
        controler = std::make_unique<IA_ImageAcquisitionControler>();
    }
    void TearDown() override
    {
        // The controller goes first, while the project it worked on still exists. The global
        // pointer is cleared before the fixture's members are destroyed, so it never points at a
        // deleted project.
        controler.reset();
        CAnimationSetObj::s_pAS = nullptr;
    }
    static AS_GlobalCellIteratorObservable& Global() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    // Columns are addressed by level name, so a test does not depend on where the composition
    // order puts a level. The selection is reduced to the same cell, leaving no selection from an
    // earlier step.
    void At(const char* level, int frame)
    {
        const AS_COVisIdx column = scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(
            AS_COVisIdx::eGroup1, LevelNamed(*scene, level)->GetLevelId());
        Global().SetCurrentPos(frame, column);
        Global().SetSelectionToCurrentPos();
    }
    // A 16x8 picture in one colour with a black line of eight pixels on row 4, from x = 4 to x =
    // 11. The corner (0, 0) stays clear of the line, so the tests read it to recognise which
    // picture landed in a cell.
    static QImage Picture(QRgb colour)
    {
        QImage image(16, 8, QImage::Format_ARGB32);
        image.fill(colour);
        for (int x = 4; x < 12; ++x)
            image.setPixel(x, 4, qRgb(0, 0, 0));
        return image;
    }
    // The picture of a bitmap level's drawing at a frame, or null.
    static QImage PictureAt(AS_DopeSheetLevelObj* level, int frame)
    {
        // Each step may fail: the level may hold no drawings, the cell may be empty, or its
        // drawing may not be a bitmap. All of these give a null image, whose size a caller can
        // test.
        auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(level);
        AS_DopeSheetDrawingObj* cell = drawings ? drawings->GetDrawing(unsigned(frame)) : nullptr;
        auto* bitmap = cell ? dynamic_cast<GR_BitmapDrawingObj*>(cell->GetDrawingObj()) : nullptr;
        QImage image;
        if (bitmap && bitmap->GetBitmap() && bitmap->GetBitmap()->GetBitmap())
            BM_Util::Convert(*bitmap->GetBitmap()->GetBitmap(), image);
        return image;
    }
    int Levels() const { return int(scene->GetSPCompositionOrder()->GetSize()); }

    std::unique_ptr<CAnimationSetObj> project;
    // Not owned: it is looked up in project and is valid until the next Open.
    CDopeSheetObj* scene = nullptr;
    std::unique_ptr<IA_ImageAcquisitionControler> controler;
};

} // namespace

TEST_F(ControlerTest, the_first_image_of_mode_1_makes_a_bitmap_level_and_the_next_goes_on_the_next_frame)
{
    // The second level already bears the name a capture level would take, which forces the
    // controller to find a different one.
    Open("scene Main\nvector Walk: A _ _\nimage Image Capture: _\n");
    At("Walk", 1);
    // Counted before the capture, so the checks hold however many levels the description produces.
    const int before = Levels();
    controler->SetInsertMode(IA_ImageAcquisitionControler::NewBitmapLevel);
    controler->captured(Picture(qRgb(200, 10, 10)));
    ASSERT_EQ(Levels(), before + 1);
    AS_DopeSheetLevelObj* made = Global().GetCurrentLevelPtr();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLevelType(), eBitmapLevel);
    EXPECT_NE(made->GetLevelName().utf8(), "Image Capture") << "made unique";
    // Searching backwards from position 0 can match only at the start, so this tests that the new
    // name begins with the usual one.
    EXPECT_EQ(made->GetLevelName().utf8().rfind("Image Capture", 0), 0u);
    EXPECT_EQ(Global().GetCurrentFrame(), 1) << "current at the frame that was current";
    EXPECT_EQ(PictureAt(made, 1).pixel(0, 0), qRgb(200, 10, 10));
    // The mode falls back after the level is made. Without this, the second capture below would
    // make another level instead of continuing on this one.
    EXPECT_EQ(controler->InsertMode(), IA_ImageAcquisitionControler::CurrentLevel);

    // Frame 1 now holds the first picture, so this capture moves on to frame 2.
    controler->captured(Picture(qRgb(10, 200, 10)));
    EXPECT_EQ(Levels(), before + 1) << "the same level";
    EXPECT_EQ(Global().GetCurrentFrame(), 2);
    EXPECT_EQ(PictureAt(made, 2).pixel(0, 0), qRgb(10, 200, 10));
    EXPECT_EQ(PictureAt(made, 1).pixel(0, 0), qRgb(200, 10, 10)) << "the first capture kept";
    EXPECT_EQ(controler->TargetLevelName(), made->GetDecoratedLevelName());
}

TEST_F(ControlerTest, mode_2_vectorises_into_a_new_vector_level_in_two_steps)
{
    Open("scene Main\nimage Back: A\n");
    At("Back", 0);
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // Emptied so that the count of two further down covers the capture alone and not the steps of
    // building the project.
    undo->ClearAll();
    controler->SetInsertMode(IA_ImageAcquisitionControler::NewVectorLevel);
    // White paper with the black line gives the vectorisation a stroke to work on.
    controler->captured(Picture(qRgb(255, 255, 255)));
    AS_DopeSheetLevelObj* made = Global().GetCurrentLevelPtr();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLevelType(), eVectorDrawingLevel);
    auto* cell = dynamic_cast<AS_DrawingLevelObj*>(made)->GetDrawing(0u);
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()), nullptr);
    ASSERT_EQ(undo->GetUndoCount(), 2u);
    EXPECT_EQ(undo->GetUndoLabel().utf8(), "Bitmap Vectorization Import");
    // Undoing the top step uncovers the label beneath it, which proves the order: the image is
    // imported first and vectorised second.
    undo->Undo();
    EXPECT_EQ(undo->GetUndoLabel().utf8(), "Capture Image Import");
}

TEST_F(ControlerTest, mode_0_keeps_exposed_drawings_and_ignores_other_levels)
{
    // No insert mode is set in this test, so it also relies on the mode a new controller starts
    // in.
    Open("scene Main\nimage Back: A _\nsound Voice:\n");
    // An exposed drawing: the position moves on first (no application here
    // to do it: the controller does).
    At("Back", 0);
    // Frame 0 shows drawing A, so the picture must land in the empty frame 1 and leave A alone.
    controler->captured(Picture(qRgb(1, 2, 3)));
    EXPECT_EQ(Global().GetCurrentFrame(), 1);
    EXPECT_EQ(PictureAt(LevelNamed(*scene, "Back"), 1).pixel(0, 0), qRgb(1, 2, 3));
    // An empty cell is filled where it is.
    Open("scene Main\nimage Back: A _\nsound Voice:\n");
    // Frame 1 is empty this time, so the same end position now means that the controller did not
    // move.
    At("Back", 1);
    controler->captured(Picture(qRgb(4, 5, 6)));
    EXPECT_EQ(Global().GetCurrentFrame(), 1);
    EXPECT_EQ(PictureAt(LevelNamed(*scene, "Back"), 1).pixel(0, 0), qRgb(4, 5, 6));
    // A sound level takes nothing, and says nothing.
    At("Voice", 0);
    // The digest is compared before and after the capture, which catches a change anywhere it
    // covers, not just in the sound level.
    const std::string before = Digest(*project);
    QSignalSpy none(controler.get(), &IA_CaptureInterface::NoConnection);
    controler->captured(Picture(qRgb(7, 8, 9)));
    EXPECT_EQ(Digest(*project), before);
    EXPECT_EQ(none.count(), 0);
    // A null image is a lost connection.
    controler->captured(QImage());
    // The spy has been counting since before the sound level capture, so the total of one belongs
    // to the null image.
    EXPECT_EQ(none.count(), 1);
}

TEST_F(ControlerTest, the_onion_skin_is_the_reference_levels_drawing_where_the_capture_goes)
{
    Open("scene Main\nimage Back: _\nimage Ref: A B\nvector Walk: A\n");
    auto* ref = dynamic_cast<AS_DrawingLevelObj*>(LevelNamed(*scene, "Ref"));
    int n = 0;
    // The drawings get distinct colours, red for the first and blue for the second, so that one
    // pixel tells which of them was returned.
    for (auto it = ref->BeginDrawing(); it != ref->EndDrawing(); ++it, ++n) {
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(n == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        auto* bitmap = new BM_PixelMap<BM_PixelRgba32>(4, 4, BM_OwnerPersData{true, false});
        BM_Util::Convert(picture, *bitmap);
        it->second->SetDrawingObj(new GR_BitmapDrawingObj(new BM_QVXBitmap(bitmap)));
    }
    // Another level current, empty at frame 0: the reference at frame 0.
    At("Back", 0);
    controler->SetCurrentDecoratedLevelName(UT_String("Ref"));
    EXPECT_EQ(controler->getReferenceDrawing().pixel(0, 0), qRgb(255, 0, 0));
    // The reference current and exposed: its own drawing; empty at frame 0: none.
    At("Ref", 1);
    // When the reference is itself the current level, the onion skin is the frame before the one
    // to be filled. Frame 1 is exposed, so the capture would go to frame 2 and the reference is
    // frame 1, the blue drawing. In the next scene frame 0 is empty and would be filled in place,
    // which puts the reference at frame -1.
    EXPECT_EQ(controler->getReferenceDrawing().pixel(0, 0), qRgb(0, 0, 255));
    Open("scene Main\nimage Ref: _ A\n");
    At("Ref", 0);
    controler->SetCurrentDecoratedLevelName(UT_String("Ref"));
    EXPECT_TRUE(controler->getReferenceDrawing().isNull()) << "frame -1 has no drawing";
    // "None" and vector levels give nothing.
    controler->SetCurrentDecoratedLevelName(UT_String("None"));
    EXPECT_TRUE(controler->getReferenceDrawing().isNull());
    Open("scene Main\nvector Walk: A\n");
    At("Walk", 0);
    controler->SetCurrentDecoratedLevelName(UT_String("Walk"));
    // Walk has a drawing at frame 0, so the null image comes from the kind of level and not from
    // an empty cell.
    EXPECT_TRUE(controler->getReferenceDrawing().isNull());
}

TEST_F(ControlerTest, level_notifications_give_one_signal_each)
{
    Open("scene Main\nimage Back: A\n");
    // The spies attach to the controller that Open has just created, so they have to come after
    // it.
    QSignalSpy levels(controler.get(), &IA_CaptureInterface::refDopeSheetChanged);
    QSignalSpy drawings(controler.get(), &IA_CaptureInterface::refDrawingChanged);
    QSignalSpy started(controler.get(), &IA_CaptureInterface::playbackStarted);
    QSignalSpy stopped(controler.get(), &IA_CaptureInterface::playbackStopped);
    for (auto kind : {AS_DopeSheetUpdateData::eLevelRemoved, AS_DopeSheetUpdateData::eLevelNameChanged,
                      AS_DopeSheetUpdateData::eLevelsAdded, AS_DopeSheetUpdateData::eLevelsCreated,
                      AS_DopeSheetUpdateData::eDrawingAdded, AS_DopeSheetUpdateData::eLevelVisibilityChanged}) {
        AS_DopeSheetUpdateData data;
        data.kind = kind;
        // The handler is called directly, without changing the scene, so the signals counted come
        // from these notifications alone.
        controler->OnUpdateDopeSheetObj(data);
    }
    // Six kinds go in and four signals come out. Only the total is checked, so a failure here does
    // not say which kind misbehaved.
    EXPECT_EQ(levels.count(), 4);
    for (auto state : {AS_CellIteratorObserverData::ePositionMoved, AS_CellIteratorObserverData::eSelectionChanged,
                       AS_CellIteratorObserverData::ePlaybackFrameAdvanced, AS_CellIteratorObserverData::ePlaybackStopped,
                       AS_CellIteratorObserverData::eGeneralUpdate})
        controler->OnUpdateCellIterator(AS_CellIteratorObserverData(state));
    // Five states were sent: two lead to a drawing change, one to a playback start and one to a
    // stop. The spies count separately, so a state that raised the wrong signal would upset at
    // least one total.
    EXPECT_EQ(drawings.count(), 2);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(stopped.count(), 1);
}
