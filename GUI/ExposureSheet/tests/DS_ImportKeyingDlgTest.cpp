// The import-with-keying dialog: the pictures it keeps, the keying sets it
// saves and chains, the sliders that keep their order, the preview's zoom
// and the eye dropper that ends picking on its own.

#include "GUI/ExposureSheet/DS_ImportKeyingDlg.h"

#include "GUI/ColorPanels/CUI_EyeDropper.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "TestSupport/Bitmap/FakeBitmapSystem.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// One call of the keying filter as the dialog made it. The thresholds are whole numbers here, the
// form in which the filter gets them, and `inputPixel` is the top left pixel of the input, which
// tells whether a call worked on the original or on an earlier result.
struct KeyingCall
{
    int method;
    QColor key;
    int minimum, maximum;
    QRgb inputPixel;
};

// The real filter is replaced by one that records its calls and adds 10 to the red of a single
// pixel, so the red value of a result tells how many passes it went through. File choices are
// scripted and messages recorded, so a test drives the dialog by calling its handlers and looking
// at its widgets.
struct ImportKeyingDlgTest : ::testing::Test
{
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        // Records each call and answers the input with its red channel
        // raised by 10, or a null image once `nullAfter` calls were made.
        DS_ImportKeyingDlg::UseKeyingFilterForTests(
            [this](IMA_Filters::t_ColorSpace method, const QColor& key, int minimum, int maximum,
                   IMA_Filters::t_EffectFilter, double, bool, bool, const QImage& source, QImage& output,
                   const QImage&, bool, UT_Progress*) {
                // Recorded before the null case is decided, so a call that answers with a null
                // image counts as well. A null input is noted as pixel value 0.
                calls.push_back({int(method), key, minimum, maximum, source.isNull() ? 0u : source.pixel(0, 0)});
                // With `nullAfter` at 1 the first call makes the size 1 and is answered, the
                // second makes it 2 and gets the null image. At -1 no call does.
                if (nullAfter >= 0 && int(calls.size()) > nullAfter) {
                    output = QImage();
                    return;
                }
                // A copy, so the input keeps its pixels and can be compared later.
                output = source.copy();
                const QRgb p = output.pixel(0, 0);
                output.setPixel(0, 0, qRgba(qRed(p) + 10, qGreen(p), qBlue(p), qAlpha(p)));
            });
    }
    void TearDown() override
    {
        // The filter captured `this`, so it has to be removed before the fixture is destroyed.
        DS_ImportKeyingDlg::UseKeyingFilterForTests(nullptr);
        GUT_FileDialog::SetDialogScript(nullptr);
        PLT_Bundle::SetResourceFolder(u"");
    }
    // Writes a picture of one colour, with red at 20, to the temporary folder and returns its path
    // for Choose().
    QString Picture(const char* name, QSize size = QSize(8, 6))
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(qRgb(20, 40, 60));
        const QString path = temp.file(QString::fromLatin1(name));
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    // Takes the place of the user in the file dialog until another script is set. The paths are
    // captured by value because the script runs later, and an empty list is a cancelled dialog.
    static void Choose(const QStringList& paths)
    {
        GUT_FileDialog::SetDialogScript([paths](const GUT_FileDialog::DialogRequest&) {
            std::vector<UT_String> chosen;
            for (const QString& path : paths)
                chosen.emplace_back(path);
            return chosen;
        });
    }
    // Finds a widget by type and object name; the result is null when no child has both.
    template <class T>
    static T* Child(DS_ImportKeyingDlg& dlg, const char* name)
    {
        return dlg.GetDialog()->findChild<T*>(QLatin1String(name));
    }
    // The handler is not told the type, so the combo box has to be set before it is called.
    static void ChooseKeying(DS_ImportKeyingDlg& dlg, int type)
    {
        auto* combo = Child<QComboBox>(dlg, "_keyingTypeComboBox");
        combo->setCurrentIndex(type);
        dlg.OnKeyingTypeChanged(true);
    }

    FakeBitmapSystem bitmaps;
    std::vector<KeyingCall> calls;
    int nullAfter = -1;
    CvnTestTemp temp;
    RecordingMessageHandler messages;
};

} // namespace

TEST_F(ImportKeyingDlgTest, browsing_lists_the_loaded_files_and_a_cancelled_browse_keeps_them)
{
    DS_ImportKeyingDlg dlg(nullptr);
    ASSERT_NE(dlg.GetDialog(), nullptr);
    EXPECT_EQ(Child<QLabel>(dlg, "_lblCurrentImage")->text(), QStringLiteral("0/0"));
    EXPECT_FALSE(Child<QComboBox>(dlg, "_keyingTypeComboBox")->isEnabled());

    // The missing file stands between two good ones, which shows that loading goes on after a
    // failure.
    Choose({Picture("a.png"), temp.file(QStringLiteral("missing.png")), Picture("b.png")});
    dlg.OnBrowse();
    ASSERT_EQ(dlg.GetImages().size(), 2u) << "the file that fails is left out";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.ToQString().contains(QStringLiteral("[E1071]")));
    EXPECT_TRUE(messages.shown[0].text.ToQString().contains(QStringLiteral("missing.png")));
    // A separator follows each name, the last one included.
    EXPECT_EQ(Child<QLineEdit>(dlg, "_filesTxt")->text(), QStringLiteral("a.png, b.png, "));
    EXPECT_EQ(Child<QLabel>(dlg, "_lblCurrentImage")->text(), QStringLiteral("1/2"));
    EXPECT_EQ(Child<QLabel>(dlg, "_lblImageTitle")->text(), QStringLiteral("a.png"));
    EXPECT_TRUE(Child<QComboBox>(dlg, "_keyingTypeComboBox")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dlg, "_previousImageButton")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(dlg, "_nextImageButton")->isEnabled());
    // Saves a set, so the cancelled browse below can be seen to keep the sets along with the
    // pictures.
    ChooseKeying(dlg, 1);
    dlg.OnSaveKeyingParameters();

    Choose({});
    dlg.OnBrowse();
    EXPECT_EQ(dlg.GetImages().size(), 2u);
    EXPECT_EQ(dlg.GetSavedSets().size(), 1u);

    // The second of two pictures is the last: the next button goes off and the list does not start
    // over.
    dlg.OnNextImage();
    EXPECT_EQ(Child<QLabel>(dlg, "_lblCurrentImage")->text(), QStringLiteral("2/2"));
    EXPECT_FALSE(Child<QPushButton>(dlg, "_nextImageButton")->isEnabled());
}

// A browse that loads nothing leaves the dialog as it was before any browse, so the keying
// controls stay off.
TEST_F(ImportKeyingDlgTest, when_every_file_fails_nothing_can_be_keyed)
{
    DS_ImportKeyingDlg dlg(nullptr);
    Choose({temp.file(QStringLiteral("none.png"))});
    dlg.OnBrowse();
    EXPECT_TRUE(dlg.GetImages().empty());
    EXPECT_EQ(Child<QLabel>(dlg, "_lblCurrentImage")->text(), QStringLiteral("0/0"));
    EXPECT_FALSE(Child<QComboBox>(dlg, "_keyingTypeComboBox")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dlg, "_applyAllButton")->isEnabled());
}

// The set comes from the controls as they stand, since nothing was saved. Type, colour and maximum
// are changed first, so they can be told from the dialog's starting values.
TEST_F(ImportKeyingDlgTest, ok_with_a_keying_type_and_no_saved_set_returns_the_current_settings)
{
    DS_ImportKeyingDlg dlg(nullptr);
    Choose({Picture("a.png")});
    dlg.OnBrowse();
    ChooseKeying(dlg, 2);
    dlg.OnColorChanged(QColor(0, 255, 0));
    Child<QSlider>(dlg, "_maximumSlider")->setValue(40);
    std::vector<DS_ImportKeyingDlg::PixmapInfo> images;
    std::list<DS_ImportKeyingDlg::KeyingParameters> sets;
    dlg.GetPixmapInfoAndKeyingParameters(images, sets);
    ASSERT_EQ(images.size(), 1u);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets.front().keyingType, 2);
    EXPECT_EQ(sets.front().keyColour, QColor(0, 255, 0));
    // The test does not touch the minimum, so this is the value the dialog starts with.
    EXPECT_EQ(sets.front().minimum, 5.0);
    EXPECT_EQ(sets.front().maximum, 40.0);
}

TEST_F(ImportKeyingDlgTest, saved_sets_chain_in_order_and_a_null_result_ends_the_chain)
{
    DS_ImportKeyingDlg::KeyingParameters first, second, third;
    first.keyingType = 1;
    // With 30.5 below this tells truncation from rounding: 7.9 must arrive as 7, where rounding
    // would give 8.
    first.minimum = 7.9;
    second.keyingType = 3;
    second.maximum = 30.5;
    third.keyingType = 2;
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(qRgb(100, 0, 0));

    // Red goes from 100 to 110 in the first pass and to 120 in the second.
    const QImage result = DS_ImportKeyingDlg::ApplySavedSets(image, {first, second}, nullptr);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, 1);
    EXPECT_EQ(calls[0].minimum, 7) << "thresholds truncated";
    EXPECT_EQ(qRed(calls[0].inputPixel), 100);
    EXPECT_EQ(calls[1].method, 3);
    EXPECT_EQ(calls[1].maximum, 30);
    EXPECT_EQ(qRed(calls[1].inputPixel), 110) << "each set keys the result of the one before";
    EXPECT_EQ(qRed(result.pixel(0, 0)), 120);

    // The filter compares `nullAfter` with the number of recorded calls, so the count has to start
    // again at 0.
    calls.clear();
    nullAfter = 1;
    const QImage stopped = DS_ImportKeyingDlg::ApplySavedSets(image, {first, second, third}, nullptr);
    EXPECT_EQ(calls.size(), 2u) << "the chain ends at the null result";
    // The caller gets the last good picture, the 110 of the first set, and not the null image; the
    // third set is not tried.
    EXPECT_EQ(qRed(stopped.pixel(0, 0)), 110);
}

TEST_F(ImportKeyingDlgTest, the_thresholds_keep_their_order_and_the_zoom_comes_back)
{
    DS_ImportKeyingDlg dlg(nullptr);
    auto* minimum = Child<QSlider>(dlg, "_minimumSlider");
    auto* maximum = Child<QSlider>(dlg, "_maximumSlider");
    // The maximum stands at 20, and the minimum has to stay at least one below it, so 20 becomes
    // 19.
    minimum->setValue(20);
    EXPECT_EQ(minimum->value(), 19);
    EXPECT_EQ(dlg.GetMinimum(), 19.0);
    // The other way round, 3 would fall below the minimum of 19, so the maximum stops one above
    // it, at 20.
    maximum->setValue(3);
    EXPECT_EQ(maximum->value(), 20);
    EXPECT_EQ(dlg.GetMaximum(), 20.0);

    auto* view = Child<QGraphicsView>(dlg, "_previewGV");
    const QTransform before = view->transform();
    dlg.OnZoomInPreview();
    EXPECT_NEAR(view->transform().m11(), before.m11() * 1.1, 1e-9);
    dlg.OnZoomOutPreview();
    // Zooming out divides by the 1.1 it was multiplied by. A factor of 0.9 would end at 0.99 of
    // the start, far outside the tolerance, which is there for rounding.
    EXPECT_NEAR(view->transform().m11(), before.m11(), 1e-9);
    EXPECT_NEAR(view->transform().m22(), before.m22(), 1e-9);
}

TEST_F(ImportKeyingDlgTest, a_colour_picked_with_the_dropper_ends_picking_and_restores_the_keying_type)
{
    DS_ImportKeyingDlg dlg(nullptr);
    Choose({Picture("a.png")});
    dlg.OnBrowse();
    ChooseKeying(dlg, 2);
    auto* pick = Child<QToolButton>(dlg, "_pickColourToolButton");
    // ManageColorPicking() takes no argument, so the button's state has to be set before the call.
    pick->setChecked(true);
    dlg.ManageColorPicking();
    ASSERT_TRUE(dlg.IsPicking());
    EXPECT_EQ(Child<QComboBox>(dlg, "_keyingTypeComboBox")->currentIndex(), 0) << "the picture shows unkeyed";
    EXPECT_EQ(dlg.GetKeyingType(), 0);

    // Sent by hand, as if the user had clicked on a colour on the screen.
    emit dlg.GetEyeDropper()->ColorSelected(qRgb(0, 200, 10));
    EXPECT_EQ(dlg.GetKeyColour(), QColor(0, 200, 10));
    EXPECT_FALSE(pick->isChecked());
    QElapsedTimer waited;
    waited.start();
    // The colour and the button change at once, but picking ends through the event loop. The wait
    // is limited to two seconds, so a failure shows in the check below and does not hang the test.
    while (dlg.IsPicking() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(dlg.IsPicking());
    // Type 2 was chosen before picking began and has to come back both in the combo box and in the
    // dialog's own value.
    EXPECT_EQ(Child<QComboBox>(dlg, "_keyingTypeComboBox")->currentIndex(), 2);
    EXPECT_EQ(dlg.GetKeyingType(), 2);
}

// While a slider is held, keying works on what the view shows, not on the whole picture: 600 x 400
// is 240000 pixels, a view of 120 x 90 at most 10800.
TEST_F(ImportKeyingDlgTest, a_slider_press_on_a_large_picture_keys_the_view_grab_until_released)
{
    DS_ImportKeyingDlg dlg(nullptr);
    auto* view = Child<QGraphicsView>(dlg, "_previewGV");
    view->resize(120, 90);
    Choose({Picture("big.png", QSize(600, 400))});
    dlg.OnBrowse();
    ChooseKeying(dlg, 3);
    // Asked from the widget, because a frame around the view can make the viewport smaller than
    // 120 x 90.
    const QSize viewport = view->viewport()->size();
    dlg.SliderPressed();
    EXPECT_EQ(dlg.GetWorkingImage().size(), viewport) << "the screen-sized grab";
    // Drops any calls made up to the press, so those found below come from moving the slider.
    calls.clear();
    Child<QSlider>(dlg, "_maximumSlider")->setValue(60);
    ASSERT_FALSE(calls.empty());
    dlg.SliderReleased();
    EXPECT_EQ(dlg.GetWorkingImage().size(), QSize(600, 400)) << "the full picture back";
    // The picture on show must be full size again too, not just the one being worked on.
    EXPECT_EQ(dlg.GetShownPixmap().size(), QSize(600, 400));
}
