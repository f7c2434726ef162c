#include "GUI/ProjectDialogs/Storyline/SQ_TransitionManagerDlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QVBoxLayout>

SQ_TransitionManagerDlg::SQ_TransitionManagerDlg(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SQ_TransitionManagerDlg"));
}
