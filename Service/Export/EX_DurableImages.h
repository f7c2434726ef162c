#pragma once

// The image files of one image-sequence export written through temporary
// files beside their names, and put in place together once all are whole:
// a cancelled or failed export leaves the files that were there before as
// they were, and a new file gets the permissions of any file the user makes.

#include "Platform/Files/PLF_Durable.h"

#include <memory>
#include <string>
#include <vector>

class PLMV_MovieExport;

class EX_DurableImages
{
public:
    // Hands the component an opener of temporary files. The component must
    // not outlive this object's export.
    void Attach(PLMV_MovieExport& component);
    // Flushes every image written, then renames each over its name; 0 or
    // the system error number (nothing is replaced when a flush fails).
    int Commit();
    // The system error of the last temporary file that could not be made.
    int OpenError() const { return m_openError; }

private:
    std::vector<std::unique_ptr<PLF_Durable::TempFile>> m_files;
    std::vector<std::string> m_names;
    int m_openError = 0;
};
