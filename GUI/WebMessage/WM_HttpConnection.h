#pragma once

// WM_HttpConnection: the message loader's HTTP client. Every call queues a
// step and returns its id; the steps run one after another and each one's
// end is reported by requestFinished(id, error). Replies are taken as they
// come: redirects are not followed and the HTTP status is not an error, only
// a failed connection is. Codes of error() follow WM_Error's numbering.

#include <QObject>
#include <QString>

#include <deque>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

class WM_HttpConnection : public QObject
{
    Q_OBJECT

public:
    enum Error {
        NoError = 0,
        UnknownError = 1,
        HostNotFound = 2,
        ConnectionRefused = 3,
        UnexpectedClose = 4,
        InvalidResponseHeader = 5,
        WrongContentLength = 6,
        Aborted = 7,
    };

    explicit WM_HttpConnection(QObject* parent = nullptr);
    ~WM_HttpConnection() override;

    int setHost(const QString& host, quint16 port = 80);
    // A GET of the path (with its query, if any) from the current host; the
    // body goes to `to`, which must outlive the step.
    int get(const QString& target, QIODevice* to);
    Error error() const { return m_error; }

signals:
    void requestFinished(int id, bool error);

private:
    struct Step
    {
        int id = 0;
        bool setsHost = false;
        QString host;
        quint16 port = 80;
        QString target;
        QIODevice* to = nullptr;
    };

    void startNext();
    void onReplyFinished();

    QNetworkAccessManager* m_network = nullptr;
    std::deque<Step> m_steps;
    QNetworkReply* m_reply = nullptr;
    QString m_host;
    quint16 m_port = 80;
    Error m_error = NoError;
    int m_nextId = 1;
    bool m_scheduled = false;
};
