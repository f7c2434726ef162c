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

// Why a file operation failed, in plain words, from the system's error
// number ("the disk is full", "the folder cannot be written").
UT_String Cause(int error);
// "Unable to write to file <path>: <cause>." for a write or close that
// failed; the path is the user's file, not the save's temporary one.
UT_String WriteFailure(const UT_String& path, int error);

} // namespace DB_Messages
