/*
 * Takes the user from the question for a newer build to a saved package. CheckForUpdates runs the
 * progress dialog, reads the outcome from its loader, and ends in a message box, a browser page or
 * DownloadPackage. The download asks for a target, then passes a checksum test to the download
 * dialog, which decides whether the fetched file is accepted. A replaceable function held in one
 * static can take over the whole check.
 */
#include "GUI/WebMessage/UP_CheckUpdates.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/WebMessage/UP_Dialogs.h"
#include "GUI/Windows/AnnoyingMessageBox.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Platform/Desktop/PLD_Opener.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace {

// A static inside the function is built on first use, so it is ready however early a caller asks.
// While it is empty, the real check runs.
UP_CheckUpdates::Check& Replacement()
{
    static UP_CheckUpdates::Check check;
    return check;
}

// Keeps other schemes, such as file:, from being opened or downloaded.
bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The name the server proposes, as a bare file name: a path in it would
// point the save dialog elsewhere.
QString ProposedName(const UP_Update& update)
{
    QString name = update.packageName();
    if (name.isEmpty()) {
        const QString path = update.packageUrl().path();
        // For "/builds/app.zip" the last slash is at 7 and the name is "app.zip". A path that ends
        // in a slash has no name to offer.
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash < 0 || slash == path.size() - 1) {
            qCDebug(cvnDiagnostics) << "UP_CheckUpdates: Invalid package, no filename can be found in the package url, "
                        "see the file_name attribute of the package";
            return {};
        }
        name = path.mid(slash + 1);
    }
    // Applies to the server's own name too: "../app.zip" becomes "app.zip". Without a slash
    // lastIndexOf gives -1, so mid(0) keeps the whole name.
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

bool MatchesChecksum(const QString& file, const QString& sha256)
{
    // An update announced without a checksum is accepted unchecked.
    if (sha256.isEmpty())
        return true;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&in);
    // toHex writes lower-case digits and the comparison respects case, so the announced checksum
    // has to be in lower case to match.
    return QString::fromLatin1(hash.result().toHex()) == sha256;
}

void DownloadPackage(QWidget* parent, const UP_Update& update)
{
    const QString name = ProposedName(update);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString target = GUT_FileDialog::GetSaveFileName(UT_String(desktop + QLatin1Char('/') + name),
                                                           UT_String(QObject::tr("Choose Location")), parent)
                               .ToQString();
    if (target.isEmpty())
        return;
    UP_DownloadProgressDlg progress(parent, QObject::tr("Downloading %1").arg(QFileInfo(target).fileName()));
    // A package that is not the one the server announced never takes the
    // place of the file the user chose.
    bool matched = false;
    const QString sha256 = update.sha256();
    // Capturing `matched` by reference works because download() runs the dialog's event loop and
    // returns only after it has closed. If the test is never called, `matched` stays false.
    const int result = progress.download(update.packageUrl(), target, [&matched, sha256](const QString& downloaded) {
        matched = MatchesChecksum(downloaded, sha256);
        return matched;
    });
    if (progress.isCancelled())
        return;
    // Accepted says only that the dialog ended without a cancel. `matched` adds that the test ran
    // and passed, and the last condition that a file is at the target.
    const bool ok = result == QDialog::Accepted && matched && QFile::exists(target);
    if (ok)
        QMessageBox::information(parent, QObject::tr("Downloading"), QObject::tr("Download completed successfully!"),
                                 QObject::tr("OK"));
    else
        QMessageBox::information(parent, QObject::tr("Error"), QObject::tr("An error occurred during the download.\n"),
                                 QObject::tr("OK"));
}

} // namespace

void UP_CheckUpdates::CheckForUpdates(QWidget* parent, bool startHidden, bool quiet)
{
    // The replacement comes before everything else, even the test for a server address, so a test
    // sees each call with its arguments unchanged.
    if (Replacement()) {
        Replacement()(parent, startHidden, quiet);
        return;
    }
    // A build without an update server has nothing to ask: the automatic
    // check stays silent instead of reporting a cancel at every start.
    if (quiet && UP_UpdateLoader::RequestUrl().isEmpty())
        return;
    UP_CheckUpdatesProgressDlg progress(parent, startHidden);
    const int result = progress.Start();
    QString message;
    // Lives until the function returns, so its destructor stores the check box after any download.
    // Every path that creates it returns before the message box, so the two never both write the
    // preference.
    std::unique_ptr<UP_UpdateAvailableDlg> offer;
    // Asked before the cancel test: a check that cannot start ends through reject(), which also
    // marks the dialog as cancelled, and the reason would be lost.
    if (!progress.loader().failure().isEmpty()) {
        // Nothing was looked for: said when the user asked, not at start-up.
        if (quiet)
            return;
        message = progress.loader().failure() + QLatin1Char('\n')
                  + QObject::tr("No update could be looked for. You can check again later.");
    } else if (result != QDialog::Accepted || progress.isCancelled()) {
        message = QObject::tr("Cancelled. No updates found.");
    } else if (progress.loader().availableUpdate().isValid()) {
        const UP_Update& update = progress.loader().availableUpdate();
        offer = std::make_unique<UP_UpdateAvailableDlg>(parent, update);
        if (offer->Exec() != 1)
            return;
        // Guards both ways onward, the browser and the download.
        if (!IsWebAddress(update.packageUrl()))
            return;
        if (update.openInBrowser()) {
            PLD_Opener::Open(update.packageUrl());
            return;
        }
        DownloadPackage(parent, update);
        return;
    } else {
        qCDebug(cvnDiagnostics) << "UP_CheckUpdates: Check for Updates : No update is available.";
        if (quiet)
            return;
        message = QObject::tr("No update is available.");
    }
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    AnnoyingMessageBox box(QObject::tr("Check for Updates"), message, QMessageBox::Information,
                           QObject::tr("Automatically Check for Updates"), QMessageBox::Ok, 0, 0, parent,
                           preferences->checkUpdateAutomatically);
    box.exec();
    preferences->checkUpdateAutomatically = box.checkBox()->isChecked();
}

UP_CheckUpdates::Check UP_CheckUpdates::SetCheckForTesting(Check check)
{
    Check previous = std::move(Replacement());
    // Assigned right after the move, since a moved-from std::function has an unspecified value.
    Replacement() = std::move(check);
    return previous;
}
