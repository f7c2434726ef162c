/*
 * Reads and writes settings addressed by a group and a name, held in two PLPR_Store objects, one
 * for the current user and one for all users. A group holds either one value, reached with an
 * empty name, or a dictionary of named entries. The UserSettings methods wrap or check the typed
 * value and go through CFPrefWriteObjectRef and CFPrefGetObjectRef, which choose the store. While
 * a DefaultsScope lives, reads give the caller's default and leave the stores alone, but writes
 * and deletions still go through.
 */
#include "Service/UtilitiesSrv/UserSettings.h"

#include "Platform/Files/PLF_Durable.h"

#include <QChar>

#include <cmath>
#include <limits>

namespace {

int WriteDurably(const std::string& path, const void* data, std::size_t size, bool syncFolder)
{
    return syncFolder ? PLF_Durable::WriteFile(path, data, size) : PLF_Durable::WriteFileLeavingFolder(path, data, size);
}

// Settings files are replaced through the files layer, so that a power cut
// never leaves an empty or partial one current.
const bool g_durableSettings = (PLPR_Store::SetFileWriter(&WriteDurably, &PLF_Durable::SyncFolder), true);

// Any domain other than AllUsers is served by the current user's store.
PLPR_Store& StoreFor(UserSettings::hKey domain)
{
    return domain == UserSettings::AllUsers ? PLPR_Store::AllUsers() : PLPR_Store::CurrentUser();
}

// How many defaults scopes live (GUI thread only).
int g_defaultsScopes = 0;

} // namespace

// Two uppercase digits for each byte, high half first, so byte 63 becomes "3F".
UT_String ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    UT_String out;
    out.reserve(bytes.size() * 2);
    // Taken as unsigned char: where char is signed, a byte from 0x80 up would otherwise give a
    // negative index into the digits.
    for (unsigned char b : bytes) {
        out.push_back(UT_Char(digits[b >> 4]));
        out.push_back(UT_Char(digits[b & 0x0F]));
    }
    return out;
}

// Turns pairs of digits back into bytes, in either letter case. "3F" gives 3 and 15, so (3 << 4) +
// 15 = 63. A last digit without a partner is dropped.
std::string FromHex(const UT_String& text)
{
    auto nibble = [](UT_Char c) -> int {
        if (c < u':')
            return int(c) - int(u'0');
        // 'A' is 65, so subtracting 55 gives 10.
        return int(QChar(c).toUpper().unicode()) - 55;
    };
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<char>((nibble(text[i]) << 4) + nibble(text[i + 1])));
    return out;
}

bool CanAccessToSystemPref()
{
    return PLPR_Store::AllUsers().IsWritable();
}

bool CFPrefWriteObjectRef(UserSettings::hKey domain, const UT_String& group, const UT_String& name,
                          const PLPR_Value& value, bool forceAllUsers)
{
    UserSettings::hKey chosen = forceAllUsers ? UserSettings::AllUsers : domain;
    // A write for all users falls back to the current user's store when the shared one is not
    // writable; forceAllUsers turns this fallback off.
    if (!forceAllUsers && chosen == UserSettings::AllUsers && !CanAccessToSystemPref())
        chosen = UserSettings::CurrentUser;
    PLPR_Store& store = StoreFor(chosen);
    if (name.empty())
        store.Set(group, value);
    else
        store.SetEntry(group, name, value);
    PLPR_Store::CurrentUser().Synchronize();
    PLPR_Store::AllUsers().Synchronize();
    return true;
}

// For the AllUsers domain the current user's group wins, and the shared store is asked only when
// that group is absent or forceAllUsers is set. The choice is made for the whole group: if the
// user's group exists but lacks `name`, the result is nullopt and the shared group is not
// consulted.
std::optional<PLPR_Value> CFPrefGetObjectRef(UserSettings::hKey domain, const UT_String& group, const UT_String& name,
                                             bool forceAllUsers)
{
    PLPR_Value entry;
    bool found = PLPR_Store::CurrentUser().Get(group, entry);
    if (domain != UserSettings::CurrentUser && (forceAllUsers || !found))
        found = PLPR_Store::AllUsers().Get(group, entry);
    if (!found)
        return std::nullopt;
    if (name.empty())
        return entry;
    if (entry.kind() != PLPR_Value::Dictionary)
        return std::nullopt;
    const auto it = entry.dictionary().find(name);
    if (it == entry.dictionary().end())
        return std::nullopt;
    return it->second;
}

// A value of another kind counts as missing, and `out` is then left as it was.
bool CFPrefRead(UserSettings::hKey domain, const UT_String& group, const UT_String& name, UT_String& out)
{
    const auto v = CFPrefGetObjectRef(domain, group, name);
    if (!v || v->kind() != PLPR_Value::Text)
        return false;
    out = UT_String(v->text());
    return true;
}

bool CFPrefRead(UserSettings::hKey domain, const UT_String& group, const UT_String& name, PL_FileSpec& out)
{
    const auto v = CFPrefGetObjectRef(domain, group, name);
    if (!v || v->kind() != PLPR_Value::Data)
        return false;
    PL_FileSpec::SavableID id;
    id.assign(v->data());
    out.IFileSpec(id);
    return true;
}

bool UserSettings::PL_WriteUserSetting(hKey domain, const UT_String&, const UT_String& group, const UT_String& name,
                                       const UT_String& value)
{
    return CFPrefWriteObjectRef(domain, group, name, PLPR_Value::FromText(value));
}

bool UserSettings::PL_WriteUserSetting(hKey domain, const UT_String&, const UT_String& group, const UT_String& name,
                                       int value)
{
    return CFPrefWriteObjectRef(domain, group, name, PLPR_Value::FromNumber(value));
}

// The bytes are stored as hex in a text value, so PL_ReadUserBinarySetting reads them through the
// text form of CFPrefRead.
bool UserSettings::PL_WriteUserBinarySetting(hKey domain, const UT_String&, const UT_String& group,
                                             const UT_String& name, const std::string& bytes)
{
    return CFPrefWriteObjectRef(domain, group, name, PLPR_Value::FromText(ToHex(bytes)));
}

// The path is kept as the bytes of its SavableID in a data value, the kind the PL_FileSpec form of
// CFPrefRead expects. Nothing is written when GetSavableID returns nonzero.
bool UserSettings::PL_WriteUserPathSetting(hKey domain, const UT_String&, const UT_String& group, const UT_String& name,
                                           const PL_FileSpec& file)
{
    PL_FileSpec::SavableID id;
    if (file.GetSavableID(id) == 0)
        CFPrefWriteObjectRef(domain, group, name, PLPR_Value::FromData(id.bytes()));
    return true;
}

UT_String UserSettings::PL_ReadUserSetting(hKey domain, const UT_String&, const UT_String& group, const UT_String& name,
                                           const UT_String& defaultValue)
{
    UT_String value;
    return !ReadingDefaults() && CFPrefRead(domain, group, name, value) ? value : defaultValue;
}

int UserSettings::PL_ReadUserSetting(hKey domain, const UT_String&, const UT_String& group, const UT_String& name,
                                     int defaultValue)
{
    if (ReadingDefaults())
        return defaultValue;
    const auto v = CFPrefGetObjectRef(domain, group, name);
    if (!v || v->kind() != PLPR_Value::Number)
        return defaultValue;
    const double n = v->number();
    // Checked before the cast, because converting a double outside int's range is undefined. A
    // stored 2.5, a NaN or 3000000000 gives the default.
    if (!std::isfinite(n) || n != std::trunc(n) || n < double(std::numeric_limits<int>::min())
        || n > double(std::numeric_limits<int>::max()))
        return defaultValue;
    return static_cast<int>(n);
}

// A stored empty text gives empty bytes, not the default.
std::string UserSettings::PL_ReadUserBinarySetting(hKey domain, const UT_String&, const UT_String& group,
                                                   const UT_String& name, const std::string& defaultValue)
{
    UT_String hex;
    return !ReadingDefaults() && CFPrefRead(domain, group, name, hex) ? FromHex(hex) : defaultValue;
}

PL_FileSpec UserSettings::PL_ReadUserPathSetting(hKey domain, const UT_String&, const UT_String& group,
                                                 const UT_String& name, const PL_FileSpec& defaultValue)
{
    PL_FileSpec file;
    return !ReadingDefaults() && CFPrefRead(domain, group, name, file) ? file : defaultValue;
}

// The domain is ignored: only the current user's store changes, so a group removed here can still
// be found in the shared store by an AllUsers read. An empty group clears the whole store, and an
// empty name removes the whole group.
bool UserSettings::PL_DeleteUserSetting(hKey, const UT_String&, const UT_String& group, const UT_String& name)
{
    PLPR_Store& store = PLPR_Store::CurrentUser();
    if (group.empty()) {
        store.RemoveAll();
    } else if (name.empty()) {
        store.Remove(group);
    } else {
        PLPR_Value entry;
        // A group holding a single value instead of a dictionary is left alone when a name is
        // given.
        if (store.Get(group, entry) && entry.kind() == PLPR_Value::Dictionary) {
            // The entry is erased from a copy, and the whole dictionary is then set again under
            // the group.
            PLPR_Value::Dict dict = entry.dictionary();
            dict.erase(name);
            store.Set(group, PLPR_Value::FromDictionary(std::move(dict)));
        }
    }
    return store.Synchronize();
}

// Opened on both stores, since a write meant for all users may land in the current user's.
UserSettings::WriteBatch::WriteBatch()
{
    PLPR_Store::CurrentUser().BeginBatch();
    PLPR_Store::AllUsers().BeginBatch();
}

UserSettings::WriteBatch::~WriteBatch()
{
    PLPR_Store::CurrentUser().EndBatch();
    PLPR_Store::AllUsers().EndBatch();
}

// Covers both stores because one lookup may ask the two in turn.
UserSettings::ReadScope::ReadScope()
{
    PLPR_Store::CurrentUser().BeginReading();
    PLPR_Store::AllUsers().BeginReading();
}

UserSettings::ReadScope::~ReadScope()
{
    PLPR_Store::CurrentUser().EndReading();
    PLPR_Store::AllUsers().EndReading();
}

// Counted, so scopes can nest: with two alive, ending the inner one leaves 1 and reads still give
// defaults.
UserSettings::DefaultsScope::DefaultsScope()
{
    ++g_defaultsScopes;
}

UserSettings::DefaultsScope::~DefaultsScope()
{
    --g_defaultsScopes;
}

bool UserSettings::ReadingDefaults()
{
    return g_defaultsScopes > 0;
}
