#pragma once

// KLV_StyleFactory: the process-wide table of named styles, read once from
// the style file "styles.xml" of the resource folder. Names match without
// regard to case; every request gets a copy of its own.

#include <QString>

class KLV_Style;

class KLV_StyleFactory
{
public:
    // Adds the styles of the file at `path` to the table. False for an empty
    // path, a file that does not open or a document that is not well-formed.
    // Relative image paths are taken from the style file's folder.
    static bool loadStyles(const QString& path);
    // A new copy of the named style, owned by the caller, or null. The first
    // call (after start-up or Reset) reads the style file.
    static KLV_Style* getStyle(const QString& name);
    // Forgets every style; the next getStyle reads the file again.
    static void Reset();
};
