/*
 * Runs a program and returns its standard output, decoded in the local 8-bit encoding, whatever
 * its exit code.
 */
#include "TestSupport/CvnProgramOutput.h"

#include <QProcess>

QString CvnProgramOutput(const QString& program, const QStringList& arguments, int milliseconds)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(milliseconds))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
