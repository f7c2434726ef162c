/*
 * Paints the colour picture first and the background over it, so the colour shows where the
 * background is transparent. SetColor and the base's other setters end in Update, which fits the
 * widget to the background and repaints.
 */
#include "GUI/ColorPanels/CUI_ColorPreview.h"

#include <QPainter>

CUI_ColorPreview::CUI_ColorPreview(QWidget* parent, const char* name)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
}

void CUI_ColorPreview::Update()
{
    resize(m_backgroundImage.size());
    setMinimumSize(m_backgroundImage.size());
    update();
}

QSize CUI_ColorPreview::Size() const
{
    return size();
}

QSize CUI_ColorPreview::sizeHint() const
{
    return m_backgroundImage.size().expandedTo(m_colorPixmap.size());
}

QTransform& CUI_ColorPreview::SharedTransform()
{
    // Starts as the identity. Callers write through the reference, and each preview picks the
    // change up at its next repaint.
    static QTransform transform;
    return transform;
}

double& CUI_ColorPreview::SharedOpacity()
{
    static double opacity = 1.0;
    return opacity;
}

void CUI_ColorPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Combined with the painter's own transform, not put in its place.
    painter.setTransform(SharedTransform(), true);
    painter.setOpacity(SharedOpacity());
    painter.drawPixmap(0, 0, m_colorPixmap);
    painter.drawPixmap(0, 0, m_backgroundImage);
}
