/*
 * Checks an element count against a fixed ceiling and the store's remaining bytes, and reports
 * damage as a DB_Exception naming the stream.
 */
#include "Service/Functions/FunctionStream_p.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"

#include <QCoreApplication>

namespace FunctionStream {

void ThrowDamaged(const CPersistentStore& store)
{
    throw DB_Exception(UT_String(QCoreApplication::translate("QObject", "Unexpected data found while reading")) + " "
                       + store.GetStreamName() + ".\n[E1025]");
}

void CheckCount(CPersistentStore& store, int count, int bytesEach)
{
    constexpr unsigned int kMaxCount = 1u << 30;
    // The cast turns a negative count into a huge one, so one comparison rejects both.
    if (static_cast<unsigned int>(count) >= kMaxCount)
        ThrowDamaged(store);
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * static_cast<unsigned long long>(bytesEach));
}

} // namespace FunctionStream
