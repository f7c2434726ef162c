/*
 * Make builds a whole archive in memory: local headers with their data go into one buffer, the
 * central directory into another, and the two are joined and closed by the end record. The
 * directory points back at the local headers by offset, so the local part has to come first and
 * start at byte 0. Names are written exactly as given, without checks or merging of duplicates.
 */
#pragma once

// Writes small zip archives with stored (uncompressed) entries, so tests
// can build archives with any entry names, including hostile ones.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>

namespace ZipTest {

struct Entry
{
    QByteArray name;
    QByteArray data; // for a link: its target
    bool link = false;
};

inline std::uint32_t Crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= std::uint8_t(ch);
        // The subtraction gives all ones when the low bit is set and 0 otherwise, so the
        // polynomial is mixed in without a branch. Empty data gives a checksum of 0.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void Put16(QByteArray& out, std::uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

inline void Put32(QByteArray& out, std::uint32_t v)
{
    // Zip numbers are little-endian, so the low half goes first: 0x12345678 is written as 78 56 34
    // 12.
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline QByteArray Make(const QList<Entry>& entries)
{
    QByteArray body, central;
    for (const Entry& e : entries) {
        // Taken before this entry is appended, so it is the position of its local header.
        const std::uint32_t offset = std::uint32_t(body.size());
        const std::uint32_t crc = Crc32(e.data);
        const bool folder = e.name.endsWith('/');
        body += "PK\x03\x04";
        Put16(body, 10);
        Put16(body, 0);
        Put16(body, 0); // version, flags, stored
        Put16(body, 0);
        Put16(body, 0x21); // time, date (1980-01-01)
        Put32(body, crc);
        // Stored data is not compressed, so both size fields hold the same number.
        Put32(body, std::uint32_t(e.data.size()));
        Put32(body, std::uint32_t(e.data.size()));
        Put16(body, std::uint32_t(e.name.size()));
        Put16(body, 0);
        body += e.name;
        body += e.data;

        // Unix file modes in octal: a symbolic link, a folder (name ending in a slash) or a plain
        // file. They go into the upper 16 bits of the external attributes, and the 3 in the high
        // byte of 0x031E marks them as Unix modes.
        const std::uint32_t mode = e.link ? 0120777u : folder ? 040755u : 0100644u;
        central += "PK\x01\x02";
        Put16(central, 0x031E);
        Put16(central, 10);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0x21);
        Put32(central, crc);
        Put32(central, std::uint32_t(e.data.size()));
        Put32(central, std::uint32_t(e.data.size()));
        Put16(central, std::uint32_t(e.name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, mode << 16);
        Put32(central, offset);
        central += e.name;
    }
    QByteArray out = body + central;
    out += "PK\x05\x06";
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, std::uint32_t(entries.size()));
    Put16(out, std::uint32_t(entries.size()));
    Put32(out, std::uint32_t(central.size()));
    Put32(out, std::uint32_t(body.size()));
    Put16(out, 0);
    return out;
}

inline bool Write(const QString& path, const QList<Entry>& entries)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(Make(entries)) >= 0;
}

} // namespace ZipTest
