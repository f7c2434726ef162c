#pragma once

// UT_SkinsManager: the installed skins (folders "<name>.skin" of the styles
// folder, each described by its "info.xml") and the current skin and
// language, through which resource names resolve to files.

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

class UT_SkinsManager
{
public:
    struct SkinsLocalizedName
    {
        QString localizedName;
        QString lang;
    };
    struct LanguageFolders
    {
        QString lang;
        QString folder;
    };
    struct LocaleSkinsInfo
    {
        QString name;  // the skin's folder name, with ".skin"
        int index = 0; // from 1, in the order the skins were found
        QList<SkinsLocalizedName> localizedNames;
        QList<LanguageFolders> languageFolders;
    };

    static UT_SkinsManager* GetInstance();

    // Scans the styles folder; the first skin found becomes current.
    void Initialize();
    void GetLocalizedSkins();
    static bool LoadSkinInfo(const QString& path, LocaleSkinsInfo& info);

    QString GetSkinName(unsigned long index) const;
    // Copies the first skin named name (any case, with or without its
    // folder's ".skin") into info; false and info untouched when there is
    // none.
    bool GetSkin(QString name, LocaleSkinsInfo& info) const;
    // A skin's name without its folder's ".skin": the name the preferences
    // keep and the style sheets are named after ("Classic.skin" → "Classic").
    static QString BareName(const QString& name);
    // The language code to use for lang, matched against every skin's
    // language codes and folder names; "en" when nothing matches.
    QString GetLang(QString lang) const;
    void SetCurrentLocale(QString skin, QString lang);
    QString GetCurrentLangFolder(const QString& lang) const;

    // The file to use for a resource name, by skin and language, falling
    // back to the default skin; the styles folder when there is none.
    QString GetResource(const QString& name) const;
    QPixmap LoadPixmap(const QString& name) const;
    QImage LoadImage(const QString& name) const;

    // The styles folder: the resource folder's "Styles".
    static QString StylesFolder();

    const LocaleSkinsInfo& CurrentSkin() const { return m_currentSkin; }
    const QList<LocaleSkinsInfo>& Skins() const { return m_skins; }
    const QString& CurrentLang() const { return m_currentLang; }

    UT_SkinsManager() = default;

private:
    LocaleSkinsInfo m_currentSkin;
    QList<LocaleSkinsInfo> m_skins;
    QString m_currentLang = QStringLiteral("en");

    static UT_SkinsManager* _instance;
};
