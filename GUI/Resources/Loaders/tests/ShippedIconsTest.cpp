// Every command that a shipped tool bar or palette shows has a picture: the
// main tool bar's buttons show icons only, so a missing one is a blank button.

#include "GUI/Resources/Loaders/tests/DefinitionsTestSupport.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Widgets/UI_CocoToolBar.h"
#include "GUI/Widgets/UI_CocoToolBarItems.h"
#include "GUI/Windows/Commands/GUT_Action.h"

#include <QDomDocument>
#include <QFile>
#include <QIcon>
#include <QImage>

#include <string>
#include <vector>

namespace {

// Runs against the real resource folder in the source tree, with the shipped actions already in
// the table when a test body starts.
class ShippedIcons : public DefinitionsTest
{
protected:
    void SetUp() override
    {
        DefinitionsTest::SetUp();
        // Must come before the actions are loaded, because the loader gets a bare file name and
        // finds it through this folder.
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), table, &parent);
    }
};

// The tool bar and palette files that ship.
const char* const kToolBarFiles[] = {"default_tool_bar.xml", "drawing_tool_bar.xml", "scene_tool_bar.xml",
                                     "bone_tool_bar.xml", "fx_tool_bar.xml"};

// The command ids a tool-bar file places, at any depth (groups, pop-ups).
std::vector<QString> PlacedActions(const char* file)
{
    QFile in(QStringLiteral(CVN_SOURCE_ROOT "/Resources/") + QLatin1String(file));
    QDomDocument document;
    // A file that cannot be read gives one made-up id instead of an empty list. The lookup of that
    // id then fails the test, where an empty list would pass unnoticed.
    if (!in.open(QIODevice::ReadOnly) || !document.setContent(&in))
        return {QStringLiteral("<unreadable %1>").arg(QLatin1String(file))};
    std::vector<QString> ids;
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("element"));
    for (int i = 0; i < elements.count(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        const QString platform = element.attribute(QStringLiteral("platform"));
        // Entries that carry only a name, as in a default list, are passed over. An element with
        // no platform or with macos counts, one with windows does not; the platform of an
        // enclosing group is not looked at.
        if (element.hasAttribute(QStringLiteral("action"))
            && (platform.isEmpty() || platform == QLatin1String("macos")))
            ids.push_back(element.attribute(QStringLiteral("action")));
    }
    return ids;
}

} // namespace

TEST_F(ShippedIcons, every_tool_bar_and_palette_command_resolves_to_a_picture)
{
    // Counts the commands that went through the checks, so that files placing nothing cannot make
    // the loops pass empty. A command placed in two files counts twice.
    int checked = 0;
    for (const char* file : kToolBarFiles) {
        for (const QString& id : PlacedActions(file)) {
            SCOPED_TRACE(std::string(file) + ": " + id.toStdString());
            const GUT_Action* action = table.GetAction(id);
            // Asserted rather than expected, since the pointer is used on the next lines.
            ASSERT_NE(action, nullptr) << "no such command";
            ASSERT_FALSE(action->GetIconName().empty()) << "the command names no icon";
            EXPECT_FALSE(RM_RenderResource::RM_LoadImage(action->GetIconName(), false).isNull())
                << action->GetIconName().utf8();
            // The second picture is optional, but once a command names one it must load as well.
            if (!action->GetIconNameToggle().empty()) {
                EXPECT_FALSE(RM_RenderResource::RM_LoadImage(action->GetIconNameToggle(), false).isNull())
                    << action->GetIconNameToggle().utf8();
            }
            // The picture loading by name does not prove that the action received it, so the icon
            // set on the QAction is checked separately.
            EXPECT_FALSE(action->GetQAction()->icon().isNull());
            // What the tool bar's button shows.
            EXPECT_FALSE(UI_CocoToolBar::LoadIconRef(action->GetIconName(), false).isNull());
            ++checked;
        }
    }
    EXPECT_GE(checked, 9) << "the main tool bar alone places nine commands";
    // The tool bar's own customise item.
    EXPECT_FALSE(RM_RenderResource::RM_LoadImage(UT_String(QV_NSToolbar::kCustomizeIcon), false).isNull());
}

TEST_F(ShippedIcons, the_theme_pictures_keep_their_licence_beside_them)
{
    // Checks only that the file is there, not what it says.
    EXPECT_TRUE(QFile::exists(QStringLiteral(CVN_SOURCE_ROOT "/Resources/icons/theme/COPYING")));
}
