#include "GUI/WebMessage/WM_SideWebMessageDlg.h"

#include "GUI/WebMessage/WM_MessageProvider.h"

#include <QHBoxLayout>
#include <QTextBrowser>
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
    // The message is shown as text only: nothing in it is followed.
    m_message = new QTextBrowser(this);
    m_message->setObjectName(QStringLiteral("m_WebMessage"));
    m_message->setOpenLinks(false);
    m_message->setOpenExternalLinks(false);
    m_message->setHtml(WM_MessageProvider::message(context));
    m_message->setMinimumWidth(200);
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
