#pragma once

// WM_AppContext: what the web-message provider asks the application: who is
// asking (product, version, build, language), where the shipped and the
// saved messages lie, and how an address is opened.

#include <QString>

class WM_AppContext
{
public:
    virtual ~WM_AppContext() = default;
    virtual QString getWebAppID() const = 0;
    virtual QString getAppVersion() const = 0;
    virtual QString getAppBuildNumber() const = 0;
    virtual QString getLanguage() const { return QStringLiteral("en"); }
    virtual QString getWMResourcesFolder() const = 0;
    // A folder inside the resources folder whose files win over its own.
    virtual QString getWMResourcesSubFolder() const = 0;
    // Kept between runs; the saved messages live in its "wmessage" folder.
    virtual QString getPersistentPrefFolder() const = 0;
    virtual void openWebSite(const QString& url) = 0;
};

// The listener of a context hears of each new message of it that arrived
// whole, picture included; the message stays the provider's.
class WM_MsgListener
{
public:
    virtual void OnMessageReady(class WM_WebMessage* message) = 0;

protected:
    ~WM_MsgListener() = default;
};
