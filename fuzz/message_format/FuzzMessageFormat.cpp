// The message formatter with a format text from outside (translated texts
// come from files): any text formats without a crash and within memory,
// whatever conversions, widths and argument numbers it holds.

#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include "fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const UT_String format = UT_String::FromUTF8(std::string_view(reinterpret_cast<const char*>(data), size));
    UT_FormatMessage(format);
    UT_FormatMessage(format, UT_String("name"), 42, 2.5, "utf8 text", 7u, static_cast<long long>(-1), u"units",
                     static_cast<unsigned char>(255), 'c');
    UT_FormatMessage(format, -3, UT_String());
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    // Texts in the shapes the program's messages take.
    const char* const formats[] = {
        "Unable to rename %1$S to %2$S.\n[E1019]",
        "%S is not a valid Celvane file.\n[E1021]",
        "%2$S, %1$d",
        "%08lx %-5d|%+.3f %#o %5.2s %%",
        "%*d %.*f %*2$d",
        "%s and %S and %c and %p",
    };
    int n = 0;
    for (const char* f : formats)
        CvnFuzz::WriteFile(std::string(folder) + "/format-" + std::to_string(++n), f);
    return 0;
}
