/*
 * Scans the application's top-level widgets for a visible window-modal dialog whose parent lies in
 * the same window, so any widget inside that window may be asked about.
 */
#include "Platform/Desktop/PLD_Sheets.h"

#include <QApplication>
#include <QDialog>

bool PLD_Sheets::HasSheet(const QWidget* widget)
{
    if (!widget)
        return false;
    const QWidget* window = widget->window();
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        const auto* dialog = qobject_cast<const QDialog*>(top);
        if (dialog && dialog->isVisible() && dialog->windowModality() == Qt::WindowModal && dialog->parentWidget()
            && dialog->parentWidget()->window() == window)
            return true;
    }
    return false;
}
