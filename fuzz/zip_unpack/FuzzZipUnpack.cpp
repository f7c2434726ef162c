// An archive from outside unpacked into a folder (through the unzip
// program, or as a backup file): nothing is written beside the target,
// and no link left in it leads outside.

#include "Platform/Process/PLP_Process.h"
#include "Service/UtilitiesSrv/UT_ZipUnzipUtils.h"

#include "fuzz/FuzzSupport.h"

#include <QString>
#include <QStringList>

#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace {

std::string Box()
{
    return CvnFuzz::Scratch() + "/box";
}

bool Inside(const std::string& root, const std::string& path)
{
    return path == root || path.rfind(root + "/", 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string archive = CvnFuzz::Scratch() + "/input.zip";
    CvnFuzz::WriteFile(archive, data, size);
    const std::string target = Box() + "/target";
    CvnFuzz::MakeFolder(target);
    UT_ZipUnzipUtils::UnZip(UT_String::FromUTF8(archive.c_str()), UT_String::FromUTF8(target.c_str()));
    CvnFuzz::CheckNothingBeside(Box(), "target", "unpacking");
    char* realTarget = realpath(target.c_str(), nullptr);
    const std::string root = realTarget ? realTarget : target;
    std::free(realTarget);
    for (const std::string& item : CvnFuzz::ListTree(target)) {
        const std::string path = target + "/" + item;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            continue;
        if (char* real = realpath(path.c_str(), nullptr)) {
            const bool inside = Inside(root, real);
            std::free(real);
            if (!inside)
                CvnFuzz::Fail("unpacking left a link leading outside: " + item);
        }
    }
    CvnFuzz::RemoveTree(Box());
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    // Archives made by the zip program from a small project folder with a
    // link inside it (stored as a link).
    const QString zip = PLP_Process::FindProgram("zip");
    if (zip.isEmpty())
        return 1;
    const std::string made = CvnFuzz::Scratch() + "/made";
    CvnFuzz::MakeFolder(made + "/Project/Scene-001");
    CvnFuzz::WriteFile(made + "/Project/scene.xml", "<scene/>");
    CvnFuzz::WriteFile(made + "/Project/Scene-001/drawing.qvd", std::string(200, 'd'));
    if (symlink("scene.xml", (made + "/Project/alias").c_str()) != 0)
        return 1;
    const QString out = QString::fromStdString(std::string(folder));
    for (const auto& [name, extra] : {std::pair{"stored.zip", "-0"}, std::pair{"deflated.zip", "-9"}}) {
        const PLP_Result run =
            PLP_Process::Run(zip, {"-q", "-r", "-y", extra, out + "/" + name, "Project"}, QString::fromStdString(made));
        if (!run.Succeeded())
            return 1;
    }
    return 0;
}
