#pragma once

#include "Service/Persistence/DB_Stream.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <cstdio>

// A disk file through the standard buffered file I/O.
class DB_File : public DB_Stream
{
public:
    DB_File();
    // Closes the file when still open.
    ~DB_File() override;
    DB_File(const DB_File&) = delete;
    DB_File& operator=(const DB_File&) = delete;

    // The three openings return false when the file cannot be opened; the
    // caller builds the message.
    bool OpenForInput(const PL_FileSpec& file);
    bool CreateForOutput(const PL_FileSpec& file);
    bool OpenForAppend(const PL_FileSpec& file);
    // The close result, 0 on success.
    int Close();
    bool IsOpen() const { return m_file != nullptr; }

    unsigned long Read(void* destination, unsigned long count) override;
    unsigned long Write(const void* source, unsigned long count) override;
    // Relative to the current position.
    void Seek(long offset) override;
    long Pos() override;
    // The length of the file at its path.
    long Size() override;
    UT_String GetStreamName() const override;
    // True once a read has hit the end of the file.
    bool IsEOF() override;
    void Reset() override;
    long long BytesLeft() override;

    virtual void GetStreamPos(long long& position);
    virtual void SetStreamPos(const long long& position);

    void EndOfFile();
    // Hands what was written to the system, so other readers of the path
    // see it; false when that fails.
    bool Flush();
    long GetPos() { return Pos(); }
    PL_FileSpec GetStreamSpec() const { return m_spec; }
    // What a write that failed just now says: the user's file and why.
    UT_String WriteFailure() const;

private:
    bool Open(const PL_FileSpec& file, const char* mode);

    std::FILE* m_file = nullptr;
    PL_FileSpec m_spec;
};
