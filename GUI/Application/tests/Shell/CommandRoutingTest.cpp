// Every command the program ships reaches a handler in the running program:
// the command slot of each action of the action file is defined by its named
// receiver, or, for a routed command, by one of the receivers the chain of
// command reaches with a project open from wherever the keyboard focus can
// be (the application, the main window, the project document, the panels
// and the widgets of theirs that take the focus). Menus and tool bars name only actions that exist. A
// command whose handler a later part of the program builds is on the one
// list below and is shown disabled.

#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_DeferredPanel.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"

#include <QDomDocument>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaMethod>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <string>

namespace {

// Commands whose handler a later subsystem builds, each with that subsystem.
// They are shown disabled until then. Take an entry off once its command
// works; the list only shrinks.
const std::map<std::string, std::string> kBuiltLater = {
};

// The slot's signature without the code character, as the meta-object
// system lists it.
QByteArray Signature(const std::string& slot)
{
    return slot.empty() ? QByteArray() : QByteArray(slot.c_str() + 1);
}

QByteArray MethodName(const QByteArray& signature)
{
    const int paren = signature.indexOf('(');
    return paren < 0 ? signature : signature.left(paren);
}

// Where the keyboard focus can be with the project open: nowhere, the main
// window, or a widget of a panel that takes the focus itself (not through
// a focus proxy). A routed command starts from one of them.
std::vector<QObject*> FocusPlaces()
{
    std::vector<QObject*> places = {nullptr, App()->GetMainWindow()};
    QUI_LayoutManagerInterface* layout = App()->GetLayoutManager();
    for (int id = 0; layout && id < 64; ++id) {
        QUI_Window* window = layout->GetWindow(id);
        QWidget* panel = window ? window->internalWidget() : nullptr;
        if (!panel)
            continue;
        // A panel made at its window's first show: the animator can open it.
        if (auto* host = qobject_cast<GUT_DeferredPanel*>(panel))
            host->Panel();
        places.push_back(panel);
        for (QWidget* widget : panel->findChildren<QWidget*>())
            if (widget->focusPolicy() != Qt::NoFocus && !widget->focusProxy())
                places.push_back(widget);
    }
    return places;
}

// Where the command goes, or why it goes nowhere.
struct Route
{
    QObject* receiver = nullptr;
    std::string problem;
};

Route RouteOf(GUT_Action* action, const std::vector<QObject*>& focusPlaces)
{
    Route route;
    const QByteArray signature = Signature(action->GetSlot());
    if (signature.isEmpty()) {
        route.problem = "names no slot";
        return route;
    }
    GUT_ActionTarget target = action->GetTarget();
    if (!target.GetName().empty() || target.GetObject()) {
        if (!GUT_ActionTargetList::ResolveTarget(target)) {
            route.problem = "names the receiver \"" + target.GetName() + "\", which the program does not have";
            return route;
        }
        if (!GUT_NullTarget::RespondsToSlot(target.GetObject(), action->GetSlot().c_str())) {
            route.problem = std::string("names ") + signature.constData() + ", which its receiver "
                            + target.GetObject()->metaObject()->className() + " does not define";
            return route;
        }
        route.receiver = target.GetObject();
        return route;
    }
    for (QObject* focus : focusPlaces)
        if (QObject* receiver = GUT_NullTarget::FindReceiverFromFocus(focus, action->GetSlot().c_str())) {
            route.receiver = receiver;
            return route;
        }
    route.problem = std::string("names ") + signature.constData() + ", which no receiver on the chain defines";
    return route;
}

// An update handler under the update slot's name but with another signature
// would never be called.
std::string UpdateSlotProblem(const QObject* receiver, const std::string& updateSlot)
{
    const QByteArray signature = Signature(updateSlot);
    const QByteArray name = MethodName(signature);
    const QMetaObject* meta = receiver->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() == name && method.methodSignature() != signature)
            return std::string("its update handler is ") + method.methodSignature().constData() + ", not "
                   + signature.constData();
    }
    return std::string();
}

// The action ids a shipped menu or tool-bar file names.
QStringList NamedActions(const char* file)
{
    QFile source(QStringLiteral(CVN_SOURCE_ROOT "/Resources/") + QString::fromLatin1(file));
    QDomDocument document;
    if (!source.open(QIODevice::ReadOnly) || !document.setContent(&source))
        return {QStringLiteral("<unreadable %1>").arg(QString::fromLatin1(file))};
    QStringList ids;
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("element"));
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        for (const char* attribute : {"action", "name"}) {
            const QString id = element.attribute(QString::fromLatin1(attribute));
            if (!id.isEmpty())
                ids << id;
        }
    }
    return ids;
}

} // namespace

class CommandRouting : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        GUT_AdvancedProgress::SetClosingDelay(0);
        App()->OnFileNewIndirect();
        ASSERT_NE(App()->GetWorkingDocument(), nullptr);
        ASSERT_EQ(GUT_NullTarget::GetActiveDocument(), App()->GetWorkingDocument());
    }

    std::vector<GUT_Action*> Actions() const
    {
        std::vector<GUT_Action*> actions;
        for (GUT_Action* action : App()->GetMenuBar()->findChildren<GUT_Action*>())
            if (App()->GetAccelerators().GetAction(action->objectName()) == action)
                actions.push_back(action);
        return actions;
    }
    ShellBoxes boxes;
};

TEST_F(CommandRouting, every_shipped_command_reaches_a_handler_or_waits_disabled_on_the_list)
{
    const std::vector<QObject*> focusPlaces = FocusPlaces();
    const std::vector<GUT_Action*> actions = Actions();
    ASSERT_GT(actions.size(), 50u);
    for (GUT_Action* action : actions) {
        const std::string id = action->objectName().toStdString();
        const Route route = RouteOf(action, focusPlaces);
        const auto later = kBuiltLater.find(id);
        if (later != kBuiltLater.end()) {
            action->validateAction();
            EXPECT_FALSE(action->GetQAction()->isEnabled())
                << id << " waits for " << later->second << " but is enabled: take it off the list";
            continue;
        }
        EXPECT_NE(route.receiver, nullptr) << id << " " << route.problem;
        if (route.receiver) {
            const std::string problem = UpdateSlotProblem(route.receiver, action->GetUpdateSlot());
            EXPECT_EQ(problem, "") << id;
        }
    }
    for (const auto& [id, subsystem] : kBuiltLater)
        EXPECT_NE(App()->GetAccelerators().GetAction(QString::fromStdString(id)), nullptr)
            << id << " is listed as waiting for " << subsystem << " but the program has no such command";
}

TEST(ShippedCommandFiles, menus_and_tool_bars_name_only_commands_the_program_has)
{
    const QSet<QString> toolBarItems = {QStringLiteral("separator"), QStringLiteral("space"),
                                        QStringLiteral("flexible_space"), QStringLiteral("customize")};
    for (const char* file :
         {"default_menu_bar.xml", "canvas_popup_menus.xml", "dope_sheet_grid_menus.xml", "dope_sheet_slt_menus.xml",
          "layer_manager_menus.xml", "scene_manager_menus.xml", "template_browser_left_menus.xml",
          "template_browser_right_menus.xml", "default_tool_bar.xml", "drawing_tool_bar.xml", "scene_tool_bar.xml",
          "bone_tool_bar.xml", "fx_tool_bar.xml"}) {
        for (const QString& id : NamedActions(file)) {
            if (toolBarItems.contains(id))
                continue;
            EXPECT_NE(App()->GetAccelerators().GetAction(id), nullptr) << file << " names " << id.toStdString();
        }
    }
}
