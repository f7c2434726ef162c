#pragma once

// WM_WebMessageData: one web message as its reply document describes it
// (unique id, last day, picture address, link areas) with the document's
// bytes, which are what a saved message file holds. The same document comes
// from the server, from a default message file and from a saved message.

#include "GUI/WebMessage/WM_ImageMap.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class WM_WebMessageData
{
public:
    WM_WebMessageData() = default;
    explicit WM_WebMessageData(const QByteArray& data);
    virtual ~WM_WebMessageData() = default;
    WM_WebMessageData(const WM_WebMessageData&) = default;
    WM_WebMessageData& operator=(const WM_WebMessageData&) = default;

    // False for a document that holds no readable message; a "result" of 0
    // (no message) reads successfully into an empty record.
    bool loadFromXml(const QByteArray& data);
    // The bytes last read, whatever they were.
    bool storeToXml(QByteArray& data) const;

    int uniqueID() const { return m_uniqueId; }
    const QDate& expiration() const { return _expiration; }
    const QString& imageUrl() const { return _imageUrl; }
    const WM_ImageMap& imageMap() const { return _imageMap; }
    bool isEmpty() const { return m_empty; }
    bool isValid() const;
    bool isOutOfDate() const;
    // Messages are the same message when their ids are.
    bool operator==(const WM_WebMessageData& other) const { return m_uniqueId == other.m_uniqueId; }

private:
    bool m_empty = false;
    int m_uniqueId = 0;
    QDate _expiration;
    QString _imageUrl;
    WM_ImageMap _imageMap;
    QByteArray m_bytes;
};
