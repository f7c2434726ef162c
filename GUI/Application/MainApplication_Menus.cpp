// The menu bar: the menus of the definition file in a fixed order, the
// application entries and the menus filled while the program runs.

#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/Application/MainApplication.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "GUI/Windows/GUT_LanguageMenuHandler.h"
#include "GUI/Windows/GUT_PageFormatMenuHandler.h"
#include "GUI/Windows/GUT_SkinMenuHandler.h"
#include "GUI/Windows/GUT_TutorialsMenuHandler.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>

#include <array>

namespace {

constexpr std::array<const char*, 13> kTopMenus = {"&File",  "&Edit",    "&View",    "&Play",  "&Playback",
                                                  "E&lement", "&Tools", "&Library", "P&ages", "F&rames",
                                                  "Goodies", "&Window", "&Help"};

// The menus found by title, in the order they are looked for.
enum SpecialMenu { eGoodies, eLanguage, eSkins, ePageFormat, eRecent, eWindow, eSpecialCount };
constexpr std::array<const char*, eSpecialCount> kSpecialMenus = {"Goodies",      "Language",    "Skins",
                                                                  "Page format", "Open &Recent", "&Window"};

QString MenuTitle(const char* text)
{
    return QCoreApplication::translate("Menu", text);
}

// What a build of the bar reads: the definition file's place and bytes, and
// the language its titles are translated into. Empty when the file cannot
// be read.
QByteArray MenuBarSource(const UT_String& file)
{
    const UT_String path = RM_CoreResource::RM_GetResourcePath(file, false);
    QFile definitions(path.ToQString());
    if (path.empty() || !definitions.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = definitions.readAll();
    if (bytes.isEmpty())
        return QByteArray();
    return path.ToQString().toUtf8() + '\n' + MenuTitle(kTopMenus.front()).toUtf8() + '\n' + bytes;
}

} // namespace

void MainApplication::BuildMenus()
{
    if (!m_menuBar)
        return;
    QStringList expected;
    for (const char* title : kTopMenus)
        expected << MenuTitle(title);

    const UT_String file =
        UT_CoreConfig::GetString(m_workingDoc ? UT_ConfigCore::eMenuBarFile : UT_ConfigCore::eMenuBarFile2);
    // A bar built from the same definitions in the same language would come
    // out the same: it stays, and only what every build renews (the
    // generated menus' handlers, the recent-files list) is made again.
    const QByteArray source = MenuBarSource(file);
    if (source.isEmpty() || source != m_menuBarSource || m_menuBarElements.empty())
        PlaceMenuBar(file, expected);
    m_menuBarSource = source;
    AttachGeneratedMenus();
    // The languages that ship are one set of choices: the one in use stays
    // chosen when chosen again.
    if (GUT_Action* english = m_accelerators.GetAction(QStringLiteral("languageEnglish"));
        english && !english->GetQAction()->actionGroup()) {
        auto* languages = new QActionGroup(this);
        languages->setExclusive(true);
        languages->addAction(english->GetQAction());
    }
}

void MainApplication::PlaceMenuBar(const UT_String& file, const QStringList& expected)
{
    m_menuBarSource.clear();
    // The menus are built aside first: a file that fails leaves the bar as
    // it was.
    RM_GuiResource::tMenuBarMap menus;
    {
        QWidget aside;
        RM_GuiResource::RM_LoadMenus(file, m_accelerators, &aside, &menus);
        for (auto& [title, entry] : menus)
            entry.second->setParent(m_menuBar, entry.second->windowFlags());
    }
    m_menuBar->clear();
    for (auto& [title, entry] : m_menuBarElements)
        if (entry.second)
            entry.second->deleteLater();
    m_menuBarElements = std::move(menus);

    // Titles the file leaves out keep a reserved item id.
    for (const QString& title : expected)
        if (!m_menuBarElements.count(UT_String(title)))
            m_menuBarElements[UT_String(title)] =
                RM_GuiResource::tMenuBarElem(GUT_MenuItemId::InsertMenu(m_menuBar, nullptr, title), nullptr);
    m_menuBar->clear();

    QMenu* lastMenu = nullptr;
    for (int i = 0; i < expected.size(); ++i) {
        RM_GuiResource::tMenuBarElem& entry = m_menuBarElements.at(UT_String(expected.at(i)));
        if (!entry.second)
            continue;
        entry.first = GUT_MenuItemId::InsertMenu(m_menuBar, entry.second, expected.at(i), entry.first, i);
        lastMenu = entry.second;
        // Every item chosen in it or its sub-menus.
        connect(entry.second, &QMenu::triggered, this, &MainApplication::OnMenuCommand, Qt::UniqueConnection);
    }

    if (!m_applicationEntriesMade && lastMenu) {
        m_applicationEntriesMade = true;
        m_preferencesEntry = m_accelerators.GetAction(QStringLiteral("showPreferences"));
        m_aboutEntry = m_accelerators.GetAction(QStringLiteral("appAbout"));
        if (m_preferencesEntry)
            m_preferencesEntry->GetQAction()->setMenuRole(QAction::PreferencesRole);
        if (m_aboutEntry)
            m_aboutEntry->GetQAction()->setMenuRole(QAction::AboutRole);
        if (!UT_CoreConfig::GetBool(UT_ConfigCore::ePreferencesCommand, true))
            m_preferencesEntry = nullptr;
        m_quitEntry = new QAction(QCoreApplication::translate("MainApplication", "&Quit"), this);
        m_quitEntry->setObjectName(QStringLiteral("appQuit"));
        m_quitEntry->setMenuRole(QAction::QuitRole);
        m_quitEntry->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        connect(m_quitEntry, &QAction::triggered, this, &MainApplication::OnQuitWithDelay);
    }
    // Linux has no application menu: Quit ends the File menu, Preferences
    // the Edit menu and About the Help menu, as on the rest of the desktop.
    // Every build puts the entries (made once) there; a definition file
    // without one of these menus gives the last menu the entry.
    const auto placed = [this, lastMenu](const char* title) {
        const auto it = m_menuBarElements.find(UT_String(MenuTitle(title)));
        QMenu* menu = it != m_menuBarElements.end() ? it->second.second : nullptr;
        return menu ? menu : lastMenu;
    };
    if (lastMenu) {
        if (m_preferencesEntry) {
            QMenu* edit = placed("&Edit");
            edit->addSeparator();
            m_preferencesEntry->addTo(edit, false);
        }
        if (m_aboutEntry) {
            QMenu* help = placed("&Help");
            help->addSeparator();
            m_aboutEntry->addTo(help, false);
        }
        if (m_quitEntry) {
            QMenu* file = placed("&File");
            file->addSeparator();
            file->addAction(m_quitEntry);
        }
    }
}

void MainApplication::AttachGeneratedMenus()
{
    // The list is read again for the new menu: what this session added is
    // stored first, or the start page and the next start would lose it.
    if (m_recentFiles)
        m_recentFiles->WriteList();
    delete m_recentFiles;
    m_recentFiles = nullptr;

    std::array<QMenu*, eSpecialCount> found{};
    const auto allFound = [&found] {
        for (QMenu* menu : found)
            if (!menu)
                return false;
        return true;
    };
    for (const auto& [title, entry] : m_menuBarElements) {
        if (!entry.second)
            continue;
        for (int i = 0; i < eSpecialCount; ++i)
            if (!found[i] && title == UT_String(MenuTitle(kSpecialMenus[i]))) {
                found[i] = entry.second;
                break;
            }
        for (int i = 0; i < eSpecialCount; ++i)
            if (!found[i])
                found[i] = qobject_cast<QMenu*>(GUT_PopupMenu::FindItem(entry.second, MenuTitle(kSpecialMenus[i])));
        if (allFound())
            break;
    }
    m_specialMenus.assign(found.begin(), found.end());

    // The generated menus get new handlers at every build.
    for (QPointer<QObject>& handler : m_menuHandlers)
        delete handler.data();
    const auto attach = [&found](SpecialMenu which, auto* handler, GUT_DropDownButtonHandler::eDropDownType type) {
        handler->ConnectToDropDownMenu(type, found[which]);
        return handler;
    };
    if (found[eGoodies])
        m_menuHandlers[0] = attach(eGoodies, new GUT_TutorialsMenuHandler(this), GUT_DropDownButtonHandler::eGoodiesMenu);
    if (found[eLanguage])
        m_menuHandlers[1] =
            attach(eLanguage, new GUT_LanguageMenuHandler(this), GUT_DropDownButtonHandler::eLanguageMenu);
    if (found[eSkins])
        m_menuHandlers[2] = attach(eSkins, new GUT_SkinMenuHandler(this), GUT_DropDownButtonHandler::eSkinsMenu);
    if (found[ePageFormat])
        m_menuHandlers[3] =
            attach(ePageFormat, new GUT_PageFormatMenuHandler(this), GUT_DropDownButtonHandler::ePageFormatMenu);

    m_recentFiles = new CVN_RecentFileList(UT_String("Recent Files List"), UT_String("File%d"), 10, this);
    m_recentFiles->ReadList();
    if (metaObject()->indexOfSlot("OpenRecent(int)") >= 0)
        connect(m_recentFiles, SIGNAL(FileSelected(int)), this, SLOT(OpenRecent(int)));
    if (found[eRecent])
        m_recentFiles->ConnectToMenu(found[eRecent]);
    if (found[eWindow] && m_layoutManager)
        m_layoutManager->ConnectToDropDownMenu(GUT_DropDownButtonHandler::eWindowMenu, found[eWindow]);
}
