#include "GUI/WebMessage/UP_Update.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include "GUI/WebMessage/UP_CheckUpdates.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QDebug>
#include <QDomElement>

// The packages of this build are those the server files under "linux".
const QString UP_Update::kPlatform = QStringLiteral("linux");

namespace {

// "*" or absent: any (-2); not a number: -1.
int ConditionNumber(const QDomElement& condition, const char* attribute, const QString& complaint, const QString& name)
{
    const QString key = QString::fromLatin1(attribute);
    if (!condition.hasAttribute(key))
        return -2;
    const QString text = condition.attribute(key);
    if (text == QLatin1String("*"))
        return -2;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok)
        return value;
    qCDebug(cvnDiagnostics).noquote() << complaint + "\"" + name + "\"";
    return -1;
}

} // namespace

class UP_UpdatePrivate
{
public:
    QString name;
    QString version;
    QUrl packageUrl;
    QString packageName;
    std::map<QString, QUrl> readmeUrl;
    std::map<QString, QBuffer*> readme;
    int majorVersion = -2;
    int minorVersion = -2;
    int patchVersion = -2;
    int buildNumber = -2;
    QString keywords;
    bool openInBrowser = false;
    QString sha256;

    void clearReadme()
    {
        for (auto& [language, buffer] : readme)
            delete buffer;
        readme.clear();
    }
};

UP_Update::UP_Update()
    : d(std::make_unique<UP_UpdatePrivate>())
{}

UP_Update::UP_Update(const QDomElement& update)
    : UP_Update()
{
    d->name = update.attribute(QStringLiteral("name"));
    d->version = update.attribute(QStringLiteral("version"));
    if (d->name.isEmpty())
        qCDebug(cvnDiagnostics) << "UP_Update Update XML: Error, no update name specified";
    if (d->version.isEmpty())
        qCDebug(cvnDiagnostics).noquote() << "UP_Update Update XML: Error, no update version specified for update \"" + d->name + "\"";

    const QDomNodeList conditions = update.elementsByTagName(QStringLiteral("condition"));
    if (!conditions.isEmpty()) {
        const QDomElement condition = conditions.item(0).toElement();
        d->majorVersion = ConditionNumber(condition, "majorVersion",
                                          "UP_Update Update XML: Invalid value for condition majorVersion for update ",
                                          d->name);
        d->minorVersion = ConditionNumber(condition, "minorVersion",
                                          "UP_Update Update XML: Invalid value for condition minorVersion for update ",
                                          d->name);
        d->patchVersion = ConditionNumber(condition, "patchVersion",
                                          "UP_Update Update XML: Invalid value for condition patchVersion for update ",
                                          d->name);
        d->buildNumber = ConditionNumber(condition, "buildNumber",
                                         "UP_Update Update XML: Invalid value for build number for update ", d->name);
        d->keywords = condition.attribute(QStringLiteral("keywords"));
    }

    const QDomNodeList packages = update.elementsByTagName(QStringLiteral("package"));
    if (packages.isEmpty())
        qCDebug(cvnDiagnostics).noquote() << "UP_Update Update XML: Error, no package specified for update \"" + d->name + "\"";
    for (int i = 0; i < packages.count(); ++i) {
        const QDomElement package = packages.item(i).toElement();
        const QString platform = package.attribute(QStringLiteral("platform"));
        if (platform.isEmpty())
            qCDebug(cvnDiagnostics) << "UP_Update Update XML: Error, no platform specified for package";
        if (platform != kPlatform)
            continue;
        d->packageUrl = QUrl(package.text());
        d->packageName = package.attribute(QStringLiteral("file_name"));
        d->openInBrowser = package.attribute(QStringLiteral("open_in_browser")).toLower() == QLatin1String("true");
        d->sha256 = package.attribute(QStringLiteral("sha256")).toLower();
        break;
    }

    const QDomNodeList changelogs = update.elementsByTagName(QStringLiteral("changelog"));
    for (int i = 0; i < changelogs.count(); ++i) {
        const QDomElement changelog = changelogs.item(i).toElement();
        QString language = changelog.attribute(QStringLiteral("lang"));
        if (language.isEmpty())
            language = QStringLiteral("En");
        d->readmeUrl[language] = QUrl(changelog.text());
    }
}

UP_Update::~UP_Update()
{
    d->clearReadme();
}

UP_Update& UP_Update::operator=(const UP_Update& other)
{
    if (&other == this)
        return *this;
    d->clearReadme();
    d->readmeUrl.clear();
    const std::map<QString, QBuffer*> texts = other.d->readme;
    *d = *other.d;
    d->readme.clear();
    for (const auto& [language, buffer] : texts) {
        auto* copy = new QBuffer;
        if (buffer)
            copy->setData(buffer->data());
        d->readme[language] = copy;
    }
    return *this;
}

const QString& UP_Update::name() const { return d->name; }
const QString& UP_Update::version() const { return d->version; }
const QUrl& UP_Update::packageUrl() const { return d->packageUrl; }
const QString& UP_Update::packageName() const { return d->packageName; }
const std::map<QString, QUrl>& UP_Update::readmeUrl() const { return d->readmeUrl; }
std::map<QString, QBuffer*>& UP_Update::readme() const { return d->readme; }
bool UP_Update::openInBrowser() const { return d->openInBrowser; }
const QString& UP_Update::sha256() const { return d->sha256; }

bool UP_Update::isValid() const
{
    qCDebug(cvnDiagnostics).noquote() << "update.name=" + d->name + "  update.packageUrl=" + d->packageUrl.toString();
    if (d->name.isEmpty() || !d->packageUrl.isValid() || d->version.isEmpty())
        return false;
    if (d->majorVersion == -1 || d->minorVersion == -1 || d->patchVersion == -1 || d->buildNumber == -1)
        return false;
    const UT_ConfigCore* config = UT_ConfigCore::GetInstance();
    if (d->buildNumber != -2 && d->buildNumber <= QString::fromLatin1(UP_CheckUpdates::kBuildNumber).toInt())
        return false;
    if (d->majorVersion != -2 && d->majorVersion != config->GetVersionMajor())
        return false;
    if (d->minorVersion != -2 && d->minorVersion != config->GetVersionMinor())
        return false;
    if (d->patchVersion != -2 && d->patchVersion != config->GetVersionPatch())
        return false;
    return true;
}
