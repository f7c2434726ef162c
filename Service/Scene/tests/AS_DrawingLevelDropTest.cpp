#include "Service/Scene/AS_DrawingLevelObj.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DSLevelModifierAbstract.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/UT_ImportProviderAbstract.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Dropped content is told apart by its merge flag, which its stored form keeps.
GR_VectorDrawingObj* MarkedDrawing(double mark)
{
    // The mark is cut to one byte, so only whole numbers from 0 to 255 come back unchanged.
    auto* drawing = new GR_VectorDrawingObj;
    drawing->SetMergeFlag(std::uint8_t(mark));
    return drawing;
}

// Gives -1 for null and for content that is not a vector drawing. No real mark is negative, so -1
// cannot be mistaken for one.
double DrawingMark(GR_DrawingObj* content)
{
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(content);
    return vector ? double(vector->GetMergeFlag()) : -1.0;
}

double MarkOf(AS_DopeSheetDrawingObj* record)
{
    return record ? DrawingMark(record->GetLoadedDrawingObj()) : -1.0;
}

// A vector level named name whose drawings "1", "2", ... carry the marks
// given, shown by the cells (indices into marks, -1 empty).
std::unique_ptr<AS_VectorGraphicLevelObj> MarkedLevel(const char* name, DopeSheetLevelId id,
                                                      const std::vector<double>& marks,
                                                      const std::vector<int>& cells)
{
    // With the marks {10, 20} and the cells {0, 0, -1, 1} the level shows 10, 10, nothing, 20. An
    // index of 0 or more must be below the number of marks, as it is used unchecked. Drawings that
    // no cell shows are still created, and several tests count on them to occupy a name.
    std::unique_ptr<AS_VectorGraphicLevelObj> level(AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), id));
    std::vector<DopeSheetDrawingId> ids;
    for (double mark : marks) {
        // The name comes from the number of drawings made so far, so the first is "1". Levels
        // built here therefore share names, which is what brings about the name conflicts in the
        // drops.
        AS_DopeSheetDrawingObj* record = level->CreateDopeSheetDrawingObj(UT_String(std::to_string(ids.size() + 1)));
        record->SetDrawingObj(MarkedDrawing(mark));
        ids.push_back(record->GetDrawingId());
    }
    for (std::size_t f = 0; f < cells.size(); ++f)
        level->SetCellDrawingId(cells[f] < 0 ? AS_NoDrawingId : ids[std::size_t(cells[f])], unsigned(f));
    return level;
}

// The marks the cells show (-1 empty).
std::vector<double> ShownMarks(const AS_DrawingLevelObj& level)
{
    std::vector<double> marks;
    // Goes over the cells the level has, so the length of the result also tells whether a drop
    // added cells.
    for (unsigned f = 0; f < level.GetCells().size(); ++f)
        marks.push_back(level.GetDrawing(f) ? MarkOf(level.GetDrawing(f)) : -1.0);
    return marks;
}

// The state one drop shares between its levels.
struct DropSession
{
    // Each call goes on with the banks, registry and names the earlier calls left behind. Use one
    // session for levels dropped together and a new one for a separate drop.
    bool Drop(AS_DrawingLevelObj& level, long start, long count, CPersistentObjBase& sequence,
              const DD_DropMode& mode)
    {
        return level.DropSequence(start, count, sequence, mode, banks, registered, false, AS_DopeSheetId(1), order,
                                  nullptr, nullptr, names, nullptr);
    }
    DD_SharedCellsBankList banks;
    // Holds the objects read so far, through which a later frame or sequence finds a drawing it
    // only refers to.
    DB_RegisterObjList registered;
    std::set<UT_String> names;
    AS_SPCompositionOrder order;
};

std::unique_ptr<DD_DragSequence> Drag(AS_DrawingLevelObj& level, long start, long count,
                                      const DD_DragMode& mode = DD_DragMode())
{
    // The registry is new for each call, so the first frame that uses a drawing carries it whole.
    // Tests in which one sequence refers to the content of another call CreateSequence with a
    // shared list instead.
    DB_RegisterObjList registered;
    return std::unique_ptr<DD_DragSequence>(
        level.CreateSequence(start, count, registered, mode, AS_DopeSheetId(1), nullptr));
}

// Only switches functions on. What a new mode has set already, such as the cell function, has to
// be switched off by the test itself.
DD_DropMode WriteMode(int write, std::initializer_list<DD_DropMode::Function> flags = {})
{
    DD_DropMode mode;
    mode.SetWriteMode(write);
    for (auto f : flags)
        mode.SetFunction(f, true);
    return mode;
}

} // namespace

TEST(DrawingLevelDrop, a_dragged_range_lands_with_its_drawings_names_and_annotations)
{
    auto source = MarkedLevel("Walk", 2001, {10.0, 20.0}, {0, 0, -1, 1});
    source->SetCellAnnotation(3, UT_String("note"));
    // Asks for five frames of a level with four cells, so that the range covers a repeated
    // drawing, an empty cell and a frame past the end.
    auto sequence = Drag(*source, 0, 5);
    ASSERT_EQ(sequence->GetFrameCount(), 5);
    EXPECT_EQ(sequence->GetFrame(2), nullptr) << "an empty cell is an empty frame";
    EXPECT_EQ(sequence->GetFrame(4), nullptr) << "past the end";
    auto* first = dynamic_cast<DD_DragFrame*>(sequence->GetFrame(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLabel(), UT_String("1"));
    EXPECT_NE(first->GetDataFrame(), nullptr);

    auto target = MarkedLevel("Run", 2002, {}, {});
    DropSession drop;
    ASSERT_TRUE(drop.Drop(*target, 0, 5, *sequence, WriteMode(DD_DropMode::eOverwrite)));
    // Four cells and not five: the frame past the end of the source adds none.
    EXPECT_EQ(ShownMarks(*target), (std::vector<double>{10.0, 10.0, -1.0, 20.0}));
    EXPECT_EQ(target->GetCommon()->GetDrawingCount(), 2u) << "the content read twice is placed once";
    EXPECT_EQ(target->GetDrawing(0u)->GetNameSuffix(), UT_String("1"));
    EXPECT_EQ(target->GetCellAnnotation(3), UT_String("note"));
    // The bank is found by the name of the target level and maps a dropped name to the name it got
    // there. They are equal here because the target was empty.
    EXPECT_EQ(drop.banks.FindBank(UT_String("Run"))->FindCell(UT_String("2")), UT_String("2"));
}

TEST(DrawingLevelDrop, content_is_placed_once_per_common_level_and_copied_into_another)
{
    // Three clones dragged in one drag: their shared drawing is written once.
    auto source = MarkedLevel("Walk", 2001, {10.0}, {0});
    std::unique_ptr<AS_ClonableLevel> second(source->Clone(2005, true));
    std::unique_ptr<AS_ClonableLevel> third(source->Clone(2006, true));
    DB_RegisterObjList dragged;
    std::vector<std::unique_ptr<DD_DragSequence>> sequences;
    // All three drags write into one list, so the second finds the drawing already registered. The
    // cast only gives the elements of the braces one common type.
    for (AS_ClonableLevel* level : {static_cast<AS_ClonableLevel*>(source.get()), second.get(), third.get()})
        sequences.emplace_back(static_cast<AS_DrawingLevelObj*>(level)->CreateSequence(0, 1, dragged, DD_DragMode(),
                                                                                       AS_DopeSheetId(1), nullptr));
    const auto bytesOf = [&](int i) {
        return dynamic_cast<DD_DragFrame*>(sequences[std::size_t(i)]->GetFrame(0))->GetDataFrame()->GetStore().GetStream()->Size();
    };
    ASSERT_LT(bytesOf(1), bytesOf(0)) << "a reference to the drawing the first frame carries";

    auto target = MarkedLevel("Run", 2002, {}, {});
    std::unique_ptr<AS_ClonableLevel> clone(target->Clone(2003, false));
    auto* brother = static_cast<AS_DrawingLevelObj*>(clone.get());
    auto other = MarkedLevel("Jump", 2004, {}, {});
    DropSession drop;
    // This sequence must be dropped first, as it carries the drawing itself. The next one holds a
    // reference that is resolved through the session's registry.
    drop.Drop(*target, 0, 1, *sequences[0], WriteMode(DD_DropMode::eOverwrite));
    drop.Drop(*brother, 0, 1, *sequences[1], WriteMode(DD_DropMode::eOverwrite));
    drop.Drop(*other, 0, 1, *sequences[2], WriteMode(DD_DropMode::eOverwrite));

    EXPECT_EQ(target->GetCommon()->GetDrawingCount(), 1u) << "clones share the one placement";
    EXPECT_EQ(brother->GetDrawing(0u), target->GetDrawing(0u));
    ASSERT_NE(other->GetDrawing(0u), nullptr);
    // The objects differ while the mark is the same, so the other level got a copy of the content
    // and not the clone's own object.
    EXPECT_NE(other->GetDrawing(0u)->GetLoadedDrawingObj(), target->GetDrawing(0u)->GetLoadedDrawingObj())
        << "another common level gets a copy";
    EXPECT_EQ(MarkOf(other->GetDrawing(0u)), 10.0);
}

struct ConflictCase
{
    const char* name;
    // 1 replaces the content of the drawing with that name; 2 keeps it and gives the dropped one
    // the next free name.
    int conflictMode;
    std::vector<UT_String> suffixes; // of the level's drawings, in id order
    double markOf3;                  // the drawing named "3" after the drop
    bool oldContentKept;             // recorded in the level bank for undo
};

class DrawingLevelDropConflict : public ::testing::TestWithParam<ConflictCase>
{};

TEST_P(DrawingLevelDropConflict, a_dropped_name_that_exists_replaces_or_takes_the_next_free_name)
{
    const ConflictCase& c = GetParam();
    // Only the third drawing is shown and dragged. The two before it are there so that it is named
    // "3", like the last drawing of the target.
    auto source = MarkedLevel("Walk", 2001, {0.0, 0.0, 99.0}, {2});
    auto sequence = Drag(*source, 0, 1);
    auto target = MarkedLevel("Run", 2002, {1.0, 2.0, 3.0}, {0, 1, 2});

    DD_DropMode mode = WriteMode(DD_DropMode::eOverwrite);
    mode.SetNameConflictMode(c.conflictMode);
    DropSession drop;
    ASSERT_TRUE(drop.Drop(*target, 0, 1, *sequence, mode));

    std::vector<UT_String> suffixes;
    // The drawings come in the order of their ids, so one added by the drop stands last.
    for (auto it = target->BeginDrawing(); it != target->EndDrawing(); ++it)
        suffixes.push_back(it->second->GetNameSuffix());
    EXPECT_EQ(suffixes, c.suffixes);
    EXPECT_EQ(MarkOf(target->GetDrawing(UT_String("3"))), c.markOf3);
    // The cell shows the dropped content in both cases: through "3" itself when it was replaced,
    // through the new "4" when it was kept.
    EXPECT_EQ(MarkOf(target->GetDrawing(0u)), 99.0);
    DD_SharedCellsBank* bank = drop.banks.FindBank(UT_String("Run"));
    ASSERT_NE(bank, nullptr);
    // Old content exists only where something was overwritten, so null is the right answer for the
    // new name.
    DD_DragDataStore* old = bank->FindCellData(UT_String("3"));
    ASSERT_EQ(old != nullptr, c.oldContentKept);
    if (old) {
        // The undo of the command puts the replaced content back.
        ASSERT_TRUE(target->SetDrawingFromDataStore(bank->FindCellDrawingId(UT_String("3")), old, AS_DopeSheetId(1)));
        EXPECT_EQ(MarkOf(target->GetDrawing(UT_String("3"))), 3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(DrawingLevelDrop, DrawingLevelDropConflict,
                         ::testing::Values(ConflictCase{"replace", 1, {u"1", u"2", u"3"}, 99.0, true},
                                           ConflictCase{"new_name", 2, {u"1", u"2", u"3", u"4"}, 3.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ExposureCase
{
    const char* name;
    int write;
    // Sets the cell function of the mode, and is also the result expected from Drop.
    bool cells;
    long start;
    long count;
    std::vector<int> before;  // indices of A (0), X (1), Y (2), P (3); -1 empty
    std::vector<double> after;
    // Counted from the start frame, and longer than the dropped count where a cut exposure is
    // carried on.
    long range;               // ComputeDropSequenceRange
};

class DrawingLevelDropExposure : public ::testing::TestWithParam<ExposureCase>
{};

// A is 1, X 10, Y 20, P 30; the sequence drags X and Y.
TEST_P(DrawingLevelDropExposure, extension_and_remainder_carry_the_exposures_on)
{
    const ExposureCase& c = GetParam();
    auto source = MarkedLevel("Walk", 2001, {10.0, 20.0}, {0, 1});
    auto sequence = Drag(*source, 0, 2);
    // The marks 5 and 6 belong to drawings of the target itself. The cases show only the indices 0
    // and 3, so a 10 or 20 in the result can only have come from the drop.
    auto target = MarkedLevel("Run", 2002, {1.0, 5.0, 6.0, 30.0}, c.before);
    DD_DropMode mode = WriteMode(c.write, {DD_DropMode::eExposureExtension, DD_DropMode::eExposureRemainder});
    mode.SetFunction(DD_DropMode::eCells, c.cells);
    // Has to be asked before the drop, because it depends on the cells the drop is about to
    // change.
    EXPECT_EQ(target->ComputeDropSequenceRange(c.start, c.count, mode), c.range);
    DropSession drop;
    // The result follows the cell function, not the cells: the case without it expects false
    // although the level grows by two cells.
    EXPECT_EQ(drop.Drop(*target, c.start, c.count, *sequence, mode), c.cells);
    EXPECT_EQ(ShownMarks(*target), c.after);
}

// In the first case two frames land on five cells of A. X and Y take the first two, and the three
// cells left of that exposure go to Y, so the range is 2 + 3 = 5. In the second case the exposure
// ends with the last dropped frame and the range stays 2. The insert splits four cells of A after
// the second; the two behind the gap go to Y, 2 + 2 = 4.
INSTANTIATE_TEST_SUITE_P(
    DrawingLevelDrop, DrawingLevelDropExposure,
    ::testing::Values(
        // The last dropped drawing takes the rest of the exposure it cut (r = 3).
        ExposureCase{"overwrite_over_an_exposure", DD_DropMode::eOverwrite, true, 0, 2, {0, 0, 0, 0, 0},
                     {10.0, 20.0, 20.0, 20.0, 20.0}, 5},
        ExposureCase{"overwrite_at_the_end_of_an_exposure", DD_DropMode::eOverwrite, true, 1, 2, {0, 0, 0},
                     {1.0, 10.0, 20.0}, 2},
        ExposureCase{"insert_into_an_exposure", DD_DropMode::eInsert, true, 2, 2, {0, 0, 0, 0},
                     {1.0, 1.0, 10.0, 20.0, 20.0, 20.0}, 4},
        // Without the cell flag the inserted cells take the exposure before them.
        ExposureCase{"insert_without_cells_after_an_exposure", DD_DropMode::eInsert, false, 2, 2, {3, 3, 0},
                     {30.0, 30.0, 30.0, 30.0, 1.0}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingLevelDrop, an_insert_with_extension_only_fills_the_inserted_gap)
{
    auto source = MarkedLevel("Walk", 2001, {10.0}, {0});
    auto sequence = Drag(*source, 0, 1);
    auto target = MarkedLevel("Run", 2002, {30.0, 1.0}, {0, 1});
    // Without the remainder function only the gap is filled: the three new cells repeat the 30
    // before them, and the 1 moves from frame 1 to frame 4.
    DD_DropMode mode = WriteMode(DD_DropMode::eInsert, {DD_DropMode::eExposureExtension});
    mode.SetFunction(DD_DropMode::eCells, false);
    DropSession drop;
    EXPECT_FALSE(drop.Drop(*target, 1, 3, *sequence, mode));
    EXPECT_EQ(ShownMarks(*target), (std::vector<double>{30.0, 30.0, 30.0, 30.0, 1.0}));
    EXPECT_EQ(target->GetCommon()->GetDrawingCount(), 2u) << "no drawing is dropped without cells";
}

TEST(DrawingLevelDrop, a_by_reference_drag_carries_no_content_and_the_undo_offset)
{
    auto source = MarkedLevel("Walk", 2001, {10.0}, {-1, 0, 0});
    source->GetProperties().firstKeyframe = 4;
    auto byReference = Drag(*source, 1, 2, DD_DragMode(true));
    auto* frame = dynamic_cast<DD_DragFrame*>(byReference->GetFrame(0));
    ASSERT_NE(frame, nullptr);
    // The frame names the drawing without carrying it, so it can only be dropped where that
    // drawing already exists.
    EXPECT_EQ(frame->GetDataFrame(), nullptr);
    EXPECT_FALSE(frame->OwnsData());
    int offset = 0;
    ASSERT_TRUE(DD_GetStartOffset(byReference.get(), true, offset));
    // The value expected when the drag was not told to keep its offset. It lies far from any real
    // frame, so it cannot be taken for the 3 expected below.
    EXPECT_EQ(offset, -1000000);

    DD_DragMode keep(true);
    keep.SetKeepOffset(true);
    // The sequence is a temporary that lives until the call has returned. The offset is 4 - 1 = 3.
    ASSERT_TRUE(DD_GetStartOffset(Drag(*source, 1, 2, keep).get(), true, offset));
    EXPECT_EQ(offset, 3) << "first key frame minus start";

    // The undo record's drop makes the element's dropped properties live;
    // its frames name the level's own drawings.
    source->GetDroppedProperties().droppedFirstKeyframe = 7;
    source->GetDroppedProperties().offsetEW = 2.5;
    DD_DropMode mode = WriteMode(DD_DropMode::eOverwrite);
    // With the replacing mode the dropped name "1" means the level's own drawing. A new name would
    // add a second drawing and break the count checked at the end.
    mode.SetNameConflictMode(1);
    mode.SetFunction(DD_DropMode::ePegRotation, true);
    DropSession drop;
    // Drops the frames back on the range they came from, so the cells must look the same and only
    // the properties change.
    EXPECT_TRUE(drop.Drop(*source, 1, 2, *byReference, mode));
    EXPECT_EQ(source->GetProperties().firstKeyframe, 7);
    EXPECT_EQ(source->GetProperties().offsetEW, 2.5);
    EXPECT_EQ(ShownMarks(*source), (std::vector<double>{-1.0, 10.0, 10.0}));
    EXPECT_EQ(source->GetCommon()->GetDrawingCount(), 1u);
}

TEST(DrawingLevelDrop, template_identity_comes_from_the_options_or_the_frames)
{
    auto source = MarkedLevel("Walk", 2001, {10.0}, {0});
    // The arguments are the drawing within the template, the template and its version, in this
    // order.
    source->GetDrawing(0u)->SetTemplateId(UT_Id(5), UT_Id(6), UT_Id(7));
    auto sequence = Drag(*source, 0, 1);
    // Each row pairs a template source with the expected ids. 0 leaves the template and version at
    // 0. 1 takes them from the mode, 8 and 9, and the drawing id 5 from the frame. 2 takes all
    // three from the frame.
    const std::vector<std::pair<int, std::vector<UT_Id>>> cases{
        {0, {UT_Id(0), UT_Id(0)}},
        {1, {UT_Id(5), UT_Id(8), UT_Id(9)}},
        {2, {UT_Id(5), UT_Id(6), UT_Id(7)}},
    };
    for (const auto& [source_, ids] : cases) {
        auto target = MarkedLevel("Run", 2002, {}, {});
        DD_DropMode mode = WriteMode(DD_DropMode::eOverwrite);
        if (source_ == 1)
            mode.SetTemplateSource(UT_Id(8), UT_Id(9));
        else
            mode.SetTemplateSource(source_);
        DropSession drop;
        drop.Drop(*target, 0, 1, *sequence, mode);
        AS_DopeSheetDrawingObj* record = target->GetDrawing(0u);
        ASSERT_NE(record, nullptr);
        std::vector<UT_Id> identity{record->GetTemplateId(), record->GetTemplateVersionId()};
        // The first row has only two ids, since the drawing id is not fixed there: it must merely
        // differ from the dragged 5.
        if (source_ == 0)
            EXPECT_NE(record->GetTemplateDrawingId(), UT_Id(5)) << "the record keeps its own identity";
        else
            identity.insert(identity.begin(), record->GetTemplateDrawingId());
        EXPECT_EQ(identity, ids) << "template source " << source_;
    }
}

namespace {

// Vectorises each bitmap into a drawing marked 100, 101, ...
class MarkingImportProvider : public UT_ImportProviderAbstract
{
public:
    bool IsMovieFormatSupported(const UT_String&) const override { return false; }
    bool ImportFromBuffer(const UT_String&, CDopeSheetObj&, UT_Progress*, char*, unsigned) override { return false; }
    UT_Command* ExecuteFlashImportCommand(char*, int, const UT_String&, CDopeSheetObj&, CAnimationSetObj&,
                                          UT_Progress&) override
    {
        return nullptr;
    }
    UT_Command* ExecuteMovieClipImportCmd(const PL_FileSpec&, const UT_String&, int, float, CDopeSheetObj&,
                                          CAnimationSetObj*, UT_Progress*) override
    {
        return nullptr;
    }
    // Returns null but counts the request, so the test also shows that the caller asks once and
    // does not try again for the next bitmap.
    std::shared_ptr<BM_BmpVectorizeBase> GetBitmapVectorizer(const AS_CellIterator&, CAnimationSetObj*, int type,
                                                             bool shared) override
    {
        lastType = type;
        lastShared = shared;
        ++vectorizers;
        return nullptr;
    }
    // Ignores the vectoriser, which is null here, and numbers the results: the first bitmap gives
    // 100, the second 101.
    GR_DrawingObj* VectorizeBitmapDrawingObj(BM_BmpVectorizeBase*, GR_BitmapDrawingObj*) override
    {
        return MarkedDrawing(100.0 + calls++);
    }
    int calls = 0;
    int vectorizers = 0;
    int lastType = -1;
    bool lastShared = false;
};

class MainStepLogger : public UT_ProgressLogger
{
public:
    explicit MainStepLogger(std::vector<UT_String>* steps)
        : m_steps(steps)
    {}
    void ProcessLogStep(eStepType type, const UT_String& text) override
    {
        // Other step types are dropped, so the list holds just the texts of the main steps.
        if (type == eMainStep)
            m_steps->push_back(text);
    }
    bool ProcessIsCanceled() override { return false; }
    void ProcessUpdate() override {}

private:
    // The list belongs to the test and can still be read after the logger has been taken out.
    std::vector<UT_String>* m_steps;
};

} // namespace

TEST(DrawingLevelDrop, bitmaps_dropped_into_a_vector_level_are_vectorised_one_step_each)
{
    std::unique_ptr<AS_BitmapLevelObj> bitmaps(AS_BitmapLevelObj::BuildLevel(UT_String("Scan"), 2001));
    for (int i = 0; i < 2; ++i) {
        AS_DopeSheetDrawingObj* record = bitmaps->CreateDopeSheetDrawingObj(UT_String(std::to_string(i + 1)));
        record->SetDrawingObj(new GR_BitmapDrawingObj);
        // Each bitmap covers two cells, frames 0 and 1 for the first, 2 and 3 for the second.
        bitmaps->SetCellDrawingId(record->GetDrawingId(), unsigned(2 * i), 2);
    }
    auto sequence = Drag(*bitmaps, 0, 4);

    MarkingImportProvider provider;
    UT_ImportProviderAbstract::_instance = &provider;
    std::vector<UT_String> steps;
    UT_ProgressLogger::SetImpl(new MainStepLogger(&steps));
    auto target = MarkedLevel("Run", 2002, {}, {});
    DropSession drop;
    // The result is kept and checked later, so that the static pointers are reset first and no
    // longer point to objects of this test.
    const bool changed = drop.Drop(*target, 0, 4, *sequence, WriteMode(DD_DropMode::eOverwrite));
    UT_ProgressLogger::SetImpl(nullptr);
    UT_ImportProviderAbstract::_instance = nullptr;

    EXPECT_TRUE(changed);
    // Four frames give two steps, as a bitmap shown by two cells is vectorised once.
    EXPECT_EQ(steps, (std::vector<UT_String>{u"Vectorizing Bitmap 1", u"Vectorizing Bitmap 2"}));
    EXPECT_EQ(provider.lastType, 2);
    EXPECT_TRUE(provider.lastShared);
    EXPECT_EQ(provider.vectorizers, 1) << "one vectoriser for the whole drop";
    EXPECT_EQ(ShownMarks(*target), (std::vector<double>{100.0, 100.0, 101.0, 101.0}));

    // Into a bitmap level the bitmaps stay bitmaps.
    std::unique_ptr<AS_BitmapLevelObj> scans(AS_BitmapLevelObj::BuildLevel(UT_String("Scan2"), 2003));
    steps.clear();
    UT_ProgressLogger::SetImpl(new MainStepLogger(&steps));
    DropSession again;
    // The same sequence is read a second time, in a new session. The import provider has been
    // reset to null by now, so a drop between bitmap levels has to work without one.
    again.Drop(*scans, 0, 4, *sequence, WriteMode(DD_DropMode::eOverwrite));
    UT_ProgressLogger::SetImpl(nullptr);
    EXPECT_TRUE(steps.empty());
    ASSERT_NE(scans->GetDrawing(0u), nullptr);
    EXPECT_NE(dynamic_cast<GR_BitmapDrawingObj*>(scans->GetDrawing(0u)->GetLoadedDrawingObj()), nullptr);
}

namespace {

struct MergeCall
{
    // Tells which of the two overloads was called: true for a page level, false for a vector
    // level.
    bool page;
    int frame;
    double mark;
    bool spare = false;
};

class RecordingModifier : public AS_DSLevelModifierAbstract
{
public:
    // Only records the call and leaves the target alone, so a change in the cells or drawings must
    // come from the drop itself.
    void MergeIn(AS_VectorGraphicLevelObj*, GR_DrawingObj* content, CGraphicOps* ops, CAnimationSetObj*,
                 AS_SPCompositionOrder&, const AS_DopeSheetId&, const DD_DropMode&, const GR_Vector2d&, int frame,
                 UT_ComplexCommand*, bool spare) override
    {
        calls.push_back({false, frame, Mark(content), spare});
        EXPECT_NE(ops, nullptr);
    }
    void MergeIn(AS_PageLevelObj*, GR_DrawingObj* content, CGraphicOps*, CAnimationSetObj*, AS_SPCompositionOrder&,
                 const AS_DopeSheetId&, const DD_DropMode&, const GR_Vector2d&, int frame,
                 UT_ComplexCommand*, bool) override
    {
        calls.push_back({true, frame, Mark(content)});
    }
    static double Mark(GR_DrawingObj* content) { return DrawingMark(content); }
    std::vector<MergeCall> calls;
};

} // namespace

TEST(DrawingLevelDrop, a_merging_drop_hands_each_frame_to_the_level_modifier)
{
    auto source = MarkedLevel("Walk", 2001, {10.0, 20.0}, {0, 1, 1});
    // Three frames are dragged but two are dropped below. The third lies past the count and is not
    // merged, yet its drawing is added: 1 + 1 = 2 drawings at the end.
    auto sequence = Drag(*source, 0, 3);
    auto target = MarkedLevel("Run", 2002, {1.0}, {0, 0, 0});
    RecordingModifier modifier;
    AS_DSLevelModifierAbstract::_instance = &modifier;
    DropSession drop;
    EXPECT_TRUE(drop.Drop(*target, 0, 2, *sequence, WriteMode(DD_DropMode::eMergeDrawings)));

    // The dropped drawing of a merging level is merged once, at the start.
    std::unique_ptr<GR_VectorDrawingObj> dropped(MarkedDrawing(77.0));
    // With a dropped drawing set, the three frames of the next drop give a single call, at frame 4
    // and with the mark 77. Together with the two calls before, this makes three.
    target->SetDroppedVectorDrObj(dropped.get());
    DropSession once;
    once.Drop(*target, 4, 3, *sequence, WriteMode(DD_DropMode::eMergeDrawings));
    // The drawing is owned by this test, so the level must let go of it before the test ends.
    target->SetDroppedVectorDrObj(nullptr);
    // Reset before the first ASSERT, which would leave the test at once and keep the pointer on a
    // dead object.
    AS_DSLevelModifierAbstract::_instance = nullptr;

    ASSERT_EQ(modifier.calls.size(), 3u);
    EXPECT_EQ(modifier.calls[0].frame, 0);
    EXPECT_EQ(modifier.calls[0].mark, 10.0);
    EXPECT_EQ(modifier.calls[1].frame, 1);
    EXPECT_EQ(modifier.calls[1].mark, 20.0);
    EXPECT_FALSE(modifier.calls[1].page);
    EXPECT_EQ(modifier.calls[2].frame, 4);
    EXPECT_EQ(modifier.calls[2].mark, 77.0);
    EXPECT_EQ(ShownMarks(*target), (std::vector<double>{1.0, 1.0, 1.0})) << "merging changes no cell";
    EXPECT_EQ(target->GetCommon()->GetDrawingCount(), 2u) << "the frame past the count only adds its drawing";
}

TEST(DrawingLevelDrop, refused_drops_change_nothing)
{
    auto target = MarkedLevel("Run", 2002, {1.0}, {0, 0});
    const std::vector<double> before = ShownMarks(*target);
    DropSession drop;
    // A persistent object that is not a sequence. It has to be refused with false, not with an
    // exception.
    DD_DragOffset foreign(3);
    EXPECT_FALSE(drop.Drop(*target, 0, 2, foreign, WriteMode(DD_DropMode::eOverwrite)));

    // A frame whose content is cut short fails the drop before any cell changes.
    auto source = MarkedLevel("Walk", 2001, {10.0}, {0});
    DD_DragSequence damaged;
    // An empty frame in front would blank the first cell if cells were written while reading. That
    // the cell keeps its mark shows that all frames are read first.
    damaged.AddFrame(nullptr, true);
    auto* data = new DD_DragDataStore;
    // The content stops after three bytes, so reading the drawing runs into the end and throws.
    data->GetStore() << static_cast<unsigned char>(1) << static_cast<unsigned short>(1);
    damaged.AddFrame(new DD_DragFrame(data, true, UT_String("9"), UT_Id(0), UT_Id(0), UT_Id(0), UT_String()), true);
    EXPECT_THROW(drop.Drop(*target, 0, 2, damaged, WriteMode(DD_DropMode::eOverwrite)), DB_Exception);
    EXPECT_EQ(ShownMarks(*target), before);
    EXPECT_EQ(target->GetCommon()->GetDrawingCount(), 1u);
    EXPECT_FALSE(drop.Drop(*target, -1, 2, *Drag(*source, 0, 1), WriteMode(DD_DropMode::eOverwrite)));
    EXPECT_EQ(ShownMarks(*target), before);
}

TEST(DrawingLevelDrop, single_drawings_and_whole_levels_travel_too)
{
    // The level has three drawings and one cell, which shows the second. This keeps the number of
    // drawings and the number of cells apart in the counts below.
    auto source = MarkedLevel("Walk", 2001, {10.0, 20.0, 30.0}, {1});
    DB_RegisterObjList registered;
    unsigned count = 0;
    // Null asks for all drawings, whether a cell shows them or not; a given drawing asks for that
    // one alone.
    std::unique_ptr<DD_DragSequence> all(source->CreateDrawingSequence(nullptr, registered, count, 1, nullptr));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(all->GetFrameCount(), 3);
    std::unique_ptr<DD_DragSequence> one(
        source->CreateDrawingSequence(source->GetDrawing(0u), registered, count, 1, nullptr));
    EXPECT_EQ(count, 1u);

    DD_DragMode everything;
    everything.SetAllDrawings(true);
    // One frame for the dragged cell and one for each of the three drawings, 1 + 3 = 4.
    EXPECT_EQ(Drag(*source, 0, 1, everything)->GetFrameCount(), 4);

    // A drawing dropped on its own gets the next free name.
    auto target = MarkedLevel("Run", 2002, {1.0}, {0});
    DD_SharedCellsBankList banks;
    // The name "1" is taken, so the first drawing becomes "2" and is shown by a new cell at frame
    // 1. The second becomes "3", but the drawings-only mode gives it no cell.
    target->DropDrawing(MarkedDrawing(50.0), 1, WriteMode(DD_DropMode::eInsert), banks);
    target->DropDrawing(MarkedDrawing(60.0), 0, WriteMode(DD_DropMode::eDrawingsOnly), banks);
    EXPECT_EQ(ShownMarks(*target), (std::vector<double>{1.0, 50.0}));
    EXPECT_EQ(MarkOf(target->GetDrawing(UT_String("3"))), 60.0);
    EXPECT_EQ(banks.FindBank(UT_String("Run"))->FindCell(UT_String("2")), UT_String("2"));
    EXPECT_FALSE(target->SetDrawingFromDataStore(9999, nullptr, 1));
}

namespace {

// The template's level "Walk": drawing "1" (template drawing 5, mark 40) and
// "2" (template drawing 6, mark 50); the scene's level "Run" holds drawing
// "1" taken from template 8 at its drawing 5 (mark 1).
struct TemplateDrop
{
    TemplateDrop()
        : templateLevel(MarkedLevel("Walk", 2001, {40.0, 50.0}, {0, 1}))
        , level(MarkedLevel("Run", 2002, {1.0}, {0}))
    {
        // The ids have to be set before the drag below, because the frames take them along.
        templateLevel->GetDrawing(0u)->SetTemplateId(UT_Id(5), UT_Id(8), UT_Id(1));
        templateLevel->GetDrawing(1u)->SetTemplateId(UT_Id(6), UT_Id(8), UT_Id(1));
        level->GetDrawing(0u)->SetTemplateId(UT_Id(5), UT_Id(8), UT_Id(1));
        sequence = Drag(*templateLevel, 0, 2);
        // The same template 8, but at version 2, while the scene's drawing was taken from version
        // 1.
        mode.SetTemplateSource(UT_Id(8), UT_Id(2));
    }
    std::unique_ptr<AS_VectorGraphicLevelObj> templateLevel;
    std::unique_ptr<AS_VectorGraphicLevelObj> level;
    std::unique_ptr<DD_DragSequence> sequence;
    DD_DropMode mode;
};

} // namespace

TEST(DrawingLevelDrop, a_template_dropped_again_lists_and_applies_its_updates)
{
    TemplateDrop t;
    // Matches by the id of the drawing in the template, not by name. The dragged drawing 5 meets
    // the scene's "1" and becomes an update; 6 meets nothing and is listed as new, with the id -1
    // and the next free name.
    DD_DrawingUpdateInfoCol col(UT_String("Walk"), DD_DrawingUpdateInfoCol::eById);
    t.level->QueryUpdateDrawings(*t.sequence, t.mode, col);
    ASSERT_EQ(col.GetInfos().size(), 2u);
    const DD_DrawingUpdateInfo& update = col.GetInfos()[0];
    EXPECT_FALSE(update.IsNewDrawing());
    EXPECT_EQ(update.GetDrawingId(), t.level->GetDrawing(0u)->GetDrawingId());
    EXPECT_EQ(update.GetCurrentName(), UT_String("Run-1"));
    EXPECT_EQ(update.GetNewName(), UT_String("Walk-1"));
    const DD_DrawingUpdateInfo& added = col.GetInfos()[1];
    EXPECT_TRUE(added.IsNewDrawing());
    EXPECT_EQ(added.GetDrawingId(), -1);
    EXPECT_EQ(added.GetCurrentName(), UT_String("Run-2"));
    EXPECT_EQ(added.GetTemplateDrawingId(), UT_Id(6));

    DD_SharedCellsBankList banks;
    DB_RegisterObjList registered;
    // UpdateDrawings reports here the content it read and, in the second set, the content it
    // placed. What is in the first set only remains for the caller to delete.
    std::set<CPersistentObjBase*> loaded;
    std::set<CPersistentObjBase*> used;
    EXPECT_TRUE(t.level->UpdateDrawings(*t.sequence, banks, registered, t.mode, col, loaded, used, 1));
    EXPECT_EQ(MarkOf(t.level->GetDrawing(UT_String("1"))), 40.0);
    EXPECT_EQ(t.level->GetDrawing(UT_String("1"))->GetTemplateVersionId(), UT_Id(2));
    EXPECT_EQ(MarkOf(t.level->GetDrawing(UT_String("2"))), 50.0) << "the template's new drawing";
    EXPECT_NE(banks.FindBank(UT_String("Run"))->FindCellData(UT_String("1")), nullptr) << "the old content, for undo";
    // Equal sets mean that all content read was placed, so nothing is left to delete.
    EXPECT_EQ(loaded, used);
}

TEST(DrawingLevelDrop, refused_template_updates_leave_the_drawings_alone)
{
    TemplateDrop t;
    DD_DrawingUpdateInfoCol nothing(UT_String("Walk"), DD_DrawingUpdateInfoCol::eNoMatching);
    t.level->QueryUpdateDrawings(*t.sequence, t.mode, nothing);
    EXPECT_TRUE(nothing.GetInfos().empty());

    DD_DrawingUpdateInfoCol col(UT_String("Walk"), DD_DrawingUpdateInfoCol::eById);
    t.level->QueryUpdateDrawings(*t.sequence, t.mode, col);
    // Each entry needs its permission; without it the update reads the content but places nothing.
    for (DD_DrawingUpdateInfo& info : col.GetInfos())
        info.SetAuthorised(false);
    // Only the first frame is dragged, the one that would update "1". The new drawing "2" is left
    // out, so the level must stay at one drawing.
    std::unique_ptr<DD_DragSequence> first = Drag(*t.templateLevel, 0, 1);
    DD_SharedCellsBankList banks;
    DB_RegisterObjList registered;
    std::set<CPersistentObjBase*> loaded;
    std::set<CPersistentObjBase*> used;
    EXPECT_FALSE(t.level->UpdateDrawings(*first, banks, registered, t.mode, col, loaded, used, 1));
    EXPECT_EQ(MarkOf(t.level->GetDrawing(UT_String("1"))), 1.0);
    EXPECT_EQ(t.level->GetCommon()->GetDrawingCount(), 1u);
    EXPECT_TRUE(used.empty());
    // Nothing was used, so all the content read still belongs to the test.
    for (CPersistentObjBase* content : loaded)
        delete content;
}

struct WriteModeCase
{
    const char* name;
    int write;
    std::vector<double> after;
    // Three in each case: the target's own drawing and the two dropped ones. It stays in the level
    // even where no cell shows it any more.
    std::size_t drawings;
};

class DrawingLevelDropWriteMode : public ::testing::TestWithParam<WriteModeCase>
{};

// The sequence drags X (10), an empty cell and Y (20) onto A A A (1).
TEST_P(DrawingLevelDropWriteMode, places_the_frames_as_the_write_mode_says)
{
    const WriteModeCase& c = GetParam();
    auto source = MarkedLevel("Walk", 2001, {10.0, 20.0}, {0, -1, 1});
    auto sequence = Drag(*source, 0, 3);
    auto target = MarkedLevel("Run", 2002, {1.0}, {0, 0, 0});
    DropSession drop;
    EXPECT_TRUE(drop.Drop(*target, 0, 3, *sequence, WriteMode(c.write)));
    EXPECT_EQ(ShownMarks(*target), c.after);
    EXPECT_EQ(target->GetCommon()->GetDrawingCount(), c.drawings);
}

// The insert puts three cells before the old three. The overwrite replaces them, and the
// drawings-only mode leaves them as they are. The dropped "1" meets the target's "1" in each case
// and takes a free name, so the mark 1 stays where the old cells stay.
INSTANTIATE_TEST_SUITE_P(
    DrawingLevelDrop, DrawingLevelDropWriteMode,
    ::testing::Values(WriteModeCase{"insert", DD_DropMode::eInsert, {10.0, -1.0, 20.0, 1.0, 1.0, 1.0}, 3},
                      // The empty frame blanks the cell it lands on.
                      WriteModeCase{"overwrite", DD_DropMode::eOverwrite, {10.0, -1.0, 20.0}, 3},
                      WriteModeCase{"drawings_only", DD_DropMode::eDrawingsOnly, {1.0, 1.0, 1.0}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// The frame again, through its stored form: a sequence owns its frames.
CPersistentObjBase* FrameCopy(const CPersistentObjBase* frame)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    frame->Store(out);
    // Writing leaves the position at the end, so it goes back to the start before the frame is
    // read.
    mem.Seek(0);
    CPersistentStore in(&mem, false);
    auto* copy = new DD_DragFrame;
    copy->Load(in);
    return copy;
}

} // namespace

TEST(DrawingLevelDrop, content_replaced_by_a_later_frame_stays_for_frames_that_refer_to_it)
{
    // Walk's "1" (10) twice, the second frame a reference to the first's
    // drawing; between them Jump's "1" (20) replaces what the first placed.
    auto walk = MarkedLevel("Walk", 2001, {10.0}, {0, 0});
    auto jump = MarkedLevel("Jump", 2003, {20.0}, {0});
    // One list for both drags, so that the registered objects of the two levels can be told apart
    // once their frames are mixed in one sequence.
    DB_RegisterObjList dragged;
    std::unique_ptr<DD_DragSequence> walked(walk->CreateSequence(0, 2, dragged, DD_DragMode(), 1, nullptr));
    std::unique_ptr<DD_DragSequence> jumped(jump->CreateSequence(0, 1, dragged, DD_DragMode(), 1, nullptr));
    DD_DragSequence sequence;
    sequence.AddFrame(FrameCopy(walked->GetFrame(0)), true);
    sequence.AddFrame(FrameCopy(jumped->GetFrame(0)), true);
    // This frame holds only a reference to the drawing of the first one, which therefore has to
    // come earlier in the sequence.
    sequence.AddFrame(FrameCopy(walked->GetFrame(1)), true);
    sequence.SetOffset(new DD_DragOffset(0));

    DD_DropMode mode = WriteMode(DD_DropMode::eOverwrite);
    // All three frames name their drawing "1", so with the replacing mode they compete for a
    // single drawing.
    mode.SetNameConflictMode(1);
    auto run = MarkedLevel("Run", 2002, {}, {});
    auto fly = MarkedLevel("Fly", 2004, {}, {});
    DropSession drop;
    ASSERT_TRUE(drop.Drop(*run, 0, 3, sequence, mode));
    // The second level reads the first frame's drawing again from the registry.
    ASSERT_TRUE(drop.Drop(*fly, 0, 3, sequence, mode));
    // The three cells show the same drawing, so the marks are equal and tell which content was put
    // in last. Run ends with Jump's 20. Fly ends with 10, which it can only get if the content
    // replaced in Run is still there.
    EXPECT_EQ(ShownMarks(*run), (std::vector<double>{20.0, 20.0, 20.0}));
    EXPECT_EQ(ShownMarks(*fly), (std::vector<double>{10.0, 10.0, 10.0}));
}

TEST(DrawingLevelDrop, content_a_template_update_replaces_stays_for_later_levels_of_the_drop)
{
    // Walk's "1" (10) comes from template 8 at its drawing 5, and so does
    // Jump's "2" (20), which updates what the drop placed.
    auto walk = MarkedLevel("Walk", 2001, {10.0}, {0});
    walk->GetDrawing(0u)->SetTemplateId(UT_Id(5), UT_Id(8), UT_Id(1));
    auto walked = Drag(*walk, 0, 1);
    auto jump = MarkedLevel("Jump", 2003, {0.0, 20.0}, {1});
    // Same template and drawing as Walk's, but version 2, which makes it an update of what the
    // first drop places.
    jump->GetDrawing(0u)->SetTemplateId(UT_Id(5), UT_Id(8), UT_Id(2));
    auto jumped = Drag(*jump, 0, 1);

    auto run = MarkedLevel("Run", 2002, {}, {});
    auto fly = MarkedLevel("Fly", 2004, {}, {});
    DD_DropMode dropMode = WriteMode(DD_DropMode::eOverwrite);
    // Source 2 takes the identity from the frames. Without it the placed drawing would not carry
    // template 8 and drawing 5, and the query below would find no match.
    dropMode.SetTemplateSource(2);
    DropSession drop;
    ASSERT_TRUE(drop.Drop(*run, 0, 1, *walked, dropMode));

    // Remembered before the update, since afterwards the level no longer leads to this object.
    GR_DrawingObj* placed = run->GetDrawing(UT_String("1"))->GetLoadedDrawingObj();
    DD_DropMode mode;
    mode.SetTemplateSource(UT_Id(8), UT_Id(2));
    DD_DrawingUpdateInfoCol col(UT_String("Jump"), DD_DrawingUpdateInfoCol::eById);
    run->QueryUpdateDrawings(*jumped, mode, col);
    // The second sequence was dragged with its own list and is read with its own as well. The
    // banks, in contrast, are those of the drop, so that the replaced content is kept for its
    // later levels.
    DB_RegisterObjList again;
    std::set<CPersistentObjBase*> loaded;
    std::set<CPersistentObjBase*> used;
    ASSERT_TRUE(run->UpdateDrawings(*jumped, drop.banks, again, mode, col, loaded, used, 1));
    EXPECT_EQ(MarkOf(run->GetDrawing(UT_String("1"))), 20.0);
    // The replaced drawing lives with the drop's banks until the drop ends.
    DD_SharedCellsBank* global = drop.banks.FindBank(UT_String("<*GlobalBank*>"));
    ASSERT_NE(global, nullptr);
    // Asking whether the bank holds the object takes it out, so it is put back right after, before
    // the next drop reads it again.
    const bool kept = global->TakeUnplaced(placed);
    EXPECT_TRUE(kept);
    if (kept)
        global->KeepUnplaced(placed);

    // A later level of the same drop reads Walk's drawing again from the registry.
    ASSERT_TRUE(drop.Drop(*fly, 0, 1, *walked, dropMode));
    EXPECT_EQ(ShownMarks(*fly), (std::vector<double>{10.0}));
    // Used content belongs to the level by now; only the rest is deleted here.
    for (CPersistentObjBase* content : loaded)
        if (!used.count(content))
            delete content;
}

TEST(DrawingLevelDrop, a_merge_may_take_apart_only_what_one_frame_of_a_drop_read_once_uses)
{
    // The first drawing is used by one frame, the second by two. The fourth frame lies past the
    // count of three.
    auto source = MarkedLevel("Walk", 2001, {10.0, 20.0, 30.0}, {0, 1, 1, 2});
    auto sequence = Drag(*source, 0, 4);
    RecordingModifier modifier;
    AS_DSLevelModifierAbstract::_instance = &modifier;
    struct Case
    {
        const char* name;
        bool readOnce;
        bool pegs;
        std::vector<bool> spare;
    };
    // Frame 0 alone may be taken apart, as no other frame uses its drawing; frames 1 and 2 share
    // theirs. If more sequences follow, or the peg functions still read the content, nothing may
    // be.
    const Case cases[] = {
        {"one sequence: the drawing of frame 0 alone", true, false, {true, false, false}},
        {"later sequences may read the same objects", false, false, {false, false, false}},
        {"the peg functions read after the cells", true, true, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = MarkedLevel("Run", 2002, {1.0}, {0, 0, 0, 0});
        // The modifier serves all cases, so the calls of the case before are removed.
        modifier.calls.clear();
        DropSession drop;
        // Has to be set before the drop, which decides for each frame whether its content is
        // spare.
        drop.banks.SetReadOnce(c.readOnce);
        DD_DropMode mode = WriteMode(DD_DropMode::eMergeDrawings);
        mode.SetAllPegFunctions(c.pegs);
        drop.Drop(*target, 0, 3, *sequence, mode);
        ASSERT_EQ(modifier.calls.size(), 3u) << "the frame past the count is not merged";
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(modifier.calls[i].mark, i == 0 ? 10.0 : 20.0);
            EXPECT_EQ(modifier.calls[i].spare, c.spare[i]) << "frame " << i;
        }
    }
    AS_DSLevelModifierAbstract::_instance = nullptr;
}
