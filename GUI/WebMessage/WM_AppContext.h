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
    virtual QString getLanguage() const = 0;
    virtual QString getWMResourcesFolder() const = 0;
    virtual QString getWMResourcesSubFolder() const = 0;
    virtual QString getPersistentPrefFolder() const = 0;
    virtual void openWebSite(const QString& url) = 0;
};
