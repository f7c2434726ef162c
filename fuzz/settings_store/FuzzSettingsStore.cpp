// A settings file from outside (the per-user store's group files): read as
// a group, its values walked, and byte values decoded as the file
// identities that path settings keep.

#include "Platform/Files/PLF_Files.h"
#include "Platform/Preferences/PLPR_Store.h"

#include "fuzz/FuzzSupport.h"

#include <string>
#include <vector>

namespace {

std::string Folder()
{
    return CvnFuzz::Scratch() + "/settings";
}

// Visits a value and everything nested in it with a list of its own instead of recursion, so deep
// nesting in a file costs heap and not call stack. The list holds pointers into `value`, which
// must stay unchanged meanwhile.
void Walk(const PLPR_Value& value)
{
    std::vector<const PLPR_Value*> pending{&value};
    while (!pending.empty()) {
        const PLPR_Value* v = pending.back();
        pending.pop_back();
        if (v->kind() == PLPR_Value::Data) {
            PLF_Files::FileIdentity id;
            // Whether the bytes decode is not checked, since arbitrary data need not be a file
            // identity.
            PLF_Files::FileIdentity::Decode(v->data(), id);
        }
        for (const auto& [name, entry] : v->dictionary())
            pending.push_back(&entry);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    CvnFuzz::MakeFolder(Folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CvnFuzz::WriteFile(Folder() + "/group.cvnprefs", data, size);
    // The store is opened after the file is written and anew for each input, so no values from the
    // previous input linger in it.
    PLPR_Store store(Folder());
    for (const std::u16string& group : store.Keys()) {
        PLPR_Value value;
        // A key may be listed and its value still be refused; such a group is passed over.
        if (store.Get(group, value))
            Walk(value);
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    // Group files as the store writes them, one of each kind of value.
    const std::string made = CvnFuzz::Scratch() + "/made";
    CvnFuzz::MakeFolder(made);
    PLPR_Store store(made);
    PLPR_Value::Dict dict;
    dict[u"name"] = PLPR_Value::FromText(u"Szene \u00e9");
    dict[u"count"] = PLPR_Value::FromNumber(-5);
    PLF_Files::FileIdentity id;
    id.absolutePath = "/home/user/Walk.qvpd";
    id.kind = PLF_Files::FileIdentity::Kind::Folder;
    // These bytes come from `Encode`, which gives the fuzzer a well-formed identity to start from.
    dict[u"recent"] = PLPR_Value::FromData(id.Encode());
    PLPR_Value::Dict inner;
    inner[u"x"] = PLPR_Value::FromNumber(1.5);
    dict[u"nested"] = PLPR_Value::FromDictionary(inner);
    const struct
    {
        const char16_t* group;
        PLPR_Value value;
    } groups[] = {
        {u"Text", PLPR_Value::FromText(u"plain")},
        {u"Number", PLPR_Value::FromNumber(42)},
        {u"Data", PLPR_Value::FromData(std::string("\x00\xff\x10", 3))},
        {u"Dictionary", PLPR_Value::FromDictionary(dict)},
    };
    int n = 0;
    for (const auto& g : groups) {
        if (!store.Set(g.group, g.value))
            return 1;
        // The store holds one group at a time, so the listing yields that group's file alone.
        // Without `RemoveAll` at the end of each turn, earlier groups would be copied again under
        // new numbers.
        for (const std::string& file : CvnFuzz::ListTree(made))
            CvnFuzz::WriteFile(std::string(folder) + "/group-" + std::to_string(++n),
                               CvnFuzz::ReadFile(made + "/" + file));
        store.RemoveAll();
    }
    return 0;
}
