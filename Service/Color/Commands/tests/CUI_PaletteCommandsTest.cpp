/*
 * Takes palette, colour and favourite commands through their reverses on real models, for the
 * larger part by way of the undo manager. Where a command saves state, the test builds it first,
 * then changes the model directly, registers the command and calls Undo and Redo; built after the
 * change, it would save the wrong state. The observer removes a colour when told to, which the
 * colour removal command relies on. An undo that puts a whole palette back leaves the old pointer
 * stale, so those tests fetch the palette again.
 */
#include "Service/Color/Commands/CUI_ColorCommands.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_GradientData.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteFile.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_PaletteListObserverInterface.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Color/Commands/CM_FavoriteColorBase.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const AS_DopeSheetId kScene = 1;

// A solid colour's value in the style: its first marker's colour.
void Paint(CM_Color* colour, CM_StyleId const& style, CM_Rgba const& value)
{
    // Working on a copy of the first marker keeps everything but its colour. The style must
    // already have a marker, since the result of Begin is dereferenced directly.
    CM_GradientData first = *colour->Begin(style);
    first.m_color = value;
    colour->ModifyColorMarker(style, first, true);
}

// Records what it is told and, as the colour panel does, removes a colour
// it is told to remove.
struct Panel : CM_PaletteListObserverInterface
{
    CM_PaletteList* list = nullptr;
    std::vector<int> kinds;
    std::vector<int> positions;
    void OnUpdatePaletteList(CM_PaletteListData const& data) override
    {
        kinds.push_back(int(data.m_kind));
        positions.push_back(data.m_position);
        if (data.m_kind == CM_PaletteListData::eColorRemoved)
            if (CM_Palette* palette = list->GetPalette(data.m_paletteId))
                palette->RemoveColor(data.m_colorId);
    }
};

// A palette "Inks" of seven solid colours named A to G, with a second style.
struct PaletteCommands : ::testing::Test
{
    // The palette starts with the one style "Plain"; tests that need a second one clone it. Colour
    // i gets the red value 10 * i, from 0 for A to 60 for G, so the value tells the colours apart.
    // The observer comes last, so tests start with no recorded messages.
    void SetUp() override
    {
        palette = new CM_Palette(UT_String("Inks"), UT_String("Plain"));
        list.Insert(palette, 0);
        for (int i = 0; i < 7; ++i) {
            auto* colour = new CM_Color(Style(), UT_String(std::u16string(1, char16_t(u'A' + i))),
                                        CM_Color::eSolid, 100 + i, true);
            colour->AddColorMarker(Style(), CM_GradientData(0.0, CM_Rgba(10 * i, 0, 0, 255)));
            palette->AddColor(colour);
        }
        list.AddNewScene(kScene);
        panel.list = &list;
        list.AddObserver(&panel);
    }
    void TearDown() override { list.RemoveObserver(&panel); }

    // Read anew at each call: after a Clone this is the new style, so tests keep the id in a
    // constant when they need it later.
    CM_StyleId Style() const { return palette->GetCurrentStyleId(); }
    CM_ColorId_t Id() const { return CM_ColorId_t(palette->GetId()); }
    // The colour names in palette order.
    std::string Order(CM_Palette const* p = nullptr) const
    {
        std::string names;
        for (CM_BaseColorObj const* colour : (p ? p : palette)->GetColorList())
            names += char(colour->GetName()[0]);
        return names;
    }
    CM_Color* At(int i) const { return dynamic_cast<CM_Color*>(palette->GetColorList()[std::size_t(i)]); }

    CM_PaletteList list{true};
    CM_Palette* palette = nullptr;
    Panel panel;
    // Declared last and so destroyed first, while the list that its commands point to still
    // exists.
    UT_UndoRedoManager undo;
};

} // namespace

TEST_F(PaletteCommands, undoing_an_added_colour_goes_through_the_panel_and_redo_puts_it_back_in_place)
{
    // The user added "A" at the front; the command put back is its removal.
    const CM_ColorId_t a = At(0)->GetColorId();
    // Undo runs this command: it saves "A" with index 0 and tells eColorRemoved, upon which the
    // panel takes the colour out. The reverse it returned becomes the redo step and puts "A" back
    // at 0, under the same label.
    undo.AddUndo(new CUI_RemoveColorCommand(&list, Id(), a, kScene, true), UT_String("Add Colour"));
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Order(), "BCDEFG");
    EXPECT_EQ(panel.kinds, std::vector<int>{CM_PaletteListData::eColorRemoved});
    EXPECT_EQ(undo.GetRedoLabel(), UT_String("Add Colour"));
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(Order(), "ABCDEFG");
    EXPECT_EQ(panel.kinds.back(), int(CM_PaletteListData::eColorsAdded));
}

TEST_F(PaletteCommands, a_colour_move_undoes_to_its_row_and_redoes_to_its_drop)
{
    struct Case {
        const char* name;
        int source;
        int drop;
        const char* moved;
        int landed;
    };
    // F dropped on row 2 lands at 2. C dropped on row 6 goes before G, but taking C out of row 2
    // shifts G up to 5, so C lands at 5 and G is at 6 again.
    for (const Case& c : {Case{"5 before 2", 5, 2, "ABFCDEG", 2}, Case{"2 before 6", 2, 6, "ABDEFCG", 5}}) {
        SCOPED_TRACE(c.name);
        // The list made the move; the command registered moves it back.
        const CM_ColorId_t moved = At(c.source)->GetColorId();
        palette->Dropped(moved, At(c.drop)->GetColorId());
        ASSERT_EQ(Order(), c.moved);
        ASSERT_EQ(At(c.landed)->GetColorId(), moved);
        // The landing row is the drop row when moving up and one less when moving down: 2, and 6 -
        // 1 = 5. Both equal landed, so the command receives the drop row itself, 2 or 6.
        const int row = c.drop < c.source ? c.drop : c.drop - 1;
        undo.AddUndo(new CUI_DragColorCommand(&list, Id(), c.source, row == c.landed ? c.drop : row, kScene, nullptr),
                     UT_String("Move Colour"));
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(Order(), "ABCDEFG");
        EXPECT_EQ(panel.positions.back(), c.source);
        ASSERT_TRUE(undo.Redo());
        EXPECT_EQ(Order(), c.moved);
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(Order(), "ABCDEFG");
        undo.ClearAll();
    }
    // Rows outside the command's palette change nothing and tell nothing.
    const std::size_t told = panel.kinds.size();
    // Row 3 exists but row 40 does not, there being seven colours. The command still returns a
    // reverse, so a non-null result does not show that something moved.
    CUI_DragColorCommand far(&list, Id(), 3, 40, kScene, nullptr);
    std::unique_ptr<UT_Command> reverse(far.Execute());
    EXPECT_NE(reverse, nullptr);
    EXPECT_EQ(Order(), "ABCDEFG");
    EXPECT_EQ(panel.kinds.size(), told);
}

TEST_F(PaletteCommands, undoing_a_deleted_style_restores_every_style_and_the_scene_table)
{
    // The clone copies the values of the current style and becomes current itself.
    palette->Clone(UT_String("Night"));
    const CM_StyleId night = Style();
    Paint(At(0), night, CM_Rgba(1, 2, 3, 255));
    list.SetPaletteStyleFor(kScene, Id(), night);
    const auto table = list.GetSceneStyles();
    ASSERT_EQ(palette->GetTypes().size(), 2u);

    // The user deleted "Night": the panel registers the palette's copy.
    auto* restore = new CUI_ClonePaletteCommand(&list, Id(), kScene);
    // Only after the command is built: its constructor saves the palette with both styles and the
    // scenes' styles, and this call takes "Night" away.
    list.RemovePaletteClone(palette, night);
    undo.AddUndo(restore, UT_String("Delete Style"));
    ASSERT_TRUE(undo.Undo());
    // The undo replaced the palette object by the saved copy, so the old pointer must not be used
    // any more.
    palette = list.GetPalette(0);
    ASSERT_EQ(palette->GetTypes().size(), 2u);
    EXPECT_EQ(Style(), night);
    EXPECT_EQ(At(0)->GetColor(night), CM_Rgba(1, 2, 3, 255));
    EXPECT_EQ(list.GetSceneStyles(), table);
    EXPECT_EQ(std::vector<int>(panel.kinds.end() - 2, panel.kinds.end()),
              (std::vector<int>{CM_PaletteListData::ePaletteRemoving, CM_PaletteListData::ePaletteRestored}));
    // The redo removes the current style, which is "Night" again because the undo restored that
    // too; the palette itself stays.
    ASSERT_TRUE(undo.Redo());
    palette = list.GetPalette(0);
    EXPECT_EQ(palette->GetTypes().size(), 1u);
    EXPECT_EQ(panel.kinds.back(), int(CM_PaletteListData::eStyleRemoved));
}

TEST_F(PaletteCommands, undoing_a_deleted_palette_puts_it_back_at_its_index)
{
    auto* other = new CM_Palette(UT_String("Skin"), UT_String("Plain"));
    // With a second palette the index counts: once "Inks" is removed "Skin" moves up to 0, and the
    // restored palette has to go in before it.
    list.Insert(other, 1);
    const CM_ColorId_t id = Id();
    auto* restore = new CUI_AddPaletteCommand(&list, id, kScene);
    list.RemovePalette(id);
    undo.AddUndo(restore, UT_String("Delete Palette"));
    ASSERT_TRUE(undo.Undo());
    ASSERT_EQ(list.GetPaletteCount(), 2u);
    EXPECT_EQ(CM_ColorId_t(list.GetPalette(0u)->GetId()), id);
    palette = list.GetPalette(0u);
    EXPECT_EQ(Order(), "ABCDEFG");
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(list.GetPalette(id), nullptr);
    EXPECT_EQ(panel.kinds.back(), int(CM_PaletteListData::ePaletteRemoved));
}

TEST_F(PaletteCommands, a_tint_undo_restores_the_current_style_and_leaves_textures_and_other_styles)
{
    palette->Clone(UT_String("Night"));
    const CM_StyleId night = Style();
    auto* bitmap = new BM_PixelMap<BM_PixelRgba32>(2, 2);
    // The texture becomes entry 7, after the solid colours, so the loops over 0 to 6 never reach
    // it. It is there for the tint command to pass over.
    palette->AddColor(new CM_Texture(night, UT_String("T"), bitmap, true));
    auto* untint = new CUI_TintPaletteCommand(&list, Id(), palette, kScene);
    for (int i = 0; i < 7; ++i)
        Paint(At(i), night, CM_Rgba(200, 200, 200, 255));
    undo.AddUndo(untint, UT_String("Offset Style"));
    ASSERT_TRUE(undo.Undo());
    for (int i = 0; i < 7; ++i) {
        // Colour 3, for example, goes from 30 to 200 in "Night" and back to 30; in "Plain" it
        // holds 30 throughout, which the next line checks.
        EXPECT_EQ(At(i)->GetColor(night), CM_Rgba(10 * i, 0, 0, 255));
        EXPECT_EQ(At(i)->GetColor(palette->GetTypes()[0].m_styleId), CM_Rgba(10 * i, 0, 0, 255));
    }
    EXPECT_EQ(panel.kinds.back(), int(CM_PaletteListData::ePaletteTinted));
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(At(3)->GetColor(night), CM_Rgba(200, 200, 200, 255));
    EXPECT_EQ(At(3)->GetColor(palette->GetTypes()[0].m_styleId), CM_Rgba(30, 0, 0, 255));
}

TEST_F(PaletteCommands, an_edited_colour_and_name_come_back_in_the_scenes_style)
{
    CM_Color* c = At(2);
    auto* back = new CUI_EditColorCommand(&list, Id(), CM_StylizedColor(c, Style()), kScene);
    Paint(c, Style(), CM_Rgba(9, 9, 9, 9));
    c->SetName(UT_String("Renamed"));
    undo.AddUndo(back, UT_String("Edit Colour"));
    ASSERT_TRUE(undo.Undo());
    // C is colour 2, hence red 20. The test goes on using c, which works because the command
    // writes into the existing colour instead of replacing it.
    EXPECT_EQ(c->GetColor(Style()), CM_Rgba(20, 0, 0, 255));
    EXPECT_EQ(c->GetName(), UT_String("C"));
    EXPECT_EQ(panel.kinds.back(), int(CM_PaletteListData::eColorModified));
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(c->GetColor(Style()), CM_Rgba(9, 9, 9, 9));
}

TEST_F(PaletteCommands, renames_and_style_changes_swap_with_their_reverse)
{
    // After the clone "Plain" is type 0 and "Night", the current one, is type 1.
    palette->Clone(UT_String("Night"));
    auto* name = new CUI_RenamePaletteCommand(&list, Id(), kScene);
    palette->SetName(UT_String("Renamed"));
    undo.AddUndo(name, UT_String("Rename Palette"));
    auto* style = new CUI_TypeChangePaletteCommand(&list, Id(), kScene);
    palette->SetCurrentType(0);
    undo.AddUndo(style, UT_String("Style Change"));
    // Undo goes backwards, so the style change is reversed first and the name second; Redo then
    // repeats the rename, the last one undone.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(palette->GetCurrentType(), 1u);
    EXPECT_EQ(list.GetPaletteStyleFor(kScene, Id()), Style());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(palette->GetName(), UT_String("Inks"));
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(palette->GetName(), UT_String("Renamed"));
    // Exactly three messages, one for each Undo or Redo call; the direct changes to the palette
    // above told nothing.
    EXPECT_EQ(panel.kinds, (std::vector<int>{CM_PaletteListData::eSceneStyleChanged, CM_PaletteListData::ePaletteRenamed,
                                             CM_PaletteListData::ePaletteRenamed}));
}

TEST_F(PaletteCommands, an_import_is_undone_as_one_step_and_an_empty_one_registers_nothing)
{
    CvnTestTemp temp;
    const PL_FileSpec file(UT_String(temp.file("inks.qvcp")));
    // Shares its name with the first palette, so the file holds two palettes named "Inks", both
    // clashing with the one left in the list.
    auto* skin = new CM_Palette(UT_String("Inks"), UT_String("Plain"));
    list.Insert(skin, 1);
    ASSERT_TRUE(CM_PaletteFileWriter(&list, {Id(), CM_ColorId_t(skin->GetId())}, file).ExportInFile());
    list.RemovePalette(CM_ColorId_t(skin->GetId()));

    // Asked before the import, this is the name the first inserted palette gets. The second must
    // differ, as that name is taken by then.
    const UT_String fresh = list.GetUniqueName(UT_String("Inks"));
    CUI_ImportPaletteCommand import(&list, Id(), kScene, file);
    // The import itself is run directly and only its reverse is registered; that one command
    // removes both palettes, taking the count from 3 to 1.
    UT_Command* reverse = import.Execute();
    ASSERT_NE(reverse, nullptr);
    undo.AddUndo(reverse, UT_String("Import Palette"));
    ASSERT_EQ(list.GetPaletteCount(), 3u);
    EXPECT_EQ(list.GetPalette(1u)->GetName(), fresh);
    EXPECT_NE(list.GetPalette(2u)->GetName(), fresh);
    EXPECT_EQ(panel.kinds.back(), int(CM_PaletteListData::ePaletteAdded));
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(list.GetPaletteCount(), 1u);
    EXPECT_TRUE(undo.IsUndoListEmpty());

    const std::size_t told = panel.kinds.size();
    // A file that does not exist inserts nothing, so there is no reverse and no message.
    CUI_ImportPaletteCommand nothing(&list, Id(), kScene, PL_FileSpec(UT_String(temp.file("missing.qvcp"))));
    EXPECT_EQ(nothing.Execute(), nullptr);
    EXPECT_EQ(panel.kinds.size(), told);
    EXPECT_EQ(list.GetPaletteCount(), 1u);
}

TEST_F(PaletteCommands, plain_commands_weigh_500_and_stream_commands_their_bytes)
{
    CUI_RenamePaletteCommand plain(&list, Id(), kScene);
    EXPECT_EQ(plain.GetSize(), 500);
    CUI_AddColorCommand stream(&list, Id(), At(0), kScene, false);
    // The weight grows with the saved data: stream length plus a fixed share. The check for a
    // non-empty stream keeps this from holding with nothing saved.
    EXPECT_EQ(stream.GetSize(), int(stream.GetMemory().GetLength()) + UT_StreamCommand::kOwnSize);
    EXPECT_GT(stream.GetMemory().GetLength(), 0u);
}

namespace {

// A favourite held in memory only. Its starting colour and position differ from what the test
// sets, so both the change and the way back show; clicks counts the calls of Activated.
struct Pot : CM_FavoriteColorBase
{
    CM_Rgba colour{1, 1, 1, 255};
    UT_Point position{-1, -1};
    int clicks = 0;
    void InitColor(const CM_Rgba& c) override { colour = c; }
    CM_Rgba GetColor() const override { return colour; }
    void SetColorPos(const UT_Point& p) override { position = p; }
    UT_Point GetColorPos() const override { return position; }
    void Activated() override { ++clicks; }
};

} // namespace

TEST(CUI_EditFavoriteColorCommand, sets_the_pot_and_its_reverse_gives_the_old_colour_and_place_back)
{
    Pot pot;
    CUI_EditFavoriteColorCommand pick(&pot, CM_Rgba(200, 0, 0, 255), UT_Point(12, 3));
    std::unique_ptr<UT_Command> reverse(pick.Execute());
    EXPECT_EQ(pot.colour, CM_Rgba(200, 0, 0, 255));
    EXPECT_EQ(pot.position, UT_Point(12, 3));
    EXPECT_EQ(pot.clicks, 1);
    std::unique_ptr<UT_Command> again(reverse->Execute());
    EXPECT_EQ(pot.colour, CM_Rgba(1, 1, 1, 255));
    EXPECT_EQ(pot.position, UT_Point(-1, -1));
    EXPECT_EQ(pot.clicks, 2);
}

TEST_F(PaletteCommands, a_texture_edit_undo_restores_every_style_version)
{
    const CM_StyleId plain = Style();
    auto* texture = new CM_Texture(plain, UT_String("T"), new BM_PixelMap<BM_PixelRgba32>(2, 2), true);
    // Added before the clone, so the texture gets a version in both styles.
    palette->AddColor(texture);
    palette->Clone(UT_String("Night"));
    const CM_StyleId night = Style();
    texture->SetTiling(night, true);
    // Although the texture is given with "Night" only, the command saves all its versions. Both
    // are changed below, so the undo has to write each of them.
    auto* back = new CUI_EditColorCommand(&list, Id(), CM_StylizedColor(texture, night), kScene);
    texture->SetTiling(plain, false);
    texture->SetTiling(night, false);
    texture->SetName(UT_String("Weave"));
    undo.AddUndo(back, UT_String("Edit Texture"));
    ASSERT_TRUE(undo.Undo());
    EXPECT_TRUE(texture->IsTile(plain)) << "the style the scene does not show comes back too";
    EXPECT_TRUE(texture->IsTile(night));
    EXPECT_EQ(texture->GetName(), UT_String("T"));
    EXPECT_EQ(panel.kinds.back(), int(CM_PaletteListData::eColorModified));
    ASSERT_TRUE(undo.Redo());
    EXPECT_FALSE(texture->IsTile(plain));
    EXPECT_FALSE(texture->IsTile(night));
}

namespace {

std::vector<AS_DopeSheetId> g_paletteRestoredScenes;

void RecordPaletteRestore(const AS_DopeSheetId& scene)
{
    g_paletteRestoredScenes.push_back(scene);
}

} // namespace

// Undo shows the scene a change was made in before making it; a favourite
// pot belongs to no scene.
TEST_F(PaletteCommands, every_command_but_the_favourites_makes_its_scene_current_again)
{
    // Differs from kScene, so a command that used the fixture's scene instead of its own would be
    // noticed.
    const AS_DopeSheetId other = 7;
    list.AddNewScene(other);
    // The restorer is set through a static call and outlives the test, so the earlier one is kept
    // and put back at the end. Only EXPECT checks stand in between, because a failing ASSERT would
    // leave the function before that.
    const GUT_CommandContext::Restorer before = GUT_CommandContext::SetRestorer(&RecordPaletteRestore);
    struct Case {
        const char* name;
        std::unique_ptr<UT_Command> command;
    };
    // These are only built, never executed, so all of them can share the unchanged palette.
    Case cases[] = {
        {"add colour", std::make_unique<CUI_AddColorCommand>(&list, Id(), At(0), other, false)},
        {"remove colour", std::make_unique<CUI_RemoveColorCommand>(&list, Id(), At(1)->GetColorId(), other, true)},
        {"edit colour", std::make_unique<CUI_EditColorCommand>(&list, Id(), CM_StylizedColor(At(2), Style()), other)},
        {"tint", std::make_unique<CUI_TintPaletteCommand>(&list, Id(), palette, other)},
        {"add palette", std::make_unique<CUI_AddPaletteCommand>(&list, Id(), other)},
        {"clone palette", std::make_unique<CUI_ClonePaletteCommand>(&list, Id(), other)},
        {"move colour", std::make_unique<CUI_DragColorCommand>(&list, Id(), 1, 3, other, nullptr)},
        {"remove palette", std::make_unique<CUI_RemovePaletteCommand>(&list, Id(), false, other)},
        {"style change", std::make_unique<CUI_TypeChangePaletteCommand>(&list, Id(), other)},
        {"rename palette", std::make_unique<CUI_RenamePaletteCommand>(&list, Id(), other)},
        {"rename style", std::make_unique<CUI_RenameFlavourCommand>(&list, Id(), other)},
        {"update palettes", std::make_unique<CUI_UpdatePalettesCommand>(&list, Id(), other)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_paletteRestoredScenes.clear();
        c.command->RestoreContext();
        EXPECT_EQ(g_paletteRestoredScenes, std::vector<AS_DopeSheetId>{other});
    }
    Pot pot;
    g_paletteRestoredScenes.clear();
    CUI_EditFavoriteColorCommand(&pot, CM_Rgba(1, 2, 3, 255), UT_Point(0, 0)).RestoreContext();
    EXPECT_TRUE(g_paletteRestoredScenes.empty());
    GUT_CommandContext::SetRestorer(before);
}
