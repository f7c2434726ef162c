#pragma once

// Tells the user that an undo or redo could not be completed.
void UT_ReportUndoFailure();
