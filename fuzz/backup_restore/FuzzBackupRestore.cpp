// A backup file from outside, restored into a folder: whatever it holds,
// nothing is written beside the target.

#include "Service/UtilitiesSrv/UT_BackupUtil.h"

#include "TestSupport/Utilities/BackupFileWriter.h"
#include "fuzz/FuzzSupport.h"

#include <QString>

#include <string>

namespace {

// The target lies one level down in this folder, so whatever a restore puts next to it shows up
// when the box is listed. The input file is kept outside the box, where the check does not see it.
std::string Box()
{
    return CvnFuzz::Scratch() + "/box";
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string backup = CvnFuzz::Scratch() + "/input.bkp";
    CvnFuzz::WriteFile(backup, data, size);
    const std::string target = Box() + "/target";
    CvnFuzz::MakeFolder(target);
    // Whether the restore succeeds plays no part here; the outcome rests on what the box holds
    // afterwards.
    UT_BackupUtil::restore(QString::fromStdString(backup), QString::fromStdString(target));
    CvnFuzz::CheckNothingBeside(Box(), "target", "the restore");
    // The box goes after each input, so that the next one starts with an empty target and is not
    // blamed for files it did not write.
    CvnFuzz::RemoveTree(Box());
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    using T = UT_BackupUtil::ItemType;
    // The layout of the producing program (the project only reads backups).
    const std::string dir = folder;
    CvnFuzz::WriteFile(
        dir + "/folders",
        CvnBackupFile::Make({{T::Folder, "Walk.qvpd", {}}, {T::Folder, "Walk.qvpd/Scene-001", {}}}).toStdString());
    // Each folder comes before the files inside it, and the four items have different types
    // between them, apart from the folder-only seed above.
    const QByteArray project = CvnBackupFile::Make({{T::Folder, "Walk.qvpd", {}},
                                                    {T::PlainFile, "Walk.qvpd/Walk.qvp", "project bytes"},
                                                    {T::CompressedFile, "Walk.qvpd/drawing.qvd", QByteArray(300, 'd')},
                                                    {T::Skipped, "Walk.qvpd/cache", {}}});
    CvnFuzz::WriteFile(dir + "/project", project.toStdString());
    return 0;
}
