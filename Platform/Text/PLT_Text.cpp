#include "Platform/Text/PLT_Text.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QString>
#include <QTextCodec>

namespace {

QString view(const char16_t* units, std::size_t count)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(units), int(count));
}

std::u16string toStd(const QString& s)
{
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()));
}

QTextCodec* systemCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("Apple Roman");
    return codec;
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Making a collator costs far more than one comparison, and name lookups
// compare many names in a row: one for the process, renewed when the
// default locale changes, and destroyed with the process's other statics.
// Not one per thread: a thread_local object's destructor is registered
// under the dynamic loader's lock, so a thread's first comparison would
// wait for any library another thread is loading meanwhile (the image
// plug-ins loaded ahead at start); and the per-thread data of Qt's thread
// storage outlives the main thread's last use of it.
struct NoCaseCollator
{
    QMutex mutex;
    QCollator collator{QLocale()};
    NoCaseCollator() { collator.setCaseSensitivity(Qt::CaseInsensitive); }
};

int compareNoCase(QStringView a, QStringView b)
{
    static NoCaseCollator shared;
    // The collator sets itself up on its first comparison: one at a time.
    QMutexLocker lock(&shared.mutex);
    if (shared.collator.locale() != QLocale()) {
        shared.collator = QCollator(QLocale());
        shared.collator.setCaseSensitivity(Qt::CaseInsensitive);
    }
    return shared.collator.compare(a, b);
}

} // namespace

namespace PLT_Text {

std::u16string ToLower(const char16_t* units, std::size_t count)
{
    return toStd(view(units, count).toLower());
}

std::u16string ToUpper(const char16_t* units, std::size_t count)
{
    return toStd(view(units, count).toUpper());
}

int CompareNoCase(const char16_t* a, std::size_t na, const char16_t* b, std::size_t nb)
{
    return sign(QString::compare(view(a, na), view(b, nb), Qt::CaseInsensitive));
}

int CompareNoCaseLocalized(const char16_t* a, std::size_t na, const char16_t* b, std::size_t nb)
{
    // Views, not strings: a sort compares many names, each copy a heap block.
    return sign(compareNoCase(QStringView(a, qsizetype(na)), QStringView(b, qsizetype(nb))));
}

std::string ToSystem8Bit(const char16_t* units, std::size_t count)
{
    // Below 0x80 the encoding is ASCII; the codec makes a converter per call,
    // which file names and extensions (nearly always ASCII) need not pay.
    bool ascii = true;
    for (std::size_t i = 0; ascii && i < count; ++i)
        ascii = units[i] < 0x80;
    if (ascii) {
        std::string out(count, '\0');
        for (std::size_t i = 0; i < count; ++i)
            out[i] = char(units[i]);
        return out;
    }
    const QByteArray bytes = systemCodec()->fromUnicode(view(units, count));
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::u16string FromSystem8Bit(const char* bytes, std::size_t count)
{
    bool ascii = true;
    for (std::size_t i = 0; ascii && i < count; ++i)
        ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii)
        return std::u16string(bytes, bytes + count);
    return toStd(systemCodec()->toUnicode(bytes, int(count)));
}

std::string ToFileSystemPath(const char16_t* units, std::size_t maxUnits, std::size_t maxBytes)
{
    std::size_t count = 0;
    while (units && count < maxUnits && units[count] != 0)
        ++count;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return std::string();
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return std::string();
        }
    }
    const QByteArray bytes = QFile::encodeName(view(units, count));
    if (std::size_t(bytes.size()) >= maxBytes)
        return std::string();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace PLT_Text
