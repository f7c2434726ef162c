#include "GUI/Widgets/KLV_StyleFactory.h"

#include "GUI/Widgets/KLV_Localizer.h"
#include "GUI/Widgets/KLV_Style.h"
#include "Service/UtilitiesSrv/UT_ImageFile.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <QPixmap>

#include <map>
#include <memory>

namespace {

struct StyleTable
{
    bool loaded = false;
    std::map<QString, std::unique_ptr<KLV_Style>> styles;
};

// Never destroyed with the other statics: the application object, whose
// end empties the table, may itself outlive them.
StyleTable& table()
{
    static StyleTable* const instance = new StyleTable;
    return *instance;
}

void releaseAtExit()
{
    // The stored styles hold pixmaps, which must go before the application object.
    KLV_StyleFactory::Reset();
}

// The file a resource name stands for: the localiser's path, taken from the
// style file's folder when it is relative. The process's current folder is
// never changed, since other threads rely on it.
QString resolve(const QString& name, const QDir& folder)
{
    const QString path = KLV_Localizer::Instance()->GetResourcePath(name);
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    return folder.filePath(path);
}

} // namespace

bool KLV_StyleFactory::loadStyles(const QString& path)
{
    StyleTable& t = table();
    t.loaded = true;
    if (path.isEmpty())
        return false;

    QDomDocument document;
    QString why;
    if (!UT_XmlReader::ReadFile(path, document, &why)) {
        if (QFile::exists(path))
            qWarning().noquote() << QStringLiteral("The style file cannot be read: %1").arg(why);
        return false;
    }
    if (QCoreApplication::instance()) {
        static const bool registered = (qAddPostRoutine(releaseAtExit), true);
        (void)registered;
    }

    const QDir folder = QFileInfo(path).absoluteDir();
    const QDomElement root = document.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isComment() || node.nodeName() != QLatin1String("style"))
            continue;
        const QDomElement element = node.toElement();
        if (!element.hasAttribute(QStringLiteral("name")))
            continue;

        auto image = [&](const char* attribute) { return resolve(element.attribute(attribute), folder); };
        auto text = [&](const char* attribute) { return element.attribute(attribute); };
        const bool noFocus = text("nofocus") == QLatin1String("true") || (text("focus") == QLatin1String("false"));
        auto style = std::make_unique<KLV_Style>(
            image("top_left"), image("top"), image("top_right"), image("left"), image("right"), image("bottom_left"),
            image("bottom"), image("bottom_right"), image("up"), image("down"), image("mask"), text("fill_color"),
            text("fill_color_alt"), text("text_color"), text("text_color_alt"), noFocus);

        // Every attribute is also kept by name: as an image when its value
        // names a readable image file, as text otherwise.
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            const QString file = resolve(attribute.value(), folder);
            // Only plain files are probed: a device or pipe would block the read.
            if (!file.isEmpty() && QFileInfo(file).isFile() && UT_IsImageFile(file))
                style->addImageAttribute(attribute.name(), new QPixmap(UT_ReadPixmapFile(file)));
            else
                style->addAttribute(attribute.name(), attribute.value());
        }

        // The first definition of a name wins.
        t.styles.emplace(element.attribute(QStringLiteral("name")).toLower(), std::move(style));
    }
    return true;
}

KLV_Style* KLV_StyleFactory::getStyle(const QString& name)
{
    if (name.isNull())
        return nullptr;
    StyleTable& t = table();
    if (!t.loaded)
        loadStyles(KLV_Localizer::Instance()->GetResourcePath(QStringLiteral("styles.xml")));
    auto it = t.styles.find(name.toLower());
    return it == t.styles.end() ? nullptr : new KLV_Style(it->second.get());
}

void KLV_StyleFactory::Reset()
{
    StyleTable& t = table();
    t.loaded = false;
    t.styles.clear();
}
