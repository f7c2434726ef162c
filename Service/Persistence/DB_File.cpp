#include "Service/Persistence/DB_File.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/DB_SaveLog.h"

#include <cerrno>

#include <sys/stat.h>

DB_File::DB_File() = default;

DB_File::~DB_File()
{
    Close();
}

bool DB_File::Open(const PL_FileSpec& file, const char* mode)
{
    Close();
    const std::string path = file.GetUTF8Path();
    if (path.empty())
        return false;
    m_file = std::fopen(path.c_str(), mode);
    if (!m_file)
        return false;
    m_spec = file;
    return true;
}

bool DB_File::OpenForInput(const PL_FileSpec& file)
{
    return Open(file, "rb");
}

bool DB_File::CreateForOutput(const PL_FileSpec& file)
{
    return Open(file, "w+b");
}

bool DB_File::OpenForAppend(const PL_FileSpec& file)
{
    return Open(file, "a+b");
}

UT_String DB_File::WriteFailure() const
{
    return DB_Messages::WriteFailure(DB_SaveLog::UserFileOf(m_spec).GetFilePath(), errno ? errno : EIO);
}

int DB_File::Close()
{
    if (!m_file)
        return 0;
    const int result = std::fclose(m_file);
    m_file = nullptr;
    return result;
}

unsigned long DB_File::Read(void* destination, unsigned long count)
{
    const std::size_t n = std::fread(destination, 1, count, m_file);
    if (n < count) {
        if (std::feof(m_file))
            throw DB_Exception(DB_Messages::TruncatedFile());
        throw DB_Exception(DB_Messages::Translate("Error reading from file.\n[E1018]"));
    }
    return count;
}

unsigned long DB_File::Write(const void* source, unsigned long count)
{
    errno = 0;
    if (std::fwrite(source, 1, count, m_file) < count)
        throw DB_Exception(WriteFailure());
    return count;
}

void DB_File::Seek(long offset)
{
    if (m_file)
        fseeko(m_file, offset, SEEK_CUR);
}

long DB_File::Pos()
{
    return m_file ? static_cast<long>(ftello(m_file)) : 0;
}

long DB_File::Size()
{
    return static_cast<long>(m_spec.GetFileLength());
}

UT_String DB_File::GetStreamName() const
{
    return m_spec.GetName(true);
}

bool DB_File::IsEOF()
{
    return m_file && std::feof(m_file);
}

void DB_File::Reset()
{
    if (m_file)
        std::rewind(m_file);
}

long long DB_File::BytesLeft()
{
    if (!m_file)
        return 0;
    struct stat info;
    if (fstat(fileno(m_file), &info) != 0)
        return -1;
    const long long left = static_cast<long long>(info.st_size) - static_cast<long long>(ftello(m_file));
    return left < 0 ? 0 : left;
}

void DB_File::GetStreamPos(long long& position)
{
    if (m_file)
        position = static_cast<long long>(ftello(m_file));
}

void DB_File::SetStreamPos(const long long& position)
{
    if (m_file)
        fseeko(m_file, static_cast<off_t>(position), SEEK_SET);
}

bool DB_File::Flush()
{
    return m_file && std::fflush(m_file) == 0;
}

void DB_File::EndOfFile()
{
    if (m_file)
        fseeko(m_file, 0, SEEK_END);
}
