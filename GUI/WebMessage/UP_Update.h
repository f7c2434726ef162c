#pragma once

// UP_Update: one update the update server offers (name, version, this
// platform's package, a change log per language) with the condition that
// says which installed program it applies to; isValid() decides both.

#include <QBuffer>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>

class QDomElement;

class UP_UpdatePrivate;

class UP_Update
{
public:
    // The word a package's "platform" names for this program.
    static const QString kPlatform;

    UP_Update();
    explicit UP_Update(const QDomElement& update);
    virtual ~UP_Update();
    UP_Update(const UP_Update&) = delete;
    // An independent copy: the change-log texts get buffers of their own.
    UP_Update& operator=(const UP_Update& other);

    const QString& name() const;
    const QString& version() const;
    const QUrl& packageUrl() const;
    const QString& packageName() const;
    const std::map<QString, QUrl>& readmeUrl() const;
    // Filled by the loader; the record owns the buffers.
    std::map<QString, QBuffer*>& readme() const;
    bool openInBrowser() const;
    // The package's checksum when the server gives one ("sha256"), in hex.
    const QString& sha256() const;
    bool isValid() const;

private:
    std::unique_ptr<UP_UpdatePrivate> d;
};
