/*
 * Checks the text layer as a byte stream of character records and format tags, edited through a
 * cursor. The helpers build expected streams by hand, and LoadStream wraps one in a complete
 * stored layer to reach states that typing would not give. A table of edits compares the resulting
 * streams, and single tests cover cursor moves, selections, font swaps and the stored form. The
 * last ones overwrite fields in stored bytes to show what Load repairs and what it refuses.
 */
#include "DrawingTestSupport.h"

#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Persistence/DB_Exception.h"
#include "TestSupport/CvnDiagnostics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Named, so that the helpers stay apart from the other files of a unity batch.
namespace text_layer_test {

using drawing_test::AppendLE;
using drawing_test::AppendRaw;
using drawing_test::Reader;


using Cursor = GR_TextLayer::TextCursor;

Bytes StreamOf(GR_TextLayer const& layer)
{
    return Bytes(layer.GetStream().begin(), layer.GetStream().end());
}

// A data record of the characters.
Bytes Data(std::string const& text)
{
    // A record is a 0 code, a 4-byte count and 2 bytes for each character, so "ab" takes 9 bytes.
    // Positions in the tests below follow from this.
    Bytes b = {0};
    AppendLE(b, text.size(), 4);
    for (char c : text)
        b.insert(b.end(), {static_cast<unsigned char>(c), 0});
    return b;
}

void Zeros(Bytes& b, std::size_t n)
{
    b.insert(b.end(), n, 0);
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (Bytes const& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes FontTag(unsigned id)
{
    // The id makes this tag 5 bytes long, where a tag such as {1} is a single byte.
    Bytes b = {14};
    AppendLE(b, id, 4);
    return b;
}

// A layer whose stream holds the bytes, its cursor placed at the first character.
void LoadStream(GR_TextLayer& layer, Bytes const& stream, int version = 76)
{
    // The form ends with the sub-layer, which version 63 does not store, so the version passed
    // here has to be 64 or later.
    Bytes form;
    AppendLE(form, stream.size(), 4);
    form.insert(form.end(), stream.begin(), stream.end());
    // Position, total, index, offset, valid, five flags, kerning, fill, font, size.
    Zeros(form, 16);
    form.insert(form.end(), {0, 0, 0, 1, 0, 0});
    AppendLE(form, 0, 4);
    AppendLE(form, 2, 8);
    AppendLE(form, 0, 4);
    AppendLE(form, 36, 4);
    // Selection, fixed width, width, block format, transform, sub-layer.
    Zeros(form, 8);
    form.push_back(0);
    AppendRaw(form, 100.0);
    Zeros(form, 20);
    for (double v : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0})
        AppendRaw(form, v);
    AppendLE(form, 0, 4);
    Reader r(form, version);
    layer.Load(*r.store);
    // The form stores the cursor as not valid with all its counts 0, so it is validated before a
    // test reads them.
    layer.GetCursor().validate();
}

// Characters go in at the cursor one by one, so tabs and line feeds are converted and a selection
// is replaced by the first of them.
void Type(GR_TextLayer& layer, std::string const& text)
{
    for (char c : text)
        layer.insertCharacter(static_cast<unsigned short>(c));
}

struct EditCase
{
    const char* name;
    std::function<void(GR_TextLayer&)> edit;
    Bytes expected;
};

std::vector<EditCase> Edits()
{
    return {
        {"bold ab is a bold tag and one record", [](GR_TextLayer& t) {
             // Without a selection, setBold puts an on tag and an off tag around the cursor, and
             // typing goes between them. Clean-up then drops the off tag, as no character follows
             // it.
             t.setBold(true);
             Type(t, "ab");
             t.cleanUp();
         }, Cat({{1}, Data("ab")})},
        {"typing between a pair leaves the off tag after the characters", [](GR_TextLayer& t) {
             t.setBold(true);
             Type(t, "ab");
         }, Cat({{1}, Data("ab"), {2}})},
        {"a tab becomes four spaces", [](GR_TextLayer& t) { Type(t, "\t"); }, Data("    ")},
        {"a line feed is stored as 13", [](GR_TextLayer& t) { Type(t, "a\n"); }, Data("a\r")},
        {"bold on an all-bold selection inserts nothing and drops inner bold tags", [](GR_TextLayer& t) {
             // Everything selected is bold already, so no new pair is needed and the second {1} is
             // redundant. The two records are not merged.
             LoadStream(t, Cat({{1}, Data("a"), {1}, Data("b"), {2}}));
             t.selectAll();
             t.setBold(true);
         }, Cat({{1}, Data("a"), Data("b"), {2}})},
        {"bold on a plain middle character brackets it", [](GR_TextLayer& t) {
             Type(t, "abc");
             // The cursor stands between "a" and "b", and one selection step covers "b". The
             // single record must be split in three to make room for the tags.
             t.GetCursor().setCursor(1);
             t.incrementSelection();
             t.setBold(true);
         }, Cat({Data("a"), {1}, Data("b"), {2}, Data("c")})},
        {"a backward selection is deleted from its lower end", [](GR_TextLayer& t) {
             Type(t, "abcd");
             // Two steps back from 3 give a count of -2, which covers "b" and "c". Deletion
             // therefore starts at index 1, not at the origin 3.
             t.GetCursor().setCursor(3);
             t.decrementSelection();
             t.decrementSelection();
             t.backSpace();
         }, Data("ad")},
        {"clean-up keeps a subscript-off tag before plain characters", [](GR_TextLayer& t) {
             t.setSubscript(true);
             Type(t, "x");
             // This tag must survive clean-up, because without it "y" would become a subscript
             // too.
             t.setSubscript(false);
             Type(t, "y");
             t.cleanUp();
         }, Cat({{6}, Data("x"), {7}, Data("y")})},
        {"clean-up removes tags after the last character and empty records", [](GR_TextLayer& t) {
             LoadStream(t, Cat({Data(""), Data("a"), {1}, FontTag(3)}));
             t.cleanUp();
         }, Data("a")},
        {"clean-up removes a tag that changes nothing", [](GR_TextLayer& t) {
             // {2} and font 0 repeat the state the text starts in, and {3} and {4} have no
             // character between them, so none of them changes how a character looks.
             LoadStream(t, Cat({{2}, FontTag(0), Data("a"), {3}, {4}, Data("b")}));
             t.cleanUp();
         }, Cat({Data("a"), Data("b")})},
        {"a font change without selection", [](GR_TextLayer& t) {
             Type(t, "a");
             // As with bold, a pair goes in: font 2 before the cursor and the former font 0 behind
             // it. "b" lands between them.
             t.setFont(2);
             Type(t, "b");
         }, Cat({Data("a"), FontTag(2), Data("b"), FontTag(0)})},
    };
}


// GoogleTest takes only letters, digits and underscores in a parameter name, and the names must
// still differ after the replacement. The cast is needed because isalnum is undefined for a
// negative char.
std::string CaseName(std::string name)
{
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}


class TextEdits : public ::testing::TestWithParam<EditCase>
{};

TEST_P(TextEdits, give_the_stream_bytes)
{
    GR_TextLayer layer;
    GetParam().edit(layer);
    EXPECT_EQ(StreamOf(layer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Streams, TextEdits, ::testing::ValuesIn(Edits()),
                         [](auto const& info) { return CaseName(info.param.name); });

TEST(GR_TextLayer, a_tab_moves_the_cursor_by_four)
{
    GR_TextLayer layer;
    Type(layer, "a\t");
    EXPECT_EQ(layer.GetCursor().GetCharIndex(), 5);
    EXPECT_EQ(layer.GetCursor().GetCharTotal(), 5);
}

// Index 1 names two places: offset 1 in the record of "a", and offset 0 in the record of "b"
// behind the bold tag. The first is chosen, so the state is not bold. getCharacter has to walk on
// to the second record for 'b' and then puts the cursor back.
TEST(GR_TextLayer, set_cursor_prefers_the_end_of_the_previous_record)
{
    GR_TextLayer layer;
    LoadStream(layer, Cat({Data("a"), {1}, Data("b")}));
    Cursor& c = layer.GetCursor();
    ASSERT_TRUE(c.setCursor(1));
    EXPECT_EQ(c.GetPosition(), 0u);
    EXPECT_EQ(c.GetRecordOffset(), 1);
    EXPECT_FALSE(c.GetState().bold) << "the format of the character before";
    unsigned short ch = 0;
    ASSERT_TRUE(c.getCharacter(1, ch));
    EXPECT_EQ(ch, 'b');
    EXPECT_EQ(c.GetRecordOffset(), 1) << "restored";
}

TEST(GR_TextLayer, break_up_at_offset_2_of_5_gives_records_of_2_and_3)
{
    GR_TextLayer layer;
    LoadStream(layer, Data("abcde"));
    Cursor& c = layer.GetCursor();
    ASSERT_TRUE(c.setCursor(2));
    ASSERT_TRUE(c.breakUpDataRecord());
    EXPECT_EQ(StreamOf(layer), Cat({Data("ab"), Data("cde")}));
    // The first record now takes 5 + 2 * 2 = 9 bytes, so the cursor stands at the start of the
    // second one.
    EXPECT_EQ(c.GetPosition(), 9u);
    EXPECT_EQ(c.GetRecordOffset(), 0);
}

TEST(GR_TextLayer, backspace_at_the_start_is_false_and_changes_nothing)
{
    GR_TextLayer layer;
    Type(layer, "ab");
    layer.GetCursor().setCursor(0);
    EXPECT_FALSE(layer.backSpace());
    EXPECT_EQ(StreamOf(layer), Data("ab"));
}

TEST(GR_TextLayer, walks_stop_at_a_code_above_14_and_an_empty_record_counts_nothing)
{
    GR_TextLayer layer;
    LoadStream(layer, Data(""));
    Cursor& c = layer.GetCursor();
    EXPECT_EQ(c.GetCharTotal(), 0);
    EXPECT_TRUE(c.goToLastChar());
    EXPECT_EQ(c.GetPosition(), 0u);
    EXPECT_EQ(c.GetRecordOffset(), 0);

    GR_TextLayer tagsOnly;
    LoadStream(tagsOnly, {1, 3});
    EXPECT_TRUE(tagsOnly.GetCursor().goToFirstChar());

    // Code 15 ends the walk after "ab": the count is 2 and "c" is out of reach. Moves that end
    // before the damage still succeed, while those that must pass it return false.
    GR_TextLayer damaged;
    LoadStream(damaged, Cat({Data("ab"), {15}, Data("c")}));
    EXPECT_EQ(damaged.GetCursor().GetCharTotal(), 2);
    EXPECT_FALSE(damaged.GetCursor().goToLastChar());
    EXPECT_TRUE(damaged.GetCursor().setCursor(1));
    EXPECT_FALSE(damaged.GetCursor().advanceNChar(5));
}

TEST(GR_TextLayer, swap_fonts_maps_known_ids_and_reports_a_missing_one_once)
{
    GR_TextLayer layer;
    LoadStream(layer, Cat({FontTag(3), Data("a"), FontTag(1), Data("b"), FontTag(3), Data("c")}));
    std::map<unsigned, unsigned> missing;
    std::string err;
    {
        CvnDiagnosticsCapture diagnostics;
        // Font 0, in force at the start without a tag, maps to 5, so a tag for 5 is put in front.
        // Font 3 is not in the map and becomes 0, which is not mapped on to 5. It occurs twice but
        // is reported once.
        layer.swapFonts({{0, 5}, {1, 6}}, &missing);
        err = diagnostics.text();
    }
    EXPECT_EQ(StreamOf(layer),
              Cat({FontTag(5), FontTag(0), Data("a"), FontTag(6), Data("b"), FontTag(0), Data("c")}));
    EXPECT_EQ(missing, (std::map<unsigned, unsigned>{{3, 0}}));
    EXPECT_EQ(err, "Font 3 in textLayer not found in font conversion map\n");
    std::set<unsigned> used;
    // Font 5 is not counted as used, since the tag for font 0 follows before any character.
    layer.getUsedFonts(used);
    EXPECT_EQ(used, (std::set<unsigned>{0, 6}));
}

TEST(GR_TextLayer, moves_and_selections)
{
    GR_TextLayer layer;
    Type(layer, "abc");
    EXPECT_TRUE(layer.goToPrevChar());
    EXPECT_EQ(layer.GetCursor().GetCharIndex(), 2);
    // The count is signed and runs from the origin: from 2 back to 0 it is -2.
    EXPECT_TRUE(layer.selectToFirstChar());
    EXPECT_EQ(layer.getSelectionCnt(), -2);
    EXPECT_EQ(layer.getSelectedText(), UT_String("ab"));
    // With a selection, the move only drops it and leaves the cursor at its upper end, so the
    // index stays 2 instead of becoming 3.
    EXPECT_TRUE(layer.goToNextChar());
    EXPECT_EQ(layer.getSelectionCnt(), 0);
    EXPECT_EQ(layer.GetCursor().GetCharIndex(), 2);
    EXPECT_TRUE(layer.selectAll());
    EXPECT_EQ(layer.getSelectedText(), UT_String("abc"));
    EXPECT_TRUE(layer.insertCharacter('z'));
    EXPECT_EQ(StreamOf(layer), Data("z"));
    EXPECT_TRUE(layer.deleteChar() == false);
    EXPECT_TRUE(layer.backSpace());
    EXPECT_EQ(layer.GetCursor().GetCharTotal(), 0);
}

TEST(GR_TextLayer, a_selection_across_formatted_records_reads_every_character_once)
{
    GR_TextLayer layer;
    Type(layer, "Hi ");
    layer.setItalic(true);
    Type(layer, "there");
    layer.setBold(true);
    Type(layer, "!");
    EXPECT_TRUE(layer.selectAll());
    EXPECT_EQ(layer.getSelectedText(), UT_String("Hi there!"));
    // This drops the selection and leaves the cursor at 9. Four steps back reach 5, between "h"
    // and "e", and four selection steps then reach 1, crossing from the italic record into the
    // plain one.
    EXPECT_TRUE(layer.goToNextChar());
    EXPECT_TRUE(layer.goToPrevChar());
    EXPECT_TRUE(layer.goToPrevChar());
    EXPECT_TRUE(layer.goToPrevChar());
    EXPECT_TRUE(layer.goToPrevChar());
    // From inside "there" back to the second character.
    for (int i = 0; i < 4; ++i)
        layer.decrementSelection();
    EXPECT_EQ(layer.getSelectedText(), UT_String("i th"));
}


Bytes StoredLayer(GR_TextLayer const& layer, int version)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.SetFileVersion(version);
    layer.Store(store);
    return BytesOf(mem);
}


// The record is 131 bytes at version 63, and version 64 adds 4 for the sub-layer. Loading the
// shorter form must not look for those 4 bytes. The bytes 0x59, 0x40 end the double 100, the
// default width.
TEST(GR_TextLayer, an_empty_layer_has_the_golden_bytes_and_loses_the_sub_layer_at_63)
{
    GR_TextLayer layer;
    Bytes expected;
    Zeros(expected, 20);
    expected.insert(expected.end(), {0, 0, 0, 1, 0, 0});
    AppendLE(expected, 0, 4);
    expected.insert(expected.end(), {2, 0, 0, 0, 0, 0, 0, 0});
    AppendLE(expected, 0, 4);
    expected.insert(expected.end(), {0x24, 0, 0, 0});
    Zeros(expected, 8);
    expected.push_back(0);
    expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 0x59, 0x40});
    Zeros(expected, 20);
    for (double v : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0})
        AppendRaw(expected, v);
    const Bytes at63 = expected;
    AppendLE(expected, 0, 4);
    ASSERT_EQ(expected.size(), 135u);
    EXPECT_EQ(StoredLayer(layer, 64), expected);
    EXPECT_EQ(StoredLayer(layer, 63), at63);

    GR_TextLayer back;
    Reader r(at63, 63);
    back.Load(*r.store);
    EXPECT_EQ(StoredLayer(back, 63), at63);
}

// Comparing the bytes of a second store also covers fields that have no check of their own, such
// as the indent and the fill colour. The drawing has to be built anew after a load, so it is
// dirty.
TEST(GR_TextLayer, a_formatted_layer_round_trips_byte_for_byte)
{
    GR_TextLayer layer;
    Type(layer, "Hi ");
    layer.setItalic(true);
    layer.setFillColor(0x1122334455667788LL);
    Type(layer, "there");
    layer.setAlignment(GR_TextLayer::eCentred);
    layer.setIndent(4);
    layer.setTransform(GR_Matrix2x3(2, 0, 0, 2, 10, 20));
    const Bytes bytes = StoredLayer(layer, 76);
    GR_TextLayer back;
    Reader r(bytes, 76);
    back.Load(*r.store);
    EXPECT_EQ(StoredLayer(back, 76), bytes);
    EXPECT_EQ(back.getAlignment(), GR_TextLayer::eCentred);
    EXPECT_EQ(back.getTransform(), GR_Matrix2x3(2, 0, 0, 2, 10, 20));
    EXPECT_TRUE(back.isDrawingDirty());
}

TEST(GR_TextLayer, a_stored_position_outside_the_text_is_clamped_and_recounted)
{
    GR_TextLayer source;
    Type(source, "ab");
    Bytes bytes = StoredLayer(source, 76);
    // Position 1000, total 50, index 40, offset 9, valid.
    const std::size_t at = 4 + Data("ab").size();
    // These 17 bytes replace the cursor fields right after the stream. The stored valid mark is
    // not believed: the cursor comes back as not valid, with its total counted again as 2, and
    // typing goes on at the end of the text.
    Bytes fields;
    AppendLE(fields, 1000, 4);
    AppendLE(fields, 50, 4);
    AppendLE(fields, 40, 4);
    AppendLE(fields, 9, 4);
    fields.push_back(1);
    std::copy(fields.begin(), fields.end(), bytes.begin() + std::ptrdiff_t(at));
    GR_TextLayer layer;
    Reader r(bytes, 76);
    layer.Load(*r.store);
    EXPECT_LE(layer.GetCursor().GetPosition(), layer.GetStream().size());
    EXPECT_FALSE(layer.GetCursor().IsValid());
    EXPECT_EQ(layer.GetCursor().GetCharTotal(), 2);
    EXPECT_TRUE(layer.insertCharacter('c'));
    EXPECT_EQ(StreamOf(layer), Data("abc"));
}

// The two ends of the selection are clamped, not the count by itself: origin -5 with count 7
// covers -5 to 2, which leaves 0 to 2. The sum needs more than 32 bits, since 1 + INT32_MAX does
// not fit. The stream itself stays as it was, so the stored size is the same.
TEST(GR_TextLayer, a_stored_selection_beyond_the_text_is_cut_to_it)
{
    struct Case
    {
        const char* name;
        std::int32_t origin, count;
        std::int32_t wantOrigin, wantCount;
        const char* text;
    };
    const Case cases[] = {
        {"a count of two billion", 1, INT32_MAX, 1, 2, "bc"},
        {"backwards past the start", 2, -1000, 2, -2, "ab"},
        {"an origin past the end", 1000, -1, 3, 0, ""},
        {"an origin before the start", -5, 7, 0, 2, "ab"},
        {"inside the text, kept", 2, -1, 2, -1, "b"},
        {"the lowest count", 1, INT32_MIN, 1, -1, "a"},
    };
    GR_TextLayer source;
    Type(source, "abc");
    const Bytes stored = StoredLayer(source, 76);
    // Stream length and stream, then 42 bytes of cursor fields, then the selection.
    const std::size_t at = 4 + Data("abc").size() + 42;
    for (const Case& c : cases) {
        Bytes bytes = stored;
        Bytes fields;
        AppendLE(fields, std::uint32_t(c.origin), 4);
        AppendLE(fields, std::uint32_t(c.count), 4);
        std::copy(fields.begin(), fields.end(), bytes.begin() + std::ptrdiff_t(at));
        GR_TextLayer layer;
        Reader r(bytes, 76);
        layer.Load(*r.store);
        EXPECT_EQ(layer.getSelectionOrigin(), c.wantOrigin) << c.name;
        EXPECT_EQ(layer.getSelectionCnt(), c.wantCount) << c.name;
        EXPECT_EQ(layer.getSelectedText(), UT_String(c.text)) << c.name;
        EXPECT_EQ(StoredLayer(layer, 76).size(), stored.size()) << c.name;
    }
}

// The length is checked before it is used as a size: -1 is stored as four 0xFF bytes, and 1000 is
// more than the 40 bytes that follow.
TEST(GR_TextLayer, a_stream_length_negative_or_beyond_the_bytes_left_is_refused)
{
    for (std::int64_t length : {-1LL, 1000LL}) {
        Bytes bytes;
        AppendLE(bytes, std::uint64_t(length), 4);
        Zeros(bytes, 40);
        GR_TextLayer layer;
        Reader r(bytes, 76);
        EXPECT_THROW(layer.Load(*r.store), DB_Exception) << length;
    }
}

} // namespace text_layer_test
