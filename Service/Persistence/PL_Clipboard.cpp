/*
 * Carries the rest of a memory file to and from the system clipboard as one named entry. SetData
 * puts a marker byte before the payload; GetData checks and strips it.
 */
#include "Service/Persistence/PL_Clipboard.h"

#include "Service/Persistence/DB_MemFile.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QString Key(const UT_String& format)
{
    return QString::fromLatin1(UT_W2S(format).c_str());
}

QClipboard* Clipboard()
{
    // The Qt clipboard needs a GUI application; the cast gives null for a console application or
    // when no instance exists, and the callers then return false.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

bool PL_Clipboard::SetData(DB_MemFile& memory, const UT_String& format)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return false;
    // Copies from the current position on: length 100 at position 40 gives 60 bytes and an entry
    // of 61. With nothing left the entry is the marker alone, so the format still shows as
    // available.
    const std::uint32_t count = memory.GetLength() - memory.GetPos();
    QByteArray entry(static_cast<int>(count) + 1, Qt::Uninitialized);
    entry[0] = kMarker;
    if (count)
        memory.Read(entry.data() + 1, count);
    auto* data = new QMimeData;
    data->setData(Key(format), entry);
    // The clipboard takes ownership of data, so it must not be deleted here.
    clipboard->setMimeData(data, QClipboard::Clipboard);
    return true;
}

bool PL_Clipboard::GetData(DB_MemFile& memory, const UT_String& format)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return false;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    const QString key = Key(format);
    if (!data || !data->hasFormat(key))
        return false;
    const QByteArray entry = data->data(key);
    // An entry that is empty, holds only the marker or starts with another byte writes nothing,
    // yet the result stays true: it tells that the format was present, not that bytes arrived.
    if (!entry.isEmpty() && entry[0] == kMarker && entry.size() > 1)
        memory.Write(entry.constData() + 1, static_cast<unsigned long>(entry.size() - 1));
    return true;
}

bool PL_Clipboard::IsDataAvailable(const UT_String& format)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return false;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    return data && data->hasFormat(Key(format));
}

UT_String PL_Clipboard::GetSplinePointClipboardFormat()
{
    return UT_String("Celvane Spline Point");
}
