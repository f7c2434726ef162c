#pragma once

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Persistence/DB_Stream.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

class CM_PaletteList;
class CPersistentObjBase;

// The binary object stream. Every value is little-endian with no padding;
// `long` is 32 bits in every file. The store does not own its stream.
class CPersistentStore
{
public:
    static constexpr int kCurrentVersion = 76;
    // Up to this version strings were stored as 8-bit text.
    static constexpr int kLastEightBitStringVersion = 40;
    // The one 8-bit version whose strings are UTF-8 rather than Mac OS Roman.
    static constexpr int kUtf8StringVersion = 31;

    CPersistentStore(DB_Stream* stream, bool stream1);
    // A second store for the same pass, with its own shared-object numbering.
    CPersistentStore(const CPersistentStore& other);
    CPersistentStore& operator=(const CPersistentStore&) = delete;
    ~CPersistentStore();

    DB_Stream* GetStream() const { return m_stream; }
    int GetFileVersion() const { return m_fileVersion; }
    void SetFileVersion(int version) { m_fileVersion = version; }
    void SetSystem(bool system) { m_system = system; }
    bool IsStream1File() const { return m_stream1; }
    void SetColorContext(CM_PaletteList* palettes, const AS_DopeSheetId& scene);
    CM_PaletteList* GetPalettes() const { return m_palettes; }
    AS_DopeSheetId GetDopeSheetId() const { return m_sceneId; }
    UT_String GetStreamName() const;
    // Back to the start of the stream with a fresh shared-object numbering.
    void Rewind();

    bool legacySource = false;
    bool comicSource = false;
    // Drag records read and written as other writers' templates carry
    // them: frames with typed data and their ids only at the versions that
    // name them, data stores with an offset part. This program's own carry
    // every id of a frame at every version.
    bool gatedDragRecords = false;

    // Bitmaps written into this store: cache path -> stored file path.
    std::map<UT_String, UT_String>& BitmapReferences() { return m_bitmapRefs; }
    std::set<UT_String>& LoadWarnings() { return m_loadWarnings; }

    static bool _doNotLoadProjectBitmap;
    static UT_String _bitmapLocationOverride;

    CPersistentStore& operator<<(char v) { return PutAs<char>(v); }
    CPersistentStore& operator<<(unsigned char v) { return PutAs<unsigned char>(v); }
    CPersistentStore& operator<<(bool v) { return PutAs<unsigned char>(v ? 1 : 0); }
    CPersistentStore& operator<<(short v) { return PutAs<std::int16_t>(v); }
    CPersistentStore& operator<<(unsigned short v) { return PutAs<std::uint16_t>(v); }
    CPersistentStore& operator<<(int v) { return PutAs<std::int32_t>(v); }
    CPersistentStore& operator<<(unsigned int v) { return PutAs<std::uint32_t>(v); }
    CPersistentStore& operator<<(long v) { return PutAs<std::int32_t>(v); }
    CPersistentStore& operator<<(unsigned long v) { return PutAs<std::uint32_t>(v); }
    CPersistentStore& operator<<(long long v) { return PutAs<std::int64_t>(v); }
    CPersistentStore& operator<<(float v) { return PutAs<float>(v); }
    CPersistentStore& operator<<(double v) { return PutAs<double>(v); }
    CPersistentStore& operator<<(const UT_String& v);
    CPersistentStore& operator<<(const std::string& v);

    CPersistentStore& operator>>(char& v) { return GetAs<char>(v); }
    CPersistentStore& operator>>(unsigned char& v) { return GetAs<unsigned char>(v); }
    CPersistentStore& operator>>(bool& v)
    {
        unsigned char b = 0;
        GetAs<unsigned char>(b);
        v = b != 0;
        return *this;
    }
    CPersistentStore& operator>>(short& v) { return GetAs<std::int16_t>(v); }
    CPersistentStore& operator>>(unsigned short& v) { return GetAs<std::uint16_t>(v); }
    CPersistentStore& operator>>(int& v) { return GetAs<std::int32_t>(v); }
    CPersistentStore& operator>>(unsigned int& v) { return GetAs<std::uint32_t>(v); }
    CPersistentStore& operator>>(long& v) { return GetAs<std::int32_t>(v); }
    CPersistentStore& operator>>(unsigned long& v) { return GetAs<std::uint32_t>(v); }
    CPersistentStore& operator>>(long long& v) { return GetAs<std::int64_t>(v); }
    CPersistentStore& operator>>(float& v) { return GetAs<float>(v); }
    CPersistentStore& operator>>(double& v) { return GetAs<double>(v); }
    // Clears the target, then reads as the file version says.
    CPersistentStore& operator>>(UT_String& v);
    // A count of 0 reads nothing more and leaves the target as it was.
    CPersistentStore& operator>>(std::string& v);

    void WriteStringNull(const char* text);
    // Bytes up to and including a zero byte, as a new array freed with delete[].
    char* ReadStringNull();
    // At most size bytes; true once a zero byte was stored, false when size
    // bytes came without one (the buffer is then not terminated).
    bool ReadStringNull(char* buffer, unsigned int size);
    void StoreBuffer(const unsigned char* data, unsigned int n);
    void LoadBuffer(unsigned char* data, unsigned int n);

    // Raises the truncated-data error when fewer than count bytes are left
    // in the stream. Every count read from data is checked before use.
    void CheckBytesLeft(unsigned long long count);

    // Typed objects: the 16-bit type id, then the body.
    void StoreObject(const CPersistentObjBase* object);
    void LoadObject(CPersistentObjBase* object);
    CPersistentObjBase* LoadDynamic();
    // Shared objects through this store's own table.
    void StoreRegisteredObj(CPersistentObjBase* object);
    CPersistentObjBase* LoadRegisteredObj();
    // The shared object as a T, or null when the stream holds another class
    // there. An object of another class that this call made leaves the table
    // and is deleted (nothing refers to it yet); one made earlier stays with
    // its owner.
    template <class T>
    T* LoadRegisteredAs()
    {
        bool made = false;
        CPersistentObjBase* object = LoadRegisteredObj(&made);
        if (auto* typed = dynamic_cast<T*>(object))
            return typed;
        if (made)
            DropLastRegistered(object);
        return nullptr;
    }
    DB_RegisterObjList& RegisteredObjects();

private:
    CPersistentObjBase* LoadRegisteredObj(bool* made);
    void DropLastRegistered(CPersistentObjBase* object);
    // The id of the object's dynamic class, false when it is not registered.
    bool TypeIdOf(const CPersistentObjBase* object, unsigned short& id);
    void Put(const void* data, unsigned long n) { m_stream->PutBytes(data, n); }
    void Get(void* data, unsigned long n) { m_stream->GetBytes(data, n); }
    // Fixed-width values, inline down to a copy through the stream's window.
    // `long` is written as 32 bits whatever the host's width.
    template <class Wire, class T>
    CPersistentStore& PutAs(T v)
    {
        const Wire w = static_cast<Wire>(v);
        if constexpr (sizeof w == 1)
            Put(&w, sizeof w);
        else
            m_stream->PutValue(w);
        return *this;
    }
    template <class Wire, class T>
    CPersistentStore& GetAs(T& v)
    {
        Wire w;
        Get(&w, sizeof w);
        v = static_cast<T>(w);
        return *this;
    }

    DB_Stream* m_stream = nullptr;
    int m_fileVersion = kCurrentVersion;
    bool m_stream1 = false;
    CM_PaletteList* m_palettes = nullptr;
    AS_DopeSheetId m_sceneId = AS_NoDopeSheetId;
    std::unique_ptr<DB_RegisterObjList> m_registered;
    std::map<UT_String, UT_String> m_bitmapRefs;
    std::set<UT_String> m_loadWarnings;
    bool m_system = false;
    const std::type_info* m_lastType = nullptr; // the class of m_lastId
    unsigned short m_lastId = 0;
};

// An identifier is one signed 64-bit integer.
CPersistentStore& operator<<(CPersistentStore& store, const UT_Id& id);
CPersistentStore& operator>>(CPersistentStore& store, UT_Id& id);
