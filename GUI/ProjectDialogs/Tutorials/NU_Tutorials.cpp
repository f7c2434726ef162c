#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QDomElement>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QStringList>
#include <QTextStream>
#include <QtDebug>

int NU_Tutorial_Private::idCounter = 0;

namespace {

NU_Tutorial::IconSource& IconSourceSlot()
{
    static NU_Tutorial::IconSource source;
    return source;
}

QStringList& PreferredLanguages()
{
    static QStringList languages;
    return languages;
}

QString FirstText(const QDomElement& element, const char* tag, bool* found = nullptr)
{
    const QDomNodeList nodes = element.elementsByTagName(QString::fromLatin1(tag));
    if (found)
        *found = !nodes.isEmpty();
    return nodes.isEmpty() ? QString() : nodes.at(0).toElement().text();
}

} // namespace

UT_String NU_Tutorial_Private::resolveVariables(const UT_String& input)
{
    QString text = input.ToQString();
    if (text.contains(QLatin1String("$TUTO")))
        text.replace(QLatin1String("$TUTO"), RM_CoreResource::RM_TutorialPath().ToQString());
    if (text.contains(QLatin1String("$RES"))) {
        text.remove(QLatin1String("$RES"));
        text = RM_CoreResource::RM_GetResourcePath(UT_String(text), true).ToQString();
    }
    if (text.contains(QLatin1String("$HELP")))
        text = RM_CoreResource::RM_GetResourcePath(UT_String("English.lproj/help/full/wwhelp.htm"), true).ToQString();
    return UT_String(text);
}

NU_Tutorial::NU_Tutorial()
    : d(std::make_unique<NU_Tutorial_Private>())
{}

NU_Tutorial::NU_Tutorial(const UT_String& caption, const UT_String& target, const UT_String& tooltip,
                         const UT_String& application, const QPixmap& icon, const bool& onCloud)
    : NU_Tutorial()
{
    d->caption = caption;
    d->target = target;
    d->tooltip = tooltip;
    d->application = application;
    d->icon = icon;
    d->onCloud = onCloud;
}

NU_Tutorial::NU_Tutorial(const QDomElement& element)
    : NU_Tutorial()
{
    d->caption = UT_String(FirstText(element, "caption"));
    d->target = NU_Tutorial_Private::resolveVariables(UT_String(FirstText(element, "target")));
    d->application = UT_String(FirstText(element, "application"));
    bool hasIcon = false;
    const QString iconText = FirstText(element, "icon", &hasIcon);
    if (hasIcon) {
        QImage image(NU_Tutorial_Private::resolveVariables(UT_String(iconText)).ToQString());
        if (!image.isNull() && image.size() != QSize(16, 16))
            image = image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        d->icon = QPixmap::fromImage(image);
    } else if (const IconSource& source = IconSourceSlot()) {
        const QPixmap icon = source(d->target.ToQString(), isTargetURL());
        if (!icon.isNull())
            d->icon = icon;
    }
    const QDomNodeList tips = element.elementsByTagName(QStringLiteral("tooltip"));
    if (tips.isEmpty()) {
        d->tooltip = d->target;
    } else {
        QString markup;
        QTextStream stream(&markup);
        for (QDomNode child = tips.at(0).firstChild(); !child.isNull(); child = child.nextSibling())
            child.save(stream, -1);
        stream.flush();
        d->tooltip = UT_String(markup.trimmed());
    }
}

NU_Tutorial::NU_Tutorial(const NU_Tutorial& other)
    : QObject()
    , d(std::make_unique<NU_Tutorial_Private>(*other.d))
{}

NU_Tutorial& NU_Tutorial::operator=(const NU_Tutorial& other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

NU_Tutorial::~NU_Tutorial() = default;

void NU_Tutorial::SetIconSource(IconSource source)
{
    IconSourceSlot() = std::move(source);
}

bool NU_Tutorial::HasIconSource()
{
    return bool(IconSourceSlot());
}

QPixmap NU_Tutorial::iconOnIcloud() const
{
    if (!UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eCloudStateIcons, true))
        return QPixmap();
    const char* name = d->onCloud ? "Styles/Classic.skin/usual/cloud.png" : "Styles/Classic.skin/usual/comp.png";
    const QPixmap icon(RM_CoreResource::RM_GetResourcePath(UT_String(name), true).ToQString());
    return icon.isNull() ? icon : icon.scaled(32, 32, Qt::KeepAspectRatio, Qt::FastTransformation);
}

bool NU_Tutorial::isTargetURL() const
{
    const QString target = d->target.ToQString();
    return target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://"))
        || target.endsWith(QLatin1String("html")) || target.endsWith(QLatin1String("htm"));
}

bool NU_Tutorial::isTargetAppFile() const
{
    return PL_FileSpec(d->target).HasExtensionInList(
        UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eTargetAppExtensions));
}

bool NU_Tutorial::isValid() const
{
    if (d->caption.empty())
        return false;
    if (isTargetURL())
        return true;
    return !d->target.empty() && QFileInfo::exists(d->target.ToQString());
}

UT_String NU_Tutorials::LanguageCode()
{
    const QStringList languages =
        PreferredLanguages().isEmpty() ? QLocale::system().uiLanguages() : PreferredLanguages();
    const QString first = languages.value(0);
    const bool french = first == QLatin1String("French") || first == QLatin1String("fr")
                     || first.startsWith(QLatin1String("fr-")) || first.startsWith(QLatin1String("fr_"));
    return UT_String(french ? "fr" : "en");
}

void NU_Tutorials::SetPreferredLanguages(const QStringList& languages)
{
    PreferredLanguages() = languages;
}

NU_Tutorials::NU_Tutorials(const UT_String& xmlPath)
    : m_language(LanguageCode())
{
    parse(xmlPath.ToQString());
}

NU_Tutorials::~NU_Tutorials() = default;

void NU_Tutorials::parse(const QString& path)
{
    QDomDocument document;
    QString why;
    if (path.isEmpty() || !UT_XmlReader::ReadFile(path, document, &why)) {
        // The lists go on without this one; the log says which file failed.
        if (!path.isEmpty() && QFileInfo::exists(path))
            qWarning().noquote() << QStringLiteral("The add-on list cannot be read: %1").arg(why);
        return;
    }
    const QDomElement root = document.documentElement();
    setObjectName(root.attribute(QStringLiteral("name")));
    const QString language = m_language.ToQString();
    for (QDomElement entry = root.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
        if (entry.tagName() != QLatin1String("tutorial"))
            continue;
        const QString lang = entry.attribute(QStringLiteral("lang"));
        if (!lang.isEmpty() && lang != language)
            continue;
        m_tutorials.emplace_back(entry);
        if (!m_tutorials.back().isValid())
            m_tutorials.pop_back();
    }
}

const NU_Tutorial* NU_Tutorials::tutorial(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return &m_tutorials[std::size_t(index)];
}
