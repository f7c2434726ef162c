#pragma once

// Localised texts of the service layer.
//
// UT_LoadString looks a key up in the bundle's string tables: first in the
// override table "overwr_<table>", then in the table itself; an override
// wins only when it holds a real translation (not the key again, in any
// letter case). The text then passes through the installed Qt translators
// (context "Context Help") and has its macros resolved: "%#NAME#%" is
// replaced by the text of NAME, looked up the same way, and
// "%#APPLICATION_NAME#%" by the product name. A key that no table holds
// comes back as itself, so keys written as English texts read in English.

#include "Service/UtilitiesSrv/UT_String.h"

#include <cstddef>

// `table` names a string table of the bundle; none means "Localizable".
UT_String UT_LoadString(const UT_String& key, const char* table = nullptr);

// Key and table packed into one 8-bit text of `size` bytes: the key (UTF-8),
// a zero byte, the table name and its zero. Without a table part the
// default table is used. Never reads past `size`.
UT_String UT_LoadStringPacked(const char* keyAndTable, std::size_t size);

// The packed form for a character array, e.g. UT_LoadString("Key\0Errors").
// A plain pointer has no known size, so it goes to the key-only form above.
template <std::size_t N>
UT_String UT_LoadString(const char (&keyAndTable)[N])
{
    return UT_LoadStringPacked(keyAndTable, N);
}

// One macro pass: replaces every occurrence of the first complete macro of
// the text by its value. False when the text holds no complete macro, or
// when the result would be longer than UT_MaxMacroText (the text is then
// left as it was).
bool TranslateAndResolveMacros(UT_String& text, const char* table);

// Most macro passes one lookup makes, nested lookups included; a lookup
// that needs more holds a recursive macro.
constexpr int UT_MaxMacroPasses = 1000;
// The longest text (in UTF-16 code units) that macros may expand to. A
// macro that names itself twice doubles the text on every pass, long
// before the pass limit; past this size the lookup is treated as the
// recursive macro it is.
constexpr std::size_t UT_MaxMacroText = std::size_t(1) << 20;
