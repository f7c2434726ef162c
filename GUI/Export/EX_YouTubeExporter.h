#pragma once

// EX_YouTubeExporter: uploads an exported movie to the video-sharing
// service. It downloads the service's categories, asks for the account,
// title, description, category and tags in the login dialog, signs in and
// posts the movie with its metadata as one multipart request, streamed from
// the file. The service's addresses and developer key are the preferences
// "Web"/"YTSignInAddress", "YTCategoryAddress", "YTUploadAddress" and
// "YTDeveloperKey".

#include "GUI/Export/EX_WebExporter.h"
#include "Service/Export/EX_YouTubeProtocol.h"

#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class UI_DialogController;

class EX_YouTubeExporter : public EX_WebExporter
{
    Q_OBJECT

public:
    using Categories = EX_YouTubeProtocol::Category;

    // Starts the flow with the category download.
    explicit EX_YouTubeExporter(const PL_FileSpec& movie);
    ~EX_YouTubeExporter() override;

    const std::vector<Categories>& GetCategories() const { return m_categories; }
    static QString Address(const char* key, const char* fallback);

public slots:
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnUploadProgress(qint64 sent, qint64 total) override;
    void OnRememberChanged(int state);
    void OnFinished();

protected:
    QDialog* GetLoginDialog() override;
    void Authenticate() override;
    void UploadVideo() override;
    QByteArray BuildHeader() override;
    QByteArray BuildFooter() override;
    bool ValidateInfo() override;
    void DisconnectAll() override {}
    // The category list, the first request, finding no site (no network,
    // no answer) is told as such, once: the sign-in is not asked for.
    QString FailureText(QNetworkReply* reply, QNetworkReply::NetworkError error) override;

private:
    void FillCategoriesList();
    void ExtractCategories(const QByteArray& body);
    static QString GetLang();

    std::vector<Categories> m_categories;
    // The host the category list was asked of, when that request failed
    // on the way (no network, no answer): no upload can then go.
    QString m_unreachable;
    std::unique_ptr<GUT_ProgressWnd> m_categoriesProgress;
    std::unique_ptr<UI_DialogController> m_login;
    QLineEdit* m_account = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_remember = nullptr;
    QComboBox* m_category = nullptr;
    QLineEdit* m_tags = nullptr;
    QByteArray m_serviceUser;
    QPointer<QNetworkReply> m_upload;
};
