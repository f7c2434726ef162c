/*
 * Checks how lost colours are brought back into a palette list, from a table of records keyed by
 * colour id down to the undoable command and its stream form. The first tests call
 * CM_PaletteListCmd::RecoverPalette on a list beside a fake project, then walk the project's undo
 * stack back and forth and compare palettes, values and notifications. The later ones drive
 * CM_RecoverColors and CM_ColorRecoveryInfo directly, with hand-built bytes for several file
 * versions. Ownership runs through all of it: records hold plain colour pointers, so each test
 * depends on who frees a colour after a call.
 */
#include "Service/Color/CM_ColorCommands.h"

#include "ColorTestSupport.h"
#include "ProjectTestSupport.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_PaletteList.h"

#include <gtest/gtest.h>

namespace {


// A solid colour of one value, in a style of its own.
CM_Color* Solid(std::int64_t id, CM_Rgba const& value, CM_StyleId const& style = Style(99))
{
    // The caller owns the result, which goes either to a palette or into a record's plain pointer.
    // An id of -1 makes a colour that has no id yet.
    auto* color = new CM_Color(style, UT_String("c") + UT_String(std::to_string(id)), CM_Color::eSolid, id, true);
    color->AddColorMarker(style, CM_GradientData(0.0, value));
    return color;
}

// Looks the colour up as scene 1 sees it. A missing colour gives (1, 2, 3, 4), a value that no
// test expects, so a failed look-up cannot pass for a match.
CM_Rgba ValueIn(CM_PaletteList const& list, std::int64_t id)
{
    auto const* color = dynamic_cast<CM_Color const*>(list.GetRealColor(1, CM_ColorId_t(id)).GetBaseColorObj());
    // The style comes from the list's answer, not from the style the colour was built under. A
    // recovered colour whose value stayed under Style(99) would therefore not show its value here.
    return color ? color->GetColor(list.GetRealColor(1, CM_ColorId_t(id)).GetStyleId()) : CM_Rgba(1, 2, 3, 4);
}

// Keeps the kind of every notification in order of arrival, so a test can compare the whole
// sequence and also notice one too many.
class RecordingPaletteObserver : public CM_PaletteListObserverInterface
{
public:
    void OnUpdatePaletteList(CM_PaletteListData const& data) override { kinds.push_back(int(data.m_kind)); }
    std::vector<int> kinds;
};

// A project list with palette "Inks" (style 11) holding colour 40.
struct Recovery
{
    Recovery()
    {
        // release() gives the palette up to the list, which holds it from here on.
        list.Insert(PaletteOf(10, {11}, 0, "Inks").release(), 0);
        // The colour is built under style 11, the palette's own, instead of Solid's default 99, so
        // that its value can be read through the palette.
        list.GetPalette(0u)->AddColor(Solid(40, {10, 10, 10, 255}, Style(11)));
        list.AddNewScene(1);
        // Comes last, so that the changes made while setting up are not recorded and kinds starts
        // empty.
        list.AddObserver(&observer);
    }
    // The observer is declared after the list and so is destroyed before it. Without this call the
    // list would hold a pointer to a dead observer while it is destroyed itself.
    ~Recovery() { list.RemoveObserver(&observer); }

    // Declared first: the project exists before the list is made and is destroyed after it.
    FakeProject project;
    CM_PaletteList list{true};
    RecordingPaletteObserver observer;
};

} // namespace

TEST(CM_PaletteListCmd, re_creates_lost_colours_in_their_palettes_as_one_undoable_step)
{
    Recovery r;
    CM_ColorRecoveryTable table;
    // Colour 40 is already in the list as (10, 10, 10), and the record offers (50, 50, 50). The
    // different values show whether the existing colour was overwritten.
    table[CM_ColorId_t(40)] =
        CM_ColorRecoveryInfo(UT_String("Inks"), false, Solid(40, {50, 50, 50, 255}), Style(99), UT_String("S"));
    table[CM_ColorId_t(41)] =
        CM_ColorRecoveryInfo(UT_String("Inks"), false, Solid(41, {41, 0, 0, 255}), Style(99), UT_String("S"));
    table[CM_ColorId_t(42)] =
        CM_ColorRecoveryInfo(UT_String("Paints"), true, Solid(42, {42, 0, 0, 255}), Style(99), UT_String("Night"));
    table[CM_ColorId_t(43)] =
        CM_ColorRecoveryInfo(UT_String(), false, Solid(43, {43, 0, 0, 255}), Style(99), UT_String());
    // The colour's own id is -1, the value of a default CM_ColorId_t, so the only usable id is the
    // table key 44.
    table[CM_ColorId_t(44)] =
        CM_ColorRecoveryInfo(UT_String(), false, Solid(-1, {44, 0, 0, 255}), Style(99), UT_String());
    // A record without a colour has nothing to bring back. It names "Inks", so a wrongly added
    // entry would show in that palette's colour count.
    table[CM_ColorId_t(45)] = CM_ColorRecoveryInfo(UT_String("Inks"), false, nullptr, Style(99), UT_String());

    CM_PaletteListCmd::RecoverPalette(&r.list, table, 1);
    for (auto const& [id, record] : table)
        EXPECT_EQ(record.m_color, nullptr) << "every record is left without a colour";
    EXPECT_EQ(ValueIn(r.list, 40), CM_Rgba(10, 10, 10, 255)) << "automatic update is off";
    // Colours 40 and 41. The record for 45 added nothing.
    EXPECT_EQ(r.list.GetPalette(0u)->GetColorCount(), 2u);
    EXPECT_EQ(ValueIn(r.list, 41), CM_Rgba(41, 0, 0, 255)) << "in the palette's current style";
    CM_Palette const* paints = r.list.GetPaletteByName(UT_String("Paints"));
    ASSERT_NE(paints, nullptr);
    EXPECT_TRUE(paints->IsHidden());
    // A palette that has to be made takes its hidden flag and the name of its first style from the
    // record. With an empty style name, as for 43 and 44, the style is called "Recovered" like the
    // palette.
    EXPECT_EQ(paints->GetTypes()[0].m_name, UT_String("Night"));
    CM_Palette const* recovered = r.list.GetPaletteByName(UT_String("Recovered"));
    ASSERT_NE(recovered, nullptr);
    EXPECT_EQ(recovered->GetTypes()[0].m_name, UT_String("Recovered"));
    // Colours 43 and 44 name no palette and share one, instead of getting one each.
    ASSERT_EQ(recovered->GetColorCount(), 2u);
    CM_BaseColorObj const* deleted = recovered->GetColor(CM_ColorId_t(44));
    ASSERT_NE(deleted, nullptr) << "a colour without id takes the table's";
    // Solid had named this colour "c-1". The fixed name takes the place of that one.
    EXPECT_EQ(deleted->GetName(), UT_String("Deleted colour"));
    // Four colours were added (41 to 44) but only three notifications arrive, as many as there are
    // palettes that received colours: Inks, Paints and Recovered.
    EXPECT_EQ(r.observer.kinds, (std::vector<int>{7, 7, 7}));

    ASSERT_EQ(r.project.undo.GetUndoCount(), 1u);
    EXPECT_EQ(r.project.undo.GetUndoLabel(), UT_String("Colour Recovery"));
    ASSERT_TRUE(r.project.undo.Undo());
    // Inks stays because it still holds colour 40.
    EXPECT_EQ(r.list.GetPaletteCount(), 1u) << "palettes emptied by the undo are removed";
    EXPECT_EQ(r.list.GetPalette(0u)->GetColorCount(), 1u);
    EXPECT_EQ(r.list.GetRealColor(1, CM_ColorId_t(44)).GetBaseColorObj(), nullptr);

    ASSERT_TRUE(r.project.undo.Redo());
    EXPECT_EQ(r.list.GetPaletteCount(), 3u) << "the palettes come back before their colours";
    // The records were left without colours by the first run, so redo has to get its colours from
    // the undo step and not from the table.
    EXPECT_EQ(ValueIn(r.list, 43), CM_Rgba(43, 0, 0, 255));
    EXPECT_EQ(r.list.GetPaletteForColor(CM_ColorId_t(42))->GetName(), UT_String("Paints"));
    // A second undo shows that the step made by redo can be reversed just like the first.
    ASSERT_TRUE(r.project.undo.Undo());
    EXPECT_EQ(r.list.GetPaletteCount(), 1u);
}

TEST(CM_PaletteListCmd, updates_existing_colours_only_with_automatic_update_and_records_only_for_a_main_list)
{
    {
        Recovery r;
        CM_ColorRecoveryTable table;
        table[CM_ColorId_t(40)] =
            CM_ColorRecoveryInfo(UT_String("Inks"), false, Solid(40, {50, 50, 50, 255}), Style(99), UT_String());
        CM_PaletteListCmd::RecoverPalette(&r.list, table, 1);
        EXPECT_EQ(r.project.undo.GetUndoCount(), 0u) << "nothing missing, nothing updated: no step";
        EXPECT_TRUE(r.observer.kinds.empty());
    }
    {
        Recovery r;
        // This setting is the only difference from the block above: the same record now replaces
        // the value of colour 40, and that change needs an undo step.
        r.list.SetAutomaticColorUpdate(true);
        CM_ColorRecoveryTable table;
        table[CM_ColorId_t(40)] =
            CM_ColorRecoveryInfo(UT_String("Inks"), false, Solid(40, {50, 50, 50, 255}), Style(99), UT_String());
        CM_PaletteListCmd::RecoverPalette(&r.list, table, 1);
        EXPECT_EQ(ValueIn(r.list, 40), CM_Rgba(50, 50, 50, 255));
        ASSERT_EQ(r.project.undo.GetUndoCount(), 1u);
        ASSERT_TRUE(r.project.undo.Undo());
        EXPECT_EQ(ValueIn(r.list, 40), CM_Rgba(10, 10, 10, 255)) << "undo restores the earlier value";
        // The sequence covers both the recovery and the undo that followed it.
        EXPECT_EQ(r.observer.kinds, (std::vector<int>{7, 2}));
        ASSERT_TRUE(r.project.undo.Redo());
        EXPECT_EQ(ValueIn(r.list, 40), CM_Rgba(50, 50, 50, 255));
    }
    {
        // A project with an undo stack is present, so the missing step below is due to the list
        // having been made with false.
        FakeProject project;
        CM_PaletteList other(false);
        CM_ColorRecoveryTable table;
        table[CM_ColorId_t(41)] =
            CM_ColorRecoveryInfo(UT_String("Inks"), false, Solid(41, {41, 0, 0, 255}), Style(99), UT_String());
        CM_PaletteListCmd::RecoverPalette(&other, table, 1);
        // The list started empty, so the palette "Inks" was made for colour 41. Recovery itself
        // works without a project.
        EXPECT_EQ(other.GetPaletteCount(), 1u);
        EXPECT_EQ(project.undo.GetUndoCount(), 0u) << "a list of no project records nothing";
    }
    CM_ColorRecoveryTable table;
    table[CM_ColorId_t(41)] = CM_ColorRecoveryInfo(UT_String(), false, Solid(41, {}), Style(99), UT_String());
    CM_PaletteListCmd::RecoverPalette(nullptr, table, 1);
    EXPECT_NE(table.begin()->second.m_color, nullptr) << "no list, nothing happens";
    // With no list the call takes no ownership, so the colour is still the test's to delete.
    delete table.begin()->second.m_color;
}

namespace {

// A solid red colour "Red" of id 16 under style 7 in the form of a version.
Bytes ColorAt(int version)
{
    // Builds the bytes piece by piece because the versions differ in three places: the style part
    // changes at 55, four more bytes follow from 57 on and one byte before them from 65 on.
    // Version 59, for example, has the four bytes but not the single one.
    Bytes bytes = Hex("79 00  00 00 00 00");
    const Bytes markers = Hex("01 00 00 00  00 00 00 00 00 00 00 00  FF 00 00 FF  01 00 00 00");
    if (version >= 55)
        bytes = bytes + Hex("01 00 00 00  07 00 00 00 00 00 00 00") + markers;
    else
        bytes = bytes + Hex("03 00 00 00  01 00 00 00") + markers;
    bytes = bytes + Hex("03 00 00 00 52 00 65 00 64 00  10 00 00 00 00 00 00 00");
    if (version >= 65)
        bytes = bytes + Hex("01");
    if (version >= 57)
        bytes = bytes + Hex("00 00 00 00");
    return bytes;
}

// A reader of the bytes of a row's version and source.
struct VersionReader
{
    // Writes only the first count bytes, so the same constructor serves a whole stream and one cut
    // short, down to none at all with a count of 0.
    VersionReader(Bytes const& bytes, std::size_t count, int version, bool comic)
    {
        mem.Write(bytes.data(), static_cast<unsigned long>(count));
        // Back to the start, as writing left the position behind the last byte. Version and source
        // are set afterwards but before the first read, which depends on them.
        mem.Reset();
        store.SetFileVersion(version);
        store.comicSource = comic;
    }
    DB_MemFile mem;
    CPersistentStore store{&mem, false};
};

// One record of colour 41 for palette "P" and one palette "Q" to bring
// back, beside an empty main list.
struct RecordAndPalette
{
    // The members are in order of need: owned reads records[0], and palettes takes the address of
    // palette.
    CM_PaletteList list{true};
    std::vector<CM_ColorRecoveryInfo> records{
        CM_ColorRecoveryInfo(UT_String("P"), false, Solid(41, {41, 0, 0, 255}), Style(99), UT_String("S"))};
    // Frees the colour that the record only points to. As this colour and the palette member both
    // stay with the fixture, the list must never be given either object itself, only copies.
    std::unique_ptr<CM_BaseColorObj> owned{records[0].m_color};
    CM_Palette palette{UT_String("Q"), UT_String("T")};
    std::vector<CM_Palette*> palettes{&palette};
};

} // namespace

TEST(CM_ColorRecoveryInfo, reads_the_hidden_flag_style_and_style_name_by_version)
{
    // The last three flags say whether a part is present in the bytes, and so also what the record
    // is expected to hold after reading.
    struct Row
    {
        char const* name;
        int version;
        bool comic;
        bool hidden;
        bool style;
        bool styleName;
    };
    // The rows sit on both sides of each change. For the hidden flag, 59 has it even from the
    // sibling source, 58 only from the other source, and 57 not at all.
    const std::vector<Row> rows = {
        {"current", 76, false, true, true, true},
        {"59 always holds the flag", 59, true, true, true, true},
        {"58 holds it", 58, false, true, true, true},
        {"58 of the sibling product does not", 58, true, false, true, true},
        {"57 never holds it", 57, false, false, true, true},
        {"55 has no style name", 55, false, false, true, false},
        {"54 takes the colour's style", 54, false, false, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes bytes = Hex("01 00 00 00 49 00") + (row.hidden ? Hex("01") : Bytes()) + ColorAt(row.version)
                      + (row.style ? Hex("09 00 00 00 00 00 00 00") : Bytes())
                      + (row.styleName ? Hex("01 00 00 00 4E 00") : Bytes());
        VersionReader whole(bytes, bytes.size(), row.version, row.comic);
        DB_MemFile& mem = whole.mem;
        CM_ColorRecoveryInfo info;
        whole.store >> info;
        // Takes the colour over at once, so that it is freed even when a fatal assertion leaves
        // the test.
        std::unique_ptr<CM_BaseColorObj> color(info.m_color);
        // Nothing may be left over: a reader that skipped an optional part would stop before the
        // end.
        EXPECT_EQ(mem.BytesLeft(), 0);
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(color->GetColorId(), CM_ColorId_t(16));
        EXPECT_EQ(info.m_paletteName, UT_String("I"));
        EXPECT_EQ(info.m_hidden, row.hidden);
        // Version 54 stores no style in the record. The expected 3 is the style number that
        // ColorAt writes into the colour itself for versions before 55.
        EXPECT_EQ(info.m_style, row.style ? Style(9) : CM_StyleId::FromNumber(3));
        EXPECT_EQ(info.m_styleName, row.styleName ? UT_String("N") : UT_String());
        // Only the current form is written back, so only this row can be compared byte for byte.
        if (row.version == 76) {
            DB_MemFile out;
            CPersistentStore writer(&out, false);
            writer << info;
            EXPECT_EQ(BytesOf(out), bytes);
        }
        // Tries every proper prefix, from the empty stream to one byte short. Each must throw and
        // not yield a half-read record.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            VersionReader cut(bytes, n, row.version, row.comic);
            CM_ColorRecoveryInfo damaged;
            EXPECT_THROW(cut.store >> damaged, DB_Exception) << "cut at " << n;
        }
    }

    // A stored object of another kind gives a record without a colour.
    DB_MemFile mem;
    {
        CPersistentStore store(&mem, false);
        CM_Palette palette(UT_String("P"), UT_String("S"));
        store << UT_String("I") << true;
        // Stands where the colour belongs, between the flag and the style. The reader has to
        // consume the whole object, or the style 9 checked below would be read from the wrong
        // place.
        store.StoreObject(&palette);
        store << UT_Id::FromInt64(9) << UT_String("N");
    }
    mem.Reset();
    CPersistentStore store(&mem, false);
    CM_ColorRecoveryInfo info;
    store >> info;
    EXPECT_EQ(info.m_color, nullptr);
    EXPECT_EQ(info.m_style, Style(9));
}

TEST(CM_RecoverColors, streams_its_records_and_palettes_and_skips_what_is_no_palette)
{
    RecordAndPalette f;
    // A structured binding has to name every member in order of declaration, so owned and palette
    // appear although this test does not use them.
    auto& [list, records, owned, palette, palettes] = f;
    CM_RecoverColors command(&records, &palettes, false, &list, 1);
    EXPECT_FALSE(command.IsRemoveMode());
    EXPECT_GT(command.GetSize(), UT_StreamCommand::kOwnSize);

    // Executed: the colour goes into a new palette of its record, after the
    // palettes; the reverse takes them away again.
    std::unique_ptr<UT_Command> reverse(command.Execute());
    ASSERT_NE(reverse, nullptr);
    // "Q" from the palettes and "P", made for colour 41 because no palette of that name was there.
    ASSERT_EQ(list.GetPaletteCount(), 2u);
    EXPECT_EQ(list.GetPalette(0u)->GetName(), UT_String("Q"));
    EXPECT_EQ(list.GetPaletteForColor(CM_ColorId_t(41))->GetName(), UT_String("P"));
    // Each execution returns the command that reverses it, owned by the caller. Thus again is a
    // recovery once more.
    std::unique_ptr<UT_Command> again(reverse->Execute());
    ASSERT_NE(again, nullptr);
    // "P" goes because it lost its only colour. "Q" never held one and so was not emptied.
    EXPECT_EQ(list.GetPaletteCount(), 1u) << "the emptied palette goes";
    std::unique_ptr<UT_Command>(again->Execute());
    EXPECT_EQ(list.GetPaletteCount(), 2u);

    // A palette that the list refuses (its id is there) is deleted.
    CM_Palette const* q = list.GetPalette(0u);
    std::vector<CM_ColorRecoveryInfo> none;
    // Points at the list's own palette, hence the const_cast. The command works on a copy with the
    // same id, and the list must keep both its palettes after refusing it.
    std::vector<CM_Palette*> twin{const_cast<CM_Palette*>(q)};
    CM_RecoverColors refused(&none, &twin, false, &list, 1);
    std::unique_ptr<UT_Command>(refused.Execute());
    EXPECT_EQ(list.GetPaletteCount(), 2u);

    // Damaged streams fail whole.
    DB_MemFile mem;
    {
        CPersistentStore store(&mem, true);
        // A record count of 0x7FFFFFFF with no record behind it. Loading has to end in the
        // stream's exception instead of making room for that many.
        store << 0x7FFFFFFFu;
    }
    mem.Reset();
    CPersistentStore store(&mem, true);
    CM_RecoverColors loaded;
    EXPECT_THROW(loaded.Load(store), DB_Exception);
}

// Under the leak check: a command read from a stream holds fresh colours and
// palettes until an execution takes them; one never executed, read twice, or
// executed as a removal (which brings no palettes back) frees them.
TEST(CM_RecoverColors, frees_what_it_read_and_no_execution_took)
{
    RecordAndPalette f;
    auto& [list, records, owned, palette, palettes] = f;
    DB_MemFile mem;
    {
        CPersistentStore store(&mem, true);
        // Written by hand in the order that Load reads: the number of records, the records, the
        // number of palettes, the palettes.
        store << 1u;
        store << records[0];
        store << 1u;
        store.StoreObject(&palette);
    }
    // Rewinds and opens a new store each time, so the same bytes can be loaded again and again.
    const auto read = [&mem](CM_RecoverColors& command) {
        mem.Reset();
        CPersistentStore store(&mem, false);
        command.Load(store);
    };
    {
        CM_RecoverColors never;
        read(never);
    }
    {
        CM_RecoverColors twice;
        read(twice);
        // The second load replaces what the first one read, and nothing was executed in between,
        // so the command itself must free the first set.
        read(twice);
    }
    // Colour 41 is not in the list, so there is nothing to remove, yet a reverse command is still
    // returned.
    CM_RecoverColors removal(&records, &palettes, true, &list, 1);
    std::unique_ptr<UT_Command> reverse(removal.Execute());
    EXPECT_NE(reverse, nullptr);
    EXPECT_EQ(list.GetPaletteCount(), 0u) << "a removal adds no palette";
}

TEST(CM_PaletteListCmd, undo_and_redo_of_a_colour_recovery_keep_a_hidden_palette_hidden)
{
    Recovery r;
    CM_ColorRecoveryTable table;
    table[CM_ColorId_t(42)] =
        CM_ColorRecoveryInfo(UT_String("Paints"), true, Solid(42, {42, 0, 0, 255}), Style(99), UT_String("Night"));
    table[CM_ColorId_t(43)] =
        CM_ColorRecoveryInfo(UT_String("Shown"), false, Solid(43, {43, 0, 0, 255}), Style(99), UT_String("Day"));
    CM_PaletteListCmd::RecoverPalette(&r.list, table, 1);
    // The second round repeats undo and redo with the commands that the first round produced, so
    // the hidden flag has to survive being handed from one to the next.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(r.project.undo.Undo());
        // The palette is really gone, so redo must make it again and can only know of the hidden
        // flag from the undo step. This is also why the pointers below are fetched anew in each
        // round.
        ASSERT_EQ(r.list.GetPaletteByName(UT_String("Paints")), nullptr);
        ASSERT_TRUE(r.project.undo.Redo());
        CM_Palette const* paints = r.list.GetPaletteByName(UT_String("Paints"));
        CM_Palette const* shown = r.list.GetPaletteByName(UT_String("Shown"));
        ASSERT_NE(paints, nullptr);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(paints->IsHidden()) << "round " << round;
        // The counterpart: a palette recorded as visible must not come back hidden.
        EXPECT_FALSE(shown->IsHidden()) << "round " << round;
    }
}
