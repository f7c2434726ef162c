#pragma once

// MMX_CachedBitmap: the frames rendered during one movie export, kept in a
// temporary file so that a later encoding pass reads them back instead of
// rendering them again. The file is a plain run of records of one size
// (the raw pixels of a frame), appended in the order frames are first
// written; the index lives in memory only. The file and its folder go with
// the cache. Failures only go to the debug output: the caller renders the
// frame whenever the cache has none.

#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <memory>
#include <vector>

class DB_File;

class MMX_CachedBitmap
{
public:
    explicit MMX_CachedBitmap(long recordSize);
    ~MMX_CachedBitmap();
    MMX_CachedBitmap(const MMX_CachedBitmap&) = delete;
    MMX_CachedBitmap& operator=(const MMX_CachedBitmap&) = delete;

    // <temporary folder>CurrentProjectCache/<folder id>/; creates nothing.
    UT_String GetCacheFolder();
    // Makes sure the cache file is open for appending.
    bool ValidateFileForAppend();
    // Appends the record-size bytes under the frame, once a frame.
    bool WriteUsingSingleFile(int frame, const char* data);
    // The frame's bytes read back (valid until the next lookup), or null.
    char* GetBitmap(int frame);

    long RecordSize() const { return m_recordSize; }
    // The cache file's path; empty before it is prepared.
    UT_String FilePath() const;

private:
    char* LoadUsingSingleFile(const std::pair<const int, long long>& entry);

    UT_String m_fileId;
    UT_String m_folderId;
    std::unique_ptr<DB_File> m_file;
    std::map<int, long long> m_index;
    long m_recordSize;
    std::unique_ptr<std::vector<char>> m_buffer;
};
