#pragma once

// WM_WebMessage: a message record with its decoded picture, as the provider
// keeps, saves and shows it.

#include "GUI/WebMessage/WM_WebMessageData.h"

#include <QPixmap>

class WM_WebMessage
{
public:
    WM_WebMessage() = default;
    WM_WebMessage(const WM_WebMessageData& data, const QPixmap& image);
    virtual ~WM_WebMessage() = default;
    WM_WebMessage(const WM_WebMessage&) = default;
    WM_WebMessage& operator=(const WM_WebMessage&) = default;

    WM_WebMessageData& info() { return _info; }
    const WM_WebMessageData& info() const { return _info; }
    QPixmap& image() { return _image; }
    const QPixmap& image() const { return _image; }

private:
    WM_WebMessageData _info;
    QPixmap _image;
};
