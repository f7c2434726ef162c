#pragma once

// PLD_PageServer: a folder served to the browser of this machine over
// loopback HTTP, for pages that browsers refuse to run from file: addresses
// (the SWF preview's player). It listens on 127.0.0.1 only, answers GET for
// plain files inside the folder and nothing else: a path that leaves the
// folder, names a folder or does not exist answers 404, another method 405.

#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

class PLD_PageServer : public QObject
{
    Q_OBJECT

public:
    explicit PLD_PageServer(QObject* parent = nullptr);
    ~PLD_PageServer() override;

    // Serves the folder (listening again when it was serving another);
    // false when the folder is missing or no port can be had.
    bool Serve(const QString& folder);
    void Stop();
    bool IsServing() const;
    quint16 Port() const;
    const QString& Folder() const { return m_root; }
    // The address of a file of the folder, given relative to it.
    QUrl AddressOf(const QString& relative) const;

    // The one server of the program (the SWF previews).
    static PLD_PageServer& Shared();

private:
    void OnConnection();
    void OnReadable(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body);
    // The file a request path names, or empty when it names none inside the folder.
    QString FileOf(const QByteArray& target) const;

    QTcpServer* m_server;
    QString m_root;
};
