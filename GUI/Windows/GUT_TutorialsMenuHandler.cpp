/*
 * Builds the add-on menu from the list files and opens what is chosen in it. Each filling starts
 * from nothing and copies the shown tutorials into m_tutorials; a choice comes back as an id and
 * is looked up in that copy, so a choice refers to the last filling. Open then decides between
 * browser, file application and refusal.
 */
#include "GUI/Windows/GUT_TutorialsMenuHandler.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

#include <map>

GUT_TutorialsMenuHandler::GUT_TutorialsMenuHandler(QObject* parent)
    : QObject(parent)
{}

void GUT_TutorialsMenuHandler::PopulateDropDownMenu(eDropDownType type, QMenu* menu)
{
    if (type != eGoodiesMenu || !menu)
        return;
    menu->clear();
    m_tutorials.clear();
    std::map<QString, QMenu*> submenus;
    for (const UT_String& file : RM_CoreResource::RM_GoodiesFilesList()) {
        const NU_Tutorials list(file);
        // Skipped before its submenu is made, so an empty list leaves no empty submenu.
        if (list.count() == 0)
            continue;
        QMenu* target = menu;
        if (!list.objectName().isEmpty()) {
            // The map yields null for a name seen for the first time. Lists from different files
            // that share a name thus share one submenu, divided by a separator.
            QMenu*& sub = submenus[list.objectName()];
            if (!sub) {
                sub = menu->addMenu(list.objectName());
                // A submenu reports its own items: pass them on as this
                // handler's choices.
                GUT_MenuItemId::ConnectActivated(sub, this,
                                                 [this](int id) { OnDropDownMenuActivated(eGoodiesMenu, id); });
            } else {
                sub->addSeparator();
            }
            target = sub;
        }
        for (int i = 0; i < list.count(); ++i) {
            const NU_Tutorial& tutorial = *list.tutorial(i);
            // Copied, because the list it comes from ends with this pass of the loop.
            m_tutorials.push_back(tutorial);
            GUT_MenuItemId::InsertItem(target, tutorial.caption().ToQString(), tutorial.tutorialID());
        }
    }
    if (!m_tutorials.empty()) {
        menu->addSeparator();
        GUT_MenuItemId::InsertItem(menu, tr("Get more Goodies online..."), kGoodiesOnlineId);
    } else {
        GUT_MenuItemId::InsertItem(menu, tr("Get Goodies online..."), kGoodiesOnlineId);
    }
}

void GUT_TutorialsMenuHandler::OnDropDownMenuActivated(eDropDownType type, int id)
{
    if (type != eGoodiesMenu)
        return;
    QUI_AppServices* app = QUI_AppServices::Get();
    if (id == kGoodiesOnlineId) {
        if (app)
            app->ShowURL(tr("https://www.celvane.org/goodies?sl=US"), false);
        return;
    }
    for (const NU_Tutorial& tutorial : m_tutorials)
        if (tutorial.tutorialID() == id)
            Open(tutorial);
}

void GUT_TutorialsMenuHandler::Open(const NU_Tutorial& tutorial) const
{
    QUI_AppServices* app = QUI_AppServices::Get();
    if (!app)
        return;
    QString target = tutorial.target().ToQString();
    if (tutorial.isTargetURL()) {
        const QString scheme = QUrl(target).scheme();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            app->ShowURL(target, false);
            return;
        }
        // An html page named by path is a file like any other.
        if (!target.startsWith(QLatin1Char('/'))) {
            qCDebug(cvnDiagnostics).noquote() << "tutorial target not opened:" << target;
            return;
        }
    }
    if (!target.startsWith(QLatin1Char('/')))
        return;
    // "/a/b.pdf//" becomes "/a/b.pdf"; the size test keeps a lone "/" from becoming empty, and
    // that is then refused as a directory.
    while (target.size() > 1 && target.endsWith(QLatin1Char('/')))
        target.chop(1);
    const QFileInfo file(target);
    // QFileInfo follows symbolic links, so a link is judged by the file it leads to.
    if (!file.isFile() || file.isExecutable()) {
        qCDebug(cvnDiagnostics).noquote() << "tutorial target not opened:" << target;
        return;
    }
    app->OpenExternFile(UT_String(target));
}
