#pragma once

// The update check's dialogs: the two small progress dialogs (asking the
// server, downloading the package) on one base, and the dialog that offers
// an update with its change log in the user's language.

#include "GUI/WebMessage/UP_UpdateLoader.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "Service/UtilitiesSrv/UT_FileDownload.h"

#include <QDialog>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

class UP_DownloadProgressDialogBase : public QDialog
{
    Q_OBJECT

public:
    UP_DownloadProgressDialogBase(QWidget* parent, const QString& labelText);

    bool isCancelled() const { return m_cancelled; }
    QProgressBar* bar() const { return m_bar; }
    QLabel* label() const { return m_label; }
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    void setLabelText(const QString& text);
    void reject() override;

protected slots:
    void onCanceled();
    void reject_delayed();
    void onProgress(qint64 done, qint64 total);
    void fixeSize();

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    virtual void abort() = 0;

private:
    QProgressBar* m_bar;
    QLabel* m_label;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};

class UP_CheckUpdatesProgressDlg : public UP_DownloadProgressDialogBase
{
    Q_OBJECT

public:
    UP_CheckUpdatesProgressDlg(QWidget* parent, bool startHidden);
    int Start();
    UP_UpdateLoader& loader() { return m_loader; }

protected slots:
    void startCheckUpdate();
    void onUpdateAvailable(bool available);
    void onReadmeDownloaded();
    void onFinished(int);
    void showIfNotFinished();

protected:
    void abort() override;

private:
    UP_UpdateLoader m_loader;
    bool m_startHidden;
    bool m_finished = false;
};

class UP_DownloadProgressDlg : public UP_DownloadProgressDialogBase
{
    Q_OBJECT

public:
    UP_DownloadProgressDlg(QWidget* parent, const QString& labelText);
    // The file is replaced only by a download that `accept` takes.
    int download(const QUrl& url, const QString& fileName, UT_FileDownload::Acceptance accept = {});

protected slots:
    void start_download();

protected:
    void abort() override;

private:
    UT_FileDownload m_download;
    QUrl m_url;
    QString m_fileName;
    UT_FileDownload::Acceptance m_accept;
};

class UP_UpdateAvailableDlg : public UI_DialogController
{
    Q_OBJECT

public:
    UP_UpdateAvailableDlg(QWidget* parent, const UP_Update& update);
    // Writes the automatic-check box into the preferences.
    ~UP_UpdateAvailableDlg() override;

    QComboBox* languages() const { return m_languages; }
    QTextEdit* changeLog() const { return m_text; }

protected slots:
    void onLangChanged(int ndx = 0);
    void onDownloadPressed();
    void onCancelPressed();

private:
    QTextEdit* m_text = nullptr;
    QComboBox* m_languages = nullptr;
    std::vector<QString> m_texts;
    QCheckBox* m_autoCheck = nullptr;
};
