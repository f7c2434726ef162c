/*
 * Stores the requested mode for LastMode and answers false without showing a window.
 */
#include "Service/Acquisition/IA_ImageAcquisitionDialog.h"

IA_ImageAcquisitionDialog::IA_ImageAcquisitionDialog(const QString& name, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(name);
}

bool IA_ImageAcquisitionDialog::ShowDialog(int mode)
{
    m_mode = mode;
    return false;
}
