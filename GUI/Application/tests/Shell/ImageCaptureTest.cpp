// Image capture as the animator reaches it: Capture Images... from the
// menu opens the capture dialog; with the scripted camera as the plug-in a
// frame is captured into a new image element, and undo takes it away; with
// the real camera plug-in and no camera only "None" is listed.

#include "GUI/Application/tests/Shell/ShellTestProject.h"

#include "Platform/Capture/PLCA_Capture.h"
#include "Service/Acquisition/IMA_DeviceManager.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"

#include <QComboBox>
#include <QLabel>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// The camera's frames come from its thread: the events they post end each wait.
bool WaitFor(const std::function<bool()>& done, int ms = 3000)
{
    // RunUntil gives up after the time limit, and its result is passed on, so the caller decides
    // whether a timeout ends the test or is merely noticed later.
    return RunUntil(done, ms);
}

QStringList Items(QComboBox* list)
{
    QStringList items;
    // A missing combo box gives an empty list, so a findChild that found nothing shows up as a
    // failed comparison and not as a crash.
    for (int i = 0; list && i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

class ImageCaptureTest : public ShellProjectTest
{
protected:
    // Before the project opens: its capture window loads the plug-in then.
    void UseScriptedCamera()
    {
        // The folders app and Frameworks are made side by side, the library is copied into the
        // second, and the first is then named as the program folder. The device manager gets the
        // folder last, when the plug-in is already in place.
        QDir().mkpath(temp.file("app"));
        QDir().mkpath(temp.file("Frameworks"));
        QFile::copy(QStringLiteral(CVN_TEST_DRIVER_DIR "/camera/libCapturel.so"), temp.file("Frameworks/libCapturel.so"));
        qputenv("CVN_TEST_DRIVER_DEVICES", "cam-1:Desk camera:motionCamera");
        // Colour and size come back in the test's last checks: 0x30A050 as the pixel (0x30, 0xA0,
        // 0x50), and 80x60 as the size of the stored picture.
        qputenv("CVN_TEST_CAMERA_COLOR", "0x30A050");
        qputenv("CVN_TEST_CAMERA_SIZE", "80x60");
        // A mode left in the environment from outside would change how the scripted camera
        // behaves.
        qunsetenv("CVN_TEST_CAMERA_MODE");
        IMA_DeviceManager::SetProgramFolderForTests(temp.file("app"));
    }
    void TearDown() override
    {
        // The base class goes first, so the project is taken down while the program folder is
        // still the one it was opened with. Only then is the folder set back for the tests that
        // follow.
        ShellProjectTest::TearDown();
        IMA_DeviceManager::SetProgramFolderForTests(QString());
    }
    CDopeSheetObj* Scene() const { return AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet(); }
    // Counts the levels in the composition order, so one new image element raises it by one.
    int Columns() const { return int(Scene()->GetSPCompositionOrder()->GetSize()); }

    CvnTestTemp temp;
};

} // namespace

TEST_F(ImageCaptureTest, capture_into_a_new_element_takes_the_cameras_frame_and_undo_removes_it)
{
    // The plug-in is loaded when a project opens, so the project the fixture opened has to be
    // closed before the scripted camera is set up, and a new one opened after it.
    App()->CloseWorkingDoc(false);
    UseScriptedCamera();
    App()->OnFileNewIndirect();
    ASSERT_NE(Scene(), nullptr);
    UT_UndoRedoManager* undo = App()->GetWorkingDocument()->GetAnimationSet()->GetUndoRedoManager();
    // Emptied here so that the undo count at the end can be compared with exactly 2.
    undo->ClearAll();
    const int before = Columns();
    ASSERT_TRUE(Enabled("MenuImageCapture"));
    bool answered = false;
    // The answer is registered before the command runs, because the command does not return until
    // the dialog is closed; everything inside the lambda happens during Trigger.
    CvnAnswerNextModalOf("IA_ImageAcquisitionDialog", [&](QWidget* dialog) {
        answered = true;
        auto* devices = dialog->findChild<QComboBox*>("_deviceList");
        ASSERT_EQ(Items(devices), (QStringList{"None", "Desk camera"}));
        auto* notice = dialog->findChild<QLabel*>("noDeviceNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(notice->isVisible()) << "a camera was found";
        // In Qt, setting the index from code does not send textActivated, which stands for a
        // user's choice. It is sent by hand so that the dialog really switches to the camera.
        devices->setCurrentIndex(1);
        emit devices->textActivated(QStringLiteral("Desk camera"));
        auto* capture = dialog->findChild<QPushButton*>("_scanButton");
        ASSERT_TRUE(WaitFor([&] { return capture->isEnabled(); })) << "the first frame";
        capture->click();
        // The result is not asserted here, so that a capture that does not arrive still leads to
        // the Close button and the dialog ends. The count is checked once the dialog is gone.
        WaitFor([&] { return Columns() == before + 1; });
        dialog->findChild<QPushButton*>("_closeCaptureButton")->click();
    });
    Trigger("MenuImageCapture");
    ASSERT_TRUE(answered);
    ASSERT_EQ(Columns(), before + 1) << "one new image element";
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetLevelType(), eBitmapLevel);
    // "Image Capture" is 13 characters long; whatever follows it in the name is left open.
    EXPECT_EQ(level->GetLevelName().ToQString().left(13), QStringLiteral("Image Capture"));
    AS_DopeSheetDrawingObj* cell = level->GetDrawing(0u);
    ASSERT_NE(cell, nullptr);
    auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(cell->GetDrawingObj());
    ASSERT_TRUE(bitmap && bitmap->GetBitmap() && bitmap->GetBitmap()->GetBitmap());
    QImage stored;
    BM_Util::Convert(*bitmap->GetBitmap()->GetBitmap(), stored);
    EXPECT_EQ(stored.size(), QSize(80, 60));
    // The middle of an 80 by 60 picture, well away from its edges.
    EXPECT_EQ(stored.pixel(40, 30), qRgb(0x30, 0xA0, 0x50)) << "the scripted frame";

    // The picture and the element are a step each.
    EXPECT_EQ(undo->GetUndoCount(), 2u);
    // The first undo takes back the picture and the second the element, so the element's step was
    // made first. Only after the second does the column count return to where it began.
    UndoOrRedo("editUndo");
    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Capture Image Import"));
    EXPECT_EQ(Columns(), before) << "the undo takes the element away";
}

TEST_F(ImageCaptureTest, with_the_real_camera_plug_in_and_no_camera_only_none_is_listed)
{
    if (!PLCA_ListCameras().empty())
        GTEST_SKIP() << "this machine has a camera";
    const int before = Columns();
    // The lambda only collects what it sees and closes the dialog. The checks come afterwards, so
    // that a failed one cannot leave the dialog open.
    QStringList listed;
    bool closable = false;
    QString said;
    CvnAnswerNextModalOf("IA_ImageAcquisitionDialog", [&](QWidget* dialog) {
        listed = Items(dialog->findChild<QComboBox*>("_deviceList"));
        // The text is taken only from a notice that is visible, so a hidden one leaves the string
        // empty and fails the check on its wording.
        if (auto* notice = dialog->findChild<QLabel*>("noDeviceNotice"); notice && notice->isVisible())
            said = notice->text();
        auto* close = dialog->findChild<QPushButton*>("_closeCaptureButton");
        closable = close->isEnabled() && !dialog->findChild<QPushButton*>("_scanButton")->isEnabled();
        close->click();
    });
    Trigger("MenuImageCapture");
    EXPECT_EQ(listed, QStringList{"None"});
    EXPECT_TRUE(said.startsWith("No camera or scanner was found.")) << said.toStdString();
    EXPECT_TRUE(said.contains("/dev/video")) << "it says where it looked";
    EXPECT_TRUE(closable) << "it can only be closed";
    EXPECT_EQ(Columns(), before) << "nothing imported";
}
