/*
 * Moves values, strings and objects between memory and a DB_Stream that the store only borrows.
 * Variable-length strings carry a 32-bit count, and on reading that count is checked against the
 * bytes left before memory is sized by it. Typed objects are an id from CTypeInfoRepository
 * followed by whatever the object's own Store or Load handles, while shared objects go through a
 * table made on demand. The file version has to be set before the first UT_String is read, since
 * it decides how the text is decoded.
 */
#include "Service/Persistence/CPersistentStore.h"

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/DB_Stream.h"
#include "Platform/Text/PLT_Text.h"

#include <bit>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

// Get copies stream bytes straight into host variables without swapping, so a big-endian host
// would read the bytes 01 00 as 256 instead of 1.
static_assert(std::endian::native == std::endian::little,
              "the object stream writes host values as little-endian bytes");

bool CPersistentStore::_doNotLoadProjectBitmap = false;
UT_String CPersistentStore::_bitmapLocationOverride;

CPersistentStore::CPersistentStore(DB_Stream* stream, bool stream1)
    : m_stream(stream)
    , m_stream1(stream1)
{}

// Without a stream in the source there is no pass to continue, so the version falls back to the
// current one. The shared-object table, bitmap references and warnings start empty in the copy.
CPersistentStore::CPersistentStore(const CPersistentStore& other)
    : m_stream(other.m_stream)
    , m_fileVersion(other.m_stream ? other.m_fileVersion : kCurrentVersion)
    , m_stream1(other.m_stream ? other.m_stream1 : false)
    , m_palettes(other.m_palettes)
    , m_sceneId(other.m_sceneId)
{
    comicSource = other.comicSource;
    gatedDragRecords = other.gatedDragRecords;
}

CPersistentStore::~CPersistentStore() = default;

DB_RegisterObjList& CPersistentStore::RegisteredObjects()
{
    // Made on first use: most stores (a drag's data store per cell, deep
    // copies) never register an object of their own.
    if (!m_registered)
        m_registered = std::make_unique<DB_RegisterObjList>();
    return *m_registered;
}

void CPersistentStore::SetColorContext(CM_PaletteList* palettes, const AS_DopeSheetId& scene)
{
    m_palettes = palettes;
    m_sceneId = scene;
}

UT_String CPersistentStore::GetStreamName() const
{
    return m_stream ? m_stream->GetStreamName() : UT_String();
}

void CPersistentStore::Rewind()
{
    if (m_stream)
        m_stream->Reset();
    // Only an existing table is cleared; going through RegisteredObjects() would make one just to
    // empty it. The file version and colour context survive a rewind.
    if (m_registered)
        m_registered->Clear();
}

void CPersistentStore::CheckBytesLeft(unsigned long long count)
{
    // Most strings lie in the window already; asking the stream is a
    // virtual call, two through a digest, for every string of a body.
    if (m_stream && m_stream->WindowHolds(count))
        return;
    // A negative answer lets any count pass. It has to be tested before the cast, which would turn
    // -1 into a huge number of bytes. Without a stream nothing is left, so any count above 0
    // raises the error.
    const long long left = m_stream ? m_stream->BytesLeft() : 0;
    if (left >= 0 && count > static_cast<unsigned long long>(left))
        DB_Messages::ThrowTruncated();
}

CPersistentStore& CPersistentStore::operator<<(const UT_String& v)
{
    // The count is in two-byte units, not bytes: a text of 3 units takes 4 + 6 = 10 bytes.
    const std::int32_t n = static_cast<std::int32_t>(v.size());
    m_stream->PutValue(n);
    if (n)
        Put(v.data(), static_cast<unsigned long>(n) * 2);
    return *this;
}

CPersistentStore& CPersistentStore::operator>>(UT_String& v)
{
    v.clear();
    std::int32_t n = 0;
    Get(&n, sizeof n);
    if (n == 0)
        return *this;
    // Rejected before the casts below, which would make -1 an enormous count; CheckBytesLeft lets
    // even that pass when the stream reports a negative length.
    if (n < 0)
        DB_Messages::ThrowTruncated();
    // In these versions the count is in bytes, later on in two-byte units.
    if (m_fileVersion <= kLastEightBitStringVersion) {
        CheckBytesLeft(static_cast<unsigned long long>(n));
        std::vector<char> bytes(static_cast<std::size_t>(n));
        Get(bytes.data(), static_cast<unsigned long>(n));
        // The text ends at the first zero byte even when the count goes further: a count of 6 over
        // "abc", a zero and two more bytes gives a length of 3. All 6 bytes are consumed either
        // way.
        const std::size_t textLength = strnlen(bytes.data(), bytes.size());
        if (m_fileVersion == kUtf8StringVersion)
            v = UT_String::FromUTF8(std::string_view(bytes.data(), textLength));
        else
            v = PLT_Text::FromSystem8Bit(bytes.data(), textLength);
        return *this;
    }
    // Widened before doubling, because a count of 2,000,000,000 doubles to 4,000,000,000, more
    // than a signed 32-bit integer holds.
    CheckBytesLeft(static_cast<unsigned long long>(n) * 2);
    v.resize(static_cast<std::size_t>(n));
    Get(v.data(), static_cast<unsigned long>(n) * 2);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(const std::string& v)
{
    const std::int32_t n = static_cast<std::int32_t>(v.size());
    Put(&n, sizeof n);
    if (n)
        Put(v.data(), static_cast<unsigned long>(n));
    return *this;
}

CPersistentStore& CPersistentStore::operator>>(std::string& v)
{
    std::int32_t n = 0;
    Get(&n, sizeof n);
    if (n == 0)
        return *this;
    if (n < 0)
        DB_Messages::ThrowTruncated();
    // Here the count is in bytes at every file version, and the bytes are kept undecoded, zeros
    // included.
    CheckBytesLeft(static_cast<unsigned long long>(n));
    v.resize(static_cast<std::size_t>(n));
    Get(v.data(), static_cast<unsigned long>(n));
    return *this;
}

void CPersistentStore::WriteStringNull(const char* text)
{
    // The terminator is written too and is the only mark of the end, as no count goes in front:
    // "abc" takes 4 bytes.
    Put(text, static_cast<unsigned long>(std::strlen(text) + 1));
}

char* CPersistentStore::ReadStringNull()
{
    // Collected in a string first, so an exception from Get leaks nothing; the raw array is
    // allocated once all bytes are in.
    std::string bytes;
    char c = 0;
    do {
        Get(&c, 1);
        bytes.push_back(c);
    } while (c != 0);
    auto* out = new char[bytes.size()];
    std::memcpy(out, bytes.data(), bytes.size());
    return out;
}

bool CPersistentStore::ReadStringNull(char* buffer, unsigned int size)
{
    for (unsigned int i = 0; i < size; ++i) {
        Get(buffer + i, 1);
        if (buffer[i] == 0)
            return true;
    }
    // The stream now stands size bytes further on, not behind the text's terminator. A size of 0
    // reads nothing and also ends here.
    return false;
}

// No length is written, so the reader has to know n from elsewhere and pass the same value to
// LoadBuffer.
void CPersistentStore::StoreBuffer(const unsigned char* data, unsigned int n)
{
    if (n)
        Put(data, n);
}

void CPersistentStore::LoadBuffer(unsigned char* data, unsigned int n)
{
    if (n)
        Get(data, n);
}

bool CPersistentStore::TypeIdOf(const CPersistentObjBase* object, unsigned short& id)
{
    // A pass mostly stores runs of one class; a class keeps its id once found.
    const std::type_info* type = &typeid(*object);
    // The cached class changes only after a successful search, and a failed one leaves m_lastId
    // untouched, so the two stay a matching pair.
    if (type != m_lastType) {
        if (!CTypeInfoRepository::FindTypeId(object, m_lastId))
            return false;
        m_lastType = type;
    }
    id = m_lastId;
    return true;
}

void CPersistentStore::StoreObject(const CPersistentObjBase* object)
{
    // An unregistered class cannot be read back; writing nothing would lose
    // its data without a word.
    unsigned short id = 0;
    // Looked up before anything is written, so a refused object leaves the stream as it was.
    if (!TypeIdOf(object, id))
        throw DB_Exception(DB_Messages::Translate("Unable to save data of an unregistered kind.") + " ("
                           + UT_String(typeid(*object).name()) + ")");
    *this << id;
    object->Store(*this);
}

void CPersistentStore::LoadObject(CPersistentObjBase* object)
{
    unsigned short read = 0;
    *this >> read;
    unsigned short own = 0;
    // The match is on the exact dynamic class: an object of a derived class with its own id does
    // not accept the base class's data. The id is already consumed when this throws.
    if (!TypeIdOf(object, own) || own != read)
        throw DB_Exception(DB_Messages::UnexpectedData(GetStreamName(), "E1025"));
    object->Load(*this);
}

CPersistentObjBase* CPersistentStore::LoadDynamic()
{
    CPersistentTypeBase* type = CTypeInfoRepository::GetPersistentType(*this);
    if (!type)
        throw DB_Exception(DB_Messages::UnexpectedData(GetStreamName(), "E1026"));
    // Holds the new object while its body is read, so it is deleted if Load throws; release() then
    // hands it to the caller.
    std::unique_ptr<CPersistentObjBase> object(type->CreateObject());
    object->Load(*this);
    return object.release();
}

void CPersistentStore::StoreRegisteredObj(CPersistentObjBase* object)
{
    RegisteredObjects().StoreRegisteredObj(object, *this);
}

CPersistentObjBase* CPersistentStore::LoadRegisteredObj()
{
    return RegisteredObjects().LoadRegisteredObj(*this);
}

CPersistentObjBase* CPersistentStore::LoadRegisteredObj(bool* made)
{
    return RegisteredObjects().LoadRegisteredObj(*this, made);
}

void CPersistentStore::DropLastRegistered(CPersistentObjBase* object)
{
    // The table has to let go of the object before the delete, or it would keep a dangling
    // pointer.
    RegisteredObjects().DropLastLoaded(object);
    delete object;
}

CPersistentStore& operator<<(CPersistentStore& store, const UT_Id& id)
{
    // The cast selects the 64-bit overload, so an id takes 8 bytes.
    return store << static_cast<long long>(id.GetValue());
}

CPersistentStore& operator>>(CPersistentStore& store, UT_Id& id)
{
    long long value = 0;
    store >> value;
    id = UT_Id::FromInt64(value);
    return store;
}

// The typed-object helpers seen from the object.
void CPersistentObjBase::StoreObject(CPersistentStore& store) const
{
    // The store finds the dynamic class through typeid, so derived classes need no version of
    // their own.
    store.StoreObject(this);
}

void CPersistentObjBase::LoadObject(CPersistentStore& store)
{
    store.LoadObject(this);
}

CPersistentObjBase* CPersistentObjBase::LoadDynamic(CPersistentStore& store)
{
    return store.LoadDynamic();
}
