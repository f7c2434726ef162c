/*
 * Drives an application-modal Qt dialog from 0 to 100 and reports back whether the user cancelled.
 */
#include "Service/LipSync/View/CLipSyncProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

CLipSyncProgress::CLipSyncProgress(int value, QWidget* parent)
    : m_dialog(std::make_unique<QProgressDialog>(
          QCoreApplication::translate("CLipSyncProgress", "Computing lip-sync..."),
          QCoreApplication::translate("CLipSyncProgress", "Cancel"), 0, 100, parent))
{
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setValue(std::clamp(value, 0, 100));
}

// Defined here because deleting the dialog needs the full QProgressDialog type, which the header
// only declares.
CLipSyncProgress::~CLipSyncProgress() = default;

bool CLipSyncProgress::Progress(double fraction)
{
    // Adding 0.5 rounds to the nearest percent: 0.375 becomes 38.
    m_dialog->setValue(int(std::clamp(fraction, 0.0, 1.0) * 100.0 + 0.5));
    return !m_dialog->wasCanceled();
}
