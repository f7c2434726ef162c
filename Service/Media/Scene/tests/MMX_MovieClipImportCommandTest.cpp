/*
 * Runs the movie import command against a small scene and compares the resulting levels, drawings,
 * pixels, messages and undo steps with what ffmpeg decodes from the same file. The fixture builds
 * the project, makes it the current one, and its Import helper executes a command and hands back
 * the command that reverses it. Failure and cancel tests take a text digest of the project before
 * and after, so a leftover shows as a difference. The last test repeats the refusals in a child
 * process with limited address space. Tests share one temporary folder for their movies, while
 * each has its own project.
 */
#include "Service/Media/Scene/MMX_MovieClipImportCommand.h"

#include "Platform/Movies/PLMV_VideoReader.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_PixelTypes.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Media/QT_Init.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/Persistence/UT_SimpleCacheMgr.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "TestSupport/Bitmap/BitmapTestSupport.h"
#include "TestSupport/CvnOutsideImages.h"
#include "TestSupport/MovieFiles/MovieFixtures.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QFile>
#include <QImage>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <set>

namespace {

// Made at the first call and shared by the tests that follow, so movie files written by one test
// are still there for the next. The folder is removed when the static is destroyed at normal exit;
// a process that leaves by _exit has to remove it itself.
QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// A progress that cancels at its Nth step (never for 0).
class StepProgress final : public UT_Progress
{
public:
    explicit StepProgress(unsigned cancelAt = 0)
        : m_cancelAt(cancelAt)
    {}
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override { ++m_pos; }
    // The zero test comes first, because a position of 0 or more would otherwise count as
    // cancelled from the start. With cancelAt 30 this turns true at position 30 and stays true at
    // 31, so an importer that looks less often than once a step still sees it.
    bool Cancelled() const override { return m_cancelAt && m_pos >= m_cancelAt; }
    void SetPos(unsigned position) override { m_pos = position; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}

private:
    unsigned m_cancelAt;
    unsigned m_lower = 0, m_upper = 0, m_step = 0, m_pos = 0;
};

// The pixels live in the bitmap cache, as in the program: an undone import's
// drawings come back from their cache files.
struct MovieClipImportTest : BitmapCacheTest
{
    // The base fixture comes first, since the memory limit is set on the cache. The ffmpeg check
    // comes last: a skip leaves out the test body but still runs TearDown, which then finds the
    // project and the global pointer in their usual state.
    void SetUp() override
    {
        BitmapCacheTest::SetUp();
        // Large enough that the short test movies stay in memory; the test about pictures leaving
        // memory lowers it again before it imports.
        UT_SimpleCacheMgr::Instance()->SetMaximumMemoryUsage(kBitmapType, 100 * UT_SimpleCacheMgr::kCostUnit);
        QT_Init::InitQTML();
        MMX_BitmapSystemQT::Install();
        MMX_SoundEngine::Install();
        // Redone cells come back through the cell drops, as in the program.
        DD_InstallCellDrops();
        // "Pics" starts with two empty cells, which the insertion test counts on: its expected
        // total of 50 is these 2 plus 48.
        project = SceneTests::BuildProject("scene Main\nvector Walk: A\nimage Pics: _ _\n");
        scene = SceneTests::SceneNamed(*project, "Main");
        // The sound files go to the current project.
        CAnimationSetObj::s_pAS = project.get();
        if (!MovieFixtures::FfmpegPresent())
            GTEST_SKIP() << "ffmpeg is needed (tools/setup.sh installs it)";
    }

    // Imports into a new level (with sound) or the level "Pics" from frame 1.
    UT_Command* Import(const QString& path, float alpha = 0, bool newLevel = true, UT_Progress* progress = nullptr,
                       int rate = 24)
    {
        // The iterator tells the command where to insert. For a new level it stays as constructed;
        // only an existing level needs a position and a selection.
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        AS_CellIterator cells(scene, order);
        if (!newLevel) {
            const AS_COVisIdx pics =
                order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, SceneTests::LevelNamed(*scene, "Pics")->GetLevelId());
            // Frames count from 0, so 1 is the second cell. That leaves one cell in front of the
            // insertion to show that earlier cells are not touched.
            cells.SetCurrentPos(1, pics);
            cells.SetSelectionToCurrentPos();
        }
        // The newLevel flag passed here must agree with the cursor set above, as both say where
        // the pictures go.
        MMX_MovieClipImportCommand command(PL_FileSpec(UT_String(path)), UT_String("clip"), rate, alpha, *scene,
                                           *project, progress, cells, newLevel, true);
        // The result is the command that undoes the import, or null when nothing was imported. The
        // caller owns it: tests keep it in a unique_ptr or hand it to the undo manager.
        UT_Command* reverse = command.Execute();
        // Fetched before the command goes out of scope, so a test can look at the message after
        // Import has returned.
        message = command.GetMessage();
        return reverse;
    }

    // ffmpeg's test source imported into a new level; null when it failed.
    AS_BitmapLevelObj* ImportTestSource()
    {
        // Kept in the fixture because the pixel tests ask ffmpeg for reference pictures of this
        // same file.
        source = MovieFixtures::TestSource(Folder().path());
        if (source.isEmpty())
            return nullptr;
        imported.reset(Import(source));
        return imported ? Clip() : nullptr;
    }

    // Null both when no level is named "clip" and when that level is not a bitmap level, so a test
    // can use it to check for presence and kind at once.
    AS_BitmapLevelObj* Clip() const { return dynamic_cast<AS_BitmapLevelObj*>(SceneTests::LevelNamed(*scene, "clip")); }

    // Walks from the cell's drawing to its bitmap content, the shared bitmap and finally the
    // pixels. An empty cell or another kind of drawing gives null instead of a crash, so tests can
    // assert on the result.
    static const BM_Bitmap* PictureOf(AS_BitmapLevelObj& level, unsigned frame)
    {
        AS_DopeSheetDrawingObj* drawing = level.GetDrawing(frame);
        auto* content = drawing ? dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
        return content && content->GetBitmap() ? content->GetBitmap()->GetBitmap() : nullptr;
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    void TearDown() override
    {
        // The reverse command was made from this project's scene, so it goes before the project.
        // The global pointer is cleared afterwards so that it does not outlive the project it
        // points to, and the bitmap cache is torn down last, after the bitmaps that live in it.
        imported.reset();
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        BitmapCacheTest::TearDown();
    }

    UT_String message;
    QString source;
    std::unique_ptr<UT_Command> imported;
};

// The project's text with the bitmaps' stored bytes left out: they name
// cache files, which an undone and redone import writes anew.
std::string Structure(const CAnimationSetObj& project)
{
    // The pattern stops at the line end: "content=abc" becomes "content" and the next line stays
    // whole. A drawing that disappears still shows, because its content line disappears with it.
    return std::regex_replace(SceneTests::Digest(project), std::regex("content=[^\\n]*"), "content");
}

} // namespace

TEST_F(MovieClipImportTest, ten_pictures_a_second_at_24_fps_make_48_cells_of_20_drawings_equal_to_ffmpegs_decode)
{
    AS_BitmapLevelObj* clip = ImportTestSource();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->LastFrame() + 1, 48);
    std::map<DopeSheetDrawingId, int> held;
    std::vector<DopeSheetDrawingId> order;
    for (unsigned frame = 0; frame < 48; ++frame) {
        const DopeSheetDrawingId id = clip->GetCellDrawingId(frame);
        // Looked up before the count below creates the entry, so each drawing enters the list
        // once, at its first cell.
        if (!held.count(id))
            order.push_back(id);
        ++held[id];
    }
    // Fewer than 20 would mean that pictures were dropped or merged, more that a held picture was
    // stored again for a later cell.
    ASSERT_EQ(order.size(), 20u);
    // Named as the level names new drawings, one after the other.
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(clip->GetDrawing(order[i])->GetNameSuffix(), UT_String(std::to_string(i + 1))) << i;
    for (const auto& [id, cells] : held)
        EXPECT_TRUE(cells == 2 || cells == 3) << "drawing " << id << " held " << cells;
    EXPECT_EQ(SceneTests::LevelNamed(*scene, "clip(1)"), nullptr);

    // Cell n shows what a player shows at n / 24 s: ffmpeg's picture there.
    const std::vector<unsigned> frames = {0, 7, 47};
    // Cell 7 lies at 7 / 24 = 0.29 s and cell 47 at 1.96 s, inside the pictures that start at 0.2
    // s and 1.9 s. The times asked for lie half a picture before those starts, well away from a
    // boundary where rounding could choose the neighbour.
    const std::vector<QImage> reference = MovieFixtures::Reference(source, {0.0, 0.15, 1.85});
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The cast checks the pixel layout as well: an RGBA map would give null here even if its
        // colours were right.
        const auto* bitmap = dynamic_cast<const BM_PixelMap<BM_PixelRgb24>*>(PictureOf(*clip, frames[i]));
        ASSERT_NE(bitmap, nullptr) << "RGB drawings for a movie without alpha";
        ASSERT_EQ(bitmap->GetWidth(), unsigned(MovieFixtures::kWidth));
        // Wrong pixels are counted and checked once per picture, so a bad picture gives one
        // failure with a number instead of thousands of lines.
        int differing = 0;
        for (unsigned y = 0; y < bitmap->GetHeight(); ++y)
            for (unsigned x = 0; x < bitmap->GetWidth(); ++x) {
                const BM_PixelRgb24& p = *bitmap->GetPixelAt(x, y);
                const QRgb q = reference[i].pixel(int(x), int(y));
                // The condition adds 0 or 1, so a pixel with three wrong channels still counts
                // once.
                differing += p.r != qRed(q) || p.g != qGreen(q) || p.b != qBlue(q);
            }
        EXPECT_EQ(differing, 0) << "cell " << frames[i];
    }
}

// With room for two pictures in memory, the others leave it during the
// import: they come back from the files written beside the decoding, equal
// to ffmpeg's pictures, and those files are pictures ImageMagick reads the
// same way.
TEST_F(MovieClipImportTest, pictures_that_leave_memory_come_back_from_their_files_as_ffmpeg_and_imagemagick_see_them)
{
    if (!CvnOutside::HasImageMagick())
        GTEST_SKIP() << "ImageMagick is needed (tools/setup.sh installs it)";
    // Has to come before the import, because the pictures must leave memory while the movie is
    // still being decoded.
    UT_SimpleCacheMgr::Instance()->SetMaximumMemoryUsage(kBitmapType, 2 * UT_SimpleCacheMgr::kCostUnit);
    AS_BitmapLevelObj* clip = ImportTestSource();
    ASSERT_NE(clip, nullptr);

    const std::vector<unsigned> frames = {0, 7, 47};
    const std::vector<QImage> reference = MovieFixtures::Reference(source, {0.0, 0.15, 1.85});
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto* bitmap = dynamic_cast<const BM_PixelMap<BM_PixelRgb24>*>(PictureOf(*clip, frames[i]));
        ASSERT_NE(bitmap, nullptr);
        const UT_String file = bitmap->GetPixelBuffer().GetCachedFilePath();
        ASSERT_FALSE(file.empty()) << "cell " << frames[i] << " has no cache file";
        // ImageMagick reads the file without this program's own codec, so a writer and a reader
        // that share the same mistake cannot hide it from each other.
        const QImage outside = CvnOutside::ReadUprightWithImageMagick(file.ToQString());
        ASSERT_FALSE(outside.isNull()) << file.ToQString().toStdString();
        // Read back through the cache (the pixels left memory meanwhile).
        BM_Bitmap::BufferRef pinned;
        // The reference lives to the end of this round, so the pixel loops below run while it is
        // held.
        bitmap->GetPixelBuffer().GetRef(pinned, false);
        ASSERT_EQ(bitmap->GetWidth(), unsigned(MovieFixtures::kWidth));
        ASSERT_EQ(outside.size(), QSize(MovieFixtures::kWidth, MovieFixtures::kHeight));
        int differing = 0;
        // Two counts tell the causes apart: if only the first is above zero, the file is right and
        // reading it back went wrong; if both are, the pixels were already wrong when they were
        // written.
        int outsideDiffering = 0;
        for (unsigned y = 0; y < bitmap->GetHeight(); ++y)
            for (unsigned x = 0; x < bitmap->GetWidth(); ++x) {
                const BM_PixelRgb24& p = *bitmap->GetPixelAt(x, y);
                const QRgb q = reference[i].pixel(int(x), int(y));
                const QRgb m = outside.pixel(int(x), int(y));
                differing += p.r != qRed(q) || p.g != qGreen(q) || p.b != qBlue(q);
                outsideDiffering += qRed(m) != qRed(q) || qGreen(m) != qGreen(q) || qBlue(m) != qBlue(q);
            }
        EXPECT_EQ(differing, 0) << "cell " << frames[i];
        EXPECT_EQ(outsideDiffering, 0) << "cell " << frames[i] << " as ImageMagick reads its file";
    }
}

// At 12 cells a second the 36 cells are three seconds. One drawing id over all of them shows that
// equal pictures are held, not stored again for each cell.
TEST_F(MovieClipImportTest, a_still_movie_is_one_drawing_over_every_cell)
{
    std::unique_ptr<UT_Command> reverse(Import(MovieFixtures::Still(Folder().path()), 0, true, nullptr, 12));
    AS_BitmapLevelObj* clip = Clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->LastFrame() + 1, 36);
    std::set<DopeSheetDrawingId> drawings;
    for (unsigned frame = 0; frame < 36; ++frame)
        drawings.insert(clip->GetCellDrawingId(frame));
    EXPECT_EQ(drawings.size(), 1u);
}

// A scale of 0 or 100 keeps what the movie has: its own alpha of 0x80, or plain RGB when it has
// none. A scale of 50 on the opaque movie adds an alpha channel to pictures that had none, half of
// 255 rounded up to 128.
TEST_F(MovieClipImportTest, the_alpha_scale_replaces_the_alpha_only_strictly_between_0_and_100)
{
    const QString alpha = MovieFixtures::Alpha(Folder().path());
    const QString opaque = MovieFixtures::TestSource(Folder().path());
    const struct {
        const char* name;
        const QString& movie;
        float scale;
        int rgba;    // 1 RGBA, 0 RGB
        int alpha;   // of pixel (3, 3)
    } cases[] = {
        {"depth 32, scale 50", alpha, 50, 1, 128},
        {"depth 32, scale 100", alpha, 100, 1, 0x80},
        {"depth 32, no scale", alpha, 0, 1, 0x80},
        {"depth 24, scale 50", opaque, 50, 1, 128},
        {"depth 24, no scale", opaque, 0, 0, 255},
    };
    for (const auto& c : cases) {
        std::unique_ptr<UT_Command> reverse(Import(c.movie, c.scale));
        AS_BitmapLevelObj* clip = Clip();
        ASSERT_NE(clip, nullptr) << c.name;
        // May be null when the cell is empty. A dynamic_cast of null gives null, so both branches
        // below then fail a check instead of crashing.
        const BM_Bitmap* bitmap = PictureOf(*clip, 0);
        if (c.rgba) {
            const auto* rgba = dynamic_cast<const BM_PixelMap<BM_PixelRgba32>*>(bitmap);
            ASSERT_NE(rgba, nullptr) << c.name;
            EXPECT_EQ(rgba->GetPixelAt(3, 3)->a, c.alpha) << c.name;
            EXPECT_EQ(rgba->GetPixelAt(100, 90)->a, c.alpha) << c.name;
        } else {
            EXPECT_NE(dynamic_cast<const BM_PixelMap<BM_PixelRgb24>*>(bitmap), nullptr) << c.name;
        }
        // Frees the name "clip" for the next round; otherwise Clip() could find this round's level
        // and test the wrong movie.
        scene->DeleteLevel(clip->GetLevelId(), true);
    }
}

// Sound levels are counted by type, so the count does not depend on the name the second level is
// given.
TEST_F(MovieClipImportTest, the_sound_becomes_a_sound_level_and_a_sound_only_file_makes_only_that)
{
    std::unique_ptr<UT_Command> reverse(Import(MovieFixtures::WithTone(Folder().path())));
    ASSERT_NE(Clip(), nullptr);
    auto* sound = dynamic_cast<AS_SoundLevel*>(SceneTests::LevelNamed(*scene, "clip(1)"));
    if (!sound)
        sound = dynamic_cast<AS_SoundLevel*>(SceneTests::LevelNamed(*scene, "clip_1"));
    int soundLevels = 0;
    for (int i = 0; i < scene->GetNumberOfLevel(); ++i)
        if (dynamic_cast<AS_SoundLevel*>(scene->GetLevelListElem(i).GetLevel()))
            ++soundLevels;
    EXPECT_EQ(soundLevels, 1);
    EXPECT_TRUE(message.empty()) << message.utf8();

    // Taken while the first import is still in the scene. The sound-only import must leave this
    // number as it is and raise the sound levels from 1 to 2.
    const int before = scene->GetNumberOfLevelByType(eBitmapLevel, false);
    std::unique_ptr<UT_Command> soundOnly(Import(MovieFixtures::SoundOnly(Folder().path())));
    EXPECT_NE(soundOnly, nullptr);
    EXPECT_EQ(scene->GetNumberOfLevelByType(eBitmapLevel, false), before) << "no bitmap level";
    EXPECT_EQ(scene->GetNumberOfLevelByType(eSoundLevel, false), 2);
}

// An unreadable sound is a warning, not a failure: the import still returns its reverse command,
// the pictures fill their 48 cells, and the text is fetched through the command's message.
TEST_F(MovieClipImportTest, a_sound_that_cannot_be_measured_leaves_its_level_and_says_so)
{
    const QString movie = MovieFixtures::UndecodableSound(MovieFixtures::WithTone(Folder().path()));
    ASSERT_FALSE(movie.isEmpty());
    RecordingMessageHandler messages;
    std::unique_ptr<UT_Command> reverse(Import(movie));
    EXPECT_NE(reverse, nullptr) << "the import succeeds";
    ASSERT_NE(Clip(), nullptr);
    EXPECT_EQ(Clip()->LastFrame() + 1, 48);
    EXPECT_EQ(scene->GetNumberOfLevelByType(eSoundLevel, false), 1) << "the sound level stays";
    EXPECT_EQ(message.ToQString(), QStringLiteral("The media sound could not been imported.\n[E1187]"));
}

TEST_F(MovieClipImportTest, undo_and_redo_give_the_models_before_and_after)
{
    const std::string before = Structure(*project);
    // A raw pointer, because the undo manager takes it over in AddUndo below.
    UT_Command* reverse = Import(MovieFixtures::WithTone(Folder().path()));
    ASSERT_NE(reverse, nullptr);
    const std::string after = Structure(*project);
    EXPECT_NE(after, before);
    // Finds the level by name at each call, since redo may bring it back as another object and a
    // pointer kept from before undo could dangle. Empty bytes mean that the level or its picture
    // is missing.
    auto pictures = [&] {
        auto* level = dynamic_cast<AS_BitmapLevelObj*>(SceneTests::LevelNamed(*scene, "clip"));
        const BM_Bitmap* bitmap = level ? PictureOf(*level, 30) : nullptr;
        if (!bitmap)
            return Bytes();
        // Reloaded from its cache file the bitmap may hold another pixel layout.
        BM_PixelMap<BM_PixelRgb24> rgb(bitmap->GetWidth(), bitmap->GetHeight());
        // Held during the conversion, so that the source pixels are there to be read.
        BM_Bitmap::BufferRef held;
        bitmap->GetPixelBuffer().GetRef(held, false);
        return BM_Util::Convert(rgb, *bitmap) ? AreaOf(rgb) : Bytes();
    };
    const Bytes shown = pictures();
    // Without this check two missing pictures would compare as equal after redo.
    ASSERT_FALSE(shown.empty());
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    undo.AddUndo(reverse, UT_String("Insert Files"));
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Structure(*project), before);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(Structure(*project), after);
    EXPECT_EQ(pictures(), shown) << "the same pictures again";
    // Returns to the starting state, so the import into the existing level below can be compared
    // with the same "before" text.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Structure(*project), before);

    // Into an existing element (with its sound level made beside it): undo
    // takes both out, redo puts both back.
    UT_Command* into = Import(MovieFixtures::WithTone(Folder().path()), 0, false);
    ASSERT_NE(into, nullptr);
    EXPECT_NE(Structure(*project), before);
    const std::string into_after = Structure(*project);
    undo.AddUndo(into, UT_String("Insert Files"));
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Structure(*project), before);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(Structure(*project), into_after);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Structure(*project), before);
}

// The insertion at frame 1 pushes the second of the two old cells behind the new ones: 1 + 48 + 1
// = 50. In the text, cells are separated by spaces, so 49 spaces mean 50 cells.
TEST_F(MovieClipImportTest, into_an_existing_level_the_cells_go_in_from_the_cursor)
{
    std::unique_ptr<UT_Command> reverse(Import(MovieFixtures::TestSource(Folder().path()), 0, false));
    ASSERT_NE(reverse, nullptr);
    auto* pics = dynamic_cast<AS_BitmapLevelObj*>(SceneTests::LevelNamed(*scene, "Pics"));
    ASSERT_NE(pics, nullptr);
    const std::string cells = SceneTests::CellsOf(*pics);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), ' ') + 1, 50) << "48 cells inserted after the first: " << cells;
    EXPECT_NE(PictureOf(*pics, 1), nullptr);
    EXPECT_EQ(PictureOf(*pics, 0), nullptr) << "the cell before the cursor stays";
    EXPECT_EQ(Clip(), nullptr) << "no new level";
}

// The import has 48 steps, so cancelling at 30 stops it when part of the pictures is already
// decoded. Both targets are tried because a new level must be removed again, while an existing one
// must get its old cells back.
TEST_F(MovieClipImportTest, cancelling_halfway_leaves_nothing)
{
    const QString movie = MovieFixtures::TestSource(Folder().path());
    for (bool newLevel : {true, false}) {
        const std::string before = Structure(*project);
        // Made anew in each round, since the position has to start from 0 again for the cancel to
        // fall at step 30.
        StepProgress progress(30);
        EXPECT_EQ(Import(movie, 0, newLevel, &progress), nullptr) << newLevel;
        // Shows that the import got as far as the cancelling step and did not return null for an
        // earlier reason.
        EXPECT_GE(progress.GetPos(), 30u);
        EXPECT_EQ(Structure(*project), before) << newLevel;
        EXPECT_TRUE(project->GetUndoRedoManager()->IsUndoListEmpty());
    }
}

// The movie has 2 x 60 = 120 pictures but only 48 cells, 2.5 pictures to a cell. A bar that
// counted decoded pictures would end at 120, past its range.
TEST_F(MovieClipImportTest, a_movie_faster_than_the_project_counts_its_cells_on_the_bar)
{
    // Two seconds at 60 frames a second into a 24-frame project: 48 cells.
    const QString movie = MovieFixtures::Encoded(Folder().path(), QStringLiteral("sixty.mp4"), 64, 48, 60, 2.0);
    ASSERT_FALSE(movie.isEmpty());
    StepProgress progress;
    imported.reset(Import(movie, 0, true, &progress));
    ASSERT_NE(Clip(), nullptr);
    EXPECT_EQ(Clip()->LastFrame() + 1, 48);
    EXPECT_EQ(progress.GetUpper(), 48u);
    EXPECT_EQ(progress.GetPos(), 48u) << "one step a cell, the last one at the end";
}

TEST_F(MovieClipImportTest, damaged_movies_say_so_and_leave_nothing)
{
    const QString movie = MovieFixtures::TestSource(Folder().path());
    const QString zero = Folder().filePath("zero.mov");
    const QString text = Folder().filePath("text.mp4");
    // Opening for writing creates the file, and the temporary object closes it again at the end of
    // the statement, which leaves zero bytes.
    QFile(zero).open(QIODevice::WriteOnly);
    {
        QFile file(text);
        // The inner block closes the file, so the words are on disk before the import opens it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("these are words\n");
    }
    const struct {
        const char* name;
        QString path;
        const char* code;
    } cases[] = {
        {"truncated", MovieFixtures::Truncated(movie), "[E1212]"},
        {"truncated with sound", MovieFixtures::Truncated(MovieFixtures::WithTone(Folder().path())), "[E1212]"},
        {"zero bytes", zero, "[E1212]"},
        {"text named .mp4", text, "[E1212]"},
        {"60000 x 60000", MovieFixtures::Oversized(movie), "[E1186]"},
    };
    for (const auto& c : cases) {
        // Made for each case, so the count of shown messages starts from zero.
        RecordingMessageHandler messages;
        // The full digest, not Structure: nothing is undone or redone here, so even the stored
        // bitmap bytes must stay the same.
        const std::string before = SceneTests::Digest(*project);
        for (bool newLevel : {true, false})
            EXPECT_EQ(Import(c.path, 0, newLevel), nullptr) << c.name;
        EXPECT_EQ(SceneTests::Digest(*project), before) << c.name;
        // One message for each of the two targets. It is an ASSERT because the next check reads
        // the first entry.
        ASSERT_EQ(messages.shown.size(), 2u) << c.name;
        EXPECT_TRUE(messages.shown[0].text.ToQString().endsWith(QLatin1String(c.code)))
            << c.name << ": " << messages.shown[0].text.utf8();
    }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. That test sits in an #if
// of its own because a preprocessor without __has_feature could not parse the call in the same
// condition.
#define CVN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CVN_UNDER_ASAN 1
#endif
#endif

namespace {

// The process's address space now, from /proc/self/statm.
rlim_t AddressSpaceBytes()
{
    // The first number in statm is the total program size in pages, so 50000 pages of 4096 bytes
    // give 204800000 bytes. If the file cannot be read, the count is 0 and the bound below is 512
    // MB in all.
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

} // namespace

// A damaged movie that claims huge pictures must be refused before anything
// of that size is asked for: under the bound such a request fails at once
// instead of passing unnoticed on an overcommitting system.
TEST_F(MovieClipImportTest, damaged_movies_are_refused_within_512_mb_more_address_space)
{
#ifdef CVN_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory counts against any limit";
#endif
    const QString movie = MovieFixtures::TestSource(Folder().path());
    const QString damaged[] = {MovieFixtures::Truncated(movie),
                               MovieFixtures::Truncated(MovieFixtures::WithTone(Folder().path())),
                               MovieFixtures::Oversized(movie)};
    // In this style the child starts the test program anew and runs this test up to the
    // EXPECT_EXIT, instead of going on from a fork of a process that may have threads. It
    // therefore makes its own movie files and folders.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child, so that the limit holds for the import alone.
    const auto importWithinBound = [&] {
        // The child leaves by _exit: its own folders go first.
        const auto leave = [this](int code) {
            Folder().remove();
            QDir(temp.path()).removeRecursively();
            _exit(code);
        };
        // Relative to what the process already uses, since a fixed limit could be exceeded before
        // the import starts. With 300 MB in use the bound is 812 MB, while a 60000 x 60000 picture
        // of 3 bytes a pixel needs 10.8 GB.
        const rlim_t bound = AddressSpaceBytes() + rlim_t(512) * 1024 * 1024;
        const rlimit limit{bound, bound};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            leave(3);
        RecordingMessageHandler messages;
        for (const QString& path : damaged)
            for (bool newLevel : {true, false})
                if (Import(path, 0, newLevel) != nullptr)
                    leave(2);
        // Three files with two targets each make six refusals, each of which has to show its
        // message. Fewer would mean that an import gave up silently.
        leave(messages.shown.size() == 6 ? 0 : 4);
    };
    EXPECT_EXIT(importWithinBound(), ::testing::ExitedWithCode(0), "");
}
