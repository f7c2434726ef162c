/*
 * Builds the user-visible texts of the persistence layer by passing literals through Translate,
 * the one place that fixes the context "QObject". WriteFailure puts the wording of Cause into its
 * message, and ThrowTruncated wraps TruncatedFile in a DB_Exception.
 */
#include "Service/Persistence/DB_Messages.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace DB_Messages {

UT_String Translate(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

UT_String Format(const char* text, const UT_String& argument)
{
    return UT_FormatMessage(Translate(text), argument);
}

UT_String UnexpectedData(const UT_String& streamName, const char* code)
{
    // The code is joined on after translation, so one translated phrase serves every code; in
    // TruncatedFile the code is part of the lookup text.
    return Translate("Unexpected data found while reading") + " " + streamName + ".\n[" + code + "]";
}

UT_String TruncatedFile()
{
    return Translate("Error Reading - Truncated file.\n[E1017]");
}

void ThrowTruncated()
{
    throw DB_Exception(TruncatedFile());
}

UT_String Cause(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return Translate("the disk is full");
    case EACCES:
    case EPERM: return Translate("the folder cannot be written");
    case EROFS: return Translate("the disk is read-only");
    case EFBIG: return Translate("the file is larger than this system allows");
    case EIO: return Translate("the disk reported an error");
    case ENOENT:
    case ENOTDIR: return Translate("the folder no longer exists");
    // The system's own wording comes in the locale's encoding and does not pass through Translate.
    default: return UT_String(QString::fromLocal8Bit(std::strerror(error)));
    }
}

UT_String WriteFailure(const UT_String& path, int error)
{
    return UT_FormatMessage(Translate("Unable to write to file %1$S: %2$S."), path, Cause(error));
}

} // namespace DB_Messages
