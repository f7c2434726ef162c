// The import-and-vectorize dialog: the values it hands the vectoriser, the
// choices it remembers, what it refuses and when OK can be pressed.

#include "GUI/ExposureSheet/DS_ImportVectorizeDlg.h"

#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "TestSupport/Bitmap/FakeBitmapSystem.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Fixture for a dialog that keeps its last accepted choices in static state, so they outlive both
// the dialog object and a single test. That is why they are reset on both sides of each test.
struct ImportVectorizeDlgTest : ::testing::Test
{
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        // Without this reset an accepted dialog in an earlier test of the same process would
        // change the starting values, such as the threshold of 70, that the tests below count on.
        DS_ImportVectorizeDlg::ResetRememberedChoices();
    }
    void TearDown() override
    {
        DS_ImportVectorizeDlg::ResetRememberedChoices();
        // The script set by the file-mode test captures that test's locals by reference. They are
        // gone once its body returns, so the script must not stay installed.
        GUT_FileDialog::SetDialogScript(nullptr);
        PLT_Bundle::SetResourceFolder(u"");
    }
    template <class T>
    static T* Child(DS_ImportVectorizeDlg& dlg, const char* name)
    {
        // findChild matches the widget type as well as the object name and gives null if either
        // differs, so the names passed in must be spelled exactly as the dialog sets them.
        return dlg.GetDialog()->findChild<T*>(QLatin1String(name));
    }
    static void Click(DS_ImportVectorizeDlg& dlg, const char* name)
    {
        // click() sends the signals a user's click would and does nothing on a disabled button, so
        // a filter has to be clicked while black and white is still chosen.
        Child<QRadioButton>(dlg, name)->click();
    }
    static QPushButton* Ok(DS_ImportVectorizeDlg& dlg)
    {
        return Child<UI_OKCancelButtons>(dlg, "m_OKCancelButtons")->getOKButton();
    }

    // Members are built in this order and destroyed in reverse, so the fake bitmap system stands
    // before the scan is made and outlasts it.
    FakeBitmapSystem bitmaps;
    BM_PixelMap<BM_PixelRgba32> scan{16, 8, BM_OwnerPersData{true, true}};
    RecordingMessageHandler messages;
};

} // namespace

TEST_F(ImportVectorizeDlgTest, the_threshold_and_filter_reach_the_vectoriser_as_levels_and_bits)
{
    DS_ImportVectorizeDlg dlg(nullptr, false, &scan);
    ASSERT_NE(dlg.GetDialog(), nullptr);
    auto* threshold = Child<QSpinBox>(dlg, "m_thresholdEdit");
    EXPECT_EQ(threshold->value(), 70);
    struct Level
    {
        // The pairs agree with 254 * percent / 100 rounded to the nearest level: 70 gives 177.8
        // and so 178, 50 gives 127, and 100 stops at 254 instead of 255.
        int value;
        unsigned char level;
    } levels[] = {{100, 254}, {70, 178}, {50, 127}, {0, 0}};
    for (const Level& l : levels) {
        threshold->setValue(l.value);
        EXPECT_EQ(dlg.GetThreshold(), l.level) << l.value;
    }
    struct Filter
    {
        // GetFilter answers with a single bit, not with the button's position in the group: the
        // fourth button gives 32, not 3 or 4.
        const char* button;
        unsigned bit;
    } filters[] = {{"m_noFilterButton", 1},
                   {"m_mean5Button", 2},
                   {"m_mean9Button", 4},
                   {"m_highpassButton", 32},
                   {"m_sharpeningButton", 128}};
    for (const Filter& f : filters) {
        Click(dlg, f.button);
        EXPECT_EQ(dlg.GetFilter(), f.bit) << f.button;
    }
    EXPECT_EQ(dlg.GetVectorizeType(), 0);
}

TEST_F(ImportVectorizeDlgTest, with_texture_the_filters_and_threshold_are_disabled_but_keep_their_values)
{
    DS_ImportVectorizeDlg dlg(nullptr, false, &scan);
    // Both values are set before the switch to texture, because afterwards the filter button is
    // disabled and a click on it would be ignored.
    Click(dlg, "m_mean9Button");
    Child<QSpinBox>(dlg, "m_thresholdEdit")->setValue(50);
    Click(dlg, "_withTextureRBtn");
    EXPECT_EQ(dlg.GetVectorizeType(), 2);
    EXPECT_FALSE(Child<QSpinBox>(dlg, "m_thresholdEdit")->isEnabled());
    EXPECT_FALSE(Child<QRadioButton>(dlg, "m_mean9Button")->isEnabled());
    // The getters still answer from the disabled widgets: mean 9 stays bit 4 and 50 percent stays
    // level 127. A caller therefore has to look at the vectorize type before using them.
    EXPECT_EQ(dlg.GetFilter(), 4u);
    EXPECT_EQ(dlg.GetThreshold(), 127);
    Click(dlg, "_blackNWhiteRBtn");
    EXPECT_TRUE(Child<QSpinBox>(dlg, "m_thresholdEdit")->isEnabled());
}

TEST_F(ImportVectorizeDlgTest, an_accepted_dialog_opens_the_next_with_its_choices_and_a_cancelled_one_does_not)
{
    {
        // The block destroys the first dialog before the second is built, so the choices can only
        // travel through what the class itself remembers.
        DS_ImportVectorizeDlg dlg(nullptr, false, &scan);
        Click(dlg, "m_highpassButton");
        Child<QSpinBox>(dlg, "m_thresholdEdit")->setValue(40);
        Click(dlg, "_withTextureRBtn");
        dlg.Accept();
        EXPECT_EQ(dlg.Result(), 1);
    }
    {
        DS_ImportVectorizeDlg dlg(nullptr, false, &scan);
        EXPECT_EQ(dlg.GetVectorizeType(), 2);
        EXPECT_EQ(dlg.GetFilter(), 32u);
        // The spin box is read here, not GetThreshold, since the remembered value is the
        // percentage and not the level derived from it.
        EXPECT_EQ(Child<QSpinBox>(dlg, "m_thresholdEdit")->value(), 40);
        Click(dlg, "_blackNWhiteRBtn");
        Child<QSpinBox>(dlg, "m_thresholdEdit")->setValue(90);
        // Reject must leave the remembered 40 alone although the box now says 90; the checks after
        // the block tell the two apart.
        dlg.Reject();
    }
    EXPECT_EQ(DS_ImportVectorizeDlg::LastThreshold(), 40);
    // The remembered type and filter use other numbers than the getters. The type read as 2 is
    // remembered as 1, and the filter read as bit 32 is remembered as 3, its position when the
    // buttons are counted from 0.
    EXPECT_EQ(DS_ImportVectorizeDlg::LastVectorizeType(), 1);
    EXPECT_EQ(DS_ImportVectorizeDlg::LastFilter(), 3);
}

TEST_F(ImportVectorizeDlgTest, a_threshold_outside_0_to_100_is_refused_and_nothing_is_remembered)
{
    DS_ImportVectorizeDlg dlg(nullptr, false, &scan);
    auto* threshold = Child<QSpinBox>(dlg, "m_thresholdEdit");
    // A spin box clamps setValue to its range, so the range has to be widened first. Otherwise 120
    // would be cut to the maximum and the check in Accept would have nothing to refuse.
    threshold->setRange(-5, 150);
    threshold->setValue(120);
    dlg.Accept();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, UT_String("Please enter an integer between 0 and 100.\n[E1072]"));
    EXPECT_NE(dlg.Result(), 1);
    // 70 is the value the reset in SetUp leaves, so neither the refused 120 nor a clamped 100 was
    // stored.
    EXPECT_EQ(DS_ImportVectorizeDlg::LastThreshold(), 70);
}

TEST_F(ImportVectorizeDlgTest, ok_needs_a_bitmap_and_a_new_preview_keeps_the_item_and_the_zoom)
{
    DS_ImportVectorizeDlg none(nullptr, false, nullptr);
    EXPECT_FALSE(Ok(none)->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(none, "_previewBtn")->isEnabled());

    DS_ImportVectorizeDlg dlg(nullptr, false, &scan);
    EXPECT_TRUE(Ok(dlg)->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(dlg, "_previewBtn")->isEnabled());
    // isVisibleTo asks whether the group would show if the dialog did, so the check does not
    // depend on the dialog being on screen.
    EXPECT_FALSE(Child<QWidget>(dlg, "_filesSelectionGroup")->isVisibleTo(dlg.GetDialog()));
    EXPECT_FALSE(Child<QPushButton>(dlg, "_zoomInBtn")->isEnabled());

    QPixmap first(64, 32);
    first.fill(Qt::black);
    dlg.OnNewPrevew(first);
    QGraphicsPixmapItem* item = dlg.GetPreviewItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(Child<QPushButton>(dlg, "_zoomInBtn")->isEnabled());
    // One zoom step takes the view off its starting transform, so a preview that reset the zoom
    // would show up in the comparison below.
    dlg.OnZoomInPreview();
    const QTransform zoomed = Child<QGraphicsView>(dlg, "_previewGV")->transform();
    // The second picture has the size of the first, so a changed transform could not be put down
    // to a new picture size.
    QPixmap second(64, 32);
    second.fill(Qt::white);
    dlg.OnNewPrevew(second);
    EXPECT_EQ(dlg.GetPreviewItem(), item);
    EXPECT_EQ(Child<QGraphicsView>(dlg, "_previewGV")->transform(), zoomed);

    // A preview (none, without a vectoriser) is up to date until a setting changes.
    dlg.OnUpdatePreview();
    EXPECT_TRUE(dlg.IsPreviewUpToDate());
    EXPECT_FALSE(Child<QPushButton>(dlg, "_previewBtn")->isEnabled());
    Click(dlg, "m_mean5Button");
    EXPECT_TRUE(Child<QPushButton>(dlg, "_previewBtn")->isEnabled());
}

TEST_F(ImportVectorizeDlgTest, in_file_mode_the_file_choice_opens_with_the_dialog_and_loads_the_first_file)
{
    CvnTestTemp temp;
    QImage picture(12, 10, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    const QString a = temp.file(QStringLiteral("a.png")), b = temp.file(QStringLiteral("b.png"));
    ASSERT_TRUE(picture.save(a) && picture.save(b));
    // The script answers in place of the file dialog and must be set before the dialog is built,
    // since the dialog asks for files by itself in file mode.
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest& request) {
        EXPECT_TRUE(request.multiple);
        return std::vector<UT_String>{UT_String(a), UT_String(b)};
    });
    DS_ImportVectorizeDlg dlg(nullptr, true, nullptr);
    // The constructor does not ask for the files yet. OK stays disabled until the event loop has
    // run the choice, which is what processEvents is for.
    EXPECT_FALSE(Ok(dlg)->isEnabled());
    QCoreApplication::processEvents();
    ASSERT_EQ(dlg.GetFilesList().size(), 2u);
    // A comma and a space follow each name, the last one too.
    EXPECT_EQ(Child<QLineEdit>(dlg, "_filesTxt")->text(), QStringLiteral("a.png, b.png, "));
    ASSERT_NE(dlg.GetSourceBitmap(), nullptr);
    EXPECT_TRUE(Ok(dlg)->isEnabled());
}
