#pragma once

// For the harnesses of skin files built into widgets: a widget application
// on the offscreen platform, resource names kept inside one folder, and
// the pictures a skin names.

#include "GUI/Widgets/KLV_Localizer.h"

#include "fuzz/FuzzSupport.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>

#include <cstdlib>
#include <string>

namespace CvnFuzz {

// Relative names without ".." only, so that a file reaches nothing outside
// its folder: under `folder`, or as they stand when it is empty.
class FolderLocalizer : public KLV_Localizer
{
public:
    explicit FolderLocalizer(const std::string& folder = std::string())
        : m_folder(QString::fromStdString(folder))
    {}
    QString GetResourcePath(const QString& name) const override
    {
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1String("..")))
            return QString();
        return m_folder.isEmpty() ? name : m_folder + QLatin1Char('/') + name;
    }

private:
    QString m_folder;
};

// The QApplication, made once, offscreen unless the environment names a
// platform; Qt's messages are dropped and a fatal one is a finding.
inline void EnsureWidgetApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "cvn-fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = nullptr;
    if (!app) {
        app = new QApplication(argc, argv);
        // Qt frees its font cache with the application object, but only
        // while the cache's own static still exists: the cache is made
        // first and the application goes first at exit.
        QFontMetrics(QFont()).height();
        std::atexit([] {
            delete app;
            app = nullptr;
        });
    }
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
        if (type == QtFatalMsg)
            Fail("Qt reported a fatal error");
    });
}

// A PNG of one colour.
inline void WritePicture(const std::string& path, const QColor& color, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    if (!image.save(QString::fromStdString(path), "PNG"))
        Fail("a picture could not be written");
}

} // namespace CvnFuzz
