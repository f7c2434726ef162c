/*
 * Builds small SWF files in memory with the CvnSwf helpers, has flaMovie read them and checks the
 * frames, characters and placements that come out. Most tests pass through Read, which hands the
 * bytes to ReadMovieFromBuffer; a refused file leaves its reason in GetReadResult, an accepted one
 * its skipped features in GetUnsupported. Expected positions are twips divided by the stage width,
 * less half the stage, so x = 200 on a 12800-wide stage becomes 200 / 12800 - 0.5 = -0.484375. A
 * shape shown with one matrix throughout carries that matrix itself, and its placement then holds
 * the identity.
 */
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Read.h"
#include "Service/Swf/Model/FL_Sprite.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace CvnSwf;

// The bool tells acceptance from refusal and nothing more; the reason has to be asked of the movie
// afterwards. An empty file goes in with length 0, and its data pointer may then be null.
bool Read(flaMovie& movie, const Bytes& file)
{
    return movie.ReadMovieFromBuffer(file.data(), int(file.size()), nullptr);
}

// Keeps the order and any repeats of the movie's list, so comparing the result with a one-element
// vector also proves that a kind was not recorded twice.
std::vector<int> Kinds(flaMovie& movie)
{
    std::vector<int> kinds;
    for (auto it = movie.GetUnsupported().GetUnsupportedElementBegin();
         it != movie.GetUnsupported().GetUnsupportedElementEnd(); ++it)
        kinds.push_back(it->m_kind);
    return kinds;
}

// Narrows each value to one byte, so a 16-bit field has to be spelled out low byte first: id 1 is
// written 1, 0.
Bytes Body(std::initializer_list<unsigned> bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}

// A red 100 x 100 twips square (id 1) placed at depth 1, shown twice.
Bytes TwoFrameSquare(bool compressed)
{
    const Matrix at = Translate(200, 400);
    Header h;
    h.frames = 2;
    return Movie(h,
                 {SolidRectShape(1, 0, 0, 100, 100, 0xFF0000FF), PlaceObject2(1, 1, &at), ShowFrame(), ShowFrame(),
                  End()},
                 compressed);
}

TEST(SwfReadMovie, PlainAndCompressedFilesReadTheSame)
{
    // The same tags go through both containers, so a failure in just one of them points at the
    // decompression and not at the tag reading.
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "CWS" : "FWS");
        flaMovie movie;
        ASSERT_TRUE(Read(movie, TwoFrameSquare(compressed)));
        EXPECT_EQ(movie.GetReadResult(), flaMovie::eReadOk);
        ASSERT_EQ(movie.GetFrameCount(), 2);
        ASSERT_EQ(movie.GetCharacterCount(), 1);
        EXPECT_EQ(movie.GetFrame(0)->GetCharacterCount(), 1);
        // The square is placed once, before the first ShowFrame. Frame 1 still shows it because a
        // placement stays on the display list until it is removed or replaced.
        EXPECT_EQ(movie.GetFrame(1)->GetCharacterCount(), 1);
        // One matrix throughout: baked into the shape, the placement identity.
        auto* shape = static_cast<flaGeometry*>(movie.GetCharacterAt(0));
        EXPECT_TRUE(shape->HasTransformation());
        EXPECT_FLOAT_EQ(shape->GetTransformation().tx, 200.0f / 12800.0f - 0.5f);
        // An identity here and the offset in the shape belong together: if the placement kept the
        // matrix as well, the offset would be applied twice.
        EXPECT_TRUE(movie.GetFrame(1)->GetAt(1)->GetMatrix() == flaMatrix());
        EXPECT_TRUE(shape->BuildBloated());
        EXPECT_EQ(shape->GetSubGeometries().size(), 1u);
    }
}

// Each file breaks one thing, and the expected result shows which check catches it: the signature
// and a far too small length field give eReadNotSwf, a length that the compressed body cannot or
// does not fulfil gives eReadDecompress.
TEST(SwfReadMovie, RefusedFiles)
{
    Bytes compressed = TwoFrameSquare(true);
    Bytes wrongLength = compressed;
    // Bytes 4 to 7 hold the length of the whole uncompressed file, lowest byte first. Raising the
    // lowest byte leaves the zlib body intact but no longer matching the announced size.
    wrongLength[4] += 1;
    Bytes notSwf = TwoFrameSquare(false);
    notSwf[0] = 'G';
    Bytes tooShort = TwoFrameSquare(false);
    tooShort[4] = 20;
    tooShort[5] = tooShort[6] = tooShort[7] = 0;
    // 4 GB announced over a 100-byte body: refused before any allocation.
    Bytes huge = {'C', 'W', 'S', 6, 0xFF, 0xFF, 0xFF, 0xFF};
    // 8 header bytes and 100 bytes of filler, which are not meant to be inflated.
    huge.resize(108, 0x55);
    // More than zlib could make of the body.
    Bytes beyondRatio = compressed;
    // The body is what follows the 8 header bytes. The 200 on top puts the announced length
    // clearly past the ratio limit, even after those 8 bytes are taken off.
    const std::uint32_t over = std::uint32_t(compressed.size() - 8) * flaRead::kMaxInflateRatio + 200;
    // Stores the length in the file's little-endian order; i = 1, for instance, takes bits 8 to 15
    // into byte 5.
    for (int i = 0; i < 4; ++i)
        beyondRatio[4 + i] = static_cast<unsigned char>(over >> (8 * i));
    struct Case
    {
        const char* name;
        Bytes file;
        flaMovie::ReadResult result;
    } cases[] = {
        {"inflated length differs from its field", wrongLength, flaMovie::eReadDecompress},
        {"neither C nor FWS", notSwf, flaMovie::eReadNotSwf},
        {"length field of 20", tooShort, flaMovie::eReadNotSwf},
        {"4 GB over 100 bytes", huge, flaMovie::eReadDecompress},
        {"beyond zlib's ratio", beyondRatio, flaMovie::eReadDecompress},
        {"empty", {}, flaMovie::eReadNotSwf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flaMovie movie;
        EXPECT_FALSE(Read(movie, c.file));
        EXPECT_EQ(movie.GetReadResult(), c.result);
    }
}

// Sizes are given in twips, 20 to the pixel, so 12800 x 9600 is 640 x 480. The rate is 8.8 fixed
// point with the fraction in the low byte: 0x18 and 0x80 make 24.5, of which the reader keeps 24.
// Rates of 0 and 101 are not taken over and leave the default of 24.
TEST(SwfReadMovie, HeaderRateAndSize)
{
    struct Case
    {
        // The last two rows differ in what falls back. A width of 10 twips is less than one pixel,
        // so the size becomes 640 x 480 while the aspect ratio still comes from the twips, 10 /
        // 9600. With a height of 0 there is no ratio to form, so the aspect follows the fallback
        // size too.
        const char* name;
        int xmax, ymax;
        unsigned rateLow, rateHigh;
        int width, height;
        double aspect;
        unsigned rate;
    } cases[] = {
        {"24.5 fps, 640 x 480", 12800, 9600, 0x80, 0x18, 640, 480, 12800.0 / 9600.0, 24},
        {"rate 0 keeps 24", 12800, 9600, 0x00, 0x00, 640, 480, 12800.0 / 9600.0, 24},
        {"12 fps, 320 x 240", 6400, 4800, 0x00, 12, 320, 240, 4.0 / 3.0, 12},
        {"rate 101 keeps 24", 6400, 4800, 0x00, 101, 320, 240, 4.0 / 3.0, 24},
        {"narrower than 20 twips", 10, 9600, 0, 24, 640, 480, 10.0 / 9600.0, 24},
        {"zero height never divides", 12800, 0, 0, 24, 640, 480, 640.0 / 480.0, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Header h;
        h.xmax = c.xmax;
        h.ymax = c.ymax;
        h.rateLow = c.rateLow;
        h.rateHigh = c.rateHigh;
        flaMovie movie;
        ASSERT_TRUE(Read(movie, Movie(h, {ShowFrame(), End()})));
        int w = 0, hh = 0;
        movie.GetFrameSize(w, hh);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(hh, c.height);
        EXPECT_DOUBLE_EQ(movie.GetAspectRatio(), c.aspect);
        EXPECT_EQ(movie.GetFrameRate(), c.rate);
    }
}

// Tag 24 is Protect. The second shape and the background colour come after it, so the character
// count stays at 1 and frame 1 keeps a red component of 0 where the colour tag would have made it
// 1.
TEST(SwfReadMovie, NothingIsReadAfterProtect)
{
    Header h;
    h.frames = 3;
    flaMovie movie;
    ASSERT_TRUE(Read(movie, Movie(h, {SolidRectShape(1, 0, 0, 100, 100, 0xFF0000FF), ShowFrame(), Tag(24, {}),
                                      SolidRectShape(2, 0, 0, 100, 100, 0xFF0000FF),
                                      SetBackgroundColor(1, 2, 3), End()})));
    EXPECT_TRUE(movie.m_protect);
    EXPECT_EQ(movie.GetCharacterCount(), 1);
    EXPECT_EQ(movie.GetFrame(1)->GetBackGroundColor()[0], 0);
}

// The helper takes depth, character id (-1 for none), matrix, colour transform and the move flag.
// Three frames cover the three uses: place shape 1, move it without naming a character, then put
// shape 2 in its place without giving a matrix.
TEST(SwfReadMovie, PlaceObject2MovesAndReplaces)
{
    Header h;
    h.frames = 3;
    const Matrix first = Translate(0, 0);
    const Matrix moved = Translate(640, 0);
    flaMovie movie;
    ASSERT_TRUE(Read(movie, Movie(h, {SolidRectShape(1, 0, 0, 100, 100, 0xFF0000FF),
                                      SolidRectShape(2, 0, 0, 50, 50, 0x00FF00FF), PlaceObject2(1, 1, &first),
                                      ShowFrame(),
                                      // Only move and matrix.
                                      PlaceObject2(1, -1, &moved, nullptr, true),
                                      // An unknown character changes nothing.
                                      PlaceObject2(2, 99, &first), ShowFrame(),
                                      // Move with another character.
                                      PlaceObject2(1, 2, nullptr, nullptr, true), ShowFrame(), End()})));
    // Still one object: the placement of the unknown id 99 at depth 2 must not leave an empty
    // entry behind.
    ASSERT_EQ(movie.GetFrame(1)->GetCharacterCount(), 1);
    // Taking the difference cancels the half-stage shift that both matrices carry, leaving the
    // move alone: 640 twips of 12800, or 0.05.
    const float dx = movie.GetFrame(1)->GetAt(1)->GetMatrix().tx - movie.GetFrame(0)->GetAt(1)->GetMatrix().tx;
    EXPECT_NEAR(dx, 640.0f / 12800.0f, 1e-6);
    EXPECT_EQ(movie.GetFrame(2)->GetAt(1)->GetCharacter()->GetId(), 2);
    // The id noted at placement follows the replacement.
    EXPECT_EQ(movie.GetFrame(0)->GetAt(1)->GetCharacterId(), 1);
    EXPECT_EQ(movie.GetFrame(1)->GetAt(1)->GetCharacterId(), 1);
    EXPECT_EQ(movie.GetFrame(2)->GetAt(1)->GetCharacterId(), 2);
    // The moved matrix stays; shown once, it is baked into shape 2.
    auto* second = static_cast<flaGeometry*>(movie.GetCharacterAt(1));
    // Shape 2 arrives without a matrix and inherits the one at its depth, 640 / 12800 - 0.5 =
    // -0.45. Frame 2 is the one place where it is shown, so that value ends up in the shape; shape
    // 1 had two different matrices and kept them in its placements.
    EXPECT_NEAR(second->GetTransformation().tx, movie.GetFrame(1)->GetAt(1)->GetMatrix().tx, 1e-6);
}

TEST(SwfReadMovie, ColourTransformsAgesAndRemovals)
{
    Header h;
    h.frames = 3;
    const Matrix at = Translate(100, 100);
    Cxform half;
    half.mult = true;
    // Multipliers in a colour transform count 256 as 1.0, so 128 halves red. The reader has to
    // store the raw 128, not a scaled value.
    half.mr = 128;
    flaMovie movie;
    ASSERT_TRUE(Read(movie, Movie(h, {SolidRectShape(1, 0, 0, 100, 100, 0xFF0000FF), PlaceObject2(3, 1, &at, &half),
                                      ShowFrame(), ShowFrame(), RemoveObject2(3), ShowFrame(), End()})));
    const flaCharacterInfo* info = movie.GetFrame(1)->GetAt(3);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->GetColorTransform().HasMultiply());
    EXPECT_EQ(info->GetColorTransform().m_mulR, 128);
    // The age counts the frames since the object was placed: 0 in the frame that places it, 1 in
    // the next one, which merely carries it on.
    EXPECT_EQ(movie.GetFrame(0)->GetAt(3)->GetAge(), 0);
    EXPECT_EQ(info->GetAge(), 1);
    // The removal stands between the second and the third ShowFrame, so it takes effect in frame 2
    // and leaves the two earlier frames as they were.
    EXPECT_EQ(movie.GetFrame(2)->GetCharacterCount(), 0);
}

TEST(SwfReadMovie, BackgroundPastTheFramesIsIgnored)
{
    Header h;
    // The header announces one frame. The second colour comes after that frame has been closed,
    // and neither it nor the extra ShowFrame may add a frame or overwrite the first colour.
    h.frames = 1;
    flaMovie movie;
    ASSERT_TRUE(Read(movie, Movie(h, {SetBackgroundColor(10, 20, 30), ShowFrame(), SetBackgroundColor(1, 2, 3),
                                      ShowFrame(), End()})));
    ASSERT_EQ(movie.GetFrameCount(), 1);
    EXPECT_EQ(movie.GetFrame(0)->GetBackGroundColor()[0], 10);
    // The tag carries red, green and blue only; the alpha of 255 is filled in by the reader.
    EXPECT_EQ(movie.GetFrame(0)->GetBackGroundColor()[3], 255);
}

// Maps tag codes, and two PlaceObject2 flags, to the kind numbers under which the movie reports
// what it does not support. Several codes can share a kind: 7, 17, 23 and 34 all give kind 3.
TEST(SwfReadMovie, UnsupportedKindsOncePerKind)
{
    struct Row
    {
        int kind;
        Bytes tag;
    };
    // A PlaceObject2 body written by hand: flag 0x02 announces a character id and 0x40 a clip
    // depth, followed by depth 1, character 1 and clip depth 5. The fields have to follow in this
    // order, as the tag has no other markers for them.
    Bits clip;
    clip.U8(0x02 | 0x40);
    clip.U16(1);
    clip.U16(1);
    clip.U16(5);
    // Flag 0x80 announces clip actions, but the body ends after depth 2 and character 1. The flag
    // alone has to be enough for the report.
    Bits actions;
    actions.U8(0x02 | 0x80);
    actions.U16(2);
    actions.U16(1);
    std::vector<Row> rows = {
        {0, Tag(33, {})}, {1, Tag(46, {})}, {2, Tag(12, {})}, {3, Tag(7, {})}, {4, Tag(26, clip.Get())},
        {6, Tag(40, {})}, {7, Tag(43, {'a', 0})}, {8, Tag(3, {})}, {9, Tag(56, {})}, {10, Tag(57, {})},
        {11, Tag(58, {})}, {12, Tag(59, {})}, {13, Tag(60, {})}, {14, Tag(61, {})}, {15, Tag(64, {})},
        {16, Tag(65, {})}, {17, Tag(66, {})}, {18, Tag(69, {})}, {19, Tag(70, {})}, {20, Tag(71, {})},
        {21, Tag(73, {})}, {22, Tag(74, {})}, {23, Tag(75, {})}, {24, Tag(77, {})}, {25, Tag(78, {})},
        {26, Tag(83, {})}, {27, Tag(84, {})}, {28, Tag(26, actions.Get())},
        // The other codes of the same kinds.
        {0, Tag(37, {})}, {3, Tag(17, {})}, {3, Tag(23, {})}, {3, Tag(34, {})},
    };
    // Every tag goes in twice, so a list that gained an entry per occurrence would fail the
    // comparison. Shape 1 comes first because the two hand-written placements refer to it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        flaMovie movie;
        ASSERT_TRUE(Read(movie, Movie({}, {SolidRectShape(1, 0, 0, 10, 10, 0xFF), row.tag, row.tag, ShowFrame(),
                                           End()})));
        EXPECT_EQ(Kinds(movie), std::vector<int>{row.kind});
    }
    // Codes the reader skips without a word.
    for (int code : {16, 25, 27, 85}) {
        SCOPED_TRACE(code);
        flaMovie movie;
        ASSERT_TRUE(Read(movie, Movie({}, {Tag(code, Body({1, 2, 3})), ShowFrame(), End()})));
        EXPECT_TRUE(Kinds(movie).empty());
    }
}

// The sprite has its own little timeline: shape 1 is placed in its first frame and moved in its
// second, with an action tag in each. Both tags are of kind 2, and the movie's list must show that
// kind once, even though it was met inside a sprite.
TEST(SwfReadMovie, SpritesReadTheirFramesAndReportActionsOnce)
{
    const Matrix at = Translate(0, 0);
    const Matrix right = Translate(100, 0);
    flaMovie movie;
    ASSERT_TRUE(Read(movie, Movie({}, {SolidRectShape(1, 0, 0, 10, 10, 0xFF),
                                       Sprite(2, 2,
                                              {PlaceObject2(1, 1, &at), Tag(12, Body({0})), ShowFrame(),
                                               PlaceObject2(1, -1, &right, nullptr, true), Tag(12, Body({0})),
                                               ShowFrame(), End()}),
                                       PlaceObject2(1, 2, &at), ShowFrame(), End()})));
    EXPECT_EQ(Kinds(movie), std::vector<int>{2});
    ASSERT_EQ(movie.GetCharacterCount(), 2);
    auto* sprite = static_cast<flaSprite*>(movie.GetCharacterAt(1));
    ASSERT_TRUE(sprite->IsSprite());
    // The read count is what the sprite's tag announces, the frame count what the sprite really
    // holds; here two ShowFrames make both 2.
    EXPECT_EQ(sprite->GetReadFrameCount(), 2);
    ASSERT_EQ(sprite->GetFrameCount(), 2);
    // The move names no character, so the second frame has to take over the object of the first.
    EXPECT_EQ(sprite->GetFrame(1)->GetCharacterCount(), 1);
    // The walk enters the sprite (age 0: its frame 0).
    flaCharacterInfoIterator walk(movie.GetFrame(0)->CharacterBeginIter());
    // The movie's frame places just the sprite, yet the walk delivers shape 1 from inside it and
    // then ends. The sprite is entered, not delivered as an entry of its own.
    ASSERT_FALSE(walk.End());
    EXPECT_EQ(walk.Get().GetCharacter()->GetId(), 1);
    EXPECT_EQ(walk.Get().GetCharacterId(), 1);
    walk.Next();
    EXPECT_TRUE(walk.End());
}

// A placement's clip depth, character id, sprite flag and age share words
// in the frame entry: none spills into another, at their largest values.
TEST(SwfReadMovie, a_sprite_masking_at_the_deepest_clip_depth_keeps_its_id_flag_and_age)
{
    // This matrix is for the shape within the sprite; the hand-written placement of the sprite has
    // none. Its clip depth 0xFFFF and id 0xFFFE differ in a single bit, so exchanging the two
    // would show.
    const Matrix at = Translate(0, 0);
    Bits place;
    place.U8(0x02 | 0x40);
    place.U16(1);
    place.U16(0xFFFE);
    place.U16(0xFFFF);
    Header h;
    h.frames = 3;
    flaMovie movie;
    ASSERT_TRUE(Read(movie, Movie(h, {SolidRectShape(1, 0, 0, 10, 10, 0xFF),
                                       Sprite(0xFFFE, 1, {PlaceObject2(1, 1, &at), ShowFrame(), End()}),
                                       Tag(26, place.Get()), ShowFrame(), ShowFrame(), ShowFrame(), End()})));
    ASSERT_EQ(movie.GetFrameCount(), 3);
    // Frames 1 and 2 hold carried-over entries, so the values have to survive the step from frame
    // to frame as well as the reading. The age is the one that changes: 0, 1, 2.
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const flaCharacterInfo* info = movie.GetFrame(f)->GetAt(1);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetClipDepth(), 0xFFFF);
        EXPECT_EQ(info->GetCharacterId(), 0xFFFE);
        EXPECT_EQ(info->GetCharacter()->GetId(), 0xFFFE);
        EXPECT_TRUE(info->ShowsSprite());
        EXPECT_EQ(info->GetAge(), f);
    }
}

TEST(SwfReadMovie, DamagedFilesEndAsAtAnEndTag)
{
    // A tag whose length runs past the file: what came before stays.
    Bytes pastEnd = Movie({}, {SolidRectShape(1, 0, 0, 10, 10, 0xFF), ShowFrame()});
    const Bytes big = Tag(2, Bytes(100, 0));
    // A body of 100 bytes does not fit the short header's six-bit length, so the tag has a 6-byte
    // header. The 20 bytes kept are that header and 14 bytes of the body.
    pastEnd.insert(pastEnd.end(), big.begin(), big.begin() + 20);
    // A sprite without End: its reading stops at its tag, the movie goes on.
    const Matrix at;
    Header two;
    two.frames = 2;
    const Bytes noEnd = Movie(two, {SolidRectShape(1, 0, 0, 10, 10, 0xFF), Sprite(2, 1, {PlaceObject2(1, 1, &at)}),
                                    ShowFrame(), PlaceObject2(1, 2, &at), ShowFrame(), End()});
    {
        flaMovie movie;
        ASSERT_TRUE(Read(movie, pastEnd));
        EXPECT_EQ(movie.GetCharacterCount(), 1);
    }
    {
        flaMovie movie;
        ASSERT_TRUE(Read(movie, noEnd));
        // The sprite counts as a character although its tag list just stops, and the PlaceObject2
        // after it can still refer to it by its id.
        EXPECT_EQ(movie.GetCharacterCount(), 2);
        EXPECT_EQ(movie.GetFrame(1)->GetCharacterCount(), 1);
    }
    // Every truncation of a plain and a compressed file reads or is refused.
    for (const Bytes& good : {TwoFrameSquare(false), TwoFrameSquare(true), noEnd}) {
        // Runs from the empty file to the file short of its last byte. Cuts therefore fall inside
        // the header, inside tag headers and inside shape records, and in the compressed file
        // inside the zlib stream.
        for (std::size_t n = 0; n < good.size(); ++n) {
            flaMovie movie;
            const Bytes cut(good.begin(), good.begin() + long(n));
            if (Read(movie, cut)) {
                // Both sources announce two frames, so no cut of them may yield more.
                EXPECT_LE(movie.GetFrameCount(), 2);
                // Building the outlines makes use of whatever edges a cut shape was left with. The
                // outcome is not compared; getting through without a crash is what counts here.
                for (int i = 0; i < movie.GetCharacterCount(); ++i)
                    if (!movie.GetCharacterAt(i)->IsSprite())
                        static_cast<flaGeometry*>(movie.GetCharacterAt(i))->BuildBloated();
            }
        }
    }
}

// Three small recipes that ask for far too much work or memory: too many frames, nesting that
// doubles at every level, and huge announced frame counts. In each case the read succeeds, and a
// limit keeps the result in hand.
TEST(SwfReadMovie, HostileFilesStayBounded)
{
    const Matrix at;
    // A million ShowFrames, then a StartSound at the last frame.
    {
        // DefineSound with id 1, a format byte, a count of 4 samples and 4 data bytes. It gives
        // the StartSound after the million frames a sound that exists.
        std::vector<Bytes> tags = {Tag(14, Body({1, 0, 0x0E, 4, 0, 0, 0, 1, 2, 3, 4}))};
        for (int i = 0; i < 1'000'000; ++i)
            tags.push_back(ShowFrame());
        tags.push_back(Tag(15, Body({1, 0, 0})));
        tags.push_back(End());
        Header h;
        h.frames = 10;
        flaMovie movie;
        ASSERT_TRUE(Read(movie, Movie(h, tags)));
        // The movie may grow past the 10 frames of its header, but by kMaxAppendedFrames at the
        // most; IsReadBounded then has to say that a limit was applied.
        EXPECT_LE(movie.GetFrameCount(), 10 + flaMovie::kMaxAppendedFrames);
        EXPECT_TRUE(movie.IsReadBounded());
    }
    // Sprites 10,000 deep, each placing the one before twice.
    {
        std::vector<Bytes> tags = {SolidRectShape(1, 0, 0, 10, 10, 0xFF)};
        // Sprite 2 places shape 1 twice, sprite 3 places sprite 2 twice, and so on. Each level
        // doubles the ways down to the shape, so a full walk from sprite 10,001 would meet it 2 to
        // the power of 10,000 times.
        for (int id = 2; id <= 10'001; ++id)
            tags.push_back(Sprite(id, 1, {PlaceObject2(1, id - 1, &at), PlaceObject2(2, id - 1, &at), ShowFrame(),
                                          End()}));
        tags.push_back(PlaceObject2(1, 10'001, &at));
        tags.push_back(ShowFrame());
        tags.push_back(End());
        flaMovie movie;
        ASSERT_TRUE(Read(movie, Movie({}, tags)));
        long visited = 0;
        for (flaCharacterInfoIterator walk(movie.GetFrame(0)->CharacterBeginIter()); !walk.End(); walk.Next())
            ++visited;
        // Reaching this line at all means that the walk ended; the bound says it did so within its
        // own limit.
        EXPECT_LE(visited, flaCharacterInfoIterator::kMaxVisits);
        std::vector<const flaSoundInfo*> sounds;
        // Collecting sounds has to cope with the same nesting. There is no sound in the file, so
        // the list must come back empty.
        movie.GetFrame(0)->GetAllSoundEvent(sounds);
        EXPECT_TRUE(sounds.empty());
    }
    // Ten thousand objects in one frame, sprites announcing 65535 frames each.
    {
        std::vector<Bytes> tags = {SolidRectShape(1, 0, 0, 10, 10, 0xFF)};
        for (int depth = 1; depth <= 10'000; ++depth)
            tags.push_back(PlaceObject2(depth, 1, &at));
        // 1,998 sprites of 65,535 announced frames would come to 130,938,930 frames, though each
        // one contains nothing but an End tag.
        for (int id = 2; id < 2000; ++id)
            tags.push_back(Sprite(id, 65535, {End()}));
        tags.push_back(ShowFrame());
        tags.push_back(End());
        flaMovie movie;
        ASSERT_TRUE(Read(movie, Movie({}, tags)));
        // The 10,000 placements are kept in full, so the limit reported next is not one on objects
        // in a frame.
        EXPECT_EQ(movie.GetFrame(0)->GetCharacterCount(), 10'000);
        EXPECT_TRUE(movie.IsReadBounded());
    }
}

TEST(SwfReadMovie, TheProgramsOwnMovieReadsBack)
{
    // Written by the model's writer: a square in two frames, moved in the
    // second, with the palette tag.
    flaMovie written;
    // The shape, style and stroke are created with new and handed over to the model; the test
    // deletes none of them.
    auto* shape = new flaGeometry(written.GetNewCharacterId());
    flaSubGeometry* sub = shape->AddChildGeometry();
    flaRGBA red;
    red.r = 255;
    red.a = 255;
    auto* style = new flaStyle;
    style->m_fill0 = sub->CreateSolidColour(red, 0);
    auto* stroke = new flaStroke;
    // Coordinates are fractions of the frame width. The fifth point repeats the first, which
    // closes the outline around the fill.
    stroke->assign({{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.2f}, {0.1f, 0.2f}, {0.1f, 0.1f}});
    sub->AddStroke(stroke, style);
    written.AddNewCharacter(shape);
    // The frames have to exist before GetFrame can be asked for one to place the shape in.
    written.CreateFrames(2);
    written.GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(shape, 1));
    written.GetFrame(1)->PlaceNewCharacterInFrame(flaCharacterInfo(shape, 1, flaMatrix(1, 0, 0, 1, 0.25f, 0), -1));
    written.m_paletteFlag = true;
    written.GetPaletteInformation()->AddColourIndex(flaPalette::CreateFlashKey(5, 0, false), 0x1234,
                                                    UT_String("Skin"), UT_String("Characters"));
    flaDump dump(640);
    written.DumpMovie(dump);
    // A reference into the dump, which therefore has to live until the movie has been read.
    const Bytes& file = dump.Buffer();

    flaMovie movie;
    ASSERT_TRUE(Read(movie, file));
    ASSERT_EQ(movie.GetFrameCount(), 2);
    ASSERT_EQ(movie.GetCharacterCount(), 1);
    // Positions are written in whole twips, so the move of 0.25, or 3,200 twips, may come back off
    // by up to one twip.
    EXPECT_NEAR(movie.GetFrame(1)->GetAt(1)->GetMatrix().tx - movie.GetFrame(0)->GetAt(1)->GetMatrix().tx, 0.25f,
                1.0f / 12800.0f);
    ASSERT_NE(movie.GetExistingPaletteInformation(), nullptr);
    EXPECT_EQ(movie.GetExistingPaletteInformation()->GetColourCount(), 1u);
    // The writer must not produce a tag that the reader would report as unsupported.
    EXPECT_TRUE(Kinds(movie).empty());
}

} // namespace

// Shape 1 has the same matrix on the stage and inside the sprite, so it is baked. Shape 3 moves
// between the frames and the sprite is not a shape, so both keep placement matrices, with the
// half-stage shift added.
TEST(SwfReadMovie, a_shape_that_never_moves_is_baked_in_and_shifted_inside_sprites_while_moving_ones_shift_their_origin)
{
    // Stage 12800 x 9600 twips: the half-stage shift is (0.5, 0.375) of a frame width.
    const Matrix at = Translate(1280, 640);
    const Matrix spriteAt = Translate(2560, 0);
    const Matrix first = Translate(0, 960), second = Translate(640, 960);
    Header two;
    two.frames = 2;
    flaMovie movie;
    ASSERT_TRUE(Read(movie, Movie(two, {SolidRectShape(1, 0, 0, 10, 10, 0xFF), SolidRectShape(3, 0, 0, 10, 10, 0xFF00),
                                        Sprite(2, 1, {PlaceObject2(1, 1, &at), ShowFrame(), End()}),
                                        PlaceObject2(1, 1, &at), PlaceObject2(2, 2, &spriteAt),
                                        PlaceObject2(3, 3, &first), ShowFrame(),
                                        PlaceObject2(3, -1, &second, nullptr, true), ShowFrame(), End()})));
    ASSERT_EQ(movie.GetFrameCount(), 2);
    // Characters are indexed in the order they are defined, not by id: index 1 is the shape with
    // id 3, index 2 the sprite with id 2.
    auto* still = static_cast<flaGeometry*>(movie.GetCharacterAt(0));
    auto* moving = static_cast<flaGeometry*>(movie.GetCharacterAt(1));
    auto* sprite = static_cast<flaSprite*>(movie.GetCharacterAt(2));
    ASSERT_TRUE(sprite->IsSprite());
    EXPECT_TRUE(still->HasTransformation());
    EXPECT_FLOAT_EQ(still->GetTransformation().tx, 0.1f - 0.5f);
    EXPECT_FLOAT_EQ(still->GetTransformation().ty, 0.05f - 0.375f);
    EXPECT_FALSE(moving->HasTransformation());
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(movie.GetFrame(f)->GetAt(1)->GetMatrix() == flaMatrix()) << "the baked shape's placement is plain";
        EXPECT_FLOAT_EQ(movie.GetFrame(f)->GetAt(2)->GetMatrix().tx, 0.2f - 0.5f) << "a sprite always moves";
        EXPECT_FLOAT_EQ(movie.GetFrame(f)->GetAt(3)->GetMatrix().tx, (f == 0 ? 0.0f : 0.05f) - 0.5f);
        EXPECT_FLOAT_EQ(movie.GetFrame(f)->GetAt(3)->GetMatrix().ty, 0.075f - 0.375f);
    }
    // Inside the sprite the baked shape sits half a stage on.
    const flaMatrix& inside = sprite->GetFrame(0)->GetAt(1)->GetMatrix();
    // Both the baked shape and the sprite's placement contain the shift of -0.5, so the inner
    // placement gives one back. In x: (0.1 - 0.5) + 0.5 + (0.2 - 0.5) = -0.2, the same as 0.1 +
    // 0.2 - 0.5.
    EXPECT_FLOAT_EQ(inside.a, 1.0f);
    EXPECT_FLOAT_EQ(inside.tx, 0.5f);
    EXPECT_FLOAT_EQ(inside.ty, 0.375f);
}
