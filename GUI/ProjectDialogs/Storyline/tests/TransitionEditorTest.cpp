/*
 * Drives the transition and scene editor built from its form file, over a small project made by
 * the fixture. A test opens the panel, hands it a selection as the storyline would, puts a value
 * into a child widget and emits the signal a user's action would send. It then looks at three
 * places: the widgets, the project's stored data and the label or count of the undo history. Open
 * has to come first, because the selection and lookup helpers work on the panel and project it
 * sets up.
 */
#include "GUI/ProjectDialogs/Storyline/SQ_SceneAndTransitionProperty.h"
#include "GUI/ProjectDialogs/Storyline/SQ_SceneTransitionUICtrl.h"
#include "GUI/ProjectDialogs/Storyline/tests/StorylineFixture.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Service/Commands/DC_SceneCommands.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_SceneTransition.h"

#include <QComboBox>
#include <QDial>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

// Saves the transition into memory and returns the bytes, so two states can be compared as a whole
// instead of field by field. QByteArray copies the buffer, which lets the result outlive the local
// memory file.
QByteArray Record(const AS_SceneTransition& t)
{
    DB_MemFile memory;
    CPersistentStore out(&memory, false);
    t.save(out);
    return QByteArray(reinterpret_cast<const char*>(memory.GetBuffer()), int(memory.GetLength()));
}

class TransitionEditorTest : public StorylineTest
{
protected:
    // Takes one frame count per scene, so {24, 24} makes two scenes of 24 frames. It returns void
    // because the ASSERT macros can only leave a void function.
    void Open(const std::vector<int>& frames)
    {
        Make(frames);
        // The form names a widget class of this program, so the class is registered before the
        // factory loads the file. The cast below gives null if the root comes out as another type.
        SQ_SceneAndTransitionProperty::RegisterWidget();
        QFile file(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/SQ_SceneAndTransitionProperty.ui"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        UI_WidgetFactory factory;
        panel.reset(qobject_cast<SQ_SceneAndTransitionProperty*>(factory.load(&file, nullptr)));
        ASSERT_NE(panel, nullptr);
        panel->FinishCreate();
        panel->show();
        ctrl = panel->Controller();
        ASSERT_NE(ctrl, nullptr);
        ctrl->connectTo(project.get());
    }
    template <class W>
    W* Child(const char* name) const
    {
        // Looks the widget up by type and object name, so a renamed widget in the form is reported
        // here by name. EXPECT is used since ASSERT cannot stand in a function that returns a
        // value.
        W* widget = panel->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // isHidden tells whether the widget itself was hidden, while isVisible would also depend on
    // its parents. The answer is therefore the editor's own choice for this widget, whichever page
    // of the stack is in front.
    bool Shown(const char* name) const { return !Child<QWidget>(name)->isHidden(); }
    // Selects a transition by its place in the storyline. 0 is the opening one, which has no
    // scene, and n is the one held by scene n - 1. With two scenes, 1 lies between them and 2
    // follows the last.
    void Select(int number)
    {
        CDopeSheetObj* holder = number == 0 ? nullptr : Scene(std::size_t(number - 1));
        AS_StorylineSelectionData data;
        data.kind = number == 0 ? AS_StorylineSelectionData::eOpeningTransition : AS_StorylineSelectionData::eTransition;
        data.project = project.get();
        data.scene = holder;
        data.index = number;
        panel->onNewStorylineSelection(data);
    }
    void SelectScene(std::size_t i)
    {
        AS_StorylineSelectionData data;
        data.kind = AS_StorylineSelectionData::eScene;
        data.project = project.get();
        data.scene = Scene(i);
        // Here the index counts scenes from 0, whereas Select passes a transition number that runs
        // one ahead of its scene.
        data.index = int(i);
        panel->onNewStorylineSelection(data);
    }

    // Being a member of the derived fixture, the panel is destroyed before the members inherited
    // from the base.
    std::unique_ptr<SQ_SceneAndTransitionProperty> panel;
    // Borrowed from the panel, so it is usable only while the panel lives.
    SQ_SceneTransitionUICtrl* ctrl = nullptr;
};

} // namespace

// No type is set here, so the test runs on the type new transitions start with. It walks through
// both ends and then the middle, where both durations apply.
TEST_F(TransitionEditorTest, fades_at_the_ends_show_only_the_durations_they_have)
{
    Open({24, 24});
    Select(0);
    // Page 0 of the stack edits transitions; a selected scene brings up page 1.
    EXPECT_EQ(Child<QStackedWidget>("editor")->currentIndex(), 0);
    EXPECT_TRUE(Shown("transition_blank"));
    EXPECT_TRUE(Shown("transition_thatDuration"));
    EXPECT_FALSE(Shown("transition_thisDuration")) << "nothing fades out before the first scene";
    EXPECT_TRUE(Shown("transition_colour"));
    EXPECT_FALSE(Shown("transition_angle"));
    Select(2);
    EXPECT_TRUE(Shown("transition_thisDuration"));
    EXPECT_EQ(Child<QLabel>("transition_thisDuration_label")->text(), "Left Duration");
    EXPECT_FALSE(Shown("transition_thatDuration")) << "nothing fades in after the last scene";
    Select(1);
    EXPECT_TRUE(Shown("transition_thisDuration"));
    EXPECT_TRUE(Shown("transition_thatDuration"));
}

// The types are written straight into the data before anything is selected, so no undo step is
// involved and the selection has to read them. The opening transition is stored in the project,
// the others in their scenes.
TEST_F(TransitionEditorTest, a_slide_shows_its_colour_only_at_an_end_of_the_storyline)
{
    Open({24, 24});
    Scene(0)->GetTransition().GetData().m_type = AS_SceneTransition::eSlide;
    project->GetStartTransition().GetData().m_type = AS_SceneTransition::eSlide;
    Select(1);
    EXPECT_FALSE(Shown("transition_colour"));
    EXPECT_TRUE(Shown("transition_angle"));
    EXPECT_FALSE(Shown("transition_direction")) << "a slide has no direction";
    // A slide between two scenes has one length for both, so the label loses the "Left" that a
    // fade has.
    EXPECT_EQ(Child<QLabel>("transition_thisDuration_label")->text(), "Duration");
    EXPECT_EQ(Child<QComboBox>("transition_type")->currentText(), "Slide");
    Select(0);
    EXPECT_TRUE(Shown("transition_colour"));
}

// The three numbers are one angle with different zero points: dial = stored + 90 and text = stored
// + 270, each up to whole turns. A stored 90 gives dial 180 and text 360, shown as 0.
TEST_F(TransitionEditorTest, the_angle_is_kept_a_quarter_turn_from_the_dial_and_three_quarters_from_the_text)
{
    Open({24, 24});
    Scene(0)->GetTransition().GetData().m_type = AS_SceneTransition::eWipe;
    Select(1);
    AS_SceneTransition::Data& stored = Scene(0)->GetTransition().GetData();
    auto* text = Child<QLineEdit>("transition_angleLE");
    auto* dial = Child<QDial>("transition_angle");
    text->setText("0");
    emit text->editingFinished();
    EXPECT_FLOAT_EQ(stored.m_angle, 90.0f);
    EXPECT_EQ(dial->value(), 180);
    EXPECT_EQ(text->text(), "0");
    EXPECT_EQ(UndoLabel(), "Change Transition Angle");

    const std::size_t steps = Undo().GetUndoCount();
    // Moving the dial without releasing it is a preview. The text becomes 45 + 180 = 225, but the
    // stored angle and the undo count must stay, or one drag would leave many undo steps.
    dial->setValue(45);
    EXPECT_EQ(text->text(), "225") << "the text follows the moving dial";
    EXPECT_FLOAT_EQ(stored.m_angle, 90.0f);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    // The release commits the angle: 45 - 90 = -45.
    emit dial->sliderReleased();
    EXPECT_FLOAT_EQ(stored.m_angle, -45.0f);
    ctrl->refresh();
    // After a refresh the dial is set from the stored angle and stands at -45 + 90 + 360 = 405,
    // the same direction as 45. The text still reads 225.
    EXPECT_EQ(dial->value(), 405);
    EXPECT_EQ(text->text(), "225");
}

// Compares saved bytes at three points, so an undo that left any saved field behind would show,
// even a field the edit was not about.
TEST_F(TransitionEditorTest, each_edit_is_an_exchange_of_the_whole_record_under_its_own_label)
{
    Open({24, 24});
    Select(1);
    AS_SceneTransition& transition = Scene(0)->GetTransition();
    const QByteArray before = Record(transition);
    auto* type = Child<QComboBox>("transition_type");
    type->setCurrentIndex(2); // Wipe
    // setCurrentIndex does not send activated, which Qt keeps for a user's choice, so the test
    // emits it itself.
    emit type->activated(2);
    EXPECT_EQ(transition.GetData().m_type, AS_SceneTransition::eWipe);
    EXPECT_EQ(UndoLabel(), "Change Transition Type");
    EXPECT_TRUE(Shown("transition_direction"));
    // Taken after the first of four edits. Three undos must lead back to this state and the fourth
    // to the one before any edit.
    const QByteArray wipe = Record(transition);

    auto* direction = Child<QComboBox>("transition_direction");
    direction->setCurrentIndex(1);
    emit direction->activated(1);
    EXPECT_EQ(transition.GetData().m_direction, 1);
    EXPECT_EQ(UndoLabel(), "Change Transition Direction");
    auto* length = Child<QSpinBox>("transition_thisDuration");
    length->setValue(9);
    emit length->editingFinished();
    EXPECT_EQ(transition.GetData().m_thisDuration, 9);
    EXPECT_EQ(UndoLabel(), "Change Transition Length");
    Child<UI_ColorLabel>("transition_colour")->SetColor(QColor(10, 20, 30, 40));
    emit Child<UI_ColorLabel>("transition_colour")->ColorChanged(QColor(10, 20, 30, 40));
    EXPECT_EQ(UndoLabel(), "Change Transition Colour");
    // Element 3 is the alpha, the fourth argument of the QColor above.
    EXPECT_EQ(transition.GetData().m_colour[3], 40);
    const QByteArray last = Record(transition);

    // Takes back the colour, the length and the direction, in that order.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Record(transition), wipe);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Record(transition), before);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Record(transition), last);
}

// The history holds the edit and then the deletion, and both are undone. A command that kept a
// pointer to the first scene object would write to one that is gone, so the scene has to be found
// again by its id.
TEST_F(TransitionEditorTest, a_transition_change_undone_after_its_scene_came_back_reaches_the_scene_that_is_there)
{
    Open({24, 24});
    Select(2);
    // The id is taken while the scene exists, because it is what still names the scene after
    // deletion and return.
    const AS_DopeSheetId id = Scene(1)->GetId();
    auto* blank = Child<QSpinBox>("transition_blank");
    blank->setValue(30);
    emit blank->editingFinished();
    ASSERT_EQ(Scene(1)->GetTransition().GetData().m_blankDuration, 30);
    DC_DeleteSceneCommand erase(project.get(), id, true, nullptr);
    ASSERT_TRUE(Undo().ExecuteBorrowed(erase, UT_String("Delete Scene")));
    ASSERT_TRUE(Undo().Undo()); // the scene comes back as a new object
    ASSERT_TRUE(Undo().Undo());
    // 12 is the blank duration from before the edit to 30.
    EXPECT_EQ(project->GetDopeSheet(id)->GetTransition().GetData().m_blankDuration, 12);
}

TEST_F(TransitionEditorTest, a_scene_name_must_be_new_and_not_empty_and_the_colour_has_its_own_label)
{
    Open({24, 24});
    SelectScene(0);
    EXPECT_EQ(Child<QStackedWidget>("editor")->currentIndex(), 1);
    auto* name = Child<QLineEdit>("scene_name");
    EXPECT_EQ(name->text(), "Scene-1");
    const std::size_t steps = Undo().GetUndoCount();
    // An empty name, the name of the other scene and the scene's own name all leave "Scene-1" in
    // the field and add no undo step.
    for (const char* typed : {"", "Scene-2", "Scene-1"}) {
        name->setText(typed);
        emit name->editingFinished();
        EXPECT_EQ(name->text(), "Scene-1") << typed;
        EXPECT_EQ(Undo().GetUndoCount(), steps);
    }
    name->setText("Opening");
    emit name->editingFinished();
    EXPECT_EQ(Scene(0)->GetName().ToQString(), "Opening");
    EXPECT_EQ(UndoLabel(), "Change Scene Name");
    auto* colour = Child<UI_ColorLabel>("scene_bg");
    colour->SetColor(QColor(1, 2, 3));
    emit colour->ColorChanged(QColor(1, 2, 3));
    EXPECT_EQ(UndoLabel(), "Change Scene Background Colour");
    EXPECT_EQ(Scene(0)->GetBackgroundColor().b, 3);
    // The colour edit must not bring back the old name.
    EXPECT_EQ(Scene(0)->GetName().ToQString(), "Opening");
}

// The scenes have 24, 0 and 5 frames. The last needs 6 + 6 + 2 = 14 and has 5, so it warns; a null
// scene warns as well.
TEST_F(TransitionEditorTest, a_scene_shorter_than_its_storyline_place_warns)
{
    Open({24, 0, 5});
    EXPECT_FALSE(SQ_SceneTransitionUICtrl::sceneHasWarnings(project.get(), Scene(0)));
    EXPECT_TRUE(SQ_SceneTransitionUICtrl::sceneHasWarnings(project.get(), Scene(1))) << "no frames";
    EXPECT_TRUE(SQ_SceneTransitionUICtrl::sceneHasWarnings(project.get(), Scene(2))) << "5 < 6 + 6 + 2";
    EXPECT_TRUE(SQ_SceneTransitionUICtrl::sceneHasWarnings(project.get(), nullptr));
    // The panel's label must agree with the static check above.
    SelectScene(2);
    EXPECT_TRUE(Shown("scene_tooShortLabel"));
    SelectScene(0);
    EXPECT_FALSE(Shown("scene_tooShortLabel"));
}
