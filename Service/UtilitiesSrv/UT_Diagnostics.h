#pragma once

// UT_Diagnostics: the one logging category of the program's developer
// diagnostics (what a step did, what it skipped, why a file was refused).
// Its debug lines are off by default, so a normal run prints nothing per
// frame or per call; QT_LOGGING_RULES="cvn.diagnostics.debug=true" shows
// them. Messages meant for the user go through UT_MessageBox instead.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(cvnDiagnostics)
