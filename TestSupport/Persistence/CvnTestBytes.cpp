/*
 * Turns values into stored bytes and back for tests, and reports how a reader takes damaged input.
 * The append helpers build a byte vector, Append puts it into a DB_MemFile, and
 * TruncationsAccepted does that for each shortened copy before it runs the reader.
 */
#include "TestSupport/Persistence/CvnTestBytes.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"

Bytes BytesOf(const DB_MemFile& mem)
{
    return Bytes(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
}

void Append(DB_MemFile& mem, const Bytes& bytes)
{
    mem.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
}

void appendLE(Bytes& bytes, std::uint64_t value, int count)
{
    // Past eight bytes the value has nothing left: zero bytes, never a shift
    // by 64 or more.
    for (int i = 0; i < count; ++i)
        bytes.push_back(i < 8 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0);
}

// "hi" becomes 02 00 00 00 68 00 69 00: the count is of UTF-16 units, not bytes.
void appendString(Bytes& bytes, const std::u16string& text)
{
    appendLE(bytes, text.size(), 4);
    for (char16_t unit : text)
        appendLE(bytes, unit, 2);
}

std::string MessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const DB_Exception& e) {
        return e.GetMessage().utf8();
    } catch (const std::exception& e) {
        return std::string("other exception: ") + e.what();
    }
    return "(no exception)";
}

std::vector<std::size_t> TruncationsAccepted(const Bytes& good, const std::function<void(CPersistentStore&)>& read,
                                             int version)
{
    std::vector<std::size_t> accepted;
    for (std::size_t length = 0; length < good.size(); ++length) {
        // Each length gets a new file and store, so no read position carries over. The full length
        // is not tried, and exceptions other than DB_Exception leave the function.
        DB_MemFile mem;
        Append(mem, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
        CPersistentStore store(&mem, false);
        store.SetFileVersion(version);
        try {
            read(store);
            accepted.push_back(length);
        } catch (const DB_Exception&) {}
    }
    return accepted;
}
