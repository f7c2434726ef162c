/*
 * Exercises the way a drawing's bitmap is stored in, and loaded from, an image file through
 * CDatabaseManager. The first test sends a tiny image through store, path update and load, then
 * compares pixels and the recorded project path. The second runs a table of failing operations,
 * each of which must raise a DB_Exception and log the same text. The helpers convert between
 * QImage and the bitmap types so that results can be compared as plain images.
 */
#include "Service/Persistence/CDatabaseManager.h"

#include "TestSupport/Bitmap/FakeBitmapSystem.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/DB_Exception.h"
#include "TestSupport/CvnDiagnostics.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/CvnTestSpec.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <string>

namespace {

QImage SmallImage()
{
    QImage image(2, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The single opaque pixel sits in a corner of a non-square image, so a mirrored, rotated or
    // shifted result would not compare equal.
    image.setPixel(1, 2, qRgba(10, 20, 30, 255));
    return image;
}

BM_QVXBitmap* SmallBitmap()
{
    auto* map = new BM_PixelMap<BM_PixelRgba32>;
    BM_Util::Convert(SmallImage(), *map);
    return new BM_QVXBitmap(map);
}

// Converts back to a QImage, whose equality operator compares the contents.
QImage ImageOf(const BM_QVXBitmap& bitmap)
{
    QImage image;
    BM_Util::Convert(*bitmap.GetBitmap(), image);
    return image;
}

} // namespace

// Storing puts the pixels' cache file where the drawing's image goes in the
// project (carried out at once without a save in progress); loading decodes
// it again and makes it the pixels' project file.
TEST(CDatabaseManagerBitmaps, a_stored_bitmap_loads_back_with_its_pixels_and_path)
{
    FakeBitmapSystem system;
    CvnTestTemp temp;
    const QString path = temp.file("Image-1.tga");
    BM_QVXBitmap* bitmap = SmallBitmap();
    GR_BitmapDrawingObj drawing(bitmap);

    std::string out;
    {
        // The capture lives just for this block; its text is copied to out before it ends, so the
        // checks below run outside it.
        CvnDiagnosticsCapture diagnostics;
        CDatabaseManager::StoreBitmapObj(Spec(path), &drawing);
        CDatabaseManager::UpdateBitmapPath(Spec(path), &drawing, false);
        out = diagnostics.text();
    }
    // rfind with start position 0 can match at the very beginning alone, which makes this a
    // starts-with test.
    EXPECT_EQ(out.rfind("CDatabaseManager::StoreBitmapObj " + path.toStdString() + "\n", 0), 0u) << out;
    EXPECT_NE(out.find(" i_fileName: " + path.toStdString() + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("CDatabaseManager::UpdateBitmapPath " + path.toStdString() + "\n"), std::string::npos);
    EXPECT_TRUE(QFile::exists(path));
    // The path update must also reach the original bitmap's pixel buffer, not just the disk.
    EXPECT_EQ(bitmap->GetBitmap()->GetPixelBuffer().GetProjectFilePath(), UT_String(path));

    // The target begins with a bitmap that was given no pixels, so what is compared below has to
    // come from the file.
    GR_BitmapDrawingObj loaded(new BM_QVXBitmap);
    CDatabaseManager::LoadBitmapObj(Spec(path), &loaded);
    EXPECT_EQ(ImageOf(*loaded.GetBitmap()), SmallImage());
    EXPECT_EQ(loaded.GetBitmap()->GetBitmap()->GetPixelBuffer().GetProjectFilePath(), UT_String(path));
}

TEST(CDatabaseManagerBitmaps, failures_are_logged_and_raised_with_the_file_name)
{
    struct Case
    {
        // More than a label: the loop searches this text to decide whether a garbage file is
        // needed, so rewording a case can change what it tests.
        const char* name;
        std::function<void(const PL_FileSpec&, GR_BitmapDrawingObj*)> run;
        // The expected text carries the bare file name, without the temporary folder.
        const char* message;
    };
    const Case cases[] = {
        {"saving a bitmap without an image",
         [](const PL_FileSpec& f, GR_BitmapDrawingObj* d) { CDatabaseManager::StoreBitmapObj(f, d); },
         "Unable to save the image file : Image-1.png.\n[E1013]"},
        {"pointing a bitmap without an image at a file",
         [](const PL_FileSpec& f, GR_BitmapDrawingObj* d) { CDatabaseManager::UpdateBitmapPath(f, d, false); },
         "Unable to save the image file : Image-1.png.\n[E1014]"},
        {"loading a file that is no image",
         [](const PL_FileSpec& f, GR_BitmapDrawingObj* d) { CDatabaseManager::LoadBitmapObj(f, d); },
         "Unable to load the image file Image-1.png.\n[E1010]"},
    };
    FakeBitmapSystem system;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CvnTestTemp temp;
        const QString path = temp.file("Image-1.png");
        // Matches the loading case alone; the other two names say "without an image". The inner
        // block closes the file at its end, so the content is written out before the load reads
        // it.
        if (std::string(c.name).find("no image") != std::string::npos) {
            QFile garbage(path);
            ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
            garbage.write("not an image");
        }
        GR_BitmapDrawingObj drawing(new BM_QVXBitmap);
        SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
        try {
            c.run(Spec(path), &drawing);
            // Reached when nothing was thrown. ADD_FAILURE does not leave the function, so the
            // remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const DB_Exception& e) {
            EXPECT_EQ(e.GetMessage(), UT_String(c.message));
        }
        // The list must hold exactly this one message, so an entry left over from an earlier case
        // would fail the comparison too.
        EXPECT_EQ(log->GetMessageList(), std::vector<UT_String>{UT_String(c.message)});
    }
}
