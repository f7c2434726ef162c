// A parameter record's saved block from outside read with load: a length
// that disagrees, a type the record does not hold or a count larger than the
// bytes left leaves it without values; what loads reads back and saves again.

#include "Service/Acquisition/IMA_ParametersImpl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IMA_ParametersImpl record;
    record.load(data, size);
    for (auto it = record.values().cbegin(); it != record.values().cend(); ++it) {
        const QByteArray key = it.key().toUtf8();
        const int count = record.getVectorSize(key.constData());
        for (int i = 0; i <= count; ++i) {
            record.parameterType(key.constData(), unsigned(i));
            record.getInteger(key.constData(), unsigned(i));
            record.getDouble(key.constData(), unsigned(i));
            record.getString(key.constData(), unsigned(i));
            record.getStringW(key.constData(), unsigned(i));
            record.getUIntegerPair(key.constData(), unsigned(i));
        }
    }
    unsigned long long savedSize = 0;
    const void* saved = record.save(savedSize);
    const QByteArray first(static_cast<const char*>(saved), int(savedSize));
    IMA_ParametersImpl again;
    again.load(first.constData(), savedSize);
    unsigned long long againSize = 0;
    const void* second = again.save(againSize);
    if (againSize != savedSize || QByteArray(static_cast<const char*>(second), int(againSize)) != first)
        std::abort();
    return 0;
}
