/*
 * Drives the colour panel, loaded from the shipped form, over a small project whose middle palette
 * is hidden. The fixture builds the palettes, makes the project the process-wide current one,
 * swaps in its own pen and only then loads the panel and gives it the document; TearDown undoes
 * this in an order that keeps what the panel observes alive until it is gone. Tests call the
 * panel's handlers directly and compare the palettes, the rows, the current colour and the undo
 * list. A handler that asks a question blocks until it is answered, so the answer is queued before
 * the handler is called.
 */
#include "GUI/ColorPanels/CUI_ColorDlg.h"
#include "GUI/ColorPanels/CUI_ColorListBox.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_ActionComboBox.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/Commands/CUI_ColorCommands.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Persistence/CvnNullDocument.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace colour_dlg_test {

// Hands the fixture's project to the panel through the document interface.
class ProjectDocument : public CvnNullDocument
{
public:
    // Not owned: the fixture's unique_ptr holds the project, so the panel must let go of the
    // document before that is reset.
    CAnimationSetObj* set = nullptr;
    CAnimationSetObj* GetAnimationSet() override { return set; }
    const CAnimationSetObj* GetAnimationSet() const override { return set; }
};

// Types the name into the next one-line question; an empty text cancels.
void AnswerName(const QString& name)
{
    // The name is captured by value because the answer runs later, from inside the question's own
    // event loop, when the caller's argument may be gone.
    CvnAnswerNextModal([name](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>("value");
        ASSERT_NE(field, nullptr);
        if (name.isEmpty()) {
            // Escape goes to the question itself, and Return below goes to its field after the
            // text is set.
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        field->setText(name);
        QTest::keyClick(field, Qt::Key_Return);
    });
}

CM_Color* Solid(CM_Palette* palette, const char* name, int grey)
{
    // The marker is filed under the palette's current style, the one under which the tests read
    // the colour back.
    const CM_StyleId style = palette->GetCurrentStyleId();
    auto* colour = new CM_Color(style, UT_String(name), CM_Color::eSolid, -1, false);
    colour->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(grey, grey, grey, 255)));
    palette->AddColor(colour);
    return colour;
}

// What the picker hands over: a solid colour named "B".
CM_SingleVersionColor Picked(CM_StyleId const& style, CM_Rgba const& value)
{
    // "B" is also the name of the colour on row 1 of Skin, so a pick applied there changes the
    // RGBA and not the name.
    CM_Color picked(style, UT_String("B"), CM_Color::eSolid, -1, false);
    picked.AddColorMarker(style, CM_GradientData(0.0, value));
    return CM_SingleVersionColor(picked, style);
}

// The panel of the shipped form over a project of three palettes: Skin
// (colours A, B, C), Hidden (hidden, one colour) and Eyes (D, E).
class ColourDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        set = std::make_unique<CAnimationSetObj>();
        set->InitializeEmptyAnim(UT_String("Main"));
        CAnimationSetObj::s_pAS = set.get();
        list = set->GetCurrentPaletteList();
        // Whatever palettes the new project came with are removed from the front until none is
        // left, so that Skin, Hidden and Eyes get the indexes 0, 1 and 2 the tests rely on.
        while (list->GetPaletteCount() > 0)
            list->RemovePalette(CM_ColorId_t(list->GetPalette(0u)->GetId()));
        skin = list->CreateNewPalette(UT_String("Skin"), UT_String("Default"));
        for (const char* name : {"A", "B", "C"})
            Solid(skin, name, 40);
        hidden = list->CreateNewPalette(UT_String("Hidden"), UT_String("Default"));
        Solid(hidden, "H", 60);
        hidden->SetHidden(true);
        eyes = list->CreateNewPalette(UT_String("Eyes"), UT_String("Default"));
        for (const char* name : {"D", "E"})
            Solid(eyes, name, 80);
        // Sets Skin as the starting palette explicitly, whatever creating the three left current.
        list->SetCurrentPalette(0);
        savedPen = GR_GlobalPenStyleObservable.m_currentPenStyle;
        // The current pen is process-wide. The fixture's own pen takes its place before the panel
        // is made, so the panel writes its colour into a pen the tests can read.
        GR_GlobalPenStyleObservable.m_currentPenStyle = &pen;

        // Both widget classes must be registered before the form is loaded, because the factory
        // creates them by the class names in the form.
        CUI_ColorDlg::RegisterWidget();
        GUT_ActionComboBox::RegisterWithFormFactory();
        QFile form(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/CUI_PaletteEditor.ui"));
        ASSERT_TRUE(form.open(QIODevice::ReadOnly));
        UI_WidgetFactory factory;
        // The cast gives null if the form's root is not the panel class, which the next line turns
        // into a failed setup.
        panel.reset(qobject_cast<CUI_ColorDlg*>(factory.load(&form, nullptr)));
        ASSERT_NE(panel, nullptr);
        // Completes the panel before it gets its document, as the document fills the lists and
        // choosers of the form.
        panel->FinishCreate();
        document.set = set.get();
        panel->SetWorkingDoc(&document);
        panel->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The panel is null when SetUp stopped early. Otherwise it is detached while the project
        // still exists, then deleted.
        if (panel)
            panel->SetWorkingDoc(nullptr);
        panel.reset();
        // Restored once the panel is gone and before the fixture's pen, a member, is destroyed.
        GR_GlobalPenStyleObservable.m_currentPenStyle = savedPen;
        // Cleared before the project is deleted, so the global pointer never refers to a deleted
        // one.
        CAnimationSetObj::s_pAS = nullptr;
        set.reset();
        PLT_Bundle::SetResourceFolder(u"");
    }
    UT_UndoRedoManager& Undo() { return *set->GetUndoRedoManager(); }
    AS_DopeSheetId Scene() const { return set->GetCurrentDopeSheet()->GetId(); }
    // Looked up by id at each call, so it follows the panel through deletions and undo instead of
    // keeping a pointer to a palette that may be gone.
    CM_Palette* Current() const { return list->GetPalette(panel->GetCurrentPaletteId()); }
    CUI_ColorListBox& Colours() const { return *panel->GetColorList(); }
    std::vector<std::string> Names(CM_Palette* palette) const
    {
        std::vector<std::string> names;
        for (CM_BaseColorObj const* colour : palette->GetColorList())
            names.push_back(colour->GetName().ToQString().toStdString());
        return names;
    }
    // A click on a row: the panel takes it once the event loop turns.
    void Click(int row)
    {
        Colours().setCurrentRow(row);
        QApplication::processEvents();
    }
    // Selects a palette the way the chooser does, by its row there. A hidden palette has no entry
    // and ends in the failure below.
    void Choose(CM_Palette* palette)
    {
        GUT_ActionComboBox* chooser = panel->GetPaletteChooser();
        for (int i = 0; i < chooser->count(); ++i)
            if (chooser->itemText(i) == palette->GetName().ToQString()) {
                // The argument is the chooser's row, not the index in the palette list: Eyes is
                // row 1 here but index 2 in the list.
                panel->OnSelchangePaletteName(i);
                return;
            }
        ADD_FAILURE() << "no chooser entry for " << palette->GetName().ToQString().toStdString();
    }

    std::unique_ptr<CAnimationSetObj> set;
    // The list belongs to the project, and the three palette pointers below are good only while
    // their palettes stay in it.
    CM_PaletteList* list = nullptr;
    CM_Palette* skin = nullptr;
    CM_Palette* hidden = nullptr;
    CM_Palette* eyes = nullptr;
    CPenStyle pen;
    CPenStyle* savedPen = nullptr;
    ProjectDocument document;
    std::unique_ptr<CUI_ColorDlg> panel;
};

TEST_F(ColourDlgTest, the_chooser_leaves_hidden_palettes_out_and_each_name_carries_its_index_in_the_whole_list)
{
    GUT_ActionComboBox* chooser = panel->GetPaletteChooser();
    ASSERT_EQ(chooser->count(), 2);
    EXPECT_EQ(chooser->itemText(1), QString("Eyes"));
    // The stored number counts the hidden palette too: Skin 0, Hidden 1, Eyes 2.
    EXPECT_EQ(chooser->itemData(1, Qt::UserRole).toInt(), 2);
    EXPECT_EQ(Current(), skin);
    EXPECT_EQ(Colours().GetNumItems(), 3);
    // Row 1 must be translated through the stored index. Used directly as a list index, 1 would
    // select Hidden, with one colour instead of two.
    panel->OnSelchangePaletteName(1);
    EXPECT_EQ(Current(), eyes);
    EXPECT_EQ(Colours().GetNumItems(), 2);
    EXPECT_EQ(panel->GetCurrentColorId(), CM_ColorId_t(eyes->GetColorList().front()->GetColorId()));
    EXPECT_EQ(CM_ColorId_t(pen.m_colorId), panel->GetCurrentColorId()) << "the pen follows the panel";
}

TEST_F(ColourDlgTest, a_run_of_picker_changes_after_a_click_is_one_edit_colour_step_and_a_new_click_arms_the_next)
{
    Click(1);
    const CM_ColorId_t b = Colours().GetColorID(1);
    ASSERT_EQ(panel->GetCurrentColorId(), b);
    auto* colour = static_cast<CM_Color*>(skin->GetColor(b));
    const CM_StyleId style = skin->GetCurrentStyleId();
    // Three changes without a click between them, as dragging in the picker gives. The first
    // registers the undo step and the others change the colour within it.
    for (int red : {100, 150, 200})
        panel->OnColorPickerChange(Picked(style, CM_Rgba(red, 0, 0, 255)));
    EXPECT_EQ(colour->GetColor(style), CM_Rgba(200, 0, 0, 255));
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Edit Colour"));

    // The detour over row 2 is needed because setting the row that is already current signals no
    // change, and the panel would then not arm a new step.
    Click(2);
    Click(1);
    panel->OnColorPickerChange(Picked(style, CM_Rgba(0, 9, 0, 255)));
    EXPECT_EQ(Undo().GetUndoCount(), 2u);

    ASSERT_TRUE(Undo().Undo());
    // The colour is fetched again by id after each undo, rather than through the earlier pointer.
    // The first undo returns to 200, the end of the first run, and the second to the original grey
    // of 40.
    EXPECT_EQ(static_cast<CM_Color*>(skin->GetColor(b))->GetColor(style), CM_Rgba(200, 0, 0, 255));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(static_cast<CM_Color*>(skin->GetColor(b))->GetColor(style), CM_Rgba(40, 40, 40, 255));
    EXPECT_EQ(panel->GetCurrentColorId(), b) << "undo comes back to the colour it concerns";
}

TEST_F(ColourDlgTest, undo_removing_the_current_palette_makes_the_last_visible_one_current_and_another_keeps_it)
{
    // Adding a palette also asks for its name. Cancelling that question keeps the palette with the
    // proposed name "New 1".
    AnswerName(QString());
    panel->OnAddPalette();
    CM_Palette* added = Current();
    ASSERT_EQ(added->GetName(), UT_String("New 1"));
    const CM_ColorId_t addedId(added->GetId()); // the undo deletes the palette
    // A hidden palette after the new one: the last visible one is the new one's neighbour.
    CM_Palette* last = list->CreateNewPalette(UT_String("Late"), UT_String("Default"));
    Solid(last, "L", 10);
    last->SetHidden(true);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(list->GetPalette(addedId), nullptr);
    // The list is now Skin, Hidden, Eyes, Late. Late comes last but is hidden, so the choice falls
    // on Eyes.
    EXPECT_EQ(Current(), eyes);

    ASSERT_TRUE(Undo().Redo());
    // Moves away from the restored palette, so the next undo removes one that is not current and
    // must leave the panel on Skin.
    Choose(skin);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Current(), skin);
    EXPECT_EQ(panel->GetPaletteChooser()->currentText(), QString("Skin"));
}

TEST_F(ColourDlgTest, a_hidden_current_palette_keeps_its_style_chooser_and_a_notification_about_it_changes_nothing)
{
    // A scene deleted: the panel rebuilds its style chooser.
    AS_DopeSheetUpdateData deleted;
    deleted.kind = AS_DopeSheetUpdateData::eSceneDeleted;
    // Gives Skin a second style, so the chooser rebuilt by the next call has two entries.
    skin->Clone(UT_String("Night"));
    panel->OnUpdateDopeSheetObj(deleted);
    ASSERT_EQ(panel->GetStyleChooser()->count(), 2);
    skin->SetHidden(true);
    // Skin is left with one style. A rebuild would therefore show 1, and the 2 expected below
    // proves that the hidden palette was skipped.
    skin->RemoveStyle(skin->GetTypes().back().m_styleId);
    panel->OnUpdateDopeSheetObj(deleted);
    EXPECT_EQ(panel->GetStyleChooser()->count(), 2) << "not rebuilt for a hidden palette";

    // A palette-list notification naming the hidden palette leaves the panel as it was.
    const CM_ColorId_t colour = panel->GetCurrentColorId();
    CM_PaletteListData data;
    data.m_kind = CM_PaletteListData::ePaletteRenamed;
    // Names the hidden palette, which is not the one the panel shows.
    data.m_paletteId = CM_ColorId_t(hidden->GetId());
    panel->OnUpdatePaletteList(data);
    EXPECT_EQ(Current(), skin);
    EXPECT_EQ(panel->GetCurrentColorId(), colour);
}

TEST_F(ColourDlgTest, a_correction_colour_made_current_by_the_pen_joins_the_list)
{
    auto* a = static_cast<CM_Color*>(skin->GetColorList().front());
    auto* correction = new CM_CorrectedColor(1, 1, 1, 0.5, skin->GetCurrentStyleId(), list, a->GetColorId());
    skin->AddColor(correction);
    // The original finds its correction through this table, keyed here by 0.5, so the new colour
    // must be entered in it as well as added to the palette.
    a->GetCorrectionTable()[0.5f] = correction->GetColorId();
    // Chooser row 1 is Eyes. The panel starts away from the correction's palette, so following the
    // pen has to change the palette too.
    panel->OnSelchangePaletteName(1);
    ASSERT_EQ(Current(), eyes);

    pen.m_colorId = correction->GetColorId();
    OB_PenStyleUpdateData data;
    data.m_kind = 2;
    // Setting the pen's colour alone tells nobody; the panel hears of it through this
    // notification.
    GR_GlobalPenStyleObservable.UpdateAllObserver(nullptr, data);
    EXPECT_EQ(Current(), skin);
    // Skin's three colours plus the correction. Corrections normally get no row, and this one has
    // a row because it is current.
    ASSERT_EQ(Colours().GetNumItems(), 4);
    EXPECT_EQ(Colours().GetColorID(3), correction->GetColorId());
    EXPECT_EQ(Colours().currentRow(), 3);
    EXPECT_TRUE(Undo().IsUndoListEmpty()) << "following the pen registers nothing";
}

TEST_F(ColourDlgTest, a_scene_without_visible_palettes_leaves_the_panel_following_the_palettes_it_shows)
{
    CM_PaletteList other;
    // The other scene's list is not empty, but its sole palette is hidden, so there is nothing the
    // panel could show from it.
    CM_Palette* only = other.CreateNewPalette(UT_String("Ghost"), UT_String("Default"));
    only->SetHidden(true);
    CDopeSheetObj scene;
    scene.Initialize(set->GetNextDopeSheetId(), UT_String("Empty"), &other);
    AS_DopeSheetUpdateData switching;
    switching.subject = AS_DopeSheetUpdateData::eSceneSubject;
    switching.kind = AS_DopeSheetUpdateData::eCurrentSceneChanging;
    switching.scene = &scene;
    panel->OnUpdateDopeSheetObj(switching);
    // The panel stays with the old list and its two visible palettes instead of switching to a
    // list it cannot display.
    EXPECT_EQ(panel->GetPaletteList(), list);
    EXPECT_EQ(panel->GetPaletteChooser()->count(), 2);

    // Still the palettes' observer: an undone colour comes out of the list.
    panel->OnAddColor();
    ASSERT_EQ(Colours().GetNumItems(), 4);
    ASSERT_TRUE(Undo().Undo());
    // The row disappears during the undo, which shows that the panel still hears about changes in
    // the list it kept.
    EXPECT_EQ(Colours().GetNumItems(), 3);
    EXPECT_EQ(skin->GetColorCount(), 3u);
}

// ---- operations ---------------------------------------------------------------

TEST_F(ColourDlgTest, new_palettes_take_the_counters_name_made_unique_and_the_counter_moves_on)
{
    // Both names the counter would offer first are taken, so the first new palette becomes "New
    // 3". The second becomes "New 4" and does not start from 1 again.
    list->CreateNewPalette(UT_String("New 1"), UT_String("Default"));
    list->CreateNewPalette(UT_String("New 2"), UT_String("Default"));
    for (const char* expected : {"New 3", "New 4"}) {
        // Queued anew in each round, because one answer serves one question.
        AnswerName(QString());
        panel->OnAddPalette();
        EXPECT_EQ(Current()->GetName(), UT_String(expected));
        // A cancelled name question registers no rename, so adding stays the latest step.
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Add Palette"));
        // A new palette is never empty: it starts with one colour named "Default".
        ASSERT_EQ(Current()->GetColorCount(), 1u);
        EXPECT_EQ(Current()->GetColorList().front()->GetName(), UT_String("Default"));
    }
    EXPECT_EQ(panel->GetPaletteChooser()->currentText(), QString("New 4"));
}

TEST_F(ColourDlgTest, a_new_palettes_proposed_name_is_a_rename_step_but_an_existing_palettes_own_name_is_refused)
{
    // Collects the message boxes in place of showing them, so a refusal can be checked by its
    // text.
    RecordingMessageHandler boxes;
    // Confirms the very name that was proposed. For a palette just added this counts as a rename,
    // giving two steps: the adding and the renaming.
    AnswerName(QStringLiteral("New 1"));
    panel->OnAddPalette();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rename Palette"));
    EXPECT_EQ(Undo().GetUndoCount(), 2u);

    Choose(skin);
    // Its own name is refused and asked again; the second answer cancels.
    CvnAnswerNextModal([](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>("value");
        ASSERT_NE(field, nullptr);
        // The second answer is queued from within the first, before Return is pressed. The refusal
        // asks again inside the same OnRenamePalette call, so there is no later moment to do it.
        AnswerName(QString());
        // The field is left as it came, filled with the palette's own name.
        QTest::keyClick(field, Qt::Key_Return);
    });
    panel->OnRenamePalette();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UT_String("This name already exists.\n[E1052]"));
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
    EXPECT_EQ(skin->GetName(), UT_String("Skin"));
}

TEST_F(ColourDlgTest, deleting_is_refused_without_a_question_below_two_visible_palettes)
{
    // Leaves Skin and the hidden palette: two in the list but one visible. A check on the full
    // count would have allowed the deletion.
    list->RemovePalette(CM_ColorId_t(eyes->GetId()));
    panel->OnUpdateDopeSheetObj(AS_DopeSheetUpdateData{});
    ASSERT_EQ(list->GetPaletteCount(), 2u);
    RecordingMessageHandler boxes;
    panel->OnDeletePalette();
    // The refusal comes before the confirmation, so no box appears at all.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(list->GetPaletteCount(), 2u);
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

TEST_F(ColourDlgTest, deleting_the_last_palette_makes_the_visible_one_before_it_current)
{
    Choose(eyes);
    // Records the confirmation question; the deletion below goes ahead on the handler's reply.
    RecordingMessageHandler yes;
    panel->OnDeletePalette();
    ASSERT_EQ(yes.shown.size(), 1u);
    EXPECT_EQ(yes.shown[0].text, UT_String("Are you sure you want to delete this palette and all its styles?"));
    EXPECT_EQ(list->GetPaletteCount(), 2u);
    // Eyes was at index 2. Going back from there, index 1 is hidden and index 0 is Skin.
    EXPECT_EQ(Current(), skin) << "the hidden palette between is passed over";
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Delete Palette"));
    ASSERT_TRUE(Undo().Undo());
    ASSERT_EQ(list->GetPaletteCount(), 3u);
    // The palette is looked up by its index, which checks that undo put it back in its old place
    // and avoids the pointer taken before the deletion.
    EXPECT_EQ(list->GetPalette(2u)->GetName(), UT_String("Eyes"));
}

TEST_F(ColourDlgTest, a_removed_colour_comes_back_by_undo_at_its_place_with_its_corrections_after_it)
{
    auto* b = static_cast<CM_Color*>(*std::next(skin->GetColorList().begin()));
    const CM_StyleId style = skin->GetCurrentStyleId();
    // The table is keyed by each correction's opacity.
    auto* light = new CM_CorrectedColor(1, 1, 1, 0.8, style, list, b->GetColorId());
    // Two corrections of B at different opacities, so that both must survive the removal and the
    // undo. They go in after C, making the order A, B, C, light, dark.
    auto* dark = new CM_CorrectedColor(1, 1, 1, 0.5, style, list, b->GetColorId());
    skin->AddColor(light);
    skin->AddColor(dark);
    b->GetCorrectionTable()[0.8f] = light->GetColorId();
    b->GetCorrectionTable()[0.5f] = dark->GetColorId();
    // Ids and a copy of the table are taken now, since b, light and dark must not be used once the
    // colour has been removed.
    const CM_ColorId_t bId = b->GetColorId(), lightId = light->GetColorId(), darkId = dark->GetColorId();
    const std::map<float, CM_ColorId_t> table = b->GetCorrectionTable();
    // The palette's colour ids in list order, so that one comparison covers both presence and
    // position.
    const auto order = [&] {
        std::vector<CM_ColorId_t> ids;
        for (CM_BaseColorObj const* colour : skin->GetColorList())
            ids.push_back(colour->GetColorId());
        return ids;
    };
    const std::vector<CM_ColorId_t> before = order();

    Click(1);
    panel->OnRemoveColor();
    // Five colours become two: B and its two corrections leave together, in a single undo step.
    EXPECT_EQ(skin->GetColorCount(), 2u) << "the corrections go with it";
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Delete Colour"));
    // The selection stays on row 1, which now holds C.
    EXPECT_EQ(Colours().currentRow(), 1);
    EXPECT_EQ(panel->GetCurrentColorId(), Colours().GetColorID(1));

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(order(), before);
    // Found by id, and cast dynamically to check that it returned as a full colour, with a
    // correction table of its own.
    auto* back = dynamic_cast<CM_Color*>(skin->GetColor(bId));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCorrectionTable(), table);
    EXPECT_NE(skin->GetColor(lightId), nullptr);
    EXPECT_NE(skin->GetColor(darkId), nullptr);
    // The palette holds five colours again but the list shows three rows, as the corrections have
    // none.
    EXPECT_EQ(Colours().GetNumItems(), 3);
    EXPECT_EQ(Current(), skin);

    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(skin->GetColorCount(), 2u);
    EXPECT_EQ(Colours().GetNumItems(), 2);
}

TEST_F(ColourDlgTest, undoing_a_tools_correction_colour_takes_it_from_its_own_palette_while_another_is_current)
{
    auto* a = static_cast<CM_Color*>(skin->GetColorList().front());
    auto* correction = new CM_CorrectedColor(0.8, 0.8, 0.8, 1, skin->GetCurrentStyleId(), list, a->GetColorId());
    skin->AddColor(correction);
    a->GetCorrectionTable()[0.8f] = correction->GetColorId();
    // Registers by hand the step a drawing tool would leave after adding a correction. The colour
    // is already in the palette, so undoing the step has to take it out.
    Undo().AddUndo(new CUI_RemoveCorrectionColorCommand(list, CM_ColorId_t(skin->GetId()), correction->GetColorId(),
                                                        Scene(), true),
                   UT_String("Feather Edges"));
    // The command carries Skin's id, so it must find its palette without relying on the one the
    // panel shows.
    Choose(eyes);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(skin->GetColorCount(), 3u);
    // The entry in the original's table goes with the colour; left behind, it would lead to an id
    // that no longer exists.
    EXPECT_TRUE(a->GetCorrectionTable().empty());
    EXPECT_EQ(Current(), eyes);
}

TEST_F(ColourDlgTest, undoing_an_added_colour_in_a_palette_hidden_meanwhile_still_takes_it_out)
{
    panel->OnAddColor();
    const CM_ColorId_t added = panel->GetCurrentColorId();
    ASSERT_EQ(skin->GetColorCount(), 4u);
    EXPECT_EQ(skin->GetColor(added)->GetName(), UT_String("New 1"));
    // Hidden after the step was registered, so undo and redo have to work on a palette the panel
    // no longer offers.
    skin->SetHidden(true);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(skin->GetColorCount(), 3u);
    ASSERT_TRUE(Undo().Redo());
    // Counts the matches instead of looking the id up, because a lookup would also succeed if redo
    // had added the colour twice.
    int withThatId = 0;
    for (CM_BaseColorObj const* colour : skin->GetColorList())
        withThatId += colour->GetColorId() == added;
    EXPECT_EQ(withThatId, 1);
}

TEST_F(ColourDlgTest, update_handlers_follow_the_palettes_and_the_rows)
{
    // One expectation: the handler as a member pointer, the state it should give, and a name that
    // identifies the row when it fails.
    struct Row
    {
        const char* name;
        void (CUI_ColorDlg::*handler)(GUT_CmdUI*);
        bool enabled;
    };
    const auto check = [&](const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            // A fresh object for each row, so a handler that sets nothing cannot pass on the state
            // left by the one before.
            GUT_CmdUI ui;
            (panel.get()->*row.handler)(&ui);
            EXPECT_EQ(ui.IsEnabled(), row.enabled) << row.name;
        }
    };
    Click(0);
    // Two palettes are visible, so one may be deleted, while Skin has a single style, which must
    // stay.
    check({{"deletePalette", &CUI_ColorDlg::OnUpdateDeletePalette, true},
           {"deleteStyle", &CUI_ColorDlg::OnUpdateDeleteStyle, false},
           {"removeColor", &CUI_ColorDlg::OnUpdateRemoveColor, true},
           {"exportPalette", &CUI_ColorDlg::OnUpdateExportPalette, true}});
    // Gives Skin a second style. The checks that follow first look at the new palette, with one
    // style and one colour, where neither may be removed.
    panel->OnDuplicateStyle();
    AnswerName(QString());
    panel->OnAddPalette();
    check({{"deleteStyle", &CUI_ColorDlg::OnUpdateDeleteStyle, false},
           {"removeColor", &CUI_ColorDlg::OnUpdateRemoveColor, false}});
    // Back on Skin, whose two styles now allow one to be deleted.
    Choose(skin);
    check({{"deleteStyle", &CUI_ColorDlg::OnUpdateDeleteStyle, true}});
    // Without a document there is no palette to export or copy. TearDown detaches again, so a
    // second call with null has to be harmless.
    panel->SetWorkingDoc(nullptr);
    check({{"exportPalette", &CUI_ColorDlg::OnUpdateExportPalette, false},
           {"copyPalette", &CUI_ColorDlg::OnUpdateDuplicatePalette, false}});
}

} // namespace colour_dlg_test
