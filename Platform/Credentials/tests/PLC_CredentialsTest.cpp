/*
 * Covers two stores: the default one when no session bus can be found, and a MemoryStore put in
 * its place with Install. Both are reached through Current(), as the program would reach them. The
 * first test needs no store installed, so the second puts the previous one back at its end.
 */
#include "Platform/Credentials/PLC_Credentials.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using PLC_Credentials::Status;

namespace {

// Sets an environment variable for one scope, putting the old value back.
class EnvSetter
{
public:
    EnvSetter(const char* name, const char* value)
        : m_name(name)
    {
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvSetter()
    {
        // An unset variable is kept apart from an empty one, so it is unset again rather than left
        // as "".
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(PLC_Credentials, without_a_session_bus_the_secret_service_is_not_available)
{
    // Both variables matter: with the address gone, the check falls back to a "bus" socket in the
    // runtime folder.
    EnvSetter bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    EnvSetter runtime("XDG_RUNTIME_DIR", "/nonexistent-runtime-folder");
    PLC_Credentials::Store& store = PLC_Credentials::Current();
    std::string secret = "untouched";
    EXPECT_EQ(store.Save(u"Web", u"YTPasswd", "secret"), Status::NotAvailable);
    EXPECT_EQ(store.Lookup(u"Web", u"YTPasswd", secret), Status::NotAvailable);
    EXPECT_EQ(secret, "untouched");
    EXPECT_EQ(store.Remove(u"Web", u"YTPasswd"), Status::NotAvailable);
}

TEST(PLC_Credentials, the_memory_store_keeps_secrets_by_section_and_key)
{
    PLC_Credentials::MemoryStore memory;
    PLC_Credentials::Store* previous = PLC_Credentials::Install(&memory);
    PLC_Credentials::Store& store = PLC_Credentials::Current();
    std::string secret;
    EXPECT_EQ(store.Lookup(u"Web", u"YTPasswd", secret), Status::NotFound);
    EXPECT_EQ(store.Save(u"Web", u"YTPasswd", "p\xC3\xA4ss"), Status::Ok);
    EXPECT_EQ(store.Save(u"Web", u"Other", "x"), Status::Ok);
    EXPECT_EQ(store.Lookup(u"Web", u"YTPasswd", secret), Status::Ok);
    EXPECT_EQ(secret, "p\xC3\xA4ss");
    EXPECT_EQ(store.Remove(u"Web", u"YTPasswd"), Status::Ok);
    // The second removal finds nothing and still answers Ok.
    EXPECT_EQ(store.Remove(u"Web", u"YTPasswd"), Status::Ok);
    EXPECT_EQ(store.Lookup(u"Web", u"YTPasswd", secret), Status::NotFound);
    // Two saved, one removed: only "Other" is left.
    EXPECT_EQ(memory.Size(), 1u);

    memory.SetFailure(Status::Failed);
    // The refused save must leave "x" in place, as the lookup below confirms.
    EXPECT_EQ(store.Save(u"Web", u"Other", "y"), Status::Failed);
    memory.SetFailure(Status::Ok);
    EXPECT_EQ(store.Lookup(u"Web", u"Other", secret), Status::Ok);
    EXPECT_EQ(secret, "x");
    // Must run before `memory` goes out of scope, or the global pointer would dangle.
    EXPECT_EQ(PLC_Credentials::Install(previous), &memory);
}
