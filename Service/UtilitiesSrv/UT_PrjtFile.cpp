/*
 * Finds the added files of a project archive: an id gives a relative name, which is joined to a
 * folder inside the unpacked archive.
 */
#include "Service/UtilitiesSrv/UT_PrjtFile.h"

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_UnzipMgr.h"

const UT_String UT_PrjtFile::kColorsId("colors");
const UT_String UT_PreviewPrjFile::_kthumbnailId("thumbnailFile");
const UT_String UT_PreviewPrjFile::_ktemplateId("templateFile");

UT_String UT_PrjtFile::addedFilesFolder() const
{
    const UT_String unpacked = UT_UnzipMgr::GetInstance()->GetUnzipDir(m_path, false);
    PL_FileSpec folder(unpacked + UT_String("AddedFiles/"));
    // Without the first test, a failed unpacking would leave the relative path "AddedFiles/" and
    // create that folder in the current directory.
    if (unpacked.empty() || !folder.IsValid())
        return {};
    if (folder.TestAccess(false) != 0 && folder.CreateFolder() != 0)
        return {};
    return folder.GetFilePath() + UT_String("/");
}

bool UT_PrjtFile::GetFile(const UT_String& id, UT_String& path) const
{
    const auto found = m_fileList.find(id);
    if (found == m_fileList.end())
        return false;
    path = addedFilesFolder() + found->second;
    return true;
}
