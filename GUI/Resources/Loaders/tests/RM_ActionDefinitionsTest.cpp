/*
 * Checks the action loader by writing small XML files into a temporary resources folder and
 * loading them into a fresh accelerator table. A parameterised table covers the error messages and
 * the order in which they are raised, while separate tests inspect the registered actions, the two
 * configuration flags and what remains after a failure. Load ties these together: it writes the
 * file, runs the loader and returns the error text, empty on success. The last test exercises the
 * platform filter on DOM elements, without files.
 */
#include "GUI/Resources/Loaders/tests/DefinitionsTestSupport.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_Action.h"

#include <QAction>
#include <QDomDocument>

namespace {

// Adds the action file to the common fixture. The table and the parent object are new for each
// test but shared by several loads within one.
class ActionFileTest : public DefinitionsTest
{
protected:
    // Each call overwrites the same file. Only a std::runtime_error is turned into text; an
    // exception of another type would escape and fail the test.
    std::string Load(const QByteArray& text)
    {
        Write("actions.xml", text);
        return ErrorOf([&] { RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), table, &parent); });
    }
    // Wraps actions in a valid mode and category, so that a test states only the action elements
    // it is about.
    static QByteArray InGlobal(const QByteArray& actions)
    {
        return "<action-def><mode id='global'><category text='File'>" + actions + "</category></mode></action-def>";
    }
};

struct ActionErrorCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    // A byte array rather than a literal, because the deep nesting case computes its contents.
    QByteArray file;
    const char* message; // empty: loads without error
};

// Several rows contain more than one mistake on purpose, to fix which is reported first:
// "no_id_first" lacks id, slot and text and expects the complaint about the id. The rows marked
// for another platform hold elements that would raise if visited, so an empty message proves that
// they were skipped. "{file}" stands for the path, which differs from run to run.
const ActionErrorCase kActionErrorCases[] = {
    {"not_xml", "<action-def>", "error while parsing action definition file, the file ends before its document does at line 1 in \"{file}\""},
    {"wrong_root", "<actions/>", "error while parsing action definition file, invalid root element"},
    {"category_under_root", "<action-def><category text='x'/></action-def>",
     "error while parsing action definition file, invalid element"},
    {"rejected_category_under_root", "<action-def><category platform='windows' text='x'/></action-def>", ""},
    {"rejected_for_mixed_case", "<action-def><category platform='MacOS' text='x'/></action-def>", ""},
    {"applies_for_macos", "<action-def><category platform='macos' text='x'/></action-def>",
     "error while parsing action definition file, invalid element"},
    {"applies_for_empty", "<action-def><category platform='' text='x'/></action-def>",
     "error while parsing action definition file, invalid element"},
    {"mode_without_id", "<action-def><mode/></action-def>",
     "error while parsing action definition file, mode with no id"},
    {"mode_in_capitals", "<action-def><mode id='Global'/></action-def>",
     "error while parsing action definition file, mode with invalid id"},
    {"action_under_mode", "<action-def><mode id='other'><action id='a'/></mode></action-def>",
     "error while parsing action definition file, invalid element"},
    {"category_without_text", "<action-def><mode id='other'><category/></mode></action-def>",
     "error while parsing action definition file, category with no text"},
    {"no_id_first", "<action-def><mode id='global'><category text='c'><action/></category></mode></action-def>",
     "action with no id"},
    {"slot_before_text",
     "<action-def><mode id='global'><category text='c'><action id='a'/></category></mode></action-def>",
     "action with no slot"},
    {"no_text",
     "<action-def><mode id='global'><category text='c'><action id='a' slot='S()'/></category></mode></action-def>",
     "action with no text"},
    {"foreign_element_in_category",
     "<action-def><mode id='global'><category text='c'><menu/></category></mode></action-def>",
     "error while parsing action definition file, invalid element"},
    {"rejected_action_without_anything",
     "<action-def><mode id='global'><category text='c'><action platform='windows'/></category></mode></action-def>",
     ""},
    {"deep_nesting", QByteArray("<a>").repeated(40000) + QByteArray("</a>").repeated(40000),
     "error while parsing action definition file, elements are nested deeper than 256 levels at line 1 in \"{file}\""},
    {"comments_and_text_ignored", "<action-def><!-- x -->text<?pi x?></action-def>", ""},
};

// Joins the fixture with the parameter interface that TEST_P needs; there is nothing to add.
class ActionFileErrors : public ActionFileTest, public ::testing::WithParamInterface<ActionErrorCase>
{};

} // namespace

TEST_P(ActionFileErrors, raise_in_check_order)
{
    // Success and failure share one comparison, since an empty expected message stands for a load
    // without error.
    EXPECT_EQ(Load(GetParam().file), Expected(GetParam().message, "actions.xml"));
}

// The generator names each case after its row, so a failure shows the row instead of an index.
INSTANTIATE_TEST_SUITE_P(Table, ActionFileErrors, ::testing::ValuesIn(kActionErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionFileTest, a_missing_file_cannot_be_opened)
{
    // The file is never written, so this reaches the check for existence and not the XML reader.
    EXPECT_EQ(ErrorOf([&] { RM_GuiResource::RM_LoadActions(UT_String("none.xml"), table, &parent); }),
              "cannot open action definition file");
}

TEST_F(ActionFileTest, an_action_gets_its_attributes)
{
    // After XML decoding the text reads "Save &As... &&". The loader removes all three ampersands,
    // which leaves "Save As... " with the space that stood before the last two.
    ASSERT_EQ(Load("<action-def><mode id='drawing-mode'><category text='Edit'>"
                   "<action id='saveAs' text='Save &amp;As... &amp;&amp;' slot='OnFileSaveAs()' target='qApp'"
                   " accel='Ctrl+Shift+S' short-desc='tip' long-desc='status' whatsthis='what'/>"
                   "</category></mode></action-def>"),
              "");
    GUT_Action* action = table.GetAction("saveAs");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->parent(), &parent);
    EXPECT_EQ(action->objectName(), "saveAs");
    EXPECT_EQ(action->text(), "Save As... ");
    EXPECT_EQ(action->accel(), QKeySequence("Ctrl+Shift+S"));
    EXPECT_EQ(action->GetQAction()->shortcutContext(), Qt::WidgetShortcut);
    // The leading "1" is added by the loader; the file holds only the signature.
    EXPECT_EQ(action->GetSlot(), "1OnFileSaveAs()");
    EXPECT_EQ(action->GetTarget().GetName(), "qApp");
    EXPECT_FALSE(action->isToggleAction());
    // No string table is written for this test, so the three help keys come back unchanged and
    // serve as the texts.
    EXPECT_EQ(action->toolTip(), "tip");
    EXPECT_EQ(action->statusTip(), "status");
    EXPECT_EQ(action->whatsThis(), "what");
    // Starts with a value other than the expected one, so that the check below proves the mode was
    // really filled in.
    UI_Accelerators::Mode mode = UI_Accelerators::eGlobal;
    ASSERT_TRUE(table.GetActionMode("saveAs", mode));
    EXPECT_EQ(mode, UI_Accelerators::eDrawingMode);
    // No help string for "status": the menu text describes the action.
    QString description;
    ASSERT_TRUE(table.GetActionDescription("saveAs", description));
    EXPECT_EQ(description, "Save As... ");
}

TEST_F(ActionFileTest, toggle_only_for_exactly_true)
{
    // The second action differs only in the capital letter, which is enough to make it a plain
    // action.
    ASSERT_EQ(Load(InGlobal("<action id='a' text='A' slot='A()' toggle='true'/>"
                            "<action id='b' text='B' slot='B()' toggle='True'/>")),
              "");
    EXPECT_TRUE(table.GetAction("a")->isToggleAction());
    EXPECT_FALSE(table.GetAction("b")->isToggleAction());
}

TEST_F(ActionFileTest, the_second_action_of_an_id_wins)
{
    ASSERT_EQ(Load(InGlobal("<action id='a' text='First' slot='A()'/><action id='a' text='Second' slot='A()'/>")), "");
    EXPECT_EQ(table.GetAction("a")->text(), "Second");
    // The replaced action is not deleted: the table returns the second, but both remain children
    // of the parent.
    EXPECT_EQ(parent.findChildren<GUT_Action*>().size(), 2);
}

TEST_F(ActionFileTest, flag_0_off_drops_tool_tip_and_whats_this_but_not_status_tip)
{
    // Written straight into the configuration; the fixture resets it before and after each test,
    // so the value does not reach other tests.
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eFrameSetUp] = false;
    ASSERT_EQ(Load(InGlobal("<action id='a' text='A' slot='A()' short-desc='t' long-desc='l' whatsthis='w'/>")), "");
    GUT_Action* action = table.GetAction("a");
    // Qt's tool tip falls back on the text.
    EXPECT_EQ(action->toolTip(), "A");
    EXPECT_EQ(action->whatsThis(), "");
    // The status tip survives because it does not depend on the flag.
    EXPECT_EQ(action->statusTip(), "l");
}

TEST_F(ActionFileTest, flag_85_off_translates_in_context_action)
{
    // Sends the text through Qt's translation instead of the help string table. With no translator
    // for it, Qt returns the source text, and the removal of ampersands turns "&Open" into "Open".
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eActionFileLoader] = false;
    ASSERT_EQ(Load(InGlobal("<action id='a' text='&amp;Open' slot='A()'/>")), "");
    EXPECT_EQ(table.GetAction("a")->text(), "Open");
}

TEST_F(ActionFileTest, errors_keep_what_was_registered_before)
{
    // The first action is complete and registered when the second fails for its missing slot. The
    // load reports the error, yet the first can still be looked up.
    EXPECT_EQ(Load(InGlobal("<action id='a' text='A' slot='A()'/><action id='b' text='B'/>")), "action with no slot");
    EXPECT_NE(table.GetAction("a"), nullptr);
}

// A plain test without the fixture, as the filter needs neither a resources folder nor a table.
TEST(PlatformFilter, absent_empty_and_macos_apply)
{
    QDomDocument document;
    // The six elements match the six expected values in order. The last one, "macos windows",
    // shows that the attribute is compared as a whole and not as a list of names.
    ASSERT_TRUE(document.setContent(QByteArray("<r><e/><e platform=''/><e platform='macos'/><e platform='windows'/>"
                                               "<e platform='MacOS'/><e platform='macos windows'/></r>")));
    QList<bool> applies;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        applies << RM_GuiResource::RM_IsOnValidPlatform(e);
    EXPECT_EQ(applies, (QList<bool>{true, true, true, false, false, false}));
}
