/*
 * Sends each manager call to a scripted entry or to the SANE manager, and keeps both test hooks in
 * unlocked globals, which relies on the GUI-thread rule. It also fills the length-prefixed text
 * fields.
 */
#include "Platform/Scanner/PLSC_Twain.h"

#include "Platform/Scanner/PLSC_SaneManager_p.h"

#include <algorithm>
#include <cstring>

namespace {

PLSC_EntryProc g_testEntry = nullptr;
PLSC_DialogScript g_dialogScript = nullptr;

} // namespace

TW_UINT16 PLSC_DSMEntry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dataType,
                        TW_UINT16 message, TW_MEMREF data)
{
    if (g_testEntry)
        return g_testEntry(origin, destination, group, dataType, message, data);
    return PLSC_SaneManager::Instance().Entry(origin, destination, group, dataType, message, data);
}

void PLSC_UseEntryForTests(PLSC_EntryProc entry)
{
    g_testEntry = entry;
}

bool PLSC_ManagerAvailable()
{
    return g_testEntry || PLSC_HasSane();
}

void PLSC_UseDialogScriptForTests(PLSC_DialogScript script)
{
    g_dialogScript = script;
}

PLSC_DialogScript PLSC_DialogScriptForTests()
{
    return g_dialogScript;
}

void PLSC_CopyCStringToPascal(const char* text, unsigned char* field)
{
    // Null text counts as empty. The cap of 32 keeps the final zero within field[33], the last
    // byte of a TW_STR32; "abc" is stored as 3, 'a', 'b', 'c', 0.
    const std::size_t length = text ? std::min<std::size_t>(std::strlen(text), 32) : 0;
    field[0] = static_cast<unsigned char>(length);
    if (length)
        std::memcpy(field + 1, text, length);
    field[length + 1] = 0;
}
