/*
 * Defines the endings that tell the project kinds apart, and cuts a path down to its project's
 * file name.
 */
#include "GUI/TabletProjects/ICG_FileUtil.h"

const QString ICG_FileUtil::IPAD_EXT = QStringLiteral(".wdpi");
const QString ICG_FileUtil::MAC_EXT = QStringLiteral(".wdp");
const QString ICG_FileUtil::THUMB_EXT = QStringLiteral(".thumb");

QString ICG_FileUtil::ExtractProjectNameWithExtension(QString path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        path = path.mid(slash + 1);
    // "a/Horse.wdpi.thumb" comes out as "Horse.wdpi".
    return path.remove(THUMB_EXT);
}
