#pragma once

// Shapes, byte helpers and the fixed fonts shared by the drawing model's tests.

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Drawing/FakeFontManager.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace drawing_test {

using ::Bytes;
using ::BytesOf;
using ::FakeFonts;

inline void AppendLE(Bytes& b, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

template <class T>
void AppendRaw(Bytes& b, T v)
{
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    b.insert(b.end(), raw, raw + sizeof(T));
}

// A memory stream holding the bytes, read at the version.
struct Reader
{
    DB_MemFile mem;
    std::unique_ptr<CPersistentStore> store;
    Reader(const Bytes& bytes, int version)
    {
        mem.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
        mem.Reset();
        store = std::make_unique<CPersistentStore>(&mem, false);
        store->SetFileVersion(version);
    }
};

} // namespace drawing_test
