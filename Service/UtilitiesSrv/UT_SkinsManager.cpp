/*
 * Finds the installed skins on disk and turns resource names into file paths for the current skin
 * and language. Initialize must run before SetCurrentLocale can choose anything, because both the
 * skin and the language are matched against the scanned list. GetResource then builds an ordered
 * list of candidate paths and takes the first that exists, and the two image loaders read whatever
 * path it returns. The current skin is held as a copy, so a later scan of the folder does not
 * alter it.
 */
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ImageFile.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

UT_SkinsManager* UT_SkinsManager::_instance = nullptr;

namespace {

const QString kSeparator = QStringLiteral("/");

// fromUtf16 copies the units, so the result outlives the local folder string. The length is passed
// because it takes the place of a search for a terminating zero.
QString skinsResourceFolder()
{
    const std::u16string folder = PLT_Bundle::ResourceFolder();
    return QString::fromUtf16(folder.data(), int(folder.size()));
}

// The skin resources fall back to when the current skin lacks them.
QString defaultSkin()
{
    return UT_CoreConfig::GetString(UT_ConfigCore::eDefaultSkin).ToQString();
}

// A missing child gives a null element, whose attribute reads as an empty string, so callers get
// "" both for an absent tag and for an absent value.
QString childValue(const QDomElement& parent, const char* tag)
{
    return parent.firstChildElement(QLatin1String(tag)).attribute(QStringLiteral("value"));
}

} // namespace

UT_SkinsManager* UT_SkinsManager::GetInstance()
{
    if (!_instance)
        _instance = new UT_SkinsManager();
    return _instance;
}

QString UT_SkinsManager::StylesFolder()
{
    return skinsResourceFolder() + kSeparator + QStringLiteral("Styles");
}

// When the scan finds no skin, the current skin keeps its previous value, which is an empty record
// on the first run.
void UT_SkinsManager::Initialize()
{
    GetLocalizedSkins();
    if (!m_skins.isEmpty())
        m_currentSkin = m_skins.front();
}

void UT_SkinsManager::GetLocalizedSkins()
{
    const QDir styles(StylesFolder());
    const QStringList entries =
        styles.entryList(QStringList{QStringLiteral("*.skin")}, QDir::Dirs | QDir::NoDotAndDotDot);
    m_skins.clear();
    int counter = 1;
    for (const QString& entry : entries) {
        // cd() changes the object it is called on, so a copy is moved and styles stays the base
        // for the next entry.
        QDir folder = styles;
        if (!folder.cd(entry))
            continue;
        LocaleSkinsInfo info;
        if (!LoadSkinInfo(folder.filePath(QStringLiteral("info.xml")), info))
            continue;
        info.name = entry;
        // Counted only after the description loads, so the numbers have no gaps: with three
        // folders of which the second is rejected, the list holds 1 and 2.
        info.index = counter++;
        m_skins.append(info);
    }
}

// Entries are appended to info, so the caller passes a fresh record. The root element must be
// "def-skin"; otherwise the folder is not listed.
bool UT_SkinsManager::LoadSkinInfo(const QString& path, LocaleSkinsInfo& info)
{
    QDomDocument document;
    QString why;
    if (!UT_XmlReader::ReadFile(path, document, &why)) {
        // A skin folder without its description is no skin; a damaged one is
        // worth a word, since its skin vanishes from the list.
        if (QFile::exists(path))
            qWarning().noquote() << QStringLiteral("The skin description cannot be read: %1").arg(why);
        return false;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("def-skin"))
        return false;
    for (QDomElement local = root.firstChildElement(QStringLiteral("local")); !local.isNull();
         local = local.nextSiblingElement(QStringLiteral("local"))) {
        const QString lang = childValue(local, "lang");
        info.languageFolders.append({lang, childValue(local, "folder")});
        // The field order differs from the line above: here the text comes first and the language
        // second. Both lists grow together, so equal positions describe the same "local" element.
        info.localizedNames.append({childValue(local, "localized"), lang});
    }
    return true;
}

QString UT_SkinsManager::GetSkinName(unsigned long index) const
{
    // The sign is checked before the cast, since a negative index would turn into a huge unsigned
    // number. Numbering starts at 1, so asking for 0 finds nothing and gives a null string.
    for (const LocaleSkinsInfo& skin : m_skins)
        if (skin.index >= 0 && static_cast<unsigned long>(skin.index) == index)
            return skin.name;
    return QString();
}

QString UT_SkinsManager::BareName(const QString& name)
{
    static const QString suffix = QStringLiteral(".skin");
    return name.endsWith(suffix, Qt::CaseInsensitive) ? name.left(name.size() - suffix.size()) : name;
}

bool UT_SkinsManager::GetSkin(QString name, LocaleSkinsInfo& info) const
{
    // The preferences name a skin without its ".skin" (the shipped default
    // is "Default_mac"); earlier versions stored the folder name.
    const QString wanted = BareName(name);
    for (const LocaleSkinsInfo& skin : m_skins) {
        // An empty name matches no skin. Both sides lose their suffix first, so "classic" finds
        // "Classic.skin".
        if (!wanted.isEmpty() && BareName(skin.name).compare(wanted, Qt::CaseInsensitive) == 0) {
            info = skin;
            return true;
        }
    }
    return false;
}

QString UT_SkinsManager::GetLang(QString lang) const
{
    QString result = QStringLiteral("en");
    // The loops do not stop at a match, so the last one in list order decides. A folder name is
    // accepted as well as a code, but the code is what is returned, in the spelling of the skin's
    // description.
    for (const LocaleSkinsInfo& skin : m_skins)
        for (const LanguageFolders& entry : skin.languageFolders)
            if (lang.compare(entry.lang, Qt::CaseInsensitive) == 0
                || lang.compare(entry.folder, Qt::CaseInsensitive) == 0)
                result = entry.lang;
    return result;
}

void UT_SkinsManager::SetCurrentLocale(QString skin, QString lang)
{
    m_currentLang = GetLang(lang);
    // The result is ignored on purpose of the flow: an unknown skin name leaves the current skin
    // in place, while the language above has already changed.
    GetSkin(skin, m_currentSkin);
}

QString UT_SkinsManager::GetCurrentLangFolder(const QString& lang) const
{
    for (const LanguageFolders& entry : m_currentSkin.languageFolders)
        if (entry.lang.compare(lang, Qt::CaseInsensitive) == 0)
            return entry.folder;
    return QString();
}

QString UT_SkinsManager::GetResource(const QString& name) const
{
    const QString styles = StylesFolder();
    // The styles folder is the answer for an empty name or when no candidate exists, so callers
    // cannot detect a missing resource by an empty path.
    QString result = styles;
    if (!name.isEmpty()) {
        const QString& skin = m_currentSkin.name;
        const QString langFolder = GetCurrentLangFolder(m_currentLang);
        const QString fallback = defaultSkin();

        // Plain concatenation: an empty part leaves a doubled separator.
        QStringList candidates;
        // Order is priority: the current language's folder first, then the skin's own folder.
        // Without a language folder the first path has "//" in it and names the same file as the
        // second.
        candidates << styles + kSeparator + skin + kSeparator + langFolder + kSeparator + name
                   << styles + kSeparator + skin + kSeparator + name;
        // Before leaving the skin, its other languages are tried, so a picture in another language
        // of this skin wins over one from the default skin.
        for (const LanguageFolders& entry : m_currentSkin.languageFolders)
            candidates << styles + kSeparator + skin + kSeparator + GetCurrentLangFolder(entry.lang) + kSeparator
                              + name;
        candidates << styles + kSeparator + fallback + kSeparator + langFolder + kSeparator + name
                   << styles + kSeparator + fallback + kSeparator + name;
        for (const QString& candidate : qAsConst(candidates)) {
            if (QFileInfo::exists(candidate)) {
                result = candidate;
                break;
            }
        }
    }
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QPixmap UT_SkinsManager::LoadPixmap(const QString& name) const
{
    return UT_ReadPixmapFile(GetResource(name));
}

QImage UT_SkinsManager::LoadImage(const QString& name) const
{
    return UT_ReadImageFile(GetResource(name));
}
