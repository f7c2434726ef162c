#include "Service/Persistence/CDatabaseManager.h"

SmPtr<DB_SaveLog> CDatabaseManager::s_saveLog;
SmPtr<DB_ErrorLog> CDatabaseManager::s_errorLog;

namespace {

template <class T>
SmPtr<T> Shared(SmPtr<T>& holder)
{
    if (holder.get())
        return SmPtr<T>(holder, true);
    SmPtr<T> owner(new T);
    holder.Assign(owner, false);
    return owner;
}

} // namespace

SmPtr<DB_SaveLog> CDatabaseManager::GetSaveLog()
{
    return Shared(s_saveLog);
}

SmPtr<DB_ErrorLog> CDatabaseManager::GetErrorLog()
{
    return Shared(s_errorLog);
}

bool CDatabaseManager::FileExists(const PL_FileSpec& file)
{
    return file.IsValid() && file.TestAccess(false) == 0;
}

void CDatabaseManager::AddDeleteFileEntry(const PL_FileSpec& file)
{
    GetSaveLog()->AddDeleteFileEntry(file);
}

void CDatabaseManager::AddDeleteDirectoryEntry(const PL_FileSpec& folder)
{
    GetSaveLog()->AddDeleteDirectoryEntry(folder);
}

void CDatabaseManager::AddRenameEntry(const PL_FileSpec& source, const PL_FileSpec& target)
{
    GetSaveLog()->AddRenameFileEntry(source, target);
}

void CDatabaseManager::AddMoveCachedFileEntry(const PL_FileSpec& from, const PL_FileSpec& to,
                                              UT_CacheablePtrInterface* cacheable)
{
    GetSaveLog()->AddMoveCachedFileEntry(from, to, cacheable);
}

void CDatabaseManager::AddDeleteCachedFileEntry(const PL_FileSpec& from, const PL_FileSpec& to)
{
    GetSaveLog()->AddDeleteCachedFileEntry(from, to);
}
