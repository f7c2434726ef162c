// The capture window loaded from the shipped form through the widget
// factory, its device manager loading a scripted-camera module: the device
// list, the controls each keying type enables, the slider pair, the
// auto-capture interval, the error boxes, captures into the scene, the
// locked mouse, playback, unplugging and cancelling.

#include "GUI/Acquisition/IA_ImageAcquisitionWindow.h"

#include "GUI/Acquisition/IA_PreviewWidget.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Windows/GUT_ProgressPace.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Acquisition/IMA_DeviceManager.h"
#include "Service/Acquisition/IMA_Session.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Import/IM_GeneralFileImporter.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTimerTurn.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace SceneTests;

namespace {

// The longest the window and its session put work off for (a capture
// drained from the queue), well short of the media check.
constexpr int kLongestDeferral = 500;

// Records the boxes the program shows instead of showing them.
class RecordingHandler : public UT_MessageHandler
{
public:
    // The text argument alone is kept and 0 goes back at once, so code that reports an error runs
    // on without waiting for a user.
    int HandleMessage(MessageType, const UT_String&, const UT_String& text, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        shown.push_back(text.ToQString());
        return 0;
    }
    // Texts in order of arrival. Nothing clears the list during a test, so a check for the latest
    // error looks at back(), after making sure the list isn't empty.
    QStringList shown;
};

// SetUp builds everything but the dialog. Each test calls Open() itself, so that it can first
// change the environment variables describing the device and thereby override the defaults set
// here.
class CaptureWindowTest : public ::testing::Test
{
protected:
    // The order matters: resource folder, program folder and device variables must be in place
    // before Open() loads the form and the module, and the project must exist before the cell
    // iterator is pointed at its scene.
    void SetUp() override
    {
        // The shipped form and pictures, the scripted camera as the plug-in.
        QDir().mkpath(temp.file("Resources/forms"));
        // QFile::copy creates no folders, so each target folder is made first.
        QFile::copy(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/IA_ImageAcquisitionWindow.ui"),
                    temp.file("Resources/forms/IA_ImageAcquisitionWindow.ui"));
        QDir().mkpath(temp.file("Resources/cursors/macos"));
        QFile::copy(QStringLiteral(CVN_SOURCE_ROOT "/Resources/cursors/macos/cc_cursor.png"),
                    temp.file("Resources/cursors/macos/cc_cursor.png"));
        // The old folder is remembered before it is replaced. The setting is global to the
        // process, and TearDown puts it back.
        resources = PLT_Bundle::ResourceFolder();
        PLT_Bundle::SetResourceFolder(temp.file("Resources").toStdU16String());
        QDir().mkpath(temp.file("app"));
        QDir().mkpath(temp.file("Frameworks"));
        // The module goes into Frameworks beside the app folder, which is then named as the
        // program folder. Tests that read the module's log use this same path.
        QFile::copy(QStringLiteral(CVN_TEST_DRIVER_DIR "/camera/libCapturel.so"), temp.file("Frameworks/libCapturel.so"));
        IMA_DeviceManager::SetProgramFolderForTests(temp.file("app"));
        // Each device is written id:name:kind, with commas between devices. The list in the window
        // shows the name, while Unplug() and the module's log use the id.
        qputenv("CVN_TEST_DRIVER_DEVICES", "cam-1:Desk camera:motionCamera");
        // Every pixel of the scripted picture has this colour, so tests compare against qRgb(0x20,
        // 0x40, 0xC0) wherever they look.
        qputenv("CVN_TEST_CAMERA_COLOR", "0x2040C0");
        qputenv("CVN_TEST_CAMERA_SIZE", "64x48");
        // Environment variables outlive a test. The test of failing sessions leaves the mode at
        // "blank", which would spoil a later test in the same process if it weren't cleared here.
        qunsetenv("CVN_TEST_CAMERA_MODE");
        IA_ImageAcquisitionWindow::RegisterWidget();

        MMX_BitmapSystemQT::Install();
        DD_InstallCellDrops();
        IM_GeneralFileImporter::Install();
        // The one image element gives the onion skin list an entry after its first, and gives
        // captures a scene whose elements can be counted.
        project = BuildProject("scene Main\nimage Back: _ _\n");
        CAnimationSetObj::s_pAS = project.get();
        project->SettingsChanged(24, 640, 480);
        scene = SceneNamed(*project, "Main");
        // The iterator is a single shared object, so it is pointed at this test's scene again each
        // time. Tests later ask it for the current level to find the element a capture made.
        AS_GlobalCellIteratorObservable::GetInstance().Initialize(scene, scene->GetSPCompositionOrder());
        handler = std::make_unique<UT_MsgHandlerSetter>(&boxes);
    }
    void TearDown() override
    {
        // The dialog goes first, while the project, the scene and the message handler it may still
        // use are alive. From here on the window pointer must not be used.
        dialog.reset();
        handler.reset();
        CAnimationSetObj::s_pAS = nullptr;
        IMA_DeviceManager::SetProgramFolderForTests(QString());
        PLT_Bundle::SetResourceFolder(resources);
    }
    // Builds a fresh dialog and remembers its window. Tests set CVN_TEST_DRIVER_DEVICES before the
    // call, and may call it again after resetting the dialog.
    void Open()
    {
        dialog = std::make_unique<IA_ImageAcquisitionDialog>(QString(), nullptr);
        ASSERT_NE(dialog->Window(), nullptr) << "the shipped form loads";
        window = dialog->Window();
    }
    // Looks a control up by its object name in the form, at any depth. A name or type that doesn't
    // match gives null, and callers use the result unchecked, so renaming a control in the form
    // means renaming it here.
    template <class T>
    T* Child(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // The entries in the order shown, "None" included, so that one comparison covers both content
    // and order.
    QStringList Devices() const
    {
        QStringList names;
        for (int i = 0; i < Child<QComboBox>("_deviceList")->count(); ++i)
            names << Child<QComboBox>("_deviceList")->itemText(i);
        return names;
    }
    // Acts as a user picking an entry. Qt sends textActivated only for a user's choice, not for
    // setCurrentIndex, so the signal is emitted by hand. Slots run inside the call, and a modal
    // box opened by one holds Choose() until it is answered.
    void Choose(const QString& device)
    {
        QComboBox* list = Child<QComboBox>("_deviceList");
        list->setCurrentIndex(list->findText(device));
        emit list->textActivated(device);
    }
    // Events keep being processed while it waits, which lets frames, timers and calls from other
    // threads arrive. It returns as soon as the condition holds, and false when the time runs out.
    static bool WaitFor(const std::function<bool()>& done, int ms = 3000) { return QTest::qWaitFor(done, ms); }

    CvnTestTemp temp;
    std::u16string resources;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    // Declared before the setter that refers to it, so it is destroyed after the setter.
    RecordingHandler boxes;
    std::unique_ptr<UT_MsgHandlerSetter> handler;
    std::unique_ptr<IA_ImageAcquisitionDialog> dialog;
    // Not owned: it belongs to the dialog and is valid only between Open() and the dialog's reset.
    IA_ImageAcquisitionWindow* window = nullptr;
};

} // namespace

namespace {

// What the scripted module has logged so far: sessions deleted, previews
// started and stopped.
std::string ModuleLog(const QString& module)
{
    // QLibrary refers to the copy already loaded from this path, and its destructor doesn't unload
    // it, so the log read is that of the module the window is using. The text is copied, so later
    // entries don't change a result already taken.
    QLibrary library(module);
    auto log = reinterpret_cast<const char* (*)()>(library.resolve("CvnTestDriverLog"));
    return log ? std::string(log()) : std::string("<no module>");
}

// False when the function can't be found as well as when the module itself answers false, so tests
// assert on the result before waiting for the effects.
bool Unplug(const QString& module, const char* id)
{
    QLibrary library(module);
    auto unplug = reinterpret_cast<bool (*)(const char*)>(library.resolve("CvnTestDriverUnplug"));
    return unplug && unplug(id);
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa". The text searched for must not be empty.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Cast to int so that it compares with "before + 1" without mixing signed and unsigned.
int Elements(CDopeSheetObj* scene)
{
    return int(scene->GetSPCompositionOrder()->GetSize());
}

} // namespace

TEST_F(CaptureWindowTest, without_devices_the_list_holds_only_none_and_nothing_can_be_captured)
{
    // Replaces the device SetUp described, and has to come before Open(), which fills the list.
    qputenv("CVN_TEST_DRIVER_DEVICES", "");
    Open();
    EXPECT_EQ(Devices(), QStringList{"None"});
    EXPECT_FALSE(Child<QPushButton>("_scanButton")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("_autoScanButton")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("_closeCaptureButton")->isEnabled());
}

TEST_F(CaptureWindowTest, a_camera_enables_the_controls_with_its_first_frame_and_shows_it)
{
    Open();
    EXPECT_EQ(Devices(), (QStringList{"None", "Desk camera"}));
    Choose("Desk camera");
    ASSERT_NE(window->currentSession(), nullptr);
    // Choosing a device opens the session at once, but the capture button waits for the first
    // frame. Other tests use the same condition to know that the camera is running.
    ASSERT_TRUE(WaitFor([&] { return Child<QPushButton>("_scanButton")->isEnabled(); })) << "first frame";
    // isHidden() tells whether the control itself was hidden. The dialog is never shown in this
    // test, so isVisible() would be false for every control.
    EXPECT_FALSE(Child<QCheckBox>("_noiseReductionCheckBox")->isHidden()) << "a motion camera";
    EXPECT_TRUE(Child<QPushButton>("_updatePreview")->isHidden());
    EXPECT_EQ(window->Preview()->Frame().pixel(0, 0), qRgb(0x20, 0x40, 0xC0));
    IMA_Session* session = window->currentSession();
    // The session pointer is compared before and after: an equal pointer shows that choosing the
    // current device again kept its session.
    Choose("Desk camera");
    EXPECT_EQ(window->currentSession(), session) << "the same device again reopens nothing";
    Choose("None");
    EXPECT_EQ(window->currentSession(), nullptr);
}

TEST_F(CaptureWindowTest, keying_types_enable_their_controls_and_the_sliders_keep_their_order)
{
    Open();
    // Enables the controls directly, so the test needs no device and no first frame.
    window->EnableControls(true);
    QComboBox* keying = Child<QComboBox>("_keyingTypeComboBox");
    struct Case
    {
        // The index in the list doubles as the IMA_Filters::t_ColorSpace value, as the cast below
        // checks. Reordering the list or the enum alone would break the pairing.
        int type;
        bool luma, picking, sliders;
    } cases[] = {{0, false, false, false}, {1, false, true, true}, {2, false, true, true}, {3, true, false, true}};
    for (const Case& c : cases) {
        keying->setCurrentIndex(c.type);
        // Like textActivated, activated is sent by Qt only for a user's choice, so it is emitted
        // after the index is set.
        emit keying->activated(c.type);
        EXPECT_EQ(Child<QCheckBox>("_lumaCorrection")->isEnabled(), c.luma) << c.type;
        EXPECT_EQ(Child<QToolButton>("_pickColourToolButton")->isEnabled(), c.picking) << c.type;
        EXPECT_EQ(Child<QSlider>("_minimumSlider")->isEnabled(), c.sliders) << c.type;
        EXPECT_EQ(window->Preview()->ColorSpace(), IMA_Filters::t_ColorSpace(c.type)) << c.type;
    }
    // Gaussian with keying "None": the intensity stays disabled.
    keying->setCurrentIndex(0);
    emit keying->activated(0);
    QComboBox* effect = Child<QComboBox>("_effectComboBox");
    effect->setCurrentIndex(1);
    emit effect->activated(1);
    EXPECT_FALSE(Child<QComboBox>("_effectFilterIntensityCB")->isEnabled());

    QSlider* minimum = Child<QSlider>("_minimumSlider");
    QSlider* maximum = Child<QSlider>("_maximumSlider");
    // The minimum is moved onto the maximum and must come to rest one step below: with the maximum
    // at 20 it would end at 19. setValue sends valueChanged by itself, so no signal is emitted by
    // hand here.
    minimum->setValue(maximum->value());
    EXPECT_EQ(minimum->value(), maximum->value() - 1);
    EXPECT_LT(window->Preview()->Minimum(), window->Preview()->Maximum());
    // The same from the other side. Here only the order is checked, for the sliders and for the
    // values the preview received, not the exact distance.
    maximum->setValue(minimum->value());
    EXPECT_GT(maximum->value(), minimum->value());
    EXPECT_LT(window->Preview()->Minimum(), window->Preview()->Maximum());
}

TEST_F(CaptureWindowTest, auto_capture_intervals_in_milliseconds_never_overflow)
{
    EXPECT_EQ(IA_CaptureWidget::IntervalMs(2, "min"), 120000);
    EXPECT_EQ(IA_CaptureWidget::IntervalMs(3, "sec"), 3000);
    // 999 days are 86,313,600,000 ms, far above the 2,147,483,647 a 32-bit int can hold, so the
    // result is held at the maximum.
    EXPECT_EQ(IA_CaptureWidget::IntervalMs(999, "day"), std::numeric_limits<int>::max());
    // 999 hours are 3,596,400,000 ms, also too many for a 32-bit int. Wrapped round, they would
    // come out negative, which this check would catch.
    EXPECT_GT(IA_CaptureWidget::IntervalMs(999, "hour"), 0);
}

TEST_F(CaptureWindowTest, sessions_that_fail_say_so_and_the_list_returns_to_none)
{
    // Refused: E1245 in a warning box.
    qputenv("CVN_TEST_CAMERA_MODE", "refuse");
    Open();
    QString warned;
    // The answer has to be arranged before Choose(), because the modal box opens inside that call
    // and would otherwise block the test. The text is read before accept() closes the box.
    CvnAnswerNextModalOf("QMessageBox", [&](QWidget* box) {
        warned = static_cast<QMessageBox*>(box)->text();
        static_cast<QMessageBox*>(box)->accept();
    });
    Choose("Desk camera");
    EXPECT_TRUE(warned.contains("[E1245]")) << warned.toStdString();
    EXPECT_EQ(Child<QComboBox>("_deviceList")->currentText(), QStringLiteral("None"));
    EXPECT_EQ(window->currentSession(), nullptr);

    // A failed medium: E1246 at the media check.
    qputenv("CVN_TEST_CAMERA_MODE", "failed");
    // The mode is taken up anew when a device is chosen, so the same window serves for all three
    // failures. A failed medium still gives a session; the error appears only at the check.
    Choose("Desk camera");
    ASSERT_NE(window->currentSession(), nullptr);
    // Called directly instead of waiting for the window's own media check.
    window->CheckMediaStatus();
    // Unlike the refusal, which is a QMessageBox, this error goes through the message handler and
    // is found in the recorded texts.
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown.back().contains("[E1246]"));
    EXPECT_EQ(window->currentSession(), nullptr);

    // No image: E1247.
    qputenv("CVN_TEST_CAMERA_MODE", "blank");
    Choose("Desk camera");
    ASSERT_NE(window->currentSession(), nullptr);
    // Invoked by name through Qt's meta-object, which reaches the slot whatever its access.
    QMetaObject::invokeMethod(window, "capture");
    // The E1246 text is still in the list, so a list that isn't empty proves nothing; the wait is
    // for the last entry to be the new error.
    ASSERT_TRUE(WaitFor([&] { return !boxes.shown.isEmpty() && boxes.shown.back().contains("[E1247]"); }));
    EXPECT_EQ(Child<QComboBox>("_deviceList")->currentText(), QStringLiteral("None"));
}

TEST_F(CaptureWindowTest, a_capture_in_mode_1_lands_in_a_new_bitmap_element_and_closing_closes_the_session)
{
    Open();
    UT_UndoRedoManager* undo = project->GetUndoRedoManager();
    // Starting from an empty undo history makes the count below cover only what the capture adds.
    undo->ClearAll();
    const int before = int(scene->GetSPCompositionOrder()->GetSize());
    bool shown = false;
    // Runs inside the event loop of ShowDialog(), which doesn't return until the dialog closes.
    // The whole user's session, from choosing the camera to pressing Close, therefore has to
    // happen in here.
    CvnAnswerNextModalOf("IA_ImageAcquisitionDialog", [&](QWidget*) {
        shown = true;
        Choose("Desk camera");
        ASSERT_TRUE(WaitFor([&] { return Child<QPushButton>("_scanButton")->isEnabled(); }));
        Child<QPushButton>("_scanButton")->click();
        // Close is pressed only once the new element is in the scene, since the capture finishes
        // some time after the click.
        WaitFor([&] { return int(scene->GetSPCompositionOrder()->GetSize()) == before + 1; });
        Child<QPushButton>("_closeCaptureButton")->click();
    });
    // Leaving by the Close button gives true, leaving by Escape gives false, as the second half
    // shows. Both ways must end the session.
    EXPECT_TRUE(dialog->ShowDialog(IA_ImageAcquisitionControler::NewBitmapLevel));
    EXPECT_TRUE(shown);
    EXPECT_EQ(window->currentSession(), nullptr) << "closed afterwards";
    ASSERT_EQ(int(scene->GetSPCompositionOrder()->GetSize()), before + 1);
    AS_DopeSheetLevelObj* made = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLevelType(), eBitmapLevel);
    EXPECT_EQ(CellsOf(*dynamic_cast<AS_DrawingLevelObj*>(made)).substr(0, 1), "1") << "the frame at 0";
    EXPECT_GE(undo->GetUndoCount(), 2u) << "the element and the picture";

    // Escape: false, and the session closed all the same.
    CvnAnswerNextModalOf("IA_ImageAcquisitionDialog", [&](QWidget* modal) {
        Choose("Desk camera");
        // No capture is made and the camera is still open, so the null session afterwards is the
        // work of the closing dialog.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog->ShowDialog(IA_ImageAcquisitionControler::CurrentLevel));
    EXPECT_EQ(window->currentSession(), nullptr);
}

TEST_F(CaptureWindowTest, a_scanner_kind_device_shows_update_and_hides_the_noise_box)
{
    qputenv("CVN_TEST_DRIVER_DEVICES", "scan-1:Flatbed:scanner");
    Open();
    // In the log "preview=" marks a single preview, while "preview+" and "preview-" mark a
    // stream's start and stop. Counting beforehand leaves entries already in the log out of the
    // result.
    const int before = Count(ModuleLog(temp.file("Frameworks/libCapturel.so")), "preview=scan-1");
    Choose("Flatbed");
    ASSERT_NE(window->currentSession(), nullptr);
    EXPECT_FALSE(Child<QPushButton>("_updatePreview")->isHidden());
    EXPECT_TRUE(Child<QCheckBox>("_noiseReductionCheckBox")->isHidden());
    // A stream would come back for the next picture on a timer.
    CvnRunStartedSingleShots(kLongestDeferral);
    // Checked only after the deferred work has run; earlier, a second preview still waiting on a
    // timer would go unnoticed.
    EXPECT_EQ(Count(ModuleLog(temp.file("Frameworks/libCapturel.so")), "preview=scan-1"), before + 1)
        << "previewed once, not streamed";
}

TEST_F(CaptureWindowTest, one_click_on_the_picture_fixes_the_key_colour_and_ends_picking)
{
    Open();
    dialog->resize(900, 600);
    dialog->show();
    Choose("Desk camera");
    ASSERT_TRUE(WaitFor([&] { return Child<QPushButton>("_scanButton")->isEnabled(); }));
    QComboBox* keying = Child<QComboBox>("_keyingTypeComboBox");
    // Type 2 is one of the two keying types that enable the colour picker; with type 0 or 3 the
    // button would be disabled and the click below would do nothing.
    keying->setCurrentIndex(2);
    emit keying->activated(2);
    IA_PreviewWidget* preview = window->Preview();
    preview->grab(); // the picture is drawn
    QToolButton* pick = Child<QToolButton>("_pickColourToolButton");
    pick->click();
    ASSERT_TRUE(preview->m_pickingColor);
    preview->grab();
    // The middle of the displayed picture, not of the widget's corner area, because the picture
    // may have margins around it. The preview is grabbed first so that position and size come from
    // a finished drawing.
    const QPoint inside = preview->DisplayPosition() + QPoint(preview->DisplaySize().width() / 2,
                                                              preview->DisplaySize().height() / 2);
    QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_FALSE(pick->isChecked());
    // The button is released at once, but the preview may leave picking a little later, so this is
    // waited for.
    EXPECT_TRUE(WaitFor([&] { return !preview->m_pickingColor; })) << "picking ends";
    EXPECT_EQ(Child<UI_ColorLabel>("_pickedColour")->GetColor().rgb(), qRgb(0x20, 0x40, 0xC0)) << "the camera's colour";
}

TEST_F(CaptureWindowTest, a_removed_onion_skin_reference_leaves_no_selection_then_disabled)
{
    Open();
    QComboBox* onion = Child<QComboBox>("_onionSkinComboBox");
    EXPECT_EQ(onion->itemText(1), QStringLiteral("Back")) << "the bitmap elements";
    // An entry with no element of that name in the scene stands for a reference that was deleted
    // while selected.
    onion->addItem(QStringLiteral("Gone"));
    onion->setCurrentIndex(onion->count() - 1);
    QMetaObject::invokeMethod(window, "refDopeSheetChanged");
    // The vanished reference first leaves the list without a selection; only the reconnect below
    // turns that into "Disabled".
    EXPECT_EQ(onion->currentIndex(), -1);
    window->ReconnectDevice();
    EXPECT_EQ(onion->currentText(), QStringLiteral("Disabled"));
}

TEST_F(CaptureWindowTest, unplugging_the_current_camera_empties_the_preview_and_closes_its_session)
{
    qputenv("CVN_TEST_DRIVER_DEVICES", "cam-1:Desk camera:motionCamera,cam-2:Side camera:motionCamera");
    Open();
    const QString module = temp.file("Frameworks/libCapturel.so");
    Choose("Desk camera");
    ASSERT_TRUE(WaitFor([&] { return !window->Preview()->Frame().isNull(); })) << "first frame";

    // Another camera goes: only the list changes.
    ASSERT_TRUE(Unplug(module, "cam-2"));
    ASSERT_TRUE(WaitFor([&] { return Devices() == QStringList({"None", "Desk camera"}); }));
    EXPECT_NE(window->currentSession(), nullptr);

    ASSERT_TRUE(Unplug(module, "cam-1"));
    ASSERT_TRUE(WaitFor([&] { return Devices() == QStringList{"None"}; })) << "reported from the watcher's thread";
    EXPECT_EQ(window->currentSession(), nullptr);
    EXPECT_TRUE(window->Preview()->Frame().isNull());
    // "session~" records a deleted session. Exactly one shows that it was neither leaked nor
    // closed twice.
    EXPECT_EQ(Count(ModuleLog(module), "session~cam-1"), 1) << ModuleLog(module);
    EXPECT_FALSE(Child<QPushButton>("_scanButton")->isEnabled());
}

TEST_F(CaptureWindowTest, resolutions_above_the_device_limit_are_left_out_only_for_dots_per_inch)
{
    // A scanner-kind device lists its resolutions.
    qputenv("CVN_TEST_DRIVER_DEVICES", "scan-1:Flatbed:scanner");
    qputenv("CVN_TEST_CAMERA_RESOLUTIONS", "150,300,600");
    struct Case
    {
        const char* scale;
        QStringList listed;
    } cases[] = {
        {"dpi", {"150 dpi", "300 dpi"}},
        {"DPI", {"150 DPI", "300 DPI"}},
        {"Dpi", {"150 Dpi", "300 Dpi"}},
        {"px/mm", {"150 px/mm", "300 px/mm", "600 px/mm"}},
    };
    for (const Case& c : cases) {
        qputenv("CVN_TEST_CAMERA_SCALE", c.scale);
        Open();
        Choose("Flatbed");
        ASSERT_NE(window->currentSession(), nullptr) << c.scale;
        QComboBox* list = Child<QComboBox>("_resolution");
        QStringList listed;
        for (int i = 0; i < list->count(); ++i)
            listed << list->itemText(i);
        EXPECT_EQ(listed, c.listed) << c.scale;
        EXPECT_EQ(list->currentText(), c.listed.front()) << "the session's resolution: " << c.scale;
        EXPECT_TRUE(list->isEnabled()) << c.scale;
        // Destroying the dialog closes the session, and the next round opens a new one with the
        // next scale.
        dialog.reset();
    }
    // SetUp doesn't clear these two variables, so they are removed here, or later tests in the
    // process would see them.
    qunsetenv("CVN_TEST_CAMERA_RESOLUTIONS");
    qunsetenv("CVN_TEST_CAMERA_SCALE");
}

TEST_F(CaptureWindowTest, playback_pauses_the_live_picture_and_it_resumes_after_playback)
{
    Open();
    const QString module = temp.file("Frameworks/libCapturel.so");
    Choose("Desk camera");
    ASSERT_TRUE(WaitFor([&] { return Child<QPushButton>("_scanButton")->isEnabled(); }));
    // One start so far: the baseline against which a second one is recognised below.
    ASSERT_EQ(Count(ModuleLog(module), "preview+cam-1"), 1);

    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Playback is only announced to the observers, not run. The pause has to happen within this
    // call, because the log is read straight after it.
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePlaybackFrameAdvanced));
    EXPECT_GE(Count(ModuleLog(module), "preview-cam-1"), 1) << "paused at once";
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePlaybackStopped));
    // Resuming is deferred to a later turn of the event loop, so the count is still 1 here and
    // becomes 2 during the wait.
    EXPECT_EQ(Count(ModuleLog(module), "preview+cam-1"), 1) << "not in the same turn";
    EXPECT_TRUE(WaitFor([&] { return Count(ModuleLog(module), "preview+cam-1") == 2; }, 1000)) << "resumed";
}

TEST_F(CaptureWindowTest, with_the_mouse_locked_a_click_anywhere_captures_and_a_key_unlocks)
{
    Open();
    dialog->resize(900, 600);
    dialog->show();
    // With this mode each capture adds an element, so counting elements counts captures.
    window->Controler()->SetInsertMode(IA_ImageAcquisitionControler::NewBitmapLevel);
    Choose("Desk camera");
    ASSERT_TRUE(WaitFor([&] { return Child<QPushButton>("_scanButton")->isEnabled(); }));
    const int before = Elements(scene);

    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Deferred work is run to its end before the count is compared; without this, a capture merely
    // on its way would pass as none.
    CvnRunStartedSingleShots(kLongestDeferral);
    EXPECT_EQ(Elements(scene), before) << "unlocked, a click on the window does nothing";

    QToolButton* lock = Child<QToolButton>("_lockCaptureToolButton");
    ASSERT_TRUE(lock->isEnabled());
    lock->click();
    ASSERT_TRUE(lock->isChecked());
    // Qt sets this attribute when a widget is given a cursor of its own and clears it when the
    // cursor is unset, so it shows the state without comparing pictures.
    EXPECT_TRUE(window->testAttribute(Qt::WA_SetCursor)) << "the capture cursor";
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(WaitFor([&] { return Elements(scene) == before + 1; })) << "captured into a new element";

    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_FALSE(lock->isChecked());
    EXPECT_FALSE(window->testAttribute(Qt::WA_SetCursor));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    CvnRunStartedSingleShots(kLongestDeferral);
    EXPECT_EQ(Elements(scene), before + 1) << "unlocked again";
}

TEST_F(CaptureWindowTest, auto_capture_repeats_on_its_timer_onto_the_next_frames_until_stopped)
{
    Open();
    window->Controler()->SetInsertMode(IA_ImageAcquisitionControler::NewBitmapLevel);
    Choose("Desk camera");
    ASSERT_TRUE(WaitFor([&] { return Child<QPushButton>("_scanButton")->isEnabled(); }));
    // 60 with the unit "msec" makes 60 ms, short enough for several captures within the wait. Both
    // are set before the start.
    Child<QSpinBox>("_captureInterval")->setValue(60);
    Child<QComboBox>("_intervalUnit")->setCurrentText("msec");
    QPushButton* start = Child<QPushButton>("_autoScanButton");
    // One button both starts and stops; its text tells which comes next.
    start->click();
    EXPECT_EQ(window->AutoCaptureInterval(), 60);
    EXPECT_EQ(start->text(), QStringLiteral("Stop"));
    EXPECT_FALSE(Child<QPushButton>("_scanButton")->isEnabled()) << "no single captures meanwhile";

    AS_DrawingLevelObj* made = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        // Until the first capture lands, the current level may be another kind or null.
        // dynamic_cast gives null in both cases, and the wait goes on.
        made = dynamic_cast<AS_DrawingLevelObj*>(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr());
        // Only the first five characters are compared, so "1 2 3 4" passes too if a fourth capture
        // comes before the check.
        return made && made->GetLevelType() == eBitmapLevel && CellsOf(*made).substr(0, 5) == "1 2 3";
    })) << "three captures, each on the next frame";
    start->click();
    EXPECT_EQ(start->text(), QStringLiteral("Start"));
    EXPECT_TRUE(Child<QPushButton>("_scanButton")->isEnabled());
    const std::string cells = CellsOf(*made);
    // Two turns of the stopped timer, and whatever a last capture left.
    CvnRunTimersStartedBefore(2 * window->AutoCaptureInterval());
    CvnRunStartedSingleShots(kLongestDeferral);
    EXPECT_EQ(CellsOf(*made), cells) << "stopped";
}

TEST_F(CaptureWindowTest, cancelling_while_the_filters_run_imports_nothing)
{
    // The camera answers a capture later, from its own thread, so the
    // progress box is on screen when the picture comes.
    qputenv("CVN_TEST_CAMERA_DELAY_MS", "100");
    Open();
    window->Controler()->SetInsertMode(IA_ImageAcquisitionControler::NewBitmapLevel);
    Choose("Desk camera");
    ASSERT_TRUE(WaitFor([&] { return Child<QPushButton>("_scanButton")->isEnabled(); }));
    const int before = Elements(scene);
    // The progress box comes up at once here, not after its usual delay.
    GUT_ProgressPace::SetTiming({0, 0, 0});

    // The progress box is painted as each phase begins: press its Cancel
    // button when it says the filters run.
    struct CancelAtFilters : QObject
    {
        // Set before the click, because clicking can repaint the box and bring this filter in
        // again; the flag keeps Cancel from being pressed twice.
        bool pressed = false;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            auto* box = qobject_cast<QProgressDialog*>(object);
            if (box && !pressed && event->type() == QEvent::Paint && box->labelText() == "Applying filters...") {
                if (QPushButton* cancel = box->findChild<QPushButton*>()) {
                    pressed = true;
                    cancel->click();
                }
            }
            // False lets each event go on to its receiver, so the box behaves as usual.
            return false;
        }
    } canceller;
    // Installed on the application because the progress box doesn't exist yet; here the events of
    // every object pass through, and the filter picks out the box by its type.
    qApp->installEventFilter(&canceller);
    Child<QPushButton>("_scanButton")->click();
    // Waits for both the press and the end of the box. The result isn't used, since the checks
    // below tell the two apart.
    WaitFor([&] { return canceller.pressed && !window->findChild<QProgressDialog*>(); }, 2000);
    CvnRunStartedSingleShots(kLongestDeferral);
    qApp->removeEventFilter(&canceller);
    GUT_ProgressPace::SetTiming({});
    EXPECT_TRUE(canceller.pressed);
    EXPECT_EQ(Elements(scene), before) << "nothing imported";
    EXPECT_EQ(window->findChild<QProgressDialog*>(), nullptr) << "the progress box is gone";

    // The next capture goes through.
    Child<QPushButton>("_scanButton")->click();
    EXPECT_TRUE(WaitFor([&] { return Elements(scene) == before + 1; }));
    qunsetenv("CVN_TEST_CAMERA_DELAY_MS");
}

TEST_F(CaptureWindowTest, a_capture_done_before_the_progress_delay_shows_no_progress_box)
{
    Open();
    window->Controler()->SetInsertMode(IA_ImageAcquisitionControler::NewBitmapLevel);
    Choose("Desk camera");
    ASSERT_TRUE(WaitFor([&] { return Child<QPushButton>("_scanButton")->isEnabled(); }));
    const int before = Elements(scene);
    // Far longer than the capture takes.
    GUT_ProgressPace::SetTiming({60000, 300, 40});
    struct ShowCount : QObject
    {
        int shown = 0;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            // Counts each time a progress box is shown, so a box that came and went before the
            // final check would still be noticed.
            if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(object))
                ++shown;
            return false;
        }
    } shows;
    qApp->installEventFilter(&shows);
    Child<QPushButton>("_scanButton")->click();
    // Kept in a variable so that the filter and the global timing are put back before any check is
    // made.
    const bool captured = WaitFor([&] { return Elements(scene) == before + 1; });
    CvnRunStartedSingleShots(kLongestDeferral);
    qApp->removeEventFilter(&shows);
    GUT_ProgressPace::SetTiming({});
    EXPECT_TRUE(captured);
    EXPECT_EQ(shows.shown, 0) << "no progress box flashes for a quick capture";
    EXPECT_EQ(window->findChild<QProgressDialog*>(), nullptr);
}
