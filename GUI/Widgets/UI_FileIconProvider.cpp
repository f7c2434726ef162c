#include "GUI/Widgets/UI_FileIconProvider.h"

#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

class UI_FileIconProvider_Private
{
public:
    int width = 16;
    int height = 16;
    QPixmap result;
};

UI_FileIconProvider::UI_FileIconProvider(QObject*, const char*)
    : d(std::make_unique<UI_FileIconProvider_Private>())
{}

UI_FileIconProvider::~UI_FileIconProvider() = default;

const QPixmap* UI_FileIconProvider::pixmap(const QFileInfo& info)
{
    return Pixmap(info, kMaxLinks);
}

const QPixmap* UI_FileIconProvider::Pixmap(const QFileInfo& info, int linksLeft)
{
    // A link loop (or a very long chain) ends at the link's own icon.
    if (info.isSymLink() && linksLeft > 0) {
        const QString target = info.symLinkTarget();
        if (!target.isEmpty())
            return Pixmap(QFileInfo(target), linksLeft - 1);
    }
    QIcon qtIcon = icon(info);
    // A file that is not there (or a link loop) gets the generic file icon.
    if (qtIcon.isNull())
        qtIcon = icon(QFileIconProvider::File);
    d->result = qtIcon.pixmap(QSize(d->width, d->height), QIcon::Normal, QIcon::Off);
    return &d->result;
}

QPixmap UI_FileIconProvider::LineIcon(const QString& path, bool webPage)
{
    // Never destroyed: its icons must not outlive the application object.
    static UI_FileIconProvider* const icons = new UI_FileIconProvider(nullptr, nullptr);
    if (webPage) {
        // One picture for every web line; looking it up in the icon theme
        // (and, without one there, making the file icon) took longer than
        // the rest of the line. Made again for another icon theme.
        static QPixmap* const page = new QPixmap;
        static QString* const madeFor = new QString;
        const QString theme = QIcon::themeName() + QLatin1Char('\n') + QIcon::fallbackThemeName() + QLatin1Char('\n') +
                              QIcon::themeSearchPaths().join(QLatin1Char('\n'));
        if (page->isNull() || theme != *madeFor) {
            const QPixmap* made = icons->webPagePixmap();
            *page = made ? *made : QPixmap();
            *madeFor = theme;
        }
        return *page;
    }
    const QPixmap* icon = icons->pixmap(QFileInfo(path));
    return icon ? *icon : QPixmap();
}

const QPixmap* UI_FileIconProvider::webPagePixmap()
{
    const QIcon page = QIcon::fromTheme(QStringLiteral("text-html"));
    if (page.isNull())
        return pixmap(QFileInfo());
    d->result = page.pixmap(QSize(d->width, d->height), QIcon::Normal, QIcon::Off);
    return &d->result;
}
