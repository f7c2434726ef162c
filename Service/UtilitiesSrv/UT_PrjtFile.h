#pragma once

// The extra files a sibling product's project archive carries besides its
// scenes, named by short ids and found in the "AddedFiles" folder of the
// archive's unpacked copy.

#include "Service/UtilitiesSrv/UT_String.h"

#include <map>

class UT_PrjtFile
{
public:
    UT_PrjtFile() = default;
    explicit UT_PrjtFile(const UT_String& archive)
        : m_path(archive)
    {}

    const UT_String& path() const { return m_path; }
    void setPath(const UT_String& archive) { m_path = archive; }
    // File id -> name relative to the added-files folder.
    std::map<UT_String, UT_String>& fileList() { return m_fileList; }
    const std::map<UT_String, UT_String>& fileList() const { return m_fileList; }

    // The unpacked archive's "AddedFiles/" folder, created when missing;
    // ends with "/"; empty when it cannot be made.
    UT_String addedFilesFolder() const;
    // False, leaving `path` alone, for an id the list lacks (nothing is unpacked then).
    bool GetFile(const UT_String& id, UT_String& path) const;

    static const UT_String kColorsId;

private:
    UT_String m_path;
    std::map<UT_String, UT_String> m_fileList;
};

class UT_PreviewPrjFile
{
public:
    static const UT_String _kthumbnailId;
    static const UT_String _ktemplateId;
};
