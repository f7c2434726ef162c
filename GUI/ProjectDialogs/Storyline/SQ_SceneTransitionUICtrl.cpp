/*
 * Runs the form that edits a storyline transition, or a scene's name and colour. A selection
 * stores project, scene and index in Impl, picks the form's page and calls refresh, which copies
 * the model into the widgets and shows those that apply. In the other direction a widget's signal
 * runs a handler that copies the present settings, changes one and executes an undoable command.
 * sceneIndex tells the two modes apart: -1 means a transition. Widgets are filled with their
 * signals blocked, so that filling is not taken for an edit.
 */
#include "GUI/ProjectDialogs/Storyline/SQ_SceneTransitionUICtrl.h"

#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Commands/DC_SceneCommands.h"
#include "Service/Persistence/AS_StorylineSelectionData.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Command.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDial>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>

#include <map>
#include <string>

namespace {

using Data = AS_SceneTransition::Data;

UT_String CtrlTr(const char* text)
{
    return UT_String(QCoreApplication::translate("SQ_SceneTransitionUICtrl", text));
}

// Exchanges a transition's settings with those it holds. It keeps the
// scene's id, not the scene: the scene may be deleted (and the deletion
// kept on the undo list) before this runs; a scene that is gone changes
// nothing and gives no reverse.
class ChangeTransitionCommand : public UT_Command
{
public:
    // The project is borrowed and must outlive this command and the reverse made from it; the
    // settings are held by value.
    ChangeTransitionCommand(CAnimationSetObj* project, const AS_DopeSheetId& scene, const Data& data)
        : m_project(project)
        , m_scene(scene)
        , m_data(data)
    {}

    // Returns a new command with the previous settings. Running that one undoes this change, and
    // its own result redoes it.
    UT_Command* Execute() override
    {
        if (!m_project)
            return nullptr;
        AS_SceneTransition* transition = nullptr;
        // AS_NoDopeSheetId names the project's start transition, which belongs to no scene. Other
        // ids are looked up anew on each run.
        if (m_scene == AS_NoDopeSheetId) {
            transition = &m_project->GetStartTransition();
        } else if (CDopeSheetObj* scene = m_project->GetDopeSheet(m_scene)) {
            transition = &scene->GetTransition();
        }
        if (!transition)
            return nullptr;
        // Has to be copied before SetData overwrites the settings; it becomes the reverse command.
        const Data before = transition->GetData();
        transition->SetData(m_data);
        AS_DopeSheetUpdateData note;
        note.subject = AS_DopeSheetUpdateData::eSceneTransitionSubject;
        note.kind = AS_DopeSheetUpdateData::eTransitionChanged;
        note.scene = m_scene == AS_NoDopeSheetId ? nullptr : m_project->GetDopeSheet(m_scene);
        note.sceneId = m_scene;
        // Sent after the data is in place, so observers read the new state. Undo and redo announce
        // themselves too, being commands of this same class.
        m_project->GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, note);
        return new ChangeTransitionCommand(m_project, m_scene, before);
    }
    int GetSize() override { return 64; }

private:
    CAnimationSetObj* m_project;
    AS_DopeSheetId m_scene;
    Data m_data;
};

// 0 to 359; a negative angle counts back from 359.
int InRange(int n)
{
    // For -90: 359 - 89 = 270. For -360: 359 - 359 = 0. And 360 gives 0.
    return n < 0 ? 359 - ((-n - 1) % 360) : n % 360;
}

// C++ % keeps the sign of the left operand; adding m makes the result 0 to m - 1 for a positive m.
// Modulo(-60, 360) is 300.
int Modulo(int value, int m)
{
    return ((value % m) + m) % m;
}

} // namespace

// Holds the form's widgets and the current selection. The widgets belong to the form, and those it
// lacks stay null; project and scene are borrowed.
class SQ_SceneTransitionUICtrl::Impl
{
public:
    SQ_SceneTransitionUICtrl* ctrl;
    QComboBox* type = nullptr;
    QSpinBox* thisDuration = nullptr;
    UI_ColorLabel* colour = nullptr;
    QDial* angle = nullptr;
    QLineEdit* angleText = nullptr;
    QSpinBox* blank = nullptr;
    QSpinBox* thatDuration = nullptr;
    QSlider* size = nullptr;
    QComboBox* direction = nullptr;
    UI_ColorLabel* sceneColour = nullptr;
    QLineEdit* sceneName = nullptr;
    // By object name; a label the form lacks has no entry.
    std::map<std::string, QWidget*> labels;
    QWidget* panel;
    CAnimationSetObj* project = nullptr;
    CDopeSheetObj* scene = nullptr;
    // -1 while a transition is edited, otherwise the selected scene's index.
    int sceneIndex = -1;
    // 0 is the project's start transition, another number the transition kept by scene; -1 while a
    // scene is selected.
    int transitionNumber = 0;
    QStackedWidget* editor = nullptr;

    Impl(SQ_SceneTransitionUICtrl* owner, QWidget* widget)
        : ctrl(owner)
        , panel(widget)
    {
        // Without the editor nothing is looked up or connected, and refresh returns at once.
        editor = panel ? panel->findChild<QStackedWidget*>(QStringLiteral("editor")) : nullptr;
        if (!editor)
            return;
        // Takes the widget class from the field's own type; a widget with the right name but
        // another class gives null.
        const auto find = [this](auto*& field, const char* name) {
            field = editor->findChild<std::remove_reference_t<decltype(*field)>*>(QString::fromLatin1(name));
        };
        find(type, "transition_type");
        find(thisDuration, "transition_thisDuration");
        find(colour, "transition_colour");
        find(angle, "transition_angle");
        find(angleText, "transition_angleLE");
        find(blank, "transition_blank");
        find(thatDuration, "transition_thatDuration");
        find(size, "transition_size");
        find(direction, "transition_direction");
        find(sceneColour, "scene_bg");
        find(sceneName, "scene_name");
        // The scene_ prefix matters: updateWidgetsVisibility hides the labels without it when it
        // sets up the transition page.
        for (const char* name :
             {"transition_thisDuration_label", "transition_thatDuration_label", "transition_blank_label",
              "transition_angle_label", "transition_color_label", "transition_size_label",
              "transition_direction_label", "frames0", "frames1", "frames2", "degrees", "scene_tooShortLabel",
              "scene_tooShortPixmap"})
            if (auto* label = editor->findChild<QWidget*>(QString::fromLatin1(name)))
                labels[name] = label;
        // Filled in the order of transitionTypes(), because onTypeChanged and refresh translate
        // between position and type id through that same list.
        if (type) {
            for (const auto& [id, name] : AS_SceneTransition::transitionTypes())
                type->addItem(QCoreApplication::translate("Transitions", name.ToQString().toUtf8().constData()));
            // activated comes from the user's choice, not from setCurrentIndex.
            QObject::connect(type, QOverload<int>::of(&QComboBox::activated), ctrl,
                             &SQ_SceneTransitionUICtrl::onTypeChanged);
        }
        // editingFinished also comes when a field loses the focus unchanged, so the duration
        // handlers compare values before making a command.
        if (thisDuration)
            QObject::connect(thisDuration, &QSpinBox::editingFinished, ctrl,
                             &SQ_SceneTransitionUICtrl::onThisDurationChanged);
        if (colour)
            QObject::connect(colour, &UI_ColorLabel::ColorChanged, ctrl, &SQ_SceneTransitionUICtrl::onColourChanged);
        if (angle) {
            // Releasing the dial makes the undo step; valueChanged, sent while it turns, just
            // updates the number beside it.
            QObject::connect(angle, &QDial::sliderReleased, ctrl, &SQ_SceneTransitionUICtrl::onAngleDialFinished);
            QObject::connect(angle, &QDial::valueChanged, ctrl, &SQ_SceneTransitionUICtrl::onAngleDialChanged);
        }
        if (angleText)
            QObject::connect(angleText, &QLineEdit::editingFinished, ctrl,
                             &SQ_SceneTransitionUICtrl::onAngleLineEditChanged);
        if (blank)
            QObject::connect(blank, &QSpinBox::editingFinished, ctrl, &SQ_SceneTransitionUICtrl::onBlankDurationChanged);
        if (thatDuration)
            QObject::connect(thatDuration, &QSpinBox::editingFinished, ctrl,
                             &SQ_SceneTransitionUICtrl::onThatDurationChanged);
        if (size)
            QObject::connect(size, &QSlider::sliderReleased, ctrl, &SQ_SceneTransitionUICtrl::onSizeChanged);
        if (direction)
            QObject::connect(direction, QOverload<int>::of(&QComboBox::activated), ctrl,
                             &SQ_SceneTransitionUICtrl::onDirectionChanged);
        if (sceneColour)
            QObject::connect(sceneColour, &UI_ColorLabel::ColorChanged, ctrl,
                             &SQ_SceneTransitionUICtrl::onSceneColourChanged);
        if (sceneName)
            QObject::connect(sceneName, &QLineEdit::editingFinished, ctrl,
                             &SQ_SceneTransitionUICtrl::onSceneNameChanged);
    }

    // Falls back to the start transition when there is no scene; null only without a project.
    AS_SceneTransition* Current() const
    {
        if (!project)
            return nullptr;
        if (transitionNumber == 0 || !scene)
            return &project->GetStartTransition();
        return &scene->GetTransition();
    }
    // Edits of a transition apply only while one of a project is selected.
    bool EditingTransition() const { return project && sceneIndex == -1 && Current(); }
    bool EditingScene() const { return project && scene && sceneIndex != -1; }

    // Hidden scenes are passed over: with A and B visible and C hidden after them, B is the last.
    bool SceneIsLastVisible() const
    {
        if (!project || !scene)
            return false;
        CDopeSheetObj* last = nullptr;
        for (std::size_t i = 0; i < project->GetDopeSheetCount(); ++i)
            if (project->GetDopeSheetAt(i)->IsVisible())
                last = project->GetDopeSheetAt(i);
        return last == scene;
    }

    // Null widgets are skipped, so callers can list optional ones without testing them.
    void Show(std::initializer_list<QWidget*> widgets, bool visible = true)
    {
        for (QWidget* w : widgets)
            if (w)
                w->setVisible(visible);
    }
    QWidget* Label(const char* name) const
    {
        const auto it = labels.find(name);
        return it == labels.end() ? nullptr : it->second;
    }

    // The way all transition edits reach the undo list. update is passed as true when the change
    // alters which widgets apply.
    void changeCurrentTransitionData(const Data& data, const UT_String& label, bool update)
    {
        if (!EditingTransition())
            return;
        // Must make the same choice as Current(): the handler copied its data from there, and
        // another id would write those settings over a different transition.
        const AS_DopeSheetId id = transitionNumber == 0 || !scene ? AS_NoDopeSheetId : scene->GetId();
        ChangeTransitionCommand command(project, id, data);
        project->GetUndoRedoManager()->ExecuteBorrowed(command, label);
        if (update)
            ctrl->updateWidgetsVisibility();
    }
};

// The panel becomes the QObject parent and deletes the controller. Impl may already connect to it,
// since the QObject base is built before the members.
SQ_SceneTransitionUICtrl::SQ_SceneTransitionUICtrl(QWidget* panel)
    : QObject(panel)
    , m_impl(std::make_unique<Impl>(this, panel))
{}

// Defaulted here, where Impl is a complete type; unique_ptr could not delete it from the header.
SQ_SceneTransitionUICtrl::~SQ_SceneTransitionUICtrl() = default;

CAnimationSetObj* SQ_SceneTransitionUICtrl::Project() const
{
    return m_impl->project;
}

CDopeSheetObj* SQ_SceneTransitionUICtrl::Scene() const
{
    return m_impl->scene;
}

int SQ_SceneTransitionUICtrl::SceneIndex() const
{
    return m_impl->sceneIndex;
}

int SQ_SceneTransitionUICtrl::TransitionNumber() const
{
    return m_impl->transitionNumber;
}

AS_SceneTransition* SQ_SceneTransitionUICtrl::CurrentTransition() const
{
    return m_impl->Current();
}

// Compares the frames a scene has with the length the storyline gives it. A maximum of 23 makes 24
// frames, so a length of 30 warns and one of 24 does not. A scene without frames warns too, as
// does a null argument.
bool SQ_SceneTransitionUICtrl::sceneHasWarnings(const CAnimationSetObj* project, const CDopeSheetObj* scene)
{
    if (!project || !scene)
        return true;
    const int frames = scene->GetDSMaxRange() + 1;
    int length = 0;
    AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(project, scene, &length);
    return frames <= 0 || frames < length;
}

// Goes back to the start transition and drops the scene pointer, which may belong to the project
// being left.
void SQ_SceneTransitionUICtrl::connectTo(CAnimationSetObj* project)
{
    m_impl->project = project;
    m_impl->scene = nullptr;
    m_impl->sceneIndex = -1;
    m_impl->transitionNumber = 0;
    refresh();
}

// The selection is stored even if the panel is hidden and refresh does nothing; a later refresh,
// once it is visible, fills the widgets from what was stored.
void SQ_SceneTransitionUICtrl::onNewStorylineSelection(const AS_StorylineSelectionData& data)
{
    if (data.kind == AS_StorylineSelectionData::eScene)
        onSceneSelected(data.project, data.scene, data.index);
    else
        onTransitionSelected(data.project, data.scene, data.index);
    if (QUI_AppServices* app = QUI_AppServices::Get())
        app->RaisePropertyWindow();
}

// index must not be -1, as that value stands for a transition. transitionNumber is set to -1 so
// that it does not read as the start transition.
void SQ_SceneTransitionUICtrl::onSceneSelected(CAnimationSetObj* project, CDopeSheetObj* scene, int index)
{
    m_impl->project = project;
    m_impl->scene = scene;
    m_impl->sceneIndex = index;
    m_impl->transitionNumber = -1;
    if (m_impl->editor)
        m_impl->editor->setCurrentIndex(1);
    refresh();
}

// Index 0 means the start transition, whichever scene is passed; for other numbers scene is the
// one whose transition is edited.
void SQ_SceneTransitionUICtrl::onTransitionSelected(CAnimationSetObj* project, CDopeSheetObj* scene, int index)
{
    m_impl->project = project;
    m_impl->scene = scene;
    m_impl->sceneIndex = -1;
    m_impl->transitionNumber = index;
    if (m_impl->editor)
        m_impl->editor->setCurrentIndex(0);
    refresh();
}

void SQ_SceneTransitionUICtrl::onTransitionDoubleClicked(CAnimationSetObj* project, CDopeSheetObj* scene, int index)
{
    onTransitionSelected(project, scene, index);
}

void SQ_SceneTransitionUICtrl::refresh()
{
    Impl& d = *m_impl;
    // A hidden panel is refreshed when it shows; changing its widgets now
    // would only resize the window it waits in.
    if (!d.editor || (d.panel && !d.panel->isVisible()))
        return;
    if (!d.project) {
        d.editor->hide();
        return;
    }
    d.editor->show();
    if (d.sceneIndex == -1) {
        AS_SceneTransition* transition = d.Current();
        if (!transition)
            return;
        const Data& t = transition->GetData();
        // The fraction is dropped and the rest brought into 0 to 359. The dial shows it 90 higher
        // and the text field 270 higher, modulo 360: a stored 45 gives 135 on the dial and 315 in
        // the field.
        const int n = InRange(int(t.m_angle));
        if (d.direction) {
            // The choices depend on the type, so they are refilled each time; the selection is set
            // afterwards because clear() loses it.
            const QSignalBlocker quiet(d.direction);
            d.direction->clear();
            for (const UT_String& name :
                 AS_SceneTransition::directionListForType(AS_SceneTransition::eTransitionType(t.m_type)))
                d.direction->addItem(QCoreApplication::translate("Transitions", name.ToQString().toUtf8().constData()));
            d.direction->setCurrentIndex(t.m_direction != 0 ? 1 : 0);
        }
        if (d.angle) {
            // Without this, setValue would run onAngleDialChanged through valueChanged.
            const QSignalBlocker quiet(d.angle);
            d.angle->setValue(n + 90);
        }
        if (d.angleText) {
            const QSignalBlocker quiet(d.angleText);
            d.angleText->setText(QString::number((n + 270) % 360));
        }
        const std::pair<QSpinBox*, int> spins[] = {
            {d.blank, t.m_blankDuration}, {d.thatDuration, t.m_thatDuration}, {d.thisDuration, t.m_thisDuration}};
        for (const auto& [spin, value] : spins)
            if (spin) {
                const QSignalBlocker quiet(spin);
                spin->setValue(value);
            }
        if (d.colour) {
            const QSignalBlocker quiet(d.colour);
            d.colour->SetColor(QColor(t.m_colour[0], t.m_colour[1], t.m_colour[2], t.m_colour[3]));
        }
        if (d.size) {
            const QSignalBlocker quiet(d.size);
            d.size->setValue(t.m_size);
        }
        if (d.type) {
            const QSignalBlocker quiet(d.type);
            // A type id that is not in the list shows as the first entry.
            int position = 0;
            const auto& types = AS_SceneTransition::transitionTypes();
            for (std::size_t i = 0; i < types.size(); ++i)
                if (types[i].first == t.m_type)
                    position = int(i);
            d.type->setCurrentIndex(position);
        }
    } else if (d.scene) {
        if (d.sceneName) {
            const QSignalBlocker quiet(d.sceneName);
            d.sceneName->setText(d.scene->GetName().ToQString());
        }
        if (d.sceneColour) {
            const QSignalBlocker quiet(d.sceneColour);
            const VS_RGBA c = d.scene->GetBackgroundColor();
            d.sceneColour->SetColor(QColor(c.r, c.g, c.b, c.a));
        }
    }
    // Needed for both pages: it also sets the scene page's too-short warning.
    updateWidgetsVisibility();
}

// Hides the transition widgets, then shows those the type uses. The start transition and the one
// after the last visible scene have a scene on one side only, which changes the duration fields of
// a fade and adds the colour to other types.
void SQ_SceneTransitionUICtrl::updateWidgetsVisibility()
{
    Impl& d = *m_impl;
    if (!d.editor || !d.project || (d.panel && !d.panel->isVisible()))
        return;
    if (d.sceneIndex != -1) {
        const bool warn = sceneHasWarnings(d.project, d.scene);
        d.Show({d.Label("scene_tooShortLabel"), d.Label("scene_tooShortPixmap")}, warn);
        return;
    }
    AS_SceneTransition* transition = d.Current();
    if (!transition)
        return;
    // Hidden while its children change, so the form does not lay itself out at each step. A return
    // added between here and the final show() would leave the editor hidden.
    d.editor->hide();
    d.Show({d.thisDuration, d.colour, d.angle, d.angleText, d.blank, d.thatDuration, d.size, d.direction}, false);
    for (const auto& [name, label] : d.labels)
        if (name.rfind("scene_", 0) != 0)
            label->hide();
    auto* thisLabel = qobject_cast<QLabel*>(d.Label("transition_thisDuration_label"));
    // Put back first, as an earlier fade leaves it reading Left Duration.
    if (thisLabel)
        thisLabel->setText(QCoreApplication::translate("SQ_SceneTransitionUICtrl", "Duration"));
    const int type = transition->GetData().m_type;
    const bool atAnEnd = d.transitionNumber == 0 || d.SceneIsLastVisible();
    const auto showThis = [&] { d.Show({d.thisDuration, d.Label("transition_thisDuration_label"), d.Label("frames2")}); };
    switch (type) {
    case AS_SceneTransition::eFade:
        // A fade has up to three durations: left, blank and right. The start transition has no
        // scene before it, so the left one stays hidden; after the last visible scene nothing
        // follows, so the right one does.
        d.Show({d.blank, d.Label("transition_blank_label"), d.Label("frames0")});
        if (d.transitionNumber != 0)
            showThis();
        if (!d.SceneIsLastVisible())
            d.Show({d.thatDuration, d.Label("transition_thatDuration_label"), d.Label("frames1")});
        if (thisLabel)
            thisLabel->setText(QCoreApplication::translate("SQ_SceneTransitionUICtrl", "Left Duration"));
        d.Show({d.colour, d.Label("transition_color_label")});
        break;
    case AS_SceneTransition::eWipe:
    case AS_SceneTransition::eSlide:
    case AS_SceneTransition::eClockWipe:
        // A slide has an angle but no direction.
        if (type != AS_SceneTransition::eSlide)
            d.Show({d.direction, d.Label("transition_direction_label")});
        d.Show({d.Label("transition_angle_label"), d.angle, d.angleText, d.Label("degrees")});
        showThis();
        break;
    case AS_SceneTransition::eChecker:
        showThis();
        d.Show({d.size, d.Label("transition_size_label")});
        break;
    case AS_SceneTransition::eCrossDissolve:
        showThis();
        break;
    default:
        break;
    }
    // At either end there is no scene on one side, so these types offer a colour there. A fade has
    // shown its colour already.
    if (type != AS_SceneTransition::eNoTransition && type != AS_SceneTransition::eFade && atAnEnd)
        d.Show({d.colour, d.Label("transition_color_label")});
    d.editor->show();
}

void SQ_SceneTransitionUICtrl::onTypeChanged()
{
    Impl& d = *m_impl;
    if (!d.EditingTransition() || !d.type)
        return;
    // A copy of the present settings, so the command replaces the type and carries the others over
    // unchanged.
    Data data = d.Current()->GetData();
    const auto& types = AS_SceneTransition::transitionTypes();
    const int at = d.type->currentIndex();
    // The box position is an index into transitionTypes(). With nothing selected it is -1, and the
    // type becomes 0.
    data.m_type = at >= 0 && at < int(types.size()) ? types[std::size_t(at)].first : 0;
    d.changeCurrentTransitionData(data, CtrlTr("Change Transition Type"), true);
    // The list of directions belongs to the type, so the widgets are filled again.
    refresh();
}

void SQ_SceneTransitionUICtrl::onThisDurationChanged()
{
    Impl& d = *m_impl;
    if (!d.EditingTransition() || !d.thisDuration)
        return;
    Data data = d.Current()->GetData();
    if (data.m_thisDuration == d.thisDuration->value())
        return; // leaving the field unchanged
    data.m_thisDuration = d.thisDuration->value();
    d.changeCurrentTransitionData(data, CtrlTr("Change Transition Length"), false);
}

void SQ_SceneTransitionUICtrl::onThatDurationChanged()
{
    Impl& d = *m_impl;
    if (!d.EditingTransition() || !d.thatDuration)
        return;
    Data data = d.Current()->GetData();
    if (data.m_thatDuration == d.thatDuration->value())
        return;
    data.m_thatDuration = d.thatDuration->value();
    d.changeCurrentTransitionData(data, CtrlTr("Change Transition Length"), false);
}

void SQ_SceneTransitionUICtrl::onBlankDurationChanged()
{
    Impl& d = *m_impl;
    if (!d.EditingTransition() || !d.blank)
        return;
    Data data = d.Current()->GetData();
    if (data.m_blankDuration == d.blank->value())
        return;
    data.m_blankDuration = d.blank->value();
    d.changeCurrentTransitionData(data, CtrlTr("Change Transition Length"), false);
}

void SQ_SceneTransitionUICtrl::onColourChanged()
{
    Impl& d = *m_impl;
    if (!d.EditingTransition() || !d.colour)
        return;
    Data data = d.Current()->GetData();
    const QColor c = d.colour->GetColor();
    // Alpha is kept here, unlike in the scene's background colour, which is packed from three
    // channels.
    data.m_colour[0] = std::uint8_t(c.red());
    data.m_colour[1] = std::uint8_t(c.green());
    data.m_colour[2] = std::uint8_t(c.blue());
    data.m_colour[3] = std::uint8_t(c.alpha());
    d.changeCurrentTransitionData(data, CtrlTr("Change Transition Colour"), false);
}

void SQ_SceneTransitionUICtrl::onAngleDialFinished()
{
    Impl& d = *m_impl;
    if (!d.EditingTransition() || !d.angle)
        return;
    Data data = d.Current()->GetData();
    // Takes off the 90 that refresh adds: 135 on the dial is stored as 45. A value below 90 is
    // stored negative, and InRange brings it back on reading: 30 stores -60, read as 300.
    data.m_angle = float(d.angle->value() - 90);
    d.changeCurrentTransitionData(data, CtrlTr("Change Transition Angle"), false);
}

// Keeps the text in step while the dial turns, without touching the model. For 30: 30 - 90 = -60,
// which becomes 300; 300 + 270 = 570, which becomes 210, the same number refresh gives for a
// stored -60.
void SQ_SceneTransitionUICtrl::onAngleDialChanged()
{
    Impl& d = *m_impl;
    if (!d.angle || !d.angleText)
        return;
    const QSignalBlocker quiet(d.angleText);
    d.angleText->setText(QString::number(Modulo(Modulo(d.angle->value() - 90, 360) + 270, 360)));
}

void SQ_SceneTransitionUICtrl::onAngleLineEditChanged()
{
    Impl& d = *m_impl;
    if (!d.EditingTransition() || !d.angleText)
        return;
    Data data = d.Current()->GetData();
    // Takes off the 270 that refresh adds: 315 typed is stored as 45, and 100 gives -170, then
    // 190. Text that is not a number counts as 0 and is stored as 90.
    int angle = d.angleText->text().toInt() - 270;
    while (angle < 0)
        angle += 360;
    // Exactly 360 is let through; InRange reads it as 0.
    while (angle > 360)
        angle -= 360;
    data.m_angle = float(angle);
    d.changeCurrentTransitionData(data, CtrlTr("Change Transition Angle"), false);
    // Shows the angle brought into range and turns the dial to match: 700 typed is stored as 70
    // and shown as 340.
    refresh();
}

void SQ_SceneTransitionUICtrl::onSizeChanged()
{
    Impl& d = *m_impl;
    if (!d.EditingTransition() || !d.size)
        return;
    Data data = d.Current()->GetData();
    // The slider reports its release, not each step, so one drag makes one undo step.
    data.m_size = d.size->value();
    d.changeCurrentTransitionData(data, CtrlTr("Change Transition Size"), false);
}

void SQ_SceneTransitionUICtrl::onDirectionChanged()
{
    Impl& d = *m_impl;
    if (!d.EditingTransition() || !d.direction)
        return;
    Data data = d.Current()->GetData();
    // Position 1 is stored as 1; anything else, no selection included, as 0. refresh maps it back
    // the same way.
    data.m_direction = d.direction->currentIndex() == 1 ? 1 : 0;
    d.changeCurrentTransitionData(data, CtrlTr("Change Transition Direction"), false);
}

void SQ_SceneTransitionUICtrl::onSceneColourChanged()
{
    Impl& d = *m_impl;
    if (!d.EditingScene() || !d.sceneColour)
        return;
    const QColor c = d.sceneColour->GetColor();
    // Red is the low byte and alpha is left out: 10, 20, 30 gives 10 + 20 * 256 + 30 * 65536 =
    // 1971210.
    const unsigned long packed = unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16;
    // The command takes name and colour together, so the present name goes along unchanged.
    DC_ChangeSceneProperties command(d.project, d.scene->GetId(), d.scene->GetName(), packed);
    d.project->GetUndoRedoManager()->ExecuteBorrowed(command, CtrlTr("Change Scene Background Colour"));
}

void SQ_SceneTransitionUICtrl::onSceneNameChanged()
{
    Impl& d = *m_impl;
    if (!d.EditingScene() || !d.sceneName)
        return;
    const UT_String name(d.sceneName->text());
    if (name.empty() || !d.project->ValidateDopeSheetName(name)) {
        refresh(); // the old name back
        return;
    }
    const VS_RGBA c = d.scene->GetBackgroundColor();
    // The scene's present colour is packed again, so that renaming keeps it.
    const unsigned long packed = unsigned(c.r) | unsigned(c.g) << 8 | unsigned(c.b) << 16;
    DC_ChangeSceneProperties command(d.project, d.scene->GetId(), name, packed);
    d.project->GetUndoRedoManager()->ExecuteBorrowed(command, CtrlTr("Change Scene Name"));
}
