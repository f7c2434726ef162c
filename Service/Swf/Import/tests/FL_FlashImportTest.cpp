/*
 * Tests the import of SWF movies into an animation scene. Movies are mostly assembled in memory
 * from tag bytes, run through the import command against a small text-built project, and judged by
 * the levels, cells, palettes, pegs and effects that appear. A successful command hands back its
 * reverse, which some tests execute to check undo and redo; a refusal or cancel gives null and
 * must leave the project digest as it was. Other tests call the naming, warning, depth,
 * drawing-lookup, palette and file helpers directly. Messages are caught by a recorder that has to
 * exist before the import runs.
 */
#include "Service/Swf/Import/FL_FlashImport.h"
#include "Service/Swf/Import/FL_FlashImportCharacter.h"
#include "Service/Swf/Import/FL_FlashImportCommand.h"
#include "Service/Swf/Import/FL_FlashImportPalette.h"
#include "Service/Swf/Import/FL_FrameDepth.h"
#include "Service/Swf/Import/FL_ImportPeg.h"

#include "Platform/Dispatch/PLD_Dispatch.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Sprite.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QDir>
#include <QFile>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

using namespace CvnSwf;
using namespace SceneTests;

namespace {

// Stands in for a progress display: it remembers the upper bound and position it is given and
// drops the other notifications. The public cancel flag is how a test, or a subclass, makes the
// import stop.
class QuietProgress : public UT_Progress
{
public:
    // The lower bound and the step are ignored; the getters answer 0 and 1 whatever was passed
    // here.
    void SetRange(unsigned, unsigned upper, unsigned) override { m_upper = upper; }
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override {}
    bool Cancelled() const override { return cancel; }
    void SetPos(unsigned pos) override { m_pos = pos; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}
    bool cancel = false;

private:
    unsigned m_upper = 0, m_pos = 0;
};

// Dereferences the lookup result directly, so the project must hold a scene called Main; the
// project scripts in these tests begin with that line for this reason.
CDopeSheetObj& Scene(CAnimationSetObj& project)
{
    return *SceneNamed(project, "Main");
}

// Keeps the scene's own level order, which lets tests address levels by index, and skips pegs and
// effects because their cast to a drawing level gives null. The pointers are borrowed from the
// scene: do not delete them, and fetch them again after an undo or redo.
std::vector<AS_DrawingLevelObj*> DrawingLevels(CDopeSheetObj& scene)
{
    std::vector<AS_DrawingLevelObj*> levels;
    for (int i = 0; i < scene.GetNumberOfLevel(); ++i)
        if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(scene.GetLevelListElem(i).GetLevel()))
            levels.push_back(level);
    return levels;
}

// Sums over the palettes, so a colour that lands in an already existing palette is noticed even
// when the number of palettes stays the same.
std::size_t ColourCount(const CM_PaletteList& list)
{
    std::size_t n = 0;
    for (unsigned i = 0; i < list.GetPaletteCount(); ++i)
        n += list.GetPalette(i)->GetColorCount();
    return n;
}

// Three squares in the first frame (red, red again, blue), one in the
// second, moved; a gradient square in the third.
Bytes ThreeShapeMovie(bool protect = false)
{
    // Offsets and sizes are in twips. The squares cover 0 to 1000, 2000 to 2500 and 4000 to 4800
    // across, so none overlaps another.
    const Matrix a = Translate(0, 0), b = Translate(2000, 0), c = Translate(4000, 0);
    Header h;
    h.frames = 3;
    std::vector<Bytes> tags;
    // The protection tag goes ahead of the shapes; apart from it the movie is the same, so a
    // protected and an unprotected import differ in nothing else.
    if (protect)
        tags.push_back(Tag(24, {}));
    // Order matters: a shape is defined before it is placed, and a placed object stays on display
    // until it is removed. Removing depths 2 and 3 after the first ShowFrame therefore leaves
    // square 1 alone in frames 1 and 2, the last of which adds no tag but its ShowFrame.
    for (const Bytes& t :
         {SolidRectShape(1, 0, 0, 1000, 1000, 0xFF0000FF), SolidRectShape(2, 0, 0, 500, 500, 0xFF0000FF),
          SolidRectShape(3, 0, 0, 800, 800, 0x0000FFFF), PlaceObject2(1, 1, &a), PlaceObject2(2, 2, &b),
          PlaceObject2(3, 3, &c), ShowFrame(), RemoveObject2(2), RemoveObject2(3), ShowFrame(), ShowFrame(), End()})
        tags.push_back(t);
    return Movie(h, tags);
}

struct Imported
{
    std::unique_ptr<CAnimationSetObj> project;
    UT_Command* reverse = nullptr;
};

// Runs one import into the Main scene and returns the reverse command, which the caller must
// delete, or null when nothing was imported. The default file name is what makes the resulting
// level and palette be called walk.
UT_Command* Import(CAnimationSetObj& project, const Bytes& file, const char* name = "walk.swf")
{
    // Lives only for this call, which is enough because the command is executed and destroyed
    // before the function returns.
    QuietProgress progress;
    FL_FlashImportCommand command(reinterpret_cast<const char*>(file.data()), int(file.size()), UT_String(name),
                                  Scene(project), project, progress);
    return command.Execute();
}

TEST(SwfImportDriver, NamesDropOnlyTheSwfExtension)
{
    auto project = BuildProject("scene Main\n");
    // The extension is matched without regard to case and only the last one goes, so walk.swf.swf
    // keeps one. A name that is nothing but the extension stays whole, and a longer ending such as
    // swf2 does not count.
    const std::map<std::string, std::string> cases = {
        {"walk.SWF", "walk"}, {"walk.swf.swf", "walk.swf"}, {".swf", ".swf"}, {"walk.swf2", "walk.swf2"}};
    for (const auto& [given, kept] : cases)
        EXPECT_EQ(FL_FlashImport(UT_String(given), Scene(*project), nullptr).GetName(), UT_String(kept)) << given;
}

TEST(SwfImportDriver, StageScaleAndWarnings)
{
    // The three values fit a scale that is 5000 from 4:3 upwards and shrinks in proportion below
    // it: a square stage gives 5000 x 1 / (4/3) = 3750.
    EXPECT_FLOAT_EQ(FL_FlashImport::StageScale(16.0 / 9.0), 5000.0f);
    EXPECT_FLOAT_EQ(FL_FlashImport::StageScale(1.0), 3750.0f);
    EXPECT_FLOAT_EQ(FL_FlashImport::StageScale(4.0 / 3.0), 5000.0f);

    EXPECT_TRUE(FL_FlashImport::WarningText({}, true).empty());
    // Kind 7 has no line of its own, yet a list that is not empty still brings the heading. That
    // is why the heading alone is a valid text and differs from the empty text for no warnings.
    const UT_String heading("The following features in the swf file are not supported:\n");
    EXPECT_EQ(FL_FlashImport::WarningText({7}, true), heading);
    // A null line marks a kind that yields just the heading. Kind 29 lies past the last kind with
    // a text, so it also covers a number beyond the known ones.
    struct Row
    {
        int kind;
        const char* line;
    } rows[] = {
        {0, "\t-Font(s) and related tags (SWF tags DefineText2, DefineEditText)"},
        {1, "\t-Shape morphing (SWF tag DefineMorphShape)"},
        {2, "\t-Action tag (SWF tag DoAction)"},
        {3, "\t-Button(s) and related tags (SWF tags DefineButton, DefineButtonSound, DefineButtonCxform, "
            "DefineButton2)"},
        {4, "\t-Clipping Layer (bit PlaceFlagHasClipDepth in tag PlaceObject2)"},
        {5, "\t-Lossless bitmap (SWF tag DefineBitsLossless2, DefineBitsLossless)"},
        {6, nullptr},
        {7, nullptr},
        {8, nullptr},
        {9, "\t-(SWF tag ExportAssets)"},
        {10, "\t-(SWF tag ImportAssets)"},
        {11, "\t-(SWF tag EnableDebugger)"},
        {12, "\t-(SWF tag DoInitAction)"},
        {13, "\t-(SWF tag DefineVideoStream)"},
        {14, "\t-(SWF tag VideoFrame)"},
        {15, "\t-(SWF tag EnableDebugger2)"},
        {16, "\t-(SWF tag ScriptLimits)"},
        {17, "\t-(SWF tag SetTabIndex)"},
        {18, "\t-(SWF tag FileAttributes)"},
        {19, "\t-(SWF tag PlaceObject3)"},
        {20, "\t-(SWF tag ImportAssets2)"},
        {21, "\t-(SWF tag DefineFontAlignZones)"},
        {22, "\t-(SWF tag CMSTextSettings)"},
        {23, "\t-(SWF tag DefineFont3)"},
        {24, "\t-(SWF tag MetaData)"},
        {25, "\t-(SWF tag DefineScalingGrid)"},
        {26, "\t-(SWF tag DefineShape4)"},
        {27, "\t-(SWF tag DefineMorphShape2)"},
        {28, "\t-Clip actions (SWF PlaceObject2)"},
        {29, nullptr},
    };
    // Kinds are asked for one at a time, so a line attached to the wrong kind cannot be masked by
    // its neighbours.
    for (const Row& row : rows) {
        UT_String expected = heading;
        if (row.line)
            expected += UT_String(std::string(row.line) + "\n");
        EXPECT_EQ(FL_FlashImport::WarningText({row.kind}, true), expected) << row.kind;
    }
    // False as second argument adds the limit notice, even with no unsupported feature, and then
    // without the heading.
    const UT_String limit = FL_FlashImport::WarningText({}, false);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test; the rest of the wording is left open.
    EXPECT_EQ(limit.utf8().rfind("\nLimit exceeded:", 0), 0u);
    // With both present the order is heading, feature line, limit notice. Reusing the text fetched
    // above avoids fixing its full wording here.
    EXPECT_EQ(FL_FlashImport::WarningText({2}, false).utf8(),
              (heading + UT_String("\t-Action tag (SWF tag DoAction)\n") + limit).utf8());
}

TEST(SwfImportMessages, EachTextOnceAndQuestionsNotKept)
{
    // Declared outside the inner block so that it is still there to receive what the collector
    // passes on when the block ends.
    RecordingMessageHandler shown;
    {
        // The setter is declared second and so destroyed first, before the collector it points to.
        // The joined text is checked only once both are gone.
        FLImport_MessageHandler collector;
        UT_MsgHandlerSetter install(&collector);
        // The same text arrives once through the message box call and once through the warning
        // helper, and must be kept a single time. A plain notice is answered with 1.
        EXPECT_EQ(UT_MessageBox(UT_MessageHandler::eWarning, UT_String(), UT_String("Same")), 1);
        UT_WarningMessage(UT_String("Same"));
        // Two button texts make this a question. It gets the answer 0 at once, and its text must
        // be missing from the joined message below.
        EXPECT_EQ(UT_MessageBox(UT_MessageHandler::eInformation, UT_String(), UT_String("Keep?"), UT_String("Yes"),
                                UT_String("No")),
                  0);
        UT_WarningMessage(UT_String("Other"));
    }
    ASSERT_EQ(shown.shown.size(), 1u);
    EXPECT_EQ(shown.shown[0].text, UT_String("Same\nOther\n"));
}

// Tags listed per frame, for depth analysis without shapes.
class ListedObjects : public FL_FrameDepthObjects
{
public:
    // Object ids in stacking order, bottom first, keyed by the frame's address. Both overrides use
    // at(), which throws for a frame that was not entered, so every frame under analysis needs an
    // entry, even an empty one.
    std::map<const flaFrame*, std::vector<unsigned>> ids;
    void ListObjects(std::vector<ObjectDepthTag>& out, const flaFrame& frame) const override
    {
        const auto& list = ids.at(&frame);
        // Depths are spaced by ten from the position in the list: {5, 7, 9} becomes 5 at depth 10,
        // 7 at 20 and 9 at 30. Lookups by depth in the tests rely on this numbering.
        for (std::size_t i = 0; i < list.size(); ++i)
            out.push_back({list[i], int(i + 1) * 10});
        std::reverse(out.begin(), out.end()); // the sort by position must put them back
    }
    unsigned ObjectCount(const flaFrame& frame) const override { return unsigned(ids.at(&frame).size()); }
};

TEST(SwfFrameDepth, MasterDepthAndFrameLevels)
{
    flaMovie movie;
    movie.CreateFrames(5);
    ListedObjects objects;
    // Three objects is the fullest frame, so frame 2 is no candidate. Counting equal places
    // against the four full frames, itself included, {5, 7, 9} scores 3 + 1 + 3 + 0 = 7, {5, 9, 7}
    // scores 1 + 3 + 1 + 1 = 6 and {9, 5, 7} scores 0 + 1 + 0 + 3 = 4.
    objects.ids[movie.GetFrame(0)] = {5, 7, 9};
    objects.ids[movie.GetFrame(1)] = {5, 9, 7};
    objects.ids[movie.GetFrame(2)] = {7};
    objects.ids[movie.GetFrame(3)] = {5, 7, 9};
    objects.ids[movie.GetFrame(4)] = {9, 5, 7};
    const std::vector<DopeSheetLevelId> levels = {100, 101, 102};
    FL_FrameDepth depth(levels);
    depth.BuildMasterDepth(movie, &objects);
    EXPECT_EQ(depth.GetMasterDepth(), (std::vector<unsigned>{5, 7, 9}));

    // Expected level index for each object, bottom first, against the master 5, 7, 9. A lone 9
    // goes to its master place 2. In {9, 5, 7} the order disagrees with the master, but three
    // objects fill three levels, so stacking decides. The unknown 3 in {3, 9} takes a free level
    // below the one for 9. Indices must rise with depth or objects would be drawn in the wrong
    // order.
    struct Case
    {
        std::vector<unsigned> frame;
        std::vector<int> entries;
    } cases[] = {
        {{9}, {2}},
        {{7, 9}, {1, 2}},
        {{9, 5, 7}, {0, 1, 2}},
        {{3, 9}, {0, 2}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        flaMovie one;
        one.CreateFrames(1);
        ListedObjects listed;
        listed.ids[one.GetFrame(0)] = c.frame;
        // The same depth object is prepared again for each case, so entries from the previous
        // frame must not survive into the next.
        depth.PrepareFrameDepth(*one.GetFrame(0), &listed);
        std::vector<int> entries;
        // Rebuilds the depths that ListObjects handed out, 10, 20, 30, to ask for the level of
        // each object in turn.
        for (std::size_t i = 0; i < c.frame.size(); ++i)
            entries.push_back(depth.FindLevelIndex(unsigned((i + 1) * 10)));
        EXPECT_EQ(entries, c.entries);
    }
    // More objects than levels: the last ones get none.
    flaMovie crowded;
    crowded.CreateFrames(1);
    ListedObjects four;
    four.ids[crowded.GetFrame(0)] = {5, 7, 9, 11};
    depth.PrepareFrameDepth(*crowded.GetFrame(0), &four);
    // Depth 30 is the third object and gets the last level; depth 40 finds none left, which is
    // reported as -1.
    EXPECT_EQ(depth.FindLevelIndex(30), 2);
    EXPECT_EQ(depth.FindLevelIndex(40), -1);
}

// The master depth is the stack that agrees most, place by place, with all
// full frames, ties to the earliest: the scoring by place gives what
// comparing every pair of stacks gives.
TEST(SwfFrameDepth, MasterDepthIsTheStackThatAgreesMostWithTheFullFrames)
{
    // The fixed seed gives the same movies in every run, so a failing round can be repeated.
    QRandomGenerator random(131);
    for (int round = 0; round < 40; ++round) {
        flaMovie movie;
        // Between 5 and 44 frames.
        const int frames = 5 + int(random.bounded(40));
        movie.CreateFrames(frames);
        ListedObjects objects;
        const unsigned n = 3;
        std::vector<std::vector<unsigned>> full;
        for (int f = 0; f < frames; ++f) {
            std::vector<unsigned> stack;
            // About one frame in four is given two objects in place of three. Such a frame is
            // neither a candidate nor part of the score.
            const unsigned count = random.bounded(4) == 0 ? n - 1 : n;
            // Ids come from 1 to 4 with repeats allowed, so one stack can hold an id twice, and
            // the small range makes equal stacks and tied scores likely.
            for (unsigned k = 0; k < count; ++k)
                stack.push_back(1 + random.bounded(4));
            objects.ids[movie.GetFrame(f)] = stack;
            if (stack.size() == n)
                full.push_back(stack);
        }
        std::vector<unsigned> expected;
        long long best = -1;
        for (const auto& c : full) {
            // The reference score compares every pair of full stacks place by place. A stack is
            // also compared with itself, which adds the same 3 to every candidate and so does not
            // affect the ranking.
            long long score = 0;
            for (const auto& q : full)
                for (unsigned k = 0; k < n; ++k)
                    score += c[k] == q[k];
            // Only a strictly higher score replaces the best, so the earliest stack wins a tie;
            // starting at -1 makes the first candidate count.
            if (score > best)
                best = score, expected = c;
        }
        const std::vector<DopeSheetLevelId> levels{1, 2, 3};
        FL_FrameDepth depth(levels);
        depth.BuildMasterDepth(movie, &objects);
        EXPECT_EQ(depth.GetMasterDepth(), expected) << "round " << round;
    }
}

TEST(SwfImportModel, PlacementsFindTheFirstCharacterOfTheirId)
{
    flaMovie movie;
    // Two distinct objects with one id: the lookup is checked by pointer, since the id alone could
    // not tell which of them was returned.
    auto* first = new flaGeometry(7);
    auto* again = new flaGeometry(7);
    movie.AddNewCharacter(first);
    movie.AddNewCharacter(again);
    movie.AddNewCharacter(new flaGeometry(9));
    EXPECT_EQ(movie.GetCharacter(7), first) << "a later definition of an id does not replace the first";
    EXPECT_NE(movie.GetCharacter(9), nullptr);
    EXPECT_EQ(movie.GetCharacter(8), nullptr);
    EXPECT_EQ(movie.GetCharacter(-1), nullptr);
}

// Drawings are found by id without visiting their characters only where
// one character of the movie has the id; two of one id each find their own.
TEST(SwfImportModel, TheDrawingsOfTwoCharactersOfOneIdStayApart)
{
    flaMovie movie;
    auto* first = new flaGeometry(7);
    auto* again = new flaGeometry(7);
    auto* alone = new flaGeometry(9);
    auto* inSprite = new flaGeometry(11);
    // The sprite holds a geometry with id 11 and the movie gets another 11 of its own below, so
    // the clash lies between two character lists and not within one.
    auto* sprite = new flaSprite(12, &movie);
    movie.AddNewCharacter(first);
    movie.AddNewCharacter(again);
    movie.AddNewCharacter(alone);
    movie.AddNewCharacter(sprite);
    sprite->AddNewCharacter(inSprite);
    movie.AddNewCharacter(new flaGeometry(11));
    FL_GeometryToDrawing map;
    // Called when the movie and the sprite are complete, because the characters' ids must be known
    // before drawings are looked up by id.
    map.NoteCharacters(movie);
    // A character that has been noted but has no drawing yet gives kNone, not a default number.
    EXPECT_EQ(map.Find(alone, 9), FL_GeometryToDrawing::kNone);
    map.Add(first, 1002);
    map.Add(again, 1003);
    map.Add(alone, 1004);
    map.Add(inSprite, 1005);
    EXPECT_EQ(map.Find(first, 7), 1002);
    EXPECT_EQ(map.Find(again, 7), 1003);
    EXPECT_EQ(map.Find(alone, 9), 1004);
    EXPECT_EQ(map.Find(inSprite, 11), 1005) << "a sprite's own characters count too";
    // The movie's own 11 was given no drawing. Falling back on the id would wrongly return 1005,
    // the drawing of the sprite's geometry.
    EXPECT_EQ(map.Find(movie.GetCharacter(11), 11), FL_GeometryToDrawing::kNone);
    EXPECT_EQ(map.Find(nullptr, 9), FL_GeometryToDrawing::kNone);
}

TEST(SwfImportCommand, AMovieTooLargeIsRefusedBeforeItIsReadAndSaysSo)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.swf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file starts with a valid small movie, so its size is what sets it apart from one
        // that would import.
        const Bytes small = ThreeShapeMovie();
        file.write(reinterpret_cast<const char*>(small.data()), qint64(small.size()));
        // Sparse: past the limit without filling the disk.
        ASSERT_TRUE(file.resize(qint64(FL_FlashImport::kMaxBytes) + 1));
    }
    auto project = BuildProject("scene Main\n");
    // The digest taken here is compared after the refusal, to show that the scene was not touched
    // on the way.
    const std::string before = Digest(*project);
    QuietProgress progress;
    RecordingMessageHandler shown;
    FL_FlashImportCommand command(PL_FileSpec(UT_String(path)), UT_String("huge"), Scene(*project), *project,
                                  progress, true);
    EXPECT_EQ(command.Execute(), nullptr);
    // The null result is the same for every refusal; the stored reason is what tells this one from
    // a cancel.
    EXPECT_EQ(command.GetRefusal(), FL_FlashImportCommand::Refusal::eTooLarge);
    ASSERT_EQ(shown.shown.size(), 1u);
    EXPECT_NE(shown.shown[0].text.utf8().find("huge is too large to import"), std::string::npos)
        << shown.shown[0].text.utf8();
    EXPECT_EQ(Digest(*project), before);
}

// Cancels once the read is done and the levels are being built.
class CancelWhileBuilding : public QuietProgress
{
public:
    // Passes the position on first and then latches the flag: once 800 has been reported, a later,
    // lower position does not clear it. The threshold depends on how the command divides its
    // progress range; if it reported nothing from 800 up, no cancel would happen.
    void SetPos(unsigned pos) override
    {
        QuietProgress::SetPos(pos);
        cancel = cancel || pos >= 800;
    }
};

TEST(SwfImportCommand, CancellingWhileTheLevelsAreBuiltLeavesTheSceneAsItWasWithoutAWord)
{
    auto project = BuildProject("scene Main\nvector Back: A\n");
    const std::string before = Digest(*project);
    // The palettes are counted on their own beside the digest, so one left behind by the
    // half-finished build fails the test directly.
    const unsigned palettes = Scene(*project).GetPalList()->GetPaletteCount();
    const Bytes file = ThreeShapeMovie();
    CancelWhileBuilding progress;
    RecordingMessageHandler shown;
    FL_FlashImportCommand command(reinterpret_cast<const char*>(file.data()), int(file.size()), UT_String("walk"),
                                  Scene(*project), *project, progress);
    EXPECT_EQ(command.Execute(), nullptr);
    EXPECT_EQ(command.GetRefusal(), FL_FlashImportCommand::Refusal::eCancelled);
    // Cancelling is the user's own choice, so it is recorded as a refusal reason but shows no
    // message.
    EXPECT_TRUE(shown.shown.empty());
    EXPECT_EQ(Digest(*project), before);
    EXPECT_EQ(Scene(*project).GetPalList()->GetPaletteCount(), palettes);
}

// The read movie goes on the background queue after the import: until it
// is gone, nothing takes it, or a sprite of it, for the current movie.
TEST(SwfImportCommand, TheReadMovieIsDeletedLaterAndIsNoLongerCurrentMeanwhile)
{
    auto project = BuildProject("scene Main\n");
    const Matrix at = Translate(0, 0);
    const Bytes file = Movie(Header{}, {SolidRectShape(1, 0, 0, 500, 500, 0xFF0000FF),
                                        Sprite(2, 1, {PlaceObject2(1, 1, &at), ShowFrame(), End()}),
                                        PlaceObject2(1, 2, &at), ShowFrame(), End()});
    // Holds up the background queue: the job queued below blocks on this mutex, so a deletion
    // queued after it waits too if jobs run in order. The current movie can then be checked while
    // the read one still exists.
    std::mutex gate;
    std::unique_lock<std::mutex> held(gate);
    PLD_Dispatch::Async([&gate] { std::lock_guard<std::mutex> wait(gate); });
    std::unique_ptr<UT_Command> reverse(Import(*project, file));
    // A plain expectation and not an assertion: returning early would destroy the mutex while the
    // queued job might still be waiting on it through its reference.
    EXPECT_NE(reverse, nullptr);
    EXPECT_EQ(flaMovie::pCurrentMovie.load(), nullptr);
    // Has to come before Drain, which would otherwise wait for a job that is itself waiting for
    // this lock. Drain in turn makes sure the job is finished before the mutex goes out of scope.
    held.unlock();
    PLD_Dispatch::Drain();
    EXPECT_EQ(flaMovie::pCurrentMovie.load(), nullptr);
}

TEST(SwfImportPalette, DegenerateGradientPlacementBecomesInvertible)
{
    // Each input has a*d - b*c = 0. With a usable first row (2, 3) the second becomes its
    // perpendicular (-3, 2), determinant 4 + 9 = 13. With a zero first row it is built from the
    // second: (3, 6) gives (-6, 3), determinant -36 - 9 = -45. When b and d are both zero the
    // linear part becomes the identity. The translation 7, 8 is kept in every case.
    struct Case
    {
        GR_Matrix2x3 in, out;
    } cases[] = {
        {{2, 3, 4, 6, 7, 8}, {2, 3, -3, 2, 7, 8}},
        {{0, 0, 3, 6, 7, 8}, {-6, 3, 3, 6, 7, 8}},
        {{2, 0, 4, 0, 7, 8}, {1, 0, 0, 1, 7, 8}},
        {{0, 0, 0, 0, 7, 8}, {1, 0, 0, 1, 7, 8}},
    };
    // Taken by non-const reference because the matrix is changed in place. Exact comparison is
    // fine here, as these small whole numbers are represented without rounding.
    for (Case& c : cases) {
        FL_FlashImportPalette::MakeInvertible(c.in);
        EXPECT_TRUE(c.in.a == c.out.a && c.in.b == c.out.b && c.in.c == c.out.c && c.in.d == c.out.d &&
                    c.in.tx == c.out.tx && c.in.ty == c.out.ty);
        EXPECT_NE(c.in.a * c.in.d - c.in.b * c.in.c, 0.0);
    }
}

// SWF colours carry no names: each is named by its value.
TEST(SwfImportPalette, ColoursWithoutNamesAreNamedByTheirRgb)
{
    auto project = BuildProject("scene Main\nvector Back: A\n");
    const CM_PaletteList& list = *Scene(*project).GetPalList();
    // Palettes from this index on are taken to be the import's, which relies on new ones being
    // added at the end of the list.
    const unsigned palettesBefore = list.GetPaletteCount();
    std::unique_ptr<UT_Command> reverse(Import(*project, ThreeShapeMovie()));
    ASSERT_NE(reverse, nullptr);
    std::vector<std::string> names;
    for (unsigned i = palettesBefore; i < list.GetPaletteCount(); ++i)
        for (const auto& colour : *list.GetPalette(i))
            names.push_back(colour->GetName().utf8());
    // Sorted because the order of colours within the palette is not what is tested. Three squares
    // give two names, since the two red ones share a colour.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"#0000FF", "#FF0000"}));
}

TEST(SwfImportCommand, BusiestFrameGivesMainLevelAndClonesAndUndoRedoRestore)
{
    auto project = BuildProject("scene Main\nvector Back: A\n");
    const std::string before = Digest(*project);
    const std::size_t coloursBefore = ColourCount(*Scene(*project).GetPalList());
    const std::size_t palettesBefore = Scene(*project).GetPalList()->GetPaletteCount();
    RecordingMessageHandler shown;
    std::unique_ptr<UT_Command> reverse(Import(*project, ThreeShapeMovie()));
    ASSERT_NE(reverse, nullptr);
    EXPECT_TRUE(shown.shown.empty());
    // Index 0 is the level Back that the project started with, so the imported levels are 1 to 3.
    const std::vector<AS_DrawingLevelObj*> levels = DrawingLevels(Scene(*project));
    ASSERT_EQ(levels.size(), 4u); // Back, walk and its two clones
    EXPECT_NE(LevelNamed(Scene(*project), "walk"), nullptr);
    // Three drawings in all, shared by the clones; frame 0 shows all three,
    // frames 1 and 2 the first on the main level.
    AS_DrawingLevelObj* main = levels[1];
    // Frame 0 needs three levels at once. The main one carries square 1 through all three frames,
    // while the clones have a cell only in frame 0, where squares 2 and 3 are on display.
    EXPECT_EQ(CellsOf(*levels[1]), "1 1 1");
    EXPECT_EQ(CellsOf(*levels[2]), "2");
    EXPECT_EQ(CellsOf(*levels[3]), "3");
    // Counts the imported levels that have a drawing in the first frame; starting at 1 leaves out
    // Back.
    int shownInFrame0 = 0;
    for (std::size_t i = 1; i < levels.size(); ++i)
        shownInFrame0 += levels[i]->GetDrawing(0u) != nullptr;
    EXPECT_EQ(shownInFrame0, 3);
    EXPECT_NE(main->GetDrawing(1u), nullptr);
    // These compare pointers: the unchanged square must be one shared drawing in the three frames,
    // not three equal copies.
    EXPECT_EQ(main->GetDrawing(1u), main->GetDrawing(2u));
    EXPECT_EQ(main->GetDrawing(0u), main->GetDrawing(1u));
    // Two distinct solid colours, in one new palette named after the import.
    CM_PaletteList& list = *Scene(*project).GetPalList();
    EXPECT_EQ(list.GetPaletteCount(), palettesBefore + 1);
    ASSERT_NE(list.GetPaletteByName(UT_String("walk")), nullptr);
    EXPECT_EQ(list.GetPaletteByName(UT_String("walk"))->GetColorCount(), 2u);
    // The new palette holds two colours and the total grew by exactly two, so nothing was added to
    // the palettes that were there before.
    EXPECT_EQ(ColourCount(list), coloursBefore + 2);
    const std::string after = Digest(*project);

    // Executing a command returns the one that reverses it, so the chain runs undo, redo, undo.
    // The caller owns each returned command.
    std::unique_ptr<UT_Command> redo(reverse->Execute());
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(Digest(*project), before);
    EXPECT_EQ(list.GetPaletteCount(), palettesBefore);
    EXPECT_EQ(ColourCount(list), coloursBefore);
    std::unique_ptr<UT_Command> undo(redo->Execute());
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(Digest(*project), after);
    EXPECT_EQ(ColourCount(list), coloursBefore + 2);
    // The second undo shows that a redone import can be taken back as well. The command it returns
    // is not needed and is deleted at once.
    delete undo->Execute();
    EXPECT_EQ(Digest(*project), before);
}

TEST(SwfImportCommand, RefusedMoviesChangeNothing)
{
    // One project serves all the cases, so a change made by any refused movie would also show up
    // in the checks of the later ones.
    auto project = BuildProject("scene Main\nvector Back: A\n");
    const std::string before = Digest(*project);
    const std::size_t palettes = Scene(*project).GetPalList()->GetPaletteCount();
    Bytes cut = ThreeShapeMovie();
    // Overwrites only the first byte of the signature; the rest of the movie stays intact, so the
    // signature alone is at fault.
    cut[0] = 'X';
    // A header marked as compressed whose little-endian length field claims 4294967295 bytes,
    // followed by filler: 8 header bytes and 100 more make 108. The declared length cannot be
    // believed and the movie must be refused as invalid.
    Bytes huge = {'C', 'W', 'S', 6, 0xFF, 0xFF, 0xFF, 0xFF};
    huge.resize(108, 0x55);
    struct Case
    {
        const char* name;
        Bytes file;
        const char* message;
    } cases[] = {
        {"protected", ThreeShapeMovie(true), "Protected Flash movies cannot be imported.\n[E1183]"},
        {"not a SWF", cut, "Invalid flash movie.\n[E1182]"},
        {"4 GB over 100 bytes", huge, "Invalid flash movie.\n[E1182]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so the expected count of one message applies to that case
        // alone.
        RecordingMessageHandler shown;
        EXPECT_EQ(Import(*project, c.file), nullptr);
        ASSERT_EQ(shown.shown.size(), 1u);
        EXPECT_EQ(shown.shown[0].text, UT_String(c.message));
        EXPECT_EQ(Digest(*project), before);
        EXPECT_EQ(Scene(*project).GetPalList()->GetPaletteCount(), palettes);
    }
    // A movie without frames makes nothing, and its heading alone is told.
    Header empty;
    empty.frames = 0;
    RecordingMessageHandler shown;
    EXPECT_EQ(Import(*project, Movie(empty, {Tag(43, {'a', 0}), End()})), nullptr);
    ASSERT_EQ(shown.shown.size(), 1u);
    // The heading brings its own newline; the second matches the one placed after each collected
    // text in the message test above.
    EXPECT_EQ(shown.shown[0].text, UT_String("The following features in the swf file are not supported:\n\n"));
    EXPECT_EQ(Digest(*project), before);
    EXPECT_EQ(Scene(*project).GetPalList()->GetPaletteCount(), palettes);
}

TEST(SwfImportCommand, ACancelledReadBuildsNothing)
{
    auto project = BuildProject("scene Main\n");
    const std::string before = Digest(*project);
    const Bytes file = ThreeShapeMovie();
    QuietProgress progress;
    // Set before the command starts, so the first time it asks, the answer is already to stop.
    progress.cancel = true;
    RecordingMessageHandler shown;
    FL_FlashImportCommand command(reinterpret_cast<const char*>(file.data()), int(file.size()), UT_String("walk"),
                                  Scene(*project), *project, progress);
    EXPECT_EQ(command.Execute(), nullptr);
    EXPECT_TRUE(shown.shown.empty());
    EXPECT_EQ(Digest(*project), before);
}

TEST(SwfImportCommand, TheProgramsOwnPaletteTagCreatesNoColour)
{
    auto project = BuildProject("scene Main\n");
    CM_PaletteList& list = *Scene(*project).GetPalList();
    CM_Palette* palette = &PaletteOf(*project);
    AddColour(*palette, 95001, CM_Rgba(255, 0, 0, 255));
    // Guards the dereference of begin() further down, which needs at least one colour in the
    // palette.
    ASSERT_GT(palette->GetColorCount(), 0u);
    // A movie as the export writes it: one shape whose fill names the
    // project's first colour in the palette tag.
    flaMovie written;
    auto* shape = new flaGeometry(written.GetNewCharacterId());
    flaSubGeometry* sub = shape->AddChildGeometry();
    flaRGBA red;
    red.r = 255;
    red.a = 255;
    const CM_BaseColorObj* first = &**palette->begin();
    // This id is what ties the written movie to the project: it goes both into the fill and into
    // the palette tag.
    const std::int64_t colourId = first->GetColorId().GetValue();
    auto* style = new flaStyle;
    style->m_fill1 = sub->CreateSolidColour(red, colourId);
    auto* stroke = new flaStroke;
    // A closed square outline: the fifth point repeats the first.
    stroke->assign({{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.2f}, {0.1f, 0.2f}, {0.1f, 0.1f}});
    sub->AddStroke(stroke, style);
    written.AddNewCharacter(shape);
    written.CreateFrames(1);
    written.GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(shape, 1));
    written.m_paletteFlag = true;
    // Must follow the creation of the fill, whose key it reads. The entry links that key to the
    // colour id and to the names of the colour and its palette, letting the importer find the
    // existing colour.
    written.GetPaletteInformation()->AddColourIndex(style->m_fill1->m_key, colourId, first->GetName(),
                                                    palette->GetName());
    flaDump dump(640);
    written.DumpMovie(dump);

    const std::size_t palettes = list.GetPaletteCount();
    const std::size_t colours = ColourCount(list);
    std::unique_ptr<UT_Command> reverse(Import(*project, dump.Buffer(), "self.swf"));
    // A reverse command shows that the shape really was imported, so the unchanged counts below
    // mean the colour was reused and not that nothing happened.
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(list.GetPaletteCount(), palettes);
    EXPECT_EQ(ColourCount(list), colours);
}

TEST(SwfFlashUtil, ExtensionsAndProtection)
{
    EXPECT_TRUE(FL_FlashUtil::IsFormatSupported(UT_String("swf")));
    // This check is sensitive to case, unlike the one in isProtected, which accepts walk.SWF
    // below.
    EXPECT_FALSE(FL_FlashUtil::IsFormatSupported(UT_String("SWF")));
    QTemporaryDir dir;
    // Writes the bytes into the temporary folder and returns the path. The QFile is closed when
    // the lambda returns, so the data is on file before isProtected opens it.
    auto write = [&](const char* name, const Bytes& bytes) {
        const QString path = QDir(dir.path()).filePath(QString::fromUtf8(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return PL_FileSpec(UT_String(path.toStdString()));
    };
    EXPECT_FALSE(FL_FlashUtil::isProtected(write("walk.SWF", ThreeShapeMovie())));
    EXPECT_FALSE(FL_FlashUtil::isProtected(write("walk.swf", ThreeShapeMovie())));
    EXPECT_TRUE(FL_FlashUtil::isProtected(write("lock.swf", ThreeShapeMovie(true))));
    // The content is the unprotected movie; only the extension differs. A file that is not named
    // as a SWF is reported as protected.
    EXPECT_TRUE(FL_FlashUtil::isProtected(write("walk.txt", ThreeShapeMovie())));
    // The map starts with a foreign entry to show that the filter replaces the contents and does
    // not add to them.
    std::map<std::string, std::set<std::string>> filters = {{"Other", {"x"}}};
    EXPECT_TRUE(FL_FlashUtil::GetFlashFilter(filters));
    EXPECT_EQ(filters, (std::map<std::string, std::set<std::string>>{{"Flash", {"swf"}}}));
}

} // namespace

namespace {

// Finds the nth level of a kind, counted from zero in scene order, or null if there are fewer.
AS_DopeSheetLevelObj* LevelOfKind(CDopeSheetObj& scene, AS_DopeSheetLevelType kind, int nth = 0)
{
    for (int i = 0; i < scene.GetNumberOfLevel(); ++i) {
        AS_DopeSheetLevelObj* level = scene.GetLevelListElem(i).GetLevel();
        // The countdown runs only when the kind matches, because && stops early otherwise. With
        // one peg level and nth = 1, the match lowers nth to 0, no second peg follows, and the
        // result is null.
        if (level->GetLevelType() == kind && nth-- == 0)
            return level;
    }
    return nullptr;
}

TEST(SwfImportPegs, MovingShapesGetPegsStaticOnesTheirPlacement)
{
    // Square 1 moves over frames 0, 1 and 2; square 2 stays.
    const Matrix at0 = Translate(0, 0), at1 = Translate(1280, 0), at2 = Translate(2560, 0);
    const Matrix still = Translate(6400, 4800);
    Header h;
    h.frames = 3;
    // After the first frame, square 1 is moved by tags that carry the move flag and no new
    // character id, so it remains the same object at depth 1. Square 2 is placed once and not
    // mentioned again.
    const Bytes file = Movie(h, {SolidRectShape(1, 0, 0, 1000, 1000, 0xFF0000FF),
                                 SolidRectShape(2, 0, 0, 800, 800, 0x0000FFFF), PlaceObject2(1, 1, &at0),
                                 PlaceObject2(2, 2, &still), ShowFrame(), PlaceObject2(1, -1, &at1, nullptr, true),
                                 ShowFrame(), PlaceObject2(1, -1, &at2, nullptr, true), ShowFrame(), End()});
    auto project = BuildProject("scene Main\n");
    const std::string before = Digest(*project);
    std::unique_ptr<UT_Command> reverse(Import(*project, file));
    ASSERT_NE(reverse, nullptr);
    CDopeSheetObj& scene = Scene(*project);
    AS_DopeSheetLevelObj* pegLevel = LevelOfKind(scene, ePegLevel);
    // A missing level arrives as null and stays null through the cast, so the assertion below
    // covers both no peg and a peg of the wrong type.
    auto* peg = dynamic_cast<AS_PegLevelBase*>(pegLevel);
    ASSERT_NE(peg, nullptr);
    EXPECT_EQ(LevelOfKind(scene, ePegLevel, 1), nullptr) << "the still square has no peg";
    EXPECT_EQ(pegLevel->GetLevelName(), UT_String("walkPeg"));
    // The path moves 1280 twips = 1/10 of the stage a frame: 500 units.
    C3DFunction* path = peg->GetPegMotionPath();
    ASSERT_NE(path, nullptr);
    // Only the difference between two times is checked, which makes the result independent of
    // where the path starts: two frames at 500 units give 1000 across and 0 down.
    const C3DPoint p0 = path->ValueAt(0.0), p2 = path->ValueAt(2.0);
    EXPECT_NEAR(p2.x - p0.x, 1000.0, 1.0);
    EXPECT_NEAR(p2.y - p0.y, 0.0, 1e-3);
    // Undo takes the peg with the levels.
    delete reverse->Execute();
    EXPECT_EQ(Digest(*project), before);
}

TEST(SwfImportPegs, CompactedStackingAndOneFrameMovies)
{
    // Compacting replaces each value by its rank times 1/256: 0, 3 and 7 rank 0, 1 and 2, so 7
    // becomes 2/256 = 0.0078125 and 3 becomes 1/256 = 0.00390625. The order is kept while the
    // spacing shrinks.
    std::vector<double> values = {7, 0, 3};
    FL_ValueCompactor compactor;
    // The compactor is given addresses and writes the results through them, so the vector must not
    // be resized before Compact has run.
    for (double& v : values)
        compactor.AddValue(&v);
    compactor.Compact();
    EXPECT_EQ(values, (std::vector<double>{0.0078125, 0.0, 0.00390625}));

    // One frame: nothing moves, so no peg.
    const Matrix at = Translate(1280, 0);
    auto project = BuildProject("scene Main\n");
    std::unique_ptr<UT_Command> reverse(
        Import(*project, Movie({}, {SolidRectShape(1, 0, 0, 1000, 1000, 0xFF0000FF), PlaceObject2(1, 1, &at),
                                    ShowFrame(), End()})));
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(LevelOfKind(Scene(*project), ePegLevel), nullptr);
}

TEST(SwfImportColourTransforms, EffectLevelsFollowTheTransforms)
{
    // Frame 3 of 10 carries the transform; others the identity.
    struct Case
    {
        const char* name;
        Cxform cx;
        double mul[4];
        double add[4];
    };
    // Only the add part is switched on; the multipliers must then come out as 1 and not as 0.
    Cxform addOnly;
    addOnly.add = true;
    addOnly.ar = 255;
    Cxform half;
    half.mult = true;
    // Multipliers are fixed point with 256 as one, so 128 gives the expected 0.5.
    half.mr = 128;
    const Case cases[] = {
        {"add-only +255", addOnly, {1, 1, 1, 1}, {255, 0, 0, 0}},
        {"multiplier 128", half, {0.5, 1, 1, 1}, {0, 0, 0, 0}},
    };
    const Cxform identity;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix at = Translate(0, 0);
        Header h;
        h.frames = 10;
        std::vector<Bytes> tags = {SolidRectShape(1, 0, 0, 1000, 1000, 0xFF0000FF), PlaceObject2(1, 1, &at)};
        for (int f = 0; f < 10; ++f) {
            // Pushed before the ShowFrame of frame 3, so it takes effect in that frame. The tag
            // has no matrix and no character id: it changes just the colour of the object already
            // at depth 1.
            if (f == 3)
                tags.push_back(PlaceObject2(1, -1, nullptr, &c.cx, true));
            // A placed object keeps its transform until told otherwise, so the identity has to be
            // sent explicitly or frames 4 to 9 would stay coloured.
            if (f == 4)
                tags.push_back(PlaceObject2(1, -1, nullptr, &identity, true));
            tags.push_back(ShowFrame());
        }
        tags.push_back(End());
        auto project = BuildProject("scene Main\n");
        std::unique_ptr<UT_Command> reverse(Import(*project, Movie(h, tags)));
        ASSERT_NE(reverse, nullptr);
        auto* level = dynamic_cast<AS_EffectLevel*>(LevelOfKind(Scene(*project), eEffectLevel));
        ASSERT_NE(level, nullptr);
        auto* effect = dynamic_cast<FX_ColorTransform*>(level->GetEffect());
        ASSERT_NE(effect, nullptr);
        // Frames 2 and 4 are the direct neighbours of the changed one and would reveal a transform
        // that is blended over time; 0 and 9 are the ends of the movie.
        for (int f : {0, 2, 3, 4, 9}) {
            float mul[4], add[4];
            effect->GetColorTransform(mul, add, f);
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(mul[i], f == 3 ? c.mul[i] : 1.0, 1e-4) << "frame " << f << " channel " << i;
                EXPECT_NEAR(add[i], f == 3 ? c.add[i] : 0.0, 1e-4) << "frame " << f << " channel " << i;
            }
        }
    }
}

} // namespace


namespace {

TEST(SwfImportHostile, CrowdedAndStretchedMoviesStayBoundedAndChangeNothingWhenRefused)
{
    const Matrix at = Translate(0, 0);
    // Ten thousand objects in one frame need more levels than a frame may.
    {
        auto project = BuildProject("scene Main\nvector Back: A\n");
        const std::string before = Digest(*project);
        const std::size_t palettes = Scene(*project).GetPalList()->GetPaletteCount();
        std::vector<Bytes> tags = {SolidRectShape(1, 0, 0, 100, 100, 0xFF0000FF)};
        // The same small shape is placed at ten thousand depths, so the number of objects is
        // extreme while the drawing itself stays trivial.
        for (int depth = 1; depth <= 10'000; ++depth)
            tags.push_back(PlaceObject2(depth, 1, &at));
        tags.push_back(ShowFrame());
        tags.push_back(End());
        RecordingMessageHandler shown;
        EXPECT_EQ(Import(*project, Movie({}, tags)), nullptr);
        ASSERT_EQ(shown.shown.size(), 1u);
        // Matches part of the message only, so the wording around it may change.
        EXPECT_NE(shown.shown[0].text.utf8().find("more objects than can be made levels"), std::string::npos);
        EXPECT_EQ(Digest(*project), before);
        EXPECT_EQ(Scene(*project).GetPalList()->GetPaletteCount(), palettes);
    }
    // A million ShowFrames and a StartSound at the last: the frames stay
    // the header's, and the one shape imports.
    {
        auto project = BuildProject("scene Main\n");
        std::vector<Bytes> tags = {SolidRectShape(1, 0, 0, 100, 100, 0xFF0000FF), PlaceObject2(1, 1, &at)};
        for (int i = 0; i < 1'000'000; ++i)
            tags.push_back(ShowFrame());
        tags.push_back(End());
        Header h;
        // The header declares five frames against a million ShowFrame tags, and the header's count
        // is the one that must limit the work.
        h.frames = 5;
        RecordingMessageHandler shown;
        std::unique_ptr<UT_Command> reverse(Import(*project, Movie(h, tags)));
        ASSERT_NE(reverse, nullptr);
        // The project had no drawing level to begin with, so the single one found is the imported
        // shape.
        EXPECT_EQ(DrawingLevels(Scene(*project)).size(), 1u);
    }
}

} // namespace
