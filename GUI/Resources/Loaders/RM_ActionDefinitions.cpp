// The action definition file: action-def > mode > category > action.

#include "GUI/Resources/Loaders/RM_DefinitionFile.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QAction>
#include <QKeySequence>

#include <stdexcept>

namespace {

constexpr const char* kKind = "action";

// The key doubles as the text when no help string exists: the tests load files without a string
// table and get "tip" back for "tip". The description chosen in LoadCategoryActions relies on
// this.
UT_String HelpString(const QString& key)
{
    // The table name comes from the configuration; the fixed name stands in when no name is
    // configured there.
    UT_String table = UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eHelpStringsTable);
    if (table.empty())
        table = UT_String("UI_HelpStrings");
    return UT_LoadString(UT_String(key), table.utf8().c_str());
}

void LoadCategoryActions(UI_Accelerators& table, QObject* parent, UI_Accelerators::Mode mode, const QString& category,
                         const UT_XmlElement& categoryElement)
{
    // Both flags count as on when the configuration has no entry. They are read once per category,
    // so every action of a category is treated alike. This one decides where the menu text comes
    // from: the help string table, or the Qt translation in the context "Action".
    const bool textFromHelpTable = UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eActionFileLoader, true);
    // Gates the tool tip and the What's This text only; the status tip and the description do not
    // depend on it.
    const bool helpTexts = UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::eFrameSetUp, true);
    RM_DefinitionFile::ForEachElement(categoryElement, [&](const UT_XmlElement& element) {
        if (element.name != QLatin1String("action"))
            RM_DefinitionFile::Raise(kKind, "invalid element");
        const QString id = element.Attribute(QLatin1String("id"));
        const QString text = element.Attribute(QLatin1String("text"));
        const QString slot = element.Attribute(QLatin1String("slot"));
        const QString target = element.Attribute(QLatin1String("target"));
        const QString accel = element.Attribute(QLatin1String("accel"));
        // Only the exact word "true" makes a toggle action; "True" or "1" leaves it a plain one.
        const bool toggle = element.Attribute(QLatin1String("toggle")) == QLatin1String("true");
        const QString icon = element.Attribute(QLatin1String("icon"));
        const QString iconToggle = element.Attribute(QLatin1String("iconToggle"));
        const QString shortDesc = element.Attribute(QLatin1String("short-desc"));
        const QString longDesc = element.Attribute(QLatin1String("long-desc"));
        const QString whatsThis = element.Attribute(QLatin1String("whatsthis"));
        // The checks run in the order id, slot, text, and the first one to fail decides the
        // message. They come before the action is created, so a refused element leaves no
        // half-built action under the parent.
        if (id.isEmpty())
            throw std::runtime_error("action with no id");
        if (slot.isEmpty())
            throw std::runtime_error("action with no slot");
        if (text.isEmpty())
            throw std::runtime_error("action with no text");

        const QKeySequence shortcut(accel, QKeySequence::PortableText);
        // Qt's string-based connections expect the code that the SLOT() macro puts before a
        // signature, so "OnFileSaveAs()" becomes "1OnFileSaveAs()".
        const QByteArray slotCode = "1" + slot.toUtf8();
        QString menuText =
            textFromHelpTable ? HelpString(text).ToQString() : RM_DefinitionFile::Translate("Action", text);
        // Every ampersand goes, doubled ones too: "Save &As... &&" becomes "Save As... ", with its
        // trailing space.
        menuText.remove(QLatin1Char('&'));

        // The action becomes a child of the parent object, and its id becomes the object name.
        auto* action = new GUT_Action(menuText, shortcut, parent, id.toUtf8().constData());
        // Key presses reach commands through the application's accelerator
        // filter alone; Qt's own shortcut map must not run them a second time.
        action->GetQAction()->setShortcutContext(Qt::WidgetShortcut);
        action->setToggleAction(toggle);
        action->SetIconName(UT_String(icon), UT_String(iconToggle));
        if (!whatsThis.isEmpty() && helpTexts)
            action->setWhatsThis(HelpString(whatsThis).ToQString());
        if (!shortDesc.isEmpty() && helpTexts)
            action->setToolTip(HelpString(shortDesc).ToQString());
        // Looked up outside the flag's control because the result serves twice, as the status tip
        // and as the description below.
        const UT_String longText = HelpString(longDesc);
        if (!longDesc.isEmpty())
            action->setStatusTip(longText.ToQString());
        action->Connect(GUT_ActionTarget(target.toUtf8().toStdString()), slotCode.constData());
        // The fallback target is optional; without the attribute the action keeps only its main
        // target.
        const QString fallback = element.Attribute(QLatin1String("fallback"));
        if (!fallback.isEmpty())
            action->SetFallbackTarget(GUT_ActionTarget(fallback.toUtf8().toStdString()));

        // A lookup that returns its own key found no help string, and a bare key says little to a
        // user. With long-desc "status" and no such string, the description is the menu text; with
        // a string found, it is that string.
        const QString description =
            (!longDesc.isEmpty() && longText == UT_String(longDesc)) ? menuText : longText.ToQString();
        // Registration comes last, when the action is complete. A later action with the same id
        // takes over the lookup, while the earlier object stays alive as a child of the parent.
        table.Add(id, mode, category, description, action);
    });
}

void LoadModeCategories(UI_Accelerators& table, QObject* parent, UI_Accelerators::Mode mode,
                        const UT_XmlElement& modeElement)
{
    RM_DefinitionFile::ForEachElement(modeElement, [&](const UT_XmlElement& element) {
        if (element.name != QLatin1String("category"))
            RM_DefinitionFile::Raise(kKind, "invalid element");
        const QString category =
            RM_DefinitionFile::Translate("ActionCategory", element.Attribute(QLatin1String("text")));
        // The check is made on the translated text, which is also the name passed on for each
        // action of the category.
        if (category.isEmpty())
            RM_DefinitionFile::Raise(kKind, "category with no text");
        LoadCategoryActions(table, parent, mode, category, element);
    });
}

} // namespace

// Loading is not undone on an error: actions registered before the faulty element stay in the
// table when the exception leaves this method.
void RM_GuiResource::RM_LoadActions(const UT_String& fileName, UI_Accelerators& table, QObject* parent)
{
    const UT_XmlElement root = RM_DefinitionFile::ReadElements(fileName, kKind, QStringLiteral("action-def"));
    RM_DefinitionFile::ForEachElement(root, [&](const UT_XmlElement& element) {
        if (element.name != QLatin1String("mode"))
            RM_DefinitionFile::Raise(kKind, "invalid element");
        const QString id = element.Attribute(QLatin1String("id"));
        if (id.isEmpty())
            RM_DefinitionFile::Raise(kKind, "mode with no id");
        // The position in this array is cast to UI_Accelerators::Mode, so the order must follow
        // that enumeration. "drawing-mode" sits at index 1 and has to come out as eDrawingMode.
        static const char* const kModes[] = {"global", "drawing-mode", "sceneplanning-mode", "other"};
        int mode = 0;
        // The comparison is exact, so "Global" matches nothing and the loop stops at 4. That 4 is
        // the array's length, here and in the check below; a new mode has to change both.
        while (mode < 4 && id != QLatin1String(kModes[mode]))
            ++mode;
        if (mode == 4)
            RM_DefinitionFile::Raise(kKind, "mode with invalid id");
        LoadModeCategories(table, parent, static_cast<UI_Accelerators::Mode>(mode), element);
    });
}
