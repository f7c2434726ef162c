#pragma once

// The unzip cache: each archive is unpacked once into its own folder under
// the program's temporary folder and reused while the archive is unchanged.

#include "Service/UtilitiesSrv/UT_String.h"

#include <QObject>

#include <cstdint>
#include <map>

class UT_UnzipMgr : public QObject
{
    Q_OBJECT
public:
    struct CacheEntry
    {
        std::uint32_t archiveTime = 0; // modification time when unpacked (UTC seconds)
        std::uint32_t lastUse = 0;
        UT_String folder; // ends with "/"
    };

    static UT_UnzipMgr* GetInstance();

    // The folder with the unpacked archive, unpacking it when needed; empty
    // on failure. An archive that is not a file gets a new, empty folder.
    UT_String GetUnzipDir(const UT_String& archive, bool refresh);
    // A new cache folder path (not yet created).
    UT_String GetNextCacheFolder() const;
    // The root of all cache folders; ends with "/".
    static UT_String GetCacheRoot();
    static std::uint32_t GetLastModificationUTCTime(const UT_String& path);
    void ClearCacheEntry(const UT_String& archive);
    // With another copy of the program running only this copy's folders go;
    // otherwise the whole cache root.
    void ClearCache();

    const std::map<UT_String, CacheEntry>& Entries() const { return m_entries; }

public slots:
    static void OnAppClosing();

private:
    UT_UnzipMgr();
    ~UT_UnzipMgr() override = default;

    std::map<UT_String, CacheEntry> m_entries;
    static UT_UnzipMgr* s_instance;
};
