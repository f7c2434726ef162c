/*
 * Writes the cover's id to a small XML file and reads it back, with thumbnailTemplateId as the
 * only value carried. The root stores to a path from its save journal and loads from its template
 * folder.
 */
#include "Service/Templates/QV_CatalogSuppInfo.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {
// A side file is a few lines; anything far larger is not ours.
constexpr qint64 kLargestSideFile = 64 * 1024;
} // namespace

bool QV_CatalogSuppInfo::store(const UT_String& path) const
{
    const QString file = path.ToQString();
    // Removal comes before the test for an empty id, so storing an empty id deletes the file.
    QFile::remove(file);
    if (thumbnailTemplateId.empty())
        return true;
    QDomDocument document(QStringLiteral("catalogExtraInfo"));
    QDomElement infos = document.createElement(QStringLiteral("infos"));
    document.appendChild(infos);
    QDomElement thumbnail = document.createElement(QStringLiteral("thumbnail"));
    thumbnail.setAttribute(QStringLiteral("templateid"), thumbnailTemplateId.ToQString());
    infos.appendChild(thumbnail);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream stream(&out);
    document.save(stream, 4);
    // The text stream buffers its output; unflushed, a write error would not yet show in the
    // result below.
    stream.flush();
    return out.error() == QFile::NoError;
}

bool QV_CatalogSuppInfo::load(const UT_String& path)
{
    QFile in(path.ToQString());
    // The size is tested before reading, so an oversized file is never taken into memory.
    if (!in.open(QIODevice::ReadOnly) || in.size() > kLargestSideFile)
        return false;
    QDomDocument document;
    if (!document.setContent(in.readAll()))
        return false;
    // Cleared only after parsing succeeded: a failed load keeps the former id.
    thumbnailTemplateId.clear();
    // Node ids are written as hexadecimal digits; anything else names no
    // node.
    static const QRegularExpression hexadecimal(QStringLiteral("^[0-9A-Fa-f]{1,32}$"));
    for (QDomElement child = document.documentElement().firstChildElement(QStringLiteral("thumbnail"));
         !child.isNull(); child = child.nextSiblingElement(QStringLiteral("thumbnail"))) {
        const QString id = child.attribute(QStringLiteral("templateid"));
        // The last element decides even when it is invalid: "1F" followed by "xyz" leaves the id
        // empty.
        thumbnailTemplateId = hexadecimal.match(id).hasMatch() ? UT_String(id) : UT_String();
    }
    return true;
}
