#pragma once

// DB_SaveJournal: the record, on the disk, of the name changes a project save
// is making. The save journal writes it into the project folder (durably)
// before its first rename. Once every name is in place it replaces the
// record by one that lists only the set-aside files to remove: from then on
// the new project counts as saved. A process killed before leaves the first
// record, and the next open undoes what it lists, so the folder holds the last
// complete project again; killed after, the next open finishes the removals. The format is described in
// Service/Persistence/README.md ("Saves that survive a crash").

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <string>
#include <string_view>
#include <vector>

class DB_SaveJournal
{
public:
    enum Kind : char {
        NewFile = 'N', // a temporary file renamed into place; removed after an undo
        Rename = 'R',  // a rename within a folder (a file set aside, a file renamed)
        Copy = 'C',    // a copy into the project; an undo removes the copy
        Move = 'M',    // a move, across folders
        Remove = 'X'   // a set-aside file, removed once the save is complete
    };
    struct Step
    {
        Kind kind = Rename;
        std::string from; // file-system paths
        std::string to;
        bool operator==(const Step&) const = default;
    };

    // The record's name in the project folder.
    static const char* FileName();

    // The record's bytes. Paths inside `folder` are kept relative to it, so
    // that a project moved after a crash is still recovered.
    static std::string Format(const std::string& folder, const std::vector<Step>& steps);
    // Reads a record found in `folder`; false, with no steps, when it is
    // damaged in any way (cut, changed, or naming a path that climbs out of
    // the folder).
    static bool Parse(const std::string& folder, std::string_view bytes, std::vector<Step>& steps);

    // Before a project in `folder` is read: undoes the save a crash cut
    // short (or finishes one that was complete), then removes what interrupted saves leave behind (temporary
    // "*.new" files, set-aside "*.deleted" ones). A damaged record rolls back
    // from the set-aside files, and the new files its lines still name go.
    // Only paths inside the folder are touched.
    // False, with the message, when an undo step failed: the record then
    // stays for the next attempt.
    static bool Recover(const PL_FileSpec& folder, UT_String& message);

private:
    static bool ParseSteps(const std::string& folder, std::string_view bytes, std::vector<Step>& steps);
};
