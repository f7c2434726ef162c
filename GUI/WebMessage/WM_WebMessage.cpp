/*
 * Pairs a message record with its decoded picture and asserts that both are usable.
 */
#include "GUI/WebMessage/WM_WebMessage.h"

#include "GUI/WebMessage/WM_Diagnostics.h"

#undef WM_SOURCE
#define WM_SOURCE "GUI/WebMessage/WM_WebMessage"

WM_WebMessage::WM_WebMessage(const WM_WebMessageData& data, const QPixmap& image)
    : _info(data)
    , _image(image)
{
    WM_ASSERT(!_image.isNull());
    WM_ASSERT(_info.isValid());
}
