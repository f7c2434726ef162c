#pragma once

// Runs another program with an argument list, never through a shell, so
// nothing in an argument (a path, a name) can change what runs.

#include <QString>
#include <QStringList>

struct PLP_Result
{
    bool started = false;  // the program was found and started
    bool finished = false; // it ended by itself (not killed at the time limit, not crashed)
    int exitCode = -1;
    QByteArray output; // standard output and error, merged

    bool Succeeded() const { return started && finished && exitCode == 0; }
};

namespace PLP_Process {

// The full path of a program found on the search path; empty when missing.
QString FindProgram(const QString& name);

// Runs `program` with `arguments` in `workingFolder` (the caller's own
// current folder is never changed) and waits for it. Its standard input is
// empty. A negative time limit waits as long as it takes.
PLP_Result Run(const QString& program, const QStringList& arguments, const QString& workingFolder,
               int timeLimitMs = -1);

// Whether a process of this id runs now; one of another user's counts as
// running.
bool Running(qint64 id);

} // namespace PLP_Process
