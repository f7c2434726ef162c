// The names of the cloud library's requests against the names another
// program left in a folder: the input's first line is a request's name
// (or type list), the other lines the folder's file names. A whole-name
// request matches at most the one name it gives; an endings listing keeps
// exactly the names with one of its endings; a duplicate's new name is
// free and keeps the name's text around its counter.

#include "Nimbrel/IC_ConnectionInternal.h"

#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 16 * 1024)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    const std::string request = lines.front();
    const std::set<std::string> folder(lines.begin() + 1, lines.end());

    const IC_NamePattern whole = IC_NamePattern::Whole(request);
    for (const std::string& name : folder)
        if (whole.Matches(name) != (name == request))
            CvnFuzz::Fail("a whole-name request matched another name");

    const IC_NamePattern endings = IC_NamePattern::Endings(request);
    for (const std::string& name : folder) {
        bool expected = false;
        std::size_t from = 0;
        for (;;) {
            const std::size_t blank = request.find(' ', from);
            const std::string ending = request.substr(from, blank == std::string::npos ? blank : blank - from);
            expected |= name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
            if (blank == std::string::npos)
                break;
            from = blank + 1;
        }
        if (endings.Matches(name) != expected)
            CvnFuzz::Fail("a listing disagreed with its endings");
    }

    if (folder.size() > 200)
        return 0;
    const std::string copy =
        IC_DuplicateName(request, [&folder](const std::string& name) { return folder.count(name) != 0; });
    if (copy.empty() || folder.count(copy))
        CvnFuzz::Fail("a duplicate's name is taken");
    const std::size_t dot = request.find('.');
    const std::string base = request.substr(0, dot);
    const std::string rest = dot == std::string::npos ? std::string() : request.substr(dot);
    if (copy.compare(0, base.size(), base) != 0 || copy.size() < base.size() + rest.size() ||
        copy.compare(copy.size() - rest.size(), rest.size(), rest) != 0)
        CvnFuzz::Fail("a duplicate's name lost its base or its endings");
    return 0;
}
