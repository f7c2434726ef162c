/*
 * Runs the three tool bar loaders, native, docked and floating, on small definition files and
 * checks the objects they build or the message they throw. The fixture points the resource folder
 * at a temporary directory and registers four actions, and each test writes its XML there before
 * it calls a loader by bare file name. The loaders share one file format but treat it differently:
 * platform filtering of group members, stray elements and missing parents have their own outcome
 * in each, and the tests pin those differences.
 */
#include "GUI/Resources/RM_GuiResource.h"

#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Widgets/UI_CocoToolBar.h"
#include "GUI/Widgets/UI_DrawingToolButton.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/GUT_ToolBar.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QMainWindow>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Owns the four actions that the definitions may name; an id outside pencil, brush, eraser and
// zoom is undefined here.
class ToolBarLoadersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(temp.file("Resources"));
        PLT_Bundle::SetResourceFolder(temp.file("Resources").toStdU16String());
        for (const char* id : {"pencil", "brush", "eraser", "zoom"}) {
            auto* action = new GUT_Action(QString::fromLatin1(id), QKeySequence(), nullptr, id);
            // The vector owns the action, and the table is given the same pointer for lookup by
            // id.
            actions.emplace_back(action);
            table.Add(QString::fromLatin1(id), UI_Accelerators::eGlobal, QString(), QString(), action);
        }
    }
    // The folder is set through a static call and would outlast the fixture, so it is reset before
    // the temporary directory goes out of scope.
    void TearDown() override { PLT_Bundle::SetResourceFolder(u""); }

    // Wraps the body in the root element. Tests of a broken document or a wrong root therefore
    // write their file directly.
    void Write(const char* name, const char* body)
    {
        writeFile(temp.file(QStringLiteral("Resources/") + name),
                  QByteArray("<toolbar-def>") + body + "</toolbar-def>");
    }
    GUT_Action* action(const char* id) const { return table.GetAction(QString::fromLatin1(id)); }

    CvnTestTemp temp;
    std::vector<std::unique_ptr<GUT_Action>> actions;
    // Declared after the actions so that it is destroyed before them and does not outlive the
    // pointers it was given.
    UI_Accelerators table;
};

// Gives the message of a std::runtime_error, or an empty string when nothing is thrown. An
// exception of another type passes through and fails the test.
std::string Failure(const std::function<void()>& load)
{
    try {
        load();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST_F(ToolBarLoadersTest, the_native_tool_bar_takes_its_items_and_default_list_then_is_created)
{
    // Two items must remain in the main bar: pencil and the paint group. The zoom element is
    // dropped by its platform and the popup element is skipped. The tool bar with the id default
    // makes no bar of its own but gives the list of default items.
    Write("main.xml", R"(<toolbar id="main">
        <element action="pencil" text="Pencil"/>
        <element action="zoom" platform="windows"/>
        <group_tool id="paint" text="Paint"><element action="brush"/><element action="eraser" platform="windows"/></group_tool>
        <popup/>
      </toolbar>
      <toolbar id="default"><element name="pencil"/><element name="separator"/><element name="zoom" platform="windows"/></toolbar>)");
    UI_CocoToolBar bar(nullptr, "bar");
    RM_GuiResource::RM_LoadToolBars(&bar, UT_String("main.xml"), table);
    EXPECT_EQ(bar.Identifier(), UT_String("org.celvane.main"));
    ASSERT_EQ(bar.AllowedItems().size(), 2u);
    EXPECT_EQ(bar.AllowedItems().front().text, UT_String("Pencil"));
    EXPECT_EQ(bar.AllowedItems().back().itemId, "paint");
    // The eraser stays although it carries the same platform as the dropped zoom element.
    EXPECT_EQ(bar.AllowedItems().back().actions, (std::vector<GUT_Action*>{action("brush"), action("eraser")}))
        << "group members are not filtered";
    // Default entries go by name and are filtered by platform, so zoom is left out, while
    // separator is kept as an ordinary name.
    EXPECT_EQ(bar.DefaultItems(), (std::vector<std::string>{"pencil", "separator"}));
    EXPECT_NE(bar.NativeToolbar(), nullptr);
    // With no bar to fill, the call must return without throwing.
    RM_GuiResource::RM_LoadToolBars(nullptr, UT_String("main.xml"), table);
}

TEST_F(ToolBarLoadersTest, failures_carry_the_loaders_messages)
{
    // Selects which of the three loaders a row is run through.
    enum Loader { eNative, eDocked, eFloating };
    // Each row breaks one rule. The row with an undefined group member shows that the native
    // loader looks up a member's action even when its platform is windows, in keeping with its
    // unfiltered groups.
    const struct
    {
        const char* name;
        const char* body;
        Loader loader;
        const char* message;
    } rows[] = {
        {"two named native tool bars", R"(<toolbar id="main"/><toolbar id="extra"/>)", eNative,
         "error while parsing toolbar definition file, invalid element"},
        {"a separator in a native tool bar", R"(<toolbar id="main"><separator/></toolbar>)", eNative,
         "error while parsing toolbar definition file, invalid element"},
        {"a separator in a docked tool bar", R"(<toolbar id="main"><separator/></toolbar>)", eDocked,
         "error while parsing toolbar definition file, invalid element"},
        {"a group at the root of a docked file", R"(<group_tool/>)", eDocked,
         "error while parsing toolbar definition file, invalid element"},
        {"a tool bar without id", R"(<toolbar/>)", eNative, "toolbar with no id"},
        {"an element without action", R"(<toolbar id="a"><element/></toolbar>)", eFloating,
         "toolbar element with no action"},
        {"an undefined action", R"(<toolbar id="a"><element action="nothing"/></toolbar>)", eDocked,
         "toolbar element with undefined action"},
        {"an undefined group member rejected by its platform", R"(<toolbar id="a">
            <group_tool id="g"><element action="nothing" platform="windows"/></group_tool></toolbar>)",
         eNative, "toolbar element with undefined action"},
        {"a group without id", R"(<toolbar id="a"><group_tool/></toolbar>)", eNative, "group_tool with no id"},
        {"a default entry without name", R"(<toolbar id="a"/><toolbar id="default"><element/></toolbar>)",
         eNative, "default toolbar element with no name"},
    };
    QMainWindow window;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Write("bad.xml", row.body);
        const std::string message = Failure([&] {
            const UT_String file("bad.xml");
            if (row.loader == eNative) {
                // A new bar for each row, so that nothing from an earlier failed load can affect
                // the next.
                UI_CocoToolBar bar(nullptr, "bad");
                RM_GuiResource::RM_LoadToolBars(&bar, file, table);
            } else if (row.loader == eDocked) {
                RM_GuiResource::RM_LoadNotFloatingToolBar(&window, table, file);
            } else {
                // The caller owns the palette. When the load throws, as the row expects, the
                // delete is not reached.
                delete RM_GuiResource::RM_LoadFloatingToolBar(&window, table, file);
            }
        });
        EXPECT_EQ(message, row.message);
    }
}

TEST_F(ToolBarLoadersTest, file_level_failures)
{
    // Shared by the two failing loads below, so the check at the end covers both.
    UI_CocoToolBar bar(nullptr, "files");
    EXPECT_EQ(Failure([&] { RM_GuiResource::RM_LoadToolBars(&bar, UT_String("missing.xml"), table); }),
              "cannot open toolbar definition file");
    // The text stops inside a tag, so the message carries the parser's reason, the line and the
    // full path after the general part.
    writeFile(temp.file("Resources/broken.xml"), "<toolbar-def><toolbar");
    EXPECT_EQ(Failure([&] { RM_GuiResource::RM_LoadToolBars(&bar, UT_String("broken.xml"), table); }),
              "error while parsing toolbar definition file, the file ends before its document does at line 1 in \""
                  + temp.file("Resources/broken.xml").toStdString() + "\"");
    writeFile(temp.file("Resources/root.xml"), "<menubar/>");
    EXPECT_EQ(Failure([&] { RM_GuiResource::RM_LoadFloatingToolBar(nullptr, table, UT_String("root.xml")); }),
              "error while parsing toolbar definition file, invalid root element");
    // A failed load must stop before the native tool bar is created.
    EXPECT_EQ(bar.NativeToolbar(), nullptr);
}

TEST_F(ToolBarLoadersTest, a_docked_tool_bar_holds_buttons_tool_groups_and_drop_downs)
{
    // Two groups differ only in the case of their exclusive value, one member is meant for another
    // platform, and a second tool bar follows that must not be built.
    Write("docked.xml", R"(<toolbar id="drawing">
        <element action="pencil"/>
        <group_tool exclusive="true"><element action="brush"/><element action="eraser" platform="windows"/></group_tool>
        <group_tool exclusive="TRUE"><element action="zoom"/></group_tool>
        <dropdown id="cameraDropDown" text="Camera"/>
        <popup/>
      </toolbar><toolbar id="second"/>)");
    QMainWindow window;
    GUT_ToolBar* bar = RM_GuiResource::RM_LoadNotFloatingToolBar(&window, table, UT_String("docked.xml"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("drawing"));
    EXPECT_EQ(bar->parent(), &window);
    EXPECT_EQ(window.findChildren<GUT_ToolBar*>().size(), 1) << "only the first tool bar";
    const auto groups = bar->findChildren<UI_DrawingToolButton*>();
    ASSERT_EQ(groups.size(), 2);
    // The group is checkable only for the exact, lower-case value true.
    EXPECT_TRUE(groups[0]->isCheckable());
    EXPECT_FALSE(groups[1]->isCheckable()) << "TRUE is not true";
    EXPECT_EQ(groups[0]->popupMode(), QToolButton::MenuButtonPopup);
    // Of brush and eraser only brush is left, because the docked loader filters group members by
    // platform where the native one keeps them.
    EXPECT_EQ(groups[0]->Actions().size(), 1u) << "members are filtered";
    // The id from the file serves as the object name, which is how other code can find the button.
    auto* dropDown = bar->findChild<QToolButton*>(QStringLiteral("cameraDropDown"));
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(dropDown->text(), QStringLiteral("Camera"));
    EXPECT_TRUE(bar->actions().contains(action("pencil")->GetQAction()));

    // The file is the one that just loaded, so the null result comes from the missing window
    // alone.
    EXPECT_EQ(RM_GuiResource::RM_LoadNotFloatingToolBar(nullptr, table, UT_String("docked.xml")), nullptr);
}

TEST_F(ToolBarLoadersTest, a_floating_palette_takes_the_first_tool_bar_and_ignores_the_rest)
{
    // The group before the first tool bar is skipped here, though the docked loader rejects one at
    // the root. Inside the bar the empty group and the separator add no button, which leaves
    // three: pencil, the brush group and the eraser group.
    Write("floating.xml", R"(<group_tool/><toolbar id="drawing_toolbar">
        <element action="pencil"/>
        <group_tool><element action="brush"/></group_tool>
        <group_tool><element action="eraser"/><element action="zoom" platform="windows"/></group_tool>
        <group_tool/>
        <separator/>
      </toolbar><toolbar id="later"/>)");
    // No parent is given, so the test has to hold the palette itself.
    std::unique_ptr<UI_CarbonFloatingToolBar> palette(
        RM_GuiResource::RM_LoadFloatingToolBar(nullptr, table, UT_String("floating.xml")));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->objectName(), QStringLiteral("drawing_toolbar"));
    ASSERT_EQ(palette->Buttons().size(), 3u);
    EXPECT_TRUE(palette->Buttons()[1]->Actions().empty()) << "a group of one is a plain button";
    // Both members count, zoom included, so this loader does not filter group members by platform
    // either.
    EXPECT_EQ(palette->Buttons()[2]->Actions().size(), 2u);

    // The platform also applies to a whole tool bar. With its only one filtered out, the result is
    // null and not an error.
    Write("none.xml", "<toolbar id=\"x\" platform=\"windows\"/>");
    EXPECT_EQ(RM_GuiResource::RM_LoadFloatingToolBar(nullptr, table, UT_String("none.xml")), nullptr);
}
