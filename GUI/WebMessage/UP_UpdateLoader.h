#pragma once

// UP_UpdateLoader: the update check's network side. It asks the update
// server whether a newer build exists for this one, keeps the first update
// of the reply that applies, and fetches that update's change logs.

#include "GUI/WebMessage/UP_Update.h"

#include <QObject>

#include <memory>

class UP_UpdateLoaderPrivate;

class UP_UpdateLoader : public QObject
{
    Q_OBJECT

public:
    UP_UpdateLoader();
    ~UP_UpdateLoader() override;

    // False when nothing could be sent (no update server in this build, or
    // an address the download service refuses).
    bool checkUpdate();
    bool loadReadme();
    void abort();
    const UP_Update& availableUpdate() const;
    // Why the last check could not ask or could not read the server's
    // answer, in the user's words; empty when it got an answer.
    const QString& failure() const;

    // The request's address, the server's base followed by the program's
    // name, version and build.
    static QString RequestUrl();
    // Tests point the check at the loopback server; empty restores the
    // build's own server.
    static void SetBaseUrlForTesting(const QString& base);

signals:
    void updateAvailable(bool available);
    void allReadmeLoaded();
    void progress(qint64 done, qint64 total);

protected slots:
    void onRequestFinished(int id, bool error);

private:
    std::unique_ptr<UP_UpdateLoaderPrivate> d;
};
