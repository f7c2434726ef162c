#pragma once

#include "Service/UtilitiesSrv/UT_SharedPtr.h"

class QPixmap;

// Shared handle of an off-screen pixmap. Copies share one record; the last
// one destroys the record, and with it the pixmap when the record owns it.
class PL_Bitmap
{
public:
    // Accepted for callers' sake; display bitmaps always take the display's depth.
    enum Depth { eDepthDefault = 0, eDepth1 = 1, eDepth8 = 8, eDepth32 = 32 };

    class Shared : public UT_ShareBase
    {
    public:
        Shared(QPixmap* pixmap, bool owns);
        ~Shared() override;

        bool m_ownsPixmap;
        int m_depth;
        QPixmap* m_pixmap;
    };

    PL_Bitmap() = default;
    PL_Bitmap(QPixmap* pixmap, bool owned);

    // An owned pixmap of that size; no bitmap when either size is 0.
    static PL_Bitmap CreateDisplayBitmap(unsigned width, unsigned height, Depth depth = eDepthDefault);

    bool IsValid() const { return m_shared && m_shared->m_pixmap; }
    QPixmap* GetQPixmap() const { return m_shared ? m_shared->m_pixmap : nullptr; }
    int GetDepth() const { return m_shared ? m_shared->m_depth : 1; }

private:
    UT_SharedPtr<Shared> m_shared;
};
