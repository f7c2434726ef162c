/*
 * Keeps secrets under a section and a key, either in the desktop's Secret Service through
 * libsecret or in a map. Current() reads one process-wide pointer on each call, so a reference
 * obtained earlier stays on its store after a later Install. The libsecret store works the same
 * way in each method: check for a session bus, convert the names to UTF-8, make one blocking call,
 * then turn a GError into a Status.
 */
#include "Platform/Credentials/PLC_Credentials.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace PLC_Credentials {

namespace {

const SecretSchema* Schema()
{
    static const SecretSchema schema = [] {
        // The empty braces zero the whole attribute array, and the first entry with a null name
        // ends the list for libsecret.
        SecretSchema s{};
        s.name = "org.celvane.Celvane.Preference";
        // Without flags libsecret matches the schema name as well as the attributes, so renaming
        // any of them hides the entries saved before.
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"section", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

std::string Utf8(const std::u16string& text)
{
    gchar* converted =
        g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(text.data()), glong(text.size()), nullptr, nullptr, nullptr);
    // An unpaired surrogate makes the conversion return null, which becomes an empty string;
    // g_free accepts null.
    std::string out = converted ? converted : "";
    g_free(converted);
    return out;
}

// The Secret Service lives on the session bus. Without one, asking would
// make GLib try to start a bus of its own, so answer at once.
bool HasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    // With no address set, a socket at, say, /run/user/1000/bus still counts as a bus; a plain
    // file there does not.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat info;
    const std::string socket = std::string(runtime) + "/bus";
    return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// A D-Bus error means the service is not there (or not reachable); any other
// error is the store's own refusal.
Status FromError(GError* error)
{
    // Takes over the error, so the domain is read before freeing and callers must not touch it
    // afterwards.
    const bool missing = error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR;
    g_error_free(error);
    return missing ? Status::NotAvailable : Status::Failed;
}

class SecretServiceStore : public Store
{
public:
    Status Save(const std::u16string& section, const std::u16string& key, const std::string& secret) override
    {
        if (!HasSessionBus())
            return Status::NotAvailable;
        const std::string s = Utf8(section), k = Utf8(key);
        const std::string label = "Celvane: " + s + " " + k;
        GError* error = nullptr;
        // The name and value pairs are variadic and need the closing null. Saving again under the
        // same pair replaces the entry.
        const gboolean ok =
            secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                       &error, "section", s.c_str(), "key", k.c_str(), nullptr);
        if (error)
            return FromError(error);
        return ok ? Status::Ok : Status::Failed;
    }

    Status Lookup(const std::u16string& section, const std::u16string& key, std::string& secret) override
    {
        if (!HasSessionBus())
            return Status::NotAvailable;
        const std::string s = Utf8(section), k = Utf8(key);
        GError* error = nullptr;
        gchar* found =
            secret_password_lookup_sync(Schema(), nullptr, &error, "section", s.c_str(), "key", k.c_str(), nullptr);
        // A null result means either an error or no entry, so the error has to be looked at first.
        if (error)
            return FromError(error);
        if (!found)
            return Status::NotFound;
        secret = found;
        secret_password_free(found);
        return Status::Ok;
    }

    Status Remove(const std::u16string& section, const std::u16string& key) override
    {
        if (!HasSessionBus())
            return Status::NotAvailable;
        const std::string s = Utf8(section), k = Utf8(key);
        GError* error = nullptr;
        // The returned flag is false when nothing matched, so only the error decides and a missing
        // entry still gives Ok.
        secret_password_clear_sync(Schema(), nullptr, &error, "section", s.c_str(), "key", k.c_str(), nullptr);
        if (error)
            return FromError(error);
        return Status::Ok;
    }
};

// Not owned: an installed store must outlive its installation.
Store* g_installed = nullptr;

} // namespace

Status MemoryStore::Save(const std::u16string& section, const std::u16string& key, const std::string& secret)
{
    if (m_failure != Status::Ok)
        return m_failure;
    m_secrets[{section, key}] = secret;
    return Status::Ok;
}

Status MemoryStore::Lookup(const std::u16string& section, const std::u16string& key, std::string& secret)
{
    if (m_failure != Status::Ok)
        return m_failure;
    const auto it = m_secrets.find({section, key});
    if (it == m_secrets.end())
        return Status::NotFound;
    secret = it->second;
    return Status::Ok;
}

Status MemoryStore::Remove(const std::u16string& section, const std::u16string& key)
{
    if (m_failure != Status::Ok)
        return m_failure;
    m_secrets.erase({section, key});
    return Status::Ok;
}

Store& Current()
{
    static SecretServiceStore service;
    return g_installed ? *g_installed : service;
}

Store* Install(Store* store)
{
    Store* previous = g_installed;
    g_installed = store;
    return previous;
}

} // namespace PLC_Credentials
