/*
 * Tracked allocations go through one installed LipsyncMemoryManager, which links its blocks into a
 * list so that destroying it can release whatever is left. A manager must therefore exist before a
 * Vector, Matrix or label is created; without one, LS_Malloc and LS_Calloc end in Error and the
 * class operator new throws std::bad_alloc. The label table, the shell arguments and the resource
 * overrides are process-wide; the manager's destructor resets the first two, while the overrides
 * stay set. Failures gather in Error, which formats a message and either warns or throws.
 */
#include "Service/LipSync/Recogniser/LipSyncRuntime.h"

#include "Service/LipSync/Recogniser/LipSyncData.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// ---- tracked memory -----------------------------------------------------

LipsyncMemoryManager* LipsyncMemoryManager::m_instance = nullptr;

// The payload starts right after the header, so a header of 32 bytes keeps the alignment that
// std::malloc gave, where one of 40 would shift it by 8.
static_assert(sizeof(LipsyncMemoryManager::Block) % 16 == 0, "payloads stay 16-byte aligned");

LipsyncMemoryManager::LipsyncMemoryManager()
{
    m_instance = this;
}

LipsyncMemoryManager::~LipsyncMemoryManager()
{
    // Module state first, so that no pointer into a released block survives.
    LipSyncModules::ResetDecoder();
    LipSyncModules::ResetEncoder();
    LipSyncModules::ResetLabels();
    LipSyncModules::ResetModelReader();
    LipSyncModules::ResetParser();
    LipSyncModules::ResetShell();
    LipSyncModules::ResetSignal();
    LipSyncModules::ResetSampleIO();
    // Blocks still listed are freed raw: no destructor runs for objects living in them. The link
    // is read before the free, since it lies inside the block.
    while (m_head) {
        Block* b = m_head;
        m_head = b->next;
        std::free(b);
    }
    m_count = 0;
    if (m_instance == this)
        m_instance = nullptr;
}

void* LipsyncMemoryManager::malloc(std::size_t size)
{
    void* raw = std::malloc(sizeof(Block) + size);
    if (!raw)
        return nullptr;
    Block* b = static_cast<Block*>(raw);
    b->next = m_head;
    b->prev = nullptr;
    b->size = size;
    b->pad = 0;
    if (m_head)
        m_head->prev = b;
    m_head = b;
    ++m_count;
    return b + 1;
}

void* LipsyncMemoryManager::calloc(std::size_t count, std::size_t size)
{
    // Rejects a product that would wrap once the header is added; testing size first avoids
    // dividing by zero.
    if (size && count > (~std::size_t(0) - sizeof(Block)) / size)
        return nullptr;
    void* p = malloc(count * size);
    if (p)
        std::memset(p, 0, count * size);
    return p;
}

// Always moves: a fresh block receives as many bytes as the smaller of the two sizes, then the old
// one is released. When the allocation fails, null comes back and the old block stays valid; a
// null block makes this a plain malloc.
void* LipsyncMemoryManager::realloc(void* block, std::size_t size)
{
    void* p = malloc(size);
    if (!p || !block)
        return p;
    const Block* old = static_cast<Block*>(block) - 1;
    std::memcpy(p, block, old->size < size ? old->size : size);
    free(block);
    return p;
}

void LipsyncMemoryManager::free(void* block)
{
    if (!block)
        return;
    Block* b = static_cast<Block*>(block) - 1;
    if (b->prev)
        b->prev->next = b->next;
    else
        m_head = b->next;
    if (b->next)
        b->next->prev = b->prev;
    --m_count;
    std::free(b);
}

void* LipsyncMemoryManagerObject::operator new(std::size_t size)
{
    void* p = LipsyncMemoryManager::m_instance ? LipsyncMemoryManager::m_instance->malloc(size) : nullptr;
    if (!p)
        throw std::bad_alloc();
    return p;
}

void LipsyncMemoryManagerObject::operator delete(void* block)
{
    if (LipsyncMemoryManager::m_instance)
        LipsyncMemoryManager::m_instance->free(block);
}

void* LS_Malloc(std::size_t size, const char* failure)
{
    void* p = LipsyncMemoryManager::m_instance ? LipsyncMemoryManager::m_instance->malloc(size) : nullptr;
    if (!p)
        Error(2, "%s", failure);
    return p;
}

void* LS_Calloc(std::size_t count, std::size_t size, const char* failure)
{
    void* p = LipsyncMemoryManager::m_instance ? LipsyncMemoryManager::m_instance->calloc(count, size) : nullptr;
    if (!p)
        Error(2, "%s", failure);
    return p;
}

void LS_Free(void* block)
{
    if (LipsyncMemoryManager::m_instance)
        LipsyncMemoryManager::m_instance->free(block);
}

// ---- containers ---------------------------------------------------------

bool LS_ReadFloat(std::istream& in, float& value)
{
    unsigned char b[4];
    if (!in.read(reinterpret_cast<char*>(b), 4))
        return false;
    // Assembled by shifts, so the result does not depend on the host's byte order: 00 00 80 3F
    // gives 0x3F800000, which is 1.0f.
    const std::uint32_t bits = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                               std::uint32_t(b[3]) << 24;
    std::memcpy(&value, &bits, 4);
    return true;
}

Vector::Vector(int size)
    : m_size(size < 0 ? 0 : size)
    , m_data(nullptr)
{
    // The extra element lets indices run from 1 to m_size, and keeps the allocation non-empty for
    // size 0.
    m_data = static_cast<float*>(LipsyncMemoryManager::m_instance
                                     ? LipsyncMemoryManager::m_instance->calloc(std::size_t(m_size) + 1, sizeof(float))
                                     : nullptr);
    if (!m_data)
        Error(2, "CreateVector: Cannot create vector with %d elements", size);
}

Vector::~Vector()
{
    LS_Free(m_data);
}

void Vector::Zero()
{
    std::memset(m_data, 0, (std::size_t(m_size) + 1) * sizeof(float));
}

void Vector::Read(std::istream& in)
{
    for (int i = 1; i <= m_size; ++i)
        if (!LS_ReadFloat(in, m_data[i]))
            Error(8, "ReadVector: Reading vector component %d", i);
}

Matrix::Matrix(int rows, int columns)
    : m_row(nullptr)
    , m_rows(rows < 0 ? 0 : rows)
    , m_columns(columns < 0 ? 0 : columns)
{
    m_row = static_cast<Vector**>(LipsyncMemoryManager::m_instance
                                      ? LipsyncMemoryManager::m_instance->calloc(std::size_t(m_rows) + 1,
                                                                                sizeof(Vector*))
                                      : nullptr);
    if (!m_row)
        Error(2, "CreateMatrix: Cannot create matrix pointers with %d rows", rows);
    for (int r = 1; r <= m_rows; ++r)
        m_row[r] = new Vector(m_columns);
}

Matrix::~Matrix()
{
    for (int r = 1; r <= m_rows; ++r)
        delete m_row[r];
    LS_Free(m_row);
}

void Matrix::Zero()
{
    for (int r = 1; r <= m_rows; ++r)
        m_row[r]->Zero();
}

void Matrix::Read(std::istream& in)
{
    for (int r = 1; r <= m_rows; ++r)
        m_row[r]->Read(in);
}

// A 3 by 3 matrix takes six floats from the stream, in the order (1,1) (1,2) (1,3) (2,2) (2,3)
// (3,3).
void Matrix::ReadSymMatrix(std::istream& in)
{
    for (int r = 1; r <= m_rows; ++r)
        for (int c = r; c <= m_rows && c <= m_columns; ++c) {
            float v = 0;
            if (!LS_ReadFloat(in, v))
                Error(8, "ReadSymMatrix: Reading component %d of row %d", c, r);
            (*m_row[r])[c] = v;
            if (c <= m_rows && r <= m_columns)
                (*m_row[c])[r] = v;
        }
}

// ---- labels -------------------------------------------------------------

namespace {

constexpr int kLabelBuckets = 701;
_NameCell* gLabelTable[kLabelBuckets];

// Multiplies by 31 and adds, wrapping in 32 bits: "AB" gives 65 * 31 + 66 = 2081, bucket 679. The
// signed char cast puts bytes above 127 in the same bucket whether or not plain char is signed.
unsigned LabelBucket(const char* name)
{
    if (!*name)
        return 0;
    std::uint32_t h = std::uint32_t(std::int32_t(static_cast<signed char>(*name)));
    for (const char* p = name + 1; *p; ++p)
        h = h * 31u + std::uint32_t(std::int32_t(static_cast<signed char>(*p)));
    return h % kLabelBuckets;
}

} // namespace

// Only drops the pointers; the cells belong to the memory manager, which frees them.
void InitLabel()
{
    for (_NameCell*& b : gLabelTable)
        b = nullptr;
}

_NameCell* NewCell(const char* name)
{
    const std::size_t n = std::strlen(name);
    char* text = static_cast<char*>(LS_Malloc(n + 1, "NewCell: Cannot allocate space for Label Name"));
    std::memcpy(text, name, n + 1);
    _NameCell* c = static_cast<_NameCell*>(LS_Malloc(sizeof(_NameCell), "NewCell: Cannot allocate space for NameCell"));
    c->name = text;
    c->aux = nullptr;
    c->subnet = nullptr;
    c->bigramIndex = 0;
    c->next = nullptr;
    return c;
}

// Equal names yield the same cell until the table is reset, which is what makes comparing pointers
// enough. With create false, an unknown name gives null.
_NameCell* GetLabId(const char* name, bool create)
{
    const unsigned h = LabelBucket(name);
    for (_NameCell* c = gLabelTable[h]; c; c = c->next)
        if (std::strcmp(c->name, name) == 0)
            return c;
    if (!create)
        return nullptr;
    _NameCell* c = NewCell(name);
    c->next = gLabelTable[h];
    gLabelTable[h] = c;
    return c;
}

// Cuts in place through the first '-' and from the last '+': "a-b+c" becomes "b", and a name with
// neither stays as it is.
void TriStrip(char* name)
{
    if (char* minus = std::strchr(name, '-'))
        std::memmove(name, minus + 1, std::strlen(minus + 1) + 1);
    if (char* plus = std::strrchr(name, '+'))
        *plus = '\0';
}

// The buffer needs 100 bytes. The newline stays in the stream for the caller to consume, and an
// empty line returns false just as the end does; a line over 99 characters leaves its remainder
// for the next call.
bool ReadLabel(std::istream& in, char* buffer)
{
    int n = 0;
    while (n < 99) {
        const int c = in.peek();
        if (c == std::char_traits<char>::eof() || c == '\n')
            break;
        buffer[n++] = char(in.get());
    }
    buffer[n] = '\0';
    return n > 0;
}

void LipSyncModules::ResetLabels()
{
    InitLabel();
}

// ---- errors and the shell -------------------------------------------------

namespace {

int gShellArgc = 0;
char** gShellArgv = nullptr;

// Widths and precisions are not understood: "%5d" drops the "%5", prints "d" and takes no
// argument, which shifts the later ones.
std::string FormatMessageList(const char* format, va_list args)
{
    std::string out;
    char buf[64];
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char f = *++p;
        if (!f)
            break;
        switch (f) {
        case 'c':
            out += char(va_arg(args, int));
            break;
        case 'd':
            std::snprintf(buf, sizeof buf, "%d", va_arg(args, int));
            out += buf;
            break;
        case 'e':
            std::snprintf(buf, sizeof buf, "%e", va_arg(args, double));
            out += buf;
            break;
        case 'f':
            std::snprintf(buf, sizeof buf, "%f", va_arg(args, double));
            out += buf;
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            out += s ? s : "";
            break;
        }
        default:
            break;
        }
    }
    return out;
}

} // namespace

std::string LS_FormatMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = FormatMessageList(format, args);
    va_end(args);
    return s;
}

void Error(int status, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatMessageList(format, args);
    va_end(args);
    const char* program = gShellArgc > 0 && gShellArgv && gShellArgv[0] ? gShellArgv[0] : "nul";
    std::fflush(stdout);
    if (status <= 0) {
        std::fprintf(stdout, "%s: WARNING %s\n", program, message.c_str());
        std::fflush(stdout);
        return;
    }
    std::fprintf(stderr, "%s: ERROR %s\nABORTED [%d]\n", program, message.c_str(), status);
    throw LipSyncRecogniserError(status, message);
}

void InitShell(int argc, char** argv)
{
    // Kept by pointer, so argv must stay alive until ResetShell or another InitShell drops it.
    gShellArgc = argc;
    gShellArgv = argv;
}

void LipSyncModules::ResetShell()
{
    gShellArgc = 0;
    gShellArgv = nullptr;
}

// ---- paths ----------------------------------------------------------------

void PathOf(const char* path, char* destination)
{
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        *destination = '\0';
        return;
    }
    // The count includes the slash: "a/b.txt" gives n = 2 and "a/". memmove lets destination be
    // the path itself.
    const std::size_t n = std::size_t(slash - path) + 1;
    std::memmove(destination, path, n);
    destination[n] = '\0';
}

// With name "x/ab.rec", path "out" and extension "lab" the result is "out/ab.lab". A null path
// keeps the name's own directory and a null extension its own extension, while empty strings drop
// them. The destination must have room for the result and its terminator.
void MakeFN(const char* name, const char* path, const char* extension, char* destination)
{
    std::string dir;
    if (path)
        dir = path;
    else if (const char* slash = std::strrchr(name, '/'))
        dir.assign(name, std::size_t(slash - name) + 1);
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    const char* slash = std::strrchr(name, '/');
    std::string base = slash ? slash + 1 : name;
    std::string ownExtension;
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) {
        ownExtension = base.substr(dot + 1);
        base.erase(dot);
    }
    const std::string ext = extension ? std::string(extension) : ownExtension;
    std::string out = dir + base;
    if (!ext.empty())
        out += "." + ext;
    std::memcpy(destination, out.c_str(), out.size() + 1);
}

// ---- resources ------------------------------------------------------------

namespace {
const LipSyncConfigAdaptor::Override* gOverrides = nullptr;
std::size_t gOverrideCount = 0;
} // namespace

void LipSyncConfigAdaptor::SetOverrides(const Override* table, std::size_t count)
{
    // Neither the table nor the strings it points to are copied; both must stay alive until the
    // overrides are replaced.
    gOverrides = table;
    gOverrideCount = table ? count : 0;
}

void LipSyncConfigAdaptor::get_stream(const char* name, std::basic_istringstream<char>& stream)
{
    for (std::size_t i = 0; i < gOverrideCount; ++i)
        if (std::strcmp(gOverrides[i].name, name) == 0) {
            stream.str(*gOverrides[i].bytes);
            // str() leaves the state flags alone, so an end-of-file left by an earlier read would
            // stop the next one.
            stream.clear();
            return;
        }
    std::size_t count = 0;
    const LipSyncData::Resource* table = LipSyncData::Resources(count);
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(table[i].name, name) == 0) {
            // The explicit size carries zero bytes within a resource through, where a C string
            // would stop at the first.
            stream.str(std::string(static_cast<const char*>(table[i].bytes), table[i].size));
            stream.clear();
            return;
        }
}
