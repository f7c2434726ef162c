#include "GUI/ProjectDialogs/Wizard/NU_AboutDlg.h"

#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

NU_AboutDlg::NU_AboutDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    setWindowTitle(tr("About %1").arg(QStringLiteral("Celvane")));
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("iconLabel"));
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* text = new QLabel(ProductText(), this);
    text->setObjectName(QStringLiteral("productLabel"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString NU_AboutDlg::ProductText()
{
    const UT_ConfigCore* core = UT_ConfigCore::GetInstance();
    return core ? core->BuildProductNameTextForDisplay().ToQString() : QStringLiteral("Celvane");
}
