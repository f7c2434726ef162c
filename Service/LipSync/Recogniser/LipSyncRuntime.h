#pragma once

// The recogniser's runtime: tracked memory, the error routine, float
// containers with binary readers, the label table, path helpers and the
// adaptor that serves the built-in resources by name. The recogniser's
// state is process-wide: one computation at a time, on one thread. The
// memory manager's destruction resets every module and releases every
// block, so nothing survives between computations.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

// Fatal recogniser errors are thrown, never end the process.
class LipSyncRecogniserError : public std::runtime_error
{
public:
    LipSyncRecogniserError(int status, const std::string& message)
        : std::runtime_error(message)
        , m_status(status)
    {}
    int Status() const { return m_status; }

private:
    int m_status;
};

class LipsyncMemoryManager
{
public:
    LipsyncMemoryManager();
    ~LipsyncMemoryManager();
    LipsyncMemoryManager(const LipsyncMemoryManager&) = delete;
    LipsyncMemoryManager& operator=(const LipsyncMemoryManager&) = delete;

    // Null only when the system has no memory left.
    void* malloc(std::size_t size);
    void* calloc(std::size_t count, std::size_t size);
    void* realloc(void* block, std::size_t size);
    void free(void* block);

    std::size_t BlockCount() const { return m_count; }

    static LipsyncMemoryManager* m_instance;

    // The header before each payload: a pointer-sized link each way (a
    // 32-bit link cannot hold a pointer here) and the size, padded so that
    // payloads stay 16-byte aligned.
    struct Block
    {
        Block* next;
        Block* prev;
        std::size_t size;
        std::size_t pad;
    };

private:
    Block* m_head = nullptr;
    std::size_t m_count = 0;
};

// Objects of the recogniser live in tracked memory.
class LipsyncMemoryManagerObject
{
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* block);
};

// Tracked allocation through the installed manager; the message names the
// caller's allocation when the system has no memory left (status 2).
void* LS_Malloc(std::size_t size, const char* failure);
void* LS_Calloc(std::size_t count, std::size_t size, const char* failure);
void LS_Free(void* block);

// 1-based float vector in tracked memory, zeroed at creation.
class Vector : public virtual LipsyncMemoryManagerObject
{
public:
    explicit Vector(int size);
    virtual ~Vector();
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;

    int Size() const { return m_size; }
    float& operator[](int i) { return m_data[i]; }
    float operator[](int i) const { return m_data[i]; }
    float* Data() { return m_data + 1; }
    void Zero();
    // Binary little-endian floats, as many as the vector holds.
    void Read(std::istream& in);

private:
    int m_size;
    float* m_data; // m_data[0] unused
};

class Matrix : public virtual LipsyncMemoryManagerObject
{
public:
    Matrix(int rows, int columns);
    virtual ~Matrix();
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    Vector& operator[](int r) { return *m_row[r]; }
    const Vector& operator[](int r) const { return *m_row[r]; }
    void Zero();
    void Read(std::istream& in);
    // Square: the upper triangle row by row, mirrored below.
    void ReadSymMatrix(std::istream& in);

private:
    Vector** m_row; // m_row[0] unused
    int m_rows;
    int m_columns;
};

class Shared : public virtual LipsyncMemoryManagerObject
{
public:
    virtual ~Shared() = default;
};

class SVector : public Vector, public Shared
{
public:
    explicit SVector(int size)
        : Vector(size)
    {}
    ~SVector() override = default;
    int m_use = 0;
    void* m_hook = nullptr;
};

class SMatrix : public Matrix, public Shared
{
public:
    SMatrix(int rows, int columns)
        : Matrix(rows, columns)
    {}
    ~SMatrix() override = default;
    int m_use = 0;
    void* m_hook = nullptr;
};

struct SubNetDef;

// A label: interned once, compared by identity.
struct _NameCell
{
    char* name;
    void* aux;
    SubNetDef* subnet;
    std::uint32_t bigramIndex;
    _NameCell* next;
};

void InitLabel();
_NameCell* GetLabId(const char* name, bool create);
_NameCell* NewCell(const char* name);
void TriStrip(char* name);
bool ReadLabel(std::istream& in, char* buffer);

// Status above 0 is fatal and throws LipSyncRecogniserError; 0 and below
// warn and return. Formats know %c %d %e %f %s; any other "%x" prints
// nothing and takes no argument.
void Error(int status, const char* format, ...);
std::string LS_FormatMessage(const char* format, ...);
void InitShell(int argc, char** argv);

void PathOf(const char* path, char* destination);
void MakeFN(const char* name, const char* path, const char* extension, char* destination);

// Serves the built-in resources; the recogniser reads nothing else.
class LipSyncConfigAdaptor
{
public:
    // Sets the stream to the resource's bytes; an unknown name leaves it as
    // it was.
    void get_stream(const char* name, std::basic_istringstream<char>& stream);

    // Resources that stand in front of the built-in ones (the trainer's
    // models, tests, the fuzz harness); null for none. Not owned.
    struct Override
    {
        const char* name;
        const std::string* bytes;
    };
    static void SetOverrides(const Override* table, std::size_t count);
};

// Reads one little-endian float; false at the end of the stream.
bool LS_ReadFloat(std::istream& in, float& value);

// Each module's reset, run in this order by the manager's destruction.
namespace LipSyncModules {
void ResetDecoder();
void ResetEncoder();
void ResetLabels();
void ResetModelReader();
void ResetParser();
void ResetShell();
void ResetSignal();
void ResetSampleIO();
} // namespace LipSyncModules
