#include "Service/Persistence/DB_Messages.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QCoreApplication>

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

} // namespace DB_Messages
