/*
 * Tests a list of palettes that resolves a colour id, for a given scene, to a colour and the style
 * to read it in. The list keeps a style per scene and palette, updated by the project's
 * notifications, and look-ups search the palettes in order before the built-in colours. Because
 * repeated look-ups go through an index, several tests repeat them first and only then edit. The
 * remaining tests cover names, observers and the stored form, which has the palettes first and the
 * scene records after them.
 */
#include "Service/Color/CM_PaletteList.h"

#include "ColorTestSupport.h"
#include "ProjectTestSupport.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"

#include <gtest/gtest.h>

namespace {


// The list addresses palettes by CM_ColorId_t while a palette reports a UT_Id, so the tests
// convert here.
CM_ColorId_t IdOf(CM_Palette const* palette)
{
    return CM_ColorId_t(palette->GetId());
}

// A solid colour of the value in every given style.
CM_Color* Solid(std::int64_t id, CM_Rgba const& value, std::vector<CM_StyleId> const& styles,
                CM_Color::enColorType type = CM_Color::eSolid)
{
    // Needs at least one style, since the first one goes to the constructor. The same value is set
    // in each style; tests that need a difference clear one style and refill it.
    auto* color = new CM_Color(styles.front(), UT_String("c"), type, id, true);
    for (CM_StyleId const& style : styles)
        color->AddColorMarker(style, CM_GradientData(0.0, value));
    return color;
}

// Reads the colour in the style that the look-up returned, so a wrong style shows up as a wrong
// value. A result that is no CM_Color gives (1, 2, 3, 4), which differs from the values expected
// of it.
CM_Rgba ValueOf(CM_StylizedColor const& found)
{
    auto const* color = dynamic_cast<CM_Color const*>(found.GetBaseColorObj());
    return color ? color->GetColor(found.GetStyleId()) : CM_Rgba(1, 2, 3, 4);
}

class PaletteListRecorder : public CM_PaletteListObserverInterface
{
public:
    void OnUpdatePaletteList(CM_PaletteListData const& data) override { seen.push_back(data); }
    std::vector<CM_PaletteListData> seen;
};

} // namespace

TEST(CM_PaletteList, makes_the_default_palettes_and_joins_the_project_only_for_the_full_default)
{
    FakeProject project;
    {
        CM_PaletteList list;
        EXPECT_FALSE(list.IsMainList());
        CM_Palette* made = list.AddDefaultColor();
        EXPECT_TRUE(list.IsMainList());
        ASSERT_EQ(list.GetPaletteCount(), 1u);
        EXPECT_EQ(made->GetName(), UT_String("Default"));
        ASSERT_EQ(made->GetTypes().size(), 1u);
        EXPECT_EQ(made->GetTypes()[0].m_name, UT_String("Default"));
        EXPECT_EQ(made->GetColorCount(), 120u);
        EXPECT_EQ(project.joins, 0) << "the colours alone follow no scenes";

        // Goes in at index 0, ahead of the default palette. AddDefaultColor fills whichever
        // palette is first, so palette 9 receives the 120 colours and no third palette appears.
        list.Insert(PaletteOf(9, {90}).release(), 0);
        EXPECT_EQ(list.AddDefaultColor()->GetId(), UT_Id(9)) << "appended to the first palette";
        EXPECT_EQ(list.GetPalette(0u)->GetColorCount(), 120u);
    }

    CM_PaletteList list;
    list.CreateDefaultPalette();
    // The second call adds another 120 colours to the same palette, giving 240, and must not join
    // the project again.
    list.CreateDefaultPalette();
    ASSERT_EQ(list.GetPaletteCount(), 1u);
    EXPECT_EQ(list.GetPalette(0u)->GetColorCount(), 240u);
    EXPECT_EQ(project.joins, 1) << "joined once";
    CM_PaletteList single;
    EXPECT_EQ(single.CreateTemplateDefaultPalette()->GetColorCount(), 1u);

    // The notifications joined are left, whichever project is open by then.
    void const* joined = project.token;
    // Any other address will do as the token of a second project. The list made below joins under
    // it and, at the end of the block, must leave with this same token.
    project.token = &project.joins;
    {
        CM_PaletteList later;
        later.CreateDefaultPalette();
    }
    ASSERT_FALSE(project.left.empty());
    EXPECT_EQ(project.left.back(), &project.joins);
    // Puts the first token back, under which the list at the top of this test joined.
    project.token = joined;

    project.open = false;
    CM_PaletteList closed;
    closed.CreateDefaultPalette();
    // The three joins come from list, single and later. The template default joins as well, though
    // it makes only one colour.
    EXPECT_EQ(project.joins, 3) << "no project, nothing joined";
}

TEST(CM_PaletteList, keeps_each_scenes_styles_through_scene_and_style_changes)
{
    FakeProject project;
    CM_PaletteList list;
    // Called only because it joins the list to the project; without it the Notify calls below
    // would not reach the list. The palette it makes is removed at once.
    list.CreateTemplateDefaultPalette();
    list.RemovePalette(IdOf(list.GetPalette(0u)));
    // Index 1 makes style 12 current, so the expected style 11 for a new scene can only come from
    // the palette's first style.
    CM_Palette* p = PaletteOf(10, {11, 12}, 1).release();
    CM_Palette* q = PaletteOf(20, {21}).release();
    ASSERT_TRUE(list.Insert(p, 0));
    ASSERT_TRUE(list.Insert(q, 1));

    project.Notify(AS_DopeSheetUpdateData::eSceneAdded, 3);
    EXPECT_EQ(list.GetPaletteStyleFor(3, IdOf(p)), Style(11)) << "a new scene takes each palette's first style";
    EXPECT_EQ(list.GetPaletteStyleFor(3, IdOf(q)), Style(21));
    // Inserted after scene 3 was recorded, with style 32 current, so the two rules for filling a
    // scene record give different answers here.
    CM_Palette* r = PaletteOf(30, {31, 32}, 1).release();
    list.Insert(r, 2);
    EXPECT_EQ(list.GetPaletteStyleFor(3, IdOf(r)), Style(32)) << "a later palette in its current style";

    // Style 12 is neither the first style nor a default, so finding it after the scene has gone
    // and come back proves that the old choice was remembered.
    list.SetPaletteStyleFor(3, IdOf(p), Style(12));
    project.Notify(1, 3);
    EXPECT_EQ(list.GetSceneStyles().count(3), 0u);
    project.Notify(AS_DopeSheetUpdateData::eSceneAdded, 3);
    EXPECT_EQ(list.GetPaletteStyleFor(3, IdOf(p)), Style(12)) << "a scene that comes back gets its styles again";

    // Scene 4 was never announced by a notification; setting a style is enough to give it a
    // record.
    list.SetPaletteStyleFor(4, IdOf(p), Style(11));
    // Switching scenes writes the scene's recorded style into the palette itself: 12 for scene 3,
    // then 11 for scene 4.
    project.Notify(AS_DopeSheetUpdateData::eCurrentSceneChanged, 3);
    EXPECT_EQ(p->GetCurrentStyleId(), Style(12));
    project.Notify(AS_DopeSheetUpdateData::eCurrentSceneChanged, 4);
    EXPECT_EQ(p->GetCurrentStyleId(), Style(11));
    project.Notify(AS_DopeSheetUpdateData::eSceneReordered, 5);
    EXPECT_EQ(list.GetSceneStyles().count(5), 0u) << "other kinds are ignored";

    p->SetCurrentStyle(Style(11));
    // Scene 3 is still on style 12 when that style goes. Its record must not keep the dead id, so
    // it moves to style 11, the current one.
    list.RemovePaletteClone(p, Style(12));
    EXPECT_EQ(p->GetTypes().size(), 1u);
    EXPECT_EQ(list.GetPaletteStyleFor(3, IdOf(p)), Style(11)) << "scenes on the removed style move to the current";

    // The id is read while q is still in the list, as the pointer is not to be used after the
    // removal.
    const CM_ColorId_t removed = IdOf(q);
    list.RemovePalette(removed);
    EXPECT_EQ(list.GetSceneStyles().at(3).count(removed), 0u);

    // After a load, every scene is recorded and every palette in it.
    list.CheckIntegrity({3, 7});
    EXPECT_EQ(list.GetPaletteStyleFor(7, IdOf(p)), Style(11));
    // Scene 7 is new, so r appears in its first style, 31, although it was made with 32 as
    // current.
    EXPECT_EQ(list.GetPaletteStyleFor(7, IdOf(r)), Style(31));
    // Scene 4 is not among the scenes passed in. Its record stays all the same and holds r.
    EXPECT_EQ(list.GetSceneStyles().at(4).count(IdOf(r)), 1u);
}

TEST(CM_PaletteList, makes_unique_names_and_finds_the_next_visible_palette)
{
    CM_PaletteList list;
    for (char const* name : {"Palette", "Palette 2", "Shade x", "1"})
        list.CreateNewPalette(UT_String(name), UT_String("S"));
    struct Row
    {
        char const* name;
        char const* unique;
    };
    // A number at the end is counted up until the name is free: "Palette 2" is taken, so it
    // becomes "Palette 3" and not "Palette 2 2". A name without a number starts at 2, a bare "1"
    // counts as a number, and a free name is returned unchanged.
    for (Row const& row : {Row{"Palette", "Palette 3"}, Row{"Palette 2", "Palette 3"}, Row{"Shade x", "Shade x 2"},
                           Row{"1", "2"}, Row{"Free", "Free"}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(list.GetUniqueName(UT_String(row.name)), UT_String(row.unique));
    }
    EXPECT_EQ(list.CreateCopy(list.GetPalette(0u))->GetName(), UT_String("Palette 3"));

    list.GetPalette(4u)->SetHidden(true);
    list.GetPalette(3u)->SetHidden(true);
    EXPECT_EQ(list.GetNumberOfVisiblePalettes(), 3);
    // The search runs from the given index towards the front: 4 and 3 are hidden, so both answer
    // palette 2. A visible palette answers itself, as index 1 does.
    EXPECT_EQ(list.GetNextVisiblePalette(4), list.GetPalette(2u));
    EXPECT_EQ(list.GetNextVisiblePalette(3), list.GetPalette(2u));
    EXPECT_EQ(list.GetNextVisiblePalette(1), list.GetPalette(1u));
    list.GetPalette(0u)->SetHidden(true);
    // With nothing visible at or before index 0, the search turns round and goes forward.
    EXPECT_EQ(list.GetNextVisiblePalette(0), list.GetPalette(1u)) << "the first visible one after it";
    CM_PaletteList empty;
    EXPECT_EQ(empty.GetNextVisiblePalette(0), nullptr);
}

TEST(CM_PaletteList, resolves_ids_through_the_first_palette_then_the_built_in_colours)
{
    CM_PaletteList list;
    struct Special
    {
        std::int64_t id;
        char const* name;
        CM_Rgba value;
    };
    // The list has no palettes yet, so each answer comes from the built-in colours. Id 77 stands
    // for an unknown id and gets the same "NoColor" as -1.
    for (Special const& row :
         {Special{1, "EraserColor", {255, 255, 255, 255}}, Special{2, "DefaultColor", {178, 24, 17, 255}},
          Special{-1, "NoColor", {255, 0, 0, 255}}, Special{77, "NoColor", {255, 0, 0, 255}}}) {
        SCOPED_TRACE(row.id);
        const CM_StylizedColor found = list.GetColor(0, CM_ColorId_t(row.id));
        ASSERT_NE(found.GetBaseColorObj(), nullptr);
        EXPECT_EQ(found.GetBaseColorObj()->GetName(), UT_String(row.name));
        EXPECT_EQ(found.GetStyleId(), list.GetListStyle());
        EXPECT_EQ(ValueOf(found), row.value);
        // GetRealColor looks in the palettes only and reports a miss as a null colour, where
        // GetColor gives a built-in one.
        EXPECT_EQ(list.GetRealColor(0, CM_ColorId_t(row.id)).GetBaseColorObj(), nullptr);
    }

    CM_Palette* first = list.Insert(PaletteOf(10, {11, 12}).release(), 0) ? list.GetPalette(0u) : nullptr;
    CM_Palette* second = list.Insert(PaletteOf(20, {21}).release(), 1) ? list.GetPalette(1u) : nullptr;
    // Id 1 now exists in both palettes and also as the built-in "EraserColor", so the checks below
    // show the full order of precedence.
    first->AddColor(Solid(1, {1, 1, 1, 255}, {Style(11), Style(12)}));
    second->AddColor(Solid(1, {2, 2, 2, 255}, {Style(21)}));
    list.AddNewScene(3);
    list.AddNewScene(4);
    list.SetPaletteStyleFor(4, IdOf(first), Style(12));
    auto* inFirst = dynamic_cast<CM_Color*>(first->GetColor(CM_ColorId_t(1)));
    // Solid gave both styles the same value. Style 12 is refilled with (9, 9, 9, 255) so that
    // scenes 3 and 4 can be told apart by what they read.
    inFirst->Clear(Style(12));
    inFirst->AddColorMarker(Style(12), CM_GradientData(0.0, CM_Rgba(9, 9, 9, 255)));

    EXPECT_EQ(list.GetColor(3, CM_ColorId_t(1)).GetBaseColorObj(), inFirst) << "the first palette wins";
    EXPECT_EQ(ValueOf(list.GetColor(3, CM_ColorId_t(1))), CM_Rgba(1, 1, 1, 255));
    EXPECT_EQ(ValueOf(list.GetColor(4, CM_ColorId_t(1))), CM_Rgba(9, 9, 9, 255)) << "each scene in its style";

    list.RemoveScene(4);
    const CM_StylizedColor removed = list.GetRealColor(4, CM_ColorId_t(1));
    EXPECT_EQ(removed.GetBaseColorObj(), inFirst);
    EXPECT_EQ(removed.GetStyleId(), Style(12)) << "a removed scene keeps its style";
    // Id 2 is in no palette, so even a list that has palettes answers null here.
    EXPECT_EQ(list.GetRealColor(4, CM_ColorId_t(2)).GetBaseColorObj(), nullptr);

    CM_Palette* where = nullptr;
    int position = 0;
    EXPECT_TRUE(list.WhereIsColor(CM_ColorId_t(1), where, position));
    EXPECT_EQ(where, first);
    EXPECT_EQ(position, 0);
    // A miss must overwrite both outputs, which still hold the palette and position of the hit
    // above.
    EXPECT_FALSE(list.WhereIsColor(CM_ColorId_t(5), where, position));
    EXPECT_EQ(where, nullptr);
    EXPECT_EQ(position, -1);
}

// The look-up keeps an index once the colours stop changing; every edit
// after that must show in the next look-up.
TEST(CM_PaletteList, a_look_up_after_many_others_sees_every_later_colour_and_palette_change)
{
    CM_PaletteList list;
    CM_Palette* first = list.Insert(PaletteOf(10, {11}).release(), 0) ? list.GetPalette(0u) : nullptr;
    CM_Palette* second = list.Insert(PaletteOf(20, {21}).release(), 1) ? list.GetPalette(1u) : nullptr;
    second->AddColor(Solid(5, {5, 5, 5, 255}, {Style(21)}));
    second->AddColor(Solid(6, {6, 6, 6, 255}, {Style(21)}));
    // Twenty look-ups in a row without an edit let the index come into use, so the next edit tests
    // whether it is refreshed.
    auto lookUps = [&](std::int64_t id) {
        CM_BaseColorObj const* found = nullptr;
        for (int i = 0; i < 20; ++i)
            found = list.GetColor(0, CM_ColorId_t(id)).GetBaseColorObj();
        return found;
    };
    // Kept as a pointer because later misses are compared by identity: each must return this same
    // built-in object.
    CM_BaseColorObj const* noColor = list.GetColor(0, CM_ColorId_t(-1)).GetBaseColorObj();

    EXPECT_EQ(lookUps(5), second->GetColor(CM_ColorId_t(5)));
    first->AddColor(Solid(5, {1, 1, 1, 255}, {Style(11)}));
    EXPECT_EQ(lookUps(5), first->GetColor(CM_ColorId_t(5))) << "a colour added to an earlier palette wins";
    first->RemoveColor(CM_ColorId_t(5));
    EXPECT_EQ(lookUps(5), second->GetColor(CM_ColorId_t(5))) << "and loses again when removed";
    // A miss is looked up twenty times as well. The colour with id 7 is added only afterwards, so
    // a remembered miss would show.
    EXPECT_EQ(lookUps(7), noColor);
    second->AddColor(Solid(7, {7, 7, 7, 255}, {Style(21)}));
    EXPECT_EQ(lookUps(7), second->GetColor(CM_ColorId_t(7)));
    list.RemovePalette(IdOf(second));
    EXPECT_EQ(lookUps(6), noColor) << "a removed palette's colours are gone";
    // Adds 300 colours, ids 100 to 399, and then checks each with a single look-up. The ids are
    // thus found whether or not the index has caught up, and a wrong entry is reported with its
    // id.
    for (int id = 100; id < 400; ++id)
        first->AddColor(Solid(id, {1, 2, 3, 255}, {Style(11)}));
    for (int id = 100; id < 400; ++id)
        ASSERT_EQ(list.GetColor(0, CM_ColorId_t(id)).GetBaseColorObj(), first->GetColor(CM_ColorId_t(id))) << id;
}

TEST(CM_PaletteList, gets_the_solid_colours_of_a_value_or_adds_one_auto_colour)
{
    const CM_Rgba value(10, 20, 30, 255);
    CM_PaletteList list;
    auto none = list.GetOrAddColor(0, value);
    ASSERT_EQ(none.size(), 1u) << "a list without palettes gets the default palette first";
    ASSERT_EQ(list.GetPaletteCount(), 1u);
    EXPECT_EQ(list.GetPalette(0u)->GetColor(none.front())->GetName(), UT_String("Auto"));
    // Removes the default palette so that the rest of the test works only with the two palettes it
    // inserts.
    list.RemovePalette(IdOf(list.GetPalette(0u)));

    list.Insert(PaletteOf(10, {11, 12}).release(), 0);
    list.Insert(PaletteOf(20, {21}).release(), 1);
    list.GetPalette(0u)->AddColor(Solid(5, value, {Style(11), Style(12)}, CM_Color::eLinearGradient));
    list.GetPalette(1u)->AddColor(Solid(7, value, {Style(21)}));
    // Added after id 7 but to the first palette. The expected answer 6, 7 therefore shows palette
    // order, not the order in which the colours were added.
    list.GetPalette(0u)->AddColor(Solid(6, value, {Style(11), Style(12)}));
    list.AddNewScene(3);
    EXPECT_EQ(list.GetOrAddColor(3, value), (std::list<CM_ColorId_t>{CM_ColorId_t(6), CM_ColorId_t(7)}))
        << "palette order; the gradient is no match";

    // No colour has this value, so one is made in the first palette, which goes from two colours,
    // 5 and 6, to three.
    auto added = list.GetOrAddColor(3, CM_Rgba(1, 2, 3, 4));
    ASSERT_EQ(added.size(), 1u);
    auto const* autoColor = dynamic_cast<CM_Color const*>(list.GetPalette(0u)->GetColor(added.front()));
    ASSERT_NE(autoColor, nullptr);
    EXPECT_EQ(autoColor->GetName(), UT_String("Auto"));
    EXPECT_EQ(list.GetPalette(0u)->GetColorCount(), 3u);
    // The new colour is filled in both styles of its palette, so it reads the same whichever style
    // a scene uses.
    EXPECT_EQ(autoColor->GetVersions().size(), 2u);
    EXPECT_EQ(autoColor->GetColor(Style(11)), CM_Rgba(1, 2, 3, 4));
    EXPECT_EQ(autoColor->GetColor(Style(12)), CM_Rgba(1, 2, 3, 4));
}

TEST(CM_PaletteList, delivers_palette_records_to_every_observer_but_the_sender)
{
    CM_PaletteList list;
    PaletteListRecorder a, b;
    list.AddObserver(&a);
    list.AddObserver(&b);
    CM_PaletteListData moved(CM_PaletteListData::eColorMoved, CM_ColorId_t(4));
    moved.m_position = 6;
    // The first argument names the sender. Recorder a made the change and must not hear of it
    // again, while b gets the record with its position 6.
    list.UpdateAllObserver(&a, moved);
    ASSERT_EQ(b.seen.size(), 1u);
    EXPECT_TRUE(a.seen.empty());
    EXPECT_EQ(b.seen[0].m_position, 6);
    EXPECT_EQ(b.seen[0].m_paletteId, CM_ColorId_t(4));

    const CM_PaletteListData added(CM_PaletteListData::ePaletteAdded, CM_ColorId_t(4));
    EXPECT_EQ(added.m_position, CM_PaletteListData::kNoPosition);
    // Two records made without a colour id never share one, so the ids of unrelated records do not
    // match by accident.
    EXPECT_NE(added.m_colorId, CM_PaletteListData().m_colorId) << "ids not given are new ones";
}

namespace {

// The palette body of the stream tests: "P", id 5, current 0, one style
// "S" of id 7, visible, no colours.
Bytes const kBody = Hex("01 00 00 00 50 00  05 00 00 00 00 00 00 00  00 00 00 00"
                        "  01 00 00 00  00 00 00 00  01 00 00 00 53 00  07 00 00 00 00 00 00 00  00  00 00 00 00");

Bytes StoreList(CM_PaletteList const& list)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    list.Store(store);
    return BytesOf(mem);
}

// Loads from memory and also checks that nothing is left over. A load that stops early would
// otherwise pass unnoticed.
void LoadList(CM_PaletteList& list, Bytes const& bytes, int version = CPersistentStore::kCurrentVersion)
{
    DB_MemFile mem;
    mem.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    mem.Reset();
    CPersistentStore store(&mem, false);
    // Must be set before Load, because older versions lay out the same data differently.
    store.SetFileVersion(version);
    list.Load(store);
    EXPECT_EQ(mem.BytesLeft(), 0);
}

} // namespace

TEST(CM_PaletteList, stores_its_palettes_and_sorted_scene_records_and_reads_them_back)
{
    const Bytes golden = Hex("01 00 00 00") + kBody
                         + Hex("01 00 00 00  03 00 00 00  01 00 00 00  05 00 00 00 00 00 00 00"
                               "  07 00 00 00 00 00 00 00");
    // Declared before the list and so destroyed after it; the list can still leave the project's
    // notifications in its destructor.
    FakeProject project;
    CM_PaletteList list;
    // Behind the palette body the bytes hold one scene record: scene 3 with one entry, palette 5
    // in style 7.
    LoadList(list, golden);
    ASSERT_EQ(list.GetPaletteCount(), 1u);
    EXPECT_EQ(list.GetPaletteStyleFor(3, CM_ColorId_t(5)), Style(7));
    EXPECT_EQ(StoreList(list), golden);
    EXPECT_EQ(project.joins, 1) << "a loaded list follows the project's scenes";

    CM_PaletteList twin;
    LoadList(twin, golden);
    // The palette is recognised by its name. It counts in memory, giving two palettes, but the
    // stored count stays 1.
    twin.Insert(PaletteOf(6, {8}, 0, "ImageTextureTemporaryPalette").release(), 0);
    EXPECT_EQ(twin.GetPaletteCount(), 2u);
    const Bytes stored = StoreList(twin);
    const Bytes palettes = Hex("01 00 00 00") + kBody;
    // Only the palette part is compared, and the size check keeps the iterator range below within
    // the stored bytes.
    ASSERT_GT(stored.size(), palettes.size());
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + std::ptrdiff_t(palettes.size())), palettes)
        << "the temporary palette of image textures is not stored";

    // Damaged lists change nothing.
    for (std::size_t n = 0; n < golden.size(); ++n) {
        // Each proper prefix of the stored list must throw, even one that cuts only the scene
        // records. The count of 0 afterwards shows that palettes read before the error were not
        // kept.
        CM_PaletteList damaged;
        DB_MemFile mem;
        mem.Write(golden.data(), static_cast<unsigned long>(n));
        mem.Reset();
        CPersistentStore store(&mem, false);
        EXPECT_THROW(damaged.Load(store), DB_Exception) << "cut at " << n;
        EXPECT_EQ(damaged.GetPaletteCount(), 0u);
    }
    // The same oversized count, 2147483647, is placed in turn as the number of palettes, of scenes
    // and of entries in scene 3. Each has only ten bytes behind it and must raise the store's
    // error.
    for (Bytes const& bad : {Hex("FF FF FF 7F") + Bytes(10, 0), Hex("00 00 00 00  FF FF FF 7F") + Bytes(10, 0),
                             Hex("00 00 00 00  01 00 00 00  03 00 00 00  FF FF FF 7F") + Bytes(10, 0)}) {
        CM_PaletteList damaged;
        DB_MemFile mem;
        mem.Write(bad.data(), static_cast<unsigned long>(bad.size()));
        mem.Reset();
        CPersistentStore store(&mem, false);
        EXPECT_THROW(damaged.Load(store), DB_Exception);
    }

    // Before style ids, every scene takes each palette's stored current style.
    const Bytes v54 = Hex("01 00 00 00  01 00 00 00 50 00  05 00 00 00 00 00 00 00  01 00 00 00"
                          "  02 00 00 00  00 00 00 00  01 00 00 00 53 00  01 00 00 00  01 00 00 00 54 00"
                          "  00 00 00 00");
    CM_PaletteList old;
    // The version 54 bytes end after the palettes and have no scene records, so this load leaves
    // the scenes without styles.
    LoadList(old, v54, 54);
    ASSERT_EQ(old.GetPaletteCount(), 1u);
    const CM_StyleId stored54 = old.GetPalette(0u)->GetTypes()[1].m_styleId;
    // Supplies the missing records. The stored current index is 1, so both scenes get the second
    // style, "T", and not the first.
    old.CheckIntegrity({1, 2});
    EXPECT_EQ(old.GetPaletteStyleFor(1, CM_ColorId_t(5)), stored54);
    EXPECT_EQ(old.GetPaletteStyleFor(2, CM_ColorId_t(5)), stored54);
}

// The indexed look-up keeps the scene's styles; a style set, a scene
// switched or a palette added after many look-ups shows in the next one.
TEST(CM_PaletteList, an_indexed_look_up_follows_every_later_change_of_a_scene_style)
{
    CM_PaletteList list;
    CM_Palette* first = list.Insert(PaletteOf(10, {11, 12}).release(), 0) ? list.GetPalette(0u) : nullptr;
    first->AddColor(Solid(1, {1, 1, 1, 255}, {Style(11), Style(12)}));
    auto* colour = dynamic_cast<CM_Color*>(first->GetColor(CM_ColorId_t(1)));
    // Gives style 12 its own value, so that the colour read shows which style the look-up chose.
    colour->Clear(Style(12));
    colour->AddColorMarker(Style(12), CM_GradientData(0.0, CM_Rgba(9, 9, 9, 255)));
    list.AddNewScene(3);
    list.AddNewScene(4);
    // Both scenes start in style 11. Moving only scene 3 to style 12 afterwards shows whether the
    // index keeps them apart.
    list.SetPaletteStyleFor(3, IdOf(first), Style(11));
    list.SetPaletteStyleFor(4, IdOf(first), Style(11));
    // Repeats the look-up until the index is in use and returns the value read in the style of the
    // last result.
    auto lookUps = [&](AS_DopeSheetId scene) {
        CM_StylizedColor found(nullptr, Style(11));
        for (int i = 0; i < 20; ++i)
            found = list.GetColor(scene, CM_ColorId_t(1));
        return ValueOf(found);
    };

    EXPECT_EQ(lookUps(3), CM_Rgba(1, 1, 1, 255));
    list.SetPaletteStyleFor(3, IdOf(first), Style(12));
    EXPECT_EQ(lookUps(3), CM_Rgba(9, 9, 9, 255)) << "a style set after the look-ups";
    EXPECT_EQ(lookUps(4), CM_Rgba(1, 1, 1, 255)) << "another scene keeps its own";
    EXPECT_EQ(lookUps(3), CM_Rgba(9, 9, 9, 255)) << "and back again";
    list.RemoveScene(3);
    EXPECT_EQ(list.GetColor(3, CM_ColorId_t(1)).GetStyleId(), first->GetCurrentStyleId())
        << "a removed scene falls back to the palette's current style";

    // Takes index 0 and so comes before the palette that has served id 1 until now. Scene 4 must
    // switch to the new colour in style 21, the only style of that palette, rather than keep style
    // 11.
    CM_Palette* earlier = list.Insert(PaletteOf(20, {21}).release(), 0) ? list.GetPalette(0u) : nullptr;
    earlier->AddColor(Solid(1, {2, 2, 2, 255}, {Style(21)}));
    EXPECT_EQ(lookUps(4), CM_Rgba(2, 2, 2, 255)) << "an earlier palette takes the id, in its own style";
}
