#include "GUI/TabletProjects/ICG_FileUtil.h"

const QString ICG_FileUtil::MAC_EXT = QStringLiteral(".wdp");
const QString ICG_FileUtil::IPAD_EXT = QStringLiteral(".wdpi");
const QString ICG_FileUtil::THUMB_EXT = QStringLiteral(".thumb");
