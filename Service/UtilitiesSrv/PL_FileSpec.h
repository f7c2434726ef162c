#pragma once

// PL_FileSpec: the one name of a file or folder, with the operations on it.
// The path is absolute, starts with '/' and never ends with '/'; an empty
// path means "no file". File operations answer 0 on success, the system
// error number when the operating system fails, and -1 when the request
// breaks a rule of the file specification (a bad name, an empty specification,
// a folder that does not exist).

#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <cstdio>
#include <string>

class UT_Progress;
class PL_FileSpec_iterator;
// The system's open directory stream (DIR), kept opaque so that includers
// do not pay for <dirent.h>.
struct PL_DirStream;

// A place for a cached file status. Nothing reads it; every operation that
// changes the path or the item clears it.
struct PL_FileInfo
{
    std::uint32_t word0 = 0;
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    std::uint8_t byte0 = 0;

    void Clear() { *this = PL_FileInfo(); }
};

class PL_FileSpec
{
public:
    enum SpecialFolderType : int {
        TempFile = 1,
        DesktopFolder = 2,
        DocumentsFolder = 3,
        PicturesFolder = 4,
        MusicFolder = 5,
        MoviesFolder = 6
    };

    // The stored identity of a file (opaque bytes; the buffer always holds
    // one byte more than the length).
    class SavableID
    {
    public:
        SavableID() = default;
        SavableID(const SavableID& other);
        SavableID& operator=(const SavableID& other);
        ~SavableID();

        // Reallocates to n bytes; throws std::bad_alloc when memory runs out.
        void resize(unsigned long n);
        unsigned long length() const { return m_length; }
        unsigned char* data() { return m_data; }
        const unsigned char* data() const { return m_data; }
        std::string bytes() const;
        void assign(const std::string& bytes);

    private:
        unsigned char* m_data = nullptr;
        unsigned long m_length = 0;
    };

    using iterator = PL_FileSpec_iterator;
    using const_iterator = PL_FileSpec_iterator;

    PL_FileSpec() = default;
    PL_FileSpec(const UT_String& path);
    PL_FileSpec(const char* path)
        : PL_FileSpec(UT_String(path))
    {}

    void IFileSpec()
    {
        m_path.clear();
        m_info.Clear();
    }
    int IFileSpec(const PL_FileSpec& other);
    int IFileSpec(const UT_String& path);
    int IFileSpec(SpecialFolderType folder);
    int IFileSpec(const SavableID& id, const PL_FileSpec* base = nullptr);

    bool IsValid() const { return !m_path.empty(); }
    const UT_String& GetFilePath() const { return m_path; }
    // The file-system form of the path; empty when it is too long (2047 bytes).
    std::string GetUTF8Path() const;

    UT_String GetName(bool withExtension = true) const;
    UT_String GetExtension() const;
    // PL_FileSpec(path).GetExtension(), without building a PL_FileSpec.
    static UT_String ExtensionOf(const UT_String& path);
    bool HasExtension(const UT_String& ext) const;
    // ";"-separated list, compared ignoring case; an empty part matches a
    // name without extension.
    bool HasExtensionInList(const UT_String& list) const;
    UT_String GetDisplayName() const;
    // Colon-separated path for showing to the user.
    UT_String GetDisplayFilePath(bool useDisplayNames = false) const;

    bool IsFolder() const;
    bool IsFile() const;
    // 0 when the item may be read (and written); otherwise the error number.
    int TestAccess(bool write = false) const;
    unsigned long GetFileLength() const;
    int GetFileTime(long& changeTime, long& modificationTime) const;
    bool IsBundle() const;

    bool operator==(const PL_FileSpec& other) const { return m_path == other.m_path; }
    bool operator!=(const PL_FileSpec& other) const { return m_path != other.m_path; }
    bool operator<(const PL_FileSpec& other) const { return m_path < other.m_path; }

    int Up();
    int Add(const UT_String& name);
    // Add for a spec the caller has just found to be a folder: the name is
    // checked, the file system is not asked again.
    int AddToFolder(const UT_String& name);
    void AddExtension(const UT_String& ext);
    void SetExtension(const UT_String& ext);

    int CreateFolder();
    int Rename(const UT_String& newName);
    int Move(const PL_FileSpec& destination);
    int Copy(const PL_FileSpec& destination, bool replace = false);
    int Delete();
    // Hidden files are not copied, nor the top-level file named `leaveOut`.
    static bool copyDirectoryContent(const PL_FileSpec& source, const PL_FileSpec& destination,
                                     UT_Progress* progress = nullptr, const UT_String& leaveOut = UT_String());
    bool MakeBundle();

    FILE* get_fs(const char* mode);
    // Opens a standard std::fstream, std::ofstream or std::ifstream on the
    // file-system path, with the given open mode or the stream's own default
    // (out for ofstream, in for ifstream). Templates, so that only callers
    // that use file streams include <fstream>.
    template <class FileStream>
    void get_fstream(FileStream& stream) const
    {
        stream.open(GetUTF8Path());
    }
    template <class FileStream, class OpenMode>
    void get_fstream(FileStream& stream, OpenMode mode) const
    {
        stream.open(GetUTF8Path(), mode);
    }

    int GetSavableID(SavableID& id, const PL_FileSpec* base = nullptr) const;

    PL_FileSpec_iterator begin() const;
    PL_FileSpec_iterator end() const;

    // The process's temporary folder (private to the user), emptied on the
    // first request of a process. Exposed for the services that keep
    // their files there.
    static int InitTempFile(PL_FileSpec& tempFolder);

private:
    UT_String m_path;
    PL_FileInfo m_info;
};

// Walks the entries of one folder (hidden ones included, "." and ".."
// skipped) in the file system's order. Only comparison with the end
// iterator is meaningful.
class PL_FileSpec_iterator
{
public:
    PL_FileSpec_iterator() = default;
    explicit PL_FileSpec_iterator(const PL_FileSpec& folder);
    PL_FileSpec_iterator(const PL_FileSpec_iterator& other);
    PL_FileSpec_iterator& operator=(const PL_FileSpec_iterator& other);
    ~PL_FileSpec_iterator();

    PL_FileSpec_iterator& operator++();
    const PL_FileSpec_iterator& operator++() const;

    const PL_FileSpec& operator*() const { return spec; }
    const PL_FileSpec* operator->() const { return &spec; }

    bool operator==(const PL_FileSpec_iterator& other) const { return dir == nullptr && other.dir == nullptr; }
    bool operator!=(const PL_FileSpec_iterator& other) const { return !(*this == other); }

    mutable PL_FileSpec spec;
    UT_String prefix;
    mutable PL_DirStream* dir = nullptr;

private:
    void Step() const;
    void Close() const;
};
