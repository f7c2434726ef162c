#pragma once

// Checks shared by the readers of stored functions and paths.

class CPersistentStore;

namespace FunctionStream {

// A count of records read from a file: refuses a negative count or one of
// 2^30 or more, and one that the bytes left cannot hold at bytesEach a
// record, with the stream's damaged-data error, before anything is made.
void CheckCount(CPersistentStore& store, int count, int bytesEach);
// The damaged-data error of the stream.
[[noreturn]] void ThrowDamaged(const CPersistentStore& store);

} // namespace FunctionStream
