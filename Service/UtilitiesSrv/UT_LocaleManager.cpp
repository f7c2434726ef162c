#include "Service/UtilitiesSrv/UT_LocaleManager.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QString>
#include <QtDebug>

UT_LocaleManager* UT_LocaleManager::_instance = nullptr;
std::vector<UT_LocaleManager::LocaleFileInfo> UT_LocaleManager::_localeinfoList;
UT_LocaleManager::LocaleFileInfo UT_LocaleManager::_currentLocale;

namespace {

const char* const kLocaleFile = "localeInfo.xml";

QString resourceFolder()
{
    const std::u16string folder = PLT_Bundle::ResourceFolder();
    return QString::fromUtf16(folder.data(), int(folder.size()));
}

} // namespace

UT_LocaleManager* UT_LocaleManager::GetInstance()
{
    if (!_instance)
        _instance = new UT_LocaleManager();
    return _instance;
}

UT_LocaleManager::UT_LocaleManager()
{
    const QDir resources(resourceFolder());
    const QStringList entries =
        resources.entryList(QStringList{QStringLiteral("*.lproj")}, QDir::Dirs | QDir::NoDotAndDotDot);

    _localeinfoList.clear();
    int counter = 0;
    for (const QString& entry : entries) {
        QDir folder = resources;
        if (!folder.cd(entry))
            continue;
        LocaleFileInfo info;
        if (!LoadLocaleInfo(UT_String(folder.filePath(QLatin1String(kLocaleFile))), info))
            continue;
        info.index = counter++;
        info.folderName = UT_String(entry);
        _localeinfoList.push_back(info);
    }
    if (!_localeinfoList.empty())
        _currentLocale = _localeinfoList.front();
}

bool UT_LocaleManager::LoadLocaleInfo(const UT_String& path, LocaleFileInfo& info)
{
    QDomDocument document;
    QString why;
    if (!UT_XmlReader::ReadFile(path.ToQString(), document, &why)) {
        if (QFile::exists(path.ToQString()))
            qWarning().noquote() << QStringLiteral("The language description cannot be read: %1").arg(why);
        return false;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("locale-def"))
        return false;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("localizedName")) {
            info.localizedName = UT_String(child.attribute(QStringLiteral("value")));
            qCDebug(cvnDiagnostics) << info.localizedName.ToQString();
        } else if (child.tagName() == QLatin1String("shortName")) {
            info.shortName = UT_String(child.attribute(QStringLiteral("value")));
        }
    }
    return true;
}

void UT_LocaleManager::SetCurrentLocale(UT_String shortName)
{
    // A language whose file gives no code cannot be chosen by code.
    if (shortName.empty())
        return;
    for (const LocaleFileInfo& info : _localeinfoList) {
        if (info.shortName.compare_nocase(shortName) == 0) {
            _currentLocale = info;
            return;
        }
    }
}
