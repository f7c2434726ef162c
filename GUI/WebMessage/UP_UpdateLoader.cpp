#include "GUI/WebMessage/UP_UpdateLoader.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/WebMessage/UP_CheckUpdates.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_FileDownload.h"

#include <QDateTime>
#include <QDebug>
#include <QDomDocument>

#include <algorithm>
#include <list>

namespace {

QString& TestBase()
{
    static QString base;
    return base;
}

} // namespace

class UP_UpdateLoaderPrivate
{
public:
    UP_Update available;
    UT_FileDownload download;
    int replyId = 0;
    std::list<int> readmeIds;
    QString failure;
    QString host;
};

UP_UpdateLoader::UP_UpdateLoader()
    : d(std::make_unique<UP_UpdateLoaderPrivate>())
{
    connect(&d->download, &UT_FileDownload::finished, this, &UP_UpdateLoader::onRequestFinished);
    connect(&d->download, &UT_FileDownload::progress, this, &UP_UpdateLoader::progress);
}

UP_UpdateLoader::~UP_UpdateLoader() = default;

void UP_UpdateLoader::SetBaseUrlForTesting(const QString& base)
{
    TestBase() = base;
}

QString UP_UpdateLoader::RequestUrl()
{
    const QString base = TestBase().isEmpty() ? QStringLiteral(CVN_UPDATE_BASE_URL) : TestBase();
    if (base.isEmpty())
        return {};
    const UT_ConfigCore* config = UT_ConfigCore::GetInstance();
    QString product = config->BuildProductNameText().ToQString();
    product.remove(QLatin1Char(' '));
    return base + QStringLiteral("/consumer/updates.php")
           + QStringLiteral("?p=%1&v=%2.%3.%4&b=%5")
                 .arg(product)
                 .arg(config->GetVersionMajor())
                 .arg(config->GetVersionMinor())
                 .arg(config->GetVersionPatch())
                 .arg(QString::fromLatin1(UP_CheckUpdates::kBuildNumber).toInt());
}

bool UP_UpdateLoader::checkUpdate()
{
    const QString url = RequestUrl();
    d->host = QUrl(url).host();
    d->failure.clear();
    // No update server in this build: nothing is sent, as if refused.
    d->replyId = url.isEmpty() ? -1 : d->download.downloadUrl(QUrl(url), static_cast<QBuffer*>(nullptr));
    if (url.isEmpty())
        d->failure = tr("This copy of the program has no update server to ask.");
    else if (d->replyId == -1)
        d->failure = tr("The update server's address was refused: %1").arg(url);
    // Written whether or not the request could be sent.
    PR_Preferences::GetInstance()->lastAutoUpdateCheck =
        UT_String(QDateTime::currentDateTime().toString(Qt::ISODate));
    return d->replyId != -1;
}

void UP_UpdateLoader::onRequestFinished(int id, bool error)
{
    if (id != d->replyId) {
        const auto it = std::find(d->readmeIds.begin(), d->readmeIds.end(), id);
        if (it != d->readmeIds.end()) {
            d->readmeIds.erase(it);
            if (d->readmeIds.empty())
                emit allReadmeLoaded();
        }
        return;
    }
    if (error) {
        d->available = UP_Update();
        d->failure = tr("The update server %1 could not be reached or gave no answer.").arg(d->host);
        emit updateAvailable(false);
        return;
    }
    QBuffer* buffer = d->download.buffer(id, false);
    if (!buffer) {
        d->failure = tr("The update server %1 gave no answer.").arg(d->host);
        emit updateAvailable(false);
        return;
    }
    qCDebug(cvnDiagnostics).noquote() << QStringLiteral(" UP_UpdateLoader: Receiving update xml (id=%1)").arg(id);
    QDomDocument document;
    QString message;
    int line = 0, column = 0;
    if (!document.setContent(buffer->data(), &message, &line, &column)) {
        qCDebug(cvnDiagnostics).noquote() << QStringLiteral("UpdateLoader: ERROR Invalid xml structure at line %1 column %2 : %3 ")
                                  .arg(line)
                                  .arg(column)
                                  .arg(message);
        d->failure = tr("The update server's answer could not be read.");
        emit updateAvailable(false);
        return;
    }
    for (QDomNode child = document.documentElement().firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QDomElement element = child.toElement();
        if (element.isNull() || element.tagName() != QLatin1String("update"))
            continue;
        const UP_Update update(element);
        if (update.isValid()) {
            qCDebug(cvnDiagnostics) << " UP_UpdateLoader: Update valid... keep it!";
            d->available = update;
            break;
        }
    }
    emit updateAvailable(d->available.isValid());
}

bool UP_UpdateLoader::loadReadme()
{
    if (!d->readmeIds.empty()) {
        qCDebug(cvnDiagnostics) << " UP_UpdateLoader : Error -> Already loading readme... cancel loadReadme()";
        return false;
    }
    if (d->available.readmeUrl().empty()) {
        qCDebug(cvnDiagnostics) << " UP_UpdateLoader : Trying to load readme but list of urls is empty... cancel loadReadme()";
        return false;
    }
    for (const auto& [language, url] : d->available.readmeUrl()) {
        QBuffer*& text = d->available.readme()[language];
        delete text;
        text = new QBuffer;
        qCDebug(cvnDiagnostics).noquote() << QStringLiteral("langue %1 %2").arg(language, url.toString());
        const int id = d->download.downloadUrl(url, text);
        if (id != -1)
            d->readmeIds.push_back(id);
    }
    return !d->readmeIds.empty();
}

void UP_UpdateLoader::abort()
{
    qCDebug(cvnDiagnostics) << "UP_UpdateLoader::abort";
    // The requests the abort ends are no failure of the server's.
    d->replyId = 0;
    d->readmeIds.clear();
    d->download.abort();
}

const UP_Update& UP_UpdateLoader::availableUpdate() const
{
    return d->available;
}

const QString& UP_UpdateLoader::failure() const
{
    return d->failure;
}
