/*
 * Drives PL_Clipboard through the real Qt clipboard, which needs a running QGuiApplication. That
 * clipboard is shared by the whole program, so each test sets its content before reading it and
 * none relies on another's leftovers.
 */
#include "PersistenceTestSupport.h"

#include "Service/Persistence/PL_Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {
const UT_String kCells("Celvane Test Cells");
}

TEST(PL_Clipboard, puts_a_marker_and_the_bytes_from_the_position_and_takes_them_back)
{
    DB_MemFile source;
    Append(source, {7, 8, 9});
    unsigned char skipped;
    source.Read(&skipped, 1);
    // One byte has been read, so the entry starts at 8: {7, 8, 9} becomes the marker 1 followed by
    // 8 and 9.
    ASSERT_TRUE(PL_Clipboard::SetData(source, kCells));
    EXPECT_TRUE(source.IsEOF());
    const QByteArray raw = QGuiApplication::clipboard()->mimeData()->data("Celvane Test Cells");
    EXPECT_EQ(raw, QByteArray("\x01\x08\x09", 3));

    // The target already holds a 1, and the result {1, 8, 9} shows that the bytes are appended and
    // the marker is dropped.
    DB_MemFile target;
    Append(target, {1});
    ASSERT_TRUE(PL_Clipboard::GetData(target, kCells));
    EXPECT_EQ(BytesOf(target), (Bytes{1, 8, 9}));
}

TEST(PL_Clipboard, an_entry_of_the_marker_alone_reads_as_nothing)
{
    DB_MemFile empty;
    ASSERT_TRUE(PL_Clipboard::SetData(empty, kCells));
    DB_MemFile target;
    EXPECT_TRUE(PL_Clipboard::GetData(target, kCells));
    EXPECT_EQ(target.GetLength(), 0u);
}

TEST(PL_Clipboard, accepts_but_ignores_a_foreign_entry_without_the_marker)
{
    auto* data = new QMimeData;
    data->setData("Celvane Test Cells", QByteArray("\x02xyz", 4));
    // The clipboard takes ownership of the QMimeData, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(data);
    DB_MemFile target;
    EXPECT_TRUE(PL_Clipboard::GetData(target, kCells));
    EXPECT_EQ(target.GetLength(), 0u);
}

TEST(PL_Clipboard, replaces_the_whole_content_so_other_formats_are_gone)
{
    DB_MemFile source;
    Append(source, {1});
    PL_Clipboard::SetData(source, PL_Clipboard::GetSplinePointClipboardFormat());
    DB_MemFile again;
    Append(again, {2});
    PL_Clipboard::SetData(again, kCells);
    EXPECT_TRUE(PL_Clipboard::IsDataAvailable(kCells));
    EXPECT_FALSE(PL_Clipboard::IsDataAvailable(PL_Clipboard::GetSplinePointClipboardFormat()));
    // A missing format gives false, while a foreign entry gives true and no bytes.
    DB_MemFile target;
    EXPECT_FALSE(PL_Clipboard::GetData(target, PL_Clipboard::GetSplinePointClipboardFormat()));
    EXPECT_EQ(PL_Clipboard::GetSplinePointClipboardFormat(), UT_String("Celvane Spline Point"));
}
