#pragma once

// KLV_Localizer: the one process-wide provider of texts, resource paths and
// help texts for the widget framework. The base answers every question with
// the key it is given, so the framework works without translations; the
// application registers its own localiser at start-up.

#include <QString>

class KLV_Localizer
{
public:
    virtual ~KLV_Localizer();

    // The user-visible text of a text key.
    virtual QString GetString(const QString& key) const;
    // The full path of a resource file; empty means there is no such resource.
    virtual QString GetResourcePath(const QString& name) const;
    // The help text of a key, used as tool tip.
    virtual QString GetHelpString(const QString& key) const;

    // Installs `localizer` and takes ownership of it; the one installed
    // before is destroyed. A null pointer uninstalls the current one.
    static void Register(KLV_Localizer* localizer);
    // The installed localiser; installs an identity localiser when there is none.
    static KLV_Localizer* Instance();

private:
    static KLV_Localizer* _instance;
};
