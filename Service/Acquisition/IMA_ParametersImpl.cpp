/*
 * Keeps typed parameters in one QVariant map and raw memory blocks in a separate list. The typed
 * setters go through write and the typed getters through element, which decide together how an
 * index picks a slot, so a change to one needs the other. Text getters hand out pointers into two
 * mutable buffers held by the record, and save uses the UTF-8 one as well, so even const calls
 * change shared state. save streams the map behind a length field, and load reads it back through
 * ReadValue, which checks each type and count itself; the blocks take no part in either.
 */
#include "Service/Acquisition/IMA_ParametersImpl.h"

#include <QBuffer>
#include <QDataStream>
#include <QStringList>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// A null key becomes the empty key, so both address the same entry.
QString KeyOf(char const* key)
{
    return QString::fromUtf8(key ? key : "");
}

// The code that parameterType reports: 1 text, 2 signed, 3 unsigned, 4 floating point. Everything
// else gives 0, the same answer as for a missing key, and that includes booleans, byte arrays and
// the map that holds a pair.
int TypeCode(const QVariant& value)
{
    switch (int(value.type())) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return 2;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return 3;
    case QMetaType::Double:
        return 4;
    case QMetaType::QString:
        return 1;
    default:
        return 0;
    }
}

// save and load must use the same stream version, since it fixes how values are laid out.
constexpr QDataStream::Version kRecordStreamVersion = QDataStream::Qt_5_15;
// Depths 0 to 32 are read and 33 is refused, which bounds the recursion of ReadValue on lists
// within lists.
constexpr int kMaxNesting = 32;

// Reads one QVariant of the kinds a record holds, refusing any other type
// and any count larger than the bytes left: a block comes from outside.
bool ReadValue(QDataStream& in, int depth, QVariant& out);

// Checks a count before any element is read. The caller passes the fewest bytes one element can
// take: a count of 1000 strings at 4 bytes each needs 4000 bytes, so with 40 left it is refused.
// The product is formed in 64 bits, so a large count can't wrap round to a small one.
bool ReadCount(QDataStream& in, quint32 smallestElement, quint32& count)
{
    in >> count;
    const qint64 left = in.device()->bytesAvailable();
    return in.status() == QDataStream::Ok && qint64(count) * smallestElement <= left;
}

// Follows the layout QDataStream gives a QVariant: a 32-bit type, a null flag of one byte, then
// the payload. Lists and maps call back in here with depth + 1, and one failure at any level makes
// the whole read fail.
bool ReadValue(QDataStream& in, int depth, QVariant& out)
{
    if (depth > kMaxNesting)
        return false;
    quint32 type = 0;
    // Read only to keep the stream in step; the flag isn't applied to the value. A null string
    // still comes back null, because QString's own encoding marks it.
    qint8 isNull = 0;
    in >> type >> isNull;
    if (in.status() != QDataStream::Ok)
        return false;
    switch (type) {
    case QMetaType::UnknownType:
        out = QVariant();
        break;
    case QMetaType::Bool: {
        bool v = false;
        in >> v;
        out = v;
        break;
    }
    case QMetaType::Int: {
        qint32 v = 0;
        in >> v;
        out = int(v);
        break;
    }
    case QMetaType::UInt: {
        quint32 v = 0;
        in >> v;
        out = uint(v);
        break;
    }
    case QMetaType::LongLong: {
        qint64 v = 0;
        in >> v;
        out = qlonglong(v);
        break;
    }
    case QMetaType::ULongLong: {
        quint64 v = 0;
        in >> v;
        out = qulonglong(v);
        break;
    }
    case QMetaType::Double: {
        double v = 0;
        in >> v;
        out = v;
        break;
    }
    case QMetaType::QChar: {
        QChar v;
        in >> v;
        out = v;
        break;
    }
    case QMetaType::QString: {
        QString v;
        in >> v;
        out = v;
        break;
    }
    case QMetaType::QByteArray: {
        QByteArray v;
        in >> v;
        out = v;
        break;
    }
    case QMetaType::QStringList: {
        quint32 count = 0;
        // A string takes at least its 4-byte length field.
        if (!ReadCount(in, 4, count))
            return false;
        QStringList list;
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QString v;
            in >> v;
            list.append(v);
        }
        out = list;
        break;
    }
    case QMetaType::QVariantList: {
        quint32 count = 0;
        // The smallest element is a value without payload: 4 bytes of type and 1 of null flag.
        if (!ReadCount(in, 5, count))
            return false;
        QVariantList list;
        for (quint32 i = 0; i < count; ++i) {
            QVariant v;
            if (!ReadValue(in, depth + 1, v))
                return false;
            list.append(v);
        }
        out = list;
        break;
    }
    case QMetaType::QVariantMap: {
        quint32 count = 0;
        // An entry needs at least 9 bytes: 4 for the key's length and 5 for a value without
        // payload.
        if (!ReadCount(in, 9, count))
            return false;
        QVariantMap map;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            in >> key;
            QVariant v;
            if (in.status() != QDataStream::Ok || !ReadValue(in, depth + 1, v))
                return false;
            map.insert(key, v);
        }
        out = map;
        break;
    }
    // One unlisted type anywhere refuses the whole record. A new kind of value stored through
    // setValue needs a case here before load can bring it back.
    default:
        return false;
    }
    return in.status() == QDataStream::Ok;
}

} // namespace

// A size of 0 still allocates one byte, so an empty block has a non-null address. If the
// allocation fails, the size is 0 too, so size never promises bytes that aren't there. m_size
// reads m_data and relies on being declared after it.
IMA_ParametersImpl_MemoryBlockData::IMA_ParametersImpl_MemoryBlockData(unsigned long long size)
    : m_data(std::malloc(size ? size : 1))
    , m_size(m_data ? size : 0)
{}

IMA_ParametersImpl_MemoryBlockData::~IMA_ParametersImpl_MemoryBlockData()
{
    std::free(m_data);
}

// The one lookup behind the typed getters. A plain value answers only to index 0; a missing key or
// an index past the end gives an invalid QVariant, which the getters turn into 0 or null.
QVariant IMA_ParametersImpl::element(char const* key, unsigned int index) const
{
    const auto found = m_values.constFind(KeyOf(key));
    if (found == m_values.constEnd())
        return {};
    const QVariant& value = *found;
    if (value.type() == QVariant::StringList) {
        const QStringList list = value.toStringList();
        return index < unsigned(list.size()) ? QVariant(list.at(int(index))) : QVariant();
    }
    if (value.type() == QVariant::List) {
        const QVariantList list = value.toList();
        return index < unsigned(list.size()) ? list.at(int(index)) : QVariant();
    }
    return index == 0 ? value : QVariant();
}

// Stores one slot and turns a plain value into a list when a second one arrives. Writing 5 at
// index 0 stores a plain 5; 7 at index 1 makes the list 5, 7; 9 at index 6 is appended as the
// third element, so it is read back at index 2. A null value never adds a key or an element, but
// it can overwrite an existing one.
void IMA_ParametersImpl::write(char const* key, const QVariant& v, unsigned int index)
{
    const QString name = KeyOf(key);
    const auto found = m_values.constFind(name);
    if (found == m_values.constEnd() && v.isNull())
        return;
    QVariant current = found == m_values.constEnd() ? QVariant() : *found;
    // A string list stays one: whatever is written to it is turned into text first.
    if (current.type() == QVariant::StringList) {
        QStringList list = current.toStringList();
        if (index < unsigned(list.size()))
            list[int(index)] = v.toString();
        else if (!v.isNull())
            list.append(v.toString());
        m_values.insert(name, list);
        return;
    }
    QVariantList list;
    if (current.type() == QVariant::List) {
        list = current.toList();
    } else if (index == 0 || current.isNull()) {
        // Reached only when the key holds no list, so index 0 replaces a plain value outright,
        // while on a list it changes just the first element.
        m_values.insert(name, v);
        return;
    } else {
        list.append(current);
    }
    if (index < unsigned(list.size()))
        list[int(index)] = v;
    else if (!v.isNull())
        list.append(v);
    m_values.insert(name, list);
}

int IMA_ParametersImpl::parameterType(char const* key, unsigned int index) const
{
    const auto found = m_values.constFind(KeyOf(key));
    if (found == m_values.constEnd())
        return 0;
    if (found->type() == QVariant::List) {
        const QVariantList list = found->toList();
        return index < unsigned(list.size()) ? TypeCode(list.at(int(index))) : 0;
    }
    if (found->type() == QVariant::StringList)
        return index < unsigned(found->toStringList().size()) ? 1 : 0;
    return index == 0 ? TypeCode(*found) : 0;
}

// Stored text is converted as well: "12" gives 12, and text that isn't a number gives 0, just like
// a missing key.
long long IMA_ParametersImpl::getInteger(char const* key, unsigned int index) const
{
    const QVariant e = element(key, index);
    return e.isValid() && e.canConvert<qlonglong>() ? e.toLongLong() : 0;
}

unsigned long long IMA_ParametersImpl::getUInteger(char const* key, unsigned int index) const
{
    const QVariant e = element(key, index);
    return e.isValid() && e.canConvert<qulonglong>() ? e.toULongLong() : 0;
}

double IMA_ParametersImpl::getDouble(char const* key, unsigned int index) const
{
    const QVariant e = element(key, index);
    return e.isValid() && e.canConvert<double>() ? e.toDouble() : 0.0;
}

char const* IMA_ParametersImpl::getString(char const* key, unsigned int index) const
{
    const QVariant e = element(key, index);
    if (!e.isValid() || !e.canConvert<QString>())
        return nullptr;
    // The bytes have to outlive the call, so they are kept in the record. A null text that is
    // present gives an empty string here, whereas getStringW gives null for it.
    m_text = e.toString().toUtf8();
    return m_text.constData();
}

IMAPair<unsigned long long, unsigned long long> IMA_ParametersImpl::getUIntegerPair(char const* key,
                                                                                    unsigned int index) const
{
    const QVariant e = element(key, index);
    // Both halves must be present and convertible, otherwise the result is 0, 0, which can't be
    // told from a stored pair of zeros.
    if (e.canConvert<QVariantMap>()) {
        const QVariantMap map = e.toMap();
        const QVariant first = map.value(QStringLiteral("pair_first"));
        const QVariant second = map.value(QStringLiteral("pair_second"));
        if (first.isValid() && second.isValid() && first.canConvert<qulonglong>() && second.canConvert<qulonglong>())
            return {first.toULongLong(), second.toULongLong()};
    }
    return {0, 0};
}

// A plain value counts as 1; a missing key or a null value counts as 0.
int IMA_ParametersImpl::getVectorSize(char const* key) const
{
    const auto found = m_values.constFind(KeyOf(key));
    if (found == m_values.constEnd() || !found->isValid() || found->isNull())
        return 0;
    if (found->type() == QVariant::List)
        return found->toList().size();
    if (found->type() == QVariant::StringList)
        return found->toStringList().size();
    return 1;
}

void IMA_ParametersImpl::setInteger(char const* key, long long value, unsigned int index)
{
    write(key, QVariant(qlonglong(value)), index);
}

void IMA_ParametersImpl::setUInteger(char const* key, unsigned long long value, unsigned int index)
{
    write(key, QVariant(qulonglong(value)), index);
}

void IMA_ParametersImpl::setDouble(char const* key, double value, unsigned int index)
{
    write(key, QVariant(value), index);
}

void IMA_ParametersImpl::setString(char const* key, char const* value, unsigned int index)
{
    write(key, QVariant(value ? QString::fromUtf8(value) : QString()), index);
}

void IMA_ParametersImpl::setUIntegerPair(char const* key, IMAPair<unsigned long long, unsigned long long> const& value,
                                         unsigned int index)
{
    QVariantMap pair;
    pair.insert(QStringLiteral("pair_first"), qulonglong(value.first));
    pair.insert(QStringLiteral("pair_second"), qulonglong(value.second));
    write(key, pair, index);
}

// The caller gets a new record of its own. The values are independent from then on, but the blocks
// are shared, so bytes written through a block's address show in both records.
IMA_Parameters* IMA_ParametersImpl::clone(bool dropBinary) const
{
    auto* copy = new IMA_ParametersImpl;
    copy->m_values = m_values;
    if (!dropBinary)
        copy->m_blocks = m_blocks;
    return copy;
}

unsigned short const* IMA_ParametersImpl::getStringW(char const* key, unsigned int index) const
{
    m_wide = element(key, index).toString();
    return m_wide.isNull() ? nullptr : m_wide.utf16();
}

void IMA_ParametersImpl::setStringW(char const* key, unsigned short const* value, unsigned int index)
{
    write(key, QVariant(value ? QString::fromUtf16(value) : QString()), index);
}

void* IMA_ParametersImpl::getNSString(char const*, unsigned int) const
{
    return nullptr;
}

void* IMA_ParametersImpl::getNSObject(char const*) const
{
    return nullptr;
}

// The index must match exactly, unlike in write. The result points into m_blocks and holds only
// until that list changes.
const IMA_ParametersImpl_MemoryBlock* IMA_ParametersImpl::block(const QString& key, unsigned int index) const
{
    for (const IMA_ParametersImpl_MemoryBlock& b : m_blocks)
        if (b.index == index && b.key == key)
            return &b;
    return nullptr;
}

void const* IMA_ParametersImpl::getBinaryData(char const* key, unsigned long long* size, unsigned int index) const
{
    const IMA_ParametersImpl_MemoryBlock* b = block(KeyOf(key), index);
    if (size)
        *size = b ? b->data->size() : 0;
    return b ? b->data->data() : nullptr;
}

void* IMA_ParametersImpl::createBinaryData(char const* key, unsigned long long size, unsigned int index)
{
    // Clears the typed value in this slot. A null value adds nothing, so a key without one stays
    // absent from the map and exists only as a block.
    write(key, QVariant(QByteArray()), index);
    const QString name = KeyOf(key);
    UT_SharedPtr<IMA_ParametersImpl_MemoryBlockData> data(new IMA_ParametersImpl_MemoryBlockData(size));
    // Through the detaching accessor: clones share the list, not the slot.
    for (IMA_ParametersImpl_MemoryBlock& b : m_blocks) {
        if (b.index == index && b.key == name) {
            b.data = data;
            return data->data();
        }
    }
    m_blocks.append(IMA_ParametersImpl_MemoryBlock{name, index, data});
    return data->data();
}

// Fills a newly made block instead of the old one, so a clone sharing the old block keeps its
// bytes.
void IMA_ParametersImpl::setBinaryData(char const* key, void const* data, unsigned long long size, unsigned int index)
{
    void* target = createBinaryData(key, size, index);
    if (target && data && size)
        std::memcpy(target, data, size);
}

void IMA_ParametersImpl::load(void const* data, unsigned long long size)
{
    // The block may be our own last save: keep it alive while reading.
    const QByteArray keep = m_text;
    // Emptied before the checks, so a refused block leaves no values rather than the previous
    // ones. m_blocks stays as it is.
    m_values.clear();
    m_text.clear();
    m_wide.clear();
    // The length field alone takes 8 bytes, and QByteArray sizes are ints.
    if (!data || size < 8 || size > static_cast<unsigned long long>(INT_MAX))
        return;
    // Wraps the caller's memory without copying it, so it must stay valid until the read is done.
    const QByteArray raw = QByteArray::fromRawData(static_cast<const char*>(data), int(size));
    QBuffer device;
    device.setData(raw);
    device.open(QIODevice::ReadOnly);
    QDataStream in(&device);
    in.setVersion(kRecordStreamVersion);
    qint64 length = 0;
    in >> length;
    if (length != qint64(size))
        return;
    QVariant value;
    if (ReadValue(in, 0, value) && value.type() == QVariant::Map)
        m_values = value.toMap();
}

void const* IMA_ParametersImpl::save(unsigned long long& size) const
{
    m_text.clear();
    {
        QDataStream out(&m_text, QIODevice::WriteOnly);
        out.setVersion(kRecordStreamVersion);
        // Holds the place of the length, which is known only once the values are written.
        out << qint64(0);
        out << QVariant(QVariantMap(m_values));
    }
    const qint64 length = m_text.size();
    QByteArray field;
    {
        QDataStream out(&field, QIODevice::WriteOnly);
        out << length;
    }
    // The length counts its own 8 bytes: 30 bytes of values give 38, which load compares with the
    // size it is passed.
    m_text.replace(0, 8, field);
    size = static_cast<unsigned long long>(length);
    return m_text.constData();
}
