/*
 * Keeps one workspace record and moves it to and from a QDataStream. Windows are keyed by id and
 * floating bars by name, both through linear searches in which the first match counts. The reader
 * takes the fields in exactly the order the writer puts them, so a change to one needs the same
 * change in the other. Counts are checked against the bytes left before their loops run, and a
 * failed read ends in a cleared valid flag.
 */
#include "GUI/Windows/QUI_Layout.h"

#include <QDataStream>
#include <QIODevice>

QUI_Layout::QUI_Layout(int id)
    : m_id(id)
{}

QUI_Layout::~QUI_Layout() = default;

void QUI_Layout::CopyLayoutInfo(const QUI_Layout& other)
{
    // The assignment overwrites the id as well, so it is kept aside and put back; fields added to
    // the class later are copied without a change here.
    const int id = m_id;
    *this = other;
    m_id = id;
}

bool QUI_Layout::GetWindowInfo(int windowId, UI_WindowState::WindowInfo_t& info) const
{
    for (const UI_WindowState::WindowInfo_t& candidate : m_windowInfos) {
        if (candidate.windowId == windowId) {
            info = candidate;
            return true;
        }
    }
    return false;
}

void QUI_Layout::SetWindowInfo(const UI_WindowState::WindowInfo_t& info)
{
    for (UI_WindowState::WindowInfo_t& existing : m_windowInfos) {
        // Replaced in place, so the window keeps its position in the list and has no second record
        // from here.
        if (existing.windowId == info.windowId) {
            existing = info;
            return;
        }
    }
    m_windowInfos.push_back(info);
}

void QUI_Layout::GetFloatingBarState(const UT_String& name, int& left, int& top, bool& visible) const
{
    const QString wanted = name.ToQString();
    for (const FloatingBarState_t& state : m_floatingBars) {
        if (state.name == wanted) {
            left = state.left;
            top = state.top;
            visible = state.visible;
            return;
        }
    }
    left = 5;
    top = 50;
    visible = false;
}

void QUI_Layout::SetFloatingBarState(const UT_String& name, int left, int top, bool visible)
{
    const QString wanted = name.ToQString();
    for (FloatingBarState_t& state : m_floatingBars) {
        if (state.name == wanted) {
            state.left = left;
            state.top = top;
            state.visible = visible;
            return;
        }
    }
    m_floatingBars.push_back({left, top, visible, wanted});
}

QDataStream& operator<<(QDataStream& stream, const QUI_Layout& layout)
{
    // Enums, sizes and flags are cast to fixed widths, so the record does not depend on the
    // platform's int, size_t or bool.
    stream << QUI_Layout::kMagic << QUI_Layout::kVersion << qint32(layout.m_id) << quint8(layout.m_valid ? 1 : 0)
           << qint32(layout.m_layoutMode) << layout.m_name << qint32(layout.m_windowInfos.size());
    for (const UI_WindowState::WindowInfo_t& info : layout.m_windowInfos)
        stream << info;
    stream << qint32(layout.m_centralWindow) << layout.m_mainWindowState << qint32(layout.m_overwritedLayout)
           << qint32(layout.m_floatingBars.size());
    for (const QUI_Layout::FloatingBarState_t& bar : layout.m_floatingBars)
        stream << qint32(bar.left) << qint32(bar.top) << quint8(bar.visible ? 1 : 0) << bar.name;
    return stream;
}

namespace {

// Smallest stored forms: a window info without splitter sizes, and a
// floating-bar state with an empty name.
constexpr qint64 kMinWindowInfoBytes = 4 + 16 + 1 + 4 + 4;
// Two coordinates, the flag byte and the four-byte length of an empty string: 13 bytes.
constexpr qint64 kMinFloatingBarBytes = 4 + 4 + 1 + 4;

// A count that cannot be satisfied by the bytes left puts the stream in
// error, so a damaged count never drives a long loop or a large allocation.
bool CountFits(QDataStream& stream, qint32 count, qint64 minBytes)
{
    if (stream.status() != QDataStream::Ok)
        return false;
    const QIODevice* device = stream.device();
    // A window count of 100 needs at least 100 * 29 = 2900 bytes; with 500 left it is refused. A
    // zero or negative count passes, and the caller's loop then runs no times. Widening to qint64
    // keeps the product from overflowing.
    if (device && count > 0 && qint64(count) * minBytes > device->bytesAvailable()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

} // namespace

QDataStream& operator>>(QDataStream& stream, QUI_Layout& layout)
{
    qint32 magic = 0;
    stream >> magic;
    // An exhausted stream reads as 0 and ends here too.
    if (magic != QUI_Layout::kMagic) {
        layout.m_valid = false;
        return stream;
    }
    qint32 version = 0; // every version reads the same way
    qint32 id = 0;
    quint8 valid = 0;
    qint32 mode = 0;
    stream >> version >> id >> valid >> mode;
    layout.m_id = id;
    // The stored flag is not enough: mode 5 has the docking bit (5 & 4 = 4) and may be valid,
    // while mode 1 (1 & 4 = 0) never is.
    layout.m_valid = valid != 0 && (mode & QUI_Layout::eDocking) != 0;
    layout.m_layoutMode = QUI_Layout::LayoutMode_t(mode);
    stream >> layout.m_name;

    layout.m_windowInfos.clear();
    qint32 infoCount = 0;
    stream >> infoCount;
    if (CountFits(stream, infoCount, kMinWindowInfoBytes)) {
        // The status is tested before each pass, so a record cut short stops the loop early.
        for (qint32 i = 0; i < infoCount && stream.status() == QDataStream::Ok; ++i) {
            UI_WindowState::WindowInfo_t info;
            stream >> info;
            layout.m_windowInfos.push_back(info);
        }
    }

    qint32 central = 0;
    qint32 overwrited = 0;
    stream >> central >> layout.m_mainWindowState >> overwrited;
    layout.m_centralWindow = central;
    layout.m_overwritedLayout = overwrited;

    layout.m_floatingBars.clear();
    qint32 barCount = 0;
    stream >> barCount;
    if (CountFits(stream, barCount, kMinFloatingBarBytes)) {
        for (qint32 i = 0; i < barCount && stream.status() == QDataStream::Ok; ++i) {
            qint32 left = 0;
            qint32 top = 0;
            quint8 visible = 0;
            QString name;
            stream >> left >> top >> visible >> name;
            layout.m_floatingBars.push_back({left, top, visible != 0, name});
        }
    }

    // QDataStream keeps its first error, so this one test covers all the reads above. Fields
    // already read stay in the record, which is why callers must go by IsValid.
    if (stream.status() != QDataStream::Ok)
        layout.m_valid = false;
    return stream;
}
