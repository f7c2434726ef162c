#include "Service/UtilitiesSrv/UT_Diagnostics.h"

// Warnings and above stay on; debug and info lines only when asked for.
Q_LOGGING_CATEGORY(cvnDiagnostics, "cvn.diagnostics", QtWarningMsg)
