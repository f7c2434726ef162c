// The tool-bar loaders of RM_GuiResource: the native tool bar, the docked
// tool bars and the floating palettes, from the tool-bar definition files.

#include "GUI/Resources/RM_GuiResource.h"

#include "GUI/Resources/Loaders/RM_DefinitionFile.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Widgets/UI_CocoToolBar.h"
#include "GUI/Widgets/UI_DrawingToolButton.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/GUT_ToolBar.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QLayout>
#include <QMainWindow>
#include <QToolButton>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Spelled as RM_DefinitionFile::Raise would build it for the kind "toolbar" and "invalid element",
// so that errors found here and there read the same.
const char* const kInvalidElement = "error while parsing toolbar definition file, invalid element";

// Absent, empty or exactly "macos".
bool ForThisPlatform(const QDomElement& element)
{
    if (!element.hasAttribute(QStringLiteral("platform")))
        return true;
    const QString platform = element.attribute(QStringLiteral("platform"));
    return platform.isEmpty() || platform == QLatin1String("macos");
}

// The document is kept by the caller because DOM elements belong to their document: it has to live
// as long as the elements walked from the returned root.
QDomElement OpenDefinition(const UT_String& fileName, QDomDocument& document)
{
    document = RM_DefinitionFile::Read(fileName, "toolbar", QStringLiteral("toolbar-def"));
    return document.documentElement();
}

// Element children only, in order.
std::vector<QDomElement> Children(const QDomElement& parent)
{
    // No platform filter is applied here. Callers that want one call ForThisPlatform themselves,
    // since some of them take every child.
    std::vector<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        children.push_back(child);
    return children;
}

// The id of a top-level "toolbar" for this platform; empty for any other
// element.
QString ToolbarId(const QDomElement& element)
{
    // Platform and tag are looked at before the id. A toolbar without an id is therefore an error
    // only when it applies here, and an empty result means "skip this element" to the callers.
    if (!ForThisPlatform(element) || element.tagName() != QLatin1String("toolbar"))
        return QString();
    const QString id = element.attribute(QStringLiteral("id"));
    if (id.isEmpty())
        throw std::runtime_error("toolbar with no id");
    return id;
}

// Turns the "action" attribute into the registered action. The result is never null, which lets
// callers use it directly; it also means the accelerator table must be loaded before any tool bar.
GUT_Action* LookUp(const UI_Accelerators& accelerators, const QDomElement& element)
{
    const QString id = element.attribute(QStringLiteral("action"));
    if (id.isEmpty())
        throw std::runtime_error("toolbar element with no action");
    GUT_Action* action = accelerators.GetAction(id);
    if (!action)
        throw std::runtime_error("toolbar element with undefined action");
    return action;
}

UT_String Label(const QDomElement& element)
{
    const QByteArray text = element.attribute(QStringLiteral("text")).toLatin1();
    // Uses the translation context "Menu", the same one as the menu definition files.
    return UT_String(QCoreApplication::translate("Menu", text.constData()));
}

// Collects the actions of a group in document order. With filter set, members marked for another
// platform are left out; without it they are looked up like the rest, so an undefined action among
// them raises too. Children with a tag other than "element" are passed over without an error.
std::vector<GUT_Action*> Members(const UI_Accelerators& accelerators, const QDomElement& group, bool filter)
{
    std::vector<GUT_Action*> actions;
    for (const QDomElement& member : Children(group)) {
        if (member.tagName() != QLatin1String("element"))
            continue;
        if (filter && !ForThisPlatform(member))
            continue;
        actions.push_back(LookUp(accelerators, member));
    }
    return actions;
}

GUT_ToolBar* BuildToolbar(const UI_Accelerators& accelerators, const QDomElement& toolbarElement,
                          QMainWindow* window, const UT_String& name, bool menuButtonPopup)
{
    auto* toolBar = new GUT_ToolBar(window, name.ToQString().toLatin1().constData());
    for (const QDomElement& child : Children(toolbarElement)) {
        // Filtering before the tag is examined lets a file hold elements for another platform that
        // this loader does not know.
        if (!ForThisPlatform(child))
            continue;
        const QString tag = child.tagName();
        if (tag == QLatin1String("element")) {
            LookUp(accelerators, child)->addTo(toolBar, false);
        } else if (tag == QLatin1String("group_tool")) {
            // Any value but the exact "true", or no attribute, gives a group that is not
            // exclusive.
            const bool exclusive = child.attribute(QStringLiteral("exclusive")) == QLatin1String("true");
            auto* button = new UI_DrawingToolButton(toolBar, exclusive);
            toolBar->addWidget(button);
            // MenuButtonPopup gives the button a separate arrow for its menu, while InstantPopup
            // opens the menu on any press of the button.
            button->setPopupMode(menuButtonPopup ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
            for (GUT_Action* action : Members(accelerators, child, true))
                button->addTool(action);
        } else if (tag == QLatin1String("popup")) {
            // A popup is accepted but adds nothing to the bar; an unknown tag raises instead.
            continue;
        } else if (tag == QLatin1String("dropdown")) {
            // Only a labelled button is made here, with no menu attached. Its id is kept as the
            // object name, by which findChild can reach it.
            auto* button = new QToolButton(toolBar);
            button->setObjectName(child.attribute(QStringLiteral("id")));
            button->setText(Label(child).ToQString());
            toolBar->addWidget(button);
        } else {
            throw std::runtime_error(kInvalidElement);
        }
    }
    // Done after the last child is added, because the loop sets the alignment only on items
    // already in the layout. A bar without a layout ends the loop at once.
    QLayout* layout = toolBar->layout();
    for (int i = 0; layout && i < layout->count(); ++i)
        layout->itemAt(i)->setAlignment(Qt::AlignLeft);
    return toolBar;
}

} // namespace

void RM_GuiResource::RM_LoadToolBars(UI_CocoToolBar* bar, const UT_String& file, const UI_Accelerators& accelerators)
{
    // Without a bar the file is not even read, so a missing or damaged one raises nothing in that
    // case.
    if (!bar)
        return;
    QDomDocument document;
    const QDomElement root = OpenDefinition(file, document);
    // Holds the id of the main tool bar once it has been met. Empty means none so far, and the
    // tests below rest on that state.
    QString identifier;
    for (const QDomElement& toolbar : Children(root)) {
        const QString id = ToolbarId(toolbar);
        if (id.isEmpty())
            continue;
        // "default" lists the initial contents only when it follows the main tool bar. In a file
        // that starts with id "main" and then has "default", the second element lands here; were
        // "default" the first, it would be taken as the main tool bar itself.
        if (id == QLatin1String("default") && !identifier.isEmpty()) {
            std::vector<std::string> names;
            for (const QDomElement& entry : Children(toolbar)) {
                if (!ForThisPlatform(entry) || entry.tagName() != QLatin1String("element"))
                    continue;
                const QString name = entry.attribute(QStringLiteral("name"));
                // The entries are given by "name", not by "action", and are not compared here with
                // the allowed actions. Children other than "element" are skipped.
                if (name.isEmpty())
                    throw std::runtime_error("default toolbar element with no name");
                names.push_back(name.toStdString());
            }
            bar->setDefaultActions(names);
            continue;
        }
        // A file describes one native bar: a second toolbar that applies here and is not "default"
        // is refused.
        if (!identifier.isEmpty())
            throw std::runtime_error(kInvalidElement);
        identifier = id;
        for (const QDomElement& item : Children(toolbar)) {
            if (!ForThisPlatform(item))
                continue;
            const QString tag = item.tagName();
            if (tag == QLatin1String("element")) {
                bar->AddAllowedAction(LookUp(accelerators, item), Label(item));
            } else if (tag == QLatin1String("group_tool")) {
                const QString groupId = item.attribute(QStringLiteral("id"));
                // The id is what the group is registered under in the bar, so it cannot be left
                // out as it can for a group of a docked tool bar.
                if (groupId.isEmpty())
                    throw std::runtime_error("group_tool with no id");
                bar->AddAllowedActionPopup(groupId.toStdString(), Label(item), Members(accelerators, item, false));
            } else if (tag == QLatin1String("popup")) {
                continue;
            } else {
                throw std::runtime_error(kInvalidElement);
            }
        }
    }
    // The bar is created last, when its allowed and default actions have been handed over. A file
    // with no toolbar for this platform leaves it uncreated, without an error.
    if (!identifier.isEmpty())
        bar->Create(UT_String(identifier));
}

UI_CarbonFloatingToolBar* RM_GuiResource::RM_LoadFloatingToolBar(QMainWindow* mainWindow,
                                                                 const UI_Accelerators& accelerators,
                                                                 const UT_String& file)
{
    QDomDocument document;
    const QDomElement root = OpenDefinition(file, document);
    // The first toolbar that applies is built and returned; those after it are not examined. Other
    // elements under the root are skipped.
    for (const QDomElement& toolbar : Children(root)) {
        const QString id = ToolbarId(toolbar);
        if (id.isEmpty())
            continue;
        // Held by a unique_ptr while it is filled, because LookUp and Members can throw and the
        // half-filled palette must then be destroyed. The release below passes it to the caller.
        auto palette = std::make_unique<UI_CarbonFloatingToolBar>(id.toUtf8().constData(), mainWindow);
        // More lenient than BuildToolbar: the platform of an item is not considered, and unknown
        // tags are ignored rather than refused.
        for (const QDomElement& item : Children(toolbar)) {
            if (item.tagName() == QLatin1String("element"))
                palette->AddAction(LookUp(accelerators, item));
            else if (item.tagName() == QLatin1String("group_tool"))
                palette->AddActions(Members(accelerators, item, false));
        }
        return palette.release();
    }
    // Null means that no toolbar in the file applies here, which callers must expect; an
    // unreadable file throws instead.
    return nullptr;
}

GUT_ToolBar* RM_GuiResource::RM_LoadNotFloatingToolBar(QMainWindow* mainWindow, const UI_Accelerators& accelerators,
                                                       const UT_String& file)
{
    QDomDocument document;
    const QDomElement root = OpenDefinition(file, document);
    for (const QDomElement& toolbar : Children(root)) {
        if (!ForThisPlatform(toolbar))
            continue;
        // Stricter than the other two loaders: an element that applies here and is not a toolbar
        // raises an error, whereas ToolbarId would let it be skipped.
        if (toolbar.tagName() != QLatin1String("toolbar"))
            throw std::runtime_error(kInvalidElement);
        // Without a window nothing can be built, but the walk goes on, so wrong elements further
        // down are still reported. The result is then null.
        if (!mainWindow)
            continue;
        const QString id = toolbar.attribute(QStringLiteral("id"));
        if (id.isEmpty())
            throw std::runtime_error("toolbar with no id");
        // The last argument asks for group buttons with a separate menu arrow.
        GUT_ToolBar* built = BuildToolbar(accelerators, toolbar, mainWindow, UT_String(id), true);
        built->KeepVertical();
        return built;
    }
    return nullptr;
}
