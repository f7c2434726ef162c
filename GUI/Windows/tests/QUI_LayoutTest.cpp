/*
 * Checks the byte format of QUI_Layout's stream operators and the rules its in-memory records
 * keep. Write and Read pass a layout through a QDataStream over a QByteArray, while Sample and
 * Stored supply the input: Sample a filled-in layout, Stored a raw record whose version, valid
 * byte and mode can be chosen freely. Sample is written as 95 bytes, and the damage test finds its
 * fields by offset in that record. A change to Sample therefore moves those offsets as well as the
 * expected hex.
 */
#include "GUI/Windows/QUI_Layout.h"

#include <QDataStream>
#include <gtest/gtest.h>

namespace {

// The stream keeps QDataStream's default settings, which include big-endian order, so the hex
// expected below depends on neither the host's byte order nor a setting made here.
QByteArray Write(const QUI_Layout& layout)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << layout;
    return bytes;
}

// The target is taken by value, so a test can pass a filled layout and see which fields the read
// overwrites and which it leaves. The two optional pointers report how far the stream got and
// whether it failed, which the layout itself does not show.
QUI_Layout Read(const QByteArray& bytes, QUI_Layout into = QUI_Layout(-1), qint64* consumed = nullptr,
                QDataStream::Status* status = nullptr)
{
    QDataStream stream(bytes);
    stream >> into;
    if (consumed)
        *consumed = stream.device()->pos();
    if (status)
        *status = stream.status();
    return into;
}

// A stored record as the stream holds it, its fields given one by one.
QByteArray Stored(qint32 magic, qint32 version, qint32 id, quint8 valid, qint32 mode)
{
    // QDataStream picks the width of a field from its C++ type, so the qint32 and quint8 types
    // matter here: a plain bool or quint8 takes one byte, a qint32 four. The fields after the mode
    // are a name, no window infos, central window 2, a null state, -1 for the overwritten layout
    // and no floating bars.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << magic << version << id << valid << mode << QString("W") << qint32(0) << qint32(2) << QByteArray()
           << qint32(-1) << qint32(0);
    return bytes;
}

// Sets each field to a value that can be told apart in the hex dump. The negative left position,
// -5, shows that signs survive: it is stored as fffffffb.
QUI_Layout Sample()
{
    QUI_Layout layout(3);
    layout.SetValid(true);
    layout.SetLayoutMode(QUI_Layout::eFullScreenDocking);
    layout.SetName(UT_String("Ab"));
    UI_WindowState::WindowInfo_t info;
    info.windowId = 10;
    info.geometry = QRect(0, 0, 100, 50);
    info.relative = true;
    info.visibility = UI_WindowState::eNormal;
    info.splitterSizes = {7};
    layout.SetWindowInfo(info);
    layout.setCentralWindow(4);
    layout.SetMainWindowState(QByteArray::fromHex("0102"));
    layout.SetOverWritedLayout(1);
    layout.SetFloatingBarState(UT_String("t"), -5, 9, true);
    return layout;
}

} // namespace

TEST(QUI_Layout, a_record_is_written_big_endian_in_field_order)
{
    // QRect is streamed as left, top, right, bottom, and its right and bottom are inclusive:
    // QRect(0, 0, 100, 50) ends in 0x63 = 99 and 0x31 = 49. The version 0x4c is 76. Strings and
    // byte arrays carry their length in bytes first, so "Ab" in UTF-16 has length 4.
    EXPECT_EQ(Write(Sample()).toHex(), QByteArray("a0b0c0d0"
                                                  "0000004c"
                                                  "00000003"
                                                  "01"
                                                  "00000005"
                                                  "00000004"
                                                  "00410062"
                                                  "00000001"
                                                  "0000000a"
                                                  "00000000000000000000006300000031"
                                                  "01"
                                                  "00000002"
                                                  "00000001"
                                                  "00000007"
                                                  "00000004"
                                                  "00000002"
                                                  "0102"
                                                  "00000001"
                                                  "00000001"
                                                  "fffffffb"
                                                  "00000009"
                                                  "01"
                                                  "00000002"
                                                  "0074"));

    // A fresh record: id -1 is not valid, docking mode, a null name, empty lists and state.
    EXPECT_EQ(Write(QUI_Layout(-1)).toHex(), QByteArray("a0b0c0d0"
                                                        "0000004c"
                                                        "ffffffff"
                                                        "00"
                                                        "00000004"
                                                        "ffffffff"
                                                        "00000000"
                                                        "00000002"
                                                        "ffffffff"
                                                        "ffffffff"
                                                        "00000000"));
    QUI_Layout empty(9);
    empty.SetName(UT_String(""));
    empty.SetMainWindowState(QByteArray(""));
    EXPECT_TRUE(Write(empty).toHex().contains("ffffffff"));
}

TEST(QUI_Layout, a_record_read_back_equals_the_one_written)
{
    // Read starts from a fresh layout with id -1 that is not valid, so the values checked below
    // must have come from the bytes.
    const QUI_Layout back = Read(Write(Sample()));
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(back.GetID(), 3);
    EXPECT_TRUE(back.IsFullScreenMode());
    EXPECT_EQ(back.GetName(), UT_String("Ab"));
    EXPECT_EQ(back.centralWindow(), 4);
    EXPECT_EQ(back.GetMainWindowState(), QByteArray::fromHex("0102"));
    EXPECT_EQ(back.GetOverWritedLayout(), 1);
    // The window info is looked up by its id, 10, and copied into info; ASSERT stops the test here
    // if there is none, since the checks after it would only look at defaults.
    UI_WindowState::WindowInfo_t info;
    ASSERT_TRUE(back.GetWindowInfo(10, info));
    EXPECT_EQ(info.geometry, QRect(0, 0, 100, 50));
    EXPECT_EQ(info.splitterSizes, std::vector<int>{7});
    int left = 0, top = 0;
    bool visible = false;
    back.GetFloatingBarState(UT_String("t"), left, top, visible);
    EXPECT_EQ(std::make_tuple(left, top, visible), std::make_tuple(-5, 9, true));

    // Reading replaces the lists rather than adding to them.
    const QUI_Layout twice = Read(Write(Sample()), Sample());
    // The target already held one window and one bar under the same keys, and the counts stay at
    // one.
    EXPECT_EQ(twice.WindowInfos().size(), 1u);
    EXPECT_EQ(twice.FloatingBarStates().size(), 1u);
}

TEST(QUI_Layout, a_wrong_magic_consumes_four_bytes_and_keeps_the_fields)
{
    QByteArray bytes = Write(Sample());
    // Changing the first byte turns the magic a0b0c0d0 into 12b0c0d0. The reader stops after those
    // four bytes, clears the valid flag and leaves id, name and window list as they were in the
    // target.
    bytes[0] = char(0x12);
    qint64 consumed = 0;
    const QUI_Layout back = Read(bytes, Sample(), &consumed);
    EXPECT_EQ(consumed, 4);
    EXPECT_FALSE(back.IsValid());
    EXPECT_EQ(back.GetID(), 3);
    EXPECT_EQ(back.GetName(), UT_String("Ab"));
    EXPECT_EQ(back.WindowInfos().size(), 1u);
}

TEST(QUI_Layout, only_a_docking_mode_reads_as_valid)
{
    // The mode is a set of bits in which 4 stands for docking: 4 and 5 (4 + 1) have it, 1 does
    // not. A record reads as valid when its stored flag is set and that bit is present, so row one
    // fails on the mode and row four on the flag.
    struct Row
    {
        const char* name;
        qint32 version;
        quint8 valid;
        qint32 mode;
        bool expectedValid;
        bool fullScreen;
    } rows[] = {
        {"mode 1 lacks the docking bit", 76, 1, 1, false, false},
        {"mode 4 is a normal docking workspace", 76, 1, 4, true, false},
        {"mode 5 is the full-screen one", 76, 1, 5, true, true},
        {"a stored false stays false", 76, 0, 4, false, false},
        {"any version reads like 76", 12, 1, 5, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QUI_Layout back = Read(Stored(QUI_Layout::kMagic, row.version, 8, row.valid, row.mode));
        EXPECT_EQ(back.IsValid(), row.expectedValid);
        EXPECT_EQ(back.IsFullScreenMode(), row.fullScreen);
        // The mode is kept as stored even where the record is refused: row one still reports mode
        // 1.
        EXPECT_EQ(back.GetLayoutMode(), row.mode);
        EXPECT_EQ(back.GetID(), 8);
    }
}

TEST(QUI_Layout, a_truncated_or_damaged_record_is_not_valid)
{
    const QByteArray bytes = Write(Sample());
    // The cuts fall in different fields of the 95 bytes: 3 inside the magic, 10 inside the id
    // (bytes 8 to 11), 30 inside the first window id (bytes 29 to 32), and 94 one byte short of
    // the last bar name.
    for (int length : {3, 10, 30, int(bytes.size()) - 1}) {
        SCOPED_TRACE(length);
        QDataStream::Status status = QDataStream::Ok;
        EXPECT_FALSE(Read(bytes.left(length), QUI_Layout(-1), nullptr, &status).IsValid());
        EXPECT_NE(status, QDataStream::Ok);
    }
    // Counts that the bytes left cannot hold: the window infos, then the floating bars.
    for (int offset : {25, int(bytes.size()) - 19}) {
        SCOPED_TRACE(offset);
        QByteArray damaged = bytes;
        // Offset 25 is the window count: 17 bytes run up to the mode, then 4 for the name's length
        // and 4 for "Ab". Offset 95 - 19 = 76 is the bar count, followed by 4 + 4 + 4 + 1 + 4 + 2
        // = 19 bytes with its own four included. 7fffffff is the largest positive qint32.
        damaged.replace(offset, 4, QByteArray::fromHex("7fffffff"));
        QDataStream::Status status = QDataStream::Ok;
        const QUI_Layout back = Read(damaged, QUI_Layout(-1), nullptr, &status);
        EXPECT_FALSE(back.IsValid());
        EXPECT_EQ(status, QDataStream::ReadCorruptData);
        // With the bar count damaged, the one good window info may already have been read, so one
        // entry is allowed; the list must not grow towards the claimed count.
        EXPECT_LE(back.WindowInfos().size(), 1u);
    }
}

TEST(QUI_Layout, records_of_windows_and_bars_are_kept_once_per_key)
{
    QUI_Layout layout(1);
    UI_WindowState::WindowInfo_t info;
    info.windowId = 6;
    info.visibility = UI_WindowState::eHidden;
    layout.SetWindowInfo(info);
    info.visibility = UI_WindowState::eMaximized;
    // Window infos are keyed by windowId: the second call with id 6 replaces the first, so the
    // list stays at one entry and holds the later visibility.
    layout.SetWindowInfo(info);
    ASSERT_EQ(layout.WindowInfos().size(), 1u);
    EXPECT_EQ(layout.WindowInfos().front().visibility, UI_WindowState::eMaximized);

    UI_WindowState::WindowInfo_t untouched;
    untouched.windowId = 99;
    // A failed lookup returns false and leaves the caller's struct alone, so 99 is still there
    // afterwards.
    EXPECT_FALSE(layout.GetWindowInfo(7, untouched));
    EXPECT_EQ(untouched.windowId, 99);

    int left = 0, top = 0;
    // Starts as true so that the false expected below proves the call wrote it. An unknown bar
    // yields the defaults left 5, top 50, not visible.
    bool visible = true;
    layout.GetFloatingBarState(UT_String("drawing_toolbar"), left, top, visible);
    EXPECT_EQ(std::make_tuple(left, top, visible), std::make_tuple(5, 50, false));
    layout.SetFloatingBarState(UT_String("drawing_toolbar"), 1, 2, true);
    layout.SetFloatingBarState(UT_String("drawing_toolbar"), 3, 4, false);
    EXPECT_EQ(layout.FloatingBarStates().size(), 1u);

    // Copying takes over name and validity but not the identity: the target keeps its own id 42
    // rather than Sample's 3.
    QUI_Layout copy(42);
    copy.CopyLayoutInfo(Sample());
    EXPECT_EQ(copy.GetID(), 42);
    EXPECT_EQ(copy.GetName(), UT_String("Ab"));
    EXPECT_TRUE(copy.IsValid());
    EXPECT_EQ(QUI_Layout::DefaultCentralWindowID(), 2);
}
