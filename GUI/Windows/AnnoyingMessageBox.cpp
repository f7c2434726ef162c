/*
 * Adds a check box to QMessageBox without making it part of the box's layout. Showing the box lets
 * QMessageBox settle its size, enlarges that by a band for the check box and fixes the result.
 * Each resize then places the check box again, and layout requests are kept from QMessageBox so
 * that the band survives.
 */
#include "GUI/Windows/AnnoyingMessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QStyle>

// A button code of 0 adds no button to the combined set. The check box is a child of the message
// box and is deleted with it.
AnnoyingMessageBox::AnnoyingMessageBox(const QString& title, const QString& text, QMessageBox::Icon icon,
                                       const QString& checkBoxText, int button0, int button1, int button2,
                                       QWidget* parent, bool checked)
    : QMessageBox(icon, title, text, QMessageBox::StandardButtons(button0 | button1 | button2), parent)
    , m_checkBox(new QCheckBox(checkBoxText, this))
{
    m_checkBox->setChecked(checked);
    // The third code is the Escape button when there is one.
    if (button2)
        setEscapeButton(QMessageBox::StandardButton(button2));
}

AnnoyingMessageBox::AnnoyingMessageBox(const QString& title, const QString& text, QMessageBox::Icon icon, int button0,
                                       int button1, int button2, QWidget* parent)
    : AnnoyingMessageBox(title, text, icon, QCoreApplication::translate("QObject", "Don't show this again"), button0,
                         button1, button2, parent, false)
{}

bool AnnoyingMessageBox::event(QEvent* e)
{
    // The message box would redo its layout and shrink back over the band
    // the check box sits in.
    if (e->type() == QEvent::LayoutRequest)
        return QWidget::event(e);
    return QMessageBox::event(e);
}

// Grows the current size by the check box. A 300 x 120 box with a 150 x 20 check box gives 300 x
// 148, as 150 + 40 is less than 300.
QSize AnnoyingMessageBox::sizeHint() const
{
    const QSize box = size();
    const QSize check = m_checkBox->size();
    return QSize(qMax(box.width(), check.width() + 40), box.height() + check.height() + 8);
}

void AnnoyingMessageBox::showEvent(QShowEvent* e)
{
    // Must come first: the hint builds on the size the base class leaves.
    QMessageBox::showEvent(e);
    const QSize hint = sizeHint();
    resize(hint);
    setFixedSize(hint);
    setMinimumSize(hint);
    update();
}

void AnnoyingMessageBox::resizeEvent(QResizeEvent* e)
{
    QMessageBox::resizeEvent(e);
    adjustCheckBoxPos();
}

void AnnoyingMessageBox::adjustCheckBoxPos()
{
    m_checkBox->adjustSize();
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    const int a = buttons.isEmpty() ? 0 : buttons.first()->height();
    const int m = style()->pixelMetric(QStyle::PM_ButtonDefaultIndicator);
    // Measured up from the bottom edge by one and a half button heights. With height 148, a check
    // box of 20, buttons of 24 and m = 0, y is 148 - 20 - 6 - 24 - 12 = 86.
    m_checkBox->move(20, height() - m_checkBox->height() + m - 6 - a - a / 2);
}
