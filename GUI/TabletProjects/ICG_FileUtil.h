#pragma once

// The project files of the sibling app's desktop (".wdp") and tablet
// (".wdpi") editions and their thumbnails ("<project file>.thumb"), by
// name. Every test is case-sensitive; a thumbnail's name counts as its
// project's kind.

#include <QString>

class ICG_FileUtil
{
public:
    static const QString IPAD_EXT;  // ".wdpi"
    static const QString MAC_EXT;   // ".wdp"
    static const QString THUMB_EXT; // ".thumb"

    static bool IsFromIpad(const QString& name) { return name.contains(IPAD_EXT); }
    // Never true together with IsFromIpad.
    static bool IsFromMac(const QString& name) { return name.contains(MAC_EXT) && !IsFromIpad(name); }
    // The part before the first '.'; the whole name when it has none.
    static QString RemoveExtension(const QString& name) { return name.section(QLatin1Char('.'), 0, 0); }
    // The part after the last '/', without any ".thumb".
    static QString ExtractProjectNameWithExtension(QString path);
    // For a thumbnail path, its project's file name.
    static QString GetProjectNameFromPath(QString path) { return ExtractProjectNameWithExtension(std::move(path)); }
};
