// The colour panel (Window > Colour Palette) as an animator uses it: the
// palette's colours in a list, a click makes one the drawing colour, and
// every palette, style and colour command of its menu changes the scene's
// palettes as one undo step that undo and redo take back exactly.
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ColorPanels/CUI_ColorDlg.h"
#include "GUI/ColorPanels/CUI_ColorListBox.h"
#include "GUI/ColorPanels/CUI_TintOffsetDlg.h"
#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_LineEdit.h"
#include "GUI/Windows/GUT_ActionComboBox.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Platform/Files/PLF_Durable.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteFile.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"

#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSlider>
#include <QWindow>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest/QTest>

#include <functional>
#include <sstream>

namespace colour_palette_shell {

// Searches all the application's widgets by type; null means no panel has been built. SetUp
// asserts on that, so the test bodies use the pointer without checking it again.
CUI_ColorDlg* Panel()
{
    // The search covers hidden widgets too. SetUp needs this, because it looks the panel up first
    // and only then opens it if it is not visible.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* panel = qobject_cast<CUI_ColorDlg*>(widget))
            return panel;
    return nullptr;
}

// Everything an animator could see change in the palettes: names, styles,
// the scene's style per palette, and every colour's name and values.
std::string Digest(CM_PaletteList* list, AS_DopeSheetId const& scene)
{
    std::ostringstream out;
    // A null list yields an empty text instead of a crash. Palettes are written in list order, one
    // line each, so an added, removed or moved palette changes the text.
    for (unsigned p = 0; list && p < list->GetPaletteCount(); ++p) {
        CM_Palette* palette = list->GetPalette(p);
        // The style is written as its place in the palette, found from the style this scene uses.
        // Switching the scene to another style therefore changes the text even when no colour
        // value does.
        out << "[" << palette->GetName().ToQString().toStdString() << (palette->IsHidden() ? " hidden" : "") << " style "
            << palette->GetStyleNdx(list->GetPaletteStyleFor(scene, CM_ColorId_t(palette->GetId()))) << ":";
        for (const CM_PaletteType& style : palette->GetTypes())
            out << " " << style.m_name.ToQString().toStdString();
        out << "]";
        // Colours keep their list order and are written with both halves of their id. A move shows
        // up although no value changed, and an undo has to bring back the same id, not just an
        // equal colour.
        for (CM_BaseColorObj const* colour : palette->GetColorList()) {
            out << " " << colour->GetColorId().GetHigh() << ":" << colour->GetColorId().GetLow() << "=" << colour->GetName().ToQString().toStdString();
            // A solid colour gets one group per style, in the palette's style order: with two
            // styles, an opaque black reads "/0,0,0,255/0,0,0,255". Other colours only get
            // "/texture", so a changed tile setting or picture is not visible here; the texture
            // test asks the object itself.
            if (auto const* solid = dynamic_cast<CM_Color const*>(colour))
                for (const CM_PaletteType& style : palette->GetTypes()) {
                    const CM_Rgba v = solid->GetColor(style.m_styleId);
                    // The casts make the stream write numbers; a channel held in a character type
                    // would come out as a raw character.
                    out << "/" << int(v.Red()) << "," << int(v.Green()) << "," << int(v.Blue()) << ","
                        << int(v.Alpha());
                }
            else
                out << "/texture";
        }
        out << "\n";
    }
    return out.str();
}

// Types the name into the next one-line question and confirms it; an empty
// text cancels.
void AnswerName(const QString& name)
{
    // Nothing is answered yet: this only registers the answer, so it has to be called before the
    // Trigger that opens the question. The name is captured by value because the lambda runs after
    // this function has returned.
    CvnAnswerNextModal([name](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>("value");
        ASSERT_NE(field, nullptr);
        // What cancelling means is up to the command. For "addPalette" the palette is still added
        // and only the naming is dropped, which two tests below rely on.
        if (name.isEmpty()) {
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        field->setText(name);
        QTest::keyClick(field, Qt::Key_Return);
    });
}

// Moves one control of the next tint dialog, then accepts or cancels it.
void AnswerTint(CUI_TintOffsetDlg::Control control, int value, bool accept)
{
    // Captured by value, like the name above, because the arguments are gone by the time the
    // dialog opens.
    CvnAnswerNextModal([=](QWidget* modal) {
        // Indexed by the enum value, so the order must match CUI_TintOffsetDlg::Control: eBlending
        // has to be 1 and eRed 2 to reach their sliders. If the enum is reordered, this table must
        // follow.
        const char* names[] = {"alphaSlider", "blendingSlider", "rSlider", "gSlider",
                               "bSlider",     "hSlider",        "sSlider", "vSlider"};
        auto* slider = modal->findChild<QSlider*>(names[control]);
        ASSERT_NE(slider, nullptr);
        slider->setValue(value);
        auto* bar = modal->findChild<UI_OKCancelButtons*>("m_OKCancelButtons");
        ASSERT_NE(bar, nullptr);
        if (accept)
            bar->getOKButton()->click();
        else
            QTest::keyClick(modal, Qt::Key_Escape);
    });
}

// Fixture that puts a visible colour panel on top of the shell's test project. Its helpers read
// the scene's palettes through the project's current state, and Now() condenses them into a text,
// so a test can take it before a command, after it, and after undo and redo, and compare.
class ColourPaletteShellTest : public ShellProjectTest
{
protected:
    // The base class comes first because it provides the project the rest works on. The command
    // table test calls this again by hand after TearDown, so it must be repeatable on one fixture
    // object; the panel is looked up anew each time.
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        panel = Panel();
        ASSERT_NE(panel, nullptr);
        // Triggered only when the panel is hidden, since the same command also hides it.
        if (!panel->isVisible())
            Trigger("ColorWindowShowHide");
        // Lets pending show and layout events run before the visibility check and before a test
        // asks rows for their rectangles.
        QCoreApplication::processEvents();
        ASSERT_TRUE(panel->isVisible());
        ASSERT_NE(panel->GetColorList(), nullptr);
    }
    // Asked from the project on each call and not stored, so it stays right after the command
    // table test has replaced the project.
    CM_PaletteList* List() const { return set->GetCurrentPaletteList(); }
    // Follows the current scene. Two results of Now() are comparable only while the same scene is
    // current, because the digest includes that scene's style for each palette.
    AS_DopeSheetId Scene() const { return set->GetCurrentDopeSheet()->GetId(); }
    std::string Now() const { return Digest(List(), Scene()); }

    // The next file dialog answers with a 40 x 20 picture, half transparent.
    void ChoosePicture()
    {
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(qRgba(200, 120, 40, 255));
        // Columns 20 to 39 become fully transparent, which leaves the left half opaque.
        for (int x = 20; x < 40; ++x)
            for (int y = 0; y < 20; ++y)
                picture.setPixel(x, y, qRgba(0, 0, 255, 0));
        // The picture lies in the fixture's folder and not in one local to this function, so it
        // still exists when the command opens it later.
        const QString path = pictures.file("wood.png");
        ASSERT_TRUE(picture.save(path));
        // The script stays set after the dialog has been answered; callers put nullptr back once
        // the command has run, so that a later file dialog does not get this picture.
        GUT_FileDialog::SetDialogScript([path](const GUT_FileDialog::DialogRequest&) {
            return std::vector<UT_String>{UT_String(path)};
        });
    }

    CUI_ColorDlg* panel = nullptr;
    CvnTestTemp pictures;
};

TEST_F(ColourPaletteShellTest, the_panel_lists_the_scenes_palette_and_a_click_makes_a_colour_the_drawing_colour)
{
    CUI_ColorListBox* colours = panel->GetColorList();
    // Compares pointers: the panel works on the scene's own list and not on a copy, so changes
    // made through the panel appear in Now().
    ASSERT_EQ(panel->GetPaletteList(), List());
    CM_Palette* palette = List()->GetPalette(panel->GetCurrentPaletteId());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(panel->GetPaletteChooser()->currentText(), palette->GetName().ToQString());
    // The test goes on to use row 1, which exists only with two colours or more.
    ASSERT_GE(colours->GetNumItems(), 2);

    // A click on the second row: after the event loop turns, the pen draws in it.
    const QRect second = colours->visualItemRect(colours->item(1));
    // Sent to the viewport and not to the list box, because visualItemRect gives viewport
    // coordinates.
    QTest::mouseClick(colours->viewport(), Qt::LeftButton, {}, second.center());
    QCoreApplication::processEvents();
    ASSERT_NE(GR_GlobalPenStyleObservable.m_currentPenStyle, nullptr);
    EXPECT_EQ(CM_ColorId_t(GR_GlobalPenStyleObservable.m_currentPenStyle->m_colorId), colours->GetColorID(1));
    EXPECT_EQ(panel->GetCurrentColorId(), colours->GetColorID(1));

    // Names hidden: the same colours as a grid of 16-pixel squares.
    Trigger("colorShowHideNames");
    EXPECT_FALSE(colours->IsShowingText());
    EXPECT_EQ(colours->visualItemRect(colours->item(1)).size(), QSize(16, 16));
    // The command flips the setting, so a second run brings the names back.
    Trigger("colorShowHideNames");
    EXPECT_TRUE(colours->IsShowingText());
}

TEST_F(ColourPaletteShellTest, each_palette_style_and_colour_command_is_one_undo_step_that_undo_and_redo_take_back)
{
    // One row per command. The rows do not depend on each other, since the loop gives each a new
    // project, so a new command can be added anywhere in the table.
    const struct
    {
        const char* action;
        // What brings the panel to where the command can run (may be null).
        std::function<void()> before;
        // False for the two deletions: a new project has nothing to spare. It has one style, for
        // instance, so "deleteStyle" is off until the row's "cloneStyle" has made it two.
        bool enabledBeforeIt;
        // Scripts the dialog the command asks with (may be null).
        std::function<void()> answer;
        // Has to match the undo manager's label exactly, and also has to occur in what UndoOrRedo
        // returns for both directions.
        const char* label;
    } rows[] = {
        {"addPalette", nullptr, true, [] { AnswerName(QString()); }, "Add Palette"},
        {"copyPalette", nullptr, true, nullptr, "Duplicate Palette"},
        {"renamePalette", nullptr, true, [] { AnswerName("Skin"); }, "Rename Palette"},
        {"deletePalette", [this] { Trigger("copyPalette"); }, false, nullptr,
         "Delete Palette"},
        {"cloneStyle", nullptr, true, nullptr, "Duplicate Style"},
        {"renameStyle", nullptr, true, [] { AnswerName("Night"); }, "Rename Style"},
        {"deleteStyle", [this] { Trigger("cloneStyle"); }, false, nullptr,
         "Delete Style"},
        {"tintPalette", nullptr, true, [] { AnswerTint(CUI_TintOffsetDlg::eRed, 60, true); }, "Offset Style"},
        {"tintBlendPalette", nullptr, true, [] { AnswerTint(CUI_TintOffsetDlg::eBlending, 80, true); },
         "Blend Style"},
        {"addTexture", nullptr, true, [this] { ChoosePicture(); }, "Add Texture"},
        {"addColor", nullptr, true, nullptr, "Add Colour"},
        {"removeColor", nullptr, true, nullptr, "Delete Colour"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        // Each row starts from a new project.
        TearDown();
        // Ends the project that the framework's own SetUp, or the previous row, opened and starts
        // another. The last row's project is closed by the framework's TearDown, so the calls stay
        // paired.
        SetUp();
        EXPECT_EQ(Enabled(row.action), row.enabledBeforeIt);
        if (row.before) {
            // Runs before the first digest is taken, so the palette or style it adds counts as the
            // starting state. The single undo below must leave that addition in place.
            row.before();
            EXPECT_TRUE(Enabled(row.action));
        }
        const std::string before = Now();
        ShellBoxes yes;
        if (row.answer)
            row.answer();
        Trigger(row.action);
        QCoreApplication::processEvents();
        // Cleared for every row, although only the texture row sets a script, so no row can leave
        // one behind.
        GUT_FileDialog::SetDialogScript(nullptr);
        const std::string after = Now();
        // Without this, a command that did nothing would pass the undo and redo checks, as all the
        // digests would be equal.
        EXPECT_NE(after, before);
        EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String(row.label));
        EXPECT_TRUE(UndoOrRedo("editUndo").contains(row.label));
        // One undo has to restore everything. A command that recorded its change in two steps
        // would still differ from the start here.
        EXPECT_EQ(Now(), before);
        EXPECT_TRUE(UndoOrRedo("editRedo").contains(row.label));
        EXPECT_EQ(Now(), after);
    }
}

TEST_F(ColourPaletteShellTest, a_new_palette_takes_the_typed_name_and_a_taken_name_is_asked_again)
{
    const std::size_t count = List()->GetPaletteCount();
    const UT_String first = List()->GetPalette(0u)->GetName();
    ShellBoxes boxes;
    // The first answer names the first palette: refused, then "Skin".
    QString title;
    // Capturing by reference works because Trigger returns only after the question is closed,
    // while the locals are still alive.
    CvnAnswerNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        auto* field = modal->findChild<QLineEdit*>("value");
        ASSERT_NE(field, nullptr);
        field->setText(first.ToQString());
        // Registered before Return is pressed. Return gets the taken name refused and brings up
        // the next question, and the answer to that one must already be waiting.
        AnswerName("Skin");
        QTest::keyClick(field, Qt::Key_Return);
    });
    Trigger("addPalette");
    EXPECT_EQ(title, QStringLiteral("New Palette")) << "the dialog names the new palette";
    EXPECT_EQ(App()->GetAccelerators().GetAction(QStringLiteral("addPalette"))->GetQAction()->text(),
              QStringLiteral("New Palette..."))
        << "a command that asks for more before it acts says so with an ellipsis";
    ASSERT_EQ(List()->GetPaletteCount(), count + 1);
    // New palettes go to the end of the list: with one palette before, the new one is at index 1.
    EXPECT_EQ(List()->GetPalette(unsigned(count))->GetName(), UT_String("Skin"));
    // Exactly one message: the taken name was refused once and "Skin" was accepted without a
    // further box.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UT_String("This name already exists.\n[E1052]"));
    EXPECT_EQ(panel->GetPaletteChooser()->currentText(), QString("Skin"));
    // The new palette has one black colour, the drawing colour now.
    EXPECT_EQ(panel->GetColorList()->GetNumItems(), 1);
    // The naming is a step of its own, on top of the one that added the palette. That is why the
    // command table cancels the name to see "Add Palette" as the last label.
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Rename Palette"));
}

TEST_F(ColourPaletteShellTest, undoing_a_removed_colour_brings_the_panel_back_to_it)
{
    CUI_ColorListBox* colours = panel->GetColorList();
    ASSERT_GE(colours->GetNumItems(), 2);
    const int rows = colours->GetNumItems();
    // The command works on the list's current colour, so choosing the row decides what is removed.
    colours->setCurrentRow(rows - 1);
    // Kept now because the row is gone after the removal; the id is what the undo and redo checks
    // look for.
    const CM_ColorId_t last = colours->GetColorID(rows - 1);
    Trigger("removeColor");
    // The last row went: the new last row is the current colour.
    EXPECT_EQ(colours->GetNumItems(), rows - 1);
    // With five rows, row 4 is removed and row 3, the last of the remaining four, becomes current:
    // 5 - 2 = 3.
    EXPECT_EQ(colours->currentRow(), rows - 2);
    Trigger("editUndo");
    EXPECT_EQ(colours->GetNumItems(), rows);
    EXPECT_EQ(colours->GetColorID(rows - 1), last);
    // Redo takes it out of the palette again, and out of the list.
    Trigger("editRedo");
    EXPECT_EQ(colours->GetNumItems(), rows - 1);
    // The list answers -1 for a colour it does not hold.
    EXPECT_EQ(colours->GetIndex(last), -1);
}

TEST_F(ColourPaletteShellTest, the_menu_button_holds_the_palette_style_and_colour_commands)
{
    QMenu* menu = panel->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction* entry : menu->actions())
        if (entry->menu())
            titles << entry->menu()->title();
    // The titles include the ampersands that mark the keyboard mnemonics. The extra parentheses
    // keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(titles, (QStringList{"&Palette", "&Style", "&Colour..."}));
    // Each submenu holds its actions in order; a blank is a separator.
    const auto texts = [this](std::initializer_list<const char*> ids) {
        QStringList out;
        // Texts come from the actions themselves, so rewording a command does not break this test;
        // what it fixes is which commands a menu holds and in what order.
        for (const char* id : ids)
            out << (*id ? Action(id)->GetQAction()->text() : QString());
        return out;
    };
    // Leaves out entries that open a submenu, so it works for the submenus and for the top level
    // alike. A separator becomes an empty string, matching the blank id in the expected list.
    const auto shown = [](QMenu* menu) {
        QStringList out;
        for (QAction* entry : menu->actions())
            if (!entry->menu())
                out << (entry->isSeparator() ? QString() : entry->text());
        return out;
    };
    // The submenus are reached by position, so they have to stay the first three entries of the
    // menu.
    EXPECT_EQ(shown(menu->actions()[0]->menu()), texts({"addPalette", "copyPalette", "renamePalette", "deletePalette",
                                                        "exportPalette", "importPalette"}));
    EXPECT_EQ(shown(menu->actions()[1]->menu()),
              texts({"cloneStyle", "renameStyle", "deleteStyle", "", "tintPalette", "tintBlendPalette"}));
    EXPECT_EQ(shown(menu->actions()[2]->menu()), texts({"addColor", "editColor", "removeColor", "addTexture"}));
    // The three submenus are skipped at this level, so the first entry seen is the separator below
    // them.
    EXPECT_EQ(shown(menu), texts({"", "colorShowHideNames", "showFavoriteColors"}));
}

TEST_F(ColourPaletteShellTest, a_palette_with_one_colour_cannot_lose_it_and_names_hidden_are_checked_off_in_the_menu)
{
    EXPECT_TRUE(Enabled("removeColor"));
    // The cancelled name still leaves a new palette, which becomes the current one and holds a
    // single colour.
    AnswerName(QString());
    Trigger("addPalette");
    ASSERT_EQ(panel->GetColorList()->GetNumItems(), 1);
    EXPECT_FALSE(Enabled("removeColor"));
    // The limit concerns the colour only; the palette itself can go, since the scene has another.
    EXPECT_TRUE(Enabled("deletePalette"));

    const std::string before = Now();
    // Counted after the palette was added, so that step is not mistaken for one made by showing or
    // hiding names.
    const std::size_t steps = set->GetUndoRedoManager()->GetUndoCount();
    EXPECT_TRUE(Enabled("colorShowHideNames"));
    EXPECT_TRUE(Action("colorShowHideNames")->GetQAction()->isChecked());
    Trigger("colorShowHideNames");
    // Brings the action's check mark in line with the panel before the mark is read.
    Action("colorShowHideNames")->validateAction();
    EXPECT_FALSE(Action("colorShowHideNames")->GetQAction()->isChecked());
    EXPECT_FALSE(panel->GetColorList()->IsShowingText());
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), steps) << "showing names is no edit";
    // Puts the names back, so the list ends as the test found it.
    Trigger("colorShowHideNames");
}

TEST_F(ColourPaletteShellTest, two_pictures_chosen_at_once_are_two_add_texture_steps)
{
    ChoosePicture();
    const QString first = pictures.file("wood.png");
    const QString second = pictures.file("stone.png");
    // The same picture under a second name: the two steps must come from two files being chosen,
    // not from a difference in content.
    ASSERT_TRUE(QFile::copy(first, second));
    // Replaces the single-file script that ChoosePicture installed; that helper is used here only
    // for the picture it writes.
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest& request) {
        EXPECT_TRUE(request.multiple);
        return std::vector<UT_String>{UT_String(first), UT_String(second)};
    });
    const std::string before = Now();
    const std::size_t steps = set->GetUndoRedoManager()->GetUndoCount();
    Trigger("addTexture");
    GUT_FileDialog::SetDialogScript(nullptr);
    // One step per file, not one for the whole choice.
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), steps + 2);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Add Texture"));
    const std::string both = Now();
    Trigger("editUndo");
    // The label is unchanged because the first file's step is now on top; only the second undo
    // reaches the starting state.
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Add Texture"));
    Trigger("editUndo");
    EXPECT_EQ(Now(), before);
    Trigger("editRedo");
    Trigger("editRedo");
    EXPECT_EQ(Now(), both);
}

// Answers the export dialog: `act` fills it in and presses a button.
void AnswerExport(std::function<void(QDialog&)> act)
{
    // The action is copied into the answer, but the callers' lambdas refer to their locals, so a
    // test must trigger the export before those locals go out of scope.
    CvnAnswerNextModal([act](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

void Type(QDialog& dialog, const QString& path)
{
    // Sets the whole path at once, without key events. The test that checks which characters can
    // be typed uses key clicks instead.
    auto* field = dialog.findChild<QLineEdit*>("m_destinationFileName");
    ASSERT_NE(field, nullptr);
    field->setText(path);
}

void Press(QDialog& dialog, const char* name)
{
    // A name that matches no button is passed over without a failure, unlike in PressExport, which
    // asserts that its button bar exists.
    if (auto* button = dialog.findChild<QPushButton*>(name))
        button->click();
}

void PressExport(QDialog& dialog)
{
    auto* bar = dialog.findChild<UI_OKCancelButtons*>("m_OKCancelButtons");
    ASSERT_NE(bar, nullptr);
    // The shared OK and Cancel bar is used with its OK button renamed, so the label is checked
    // along with the click.
    EXPECT_EQ(bar->getOKButton()->text(), QString("Export"));
    bar->getOKButton()->click();
}

TEST_F(ColourPaletteShellTest, chosen_palettes_export_to_one_file_that_imports_back_under_new_names)
{
    CvnTestTemp temp;
    // Makes sure there are at least two palettes, so that one file really has to carry several.
    Trigger("copyPalette");
    const std::size_t count = List()->GetPaletteCount();
    ASSERT_GE(count, 2u);
    ShellBoxes boxes;
    // A bare name is refused and the dialog stays; a typed extension is replaced.
    AnswerExport([&](QDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>("m_destinationFileName");
        ASSERT_NE(field, nullptr);
        field->clear();
        // Typed key by key so that the field can filter: the six characters * < > ? | " are
        // dropped and "skin" is left.
        QTest::keyClicks(field, "sk*in<>?|\"");
        EXPECT_EQ(field->text(), QString("skin"));
        PressExport(dialog);
        // The refusal has already been shown and closed when the click returns, so the same answer
        // can go on with the dialog that is still open.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, UT_String("Invalid file name or file path.\n[E1053]"));
        ASSERT_TRUE(dialog.isVisible());
        Type(dialog, temp.file("both.txt"));
        // Clearing first means the full choice is the work of the button pressed next, not of
        // whatever was ticked when the dialog opened.
        Press(dialog, "m_btnClearAll");
        Press(dialog, "m_btnSelectAll");
        PressExport(dialog);
    });
    const std::string unexported = Now();
    const std::size_t steps = set->GetUndoRedoManager()->GetUndoCount();
    EXPECT_TRUE(Enabled("exportPalette"));
    EXPECT_TRUE(Enabled("importPalette"));
    Trigger("exportPalette");
    // The typed "both.txt" becomes "both.qvcp" and not "both.txt.qvcp".
    const QString written = temp.file("both.qvcp");
    ASSERT_TRUE(QFileInfo::exists(written));
    EXPECT_EQ(Now(), unexported);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), steps) << "an export is no edit";

    // Reads the file back with a separate list, so the scene's palettes are not touched by the
    // check.
    CM_PaletteList read;
    std::list<CM_Palette*> palettes;
    CM_PaletteFileReader(PL_FileSpec(UT_String(written)), &read).GetPaletteList(palettes, false);
    ASSERT_EQ(palettes.size(), count);
    // Walks both lists together, so the file must hold the palettes in the scene's order.
    auto name = palettes.begin();
    for (unsigned i = 0; i < count; ++i, ++name)
        EXPECT_EQ((*name)->GetName(), List()->GetPalette(i)->GetName());
    // The palettes read for this check belong to the test, which frees them here.
    for (CM_Palette* palette : palettes)
        delete palette;

    const std::string before = Now();
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest&) {
        return std::vector<UT_String>{UT_String(written)};
    });
    Trigger("importPalette");
    GUT_FileDialog::SetDialogScript(nullptr);
    // Imported palettes are added behind the existing ones. With two before, there are four, and
    // palette 0 comes back as 2 and palette 1 as 3, each under a name that differs from its
    // source.
    ASSERT_EQ(List()->GetPaletteCount(), 2 * count);
    for (unsigned i = 0; i < count; ++i)
        EXPECT_NE(List()->GetPalette(unsigned(count + i))->GetName(), List()->GetPalette(i)->GetName());
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Import Palette"));
    const std::string imported = Now();
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Import Palette"));
    // A single undo removes all the palettes of the import, however many the file held.
    EXPECT_EQ(Now(), before);
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Import Palette"));
    EXPECT_EQ(Now(), imported);
}

TEST_F(ColourPaletteShellTest, an_export_that_cannot_be_written_says_so_and_leaves_what_was_there)
{
    CvnTestTemp temp;
    // A folder stands where the file would go.
    const QString blocked = temp.file("blocked.qvcp");
    // The folder is given content, so it cannot be swapped for a file the way an empty folder
    // might be removed.
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    ShellBoxes boxes;
    AnswerExport([&](QDialog& dialog) {
        Type(dialog, blocked);
        PressExport(dialog);
    });
    Trigger("exportPalette");
    ASSERT_FALSE(boxes.shown.empty());
    // Checks the last box only, so a question shown before the failure does not matter. The
    // message names the file without its folder.
    EXPECT_EQ(boxes.shown.back().text, UT_String("Unable to save file blocked.qvcp.\n[E1048]"));
    EXPECT_TRUE(QFileInfo(blocked + "/inside").isDir());
}

TEST_F(ColourPaletteShellTest, a_tint_previews_in_the_palette_and_a_cancelled_one_leaves_it_and_no_step)
{
    const std::string before = Now();
    std::string during;
    CvnAnswerNextModal([&](QWidget* modal) {
        auto* slider = modal->findChild<QSlider*>("rSlider");
        ASSERT_NE(slider, nullptr);
        slider->setValue(90);
        // Taken while the dialog is still open: the preview changes the palette's real values, not
        // just what the panel paints, so cancelling has to put them back.
        during = Now();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    Trigger("tintPalette");
    EXPECT_NE(during, before);
    EXPECT_EQ(Now(), before);
    // A new project starts with no steps, so an empty list proves that neither the preview nor the
    // cancel recorded one.
    EXPECT_TRUE(set->GetUndoRedoManager()->IsUndoListEmpty());
}

TEST_F(ColourPaletteShellTest, a_texture_from_a_picture_file_is_edited_in_its_dialog_as_one_step)
{
    ChoosePicture();
    Trigger("addTexture");
    GUT_FileDialog::SetDialogScript(nullptr);
    CM_Palette* palette = List()->GetPalette(panel->GetCurrentPaletteId());
    ASSERT_NE(palette, nullptr);
    // Adding the texture also made it the panel's current colour, which is how it is found. The
    // cast yields null for a solid colour.
    auto* texture = dynamic_cast<CM_Texture*>(palette->GetColor(panel->GetCurrentColorId()));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetName(), UT_String("Texture"));
    // The texture is the drawing colour now.
    EXPECT_EQ(CM_ColorId_t(GR_GlobalPenStyleObservable.m_currentPenStyle->m_colorId), texture->GetColorId());

    QString width, height;
    QImage preview;
    CvnAnswerNextModal([&](QWidget* modal) {
        width = modal->findChild<QLineEdit*>("height")->text();
        height = modal->findChild<QLineEdit*>("width")->text();
        // ReturnByValue picks the overload that returns the pixmap itself instead of a pointer to
        // it.
        preview = modal->findChild<QLabel*>("preview")->pixmap(Qt::ReturnByValue).toImage();
        modal->findChild<QLineEdit*>("name")->setText("Wood");
        // The name and the tile setting are changed together and confirmed once, so both belong to
        // one "Edit Texture" step.
        modal->findChild<QCheckBox*>("tile")->setChecked(false);
        modal->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->getOKButton()->click();
    });
    Trigger("editColor");
    EXPECT_EQ(width, QString("40"));
    EXPECT_EQ(height, QString("20"));
    EXPECT_FALSE(preview.isNull());
    EXPECT_EQ(texture->GetName(), UT_String("Wood"));
    EXPECT_FALSE(texture->IsTile(palette->GetCurrentStyleId()));
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Edit Texture"));
    Trigger("editUndo");
    // Looked up again by id, so the check does not depend on undo keeping the same texture object
    // alive.
    auto* back = dynamic_cast<CM_Texture*>(palette->GetColor(panel->GetCurrentColorId()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), UT_String("Texture"));
    EXPECT_TRUE(back->IsTile(palette->GetCurrentStyleId()));
}

TEST_F(ColourPaletteShellTest, undo_goes_back_to_the_scene_whose_style_or_colour_changed)
{
    CDopeSheetObj* first = set->GetCurrentDopeSheet();
    CDopeSheetObj* second = set->AddDopeSheet(UT_String("Second"));
    ASSERT_NE(second, nullptr);
    // Gives the palette a second style, so the two scenes can differ in which one they use.
    Trigger("cloneStyle");
    CM_Palette* palette = List()->GetPalette(panel->GetCurrentPaletteId());
    ASSERT_NE(palette, nullptr);
    const CM_ColorId_t id(palette->GetId());
    ASSERT_EQ(palette->GetTypes().size(), 2u);
    const CM_StyleId day = palette->GetTypes()[0].m_styleId, night = palette->GetTypes()[1].m_styleId;
    // Picks the first style explicitly, so the scene's starting point does not depend on which
    // style the duplication left selected.
    panel->OnSelchangePaletteTypeName(0);
    ASSERT_EQ(List()->GetPaletteStyleFor(first->GetId(), id), day);

    // The second scene sees the palette through the other style, and a new
    // colour goes in there.
    set->SetCurrentDopeSheet(second);
    // Choosing a style is recorded as a step too; it lies beneath "Add Colour" and is undone
    // second.
    panel->OnSelchangePaletteTypeName(1);
    EXPECT_EQ(List()->GetPaletteStyleFor(second->GetId(), id), night);
    EXPECT_EQ(List()->GetPaletteStyleFor(first->GetId(), id), day) << "each scene keeps its own style";
    Trigger("addColor");
    // Counted with the new colour included, so the undo is expected to leave one fewer.
    const std::size_t colours = palette->GetColorCount();

    // Leaves the scene in which the change was made. Otherwise the check that undo returns there
    // would pass without undo switching anything.
    set->SetCurrentDopeSheet(first);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Add Colour"));
    EXPECT_EQ(set->GetCurrentDopeSheet(), second) << "undo shows the scene the change was made in";
    EXPECT_EQ(palette->GetColorCount(), colours - 1);
    // The first undo moved to the second scene, so the test has to leave it again before the next
    // one.
    set->SetCurrentDopeSheet(first);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Style Change"));
    EXPECT_EQ(set->GetCurrentDopeSheet(), second);
    // Asks only that the style has changed back, because the test did not set what the second
    // scene used earlier. The chooser below is compared with whatever style that is.
    EXPECT_NE(List()->GetPaletteStyleFor(second->GetId(), id), night);
    EXPECT_EQ(List()->GetPaletteStyleFor(first->GetId(), id), day);
    EXPECT_EQ(panel->GetStyleChooser()->currentIndex(),
              int(palette->GetStyleNdx(List()->GetPaletteStyleFor(second->GetId(), id))));
}

TEST_F(ColourPaletteShellTest, a_double_click_on_a_swatch_edits_that_colour_in_the_picker_as_one_step)
{
    CUI_ColorListBox* colours = panel->GetColorList();
    ASSERT_GE(colours->GetNumItems(), 2);
    const QRect second = colours->visualItemRect(colours->item(1));
    // Six pixels in lands on the colour square. The rename test uses 40 pixels, which lands on the
    // name, and the same double click then does something else.
    const QPoint swatch(second.left() + 6, second.center().y());
    // A single click first makes the row current, and its events are handled before the double
    // click arrives.
    QTest::mouseClick(colours->viewport(), Qt::LeftButton, {}, swatch);
    QCoreApplication::processEvents();
    QTest::mouseDClick(colours->viewport(), Qt::LeftButton, {}, swatch);
    QCoreApplication::processEvents();
    CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->IsShown());
    EXPECT_EQ(picker->GetListener(), panel);
    const CM_ColorId_t id = colours->GetColorID(1);
    CM_Palette* palette = List()->GetPalette(panel->GetCurrentPaletteId());
    ASSERT_NE(palette, nullptr);
    auto* shown = dynamic_cast<CM_Color*>(palette->GetColor(id));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(picker->GetColor().GetColor().GetName(), shown->GetName());
    // The picker holds its colour under its own style id, which need not be the scene's. Each side
    // is therefore read through its own style and the values are compared.
    const CM_StyleId seen = List()->GetColor(Scene(), id).GetStyleId();
    EXPECT_EQ(picker->GetColor().GetColor().GetColor(picker->GetColor().GetStyle()), shown->GetColor(seen));
    EXPECT_EQ(colours->GetEditingRow(), -1) << "a double click on the swatch never renames";
    // A tool window of the main window, so a click there cannot bury it.
    auto* dialog = App()->GetMainWindow()->findChild<QColorDialog*>(QStringLiteral("CUI_ColorPicker"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_EQ(dialog->windowType(), Qt::Tool);
    // The transient parent is a property of the native window, which has to exist before it can be
    // asked.
    ASSERT_NE(dialog->windowHandle(), nullptr);
    EXPECT_EQ(dialog->windowHandle()->transientParent(), App()->GetMainWindow()->windowHandle());

    const std::string before = Now();
    const std::size_t steps = set->GetUndoRedoManager()->GetUndoCount();
    // Three changes in a row stand for a user dragging through the picker without closing it.
    for (int red : {10, 120, 240}) {
        const CM_StyleId style = picker->GetColor().GetStyle();
        // Built with the picker's current style and name, so the red, green and blue values are
        // all that the edit brings in.
        CM_Color colour(style, picker->GetColor().GetColor().GetName(), CM_Color::eSolid, -1, false);
        colour.AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(red, 30, 30, 255)));
        picker->OnColorChange(CM_SingleVersionColor(colour, style));
    }
    // Successive changes to the same colour are merged: three calls add one step, not three.
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), steps + 1);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Edit Colour"));
    const std::string after = Now();
    EXPECT_NE(after, before);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Edit Colour"));
    // Undo goes back past all three changes, to the colour before the red value of 10 and not to
    // the one with 120.
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(panel->GetCurrentColorId(), id);
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Edit Colour"));
    EXPECT_EQ(Now(), after);
    // The picker is not closed by this fixture, so the test hides it before it ends.
    picker->Hide();
}

TEST_F(ColourPaletteShellTest, a_colour_is_renamed_in_place_and_moved_by_a_drop_each_one_undo_step)
{
    CUI_ColorListBox* colours = panel->GetColorList();
    ASSERT_GE(colours->GetNumItems(), 2);
    const QRect second = colours->visualItemRect(colours->item(1));
    const QPoint name(second.left() + 40, second.center().y());
    QTest::mouseClick(colours->viewport(), Qt::LeftButton, {}, name);
    QCoreApplication::processEvents();
    QTest::mouseDClick(colours->viewport(), Qt::LeftButton, {}, name);
    // The editor is only hidden when a rename ends, as it is asked again afterwards, so visibility
    // and not existence tells whether a rename is going on.
    ASSERT_NE(colours->GetRenameEditor(), nullptr);
    ASSERT_TRUE(colours->GetRenameEditor()->isVisible());
    const std::string before = Now();
    // Selecting everything makes the typed text replace the old name instead of adding to it.
    colours->GetRenameEditor()->selectAll();
    QTest::keyClicks(colours->GetRenameEditor(), "Shadow");
    QTest::keyClick(colours->GetRenameEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(colours->GetRenameEditor()->isVisible());
    CM_Palette* palette = List()->GetPalette(panel->GetCurrentPaletteId());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetColor(colours->GetColorID(1))->GetName(), UT_String("Shadow"));
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Edit Colour"));
    const std::string renamed = Now();
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Edit Colour"));
    EXPECT_EQ(Now(), before);
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Edit Colour"));
    EXPECT_EQ(Now(), renamed);

    // The drag's drop of the first row past the last.
    const int rows = colours->GetNumItems();
    const CM_ColorId_t first = colours->GetColorID(0);
    // Called by name through Qt's meta-object system, without a real drag. On the same thread the
    // call runs at once, so the result can be read on the next line. The target counts positions
    // before the row is taken out: with five rows, moving 0 to 5 ends at row 4.
    QMetaObject::invokeMethod(colours, "ItemMoved", Q_ARG(int, 0), Q_ARG(int, rows));
    EXPECT_EQ(colours->GetColorID(rows - 1), first);
    EXPECT_EQ(colours->currentRow(), rows - 1);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Move Colour"));
    const std::string moved = Now();
    // The values are the same as before; the digest differs because it follows the order of the
    // colours.
    EXPECT_NE(moved, renamed);
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Move Colour"));
    EXPECT_EQ(Now(), renamed);
    EXPECT_EQ(colours->GetColorID(0), first);
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Move Colour"));
    EXPECT_EQ(Now(), moved);
}

TEST_F(ColourPaletteShellTest, an_overwrite_that_fails_keeps_the_earlier_file_whole)
{
    CvnTestTemp temp;
    const QString path = temp.file("cast.qvcp");
    {
        // The inner block closes the file, and so gets its bytes written out, before the export
        // looks at the path.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier palettes");
    }
    ShellBoxes boxes;
    AnswerExport([&](QDialog& dialog) {
        Type(dialog, path);
        PressExport(dialog);
    });
    // A nonzero result makes that step fail and 0 lets it go ahead. The new content is thus
    // written normally, and only the final rename onto the earlier file is stopped.
    PLF_Durable::SetFaultForTesting(
        [](PLF_Durable::Step step, std::string const&) { return step == PLF_Durable::Step::Rename ? 5 : 0; });
    Trigger("exportPalette");
    // Removed right after the export, so that later file writes are not affected.
    PLF_Durable::SetFaultForTesting({});
    // At least two boxes: the question about overwriting comes first, and the failure is reported
    // last.
    ASSERT_GE(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown.front().text, UT_String("The file already exists.\n\nDo you want to overwrite it"));
    EXPECT_EQ(boxes.shown.back().text, UT_String("Unable to save file cast.qvcp.\n[E1048]"));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier palettes"));
    // Hidden files are listed as well, so a temporary file left over from the failed write would
    // show up here.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cast.qvcp"});
}

// The user imports palette files that hold no palette: each is refused with
// a message that names it, and the palettes, the undo list and the file
// stay as they were. The files: exported with no palette chosen, an
// exported file cut short, one of other bytes, an empty one, and a file of
// another kind picked with "All Files".
TEST_F(ColourPaletteShellTest, a_palette_file_that_holds_no_palette_is_refused_with_a_message)
{
    CvnTestTemp temp;
    const QString none = temp.file("none.qvcp");
    // Writing with no palette chosen succeeds, so this is a properly written file that merely has
    // nothing in it to import.
    ASSERT_TRUE(CM_PaletteFileWriter(List(), std::list<CM_ColorId_t>(), PL_FileSpec(UT_String(none))).ExportInFile());
    const QString whole = temp.file("whole.qvcp");
    ASSERT_TRUE(CM_PaletteFileWriter(List(), {CM_ColorId_t(List()->GetPalette(0)->GetId())},
                                     PL_FileSpec(UT_String(whole)))
                    .ExportInFile());
    QByteArray cut = readFile(whole);
    // Makes sure the file is long enough for the cut to remove real content: from 90 bytes, for
    // example, 30 go and 60 stay.
    ASSERT_GT(cut.size(), 40);
    cut.chop(cut.size() / 3);
    writeFile(temp.file("cut.qvcp"), cut);
    // The same bytes are written once more below as "skin.gpl". Only the ending differs, so the
    // two messages show that the ending is judged before the content.
    writeFile(temp.file("other.qvcp"), "GIMP Palette\nName: Skin\n255 224 189 skin\n");
    writeFile(temp.file("empty.qvcp"), "");
    writeFile(temp.file("skin.gpl"), "GIMP Palette\nName: Skin\n255 224 189 skin\n");
    // One file and the exact message expected for it.
    struct Case
    {
        const char* file;
        const char* says;
    };
    const Case cases[] = {
        {"none.qvcp", "Unable to read the palette file none.qvcp: it is empty or damaged. Nothing was imported."},
        {"cut.qvcp", "Unable to read the palette file cut.qvcp: it is empty or damaged. Nothing was imported."},
        {"other.qvcp", "Unable to read the palette file other.qvcp: it is empty or damaged. Nothing was imported."},
        {"empty.qvcp", "Unable to read the palette file empty.qvcp: it is empty or damaged. Nothing was imported."},
        {"skin.gpl", "skin.gpl is not a palette file: palette files end in \".qvcp\". Nothing was imported."},
    };
    const std::string before = Now();
    const std::size_t steps = set->GetUndoRedoManager()->GetUndoCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = temp.file(c.file);
        // Read before the import, to compare with the file afterwards.
        const QByteArray bytes = readFile(path);
        // A new recorder for each file, so the count of one box below refers to this import alone.
        ShellBoxes boxes;
        GUT_FileDialog::SetDialogScript(
            [&](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(path)}; });
        Trigger("importPalette");
        GUT_FileDialog::SetDialogScript(nullptr);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, UT_String(c.says));
        EXPECT_EQ(Now(), before);
        // The digest cannot see a step that changed nothing, so the number of undo steps is
        // checked separately.
        EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), steps);
        EXPECT_EQ(readFile(path), bytes);
    }
}

} // namespace colour_palette_shell
