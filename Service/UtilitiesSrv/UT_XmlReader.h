#pragma once

// One bounded reader for the XML files the program reads from outside: the
// resource definition files, skin and language information, add-on lists and
// the converter's lists. A hostile or damaged file is refused before it can
// exhaust the stack or the memory: the file's size, the depth of its
// elements and the length of any one text are capped, and no entity but the
// predefined ones and character references is accepted, so nothing expands.

#include <QByteArray>
#include <QDomDocument>
#include <QString>

struct UT_XmlLimits
{
    qint64 maxBytes = 8 * 1024 * 1024;  // whole file
    int maxDepth = 256;                 // nested elements
    qint64 maxTextChars = 1024 * 1024;  // one attribute value or text run
};

class UT_XmlReader
{
public:
    // Parses `bytes` into `document`, built without recursion. On refusal
    // the document is left null and `error` (when given) says why, with the
    // line where the reader stopped.
    static bool Parse(const QByteArray& bytes, QDomDocument& document, QString* error = nullptr,
                      const UT_XmlLimits& limits = {});

    // Reads the file at `path` (at most limits.maxBytes + 1 bytes are read, so
    // an oversized file is refused without being loaded) and parses it. The
    // error then names the file.
    static bool ReadFile(const QString& path, QDomDocument& document, QString* error = nullptr,
                         const UT_XmlLimits& limits = {});

    // Whether `bytes` pass the same checks, without building anything: for
    // readers that parse the bytes themselves once they are known safe.
    static bool Check(const QByteArray& bytes, QString* error = nullptr, const UT_XmlLimits& limits = {});
};
