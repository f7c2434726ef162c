/*
 * Exercises the tab that edits one point of a peg's motion path: stepping, locking in time, typed
 * values, slider drags with a live preview, and adding points through a modal dialog. The fixture
 * puts a four-point path on the peg, loads the tab and selects point 1 through the shared cell
 * cursor, from which the tab takes its point. Path frames count from 0 while the tab's frame field
 * counts from 1. A drag writes to the points as it moves but records a single undo step at the
 * release, so the tests check the points' values and the undo list side by side.
 */
#include "GUI/PropertyPanels/FunctionEditor/AddControlPointDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CSplineTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/tests/TabHarness.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The path from SetUp has points at path frames 0, 4, 10 and 19 with biases 0, 0.25, -0.5 and 0.
// Unequal biases let a test tell a point that got its own value back from one left with a
// neighbour's.
class MotionPointTab : public TabTest
{
public:
    // The path has to be in place before Pick, which selects one of its points and refreshes the
    // tab.
    void SetUp() override
    {
        TabTest::SetUp();
        level = Level("Free");
        peg = dynamic_cast<AS_PegLevelObj*>(level);
        BuildPath(0, {{0, 0}, {4, 0.25}, {10, -0.5}, {19, 0}});
        tab = Load<CSplineTabDlg>("forms/SplineTabDlgForm.ui");
        ASSERT_TRUE(tab);
        Pick(1);
    }
    void TearDown() override
    {
        tab.reset();
        TabTest::TearDown();
    }
    // Points at path frames, locked in time, with their biases; tension and
    // continuity 0.
    void BuildPath(int firstFrame, const std::vector<std::pair<double, double>>& points)
    {
        // A duration of 20 covers path frames 0 to 19, which is why the paths in these tests end
        // at 19. firstFrame is the scene frame at which path frame 0 lies.
        peg->SetKeyframeDuration(20);
        peg->SetFirstkeyframe(firstFrame);
        auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
        for (const auto& [frame, bias] : points) {
            short number = 0;
            path->AddPoint(false, C3DPoint(float(frame), 0, 0), frame, number, true, false, 0.0);
            // back() is taken to be the point just added, so callers list the points in rising
            // frame order.
            auto* point = dynamic_cast<CCatmullPoint*>(path->GetPointList().back().get());
            point->SetTension(0);
            point->SetContinuity(0);
            point->SetBias(float(bias));
        }
        // The peg takes the new path over. A test that rebuilds the path has to call Pick again,
        // and any pointer got earlier from Point is out of date.
        peg->SetPegMotionPath(std::move(path));
    }
    // The selection lives in the shared cursor, and observers hear of it through the separate
    // eSelectionChanged notice. That notice is also what ends a drag still under way on the point
    // selected before.
    void Pick(int number)
    {
        AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
        cursor.SelectSplinePoint(level, number);
        cursor.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        tab->Refresh();
    }
    int Picked() const { return AS_GlobalCellIteratorObservable::GetInstance().GetSelectedSplinePointIndex(); }
    // Looks the point up in the present path on every call, so it stays right after a commit, an
    // undo or a rebuilt path. The index is not checked and must lie within the point list.
    CCatmullPoint* Point(int number) const
    {
        return dynamic_cast<CCatmullPoint*>(peg->GetPegMotionPath()->GetPointList()[number].get());
    }
    // Gives the biases in path order with a space after each, so the path from SetUp reads "0 0.25
    // -0.5 0 " with a trailing space.
    std::string Biases() const
    {
        std::ostringstream out;
        for (const auto& point : peg->GetPegMotionPath()->GetPointList())
            out << dynamic_cast<CCatmullPoint*>(point.get())->GetBias() << ' ';
        return out.str();
    }
    template <class W>
    W* Child(const char* name) const
    {
        return tab->findChild<W*>(name);
    }
    QLineEdit* Field(const char* name) const { return Child<QLineEdit>(name); }
    // A name with no widget counts as disabled, so a misspelt name shows up as a 0 in EnabledOf.
    bool Enabled(const char* name) const
    {
        auto* widget = tab->findChild<QWidget*>(name);
        return widget && widget->isEnabled();
    }
    std::string EnabledOf(const std::vector<const char*>& names) const
    {
        std::string out;
        for (const char* name : names)
            out += Enabled(name) ? '1' : '0';
        return out;
    }
    // Holding or letting go of Shift as the keyboard reports it.
    void HoldShift(bool down)
    {
        // The modifier argument gives the state after the event, so the release carries none.
        if (down)
            QTest::keyPress(tab.get(), Qt::Key_Shift, Qt::ShiftModifier);
        else
            QTest::keyRelease(tab.get(), Qt::Key_Shift, Qt::NoModifier);
    }

    AS_DopeSheetLevelObj* level = nullptr;
    AS_PegLevelObj* peg = nullptr;
    std::unique_ptr<CSplineTabDlg> tab;
};

// The digits follow the order of the name lists. At point 0 the result 01000001 leaves next and
// constantKeyFrame enabled; at the last point it is previous in place of next. An unlocked point
// keeps offsetEW alone of the second list, and proportional scaling takes away scaleEW alone.
TEST_F(MotionPointTab, the_ends_of_the_path_and_an_unlocked_point_disable_what_they_cannot_change)
{
    const std::vector<const char*> ends = {"previousPoint", "nextPoint", "removePoint", "lockInTime",
                                           "tensionSlider", "tension",   "bias",        "constantKeyFrame"};
    Pick(0);
    EXPECT_EQ(EnabledOf(ends), "01000001");
    Pick(3);
    EXPECT_EQ(EnabledOf(ends), "10000001");
    Pick(1);
    EXPECT_EQ(EnabledOf(ends), "11111111");
    EXPECT_EQ(Field("frame")->text(), QString("5"));

    const std::vector<const char*> keyed = {"rotation", "pivotEW",  "pivotNS",         "scaleEW",
                                            "scaleNS",  "offsetEW", "constantKeyFrame"};
    Point(1)->SetLockInTime(false);
    tab->Refresh();
    EXPECT_EQ(EnabledOf(keyed), "0000010");
    Point(1)->SetLockInTime(true);
    peg->SetProportionalScaling(true);
    tab->Refresh();
    EXPECT_EQ(EnabledOf(keyed), "1110111");
    // With proportional scaling on, the one typed value has to key both scales at the point's path
    // frame 4.
    Type(Field("scaleNS"), "2");
    EXPECT_EQ(UndoLabel(), "Scale Peg");
    EXPECT_DOUBLE_EQ(peg->GetPegScaleNSValueAt(4), 2.0);
    EXPECT_DOUBLE_EQ(peg->GetPegScaleEWValueAt(4), 2.0);
}

// The slider's middle, 500, stands for 0 and 500 positions make up 1, so 750 gives 0.5 and 250
// gives -0.5. During the drag the point and the field change while the undo list stays empty.
TEST_F(MotionPointTab, a_tension_drag_previews_live_and_is_one_step_at_the_release)
{
    QSlider* slider = Child<QSlider>("tensionSlider");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->value(), 500);
    slider->setSliderDown(true);
    slider->setSliderPosition(750);
    EXPECT_EQ(Field("tension")->text().trimmed(), QString("0.5"));
    EXPECT_FLOAT_EQ(Point(1)->GetTension(), 0.5f);
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    slider->setSliderDown(false);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(UndoLabel(), "Change Tension");
    EXPECT_FLOAT_EQ(Point(1)->GetTension(), 0.5f);
    EXPECT_FALSE(tab->IsPressed());
    Undo().Undo();
    // The undo is made outside the tab, so a Refresh is needed before the field and slider are
    // read.
    tab->Refresh();
    EXPECT_FLOAT_EQ(Point(1)->GetTension(), 0.0f);
    EXPECT_EQ(Field("tension")->text().trimmed(), QString("0"));
    EXPECT_EQ(slider->value(), 500);

    // A click on the groove commits at once.
    slider->setValue(250);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_FLOAT_EQ(Point(1)->GetTension(), -0.5f);
}

// With Shift down the dragged value goes to all four points. Once Shift is up, the next slider
// move, to 800, writes 0.6 to the picked point and gives the others their own biases back.
TEST_F(MotionPointTab, shift_spreads_a_bias_drag_over_the_path_and_letting_go_puts_the_others_back)
{
    QSlider* slider = Child<QSlider>("biasSlider");
    const std::string before = Biases();
    HoldShift(true);
    slider->setSliderDown(true);
    slider->setSliderPosition(750);
    EXPECT_TRUE(tab->IsMultiPoint());
    EXPECT_EQ(Biases(), "0.5 0.5 0.5 0.5 ");
    HoldShift(false);
    slider->setSliderPosition(800);
    EXPECT_EQ(Biases(), "0 0.6 -0.5 0 ");
    slider->setSliderDown(false);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Biases(), "0 0.6 -0.5 0 ");
    // One undo has to restore the biases from before the press, not a previewed state.
    Undo().Undo();
    EXPECT_EQ(Biases(), before);

    tab->Refresh();
    HoldShift(true);
    slider->setSliderDown(true);
    slider->setSliderPosition(750);
    // The slider is released while Shift is still down, so the commit covers the whole path and is
    // still one step.
    slider->setSliderDown(false);
    HoldShift(false);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(UndoLabel(), "Change Bias");
    EXPECT_EQ(Biases(), "0.5 0.5 0.5 0.5 ");
    EXPECT_FALSE(tab->IsMultiPoint());
    Undo().Undo();
    EXPECT_EQ(Biases(), before);
}

// Three ways of losing a drag are tried in turn: hiding the tab, selecting another point and
// detaching the document. After each the points must hold the values they had before the press.
TEST_F(MotionPointTab, a_drag_cut_short_by_hiding_the_tab_or_moving_the_selection_leaves_no_preview)
{
    QSlider* slider = Child<QSlider>("biasSlider");
    const std::string before = Biases();
    // The tab has to be visible first, or the later hide would change nothing.
    tab->show();
    HoldShift(true);
    slider->setSliderDown(true);
    slider->setSliderPosition(750);
    // Letting go of Shift without moving the slider leaves the preview on all points, so hiding
    // has to restore four biases and not just the picked one.
    HoldShift(false);
    ASSERT_EQ(Biases(), "0.5 0.5 0.5 0.5 ");
    tab->hide();
    EXPECT_EQ(Biases(), before) << "every point has its own bias back";
    EXPECT_FALSE(tab->IsPressed());
    EXPECT_FALSE(tab->IsMultiPoint());
    slider->setSliderDown(false);
    EXPECT_TRUE(Undo().IsUndoListEmpty()) << "a release after the drag was dropped commits nothing";

    tab->show();
    tab->Refresh();
    QSlider* tension = Child<QSlider>("tensionSlider");
    tension->setSliderDown(true);
    tension->setSliderPosition(900);
    ASSERT_FLOAT_EQ(Point(1)->GetTension(), 0.8f);
    // Point 1 must drop its previewed 0.8 and the slider must jump to the tension of point 2. The
    // release that follows belongs to no drag, so it may neither record a step nor write to point
    // 2.
    Pick(2);
    EXPECT_FLOAT_EQ(Point(1)->GetTension(), 0.0f);
    EXPECT_FALSE(tab->IsPressed());
    EXPECT_EQ(tension->value(), 500) << "the slider shows the newly selected point";
    tension->setSliderDown(false);
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    EXPECT_FLOAT_EQ(Point(2)->GetTension(), 0.0f);

    // The project closing in the middle of a drag.
    tension->setSliderDown(true);
    tension->setSliderPosition(900);
    ASSERT_FLOAT_EQ(Point(2)->GetTension(), 0.8f);
    tab->Initialize(nullptr);
    EXPECT_FLOAT_EQ(Point(2)->GetTension(), 0.0f);
    EXPECT_FALSE(tab->IsPressed());
    // Gives the tab its document back, so it is torn down in the same state as in the other tests.
    tab->Initialize(document.get());
}

// A refused value brings one message naming the limit it crossed, and neither the point nor the
// undo list changes. The messages collect in one list, which is why the second is read at index 1.
TEST_F(MotionPointTab, a_shape_value_outside_minus_one_to_one_is_refused_and_the_old_one_shown)
{
    RecordingMessageHandler boxes;
    Type(Field("continuity"), "1.5");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.utf8(), "The maximum value is 1.00.\n[E1131]");
    EXPECT_EQ(Field("continuity")->text().trimmed(), QString("0"));
    EXPECT_FLOAT_EQ(Point(1)->GetContinuity(), 0.0f);
    Type(Field("tension"), "-1.5");
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text.utf8(), "The minimum value is -1.00.\n[E1130]");
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    Type(Field("continuity"), "0.3");
    EXPECT_EQ(UndoLabel(), "Change Continuity");
    EXPECT_FLOAT_EQ(Point(1)->GetContinuity(), 0.3f);
}

// In the field's own counting the points stand at 1, 5, 11 and 20. Typing 8 is three frames from
// both 5 and 11, so the later point 2 wins; 7 is nearer to 5. Numbers beyond the path land on its
// first or last point, and since this is a selection no undo step is made.
TEST_F(MotionPointTab, a_typed_frame_selects_the_nearest_point_and_a_tie_goes_to_the_next)
{
    const struct
    {
        const char* typed;
        int picked;
    } rows[] = {{"8", 2}, {"7", 1}, {"0", 0}, {"99", 3}, {"11", 2}};
    for (const auto& row : rows) {
        // Starts each row from the same point, so a row that fails to move cannot pass on the
        // previous row's selection unless it expects point 1.
        Pick(1);
        Type(Field("frame"), row.typed);
        EXPECT_EQ(Picked(), row.picked) << row.typed;
    }
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

// A fractional frame goes to the nearest whole one that no other point holds: 12.4 becomes 12 when
// that is free, and 13 when another point stands there.
TEST_F(MotionPointTab, locking_in_time_takes_the_nearest_free_whole_frame)
{
    BuildPath(0, {{0, 0}, {12, 0}, {19, 0}});
    Point(1)->SetLockInTime(false);
    Point(1)->SetFrame(12.4);
    // Selecting after the unlock leaves the box unticked; were it still ticked, setChecked(true)
    // would change nothing and emit no signal.
    Pick(1);
    EXPECT_EQ(Field("frame")->text(), QString("13.40"));
    Child<QCheckBox>("lockInTime")->setChecked(true);
    EXPECT_EQ(UndoLabel(), "Lock in Time");
    EXPECT_TRUE(Point(1)->GetLockedInTime());
    EXPECT_DOUBLE_EQ(Point(1)->GetFrame(), 12.0);
    EXPECT_EQ(Field("frame")->text(), QString("13"));

    // The path now starts at scene frame 10, so path frame 4.2 is scene frame 14.2. It rounds to
    // 14, and the point must be stored as path frame 4.
    BuildPath(10, {{0, 0}, {2, 0}, {4.2, 0}, {19, 0}});
    Point(2)->SetLockInTime(false);
    Pick(2);
    Child<QCheckBox>("lockInTime")->setChecked(true);
    EXPECT_DOUBLE_EQ(Point(2)->GetFrame(), 4.0) << "scene frame 14";

    BuildPath(0, {{0, 0}, {12, 0}, {12.4, 0}, {19, 0}});
    Point(2)->SetLockInTime(false);
    Pick(2);
    Child<QCheckBox>("lockInTime")->setChecked(true);
    EXPECT_DOUBLE_EQ(Point(2)->GetFrame(), 13.0);

    // A point already on a whole frame keeps it.
    BuildPath(0, {{0, 0}, {12, 0}, {19, 0}});
    Point(1)->SetLockInTime(false);
    Pick(1);
    Child<QCheckBox>("lockInTime")->setChecked(true);
    // The point's own frame does not count as taken, or it would be pushed off frame 12.
    EXPECT_TRUE(Point(1)->GetLockedInTime());
    EXPECT_DOUBLE_EQ(Point(1)->GetFrame(), 12.0);
}

TEST_F(MotionPointTab, a_key_frame_between_frames_is_refused_and_a_control_point_there_is_added)
{
    RecordingMessageHandler boxes;
    // Builds a handler that fills in the dialog and presses OK. In these calls index 1 of the type
    // box is a key frame and 0 a control point. Both values are captured by copy, since the
    // handler runs after this call has returned.
    const auto answer = [](int type, const char* frame) {
        return [type, frame](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            dialog->findChild<QLineEdit*>("frame")->setText(frame);
            dialog->findChild<QComboBox*>("type")->setCurrentIndex(type);
            dialog->findChild<UI_OKCancelButtons*>("m_OKCancelButtons")->getOKButton()->click();
        };
    };
    // Armed before the click on addPoint, which opens the dialog. The first answer, a key frame at
    // 8.5, is refused, so the handler arms a second one that asks for a control point at the same
    // place.
    CvnAnswerNextModal([&](QWidget* modal) {
        answer(1, "8.5")(modal);
        CvnAnswerNextModal(answer(0, "8.5"));
    });
    Child<QToolButton>("addPoint")->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.utf8(), "The frame number must be an integer.\n[E1128]");
    EXPECT_EQ(UndoLabel(), "Add Point");
    ASSERT_EQ(peg->GetPegMotionPath()->GetPointList().size(), 5u);
    // 8.5 in the dialog is path frame 7.5, between the points at 4 and 10, so the new point
    // becomes index 2 and is left selected.
    EXPECT_DOUBLE_EQ(peg->GetPegMotionPath()->GetPointList()[2]->GetFrame(), 7.5);
    EXPECT_EQ(Picked(), 2);
}

// The field shows the keyed angle plus the static one. Typing 30 over a static 10 must therefore
// key 20, and the refreshed field must read 30 again.
TEST_F(MotionPointTab, a_typed_rotation_keys_the_frame_less_the_static_rotation)
{
    peg->SetPegStaticRotation(10);
    tab->Refresh();
    Type(Field("rotation"), "30");
    EXPECT_EQ(UndoLabel(), "Rotate Peg");
    EXPECT_DOUBLE_EQ(peg->GetPegRotationAngleValueAt(4), 20.0);
    tab->Refresh();
    EXPECT_EQ(Field("rotation")->text().toStdString().substr(0, 2), "30");
}

// The four answers each meet a different refusal: before the first frame, past the last, a key
// frame where a point stands, and a control point where a point stands. With the answers used up
// the handler cancels.
TEST_F(MotionPointTab, a_refused_new_point_asks_again_until_cancel_which_records_nothing)
{
    RecordingMessageHandler boxes;
    struct Answer
    {
        int type;
        const char* frame;
    };
    // Frames count from 1; the points sit at frames 1, 5, 11 and 20.
    std::vector<Answer> answers = {{0, "0"}, {0, "21"}, {1, "5"}, {0, "11"}};
    // Captures itself by reference in order to arm itself again after each refusal, so next and
    // answers must outlive the click on addPoint.
    std::function<void(QWidget*)> next = [&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        auto* buttons = dialog->findChild<UI_OKCancelButtons*>("m_OKCancelButtons");
        if (answers.empty()) {
            emit buttons->clickedCancel();
            return;
        }
        dialog->findChild<QLineEdit*>("frame")->setText(answers.front().frame);
        dialog->findChild<QComboBox*>("type")->setCurrentIndex(answers.front().type);
        answers.erase(answers.begin());
        buttons->getOKButton()->click();
        CvnAnswerNextModal(next);
    };
    CvnAnswerNextModal(next);
    Child<QToolButton>("addPoint")->click();
    std::vector<std::string> shown;
    for (const auto& box : boxes.shown)
        shown.push_back(box.text.utf8().substr(box.text.utf8().find('[')));
    EXPECT_EQ(shown, (std::vector<std::string>{"[E1125]", "[E1126]", "[E1127]", "[E1129]"}));
    EXPECT_TRUE(Undo().IsUndoListEmpty());
    EXPECT_EQ(peg->GetPegMotionPath()->GetPointList().size(), 4u);
}

// Stands for the scene tools that handle the named actions.
class PathPointHandler : public QObject
{
    Q_OBJECT

public:
    // Filled in call order, so the comparison shows a wrong order and a doubled call as well as a
    // missing one.
    std::vector<std::string> heard;

public slots:
    // The slots are connected by name, so these names must match the strings in the action table,
    // and the class needs Q_OBJECT and the .moc include at the end of the file.
    void OnPreviousSplinePoint() { heard.push_back("previous"); }
    void OnNextSplinePoint() { heard.push_back("next"); }
    void OnDeleteSplinePoint() { heard.push_back("delete"); }
};

TEST_F(MotionPointTab, the_step_and_delete_buttons_run_the_named_actions_once_each)
{
    // Supplies nothing but the accelerator table, where the test registers its actions under the
    // ids the buttons look for.
    struct Services : GUT_AppServices
    {
        UI_Accelerators* GetAccelerators() const override { return const_cast<UI_Accelerators*>(&table); }
        UI_Accelerators table;
    } services;
    GUT_AppServices::Install(&services);
    QObject owner;
    PathPointHandler handler;
    // The leading 1 is the mark Qt's SLOT macro puts before a slot's signature; it is written out
    // because the names sit in a table.
    const std::pair<const char*, const char*> actions[] = {{"navPrevSplinePoint", "1OnPreviousSplinePoint()"},
                                                           {"navNextSplinePoint", "1OnNextSplinePoint()"},
                                                           {"deleteSplinePoint", "1OnDeleteSplinePoint()"}};
    for (const auto& [id, slot] : actions) {
        auto* action = new GUT_Action(QString::fromLatin1(id), QKeySequence(), &owner, id);
        action->Connect(GUT_ActionTarget(&handler), slot);
        services.table.Add(QString::fromLatin1(id), UI_Accelerators::eGlobal, QStringLiteral("Scene"), QString(),
                           action);
    }
    for (const char* button : {"previousPoint", "nextPoint", "removePoint"})
        Child<QToolButton>(button)->click();
    // Uninstalled before services leaves scope, so that no pointer to a local object stays
    // installed.
    GUT_AppServices::Install(nullptr);
    EXPECT_EQ(handler.heard, (std::vector<std::string>{"previous", "next", "delete"}));
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

} // namespace

#include "MotionPointTabTest.moc"
