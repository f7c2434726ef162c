#pragma once

// CUI_ColorPreviewBase: what a colour preview and a favourite-colour button
// share: a colour drawn as a solid swatch clipped to a mask, under a
// background picture of the skin. The widget beside it says how it resizes
// and repaints (Update) and how big it is (Size).

#include <QBitmap>
#include <QColor>
#include <QPixmap>
#include <QSize>

class CUI_ColorPreviewBase
{
public:
    virtual ~CUI_ColorPreviewBase();

    // Keeps the colour and remakes the colour picture: the background's
    // size, the mask as its mask, the swatch inside the mask.
    void SetColor(const QColor& colour);
    void SetColorMask(const QBitmap& mask);
    void SetBackgroundImage(const QPixmap& image);

    const QColor& Color() const { return m_color; }
    const QPixmap& BackgroundImage() const { return m_backgroundImage; }
    const QBitmap& ColorMask() const { return m_colorMask; }
    const QPixmap& ColorPixmap() const { return m_colorPixmap; }

    virtual void Update() = 0;
    virtual QSize Size() const = 0;

protected:
    QColor m_color;
    QPixmap m_backgroundImage;
    QBitmap m_colorMask;
    QPixmap m_colorPixmap;
};
