#pragma once

// What another program writes on its standard output, run to its end: the
// independent tools the tests ask (xwininfo, xprop, ffprobe ...).

#include <QString>
#include <QStringList>

// Empty when the program cannot start or does not end within the time.
QString CvnProgramOutput(const QString& program, const QStringList& arguments, int milliseconds = 10000);
