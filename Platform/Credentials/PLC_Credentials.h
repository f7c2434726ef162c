#pragma once

// The platform's credential store: secrets kept outside the preference
// files, addressed by a section and a key as the preferences are. The
// default store is the desktop's Secret Service; where none runs it answers
// "not available" and callers keep the secret in memory only.

#include <map>
#include <string>
#include <utility>

namespace PLC_Credentials {

enum class Status {
    Ok,
    NotFound,     // the store runs but holds no such entry
    NotAvailable, // no credential store on this machine or in this session
    Failed,       // the store refused or broke off
};

class Store
{
public:
    virtual ~Store() = default;
    virtual Status Save(const std::u16string& section, const std::u16string& key, const std::string& secret) = 0;
    // `secret` is set only with Ok.
    virtual Status Lookup(const std::u16string& section, const std::u16string& key, std::string& secret) = 0;
    // Ok also when there was nothing to remove.
    virtual Status Remove(const std::u16string& section, const std::u16string& key) = 0;
};

// Keeps its secrets in memory: the store of tests.
class MemoryStore : public Store
{
public:
    Status Save(const std::u16string& section, const std::u16string& key, const std::string& secret) override;
    Status Lookup(const std::u16string& section, const std::u16string& key, std::string& secret) override;
    Status Remove(const std::u16string& section, const std::u16string& key) override;

    // When set, every call answers this status and changes nothing.
    void SetFailure(Status status) { m_failure = status; }
    std::size_t Size() const { return m_secrets.size(); }

private:
    std::map<std::pair<std::u16string, std::u16string>, std::string> m_secrets;
    Status m_failure = Status::Ok;
};

// The store in use: the installed one, else the Secret Service.
Store& Current();
// Installs a store (not owned) for a test or the whole program; null goes
// back to the Secret Service. Returns the one installed before.
Store* Install(Store* store);

} // namespace PLC_Credentials
