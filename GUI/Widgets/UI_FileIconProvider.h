#pragma once

// UI_FileIconProvider: 16 x 16 pixel icons for the start-up dialogs' lists
// of projects, recent files and tutorials. On Linux a file's icon is Qt's
// file icon (a symbolic link shows its target's), and the web-page icon is
// the icon theme's "text-html". A provider makes each of Qt's standard
// icons once (from every size of its picture); the returned pixmap stays
// valid until the next call on the same provider.

#include <QFileIconProvider>

#include <memory>

class QObject;
class QPixmap;
class QString;
class UI_FileIconProvider_Private;

class UI_FileIconProvider : public QFileIconProvider
{
public:
    // Both arguments are ignored.
    UI_FileIconProvider(QObject* parent, const char* name);
    virtual ~UI_FileIconProvider();

    virtual const QPixmap* webPagePixmap();
    virtual const QPixmap* pixmap(const QFileInfo& info);

    // The icon of a start-page line, from one provider for the whole run:
    // a provider per line made the standard icon again for every line.
    static QPixmap LineIcon(const QString& path, bool webPage);

    // How many symbolic links a file's icon follows before it settles for
    // the link itself.
    static constexpr int kMaxLinks = 8;

private:
    const QPixmap* Pixmap(const QFileInfo& info, int linksLeft);

    std::unique_ptr<UI_FileIconProvider_Private> d;
};
