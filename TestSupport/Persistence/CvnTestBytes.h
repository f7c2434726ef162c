#pragma once

// Stored bytes as tests build, compare and damage them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPersistentStore;
class DB_MemFile;

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const DB_MemFile& mem);
void Append(DB_MemFile& mem, const Bytes& bytes);
// The low `count` bytes of the value, little-endian.
void appendLE(Bytes& bytes, std::uint64_t value, int count);
// A stored UT_String: the count of units, then the UTF-16 units.
void appendString(Bytes& bytes, const std::u16string& text);

// The message of the DB_Exception the call raises, as UTF-8; another
// exception's text after "other exception: "; or "(no exception)".
std::string MessageOf(const std::function<void()>& call);

// Damaged input: reads every shorter prefix of a good stored form (at the
// given file version) and returns the lengths that `read` accepted without
// a DB_Exception. A sound reader refuses every one.
std::vector<std::size_t> TruncationsAccepted(const Bytes& good, const std::function<void(CPersistentStore&)>& read,
                                             int version = 76);
