/*
 * Reads the damaged file whole, then tries numbered names beside it until one already holds the
 * same bytes or is free to write.
 */
#include "Service/Persistence/DB_DamagedFiles.h"

#include "Platform/Files/PLF_Durable.h"

#include <QFile>
#include <QFileInfo>

namespace DB_DamagedFiles {

PL_FileSpec KeepCopy(const PL_FileSpec& file)
{
    const QString path = file.GetFilePath().ToQString();
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return PL_FileSpec();
    const QByteArray bytes = source.readAll();
    for (int n = 1; n <= 1000; ++n) {
        const QString aside = n == 1 ? path + QStringLiteral(".damaged") : path + QStringLiteral(".damaged-%1").arg(n);
        // exists() follows links, so a link to a missing target is caught by isSymLink() and its
        // name counts as taken.
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) {
            QFile kept(aside);
            // The same damage found again (the next open) keeps no second copy.
            if (QFileInfo(aside).isFile() && kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes)
                return PL_FileSpec(UT_String(aside));
            continue;
        }
        // A failed write ends the search; no further name is tried.
        if (PLF_Durable::WriteFile(QFile::encodeName(aside).toStdString(), bytes.constData(),
                                   static_cast<std::size_t>(bytes.size()), 0644)
            != 0)
            return PL_FileSpec();
        return PL_FileSpec(UT_String(aside));
    }
    // None of the 1000 names was free or held these bytes.
    return PL_FileSpec();
}

} // namespace DB_DamagedFiles
