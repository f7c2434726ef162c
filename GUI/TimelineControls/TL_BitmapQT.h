#pragma once

// The Qt side of the timeline's icons. One table of pixmaps, by predefined
// number, filled on first use of each number and emptied when the
// application object goes: a pixmap may exist only while a QGuiApplication
// does. A number without a picture measures 0 x 0 and draws nothing.

#include "GUI/TimelineControls/TL_Bitmap.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>

class TL_BitmapQT : public TL_BitmapImplementation
{
public:
    // Where the pictures come from; the default reads the resource folder.
    class Loader
    {
    public:
        virtual ~Loader() = default;
        virtual QImage LoadImage(const UT_String& name) = 0;
        // Mode 1 shows the picture, mode 2 its disabled look.
        virtual QImage LoadFadedImage(const UT_String& name, int mode, unsigned buttonColor) = 0;
        virtual QBitmap LoadMask(const UT_String& name) = 0;
    };

    explicit TL_BitmapQT(Predefined number);

    int GetWidth() const override;
    int GetHeight() const override;
    QPixmap GetPixmap() const;
    Predefined GetPredefined() const { return m_number; }

    // The resource name of a number, empty when it has none.
    static UT_String GetResourceName(int number);
    static QBitmap LoadMask(const UT_String& resourceName);
    // Null restores the resource folder. Tests count loads through it.
    static void SetLoader(Loader* loader);
    // Forgets every loaded picture.
    static void ClearCache();

private:
    Predefined m_number;
};
