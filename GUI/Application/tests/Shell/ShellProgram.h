#pragma once

// The program itself as the shell tests start it: a process of its own with
// a home of its own.

#include "TestSupport/CvnProgramLeaks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// Private home and XDG folders under `home`, on the platform of the test
// (offscreen unless one is chosen).
inline QProcessEnvironment ProgramEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(variable);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(variable, folder);
    }
    if (!environment.contains("QT_QPA_PLATFORM"))
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Under LeakSanitizer the program leaves Qt's own leaks out of its
    // report (without the sanitizer nothing reads these). Its stacks are
    // the sanitizer's fast ones: whole stacks at every allocation made the
    // program take a minute to end.
    const QString leaks = home.filePath("third-party-leaks.supp");
    QFile list(leaks);
    if (list.open(QIODevice::WriteOnly))
        list.write(CvnProgramThirdPartyLeaks());
    list.close();
    const auto append = [&environment](const char* variable, const QString& option) {
        const QString before = environment.value(QString::fromLatin1(variable));
        environment.insert(QString::fromLatin1(variable), before.isEmpty() ? option : before + ":" + option);
    };
    // Quoted: the temporary folder is named after the application, which
    // has a space, and the sanitizers split their options at spaces.
    append("LSAN_OPTIONS", "suppressions=\"" + leaks + "\"");
    // A clean run's list of the suppressions it used is no output of the
    // program's.
    append("LSAN_OPTIONS", "print_suppressions=0");
    // The stacks of Mesa's driver (on X11) and of Qt's platform plug-ins,
    // which have no frame pointers, are followed a few frames up to the
    // set-up or the library the list names.
    append("ASAN_OPTIONS", "fast_unwind_on_malloc=0:malloc_context_size=6");
    // Nothing opens at start-up.
    QDir().mkpath(home.filePath("XDG_CONFIG_HOME/Celvane"));
    return environment;
}

// The shipped sample project copied into the package folder `package`
// (created); false when a file could not be copied.
inline bool CopySampleProject(const QString& package)
{
    const QString sample = QStringLiteral(CVN_SOURCE_ROOT "/Resources/help/Bouncing Ball");
    for (QDirIterator files(sample, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString file = files.next();
        const QString target = package + file.mid(sample.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}
