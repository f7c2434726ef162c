/*
 * Lays out two equally sized buttons by hand and passes their clicks on as the bar's own signals.
 * The size is measured once, in the constructor, and fixed there, so a label or font changed later
 * does not resize the bar.
 */
#include "GUI/Widgets/UI_OKCancelButtons.h"

#include <QPushButton>

UI_OKCancelButtons::UI_OKCancelButtons(QWidget* parent, const char* name)
    : QWidget(parent)
    , m_ok(new QPushButton(tr("OK"), this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QString::fromLatin1(name));
    m_ok->setObjectName("btnOK");
    m_cancel->setObjectName("btnCancel");
    const QSize ok = m_ok->sizeHint();
    const QSize cancel = m_cancel->sizeHint();
    // Both buttons take the larger width and height: hints of 75x23 and 80x23 give two 80x23
    // buttons in a 160x23 bar.
    const int w = qMax(ok.width(), cancel.width());
    const int h = qMax(ok.height(), cancel.height());
    m_fixedSize = QSize(2 * w, h);
    setFixedSize(m_fixedSize);
    m_cancel->setGeometry(0, 0, w, h);
    m_ok->setGeometry(w, 0, w, h);
    SetOKDefault(true);
    // Push buttons inside a QDialog are auto-default; left so, Cancel would become the default
    // button as soon as it got the focus.
    m_cancel->setAutoDefault(false);
    m_cancel->setDefault(false);
    setTabOrder(m_cancel, m_ok);
    connect(m_ok, &QPushButton::clicked, this, &UI_OKCancelButtons::clickedOK);
    connect(m_cancel, &QPushButton::clicked, this, &UI_OKCancelButtons::clickedCancel);
}

QSize UI_OKCancelButtons::sizeHint() const
{
    return m_fixedSize;
}

void UI_OKCancelButtons::setPaletteBackgroundColor(const QColor& colour)
{
    // The background role is asked of each widget, since buttons and plain widgets paint their
    // background from different palette roles.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_cancel)}) {
        QPalette palette = w->palette();
        palette.setColor(w->backgroundRole(), colour);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
}

void UI_OKCancelButtons::SetOKDefault(bool on)
{
    m_ok->setDefault(on);
    m_ok->setAutoDefault(on);
}

void UI_OKCancelButtons::EnableBtnOK(bool enable)
{
    m_ok->setEnabled(enable);
}

void UI_OKCancelButtons::EnableBtnCancel(bool enable)
{
    m_cancel->setEnabled(enable);
}
