/*
 * Checks the batch through a stub subclass that makes no vectors, so that only gathering, settings
 * and undo handling are under test. The first test builds batches from files and from memory, the
 * second from a level with held and empty frames, and the third runs them against a real project's
 * undo manager. Bitmaps are told apart by their widths, which the helpers take as a parameter.
 */
#include "Service/Bitmap/Vectorize/BM_BmpVectorizeBase.h"

#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "TestSupport/Bitmap/FakeBitmapSystem.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/CvnTestSpec.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QFile>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Changes nothing and answers each execution with another of its kind, so a step made of it can be
// recorded without affecting the project.
class NoOp : public UT_Command
{
public:
    UT_Command* Execute() override { return new NoOp; }
};

// A vectoriser that makes nothing but the command it is told to answer.
class TestVectorizer : public BM_BmpVectorizeBase
{
public:
    using BM_BmpVectorizeBase::BM_BmpVectorizeBase;

    // Records the call and its timing flag, then returns a command holding one NoOp, or null to
    // play the case where nothing was made.
    UT_ComplexCommand* VectorizeBmpCommand(UT_Progress*, bool, bool notifyTiming, int, int) override
    {
        ++calls;
        timing = notifyTiming;
        if (!makeCommand)
            return nullptr;
        auto* command = new UT_ComplexCommand;
        command->AddCommand(new NoOp);
        return command;
    }
    GR_VectorDrawingObj* VectorizeBitmapDrawingObj(GR_BitmapDrawingObj*) override { return nullptr; }

    bool makeCommand = true;
    bool timing = false;
    int calls = 0;
};

// Writes a real black PNG, 3 pixels high, whose width later shows which file an entry came from.
QString WritePng(CvnTestTemp const& temp, QString const& name, int width)
{
    QImage image(width, 3, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QImageWriter writer(temp.file(name), "png");
    EXPECT_TRUE(writer.write(image));
    return temp.file(name);
}

// The name ends in .png in the tests, so decoding has to fail on the content. The length is passed
// explicitly because the third byte is zero, where a null-terminated write would stop.
QString WriteJunk(CvnTestTemp const& temp, QString const& name)
{
    QFile file(temp.file(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x13\x37\x00\x42 not an image at all", 24);
    return temp.file(name);
}

BM_QVXBitmap* ProjectBitmap(int width)
{
    return new BM_QVXBitmap(new BM_PixelMap<BM_PixelRgba32>(width, 2));
}

} // namespace

TEST(BM_BmpVectorizeBase, decodes_the_files_it_can_and_warns_once_when_it_can_decode_none)
{
    // Declared ahead of the batches, whose constructors already load files through BM_System and
    // may show the warning.
    FakeBitmapSystem system;
    CvnTestTemp temp;
    RecordingMessageHandler messages;
    const AS_CellIterator cells;
    // The junk file sits between two good ones, so finding width 6 as the second entry proves that
    // loading goes on after a failure and keeps the order.
    std::vector<PL_FileSpec> files{Spec(WritePng(temp, "a.png", 4)), Spec(WriteJunk(temp, "b.png")),
                                   Spec(WritePng(temp, "c.png", 6))};
    TestVectorizer batch(cells, nullptr, files, 100, 3, BM_BmpVectorizeBase::eDefault);
    ASSERT_EQ(batch.GetBitmapList().size(), 2u);
    EXPECT_EQ(batch.GetBitmapList()[0].m_bitmap->GetWidth(), 4u);
    EXPECT_EQ(batch.GetBitmapList()[1].m_bitmap->GetWidth(), 6u);
    // A bitmap from a file belongs to no drawing, so its entry keeps the neutral id and an
    // exposure of 1.
    EXPECT_EQ(batch.GetBitmapList()[1].m_drawingId, AS_NoDrawingId);
    EXPECT_EQ(batch.GetBitmapList()[1].m_exposure, 1);
    EXPECT_TRUE(batch.IsLoaded());
    EXPECT_TRUE(batch.HasBitmap());
    ASSERT_NE(batch.GetCurrentBitmap(), nullptr);
    // The batch deletes the current bitmap and the list entries separately, so they must be
    // different objects.
    EXPECT_NE(batch.GetCurrentBitmap(), batch.GetBitmapList()[0].m_bitmap) << "a duplicate";
    EXPECT_EQ(batch.GetThreshold(), 100);
    EXPECT_EQ(batch.GetFilter(), 3u);
    EXPECT_EQ(batch.GetUndoLabel(), UT_String("Bitmap Vectorization Import"));
    EXPECT_TRUE(messages.shown.empty());

    // One file is undecodable and the other does not exist, yet a single message is expected for
    // the pair. The threshold of 100 passed here must give way to 254.
    TestVectorizer none(cells, nullptr, {Spec(WriteJunk(temp, "d.png")), Spec(temp.file("missing.png"))}, 100, 0,
                        BM_BmpVectorizeBase::eTextured);
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_FALSE(none.HasBitmap());
    EXPECT_EQ(none.GetCurrentBitmap(), nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, UT_String("Some files could not be loaded and were not imported.\n[E1007]"));
    EXPECT_EQ(none.GetThreshold(), 254) << "the textured kind forces its threshold";

    TestVectorizer textured(cells, nullptr, BM_BmpVectorizeBase::eTextured);
    EXPECT_EQ(textured.GetThreshold(), 254);
    // This bitmap lives on the stack while the batch deletes its own entries, so the entry has to
    // be a duplicate.
    BM_PixelMap<BM_PixelRgba32> bitmap(5, 5);
    TestVectorizer fromMemory(cells, nullptr, std::vector<BM_Bitmap*>{&bitmap}, 90, 0, BM_BmpVectorizeBase::eDefault);
    ASSERT_EQ(fromMemory.GetBitmapList().size(), 1u);
    EXPECT_NE(fromMemory.GetBitmapList()[0].m_bitmap, &bitmap);
    // Init replaces only the current bitmap: null clears HasBitmap, and a bitmap sets it again.
    fromMemory.Init(nullptr);
    EXPECT_FALSE(fromMemory.HasBitmap());
    fromMemory.Init(&bitmap);
    EXPECT_TRUE(fromMemory.HasBitmap());
}

TEST(BM_BmpVectorizeBase, gathers_one_entry_per_exposure_of_the_current_bitmap_level)
{
    CDopeSheetObj scene(1);
    auto* level = AS_BitmapLevelObj::BuildLevel(UT_String("Scan"), 4);
    ASSERT_TRUE(scene.AddLevel(level));
    level->GetCommon()->InsertDrawing(10)->SetDrawingObj(new GR_BitmapDrawingObj(ProjectBitmap(3)));
    level->GetCommon()->InsertDrawing(11)->SetDrawingObj(new GR_BitmapDrawingObj(ProjectBitmap(5)));
    // Drawing 10 is held for three frames from 0 and drawing 11 for two frames from 4, which
    // leaves frame 3 empty between them.
    level->SetCellDrawingId(10, 0, 3);
    level->SetCellDrawingId(11, 4, 2);
    AS_CellIterator cells;
    cells.Initialize(&scene, scene.GetSPCompositionOrder());
    // Only the level this position selects matters, since AddSelection starts at frame 0 whatever
    // the current frame is.
    cells.SetCurrentPos(2, scene.GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, 4));

    TestVectorizer batch(cells, nullptr);
    batch.AddSelection(cells);
    ASSERT_EQ(batch.GetBitmapList().size(), 2u);
    EXPECT_EQ(batch.GetBitmapList()[0].m_drawingId, 10);
    EXPECT_EQ(batch.GetBitmapList()[0].m_exposure, 3);
    EXPECT_EQ(batch.GetBitmapList()[1].m_drawingId, 11);
    EXPECT_EQ(batch.GetBitmapList()[1].m_exposure, 2);
    EXPECT_EQ(batch.GetBitmapList()[1].m_bitmap->GetWidth(), 5u);
    EXPECT_EQ(batch.GetEmptyFrames(), (std::map<int, int>{{3, 1}}));
    // The -1 is the value of AS_NoDrawingId, which each gathered id is mapped to at first.
    EXPECT_EQ(batch.GetDrawingIds(), (std::map<DopeSheetDrawingId, DopeSheetDrawingId>{{10, -1}, {11, -1}}));
    EXPECT_TRUE(batch.HasBitmap());

    batch.ClearBitmapList();
    EXPECT_TRUE(batch.GetBitmapList().empty());
    // Gathering again rebuilds the two entries, but frame 3 is counted a second time because
    // clearing leaves the maps alone.
    batch.AddSelection(cells);
    EXPECT_EQ(batch.GetBitmapList().size(), 2u) << "the same entries again";
    EXPECT_EQ(batch.GetEmptyFrames(), (std::map<int, int>{{3, 2}})) << "the maps keep what they had";

    auto* vector = new AS_DopeSheetLevelObj(5, eVectorDrawingLevel);
    ASSERT_TRUE(scene.AddLevel(vector));
    cells.SetCurrentPos(0, scene.GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, 5));
    // A fresh batch starts with an empty list, so any entry found here could only have come from
    // the vector level.
    TestVectorizer other(cells, nullptr);
    other.AddSelection(cells);
    EXPECT_TRUE(other.GetBitmapList().empty()) << "not a bitmap level";
    EXPECT_FALSE(other.HasBitmap());
}

TEST(BM_BmpVectorizeBase, runs_as_one_undo_step_or_inside_the_callers_mark)
{
    CAnimationSetObj project;
    UT_UndoRedoManager& undo = *project.GetUndoRedoManager();
    const AS_CellIterator cells;

    // With a null command the batch opens its own mark and then cancels it, so no step is recorded
    // and no mark stays open, although the call still returns true.
    TestVectorizer nothing(cells, &project);
    nothing.makeCommand = false;
    EXPECT_TRUE(nothing.VectorizeBmp(nullptr, false, 0, 0));
    EXPECT_EQ(undo.GetUndoCount(), 0u);
    EXPECT_FALSE(undo.IsUndoMarkOpen());

    TestVectorizer made(cells, &project);
    EXPECT_TRUE(made.VectorizeBmp(nullptr, false, 0, 0));
    // VectorizeBmp itself passes true for the timing flag, whatever its option argument is.
    EXPECT_TRUE(made.timing);
    ASSERT_EQ(undo.GetUndoCount(), 1u);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Bitmap Vectorization Import"));
    EXPECT_FALSE(undo.IsUndoMarkOpen());

    // With the mark already open, the batch adds its command but does not close the mark, so the
    // count stays at 1 until the test closes it.
    undo.OpenUndoMark();
    EXPECT_TRUE(made.VectorizeBmp(nullptr, false, 0, 0));
    EXPECT_TRUE(undo.IsUndoMarkOpen()) << "the caller's mark stays open";
    EXPECT_EQ(undo.GetUndoCount(), 1u);
    // A run that makes nothing must not cancel a mark it did not open, or the command added just
    // before would be lost with it.
    nothing.VectorizeBmp(nullptr, false, 0, 0);
    EXPECT_TRUE(undo.IsUndoMarkOpen());
    // Closing records everything inside the mark as one step, taking the count from 1 to 2, and
    // the caller's label replaces the batch's own.
    undo.CloseUndoMark(UT_String("Mine"));
    EXPECT_EQ(undo.GetUndoCount(), 2u);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Mine"));
}
