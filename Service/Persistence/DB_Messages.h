#pragma once

// Texts of the persistence layer shown to the user, for every library that
// reads or writes stored data: the messages and codes are written once, here.

#include "Service/UtilitiesSrv/UT_String.h"

namespace DB_Messages {

// The text translated in the context every persistence message uses.
UT_String Translate(const char* text);
// The translated text with its one "%S" replaced by the argument.
UT_String Format(const char* text, const UT_String& argument);

// "Unexpected data found while reading <stream>.\n[E1025]" and its [E1026] twin.
UT_String UnexpectedData(const UT_String& streamName, const char* code);
// "Error Reading - Truncated file.\n[E1017]".
UT_String TruncatedFile();

[[noreturn]] void ThrowTruncated();

} // namespace DB_Messages
