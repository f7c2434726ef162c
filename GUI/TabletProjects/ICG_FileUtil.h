#pragma once

// The project files of the maker's desktop and tablet apps, by extension.

#include <QString>

class ICG_FileUtil
{
public:
    static const QString MAC_EXT;   // ".wdp"
    static const QString IPAD_EXT;  // ".wdpi"
    static const QString THUMB_EXT; // ".thumb"

    static bool IsFromMac(const QString& name) { return name.endsWith(MAC_EXT); }
    static bool IsFromIpad(const QString& name) { return name.endsWith(IPAD_EXT); }
};
