/*
 * Drives TL_PasteSpecialDlg as its caller and a user would, and checks how its check boxes and a
 * DD_DropMode translate into each other. The tests build the dialog for a configuration, load a
 * mode with SetDropMode, click boxes by object name, then read the result either as a
 * twelve-character picture of the boxes or as the mode GetDropMode returns. The modal test
 * registers its answer before Exec, which gives control back only once the dialog is closed.
 */
#include "GUI/TimelineControls/TL_PasteSpecialDlg.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Resources/ShippedFormsTest.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>

#include <string>

namespace {

// The order is tied to the letters in Boxes and to its count of 12: a box added or moved here
// needs the same change there and in the expected strings.
const char* const kPasteBoxes[] = {"m_chMotion",       "m_chRotation",      "m_chScaling", "m_chPivotPath",
                                   "m_chVelocity",     "m_chSkew",          "m_chCreateKeyframe",
                                   "m_chDrawingTiming", "m_chDrawing",      "m_chAutoExtendExposure",
                                   "m_chKeyFrameMode", "m_chUpdateColors"};

using Dlg = TL_PasteSpecialDlg;

class PasteSpecialOptions : public ShippedFormsTest
{
protected:
    // Each box as its letter when ticked, '.' when not, '-' when disabled:
    // M R S P V K C T D E F U in the table's order.
    static std::string Boxes(const Dlg& dialog)
    {
        static const char letters[] = "MRSPVKCTDEFU";
        std::string out;
        for (int i = 0; i < 12; ++i) {
            QCheckBox* box = dialog.GetBox(kPasteBoxes[i]);
            // Disabled is tested before ticked, so a box that is greyed while still ticked reads
            // '-'. A missing box gives '?' instead of a null dereference.
            out += !box ? '?' : !box->isEnabled() ? '-' : box->isChecked() ? letters[i] : '.';
        }
        return out;
    }
    // click() toggles the box and emits clicked as a user's press would, and does nothing on a
    // disabled box. The name must exist, as the pointer is not checked.
    static void Click(const Dlg& dialog, const char* name) { dialog.GetBox(name)->click(); }
};

} // namespace

TEST_F(PasteSpecialOptions, the_form_ships_with_its_boxes_and_buttons)
{
    EXPECT_TRUE(QFileInfo::exists(RM_CoreResource::RM_GetResourcePath(UT_String("forms/TL_PasteSpecialDlg.ui"), true)
                                      .ToQString()));
    Dlg dialog(Dlg::PasteSpecial, nullptr);
    // A fatal assertion, because the lines below dereference the dialog.
    ASSERT_NE(dialog.GetDialog(), nullptr);
    for (const char* name : kPasteBoxes)
        EXPECT_NE(dialog.GetBox(name), nullptr) << name;
    EXPECT_NE(dialog.GetDialog()->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons")), nullptr);

    const std::pair<Dlg::Config, const char*> titles[] = {
        {Dlg::CutSpecial, "Timeline Cut Special Preferences"},
        {Dlg::DragAndDrop, "Timeline Drag & Drop Preferences"},
        {Dlg::PasteSpecial, "Timeline Paste Special Preferences"},
    };
    for (const auto& [config, title] : titles)
        EXPECT_EQ(Dlg(config, nullptr).GetDialog()->windowTitle().toStdString(), title);
}

TEST_F(PasteSpecialOptions, drawing_timing_enables_what_depends_on_it)
{
    Dlg dialog(Dlg::PasteSpecial, nullptr);
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    // These five flags, on top of the timing-only mode, and the name conflict mode of 1 below give
    // the six ticks of the first picture.
    for (int flag : {12, 13, 14, 15, 16})
        mode.SetFunction(DD_DropMode::FunctionAt(flag), true);
    mode.SetNameConflictMode(1);
    dialog.SetDropMode(mode);
    EXPECT_EQ(Boxes(dialog), "......CTDEFU");
    Click(dialog, "m_chDrawingTiming");
    EXPECT_EQ(Boxes(dialog), "......C.----") << "timing off: the dependent boxes go";
    Click(dialog, "m_chDrawingTiming");
    // The key-frame box F stays disabled because it needs E, which came back enabled but unticked.
    // D and U regain their ticks by themselves.
    EXPECT_EQ(Boxes(dialog), "......CTD.-U") << "back on: extension and key-frame mode stay off";
    Click(dialog, "m_chAutoExtendExposure");
    EXPECT_EQ(Boxes(dialog), "......CTDE.U") << "the key-frame mode is offered again, unticked";
}

TEST_F(PasteSpecialOptions, pivot_path_and_velocity_follow_the_main_functions_except_when_pasting)
{
    struct Case
    {
        Dlg::Config config;
        const char* all;
        const char* oneOff;
    };
    // For a cut or a drag, P and V are disabled while M, R and S are all ticked, and usable again
    // once one of them is off. A paste leaves them enabled throughout.
    const Case cases[] = {
        {Dlg::CutSpecial, "MRS--.......", "M.S.........", },
        {Dlg::DragAndDrop, "MRS--.......", "M.S.........", },
        {Dlg::PasteSpecial, "MRS.........", "M.S.........", },
    };
    for (const Case& c : cases) {
        Dlg dialog(c.config, nullptr);
        dialog.SetDropMode(DD_DropMode::DrawingTimingOnly());
        Click(dialog, "m_chMotion");
        Click(dialog, "m_chRotation");
        Click(dialog, "m_chScaling");
        std::string boxes = Boxes(dialog);
        // The drawing boxes follow their own rules, checked above.
        EXPECT_EQ(boxes.substr(0, 6), std::string(c.all).substr(0, 6)) << c.config;
        // A second click unticks rotation, which breaks the set of three: "MRS--." becomes
        // "M.S..." for a cut.
        Click(dialog, "m_chRotation");
        boxes = Boxes(dialog);
        EXPECT_EQ(boxes.substr(0, 6), std::string(c.oneOff).substr(0, 6)) << c.config;
    }
    // Ticked with the three: they come back in the mode.
    Dlg cut(Dlg::CutSpecial, nullptr);
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    for (int flag : {7, 8, 9})
        mode.SetFunction(DD_DropMode::FunctionAt(flag), true);
    cut.SetDropMode(mode);
    // The pivot and velocity functions must be in the returned mode even though their boxes are
    // greyed in this state.
    const DD_DropMode back = cut.GetDropMode();
    EXPECT_TRUE(back.IsFunction(DD_DropMode::ePegPivot));
    EXPECT_TRUE(back.IsFunction(DD_DropMode::ePegVelocity));
}

TEST_F(PasteSpecialOptions, the_options_go_through_the_boxes_and_back)
{
    Dlg dialog(Dlg::PasteSpecial, nullptr);
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetFunction(DD_DropMode::ePegSkew, true);
    mode.SetFunction(DD_DropMode::eCells, true);
    mode.SetNameConflictMode(3);
    mode.SetWriteMode(DD_DropMode::eOverwrite);
    dialog.SetDropMode(mode);
    EXPECT_FALSE(dialog.GetBox("m_chDrawing")->isChecked()) << "an option of 3 is not 1";
    const DD_DropMode back = dialog.GetDropMode();
    // The name conflict mode passes through a single check box, so its exact number is not kept: 3
    // leaves the box unticked, and unticked reads back as 2.
    EXPECT_EQ(back.GetNameConflictMode(), 2);
    EXPECT_TRUE(back.IsFunction(DD_DropMode::ePegSkew));
    EXPECT_TRUE(back.IsFunction(DD_DropMode::eCells));
    EXPECT_FALSE(back.IsFunction(DD_DropMode::ePegMotionPath));
    EXPECT_EQ(back.GetWriteMode(), DD_DropMode().GetWriteMode()) << "the rest is the default";
}

TEST_F(PasteSpecialOptions, ok_accepts_and_cancel_answers_no)
{
    Dlg dialog(Dlg::PasteSpecial, nullptr);
    dialog.SetDropMode(DD_DropMode::DrawingTimingOnly());
    // The callback runs while Exec is blocking, so the skew tick is made in the open dialog and
    // must still be readable after it closes.
    CvnAnswerNextModal([&](QWidget*) {
        Click(dialog, "m_chSkew");
        emit dialog.GetDialog()->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->clickedOK();
    });
    EXPECT_EQ(dialog.Exec(), 1);
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_TRUE(dialog.GetDropMode().IsFunction(DD_DropMode::ePegSkew));

    Dlg other(Dlg::CutSpecial, nullptr);
    CvnAnswerNextModal([&](QWidget*) {
        emit other.GetDialog()->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->clickedCancel();
    });
    EXPECT_EQ(other.Exec(), 0);
}
