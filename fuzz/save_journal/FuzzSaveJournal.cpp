// The record of an interrupted save, found in a project folder when it is
// opened (a project may come from anyone): any bytes are read or refused
// without a crash, what reads stores again to the same steps, and the undo
// it asks for touches nothing outside the project folder.

#include "Service/Persistence/DB_SaveJournal.h"

#include "fuzz/FuzzSupport.h"

#include <string>
#include <vector>

namespace {

// Lays out a project as a save cut short leaves it: a new file beside the old one set aside, and a
// drawing still under its ".new" name. The steps of a record then have real files to act on.
void Furnish(const std::string& project)
{
    CvnFuzz::MakeFolder(project);
    CvnFuzz::MakeFolder(project + "/Scene-001");
    CvnFuzz::WriteFile(project + "/Walk.qvp", "new");
    CvnFuzz::WriteFile(project + "/Walk.qvp.deleted", "old");
    CvnFuzz::WriteFile(project + "/Scene-001/A-1.qvd.new", "new drawing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string project = CvnFuzz::Scratch() + "/Walk.qvpd";
    std::vector<DB_SaveJournal::Step> steps;
    // A refused record is a good outcome and skips only this comparison; the same bytes still go
    // to `Recover` below.
    if (DB_SaveJournal::Parse(project, bytes, steps)) {
        std::vector<DB_SaveJournal::Step> again;
        // Steps are compared, not text, so a record may be spelled differently from what `Format`
        // writes. `again` is looked at only once the second parse has succeeded.
        if (!DB_SaveJournal::Parse(project, DB_SaveJournal::Format(project, steps), again) || again != steps)
            CvnFuzz::Fail("a record read does not store to the same steps");
    }
    // An earlier input's undo may have renamed or removed files, so the folder is built afresh and
    // each input starts from the same state.
    CvnFuzz::RemoveTree(project);
    Furnish(project);
    CvnFuzz::WriteFile(CvnFuzz::Scratch() + "/outside", "not the project's");
    CvnFuzz::WriteFile(project + "/" + DB_SaveJournal::FileName(), bytes);
    UT_String message;
    // The answer and the message are ignored, since refusing the record is allowed; what counts is
    // the state of the disk afterwards.
    DB_SaveJournal::Recover(PL_FileSpec(UT_String(project.c_str())), message);
    if (CvnFuzz::ReadFile(CvnFuzz::Scratch() + "/outside") != "not the project's")
        CvnFuzz::Fail("an undo touched a file outside the project");
    // The harness's own file has to go before the next check, which expects nothing in the scratch
    // folder beside the project.
    CvnFuzz::RemoveTree(CvnFuzz::Scratch() + "/outside");
    CvnFuzz::CheckNothingBeside(CvnFuzz::Scratch(), "Walk.qvpd", "save journal");
    CvnFuzz::RemoveTree(project);
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    // This path is only text within the records; no such folder is made here.
    const std::string project = "/p/Walk.qvpd";
    using Step = DB_SaveJournal::Step;
    // Between them the records use each of the five step kinds seen here, with paths both inside
    // and outside the project, and the last one has no steps at all.
    const std::vector<std::vector<Step>> records{
        {{DB_SaveJournal::Rename, project + "/Walk.qvp", project + "/Walk.qvp.deleted"},
         {DB_SaveJournal::NewFile, project + "/Walk.qvp.new", project + "/Walk.qvp"},
         {DB_SaveJournal::NewFile, project + "/Scene-001/A-1.qvd.new", project + "/Scene-001/A-1.qvd"}},
        {{DB_SaveJournal::Move, project + "/Scene-001/B-1.tga", "/tmp/cache/b1"},
         {DB_SaveJournal::Copy, "/tmp/cache/b2", project + "/Scene-001/B-2.tga"},
         {DB_SaveJournal::Rename, project + "/Scene-002", project + "/Scene-002.deleted"}},
        {{DB_SaveJournal::Remove, project + "/Walk.qvp.deleted", project + "/Walk.qvp.deleted"}},
        {},
    };
    int n = 0;
    for (const auto& steps : records)
        CvnFuzz::WriteFile(std::string(folder) + "/record-" + std::to_string(++n), DB_SaveJournal::Format(project, steps));
    return 0;
}
