#include "GUI/WebMessage/WM_MessageProvider.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

void WM_MessageProvider::init(WM_AppContext* context, bool show)
{
    s_context = context;
    s_show = show;
}

void WM_MessageProvider::close()
{
    s_context = nullptr;
    s_show = false;
    s_messages.clear();
}

WM_AppContext* WM_MessageProvider::context()
{
    return s_context;
}

void WM_MessageProvider::setMessage(int context, const QString& html)
{
    s_messages[context] = html;
}

bool WM_MessageProvider::isSupportedContext(int context)
{
    return s_show && s_messages.count(context) != 0;
}

QString WM_MessageProvider::message(int context)
{
    auto it = s_messages.find(context);
    return it == s_messages.end() ? QString() : it->second;
}

void WM_WebMessageDlg::Show(int context, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("WM_WebMessageDlg"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QTextBrowser(&dialog);
    // Links stay inert: addresses from a server are not followed from here.
    text->setOpenLinks(false);
    text->setHtml(WM_MessageProvider::message(context));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}
