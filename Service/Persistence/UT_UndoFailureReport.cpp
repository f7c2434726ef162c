/*
 * Reports through Qt's warning log and shows no message box.
 */
#include "Service/Persistence/UT_UndoFailureReport_p.h"

#include <QDebug>

void UT_ReportUndoFailure()
{
    qWarning("Error: Unable to complete the operation, insufficient memory");
}
