/*
 * Drives the scanner and file import commands against a small project with one image level and one
 * vector level. The fixture installs the cell drops, builds the project and sets the global cell
 * iterator to its scene; the tests then aim a command at a single cell through At. Results are
 * judged by cell names, pixel formats and project digests, before and after undo and redo by the
 * project's own manager.
 */
#include "Service/Commands/DC_ImageImportCommands.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

using namespace SceneTests;

namespace {

class ImageImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DD_InstallCellDrops();
        project = BuildProject("scene Main\nimage Back: A B\nvector Walk: A\n");
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
        sceneId = scene->GetId();
    }
    // The static pointer does not own the project, so it is cleared here while the project still
    // lives; the unique_ptr destroys it later, with the fixture.
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }

    // Gives an iterator whose position and selection are the same single cell. The column is
    // looked up from the level's id, so it does not depend on how the levels are ordered. The
    // level has to exist, as the result of LevelNamed is dereferenced unchecked.
    AS_CellIterator At(const char* level, int frame) const
    {
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        const AS_COVisIdx column = scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(
            AS_COVisIdx::eGroup1, LevelNamed(*scene, level)->GetLevelId());
        it.SetCurrentPos(frame, column);
        it.SetSelectionToCurrentPos();
        return it;
    }
    AS_DrawingLevelObj& Back() const { return *DrawingLevelNamed(*scene, "Back"); }
    // The pixel format of the bitmap the frame shows, 0 without one.
    unsigned FormatAt(unsigned frame) const
    {
        // The drawing, its content and the inner bitmap can each be missing, and all of these end
        // in 0.
        AS_DopeSheetDrawingObj* drawing = Back().GetDrawing(frame);
        auto* content = drawing ? dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
        const BM_QVXBitmap* bitmap = content ? content->GetBitmap() : nullptr;
        return bitmap && bitmap->GetBitmap() ? bitmap->GetBitmap()->GetPixelFormat() & 0xFF : 0;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DopeSheetId sceneId;
};

} // namespace

TEST_F(ImageImportTest, a_scan_of_three_pages_fills_three_frames_converted_to_24_bits_as_one_undo_step)
{
    const std::string before = Digest(*project);
    const std::size_t steps = project->GetUndoRedoManager()->GetUndoCount();
    AS_CellIterator target = At("Back", 1);
    DC_TWAINAcquireImageCommandCreator scanner(project.get(), true, target, DD_DropMode(), sceneId);
    scanner.Start();
    // The three pages differ in depth, so a common result of 24 bits shows that the gray and the
    // 32-bit page were converted.
    scanner.AddImage(new BM_PixelMap<BM_PixelRgb24>(4, 3));
    scanner.AddImage(new BM_PixelMap<BM_PixelGray8>(4, 3));
    scanner.AddImage(new BM_PixelMap<BM_PixelRgba32>(4, 3));
    scanner.End();

    // Back starts as two cells, A B. Three pages put in at frame 1 make 2 + 3 = 5, with A still
    // first and B pushed to the end.
    ASSERT_EQ(Back().GetCells().size(), 5u) << CellsOf(Back());
    EXPECT_EQ(CellsOf(Back()).substr(0, 1), "A");
    EXPECT_EQ(CellsOf(Back()).substr(CellsOf(Back()).size() - 1), "B");
    for (unsigned frame = 1; frame <= 3; ++frame)
        EXPECT_EQ(FormatAt(frame), 24u) << frame;
    // The creator advances the caller's own iterator: from frame 1, three images lead to frame 4.
    EXPECT_EQ(target.GetCurrentFrame(), 4) << "the next image would go below";
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), steps + 1);
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel(), UT_String("Import Image"));

    const std::string scanned = CellsOf(Back());
    ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
    EXPECT_EQ(Digest(*project), before);
    // The bitmaps come back stored in new cache files, so only cells and
    // pictures are compared.
    ASSERT_TRUE(project->GetUndoRedoManager()->Redo());
    EXPECT_EQ(CellsOf(Back()), scanned);
    for (unsigned frame = 1; frame <= 3; ++frame)
        EXPECT_EQ(FormatAt(frame), 24u) << frame;
}

TEST_F(ImageImportTest, an_acquisition_without_images_leaves_the_undo_list_alone)
{
    const std::size_t steps = project->GetUndoRedoManager()->GetUndoCount();
    AS_CellIterator target = At("Back", 0);
    DC_TWAINAcquireImageCommandCreator scanner(project.get(), true, target, DD_DropMode(), sceneId);
    scanner.Start();
    scanner.End();
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), steps);
    EXPECT_EQ(CellsOf(Back()), "A B");
}

TEST_F(ImageImportTest, an_unreadable_file_changes_nothing_and_off_a_bitmap_element_nothing_is_inserted)
{
    const std::string before = Digest(*project);
    DC_ImportImageCommand missing(project.get(), true, At("Back", 0), PL_FileSpec("/nowhere/none.png"), DD_DropMode(),
                                  sceneId);
    EXPECT_EQ(missing.Execute(), nullptr);
    EXPECT_EQ(Digest(*project), before);

    // On the vector level the command still returns a reverse, unlike the unreadable file above,
    // although the digest stays the same. A non-null result therefore does not prove that
    // something was inserted.
    DC_ImportImageCommand offBitmap(project.get(), true, At("Walk", 0),
                                    new BM_QVXBitmap(new BM_PixelMap<BM_PixelRgb24>(2, 2)), DD_DropMode(), sceneId);
    std::unique_ptr<UT_Command> reverse(offBitmap.Execute());
    EXPECT_NE(reverse, nullptr);
    EXPECT_EQ(Digest(*project), before);
}
