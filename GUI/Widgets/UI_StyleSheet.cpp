/*
 * Loads skin style sheets from disk, reads the metadata block inside their text, expands their
 * placeholders and puts one in force on the application. Construction does all the reading, so
 * later calls work from the kept text and never open the file again. Placeholders in the text stay
 * raw until an expanded copy is asked for, while those in metadata values are replaced during
 * parsing. Applying a sheet ends either in the application's own style or in an application style
 * sheet, and each route clears what the other left behind. The list builder makes a sheet of each
 * file it finds and filters on its metadata.
 */
#include "GUI/Widgets/UI_StyleSheet.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include <QApplication>
#include <QDir>
#include <QXmlStreamReader>
#include <QFile>
#include <QFileInfo>
#include <QStyle>
#include <QWidget>
#include <QtDebug>

namespace {

const QString kImages = QStringLiteral("$$$IMAGES$$$");
// Matched exactly, case included: an opening tag with a space or an attribute in it is not found.
const QString kMetaOpen = QStringLiteral("<CVN_METADATA>");
const QString kMetaClose = QStringLiteral("</CVN_METADATA>");
const QString kImageOpen = QStringLiteral("<image>");
const QString kImageClose = QStringLiteral("</image>");

} // namespace

UI_StyleSheet::UI_StyleSheet(const PL_FileSpec& file)
{
    const QString path = file.GetFilePath().ToQString();
    QString folder = path;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = folder.lastIndexOf(QLatin1Char('/'));
    // The trailing slash stays, so names can be appended directly: "skins\dark\a.qss" gives
    // "skins/dark/". A bare file name gives an empty folder.
    m_folder = UT_String(slash < 0 ? QString() : folder.left(slash + 1));
    m_fileName = file.GetName(true);

    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        m_text = UT_String(QString::fromLatin1(f.readAll()));
    // Needs the folder and file name set above: the images path and the warnings are built from
    // them.
    LoadMetaData(m_text);
    const UT_String title = meta(UT_String("Name"));
    m_name = title.empty() ? m_fileName : title;
    m_valid = true;
}

UT_String UI_StyleSheet::ImagesFolder() const
{
    QString images = m_folder.ToQString() + QStringLiteral("images");
    images.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return UT_String(images);
}

// An empty result means the key is absent, since parsing drops entries with an empty value.
UT_String UI_StyleSheet::meta(const UT_String& key) const
{
    auto it = m_metadata.find(key);
    return it == m_metadata.end() ? UT_String() : it->second;
}

UT_String UI_StyleSheet::path(bool withFile) const
{
    return withFile ? m_folder + m_fileName : m_folder;
}

void UI_StyleSheet::LoadMetaData(const UT_String& text)
{
    m_metadata.clear();
    const QString images = ImagesFolder().ToQString();
    const QString source = text.ToQString();
    const int open = source.indexOf(kMetaOpen);
    if (open < 0)
        return;
    const QString file = (m_folder + m_fileName).ToQString();
    const int close = source.indexOf(kMetaClose, open);
    if (close < 0) {
        qWarning().noquote() << QStringLiteral("The style sheet's metadata is cut short in \"%1\"").arg(file);
        return;
    }
    // Both tags are kept, as the reader needs one closed root element and would fail on the style
    // rules after it. With the tags at 10 and 50, 50 + 15 - 10 = 55 characters are taken.
    const QString block = source.mid(open, close + kMetaClose.size() - open);

    // QDomDocument keeps nothing of a document that is not well-formed; the
    // stream reader keeps the entries before the fault.
    QXmlStreamReader reader(block);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // The block's root is depth 1, so only its direct children count; a META nested deeper
            // is passed over.
            if (depth == 2 && reader.name() == QLatin1String("META")) {
                const QXmlStreamAttributes attributes = reader.attributes();
                const QString key = attributes.value(QLatin1String("name")).toString();
                QString value = attributes.value(QLatin1String("content")).toString();
                if (!key.isEmpty() && !value.isEmpty()) {
                    value.replace(kImages, images);
                    // A repeated name overwrites the earlier entry.
                    m_metadata[UT_String(key)] = UT_String(value);
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (reader.hasError())
        qWarning().noquote() << QStringLiteral("The style sheet's metadata is damaged (%1 at line %2) in \"%3\"")
                                    .arg(reader.errorString())
                                    .arg(reader.lineNumber())
                                    .arg(file);
}

UT_String UI_StyleSheet::content(bool expanded) const
{
    if (!expanded)
        return m_text;
    QString text = m_text.ToQString();
    text.replace(kImages, ImagesFolder().ToQString());
    const UT_SkinsManager* skins = UT_SkinsManager::GetInstance();
    int from = 0;
    for (;;) {
        const int open = text.indexOf(kImageOpen, from);
        if (open < 0)
            break;
        const int nameStart = open + kImageOpen.size();
        const int close = text.indexOf(kImageClose, nameStart);
        // A tag left unclosed ends the expansion and stays in the text as written.
        if (close < 0)
            break;
        const QString path = skins->GetResource(text.mid(nameStart, close - nameStart));
        text.replace(open, close + kImageClose.size() - open, path);
        // Goes on after the inserted path, so the path itself is not searched for tags. With a tag
        // at 20 and a 12-character path, the search resumes at 32.
        from = open + path.size();
    }
    return UT_String(text);
}

void UI_StyleSheet::applyOn(QApplication* application) const
{
    if (!application)
        return;
    const QString text = content(true).ToQString();
    UI_QuorvaneStyle* style = UI_QuorvaneStyle::OfApplication();
    // A sheet of looks the application's style draws itself is given to the
    // style: an application sheet, however small, puts a style-sheet style
    // over every widget.
    UI_QuorvaneStyle::SkinLook look;
    const bool drawn = style && UI_QuorvaneStyle::ReadSkinLook(text, look);
    // Passed on below even when the sheet is applied as text, so that an earlier skin's drawn look
    // does not linger.
    if (!drawn)
        look = UI_QuorvaneStyle::SkinLook();
    // The sheet in force already: setting it again would only unpolish and
    // polish every widget anew.
    const QString sheet = drawn ? QString() : text;
    if (sheet != application->styleSheet()) {
        // Null when none of the application's windows is active; otherwise painting is held back
        // until the new sheet is set.
        QWidget* active = QApplication::activeWindow();
        if (active)
            active->setUpdatesEnabled(false);
        QApplication::style()->unpolish(application);
        application->setStyleSheet(sheet);
        if (active)
            active->setUpdatesEnabled(true);
    }
    if (style)
        style->SetSkinLook(look);
}

// Appends to the list without clearing it, in whatever order the file system gives, and looks
// exactly one folder level down.
void UI_StyleSheetEditor::GetStyleSheetList(std::list<UI_StyleSheet>& list)
{
    const QDir styles(RM_CoreResource::RM_StyleSheetPath().ToQString());
    if (!styles.exists())
        return;
    const QFileInfoList folders =
        styles.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& folder : folders) {
        const QDir sub(folder.absoluteFilePath());
        if (!folder.isExecutable() || !sub.isReadable())
            continue;
        const QFileInfoList sheets =
            sub.entryInfoList(QStringList{QStringLiteral("*.qss")}, QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
        for (const QFileInfo& file : sheets) {
            UI_StyleSheet sheet(PL_FileSpec(UT_String(sub.absolutePath() + QLatin1Char('/') + file.fileName())));
            const UT_String platform = sheet.meta(UT_String("Platform"));
            // A sheet that names no platform is taken; one naming anything but "mac" is left out.
            if (sheet.IsValid() && (platform.empty() || platform == UT_String("mac")))
                list.push_back(sheet);
        }
    }
}
