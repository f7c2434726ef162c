// Another copy's marker file "<id>.ins" in the program's private folder:
// a stored local time. A file that does not read counts by its age on
// disk; one found stale is deleted, and nothing else in the folder is
// touched but the copy's own file.

#include "Platform/Files/PLF_Files.h"
#include "Service/UtilitiesSrv/UT_MultipleInstancesUtil.h"

#include "fuzz/FuzzSupport.h"

#include <QDataStream>
#include <QFile>

#include <string>

namespace {

const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0, 0));

std::string Marker(const QDateTime& written)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << written;
    return bytes.toStdString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string program = [] {
        CvnFuzz::EnsureApplication();
        const std::string folder = CvnFuzz::Scratch() + "/program";
        PLF_Files::SetProgramFolderForTesting(folder);
        UT_MultipleInstancesUtil::SetClockForTesting([] { return kNow; });
        // Makes the private folder, with this copy's own file in it.
        UT_MultipleInstancesUtil::Instance();
        return folder;
    }();
    const std::string other = program + "/{other}.ins";
    CvnFuzz::WriteFile(other, data, size);
    const bool live = UT_MultipleInstancesUtil::Instance()->IsThereOtherInstance();
    const bool kept = QFile::exists(QString::fromStdString(other));
    if (live != kept)
        CvnFuzz::Fail(live ? "a copy counts as running though its file was deleted"
                           : "a stale marker was kept");
    const std::string mine = UT_MultipleInstancesUtil::Instance()->InstanceId().toStdString() + ".ins";
    for (const std::string& item : CvnFuzz::ListTree(program))
        if (item != mine && !(kept && item == "{other}.ins"))
            CvnFuzz::Fail("the instance marker check left or made " + item);
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    CvnFuzz::WriteFile(dir + "/live", Marker(kNow.addSecs(-60)));
    CvnFuzz::WriteFile(dir + "/stale", Marker(kNow.addSecs(-3600)));
    CvnFuzz::WriteFile(dir + "/utc", Marker(kNow.toUTC()));
    CvnFuzz::WriteFile(dir + "/cut-short", Marker(kNow).substr(0, 5));
    return 0;
}
