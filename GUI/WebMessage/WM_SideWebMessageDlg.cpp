#include "GUI/WebMessage/WM_SideWebMessageDlg.h"

#include "GUI/WebMessage/WM_MessageProvider.h"
#include "GUI/WebMessage/WM_WebMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

WM_NestedDialog::WM_NestedDialog(QWidget* parent, const char* name, bool, Qt::WindowFlags)
    : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
}

void WM_NestedDialog::accept()
{
    emit dlgDone();
}

void WM_NestedDialog::reject()
{
    emit dlgDone();
}

void WM_SideWebMessageDlg::reject()
{
    if (m_nested) {
        m_nested->reject();
        return;
    }
    QDialog::reject();
}

WM_SideWebMessageDlg::WM_SideWebMessageDlg(WM_NestedDialog* nested, const int& context, const QPixmap&,
                                           const QPixmap&, bool, bool shownAtFirst, QWidget* parent, const char* name)
    : QDialog(parent)
    , shown(shownAtFirst ? 1 : 0)
    , m_nested(nested)
    , m_context(context)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (nested) {
        nested->setParent(this);
        layout->addWidget(nested);
    }
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("m_ToggleMessage"));
    m_toggle->setAutoRaise(true);
    connect(m_toggle, &QToolButton::clicked, this, &WM_SideWebMessageDlg::OnToggleMessage);
    layout->addWidget(m_toggle, 0, Qt::AlignTop);
    // The context's current message, as a picture.
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("m_WebMessage"));
    WM_WebMessage message;
    if (WM_MessageProvider::isSupportedContext(context))
        WM_MessageProvider::instance()->getCurrentMessage(context, message);
    m_message->setPixmap(message.image());
    layout->addWidget(m_message);
    ApplyShown();
}

void WM_SideWebMessageDlg::OnToggleMessage()
{
    shown = shown ? 0 : 1;
    ApplyShown();
}

void WM_SideWebMessageDlg::ApplyShown()
{
    m_message->setVisible(shown != 0);
    m_toggle->setText(shown ? QStringLiteral("\u25B8") : QStringLiteral("\u25C2"));
}
