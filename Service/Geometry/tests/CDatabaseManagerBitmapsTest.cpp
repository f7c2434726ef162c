#include "Service/Persistence/CDatabaseManager.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/DB_Exception.h"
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
    image.setPixel(1, 2, qRgba(10, 20, 30, 255));
    return image;
}

} // namespace

TEST(CDatabaseManagerBitmaps, a_stored_bitmap_loads_back_with_its_pixels_and_path)
{
    CvnTestTemp temp;
    const QString path = temp.file("Image-1.png");
    auto* bitmap = new BM_QVXBitmap;
    bitmap->SetImage(SmallImage());
    GR_BitmapDrawingObj drawing(bitmap);

    testing::internal::CaptureStdout();
    CDatabaseManager::StoreBitmapObj(Spec(path), &drawing);
    CDatabaseManager::UpdateBitmapPath(Spec(path), &drawing, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CDatabaseManager::StoreBitmapObj " + path.toStdString()
                                                          + "\nCDatabaseManager::UpdateBitmapPath " + path.toStdString()
                                                          + "\n");
    EXPECT_EQ(bitmap->GetFilePath(), UT_String(path));

    GR_BitmapDrawingObj loaded(new BM_QVXBitmap);
    CDatabaseManager::LoadBitmapObj(Spec(path), &loaded);
    EXPECT_EQ(loaded.GetBitmap()->GetImage().convertToFormat(QImage::Format_ARGB32), SmallImage());
    EXPECT_EQ(loaded.GetBitmap()->GetFilePath(), UT_String(path));
}

TEST(CDatabaseManagerBitmaps, failures_are_logged_and_raised_with_the_file_name)
{
    struct Case
    {
        const char* name;
        std::function<void(const PL_FileSpec&, GR_BitmapDrawingObj*)> run;
        const char* message;
    };
    const Case cases[] = {
        {"saving a bitmap without an image",
         [](const PL_FileSpec& f, GR_BitmapDrawingObj* d) { CDatabaseManager::StoreBitmapObj(f, d); },
         "Unable to save the image file : Image-1.png.\n[E1013]"},
        {"pointing the bitmap at a missing file",
         [](const PL_FileSpec& f, GR_BitmapDrawingObj* d) { CDatabaseManager::UpdateBitmapPath(f, d, false); },
         "Unable to save the image file : Image-1.png.\n[E1014]"},
        {"loading a file that is no image",
         [](const PL_FileSpec& f, GR_BitmapDrawingObj* d) { CDatabaseManager::LoadBitmapObj(f, d); },
         "Unable to load the image file Image-1.png.\n[E1010]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CvnTestTemp temp;
        const QString path = temp.file("Image-1.png");
        if (std::string(c.name).find("no image") != std::string::npos) {
            QFile garbage(path);
            ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
            garbage.write("not an image");
        }
        GR_BitmapDrawingObj drawing(new BM_QVXBitmap);
        SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
        testing::internal::CaptureStdout();
        try {
            c.run(Spec(path), &drawing);
            ADD_FAILURE() << "no exception";
        } catch (const DB_Exception& e) {
            EXPECT_EQ(e.GetMessage(), UT_String(c.message));
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(log->GetMessageList(), std::vector<UT_String>{UT_String(c.message)});
    }
}
