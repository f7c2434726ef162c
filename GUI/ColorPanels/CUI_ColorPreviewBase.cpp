/*
 * Keeps a colour, a mask and a background, and builds the colour picture from them at the
 * background's size. Set the background first: SetBackgroundImage does not rebuild the colour
 * picture, while SetColor and SetColorMask do.
 */
#include "GUI/ColorPanels/CUI_ColorPreviewBase.h"

#include "GUI/ColorPanels/CUI_DrawHelperQt.h"
#include "Service/Color/Values/CM_Rgba.h"

#include <QPainter>
#include <QRegion>

CUI_ColorPreviewBase::~CUI_ColorPreviewBase() = default;

void CUI_ColorPreviewBase::SetColor(const QColor& colour)
{
    m_color = colour;
    const QRect area(QPoint(0, 0), m_backgroundImage.size());
    m_colorPixmap = QPixmap(area.size());
    // Without a background the picture stays null, and a painter cannot be opened on it.
    if (!area.isEmpty()) {
        m_colorPixmap.fill(Qt::transparent);
        // QPixmap::setMask needs a mask of the pixmap's own size; a mask of another size still
        // clips the swatch below.
        if (m_colorMask.size() == area.size())
            m_colorPixmap.setMask(m_colorMask);
        QPainter painter(&m_colorPixmap);
        if (!m_colorMask.isNull())
            painter.setClipRegion(QRegion(m_colorMask), Qt::ReplaceClip);
        CUI_DrawHelperQt::DrawSolidColorRect(area, painter,
                                             CM_Rgba(colour.red(), colour.green(), colour.blue(), colour.alpha()));
    }
    Update();
}

void CUI_ColorPreviewBase::SetColorMask(const QBitmap& mask)
{
    m_colorMask = mask;
    SetColor(m_color);
}

void CUI_ColorPreviewBase::SetBackgroundImage(const QPixmap& image)
{
    m_backgroundImage = image;
    Update();
}
