/*
 * Implements the shared pixmap record, which deletes its pixmap only when it owns it, and the
 * factory for owned display bitmaps.
 */
#include "Service/UtilitiesSrv/PL_Bitmap.h"

#include <QPixmap>

PL_Bitmap::Shared::Shared(QPixmap* pixmap, bool owns)
    : m_ownsPixmap(owns)
    , m_depth(pixmap ? pixmap->depth() : 1)
    , m_pixmap(pixmap)
{}

PL_Bitmap::Shared::~Shared()
{
    if (m_ownsPixmap)
        delete m_pixmap;
}

PL_Bitmap::PL_Bitmap(QPixmap* pixmap, bool owned)
    : m_shared(new Shared(pixmap, owned))
{}

PL_Bitmap PL_Bitmap::CreateDisplayBitmap(unsigned width, unsigned height, Depth)
{
    // The empty handle returned reports depth 1.
    if (width == 0 || height == 0)
        return PL_Bitmap();
    return PL_Bitmap(new QPixmap(int(width), int(height)), true);
}
