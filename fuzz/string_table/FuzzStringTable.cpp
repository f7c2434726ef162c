// A ".strings" table from outside: parsed, then looked up through the
// localised-text service with its macros resolved, which must end within
// its pass and size bounds.

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"

#include "fuzz/FuzzSupport.h"

#include <string>

namespace {

std::string Resources()
{
    return CvnFuzz::Scratch() + "/resources";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    CvnFuzz::MakeFolder(Resources() + "/en.lproj");
    const std::string root = Resources();
    PLT_Bundle::SetResourceFolder(std::u16string(root.begin(), root.end()));
    PLT_Bundle::SetPreferredLanguages({"en"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto entries = PLT_Bundle::ParseStringsTable(bytes, &error);
    CvnFuzz::WriteFile(Resources() + "/en.lproj/Localizable.strings", bytes);
    PLT_Bundle::FlushCaches();
    std::size_t looked = 0;
    for (const auto& [key, value] : entries) {
        if (++looked > 16)
            break;
        UT_LoadString(UT_String(key));
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    // The table the program ships, and the macro shapes the service knows.
    CvnFuzz::WriteFile(std::string(folder) + "/shipped.strings",
                       CvnFuzz::ReadFile(CVN_SOURCE_ROOT "/Resources/en.lproj/Localizable.strings"));
    CvnFuzz::WriteFile(std::string(folder) + "/macros.strings", "/* comment */\n"
                                                                "\"Outer\" = \"[%#Inner#%]\";\n"
                                                                "\"Inner\" = \"in-%#Leaf#% by %#APPLICATION_NAME#%\";\n"
                                                                "\"Leaf\" = \"leaf\\n\\\"quoted\\\"\";\n"
                                                                "// line comment\n"
                                                                "\"Self\" = \"self %#Self#%\";\n");
    return 0;
}
