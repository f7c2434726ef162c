#pragma once

#include <QLoggingCategory>

// Nimbrel's diagnostics: warnings for refused requests and failed file
// steps, debug lines for the requests' comings and goings.
Q_DECLARE_LOGGING_CATEGORY(lcNimbrel)
