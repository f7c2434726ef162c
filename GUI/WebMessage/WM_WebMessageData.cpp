/*
 * Turns a reply document into a message record and hands the same bytes back for saving.
 * loadFromXml clears the record, reads the result number and then the item's elements in turn,
 * returning at the first required one that is missing or unreadable. Fields read before that point
 * keep their values, so a false return can leave a partly filled record.
 */
#include "GUI/WebMessage/WM_WebMessageData.h"

#include "GUI/WebMessage/WM_Constants.h"
#include "GUI/WebMessage/WM_Diagnostics.h"

#include <QDomDocument>
#include <QUrl>

#undef WM_SOURCE
#define WM_SOURCE "GUI/WebMessage/WM_WebMessageData"

namespace {

// The first element of the tag below `parent`; more than one is reported.
QDomElement FirstBelow(const QDomElement& parent, const QString& tag)
{
    // elementsByTagName looks at all descendants, not just direct children.
    const QDomNodeList list = parent.elementsByTagName(tag);
    WM_ASSERT(list.count() <= 1);
    return list.isEmpty() ? QDomElement() : list.item(0).toElement();
}

} // namespace

WM_WebMessageData::WM_WebMessageData(const QByteArray& data)
{
    loadFromXml(data);
}

bool WM_WebMessageData::loadFromXml(const QByteArray& data)
{
    QDomDocument document;
    document.setContent(data);
    m_uniqueId = 0;
    _expiration = QDate();
    _imageUrl.clear();
    _imageMap = WM_ImageMap();
    m_empty = true;
    m_bytes = data;

    const QDomElement root = document.documentElement();
    const QDomElement result = FirstBelow(root, WM_XML_tags::result);
    if (result.isNull())
        return false;
    bool ok = false;
    const int value = result.text().toInt(&ok);
    if (!ok)
        return false;
    if (value == 0)
        return true;

    // Any number other than 0, negative ones included, promises an item.
    m_empty = false;
    const QDomElement item = FirstBelow(root, WM_XML_tags::item);
    if (item.isNull())
        return false;
    const QDomElement id = FirstBelow(item, WM_XML_tags::id);
    if (id.isNull())
        return false;
    m_uniqueId = id.text().toInt(&ok);
    if (!ok) {
        m_uniqueId = 0;
        return false;
    }
    const QDomElement expiration = FirstBelow(item, WM_XML_tags::expiration);
    if (!expiration.isNull()) {
        _expiration = QDate::fromString(expiration.text(), Qt::ISODate);
        // An unreadable date does not fail the load; it stays invalid, and isOutOfDate then treats
        // the message as one that does not expire.
        WM_ASSERT(_expiration.isValid());
    }
    const QDomElement source = FirstBelow(item, WM_XML_tags::source);
    if (source.isNull())
        return false;
    _imageUrl = source.text();
    if (_imageUrl.isEmpty() || !QUrl(_imageUrl).isValid()) {
        WM_AssertFailed("QUrl(_imageUrl).isValid()", WM_SOURCE, __LINE__);
        return false;
    }
    const QDomElement map = FirstBelow(item, WM_XML_tags::map);
    if (map.isNull())
        return false;
    for (QDomNode child = map.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QDomElement areaElem = child.toElement();
        // toElement gives a null element for text and comments between the areas.
        if (areaElem.isNull() || areaElem.tagName() != WM_XML_tags::area)
            continue;
        // A refused area costs its own link; the loop goes on with the rest.
        if (!_imageMap.addArea(areaElem))
            WM_AssertFailed("_imageMap.addArea( areaElem )", WM_SOURCE, __LINE__);
    }
    return true;
}

bool WM_WebMessageData::storeToXml(QByteArray& data) const
{
    data = m_bytes;
    return true;
}

bool WM_WebMessageData::isValid() const
{
    // An id of 0 counts as none, so such a document may load and still not be valid.
    return m_uniqueId != 0 && !_imageUrl.isEmpty() && QUrl(_imageUrl).isValid() && !m_empty;
}

bool WM_WebMessageData::isOutOfDate() const
{
    // The comparison is strict: a message is still current on its last day.
    return _expiration.isValid() && _expiration < QDate::currentDate();
}
