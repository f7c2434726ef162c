/*
 * Paints the brush of its own background role as the swatch; GetColor, SetColor and paintEvent all
 * go through that brush, so the palette is where the colour is kept.
 */
#include "GUI/Widgets/UI_ColorLabel.h"

#include <QColorDialog>
#include <QPainter>

UI_ColorLabel::UI_ColorLabel(QWidget* parent, const char* name)
    : QToolButton(parent)
{
    setObjectName(QString::fromLatin1(name));
    connect(this, &QToolButton::clicked, this, &UI_ColorLabel::ChangeColor);
}

QColor UI_ColorLabel::GetColor() const
{
    return palette().brush(backgroundRole()).color();
}

void UI_ColorLabel::SetColor(const QColor& color)
{
    QPalette p = palette();
    p.setBrush(backgroundRole(), QBrush(color));
    setPalette(p);
    update();
}

void UI_ColorLabel::ChangeColor()
{
    const QColor chosen =
        QColorDialog::getColor(GetColor(), this, tr("Select Colour"), QColorDialog::DontUseNativeDialog);
    // Cancelling the dialog yields an invalid colour; that and an unchanged choice leave the
    // palette alone and emit nothing.
    if (!chosen.isValid() || chosen == GetColor())
        return;
    SetColor(chosen);
    emit ColorChanged(chosen);
}

void UI_ColorLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBrush(QBrush(GetColor()));
    painter.drawRect(0, 0, width(), height());
}
