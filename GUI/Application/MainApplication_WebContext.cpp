// The product's answers to the web-message provider.

#include "GUI/Application/MainApplication.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/WebMessage/UP_CheckUpdates.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_LocaleManager.h"

#include <QDir>
#include <QStandardPaths>

namespace {
// The build's key of its web-message folders ("cvn80-en", ...).
constexpr const char* kWebMessageKey = "80";
} // namespace

QString MainApplication::getWebAppID() const
{
    return QStringLiteral("14133");
}

QString MainApplication::getAppVersion() const
{
    // Gives the number without a dot: the configuration tests expect 80 for version 8.0.
    return QString::number(UT_ConfigCore::GetInstance()->GetVersionNumber());
}

QString MainApplication::getAppBuildNumber() const
{
    return QString::fromLatin1(UP_CheckUpdates::kBuildNumber);
}

QString MainApplication::getLanguage() const
{
    // The locale is read at each call, so a change of language also changes the folder names built
    // below.
    return UT_LocaleManager::_currentLocale.shortName.ToQString();
}

QString MainApplication::getWMResourcesFolder() const
{
    return RM_CoreResource::RM_GetResourcePath(UT_String("wmessage"), true).ToQString();
}

QString MainApplication::getWMResourcesSubFolder() const
{
    // With the language "fr" this gives "cvn80-fr". The key is fixed text and does not follow
    // getAppVersion, so a new version has to change both.
    return QStringLiteral("cvn") + kWebMessageKey + "-" + getLanguage();
}

QString MainApplication::getPersistentPrefFolder() const
{
    // The language is part of the path, so preferences are kept apart for each language. Qt only
    // composes this path; the folder may not exist yet.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator()
        + getWMResourcesSubFolder();
}

void MainApplication::openWebSite(const QString& url)
{
    ShowURL(url, false);
}
