#pragma once

// The stories that run under a real window manager on the test's X display
// (the *_X11 entries): openbox started for the suite, and what X says of
// the windows.

#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "TestSupport/CvnProgramOutput.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <vector>

namespace shell_x11 {

// A program's standard output, run to its end.
inline QString Output(const QString& program, const QStringList& arguments)
{
    return CvnProgramOutput(program, arguments);
}

// The window ids an X property of the root or of a window lists, in order.
inline std::vector<WId> WindowIds(const QString& property, WId window = 0)
{
    QStringList arguments;
    arguments << (window ? QStringList{QStringLiteral("-id"), QString::number(window)} : QStringList{"-root"})
              << property;
    const QString text = Output(QStringLiteral("xprop"), arguments);
    std::vector<WId> ids;
    const int hash = text.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return ids;
    for (const QString& part : text.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const WId id = part.trimmed().toULongLong(&ok, 16);
        if (ok)
            ids.push_back(id);
    }
    return ids;
}

// Openbox on the display, once it manages windows; null off X11 or when
// openbox or one of the tools is missing.
inline std::unique_ptr<QProcess> StartWindowManager(std::initializer_list<const char*> tools)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    for (const char* tool : tools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return nullptr;
    auto manager = std::make_unique<QProcess>();
    manager->start(QStringLiteral("openbox"), QStringList{});
    if (!manager->waitForStarted(5000)
        || !RunUntil([] { return !WindowIds(QStringLiteral("_NET_SUPPORTING_WM_CHECK")).empty(); }, 10000))
        return nullptr;
    return manager;
}

inline void StopWindowManager(std::unique_ptr<QProcess>& manager)
{
    if (!manager)
        return;
    manager->terminate();
    manager->waitForFinished(5000);
    manager.reset();
}

} // namespace shell_x11
