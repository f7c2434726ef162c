/*
 * Checks the movie model from header to control tags, mostly by writing small movies and comparing
 * bytes. Characters are registered in a movie and placed in frames as snapshots; a frame is
 * written as the difference from the one before it, which is why many tests dump two frames in a
 * row. Characters not yet written are defined when first needed, so tests that want only control
 * tags dump them beforehand. Matrices, colour transforms, filters and actions are also checked on
 * their own as records. The process-wide current movie and the flattened walk through nested
 * sprites round it off.
 */
#include "Service/Swf/Model/FL_Action.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Read.h"
#include "Service/Swf/Model/FL_Sprite.h"
#include "Service/Swf/Model/tests/SwfTestBytes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A one-fill square shape of the model's units.
flaGeometry* MovieSquare(flaMovie& movie)
{
    // The id is drawn when the shape is built, and registering comes last. In a new movie the
    // first square therefore has id 1 and the second id 2, the numbers seen in the expected bytes.
    auto* shape = new flaGeometry(movie.GetNewCharacterId());
    flaSubGeometry* sub = shape->AddChildGeometry();
    flaRGBA red;
    red.r = 255;
    red.a = 255;
    auto* style = new flaStyle;
    style->m_fill0 = sub->CreateSolidColour(red, 0);
    auto* stroke = new flaStroke;
    stroke->assign({{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.2f}, {0.1f, 0.2f}, {0.1f, 0.1f}});
    sub->AddStroke(stroke, style);
    movie.AddNewCharacter(shape);
    return shape;
}

// Writes the whole file image, header included. Tags start at offset 21 in these movies: 8 bytes,
// 9 of frame size, 2 of rate and 2 of frame count.
std::vector<unsigned char> Written(flaMovie& movie)
{
    flaDump dump(640);
    movie.DumpMovie(dump);
    return dump.Buffer();
}

// A null previous frame makes everything new. With background false the tag 43 02 is left out,
// which keeps the expected bytes short.
std::vector<unsigned char> FrameBytes(const flaFrame& frame, const flaFrame* previous, bool background = true)
{
    flaDump dump(640);
    frame.DumpFrameInFile(dump, previous, background);
    return dump.Buffer();
}

// The tag codes of a buffer of tags, in order.
std::vector<int> TagCodes(const std::vector<unsigned char>& bytes, std::size_t from = 0)
{
    // The start must lie on a tag header. Each step jumps to the end of the tag, so tags inside a
    // sprite are not listed unless the start is set inside it.
    flaRead reader(bytes);
    reader.SetPosition(unsigned(from));
    std::vector<int> codes;
    while (reader.GetPosition() < reader.GetDataSize()) {
        codes.push_back(reader.GetTag());
        reader.SetPosition(reader.GetTagEnd());
    }
    return codes;
}

} // namespace

TEST(SwfMovie, an_empty_movie_is_its_header_and_the_end_tag)
{
    flaMovie movie;
    // 17 hex is the length, 23. The frame size opens with 01111, 15 bits a side for 12800 by 9600
    // twips, 65 bits in 9 bytes. Then come the rate 24 as 8.8 fixed point, no frames, and the end
    // tag.
    EXPECT_EQ(SwfHex(Written(movie)), "46 57 53 06 17 00 00 00 78 00 06 40 00 00 12 C0 00 00 18 00 00 00 00");
}

TEST(SwfMovie, header_values_keep_their_ranges)
{
    flaMovie movie;
    // 0 and 101 are outside the range and leave the default of 24; 100 is the highest rate taken.
    movie.SetFrameRate(0);
    movie.SetFrameRate(101);
    EXPECT_EQ(movie.GetFrameRate(), 24u);
    movie.SetFrameRate(100);
    EXPECT_EQ(movie.GetFrameRate(), 100u);
    // One bad side rejects the pair, so the height 10 is not taken either.
    movie.SetFrameSize(0, 10);
    int w = 0;
    int h = 0;
    movie.GetFrameSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    movie.CreateFrames(3);
    // The argument is the first frame to go. With three frames, 3 and 9 name none, while 2 leaves
    // frames 0 and 1.
    movie.RemoveFramesToEnd(3);
    movie.RemoveFramesToEnd(9);
    EXPECT_EQ(movie.GetFrameCount(), 3);
    movie.RemoveFramesToEnd(2);
    EXPECT_EQ(movie.GetFrameCount(), 2);
    EXPECT_EQ(movie.GetFrame(2), nullptr);
}

TEST(SwfMovie, the_protect_tag_comes_first_and_the_frame_count_counts_every_frame)
{
    flaMovie movie;
    movie.m_protect = true;
    movie.CreateFrames(2);
    const std::vector<unsigned char> bytes = Written(movie);
    // The bytes are the rate, the frame count 2, and 00 06, which is code 24 with no body.
    EXPECT_EQ(SwfHex(bytes, 17, 6), "00 18 02 00 00 06");
    // The background colour, code 9, is written once before the first of two ShowFrames.
    EXPECT_EQ(TagCodes(bytes, 21), (std::vector<int>{24, 9, 1, 1, 0}));
    // Only the low byte of the length is compared, which is enough while the file is under 256
    // bytes.
    EXPECT_EQ(bytes[4], bytes.size());
}

TEST(SwfMovie, the_current_movie_is_the_latest_until_it_goes)
{
    auto first = std::make_unique<flaMovie>();
    auto second = std::make_unique<flaMovie>();
    EXPECT_EQ(flaMovie::pCurrentMovie.load(), second.get());
    // Destroying the current movie sets the pointer to null; it does not fall back to the first
    // one, although that is still alive.
    second.reset();
    EXPECT_EQ(flaMovie::pCurrentMovie.load(), nullptr);
    first.reset();
    EXPECT_EQ(flaMovie::pCurrentMovie.load(), nullptr);
}

// A movie deleted on another thread must not stay current meanwhile, nor
// through a sprite, the latest movie the read constructed.
TEST(SwfMovie, a_movie_handed_away_is_current_neither_itself_nor_through_a_sprite)
{
    auto movie = std::make_unique<flaMovie>();
    // Constructing a sprite makes it the current movie. Two are added so that the current one is
    // not simply the first character in the list.
    movie->AddNewCharacter(new flaSprite(1, movie.get()));
    auto* sprite = new flaSprite(2, movie.get());
    movie->AddNewCharacter(sprite);
    ASSERT_EQ(flaMovie::pCurrentMovie.load(), static_cast<flaMovie*>(sprite));
    movie->ForgetCurrent();
    EXPECT_EQ(flaMovie::pCurrentMovie.load(), nullptr) << "its sprite";

    // Constructing this one takes over as current. From here the first movie may neither clear it
    // nor, when destroyed, reset it.
    auto other = std::make_unique<flaMovie>();
    movie->ForgetCurrent();
    EXPECT_EQ(flaMovie::pCurrentMovie.load(), other.get()) << "another movie stays current";
    movie.reset();
    EXPECT_EQ(flaMovie::pCurrentMovie.load(), other.get());
    other->ForgetCurrent();
    EXPECT_EQ(flaMovie::pCurrentMovie.load(), nullptr) << "itself";
}

TEST(SwfMovie, a_sound_added_twice_keeps_its_id)
{
    flaMovie movie;
    auto* sound = new flaSound;
    const int id = movie.AddSound(sound);
    EXPECT_EQ(movie.AddSound(sound), id);
    EXPECT_EQ(movie.GetSound(id), sound);
    // The number went up once only, so the second AddSound did not draw another id. Sounds share
    // their numbering with the characters.
    EXPECT_EQ(movie.GetNewCharacterId(), id + 1);
}

TEST(SwfMovie, a_differing_background_is_painted_once_by_the_background_shape)
{
    flaMovie movie;
    movie.CreateFrames(4);
    // Frames 0 to 2 stay white and just frame 3 differs, as one file carries one background
    // colour.
    for (int i = 0; i < 4; ++i)
        movie.GetFrame(i)->SetBackGroundColor(255, 255, 255, 255);
    movie.GetFrame(3)->SetBackGroundColor(10, 20, 30, 255);
    movie.ForceBackgroundColour(3);
    // The repeated call must not place a second shape, and the call for the white frame 2 must do
    // nothing.
    movie.ForceBackgroundColour(3);
    movie.ForceBackgroundColour(2);
    EXPECT_EQ(movie.GetCharacterCount(), 1);
    ASSERT_EQ(movie.GetFrame(3)->GetCharacterCount(), 1);
    EXPECT_EQ(movie.GetFrame(2)->GetCharacterCount(), 0);
    const flaColorXForm& cx = movie.GetFrame(3)->GetAt(1)->GetColorTransform();
    // 256 stands for a factor of one, so a factor of 1 leaves almost nothing of the shape's own
    // colour. The added terms then give 10, 20, 30.
    EXPECT_TRUE(cx.Equal(flaColorXForm(1, 1, 1, 1, 10, 20, 30, 255)));
    const std::vector<int> codes = TagCodes(Written(movie), 21);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 32), 1) << "defined once";
}

TEST(SwfMovie, filters_need_version_eight)
{
    flaMovie movie;
    movie.CreateFrames(1);
    flaGeometry* shape = MovieSquare(movie);
    // Byte 3 of the header is the version, which is 6 until a filter is placed.
    EXPECT_EQ(Written(movie)[3], 6);
    flaCharacterInfo info(shape, 2);
    flaFilter blur;
    blur.CreateFilter_Blur(4, 4, 1);
    info.SetFilterList({blur});
    movie.GetFrame(0)->PlaceNewCharacterInFrame(info);
    const std::vector<unsigned char> bytes = Written(movie);
    EXPECT_EQ(bytes[3], 8);
    const std::vector<int> codes = TagCodes(bytes, 21);
    // Code 70 is PlaceObject3, the placing tag that can carry filters.
    EXPECT_NE(std::find(codes.begin(), codes.end(), 70), codes.end());
}

TEST(SwfMatrix, records_of_known_matrices)
{
    struct Case
    {
        const char* name;
        flaMatrix matrix;
        const char* bytes;
    };
    // In the scale case 65536 needs 17 bits and a sign, so both factors get 18, as the 10010 after
    // the first bit says. In the huge case the five-bit count is at its top, 31, and the largest
    // signed value in that width is 3FFFFFFF.
    const Case cases[] = {
        {"identity", flaMatrix(), "04 00"},
        // 65535 is not 65536: a scale is written.
        {"scale 0.99999", flaMatrix(0.99999f, 0, 0, 1, 0, 0), "C8 FF FF 40 00 02 00"},
        // 6400 twips need 14 bits.
        {"half a frame", flaMatrix(1, 0, 0, 1, 0.5f, 0), "1C C8 00 00 00"},
        // Out of the field's range: clamped, and not-a-number written as 0.
        {"huge", flaMatrix(1, 0, 0, 1, 1e9f, std::nanf("")), "3E FF FF FF FC 00 00 00 00"},
    };
    for (const Case& c : cases) {
        flaDump dump(640);
        c.matrix.DumpInFile(dump);
        EXPECT_EQ(SwfHex(dump.Buffer()), c.bytes) << c.name;
    }
}

TEST(SwfMatrix, a_written_matrix_reads_back)
{
    // All terms are exact in 16.16 and the shifts are 1600 and 3200 whole twips, so strict
    // equality holds.
    const flaMatrix m(0.5f, 0.25f, -0.75f, 2.0f, 0.125f, -0.25f);
    flaDump dump(640);
    m.DumpInFile(dump);
    flaRead reader(dump.Buffer());
    reader.SetTranslationScale(1.0f / 12800.0f);
    flaMatrix back;
    back.ReadFromFile(reader);
    EXPECT_EQ(back, m);
}

TEST(SwfColorTransform, terms_flags_composition_and_records)
{
    // 256 is a factor of one, so this transform changes nothing and both flags stay off.
    EXPECT_FALSE(flaColorXForm(256, 256, 256, 256, 0, 0, 0, 0).HasAdd());
    EXPECT_FALSE(flaColorXForm(256, 256, 256, 256, 0, 0, 0, 0).HasMultiply());
    const flaColorXForm both(1, 1, 1, 1, 10, 20, 30, 40);
    EXPECT_TRUE(both.HasAdd() && both.HasMultiply());

    flaColorXForm unit(256, 256, 256, 256, 0, 0, 0, 0);
    // Forces the multiply path although the factors are neutral: 256 x 256 / 256 must give 256
    // again.
    unit.m_hasMultiply = true;
    flaColorXForm same = unit;
    same.Compose(unit);
    EXPECT_EQ(same.m_mulR, 256);
    flaColorXForm half(128, 128, 128, 128, 0, 0, 0, 0);
    // The added term of the argument passes through the factor of the object: 10 x 128 / 256 = 5.
    half.Compose(flaColorXForm(256, 256, 256, 256, 10, 10, 10, 10));
    EXPECT_EQ(half.m_addR, 5);

    flaColorXForm a(256, 256, 256, 256, 0, 0, 0, 0);
    flaColorXForm b = a;
    b.m_addR = 99; // ignored without the flag
    EXPECT_TRUE(a.Equal(b));

    flaDump dump(640);
    flaColorXForm(256, 256, 256, 256, -1, 0, 0, 0).DumpInFile(dump);
    dump.PadLastByte();
    // add, no multiply, 2-bit terms -1 0 0 0.
    EXPECT_EQ(SwfHex(dump.Buffer()), "8B 00");

    flaDump clamped(640);
    // The term width is a four-bit count, at most 15 bits with the sign, so 30000 stops at 16383.
    flaColorXForm(256, 256, 256, 256, 30000, 0, 0, 0).DumpInFile(clamped);
    flaRead reader(clamped.Buffer());
    flaColorXForm back;
    back.ReadFromFile(reader, true);
    EXPECT_EQ(back.m_addR, 16383);
}

TEST(SwfFilter, blur_and_directional_kernels)
{
    flaFilter blur;
    blur.CreateFilter_Blur(2.5, 1.0, 3);
    flaDump dump(640);
    EXPECT_EQ(blur.DumpInFile(dump), 1);
    // 01 is the filter type. 2.5 and 1.0 follow as 16.16 numbers, low byte first, and the three
    // passes sit in the upper five bits of the last byte, 3 x 8 = 18 hex.
    EXPECT_EQ(SwfHex(dump.Buffer()), "01 00 80 02 00 00 00 01 00 18");

    flaFilter none;
    // A blur of no length leaves no filter at all.
    none.CreateDirectionalBlur(30, 0);
    EXPECT_EQ(none.m_kind, flaFilter::eNone);
    flaFilter line;
    line.CreateDirectionalBlur(0, 1);
    EXPECT_EQ(line.m_kind, flaFilter::eConvolution);
    EXPECT_EQ(line.m_columns, 3);
    EXPECT_EQ(line.m_divisor, 2.0f);
    // The kernel is 3 by 3, so entries 3 to 5 are its middle row. The streak starts at the centre
    // and runs one cell to the right; its two cells are what the divisor 2 evens out.
    EXPECT_EQ(std::vector<float>(line.m_matrix.begin() + 3, line.m_matrix.begin() + 6),
              (std::vector<float>{0, 1, 1}));
    flaFilter longest;
    longest.CreateDirectionalBlur(45, 80);
    // Length 1 gave 2 x 1 + 1 = 3 columns; a length of 80 stays at 101.
    EXPECT_EQ(longest.m_columns, 101);
}

TEST(SwfActions, records_of_the_frame_actions_and_pushes)
{
    flaAction action;
    flaFrame::BuiltAndDumpDoAction(action, 3, "a");
    flaDump frame(640);
    action.DumpDoActionTag(frame);
    // Set the target to a, go to frame 3, play, and end: 5 + 5 + 1 + 1 = 12 bytes, the 0C of the
    // header.
    EXPECT_EQ(SwfHex(frame.Buffer()), "3F 03 0C 00 00 00 8B 02 00 61 00 81 02 00 03 00 06 00");

    flaActionPushData push;
    push.PushDouble(0.0);
    push.PushInteger(100);
    push.LookUp(2);
    flaDump pushed(640);
    push.DumpActionRecordInFile(pushed);
    // The three values share one push record of 16 bytes: 9 for the double, 5 for the integer and
    // 2 for the dictionary index, each with its type byte.
    EXPECT_EQ(SwfHex(pushed.Buffer()), "96 10 00 06 00 00 00 00 00 00 00 00 07 64 00 00 00 08 02");

    // None of these has content, so no record and no tag header may be written.
    flaDump empty(640);
    flaActionPushData().DumpActionRecordInFile(empty);
    flaActionDeclareDictionary({}).DumpActionRecordInFile(empty);
    flaActionDoAction().DumpActionRecordInFile(empty);
    flaAction().DumpDoActionTag(empty);
    EXPECT_TRUE(empty.Buffer().empty());

    flaActionDoAction program;
    program.GoToFrame(70000);
    program.DeclareDictionary({"ab"});
    flaDump written(640);
    program.DumpActionRecordInFile(written);
    // The frame field has two bytes, and 70000 leaves 4464 there, hex 1170. The dictionary counts
    // one word and ends it in a zero.
    EXPECT_EQ(SwfHex(written.Buffer()), "3F 03 0D 00 00 00 81 02 00 70 11 88 05 00 01 00 61 62 00");
}

TEST(SwfFrames, consecutive_snapshots_become_the_fewest_control_tags)
{
    flaMovie movie;
    flaGeometry* shape = MovieSquare(movie);
    flaGeometry* other = MovieSquare(movie);
    // Defines both shapes in a dump that is thrown away, so that the frames below write no
    // definitions.
    shape->DumpInFile(*std::make_unique<flaDump>(640));
    other->DumpInFile(*std::make_unique<flaDump>(640));

    flaFrame first;
    first.SetBackGroundColor(1, 2, 3, 255);
    first.PlaceNewCharacterInFrame(flaCharacterInfo(shape, 2));
    first.PlaceNewCharacterInFrame(flaCharacterInfo(other, 3));
    first.PlaceNewCharacterInFrame(flaCharacterInfo(shape, 5));
    // 87 06 is code 26 with 7 bytes. The flags 06 mean that a character and a matrix follow, then
    // come depth, id and the identity matrix. The background follows the places, and 40 00 shows
    // the frame.
    EXPECT_EQ(SwfHex(FrameBytes(first, nullptr)),
              "87 06 06 02 00 01 00 04 00 87 06 06 03 00 02 00 04 00 87 06 06 05 00 01 00 04 00 "
              "43 02 01 02 03 40 00");

    flaFrame same;
    same.SetBackGroundColor(1, 2, 3, 255);
    same.PlaceNewCharacterInFrame(flaCharacterInfo(shape, 2));
    same.PlaceNewCharacterInFrame(flaCharacterInfo(other, 3));
    same.PlaceNewCharacterInFrame(flaCharacterInfo(shape, 5));
    // Nothing differs from the frame before, background included, so only the ShowFrame is left.
    EXPECT_EQ(SwfHex(FrameBytes(same, &first)), "40 00");

    // Depth 2 moves, depth 3 changes colour, depth 5 leaves, the background changes.
    flaFrame next;
    next.SetBackGroundColor(9, 9, 9, 255);
    next.PlaceNewCharacterInFrame(flaCharacterInfo(shape, 2, flaMatrix(1, 0, 0, 1, 0.5f, 0), -1));
    flaCharacterInfo tinted(other, 3);
    tinted.SetColorTransform(flaColorXForm(256, 256, 256, 256, -1, 0, 0, 0));
    next.PlaceNewCharacterInFrame(tinted);
    // The flags 05 move what is at depth 2. Depth 3 had no colour before, and is removed by 02 07
    // and placed anew with flags 0E. Depth 5 is in the old frame only and is removed.
    EXPECT_EQ(SwfHex(FrameBytes(next, &first)),
              "88 06 05 02 00 1C C8 00 00 00 "
              "02 07 03 00 "
              "89 06 0E 03 00 02 00 04 00 8B 00 "
              "02 07 05 00 "
              "43 02 09 09 09 40 00");
}

TEST(SwfFrames, a_moved_object_with_a_colour_keeps_its_colour_flag)
{
    flaMovie movie;
    flaGeometry* shape = MovieSquare(movie);
    shape->DumpInFile(*std::make_unique<flaDump>(640));
    flaCharacterInfo a(shape, 1);
    a.SetColorTransform(flaColorXForm(256, 256, 256, 256, -1, 0, 0, 0));
    flaCharacterInfo b = a;
    b.SetMatrix(flaMatrix(1, 0, 0, 1, 0.5f, 0));
    flaFrame first;
    first.PlaceNewCharacterInFrame(a);
    flaFrame second;
    second.PlaceNewCharacterInFrame(b);
    // Only the matrix changed, yet the flags 0D are move, matrix and colour, and the colour record
    // 8B 00 is sent again.
    EXPECT_EQ(SwfHex(FrameBytes(second, &first, false)), "8A 06 0D 01 00 1C C8 00 00 00 8B 00 40 00");
}

TEST(SwfFrames, a_sprite_is_named_by_its_depth_and_told_its_frame_only_when_it_jumps)
{
    flaMovie movie;
    auto* sprite = new flaSprite(movie.GetNewCharacterId(), &movie);
    sprite->CreateFrames(3);
    movie.AddNewCharacter(sprite);
    sprite->DumpInFile(*std::make_unique<flaDump>(640));

    // Makes a frame that shows the sprite at depth 7, standing at the given frame of its own.
    auto placed = [sprite](int frame) {
        auto f = std::make_unique<flaFrame>();
        f->PlaceNewCharacterInFrame(flaCharacterInfo(sprite, 7, flaMatrix(), frame));
        return f;
    };
    const auto f0 = placed(0);
    const auto f1 = placed(1);
    const auto f2 = placed(0);
    // New: placed with the name "7", then told to go to its frame.
    EXPECT_EQ(SwfHex(FrameBytes(*f0, nullptr, false)),
              "89 06 26 07 00 01 00 04 00 37 00 "
              "3F 03 0C 00 00 00 8B 02 00 37 00 81 02 00 00 00 06 00 40 00");
    EXPECT_EQ(SwfHex(FrameBytes(*f1, f0.get(), false)), "40 00") << "it plays on by itself";
    // Going from frame 1 back to 0 is not the next step of a sprite with three frames, so it has
    // to be told.
    EXPECT_EQ(SwfHex(FrameBytes(*f2, f1.get(), false)),
              "3F 03 0C 00 00 00 8B 02 00 37 00 81 02 00 00 00 06 00 40 00");
}

TEST(SwfFrames, at_most_255_filters_are_written)
{
    flaMovie movie;
    flaGeometry* shape = MovieSquare(movie);
    shape->DumpInFile(*std::make_unique<flaDump>(640));
    flaCharacterInfo info(shape, 1);
    flaFilter blur;
    blur.CreateFilter_Blur(1, 1, 1);
    info.SetFilterList(std::vector<flaFilter>(300, blur));
    flaFrame frame;
    frame.PlaceNewCharacterInFrame(info);
    const std::vector<unsigned char> bytes = FrameBytes(frame, nullptr, false);
    // BF 11 is code 70 with a long length: 9FF hex is 2559, the 9 bytes ahead of the filters and
    // 2550 for the filters.
    EXPECT_EQ(SwfHex(bytes, 0, 12), "BF 11 FF 09 00 00 06 01 01 00 01 00");
    // flags, flags, depth, id, matrix (2), count, then 255 blurs of 10 bytes.
    EXPECT_EQ(bytes[14], 255);
    EXPECT_EQ(bytes.size(), 6u + 9u + 255u * 10u + 2u);
}

TEST(SwfSprite, a_sprite_defines_its_shapes_outside_and_places_them_inside)
{
    flaMovie movie;
    flaGeometry* shape = MovieSquare(movie);
    auto* sprite = new flaSprite(movie.GetNewCharacterId(), &movie);
    movie.AddNewCharacter(sprite);
    sprite->CreateFrames(2);
    sprite->GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(shape, 1));
    sprite->GetFrame(1)->PlaceNewCharacterInFrame(flaCharacterInfo(shape, 1, flaMatrix(1, 0, 0, 1, 0.5f, 0), -1));
    flaDump dump(640);
    sprite->DumpInFile(dump);
    const std::vector<unsigned char>& bytes = dump.Buffer();
    // The file format allows no definitions inside a sprite, so the shape's tag has to stand ahead
    // of the sprite's.
    EXPECT_EQ(TagCodes(bytes), (std::vector<int>{32, 39}));
    // Inside the sprite: id, 2 frames, a place, a show, a move, a show, the end.
    flaRead reader(bytes);
    reader.GetTag();
    reader.SetPosition(reader.GetTagEnd());
    EXPECT_EQ(reader.GetTag(), 39);
    const unsigned start = reader.GetPosition();
    // The sprite's id 2 and its frame count 2 come before its tags, which is why the walk starts
    // four bytes further on.
    EXPECT_EQ(SwfHex(bytes, start, 4), "02 00 02 00");
    EXPECT_EQ(TagCodes(bytes, start + 4), (std::vector<int>{26, 1, 26, 1, 0}));

    flaSprite empty(9, &movie);
    flaDump none(640);
    empty.DumpSpriteInFile(none);
    // Without frames the body is six bytes: the id 9, a count of 0 and the end tag.
    EXPECT_EQ(SwfHex(none.Buffer()), "FF 09 06 00 00 00 09 00 00 00 00 00");
}

TEST(SwfSprite, the_flattened_walk_enters_sprites_at_their_age)
{
    flaMovie movie;
    flaGeometry* a = MovieSquare(movie);
    auto* sprite = new flaSprite(movie.GetNewCharacterId(), &movie);
    movie.AddNewCharacter(sprite);
    sprite->CreateFrames(3);
    sprite->GetFrame(1)->PlaceNewCharacterInFrame(flaCharacterInfo(a, 1, flaMatrix(1, 0, 0, 1, 0.25f, 0), -1));
    sprite->GetFrame(1)->PlaceNewCharacterInFrame(flaCharacterInfo(a, 2));
    // A sprite without frames has nothing to show, and the walk must pass over it.
    auto* hollow = new flaSprite(movie.GetNewCharacterId(), &movie);
    movie.AddNewCharacter(hollow);

    flaFrame frame;
    frame.PlaceNewCharacterInFrame(flaCharacterInfo(a, 1));
    flaCharacterInfo shown(sprite, 2, flaMatrix(1, 0, 0, 1, 0.5f, 0), -1);
    shown.SetAge(4); // three frames, four ShowFrames on stage: frame 1
    frame.PlaceNewCharacterInFrame(shown);
    frame.PlaceNewCharacterInFrame(flaCharacterInfo(hollow, 3));
    frame.PlaceNewCharacterInFrame(flaCharacterInfo(a, 4));
    std::vector<int> indexes;
    std::vector<float> xs;
    // The sprite gives way to the two objects in its frame 1. The index is no plain count of the
    // results: the square after the hollow sprite has 5, not 3.
    for (flaCharacterInfoIterator it(frame.CharacterBeginIter()); !it.End(); it.Next()) {
        indexes.push_back(it.GetIndex());
        flaCharacterInfoIterator::Holder<flaMatrix> m;
        it.GetMatrix(m);
        xs.push_back(m.Get().tx);
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 5}));
    // The matrices are combined on the way in: 0.5 for the sprite and 0.25 inside it give 0.75,
    // while the second object has just the sprite's 0.5.
    EXPECT_EQ(xs, (std::vector<float>{0, 0.75f, 0.5f, 0}));
}
