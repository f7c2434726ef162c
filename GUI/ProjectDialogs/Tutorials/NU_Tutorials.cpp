/*
 * Turns the entries of an XML list into records ready to show, and keeps those that can be opened.
 * The list constructor settles the language and then parses; the parser collects raw entries and
 * makes records of them once the whole stream has been read without error. Making a record
 * resolves the variables in its target, finds an icon and picks a tooltip. The icon source and the
 * preferred languages are shared by the whole program and read while a list is built, so they must
 * be set beforehand and do not change existing lists.
 */
#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QStringList>
#include <QtDebug>

// Raised by the member initializer of each new private record, so the first id is 1. Copying a
// private record takes the id over and leaves the counter alone.
int NU_Tutorial_Private::idCounter = 0;

namespace {

// A static inside the function is built on first use, so the slot is ready even for a caller that
// runs during program start.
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

} // namespace

UT_String NU_Tutorial_Private::resolveVariables(const UT_String& input)
{
    QString text = input.ToQString();
    // Replaced in place, at each occurrence, and the text around it stays.
    if (text.contains(QLatin1String("$TUTO")))
        text.replace(QLatin1String("$TUTO"), RM_CoreResource::RM_TutorialPath().ToQString());
    // The mark is taken out and all the remaining text becomes one resource path: "$RESguide.pdf"
    // asks for "guide.pdf". A space after the mark stays part of the name.
    if (text.contains(QLatin1String("$RES"))) {
        text.remove(QLatin1String("$RES"));
        text = RM_CoreResource::RM_GetResourcePath(UT_String(text), true).ToQString();
    }
    // The help page replaces the whole text, so "see $HELP here" becomes just the path of the
    // page.
    if (text.contains(QLatin1String("$HELP")))
        text = RM_CoreResource::RM_GetResourcePath(UT_String("English.lproj/help/full/wwhelp.htm"), true).ToQString();
    return UT_String(text);
}

NU_Tutorial::NU_Tutorial()
    : d(std::make_unique<NU_Tutorial_Private>())
{}

// Takes the values as they are: no variables are resolved and the icon source is not asked.
// Delegating to the default constructor draws the id.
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

// The target is resolved first, because the icon source, the web address test and the default
// tooltip all use the resolved text.
NU_Tutorial::NU_Tutorial(const NU_TutorialEntry& entry)
    : NU_Tutorial()
{
    d->caption = UT_String(entry.caption);
    d->target = NU_Tutorial_Private::resolveVariables(UT_String(entry.target));
    d->application = UT_String(entry.application);
    if (entry.hasIcon) {
        QImage image(NU_Tutorial_Private::resolveVariables(UT_String(entry.icon)).ToQString());
        // Icons are stretched to 16 x 16 whatever their shape. A null image is left alone, since
        // scaling one makes Qt log a warning; the icon then stays null and the icon source is not
        // asked.
        if (!image.isNull() && image.size() != QSize(16, 16))
            image = image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        d->icon = QPixmap::fromImage(image);
    } else if (const IconSource& source = IconSourceSlot()) {
        const QPixmap icon = source(d->target.ToQString(), isTargetURL());
        if (!icon.isNull())
            d->icon = icon;
    }
    // An entry with a blank tooltip element gets an empty tooltip; the target stands in only when
    // the element is absent.
    d->tooltip = entry.hasTooltip ? UT_String(entry.tooltip.trimmed()) : d->target;
}

// QObject cannot be copied, so the base starts afresh and the object name, parent and connections
// stay behind. The private record is copied whole, with its id.
NU_Tutorial::NU_Tutorial(const NU_Tutorial& other)
    : QObject()
    , d(std::make_unique<NU_Tutorial_Private>(*other.d))
{}

// The id this record drew when it was made is overwritten by the other's.
NU_Tutorial& NU_Tutorial::operator=(const NU_Tutorial& other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

NU_Tutorial::~NU_Tutorial() = default;

// An empty function removes the source. Records made earlier keep the icons they have.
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
    // Fitted into 32 x 32 with its proportions kept: 64 x 48 becomes 32 x 24. A null pixmap is
    // returned as it is.
    return icon.isNull() ? icon : icon.scaled(32, 32, Qt::KeepAspectRatio, Qt::FastTransformation);
}

bool NU_Tutorial::isTargetURL() const
{
    const QString target = d->target.ToQString();
    return target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://"))
           || target.endsWith(QLatin1String("html")) || target.endsWith(QLatin1String("htm"));
}

// The extensions come from the configuration as one string, such as "qvpd;qvp;wdp".
bool NU_Tutorial::isTargetAppFile() const
{
    return PL_FileSpec(d->target).HasExtensionInList(
        UT_Config<GUT_ConfigGUI>::GetString(GUT_ConfigGUI::eTargetAppExtensions));
}

bool NU_Tutorial::isValid() const
{
    if (d->caption.empty())
        return false;
    // Addresses and pages ending in "html" or "htm" pass without a look at the disk.
    if (isTargetURL())
        return true;
    return !d->target.empty() && QFileInfo::exists(d->target.ToQString());
}

// Only the first language decides: "fr-FR" gives "fr", while German followed by French gives "en".
// An empty list yields an empty first entry and so "en".
UT_String NU_Tutorials::LanguageCode()
{
    const QStringList languages =
        PreferredLanguages().isEmpty() ? QLocale::system().uiLanguages() : PreferredLanguages();
    const QString first = languages.value(0);
    // The separator belongs to the prefix, so that a longer code such as "frr" is not taken for
    // French.
    const bool french = first == QLatin1String("French") || first == QLatin1String("fr")
                        || first.startsWith(QLatin1String("fr-")) || first.startsWith(QLatin1String("fr_"));
    return UT_String(french ? "fr" : "en");
}

void NU_Tutorials::SetPreferredLanguages(const QStringList& languages)
{
    PreferredLanguages() = languages;
}

NU_Tutorials::NU_Tutorials(const UT_String& xmlPath)
    : d(std::make_unique<NU_Tutorials_Private>())
{
    // Must precede parse, which matches the entries against it.
    d->language = LanguageCode();
    parse(xmlPath.ToQString());
}

NU_Tutorials::~NU_Tutorials() = default;

// On failure it returns before touching the title or the records, so the list stays empty and
// unnamed.
void NU_Tutorials::parse(const QString& path)
{
    // The entries are read straight from the stream; they count only once
    // the whole file has parsed.
    QByteArray bytes;
    QString why;
    QString name;
    std::vector<NU_TutorialEntry> entries;
    bool read = !path.isEmpty() && UT_XmlReader::ReadBytes(path, bytes, &why);
    if (read) {
        UT_XmlStream xml(bytes);
        const QString language = d->language.ToQString();
        while (xml.Next()) {
            if (xml.Token() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamReader& reader = xml.Reader();
            if (xml.Depth() == 1)
                name = reader.attributes().value(QLatin1String("name")).toString();
            // Depth 2 means a direct child of the root. A tutorial nested in a group is at depth 3
            // and is passed over.
            if (xml.Depth() != 2 || reader.qualifiedName() != QLatin1String("tutorial"))
                continue;
            const QStringRef lang = reader.attributes().value(QLatin1String("lang"));
            // A missing and an empty "lang" both fit every language. The match is settled before
            // ReadFields moves the reader past this element's attributes.
            const bool taken = lang.isEmpty() || lang == language;
            // The order here fixes the indices 0 to 4 used below.
            std::vector<UT_XmlField> fields{
                UT_XmlField(QStringLiteral("caption")), UT_XmlField(QStringLiteral("target")),
                UT_XmlField(QStringLiteral("application")), UT_XmlField(QStringLiteral("icon")),
                UT_XmlField(QStringLiteral("tooltip"), true)};
            if (!xml.ReadFields(fields))
                break;
            // Skipped only after its fields were read, so the stream already stands behind the
            // entry.
            if (!taken)
                continue;
            NU_TutorialEntry entry;
            entry.caption = fields[0].text;
            entry.target = fields[1].text;
            entry.application = fields[2].text;
            entry.icon = fields[3].text;
            entry.hasIcon = fields[3].found;
            entry.tooltip = fields[4].text;
            entry.hasTooltip = fields[4].found;
            entries.push_back(std::move(entry));
        }
        // The loop ends both at the end of the document and on an error; Ok tells the two apart.
        read = xml.Ok();
        if (!read)
            why = QStringLiteral("%1 in \"%2\"").arg(xml.Error(), path);
    }
    if (!read) {
        // The lists go on without this one; the log says which file failed.
        if (!path.isEmpty() && QFileInfo::exists(path))
            qWarning().noquote() << QStringLiteral("The add-on list cannot be read: %1").arg(why);
        return;
    }
    setObjectName(name);
    // With room for all entries, emplace_back never has to copy earlier records to a larger block.
    d->tutorials.reserve(entries.size());
    for (const NU_TutorialEntry& entry : entries) {
        d->tutorials.emplace_back(entry);
        // Validity depends on the resolved target, so the record is made first and dropped
        // afterwards. A dropped one has used up an id, which leaves a gap.
        if (!d->tutorials.back().isValid())
            d->tutorials.pop_back();
    }
}

// The records are filled in once, by the constructor, so the pointer holds as long as the list
// does.
const NU_Tutorial* NU_Tutorials::tutorial(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return &d->tutorials[std::size_t(index)];
}
