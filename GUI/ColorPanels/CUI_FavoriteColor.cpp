/*
 * Draws one colour pot as a button and keeps its hover, press and selection state. The mouse
 * handlers only set flags around the base class's handling; paintEvent() turns them into a scale
 * and a choice of background. A click does not select the pot by itself: whoever listens to
 * clicked() calls setSelected().
 */
#include "GUI/ColorPanels/CUI_FavoriteColor.h"

#include "GUI/Widgets/UI_WidgetFactory.h"

#include <QPainter>

CUI_FavoriteColor::CUI_FavoriteColor(QWidget* parent, const char* name)
    : QAbstractButton(parent)
{
    setObjectName(QString::fromLatin1(name));
}

void CUI_FavoriteColor::RegisterWithFormFactory()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("CUI_FavoriteColor"), [](QWidget* parent, const QString& name) {
        return new CUI_FavoriteColor(parent, name.toLatin1().constData());
    });
}

void CUI_FavoriteColor::InitColor(const CM_Rgba& colour)
{
    SetColor(QColor(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()));
}

CM_Rgba CUI_FavoriteColor::GetColor() const
{
    return CM_Rgba(m_color.red(), m_color.green(), m_color.blue(), m_color.alpha());
}

void CUI_FavoriteColor::Activated()
{
    click();
}

void CUI_FavoriteColor::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    Update();
}

void CUI_FavoriteColor::Update()
{
    // The size comes from the normal background even while the pot is selected, so a larger
    // selected picture would be clipped. The minimum size keeps a layout from squeezing the pot.
    resize(m_backgroundImage.size());
    setMinimumSize(m_backgroundImage.size());
    update();
}

QSize CUI_FavoriteColor::Size() const
{
    return size();
}

double CUI_FavoriteColor::Scale() const
{
    // Hovered or pressed alone gives 0.95, both together 0.90.
    return (m_hovered ? 0.95 : 1.0) - (m_pressed ? 0.05 : 0.0);
}

void CUI_FavoriteColor::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    QAbstractButton::mousePressEvent(event);
}

void CUI_FavoriteColor::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    QAbstractButton::mouseReleaseEvent(event);
}

void CUI_FavoriteColor::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's default handler treats this as another press. The first click's clicked() has already
    // gone out by now, so a listener that selects on click has this pot selected before
    // doubleclicked() arrives.
    QAbstractButton::mouseDoubleClickEvent(event);
    emit doubleclicked();
}

// The new size shows at the next paint.
void CUI_FavoriteColor::enterEvent(QEvent* event)
{
    m_hovered = true;
    QAbstractButton::enterEvent(event);
}

void CUI_FavoriteColor::leaveEvent(QEvent* event)
{
    m_hovered = false;
    QAbstractButton::leaveEvent(event);
}

void CUI_FavoriteColor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double s = Scale();
    painter.scale(s, s);
    const int x = int((width() - width() * s) * 0.5);
    const int y = int((height() - height() * s) * 0.5);
    // The colour goes first, so the background picture lies over it and must be transparent where
    // the colour should show.
    painter.drawPixmap(x, y, m_colorPixmap);
    painter.drawPixmap(x, y, m_selected ? m_selectedBackgroundImage : m_backgroundImage);
}
