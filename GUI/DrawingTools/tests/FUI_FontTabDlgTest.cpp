/*
 * Drives the font panel, built from its form file, and checks both ways between its widgets and
 * FUI_GlobalFontPropObservable. A click or a choice goes through the panel into the observable's
 * fields and on to the observers; a write to the fields followed by UpdateAllObserver goes back to
 * the widgets. The observable is global, so the fixture clears its fields before a test and takes
 * its listener out afterwards. The fonts used have made-up names and chosen sets of faces, so the
 * expected button states don't depend on the faces of an installed font.
 */
#include "GUI/DrawingTools/FUI_FontTabDlg.h"

#include "GUI/DrawingTools/FontManager.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "TestSupport/Fonts/CvnTestFonts.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace font_panel_test {

// Remembers what it is told and the global flags at that moment.
struct Listener : FUI_FontPropObserverInterface
{
    // The flags are copied at the time of the call, so a test can tell whether a value was written
    // before or after observers heard of it.
    struct Told
    {
        std::int32_t property;
        bool undo;
        bool bold;
        bool italic;
    };
    std::vector<Told> told;
    void OnUpdateFontProperties(OB_FontPropUpdateData const& d) override
    {
        // The update data gives the property and the undo flag; bold and italic come from the
        // shared fields. A panel that notified first and wrote second would leave the old value
        // here.
        told.push_back({d.property, d.recordUndo, FUI_GlobalFontPropObservable.m_bold,
                        FUI_GlobalFontPropObservable.m_italic});
    }
    // Reduces the record to the order of properties, repeats included, for one comparison.
    std::vector<std::int32_t> Properties() const
    {
        std::vector<std::int32_t> out;
        for (auto const& t : told)
            out.push_back(t.property);
        return out;
    }
};

struct FontPanel : ::testing::Test
{
    // Installed as a raw pointer, so it has to live until TearDown installs nullptr.
    std::unique_ptr<FontManagerWrap> fonts;
    std::unique_ptr<FUI_FontTabDlg> panel;
    Listener listener;
    // Positions in the font list, used both as font ids and as the rows handed to
    // OnFontSelChanged.
    unsigned regularOnly = 0, noBoldItalic = 0, boldOnly = 0, boldAndItalic = 0, full = 0;

    void SetUp() override
    {
        CVN_REQUIRE_DEJAVU_SANS();
        auto& g = FUI_GlobalFontPropObservable;
        g.m_fontId = g.m_size = 0;
        g.m_bold = g.m_italic = g.m_autoKerning = false;
        g.m_scriptPosition = g.m_alignment = g.m_kerning = g.m_indent = g.m_lineSpacing = 0;
        g.m_leftMargin = g.m_rightMargin = 0;
        fonts = std::make_unique<FontManagerWrap>();
        GR_FontManagerIntrf::Install(fonts.get());
        FontManager::FontList const* list = nullptr;
        // The mask has one bit for each face: 1 bold, 2 italic, 4 regular, 8 bold italic. So 4 | 1
        // | 2 lacks the bold italic, 1 | 2 has neither a regular nor a bold italic, and 15 has all
        // four.
        auto add = [&](char const* name, unsigned mask) {
            FontManager::addFont(UT_String(name), mask);
            return unsigned(FontManager::getAvailableFonts(list).size() - 1);
        };
        regularOnly = add("Test Regular", 4);
        noBoldItalic = add("Test Three", 4 | 1 | 2);
        boldOnly = add("Test Bold", 1);
        boldAndItalic = add("Test Bold Italic", 1 | 2);
        full = add("Test Full", 15);
        FUI_FontTabDlg::RegisterWidget();
    }
    void TearDown() override
    {
        // The panel goes while the font manager is still installed. The listener is a member of
        // the fixture, so it must leave the global observable before the fixture dies, or a later
        // notification would reach a dead object.
        panel.reset();
        FUI_GlobalFontPropObservable.RemoveObserver(&listener);
        GR_FontManagerIntrf::Install(nullptr);
    }

    // The shipped form, or it with a child taken out, made after the
    // program's font was set as at start-up.
    void Load(QString const& without = QString())
    {
        FUI_FontTabDlg::StartProgramFont();
        LoadForm(without);
    }
    // Apart from Load, so that a test can change the observable between StartProgramFont and the
    // making of the panel.
    void LoadForm(QString const& without = QString())
    {
        QFile file(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/FUI_FontDlgForm.ui"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray form = file.readAll();
        // Renaming the child instead of cutting it out keeps the XML well formed:
        // name="m_kernSpin" becomes name="gone", and a search by the old name finds nothing.
        if (!without.isEmpty())
            form.replace(QStringLiteral("name=\"%1\"").arg(without).toUtf8(), "name=\"gone\"");
        // QBuffer reads from form itself, so the replacement has to come first and form has to
        // outlive the load.
        QBuffer buffer(&form);
        buffer.open(QIODevice::ReadOnly);
        UI_WidgetFactory factory;
        // Loaded without a parent, which leaves the unique_ptr as owner. The cast gives null if
        // the form's root is of another class.
        panel.reset(qobject_cast<FUI_FontTabDlg*>(factory.load(&buffer, nullptr)));
        ASSERT_NE(panel, nullptr);
        panel->FinishCreate();
        // Joins after FinishCreate, so it does not hear what is told while the panel is made.
        FUI_GlobalFontPropObservable.AddObserver(&listener);
    }
    // Searches by object name and type together; null if either does not match.
    template <class W>
    W* Child(char const* name)
    {
        return panel->findChild<W*>(QString::fromLatin1(name));
    }
    QToolButton* Bold() { return Child<QToolButton>("m_boldB"); }
    QToolButton* Italic() { return Child<QToolButton>("m_italicB"); }
    // Calls the handler itself, which also runs it for a font that is already current; QComboBox
    // signals an index change only when the index differs.
    void Choose(unsigned font) { panel->OnFontSelChanged(int(font)); }
};

} // namespace font_panel_test

using namespace font_panel_test;

TEST_F(FontPanel, the_program_font_starts_at_font_0_size_36_kerned_and_a_panel_made_later_shows_it)
{
    Listener early;
    FUI_GlobalFontPropObservable.AddObserver(&early);
    FUI_FontTabDlg::StartProgramFont();
    ASSERT_FALSE(early.told.empty()) << "told without a panel";
    // Earlier notifications are allowed, but the font has to be the last, with undo recording on.
    EXPECT_EQ(early.told.back().property, OB_FontPropUpdateData::eFont);
    EXPECT_TRUE(early.told.back().undo);
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_fontId, 0u);
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_size, 36u);
    EXPECT_TRUE(FUI_GlobalFontPropObservable.m_autoKerning);

    // Changed before the panel is made: the panel shows it and tells nothing.
    FUI_GlobalFontPropObservable.m_size = 48;
    FUI_GlobalFontPropObservable.m_fontId = full;
    FUI_GlobalFontPropObservable.m_bold = true;
    early.told.clear();
    // Load would call StartProgramFont again and overwrite the 48, the font and the bold flag set
    // above.
    LoadForm();
    FUI_GlobalFontPropObservable.RemoveObserver(&early);
    EXPECT_TRUE(early.told.empty());
    EXPECT_EQ(panel->objectName(), QStringLiteral("FUI_FontDlgForm"));
    FontManager::FontList const* list = nullptr;
    EXPECT_EQ(Child<QComboBox>("m_fontCombo")->count(), int(FontManager::getAvailableFonts(list).size()));
    EXPECT_EQ(Child<QComboBox>("m_fontCombo")->itemText(int(full)), QStringLiteral("Test Full"));
    EXPECT_EQ(Child<QComboBox>("m_fontCombo")->currentIndex(), int(full));
    EXPECT_EQ(Child<QSpinBox>("m_sizeSpin")->value(), 48);
    EXPECT_TRUE(Bold()->isChecked());
    EXPECT_FALSE(Italic()->isChecked());
    // Alignment 0 is the left button; the tests further down use 1 for centre and 2 for right.
    EXPECT_TRUE(Child<QToolButton>("m_leftB")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>("m_autoKernCB")->isChecked());
    // The panel is not shown, so isVisible would be false for any child. isHidden is true just for
    // a widget hidden explicitly.
    EXPECT_TRUE(Child<QComboBox>("m_subscriptCombo")->isHidden());
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_size, 48u);
    EXPECT_EQ(FUI_GlobalFontPropObservable.m_fontId, full);
}

TEST_F(FontPanel, bold_and_italic_follow_the_faces_of_the_font)
{
    Load();
    struct Case
    {
        char const* name;
        unsigned start;
        bool bold, italic;
        unsigned chosen;
        // Clicks after choosing: 'b' bold, 'i' italic.
        char const* clicks;
        bool boldAfter, italicAfter, boldEnabled;
    };
    // In the third row the mask is 7. Choosing it with both styles on keeps bold and drops italic;
    // the click then asks for italic, and as bold with italic has no face, bold gives way. In the
    // last row the mask is 3: bold off would leave a regular, which is absent, so italic comes on.
    const Case cases[] = {
        {"no bold face unchecks and disables bold", full, true, false, regularOnly, "", false, false, false},
        {"no bold-italic face keeps bold and drops italic", full, true, true, noBoldItalic, "", true, false, true},
        {"then italic switches bold off", full, true, true, noBoldItalic, "i", false, true, true},
        {"only a bold face keeps bold on", full, false, false, boldOnly, "b", true, false, true},
        {"no regular face: bold off switches italic on", full, true, false, boldAndItalic, "b", false, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(c.start);
        // setChecked emits no clicked signal, so the shared flags are written as well to start the
        // buttons and the observable in the same state.
        Bold()->setChecked(c.bold);
        Italic()->setChecked(c.italic);
        FUI_GlobalFontPropObservable.m_bold = c.bold;
        FUI_GlobalFontPropObservable.m_italic = c.italic;
        listener.told.clear();
        Choose(c.chosen);
        // An empty string leaves the result to the choice of font alone. click() does nothing on a
        // disabled button.
        for (char const* k = c.clicks; *k; ++k)
            (*k == 'b' ? Bold() : Italic())->click();
        EXPECT_EQ(Bold()->isChecked(), c.boldAfter);
        EXPECT_EQ(Italic()->isChecked(), c.italicAfter);
        EXPECT_EQ(Bold()->isEnabled(), c.boldEnabled);
        EXPECT_EQ(FUI_GlobalFontPropObservable.m_bold, c.boldAfter);
        EXPECT_EQ(FUI_GlobalFontPropObservable.m_italic, c.italicAfter);
        EXPECT_EQ(FUI_GlobalFontPropObservable.m_fontId, c.chosen);
    }
}

TEST_F(FontPanel, a_font_without_bold_tells_bold_false_before_the_font)
{
    Load();
    Choose(full);
    Bold()->click();
    // With bold off at this point there would be no change of bold to tell.
    ASSERT_TRUE(FUI_GlobalFontPropObservable.m_bold);
    listener.told.clear();
    Choose(regularOnly);
    ASSERT_EQ(listener.Properties(), (std::vector<std::int32_t>{OB_FontPropUpdateData::eBold,
                                                                OB_FontPropUpdateData::eFont}));
    EXPECT_FALSE(listener.told[0].bold);
}

TEST_F(FontPanel, values_written_by_others_are_shown_without_telling_back)
{
    Load();
    listener.told.clear();
    auto& g = FUI_GlobalFontPropObservable;
    g.m_size = 48;
    g.m_kerning = -7;
    g.m_indent = 3;
    g.m_scriptPosition = 2;
    g.m_alignment = 2;
    g.m_autoKerning = false;
    g.m_fontId = full;
    // Named as the source, the listener is not told of this update. Anything it recorded would be
    // the panel taking its own widget changes for the user's.
    g.UpdateAllObserver(&listener, OB_FontPropUpdateData(OB_FontPropUpdateData::eAll, false));
    EXPECT_TRUE(listener.told.empty());
    EXPECT_EQ(Child<QSpinBox>("m_sizeSpin")->value(), 48);
    EXPECT_EQ(Child<QSpinBox>("m_kernSpin")->value(), -7);
    EXPECT_EQ(Child<QSpinBox>("m_indentSpin")->value(), 3);
    EXPECT_EQ(Child<QComboBox>("m_subscriptCombo")->currentText(), QStringLiteral("Superscript"));
    EXPECT_TRUE(Child<QToolButton>("m_rightB")->isChecked());
    EXPECT_FALSE(Child<QToolButton>("m_leftB")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>("m_autoKernCB")->isChecked());
    EXPECT_EQ(Child<QComboBox>("m_fontCombo")->currentIndex(), int(full));

    // Property 15 leaves the panel as it is.
    g.m_size = 12;
    g.m_alignment = 0;
    // Size is now 12 against a shown 48, and alignment 0 against a shown right, so a panel that
    // read the fields would fail the next two checks.
    g.UpdateAllObserver(&listener, OB_FontPropUpdateData(OB_FontPropUpdateData::eRefresh, false));
    EXPECT_EQ(Child<QSpinBox>("m_sizeSpin")->value(), 48);
    EXPECT_TRUE(Child<QToolButton>("m_rightB")->isChecked());
}

TEST_F(FontPanel, user_changes_tell_one_property_each)
{
    Load();
    listener.told.clear();
    // setValue emits valueChanged but no editingFinished, so the test emits that itself. The two
    // together may give just one eSize.
    Child<QSpinBox>("m_sizeSpin")->setValue(20);
    emit Child<QSpinBox>("m_sizeSpin")->editingFinished();
    Child<QToolButton>("m_centerB")->click();
    Child<QCheckBox>("m_autoKernCB")->click();
    Child<QSpinBox>("m_lineSpacingSpin")->setValue(5);
    emit Child<QSpinBox>("m_lineSpacingSpin")->editingFinished();
    EXPECT_EQ(listener.Properties(),
              (std::vector<std::int32_t>{OB_FontPropUpdateData::eSize, OB_FontPropUpdateData::eAlignment,
                                         OB_FontPropUpdateData::eAutoKerning, OB_FontPropUpdateData::eLineSpacing}));
    auto const& g = FUI_GlobalFontPropObservable;
    EXPECT_EQ(g.m_size, 20u);
    EXPECT_EQ(g.m_alignment, 1);
    EXPECT_FALSE(g.m_autoKerning);
    EXPECT_EQ(g.m_lineSpacing, 5);
    EXPECT_TRUE(Child<QToolButton>("m_centerB")->isChecked());
    EXPECT_FALSE(Child<QToolButton>("m_leftB")->isChecked());
    GUT_CmdUI ui;
    panel->OnUpdateBold(&ui);
    EXPECT_FALSE(ui.IsChecked());
}

// The missing box has to be tolerated when the panel is finished, when an update brings a kerning
// of 9 with nowhere to show it, and when other controls are used.
TEST_F(FontPanel, a_form_without_the_kerning_box_only_loses_kerning)
{
    Load(QStringLiteral("m_kernSpin"));
    FUI_GlobalFontPropObservable.m_kerning = 9;
    FUI_GlobalFontPropObservable.m_size = 30;
    FUI_GlobalFontPropObservable.UpdateAllObserver(&listener,
                                                   OB_FontPropUpdateData(OB_FontPropUpdateData::eAll, false));
    EXPECT_EQ(Child<QSpinBox>("m_sizeSpin")->value(), 30);
    listener.told.clear();
    Child<QToolButton>("m_justifyB")->click();
    EXPECT_EQ(listener.Properties(), std::vector<std::int32_t>{OB_FontPropUpdateData::eAlignment});
}
