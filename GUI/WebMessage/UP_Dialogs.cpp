/*
 * Provides the dialogs of the update check: two modal progress dialogs on a common base, and the
 * offer with its change log. The base places label, bar and button by hand and turns every cancel
 * into a flag, an abort() and a delayed close. The derived dialogs start their work from a zero
 * timer inside exec(), and the signals of their loader or download end it. Callers read
 * isCancelled() beside the result, because work that could not start is closed as a cancel too.
 * The offer dialog carries the automatic-check preference in its constructor and stores it in its
 * destructor.
 */
#include "GUI/WebMessage/UP_Dialogs.h"

#include "GUI/Resources/PR_Preferences.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_LocaleManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

UP_DownloadProgressDialogBase::UP_DownloadProgressDialogBase(QWidget* parent, const QString& labelText)
    : QDialog(parent)
    , m_bar(new QProgressBar(this))
    , m_label(new QLabel(labelText, this))
    , m_cancel(new QPushButton(QObject::tr("Cancel"), this))
{
    m_bar->setRange(0, 100);
    connect(m_cancel, &QPushButton::clicked, this, &UP_DownloadProgressDialogBase::onCanceled);
}

void UP_DownloadProgressDialogBase::setLabelText(const QString& text)
{
    m_label->setText(text);
    // The dialog has a fixed size, so a longer text needs a new one.
    fixeSize();
}

// The flag is set before abort(), so that signals sent while aborting already find the dialog
// cancelled and are ignored. Closing waits for the next turn of the event loop, which lets the
// caller and the abort finish first. Escape and the window's close button arrive here as well,
// through QDialog.
void UP_DownloadProgressDialogBase::reject()
{
    m_cancelled = true;
    abort();
    QTimer::singleShot(0, this, &UP_DownloadProgressDialogBase::reject_delayed);
}

void UP_DownloadProgressDialogBase::onCanceled()
{
    reject();
}

void UP_DownloadProgressDialogBase::reject_delayed()
{
    done(QDialog::Rejected);
}

void UP_DownloadProgressDialogBase::onProgress(qint64 done, qint64 total)
{
    if (m_cancelled)
        return;
    // The bar counts in ints; large downloads are shown in kilobytes.
    const int shift = total > std::numeric_limits<int>::max() ? 10 : 0;
    // A total of 3,000,000,000 does not fit an int and becomes 2,929,687 after the shift; the done
    // count is shifted alike, so the proportion holds. A total of 0 gives the range 0 to 0, which
    // Qt shows as a busy bar.
    m_bar->setMaximum(int(total >> shift));
    m_bar->setValue(int(done >> shift));
}

bool UP_DownloadProgressDialogBase::event(QEvent* e)
{
    // Polish arrives before the dialog is first shown, once the style is settled, so the size
    // hints and metrics can be relied on.
    if (e->type() == QEvent::Polish)
        fixeSize();
    return QDialog::event(e);
}

void UP_DownloadProgressDialogBase::fixeSize()
{
    const QSize label = m_label->sizeHint();
    const QSize bar = m_bar->sizeHint();
    const QSize button = m_cancel->sizeHint();
    const int m = style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    const int s = style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    // With a margin of 9, a label 150 wide needs 168 and gets the minimum of 200; one 300 wide
    // gets 318. The height is what resizeEvent divides up again.
    setFixedSize(std::max(200, label.width() + 2 * m), label.height() + bar.height() + button.height() + 2 * (m + s));
}

void UP_DownloadProgressDialogBase::resizeEvent(QResizeEvent* e)
{
    const int W = width();
    const int H = height();
    int s = style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing);
    int m = style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    // Taken from the margin before the loop shrinks it, so the side margins do not change with the
    // attempts.
    const int side = std::min(W / 10, m);
    const QSize button = m_cancel->sizeHint();
    int bh = button.height();
    int h = m_bar->sizeHint().height();
    int L = 0;
    // The label gets what the rest leaves, and should have at least a quarter of the height. With
    // H 60, margin 9, spacing 6, button 24 and bar 20, nothing is left at first. One pass makes
    // these 4, 3, 19 and 16, which leaves 15, just a quarter. Five attempts and the minimum
    // heights of 4 bound the shrinking.
    for (int attempt = 0; attempt < 5; ++attempt) {
        L = std::max(0, H - m - h - s - (bh + s));
        if (L >= H / 4)
            break;
        s /= 2;
        m /= 2;
        bh = std::max(4, bh - s - 2);
        h = std::max(4, h - s - 1);
    }
    // The style decides: with W 200, a side of 9 and a button 80 wide, x is 60 when centred and
    // 111 at the right.
    const int x = style()->styleHint(QStyle::SH_ProgressDialog_CenterCancelButton, nullptr, this)
                      ? W / 2 - button.width() / 2
                      : W - side - button.width();
    m_cancel->setGeometry(x, H - m - bh, button.width(), bh);
    m_label->setGeometry(side, 0, W - 2 * side, L);
    m_bar->setGeometry(side, L + s, W - 2 * side, h);
    QDialog::resizeEvent(e);
}

UP_CheckUpdatesProgressDlg::UP_CheckUpdatesProgressDlg(QWidget* parent, bool startHidden)
    : UP_DownloadProgressDialogBase(parent, QObject::tr("Checking for Updates..."))
    , m_startHidden(startHidden)
{
    connect(&m_loader, &UP_UpdateLoader::updateAvailable, this, &UP_CheckUpdatesProgressDlg::onUpdateAvailable);
    connect(&m_loader, &UP_UpdateLoader::allReadmeLoaded, this, &UP_CheckUpdatesProgressDlg::onReadmeDownloaded);
    connect(&m_loader, &UP_UpdateLoader::progress, this, &UP_CheckUpdatesProgressDlg::onProgress);
    connect(this, &QDialog::finished, this, &UP_CheckUpdatesProgressDlg::onFinished);
}

int UP_CheckUpdatesProgressDlg::Start()
{
    if (!isCancelled()) {
        // A maximum of 0 shows a busy bar until the first progress report brings a total.
        bar()->setMaximum(0);
        bar()->setValue(0);
    }
    if (m_startHidden) {
        // exec() shows the dialog in any case, so a hidden start means placing it far off the
        // screen; the timer brings it back after 1.5 s.
        move(-10000, -10000);
        QTimer::singleShot(1500, this, &UP_CheckUpdatesProgressDlg::showIfNotFinished);
    }
    // The check must start inside exec()'s event loop. If it ended before exec(), the dialog would
    // open afterwards with nothing left to close it.
    QTimer::singleShot(0, this, &UP_CheckUpdatesProgressDlg::startCheckUpdate);
    return exec();
}

void UP_CheckUpdatesProgressDlg::startCheckUpdate()
{
    if (!m_loader.checkUpdate())
        reject();
}

void UP_CheckUpdatesProgressDlg::onUpdateAvailable(bool available)
{
    // An answer already on its way when the user cancelled must not turn the result into Accepted.
    if (isCancelled())
        return;
    if (!available) {
        done(QDialog::Accepted);
        return;
    }
    if (m_loader.availableUpdate().isValid()) {
        setLabelText(QObject::tr("Downloading Update Information..."));
        // If no change log can be loaded, the update is still offered: the dialog closes as
        // accepted without waiting for allReadmeLoaded.
        if (!m_loader.loadReadme())
            done(QDialog::Accepted);
    }
}

void UP_CheckUpdatesProgressDlg::onReadmeDownloaded()
{
    if (!isCancelled())
        done(QDialog::Accepted);
}

void UP_CheckUpdatesProgressDlg::onFinished(int)
{
    m_finished = true;
}

void UP_CheckUpdatesProgressDlg::showIfNotFinished()
{
    // The timer can fire after the check has ended while the dialog object still exists. It must
    // not move a closed dialog into view.
    if (isCancelled() || m_finished)
        return;
    // Centres over the parent: for a parent at x 100, 800 wide, and a dialog 200 wide, x is 100 +
    // 300 = 400.
    if (const QWidget* parent = parentWidget())
        move(parent->pos() + QPoint((parent->width() - width()) / 2, (parent->height() - height()) / 2));
    else
        move(0, 0);
}

void UP_CheckUpdatesProgressDlg::abort()
{
    m_loader.abort();
}

UP_DownloadProgressDlg::UP_DownloadProgressDlg(QWidget* parent, const QString& labelText)
    : UP_DownloadProgressDialogBase(parent, labelText)
{
    // accept() does not pass through reject(), so a finished download leaves the cancelled flag
    // unset.
    connect(&m_download, &UT_FileDownload::allFinished, this, &QDialog::accept);
    connect(&m_download, &UT_FileDownload::progress, this, &UP_DownloadProgressDlg::onProgress);
}

int UP_DownloadProgressDlg::download(const QUrl& url, const QString& fileName, UT_FileDownload::Acceptance accept)
{
    // Kept in members because start_download runs later, from the timer, and takes no arguments.
    m_url = url;
    m_fileName = fileName;
    m_accept = std::move(accept);
    if (!isCancelled()) {
        bar()->setMaximum(0);
        bar()->setValue(0);
    }
    QTimer::singleShot(0, this, &UP_DownloadProgressDlg::start_download);
    return exec();
}

void UP_DownloadProgressDlg::start_download()
{
    // -1 means that the download did not start; the dialog then closes as if cancelled.
    if (m_download.downloadUrl(m_url, m_fileName, m_accept) == -1)
        reject();
}

void UP_DownloadProgressDlg::abort()
{
    m_download.abort();
}

UP_UpdateAvailableDlg::UP_UpdateAvailableDlg(QWidget* parent, const UP_Update& update)
    : UI_DialogController(parent, "UP_UpdateAvailableDlg")
{
    LoadDialog("forms/UP_UpdateAvailableDlg.ui", parent);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    m_text = dialog->findChild<QTextEdit*>(QStringLiteral("changeLogTxt"));
    m_languages = dialog->findChild<QComboBox*>(QStringLiteral("langCombo"));
    m_autoCheck = dialog->findChild<QCheckBox*>(QStringLiteral("autoCheckUpdatesCkb"));
    if (m_text)
        m_text->setLineWrapMode(QTextEdit::NoWrap);
    // The label's text in the form serves as the pattern, and arg() puts the name in its place
    // marker. An unnamed update takes the product's own name.
    if (auto* title = dialog->findChild<QLabel*>(QStringLiteral("titleLabel")))
        title->setText(title->text().arg(
            update.name().isEmpty() ? UT_ConfigCore::GetInstance()->BuildProductNameTextForDisplay().ToQString()
                                    : update.name()));
    if (auto* version = dialog->findChild<QLabel*>(QStringLiteral("versionLabel"))) {
        if (update.version().isEmpty())
            version->hide();
        else
            version->setText(version->text().arg(update.version()));
    }
    const QString current = UT_LocaleManager::_currentLocale.shortName.ToQString();
    int chosen = -1;
    if (m_languages)
        m_languages->clear();
    for (const auto& [language, buffer] : update.readme()) {
        if (!buffer || buffer->data().isEmpty())
            continue;
        // Texts and combo rows are added in the same pass, and empty entries are skipped for both,
        // so a row number is also the index into m_texts.
        const int row = int(m_texts.size());
        // The current language wins wherever it stands; English counts only while nothing is
        // chosen. With en, fr and the locale fr, row 0 is chosen first and then replaced by row 1.
        if (language.compare(current, Qt::CaseInsensitive) == 0
            || (chosen < 0 && language.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0))
            chosen = row;
        if (m_languages)
            m_languages->addItem(language);
        const QByteArray bytes = buffer->data();
        // The text ends at the first zero byte, if there is one; what follows is not shown.
        const int end = bytes.indexOf('\0');
        m_texts.push_back(QString::fromUtf8(end < 0 ? bytes : bytes.left(end)));
    }
    if (m_texts.empty()) {
        if (auto* frame = dialog->findChild<QFrame*>(QStringLiteral("changeLogFrame")))
            frame->hide();
        dialog->setFixedSize(400, 120);
    } else {
        // Neither the current language nor English was found: the first text is shown.
        if (chosen < 0 || chosen >= int(m_texts.size()))
            chosen = 0;
        if (m_languages) {
            m_languages->setCurrentIndex(chosen);
            // With a single text there is nothing to choose, so the combo box is hidden and left
            // unconnected.
            if (m_texts.size() == 1)
                m_languages->hide();
            else
                connect(m_languages, QOverload<int>::of(&QComboBox::activated), this,
                        &UP_UpdateAvailableDlg::onLangChanged);
        }
    }
    if (auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelBtn")))
        connect(cancel, &QPushButton::clicked, this, &UP_UpdateAvailableDlg::onCancelPressed);
    if (auto* download = dialog->findChild<QPushButton*>(QStringLiteral("downloadBtn")))
        connect(download, &QPushButton::clicked, this, &UP_UpdateAvailableDlg::onDownloadPressed);
    if (m_autoCheck)
        m_autoCheck->setChecked(PR_Preferences::GetInstance()->checkUpdateAutomatically);
    // activated is sent only for a choice by the user, not by setCurrentIndex, so the first text
    // has to be put in here.
    if (!m_texts.empty())
        onLangChanged(chosen);
}

// Stores the check box however the dialog was closed, so declining the update still keeps a
// changed setting.
UP_UpdateAvailableDlg::~UP_UpdateAvailableDlg()
{
    if (m_autoCheck)
        PR_Preferences::GetInstance()->checkUpdateAutomatically = m_autoCheck->isChecked();
}

void UP_UpdateAvailableDlg::onLangChanged(int ndx)
{
    // The range test covers a combo box that reports no valid row, such as -1.
    if (m_text && ndx >= 0 && ndx < int(m_texts.size()))
        m_text->setPlainText(m_texts[std::size_t(ndx)]);
}

void UP_UpdateAvailableDlg::onDownloadPressed()
{
    // Ends Exec(), after which the caller goes on to the browser or the download.
    Accept();
}

void UP_UpdateAvailableDlg::onCancelPressed()
{
    Reject();
}
