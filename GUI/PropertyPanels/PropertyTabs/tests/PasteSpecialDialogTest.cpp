/*
 * Checks the paste-special dialog for motion path points: which boxes it offers, when OK is
 * allowed, and what reaches the caller's SP_SplinePointPasteSpec. The tick states live in static
 * members that outlast a dialog, so one dialog's choices show up in the next. SetPars hands over
 * the request, the peg and whether the point is locked in time, and it must come before Exec or
 * Accept. Helpers turn the boxes and the request into short strings that the tests compare.
 */
#include "GUI/PropertyPanels/PropertyTabs/CPasteSpecialDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/tests/TabHarness.h"
#include "GUI/ScenePlanning/SP_SplinePointClipboard.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "TestSupport/CvnModal.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include <string>

namespace {

// The order must match the letters in Boxes, which pairs the two by index and loops over all
// eleven.
const char* const kBoxes[] = {"m_chMotionNS",         "m_chMotionEW",   "m_chMotionFB",      "m_chMotionTension",
                              "m_chMotionContinuity", "m_chMotionBias", "m_chRotationAngle", "m_chRotationPivot",
                              "m_chScaleNS",          "m_chScaleEW",    "m_chScalePivot"};

class PasteSpecialDialog : public TabTest
{
public:
    // The remembered choices are static, so they are cleared before each test and again
    // afterwards, which keeps them from reaching other tests in the same process.
    void SetUp() override
    {
        TabTest::SetUp();
        CPasteSpecialDlg::ForgetChoices();
        peg = static_cast<AS_PegLevelObj*>(Level("Free"));
    }
    void TearDown() override
    {
        CPasteSpecialDlg::ForgetChoices();
        TabTest::TearDown();
    }
    // Ticked boxes as letters, "-" for a disabled box: N E F T C B A r S W s.
    static std::string Boxes(const CPasteSpecialDlg& dialog)
    {
        // Beyond the letters, a dot is an enabled box without a tick, = a disabled box that is
        // still ticked, and ? a name the dialog does not have.
        static const char letters[] = "NEFTCBArSWs";
        std::string out;
        for (int i = 0; i < 11; ++i) {
            QCheckBox* box = dialog.GetBox(kBoxes[i]);
            if (!box)
                out += '?';
            else if (!box->isEnabled())
                out += box->isChecked() ? '=' : '-';
            else
                out += box->isChecked() ? letters[i] : '.';
        }
        return out;
    }
    static std::string Spec(const SP_SplinePointPasteSpec& s)
    {
        // Pivot comes before rotation here, the other way round from the box strings, so the two
        // kinds of string cannot be compared place by place.
        const bool flags[] = {s.motionX, s.motionY, s.motionZ,  s.tension, s.continuity,
                              s.bias,    s.pivot,   s.rotation, s.scaleX,  s.scaleY};
        std::string out;
        for (bool f : flags)
            out += f ? '1' : '0';
        return out;
    }
    static bool OKEnabled(const CPasteSpecialDlg& dialog)
    {
        return dialog.GetButtons() && dialog.GetButtons()->getOKButton()->isEnabled();
    }

    AS_PegLevelObj* peg = nullptr;
};

TEST_F(PasteSpecialDialog, first_use_offers_position_and_on_a_key_frame_rotation_and_scales)
{
    {
        CPasteSpecialDlg dialog(nullptr);
        ASSERT_TRUE(dialog.GetDialog());
        // Read before SetPars, so this shows what the constructor alone loads from the cleared
        // choices.
        EXPECT_EQ(Boxes(dialog).substr(0, 6), "NEF...");
        SP_SplinePointPasteSpec spec;
        dialog.SetPars(&spec, peg, true);
        // The pivot does not apply to scaling: the scale group's pivot is off.
        EXPECT_EQ(Boxes(dialog), "NEF...A.SW-");
        EXPECT_TRUE(OKEnabled(dialog));
        // Armed before Exec, which does not return until the dialog is closed.
        CvnAnswerNextModal([&](QWidget*) { dialog.GetButtons()->getOKButton()->click(); });
        EXPECT_EQ(dialog.Exec(), 1);
        // x y z t c b pivot rotation sx sy
        EXPECT_EQ(Spec(spec), "1110000111");
    }
    // The boxes are the dialog's: it lives while they are read.
    const CPasteSpecialDlg fresh(nullptr);
    for (const char* name : kBoxes) {
        QCheckBox* box = fresh.GetBox(name);
        EXPECT_TRUE(box && !box->whatsThis().isEmpty()) << name;
    }
}

// The request comes in with bias set, yet OK goes off once the three position boxes are cleared,
// so the boxes are not filled from the request. Accept is then called directly, past the disabled
// button, and must still leave the result at 0 and the request as it was.
TEST_F(PasteSpecialDialog, ok_follows_whether_any_box_is_ticked_and_is_refused_without_one)
{
    CPasteSpecialDlg dialog(nullptr);
    SP_SplinePointPasteSpec spec;
    spec.bias = true;
    dialog.SetPars(&spec, peg, false);
    for (const char* name : {"m_chMotionNS", "m_chMotionEW", "m_chMotionFB"})
        dialog.GetBox(name)->click();
    EXPECT_FALSE(OKEnabled(dialog));
    dialog.Accept();
    EXPECT_EQ(dialog.Result(), 0);
    EXPECT_EQ(Spec(spec), "0000010000");
    dialog.GetBox("m_chMotionBias")->click();
    EXPECT_TRUE(OKEnabled(dialog));
}

TEST_F(PasteSpecialDialog, a_point_not_locked_in_time_forgets_rotation_pivot_and_scale_at_once)
{
    // Set by hand because the pivot starts unticked; otherwise finding it false afterwards would
    // prove nothing. SetPars does the clearing by itself, before any OK or Cancel.
    CPasteSpecialDlg::m_shouldPastePivotPoint = true;
    CPasteSpecialDlg dialog(nullptr);
    SP_SplinePointPasteSpec spec;
    dialog.SetPars(&spec, peg, false);
    EXPECT_EQ(Boxes(dialog).substr(6), "-----");
    EXPECT_FALSE(CPasteSpecialDlg::m_shouldPasteRotation || CPasteSpecialDlg::m_shouldPastePivotPoint
                 || CPasteSpecialDlg::m_shouldPasteScaleX || CPasteSpecialDlg::m_shouldPasteScaleY);
    EXPECT_TRUE(CPasteSpecialDlg::m_shouldPasteMotionX);
}

// Both pivot boxes share one remembered flag. When the pivot applies to scaling, that flag ticks
// the box in the scale group and the rotation group's pivot is disabled; unticking it must clear
// both the request and the flag.
TEST_F(PasteSpecialDialog, a_pivot_that_applies_to_scaling_is_offered_and_remembered_in_the_scale_group)
{
    peg->SetPivotAppliesToScaling(true);
    CPasteSpecialDlg::m_shouldPastePivotPoint = true;
    CPasteSpecialDlg dialog(nullptr);
    SP_SplinePointPasteSpec spec;
    dialog.SetPars(&spec, peg, true);
    EXPECT_EQ(Boxes(dialog).substr(6), "A-SWs");
    dialog.GetBox("m_chScalePivot")->click();
    dialog.Accept();
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_FALSE(spec.pivot);
    EXPECT_FALSE(CPasteSpecialDlg::m_shouldPastePivotPoint);
}

// The remembered ticks and the caller's request part ways here: leaving without OK keeps the first
// and never writes the second. Cancel and reject are tried one after the other, so the tension
// ticked in the first dialog must also survive the second.
TEST_F(PasteSpecialDialog, cancel_and_closing_remember_the_boxes_and_leave_the_request_alone)
{
    SP_SplinePointPasteSpec spec;
    {
        CPasteSpecialDlg dialog(nullptr);
        dialog.SetPars(&spec, peg, true);
        CvnAnswerNextModal([&](QWidget*) {
            dialog.GetBox("m_chMotionEW")->click();
            dialog.GetBox("m_chMotionTension")->click();
            emit dialog.GetButtons()->clickedCancel();
        });
        EXPECT_EQ(dialog.Exec(), 0);
    }
    EXPECT_EQ(Spec(spec), "0000000000");
    {
        CPasteSpecialDlg dialog(nullptr);
        // Read before SetPars: east-west is off and tension on, just as the cancelled dialog left
        // them.
        EXPECT_EQ(Boxes(dialog).substr(0, 6), "N.FT..");
        dialog.SetPars(&spec, peg, true);
        CvnAnswerNextModal([&](QWidget*) {
            dialog.GetBox("m_chScaleEW")->click();
            dialog.GetDialog()->reject();
        });
        EXPECT_EQ(dialog.Exec(), 0);
    }
    // The east-west scale box is remembered as X.
    EXPECT_FALSE(CPasteSpecialDlg::m_shouldPasteScaleX);
    EXPECT_TRUE(CPasteSpecialDlg::m_shouldPasteTension);
    EXPECT_EQ(Spec(spec), "0000000000");
}

} // namespace
