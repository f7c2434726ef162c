#include "GUI/ProjectDialogs/Storyline/SQ_TransitionManagerDlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QVBoxLayout>

SQ_TransitionManagerDlg::SQ_TransitionManagerDlg(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SQ_TransitionManagerDlg"));
}

StandardHomeDlg::StandardHomeDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StandardHomeDlg"));
    setWindowTitle(QCoreApplication::translate("StandardHomeDlg", "Home"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
