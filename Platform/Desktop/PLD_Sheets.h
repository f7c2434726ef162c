#pragma once

// Sheets: dialogs attached to a window, modal for that window alone.

class QWidget;

namespace PLD_Sheets {

// Whether a visible window-modal dialog hangs on the widget's window.
bool HasSheet(const QWidget* widget);

} // namespace PLD_Sheets
