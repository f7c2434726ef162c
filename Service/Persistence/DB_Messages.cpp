#include "Service/Persistence/DB_Messages_p.h"

#include "Service/Persistence/DB_Exception.h"

#include <QCoreApplication>

namespace DB_Messages {

UT_String Translate(const char* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

UT_String Format(const char* text, const UT_String& argument)
{
    UT_String format = Translate(text);
    const UT_String marker(u"%S");
    const auto at = format.find(marker);
    if (at == UT_String::npos)
        return format;
    UT_String out = format.substr(0, at);
    out += argument;
    out += format.substr(at + marker.size());
    return out;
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
