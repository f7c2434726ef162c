/*
 * Runs a child process directly, without a shell, and blocks until it ends or is killed at its
 * time limit; steps that were not reached keep the defaults of PLP_Result.
 */
#include "Platform/Process/PLP_Process.h"

#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>

namespace PLP_Process {

QString FindProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

PLP_Result Run(const QString& program, const QStringList& arguments, const QString& workingFolder, int timeLimitMs)
{
    PLP_Result result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return result;
    result.started = true;
    if (!process.waitForFinished(timeLimitMs)) {
        process.kill();
        // Waits again, now for the killed child, so that it is reaped and its last output can be
        // read.
        process.waitForFinished(-1);
        result.output = process.readAll();
        return result;
    }
    result.output = process.readAll();
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    return result;
}

bool Running(qint64 id)
{
    // Zero and negative ids would address process groups in kill(), and an id too large for pid_t
    // would be cut down to another process's id.
    if (id <= 0 || id != qint64(pid_t(id)))
        return false;
    // Signal 0 sends nothing and only tests whether the process exists; EPERM means that it does,
    // but belongs to someone else.
    return ::kill(pid_t(id), 0) == 0 || errno == EPERM;
}

} // namespace PLP_Process
