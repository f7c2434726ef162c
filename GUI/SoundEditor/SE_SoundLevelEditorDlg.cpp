/*
 * Runs the sound element editor dialog: it loads the form, binds the widgets to a working model of
 * the clips, and plays either the whole element or the selected clip. Edits travel in a circle: a
 * slot passes the request to the model, the model reports change flags, and OnUpdateSoundData
 * brings views, fields and buttons back in line. SetPars starts it all, because the widgets can be
 * filled once the model is bound. Both kinds of playback share one player and one timer, with
 * m_levelPlaying telling the timer which pointer to move. The simple editor at the end reuses this
 * machinery for the first clip, with the level view hidden.
 */
#include "GUI/SoundEditor/SE_SoundLevelEditorDlg.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/SoundEditor/SE_ScrollerQt.h"
#include "GUI/SoundEditor/SE_SoundLevelView.h"
#include "GUI/SoundEditor/SE_WaveViews.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Sound/Engine/MMX_SoundBufferDataIterator.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleValidator>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace {

// A function-local static is built on first use, so SetRunner works even during static
// initialisation elsewhere. It starts out empty, which Exec takes as the sign to run the dialog
// normally.
SE_SoundLevelEditorDlg::Runner& EditorRunner()
{
    static SE_SoundLevelEditorDlg::Runner runner;
    return runner;
}

// Texts are looked up under the base editor's name, so the simple editor's button texts share that
// translation context.
QString EditorTr(const char* text)
{
    return QCoreApplication::translate("SE_SoundLevelEditorDlg", text);
}

// Index k holds the letter of mouth code k + 1: A is 1, G is 7, X is 8. The arrays of buttons,
// slots and large pictures use the same index.
const char kMouthLetters[] = "ABCDEFGX";

// Fills a field from the model with its signals blocked, so the new text is not taken for user
// input. A field the form lacks is skipped.
void SetText(QLineEdit* edit, QString const& text)
{
    if (!edit)
        return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}

} // namespace

SE_SoundLevelEditorDlg::SE_SoundLevelEditorDlg(QWidget* parent)
    : UI_DialogController(nullptr, "SE_SoundLevelEditorDlg")
    , m_model(std::make_unique<SE_SoundLevelDlgData>())
{
    // Must come before LoadDialog, because Init looks up two widgets of the loaded form as this
    // type.
    SE_ScrollerQt::RegisterWidget();
    LoadDialog("forms/SoundLevelEditorDlg.ui", parent);
    // CustomizeWindowHint turns off the default title bar controls, leaving the title and the
    // system menu named here.
    if (QDialog* dialog = GetDialog())
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::CustomizeWindowHint);
}

SE_SoundLevelEditorDlg::~SE_SoundLevelEditorDlg()
{
    // The timer stops before the player goes, and both before the widgets, so no tick can reach a
    // player or a view that is being torn down.
    if (m_timer)
        m_timer->stop();
    m_player.reset();
    // The views leave the model before it goes; the dialog's own teardown
    // is not ours to watch.
    if (QDialog* dialog = GetDialog()) {
        dialog->removeEventFilter(this);
        delete dialog;
    }
    m_levelView = nullptr;
    m_waveView = nullptr;
}

// The runner is shared by all editors of the process, not kept per dialog. Passing an empty one
// brings back the normal modal run.
void SE_SoundLevelEditorDlg::SetRunner(Runner runner)
{
    EditorRunner() = std::move(runner);
}

// The result is null both when no dialog was loaded and when the form has no widget of that name,
// so callers need one test for the two cases.
QWidget* SE_SoundLevelEditorDlg::FindWidget(const char* name) const
{
    QDialog* dialog = GetDialog();
    return dialog ? dialog->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
}

// Runs the body of a slot and drops std::out_of_range, which the model's per-clip reads throw for
// an index past the list. Other exceptions pass through. Whatever the body did before the throw
// stays done and the rest is skipped, so steps that belong together must allow for that.
void SE_SoundLevelEditorDlg::Guard(std::function<void()> const& body)
{
    try {
        body();
    } catch (std::out_of_range const&) {
        // A clip index that is no longer there: nothing to do.
    }
}

int SE_SoundLevelEditorDlg::Exec()
{
    if (EditorRunner()) {
        // The -1 marks the result as not yet set. If the runner closes the dialog itself and so
        // sets a result, that result stands; if it is still -1 afterwards, the runner's return
        // value is used.
        SetResult(-1);
        const int result = EditorRunner()(*this);
        if (Result() == -1)
            SetResult(result);
        return Result();
    }
    return UI_DialogController::Exec();
}

// The first call counts and later ones are ignored, since a second Init would connect each signal
// twice and create a second pair of views. The list and the flag are bound by pointer and stay the
// caller's, so they must outlive their use here. The model is bound before Init because Init
// already reads from it.
void SE_SoundLevelEditorDlg::SetPars(std::vector<AS_DopeSheetSoundCell>* clips, bool& streamed, long frameRate,
                                     unsigned long soundColour)
{
    if (m_bound)
        return;
    m_bound = true;
    m_model->SetPars(clips, &streamed, frameRate, soundColour);
    Init();
}

// Looks up the widgets by name and connects them, then has InitInterface create the views. A
// widget the form lacks leaves a null pointer, which is why the code tests each one before use;
// this lets differing forms share the class.
void SE_SoundLevelEditorDlg::Init()
{
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    m_levelScroller = Widget<SE_ScrollerQt>("levelScroller");
    m_waveScroller = Widget<SE_ScrollerQt>("bufferScroller");
    if (auto* bar = Widget<QScrollBar>("levelScrollBar"); bar && m_levelScroller)
        connect(bar, &QScrollBar::valueChanged, m_levelScroller, &SE_ScrollerQt::OnHScroll);
    if (auto* bar = Widget<QScrollBar>("bufferScrollBar"); bar && m_waveScroller)
        connect(bar, &QScrollBar::valueChanged, m_waveScroller, &SE_ScrollerQt::OnHScroll);
    if (m_levelScroller)
        m_levelScroller->Init(this, Widget<QScrollBar>("levelScrollBar"));
    if (m_waveScroller)
        m_waveScroller->Init(this, Widget<QScrollBar>("bufferScrollBar"));

    // Hangs a validator and a slot on a number field. The edit becomes the validator's parent and
    // deletes it. With editingFinished the slot runs when the entry is complete and acceptable,
    // not on each keystroke, so a half-typed number does not reach the model.
    auto field = [&](const char* name, QValidator* validator, void (SE_SoundLevelEditorDlg::*slot)()) {
        auto* edit = Widget<QLineEdit>(name);
        if (!edit)
            return edit;
        validator->setParent(edit);
        edit->setValidator(validator);
        connect(edit, &QLineEdit::editingFinished, this, slot);
        return edit;
    };
    auto times = [] {
        auto* v = new QDoubleValidator(0, DBL_MAX, 3, nullptr);
        // Standard notation refuses exponents, so 1.5 is accepted and 1e3 is not.
        v->setNotation(QDoubleValidator::StandardNotation);
        return v;
    };
    // A QIntValidator built without limits accepts the whole int range, so the slots must bring
    // the number into range themselves.
    m_startFrame = field("startFrameEdit", new QIntValidator(nullptr), &SE_SoundLevelEditorDlg::OnStartFrameChange);
    m_stopFrame = field("stopFrameEdit", new QIntValidator(nullptr), &SE_SoundLevelEditorDlg::OnStopFrameChange);
    m_startTime = field("startTimeEdit", times(), &SE_SoundLevelEditorDlg::OnStartTimeChange);
    m_stopTime = field("stopTimeEdit", times(), &SE_SoundLevelEditorDlg::OnStopTimeChange);
    m_loopCount = field("loopCountEdit", new QIntValidator(nullptr), &SE_SoundLevelEditorDlg::OnLoopingChange);

    // The form may offer a slider or a dial. QAbstractSlider is the base of both, so the rest of
    // the code need not know which it got.
    m_volume = Widget<QAbstractSlider>("soundVolume");
    if (!m_volume)
        m_volume = Widget<QAbstractSlider>("soundVolumeDial");
    if (m_volume)
        connect(m_volume, &QAbstractSlider::valueChanged, this, &SE_SoundLevelEditorDlg::SetBufferVolume);
    m_zoom = Widget<QAbstractSlider>("zoomSlider");
    if (m_zoom)
        connect(m_zoom, &QAbstractSlider::valueChanged, this, &SE_SoundLevelEditorDlg::zoomChanged);

    // Buttons with a plain click. The two play buttons are wired apart from these because their
    // slots need the new checked state.
    const std::pair<const char*, void (SE_SoundLevelEditorDlg::*)()> clicks[] = {
        {"rewindLevel", &SE_SoundLevelEditorDlg::OnRewindlevel},
        {"prevFrameLevel", &SE_SoundLevelEditorDlg::OnPrevFramelevel},
        {"nextFrameLevel", &SE_SoundLevelEditorDlg::OnNextFramelevel},
        {"gotoendLevel", &SE_SoundLevelEditorDlg::OnGotoEndlevel},
        {"rewindWave", &SE_SoundLevelEditorDlg::OnRewindwave},
        {"lipSyncButton", &SE_SoundLevelEditorDlg::OnLipSync},
        {"deleteButton", &SE_SoundLevelEditorDlg::OnDelete},
        {"importButton", &SE_SoundLevelEditorDlg::OnImport},
    };
    for (auto const& [name, slot] : clicks)
        if (auto* button = Widget<QAbstractButton>(name)) {
            if (auto* tool = qobject_cast<QToolButton*>(button))
                tool->setAutoRaise(true);
            connect(button, &QAbstractButton::clicked, this, slot);
        }
    if (auto* play = Widget<QAbstractButton>("playStopLevel")) {
        // Checkable and wired to toggled, so one button both starts and stops. Code that changes
        // the checked state itself has to block signals, or it would start or stop playback by
        // accident.
        play->setCheckable(true);
        if (auto* tool = qobject_cast<QToolButton*>(play))
            tool->setAutoRaise(true);
        connect(play, &QAbstractButton::toggled, this, &SE_SoundLevelEditorDlg::OnPlayStoplevel);
    }
    if (auto* play = Widget<QAbstractButton>("playStopWave")) {
        play->setCheckable(true);
        connect(play, &QAbstractButton::toggled, this, &SE_SoundLevelEditorDlg::OnPlayStopwave);
    }
    m_scrubbing = Widget<QCheckBox>("scrubbingCheckbox");
    if (m_scrubbing)
        connect(m_scrubbing, &QCheckBox::toggled, this, &SE_SoundLevelEditorDlg::OnEnableScrubbingClicked);
    m_streamed = Widget<QCheckBox>("streamed");
    if (m_streamed)
        connect(m_streamed, &QCheckBox::toggled, this, &SE_SoundLevelEditorDlg::OnStreamLevel);

    // The order must follow kMouthLetters, because the loop below pairs button, slot and large
    // picture by index.
    const std::array<void (SE_SoundLevelEditorDlg::*)(), 8> mouthSlots = {
        &SE_SoundLevelEditorDlg::OnLipsyncMouthA, &SE_SoundLevelEditorDlg::OnLipsyncMouthB,
        &SE_SoundLevelEditorDlg::OnLipsyncMouthC, &SE_SoundLevelEditorDlg::OnLipsyncMouthD,
        &SE_SoundLevelEditorDlg::OnLipsyncMouthE, &SE_SoundLevelEditorDlg::OnLipsyncMouthF,
        &SE_SoundLevelEditorDlg::OnLipsyncMouthG, &SE_SoundLevelEditorDlg::OnLipsyncMouthX};
    m_preview = Widget<QLabel>("lipsyncPreview");
    for (int k = 0; k < 8; ++k) {
        // For k = 0 this yields the button lipSyncA and the pictures MouthA_small.png and
        // MouthA_big.png.
        const QString letter = QChar(kMouthLetters[k]);
        m_mouths[std::size_t(k)] = Widget<QAbstractButton>(("lipSync" + letter).toLatin1().constData());
        if (QAbstractButton* button = m_mouths[std::size_t(k)]) {
            const QPixmap icon =
                RM_RenderResource::RM_LoadPixmap(UT_String(QStringLiteral("icons/LipSyncLib/Mouth%1_small.png").arg(letter)));
            if (!icon.isNull()) {
                button->setIcon(icon);
                button->setIconSize(icon.size());
            }
            connect(button, &QAbstractButton::clicked, this, mouthSlots[std::size_t(k)]);
        }
        // The large pictures are loaded just when there is a label to show them on.
        if (m_preview)
            m_bigMouths[std::size_t(k)] =
                RM_RenderResource::RM_LoadPixmap(UT_String(QStringLiteral("icons/LipSyncLib/Mouth%1_big.png").arg(letter)));
    }
    // Index 7 is the X mouth, which SetFramePointer also shows for a frame without lip sync.
    if (m_preview)
        m_preview->setPixmap(m_bigMouths[7]);
    m_userName = Widget<QLabel>("lipsyncUserName");
    m_currentFrame = Widget<QLabel>("currentFrame");
    m_soundName = Widget<QLabel>("soundName");
    m_soundProperties = Widget<QLabel>("soundProperties");
    // Return ends an edit in the number fields; with OK as the default button it would press OK as
    // well.
    if (UI_OKCancelButtons* buttons = InstallOKCancelButtons(UT_String("m_OKCancelButtons")))
        buttons->SetOKDefault(false);
    // Lets eventFilter see the dialog being hidden, which is where running playback is ended.
    dialog->installEventFilter(this);
    InitInterface();
}

// Creates the two views at the size of their scrollers and then sets the controls to the model's
// state. The views must exist before the model is observed and before the pointer is read.
void SE_SoundLevelEditorDlg::InitInterface()
{
    const SE_View::BoolRect all{true, true, true, true};
    if (m_levelScroller) {
        m_levelView = new SE_SoundLevelView(m_model.get(), m_levelScroller->height());
        m_levelView->ResizeViewTo(m_levelScroller->width(), m_levelScroller->height());
        m_levelView->CreateInit();
        m_levelView->SetBinding(all);
        m_levelScroller->InstallView(m_levelView);
    }
    if (m_waveScroller) {
        m_waveView = new SE_SingleWaveView(m_waveScroller->height());
        m_waveView->ResizeViewTo(m_waveScroller->width(), m_waveScroller->height());
        m_waveView->CreateInit();
        m_waveView->SetBinding(all);
        m_waveScroller->InstallView(m_waveView);
    }
    // From here on, model changes such as the zoom set below can come back through
    // OnUpdateSoundData, which expects the views to be in place.
    m_model->AddObserver(this);
    if (m_levelView)
        m_levelView->SetController(this);
    SetFramePointer();
    if (m_zoom)
        m_zoom->setValue(33);
    // Called directly as well, because setValue emits nothing when the slider already stands at
    // 33, and there may be no slider. Either way the model ends up being asked for a zoom of 0.33.
    zoomChanged(33);
    // The box takes over the model's state with signals blocked, so opening the editor does not
    // write it back. Without a box the user could not turn scrubbing on, so it is switched on
    // here.
    if (m_scrubbing) {
        const QSignalBlocker block(m_scrubbing);
        m_scrubbing->setChecked(m_model->ScrubbingEnabled());
    } else {
        m_model->SetScrubbing(true);
    }
    if (m_streamed) {
        const QSignalBlocker block(m_streamed);
        m_streamed->setChecked(m_model->Streamed());
    }
    UpdateInfo();
}

// Maps change flags to the work they call for. Views update their layout first and are then
// refreshed, and the fields and buttons follow. For eLooping alone, both views are updated and
// refreshed, the playback range is extended, and the fields, frame pointer and buttons are
// renewed. For eEnvelope alone, just the wave view is redrawn, and eRange alone changes nothing
// here. A new flag has to be added to each mask it concerns.
void SE_SoundLevelEditorDlg::OnUpdateSoundData(SE_UpdateData const& data)
{
    Guard([&] {
        const unsigned f = data.m_flags;
        using U = SE_UpdateData;
        auto any = [f](unsigned bits) { return (f & bits) != 0; };
        if (m_levelView) {
            if (any(U::eClipList | U::eFrames))
                m_levelView->ReInitDisplay();
            if (any(U::eLooping | U::eZoom))
                m_levelView->UpdateDisplay();
            if (any(U::eLooping | U::eClipList))
                m_levelView->ExtendPlaybackRange();
        }
        if (m_waveView) {
            if (any(U::eTimes | U::eLooping | U::eZoom))
                m_waveView->UpdateDisplay();
            if (any(U::eTimes))
                m_waveView->ResetPlayBackPointer();
        }
        if (m_levelView && any(U::eSelection | U::eTimes | U::eClipList | U::eFrames | U::eLooping | U::eZoom))
            m_levelView->Refresh(true);
        if (m_waveView &&
            any(U::eSelection | U::eTimes | U::eClipList | U::eFrames | U::eLooping | U::eEnvelope | U::eZoom))
            m_waveView->Refresh(true);
        // The selection flag is left out of this mask because SetWaveForWaveView, which handles it
        // below, ends with UpdateInfo itself.
        if (any(U::eTimes | U::eFrames | U::eLooping))
            UpdateInfo();
        if (any(U::eTimes | U::eClipList | U::eFrames | U::eLooping))
            SetFramePointer();
        if (any(U::eSelection))
            SetWaveForWaveView();
        if (any(U::eSelection | U::eTimes | U::eClipList | U::eFrames | U::eLooping))
            EnableDisableButtons();
    });
}

// Points the wave view at the selected clip and puts its pointer back to 0. The index is checked
// at both ends; without a valid clip the view gets null display data, so it does not go on reading
// a clip that was removed.
void SE_SoundLevelEditorDlg::SetWaveForWaveView()
{
    const int sel = m_model->GetSelection();
    if (m_waveView) {
        if (sel >= 0 && sel < m_model->GetNbOfBuffer()) {
            m_waveView->SetDisplayData(m_model.get());
            m_waveView->SetPlaybackPointer(0, SE_SingleWaveView::PointerScrollReveal);
        } else {
            m_waveView->SetDisplayData(nullptr);
        }
        m_waveView->UpdateDisplay();
        m_waveView->Refresh(true);
    }
    if (m_levelView) {
        m_levelView->UpdateDisplay();
        m_levelView->Refresh(true);
    }
    UpdateInfo();
}

// The 'f' format writes plain decimals, never an exponent, which the validator of these fields
// would refuse.
void SE_SoundLevelEditorDlg::SetStartAndStopTime(float start, float stop)
{
    SetText(m_startTime, QString::number(double(start), 'f', TimeDecimals()));
    SetText(m_stopTime, QString::number(double(stop), 'f', TimeDecimals()));
}

// Shows the selected clip in the user's units; the change slots convert back the other way, so the
// two sides must be altered together. It is called again after model changes, so the fields show
// what was stored rather than what was typed.
void SE_SoundLevelEditorDlg::UpdateInfo()
{
    const int sel = m_model->GetSelection();
    const bool valid = sel >= 0 && sel < m_model->GetNbOfBuffer();
    for (QLineEdit* edit : {m_startFrame, m_stopFrame, m_startTime, m_stopTime, m_loopCount})
        if (edit)
            edit->setEnabled(valid);
    SE_SoundData::SoundFormat format;
    // A valid clip whose format cannot be read gets the neutral texts below, but its fields stay
    // enabled, since that depends on the selection alone.
    if (valid && m_model->GetSoundFormat(sel, format)) {
        SetStartAndStopTime(m_model->GetStartTime(sel), m_model->GetStopTime(sel));
        // The model counts frames from 0 and the dialog from 1: a clip starting at frame 0 shows
        // 1.
        SetText(m_startFrame, QString::number(m_model->GetStartFrame(sel) + 1));
        SetText(m_stopFrame, QString::number(m_model->GetStopFrame(sel) + 1));
        const long loops = m_model->GetLooping(sel);
        // A count of 1, a single pass, is shown as 0; other counts are shown as they are, so 3
        // stays 3.
        SetText(m_loopCount, QString::number(loops == 1 ? 0 : loops));
        UT_String name;
        m_model->GetFileName(sel, name);
        if (m_soundName)
            m_soundName->setText(name.ToQString());
        // The rate is shown in thousands, 22050 as 22.050. A channel count other than 1 reads as
        // stereo.
        if (m_soundProperties)
            m_soundProperties->setText(QStringList{QString::asprintf("%.3f Sec", double(format.duration)),
                                                   QString::asprintf("%.3f Khz", double(format.sampleRate) / 1000.0),
                                                   QString::asprintf("%d Bits", int(format.bitsPerSample)),
                                                   format.channels == 1 ? QStringLiteral("Mono")
                                                                        : QStringLiteral("Stereo")}
                                           .join(QLatin1Char(' ')));
        if (m_volume) {
            const QSignalBlocker block(m_volume);
            // Volume 1.0 sits at 0 and each slider step is 0.02, so 1.5 gives 25. Signals are
            // blocked because the rounded step would otherwise be written back: 1.013 rounds to
            // step 1, which SetBufferVolume would store as 1.02.
            m_volume->setValue(int(std::lround((m_model->GetVolume(sel) - 1.0f) * 50.0f)));
        }
        return;
    }
    // Neutral values for no usable clip: frame 1, zero times, no loops, and slider position 0,
    // which stands for volume 1.0.
    SetStartAndStopTime(0, 0);
    SetText(m_startFrame, QStringLiteral("1"));
    SetText(m_stopFrame, QStringLiteral("1"));
    SetText(m_loopCount, QStringLiteral("0"));
    if (m_soundName)
        m_soundName->clear();
    if (m_soundProperties)
        m_soundProperties->setText(QStringLiteral("   "));
    if (m_volume) {
        const QSignalBlocker block(m_volume);
        m_volume->setValue(0);
    }
}

// The playback pointer of the level view, counted from 1, or 1 without a view. Model calls that
// take a frame count from 0, hence the Pointer() - 1 at the callers.
int SE_SoundLevelEditorDlg::Pointer() const
{
    return m_levelView ? m_levelView->GetPlaybackPointer() : 1;
}

// Renews what depends on the pointer's frame: the number, the lip sync name, letter and picture,
// the mouth buttons and, through EnableDisableButtons, the import button. Call it after the
// pointer moves or after the clips or mouth codes under it change.
void SE_SoundLevelEditorDlg::SetFramePointer()
{
    Guard([&] {
        const int p = Pointer();
        if (m_currentFrame)
            m_currentFrame->setText(QString::number(p));
        UT_String name;
        int code = 0;
        // Both calls must succeed, since GetLipSyncInfo sets nothing for a frame no clip covers.
        // On failure name and code are not used.
        const bool lip = m_model->LipSyncExistAtFrame(p - 1) && m_model->GetLipSyncInfo(p - 1, name, code);
        if (lip) {
            // Code 2 gives B. Code 8 needs its own case, as counting on from A would give H
            // instead of X.
            const QChar letter = code == 8 ? QLatin1Char('X') : QChar('A' + code - 1);
            if (m_userName)
                m_userName->setText(name.ToQString() + QLatin1Char('(') + letter + QLatin1Char(')'));
            // A code outside 1 to 8 falls back to the X picture, which keeps the index inside the
            // array.
            if (m_preview)
                m_preview->setPixmap(m_bigMouths[std::size_t(code >= 1 && code <= 8 ? code - 1 : 7)]);
        } else {
            if (m_userName)
                m_userName->clear();
            if (m_preview)
                m_preview->setPixmap(m_bigMouths[7]);
        }
        // A mouth can be chosen just where lip sync exists, because SetMouth changes a frame's
        // code and does not create lip sync.
        for (QAbstractButton* mouth : m_mouths)
            if (mouth)
                mouth->setEnabled(lip);
        EnableDisableButtons();
    });
}

void SE_SoundLevelEditorDlg::EnableDisableButtons()
{
    const bool selected = m_model->GetSelection() >= 0;
    if (auto* b = Widget<QAbstractButton>("lipSyncButton"))
        b->setEnabled(selected);
    if (auto* b = Widget<QAbstractButton>("deleteButton"))
        b->setEnabled(selected);
    // Importing depends on the frame under the pointer, not on the selection: the model accepts a
    // sound where no clip covers the frame.
    if (auto* b = Widget<QAbstractButton>("importButton"))
        b->setEnabled(m_model->InsertIsOK(Pointer() - 1));
}

void SE_SoundLevelEditorDlg::OnStartTimeChange()
{
    Guard([&] {
        const int sel = m_model->GetSelection();
        if (sel < 0 || !m_startTime)
            return;
        // Negative entries become 0, and so does text that is not a number, because toFloat
        // returns 0 for it. The model may still adjust the request to what the clip allows.
        m_model->SetStartTime(sel, std::max(0.0f, m_startTime->text().toFloat()));
    });
}

void SE_SoundLevelEditorDlg::OnStopTimeChange()
{
    Guard([&] {
        const int sel = m_model->GetSelection();
        if (sel < 0 || !m_stopTime)
            return;
        m_model->SetStopTime(sel, std::max(0.0f, m_stopTime->text().toFloat()));
    });
}

void SE_SoundLevelEditorDlg::OnStartFrameChange()
{
    Guard([&] {
        const int sel = m_model->GetSelection();
        if (sel < 0 || !m_startFrame)
            return;
        const long n = m_startFrame->text().toLong();
        // Converts from counting at 1 to counting at 0 and caps the result at 32766: 10 becomes 9,
        // while 32767 and 40000 both become 32766.
        m_model->SetStartFrame(sel, n < 32768 ? n - 1 : 32766);
    });
}

void SE_SoundLevelEditorDlg::OnStopFrameChange()
{
    Guard([&] {
        const int sel = m_model->GetSelection();
        if (sel < 0 || !m_stopFrame)
            return;
        // Entries below 1 count as 1, so the lowest frame passed on is 0. The upper cap matches
        // the one for the start frame.
        const long n = std::max(1L, m_stopFrame->text().toLong());
        m_model->SetStopFrame(sel, n < 32768 ? n - 1 : 32766);
    });
}

void SE_SoundLevelEditorDlg::OnLoopingChange()
{
    Guard([&] {
        const int sel = m_model->GetSelection();
        if (sel < 0 || !m_loopCount)
            return;
        // The number goes to the model as typed, apart from negatives, which become 0.
        m_model->SetLooping(sel, std::max(0L, m_loopCount->text().toLong()));
    });
}

// The inverse of the conversion in UpdateInfo: -50 gives volume 0, 0 gives 1.0 and 50 gives 2.0.
void SE_SoundLevelEditorDlg::SetBufferVolume(int value)
{
    Guard([&] {
        const int sel = m_model->GetSelection();
        if (sel >= 0)
            m_model->SetVolume(sel, float(value) / 50.0f + 1.0f);
    });
}

// The slider counts in hundredths, so 33 asks the model for a zoom of 0.33.
void SE_SoundLevelEditorDlg::zoomChanged(int value)
{
    Guard([&] { m_model->SetZoomFactor(float(value) / 100.0f); });
}

void SE_SoundLevelEditorDlg::OnEnableScrubbingClicked(bool on)
{
    m_model->SetScrubbing(on);
}

void SE_SoundLevelEditorDlg::OnStreamLevel(bool on)
{
    m_model->SetStreamed(on);
}

// This slot and the three after it move the pointer by hand within the playback range. They do
// nothing while a player exists, because the timer is moving the pointer then.
void SE_SoundLevelEditorDlg::OnRewindlevel()
{
    if (m_player || !m_levelView)
        return;
    long s = 0, e = 0;
    m_model->GetPlaybackRangeSelection(s, e);
    m_levelView->SetPlaybackPointer(int(s), SE_SoundLevelView::PointerScrollReveal);
}

void SE_SoundLevelEditorDlg::OnGotoEndlevel()
{
    if (m_player || !m_levelView)
        return;
    long s = 0, e = 0;
    m_model->GetPlaybackRangeSelection(s, e);
    // The end of the range lies after its last frame, so a range from 1 to 25 puts the pointer on
    // 24.
    m_levelView->SetPlaybackPointer(int(e - 1), SE_SoundLevelView::PointerScrollReveal);
}

void SE_SoundLevelEditorDlg::OnPrevFramelevel()
{
    if (m_player || !m_levelView)
        return;
    long s = 0, e = 0;
    m_model->GetPlaybackRangeSelection(s, e);
    // The start of the range is the lower limit: with a range from 5, a pointer on 5 stays there,
    // and one on 2 jumps to 5.
    m_levelView->SetPlaybackPointer(int(std::max(s, long(Pointer() - 1))), SE_SoundLevelView::PointerScrollReveal);
}

void SE_SoundLevelEditorDlg::OnNextFramelevel()
{
    if (m_player || !m_levelView)
        return;
    long s = 0, e = 0;
    m_model->GetPlaybackRangeSelection(s, e);
    m_levelView->SetPlaybackPointer(int(std::min(e, long(Pointer() + 1))), SE_SoundLevelView::PointerScrollReveal);
}

void SE_SoundLevelEditorDlg::OnRewindwave()
{
    if (!m_player && m_waveView)
        m_waveView->SetPlaybackPointer(0, SE_SingleWaveView::PointerScrollReveal);
}

// Stores a mouth code for the frame under the pointer and leaves frames without lip sync alone. No
// update flag stands for lip sync, so the label and picture are renewed here by hand.
void SE_SoundLevelEditorDlg::SetMouth(int code)
{
    Guard([&] {
        const long frame = Pointer() - 1;
        if (m_model->LipSyncExistAtFrame(frame))
            m_model->SetLipSyncInfo(frame, code);
        SetFramePointer();
    });
}

void SE_SoundLevelEditorDlg::OnImport()
{
    Guard([&] {
        // The empty path makes the model ask for files. Afterwards the pointer's frame may be
        // covered, so its lip sync and the import button are read again.
        m_model->ImportSoundBuffer(Pointer() - 1, GetDialog(), QString());
        SetFramePointer();
        if (m_levelView)
            m_levelView->UpdateDisplay();
    });
}

void SE_SoundLevelEditorDlg::OnDelete()
{
    Guard([&] {
        const int sel = m_model->GetSelection();
        if (sel < 0)
            return;
        // Playback must end before the erase, because the player may be reading the buffer that
        // EraseSoundBuffer destroys.
        OnStopwave();
        m_model->EraseSoundBuffer(sel);
        SetFramePointer();
        if (m_levelView)
            m_levelView->UpdateDisplay();
    });
}

void SE_SoundLevelEditorDlg::OnLipSync()
{
    Guard([&] {
        const int sel = m_model->GetSelection();
        if (sel < 0)
            return;
        m_model->ComputeLipSync(sel, GetDialog());
        SetFramePointer();
    });
}

// Releases the player even when Stop throws. The timer, scrollers and buttons are left to the
// callers, which have to reset them too.
void SE_SoundLevelEditorDlg::StopPlayer()
{
    if (!m_player)
        return;
    try {
        m_player->Stop();
    } catch (std::exception const&) {
    }
    m_player.reset();
}

void SE_SoundLevelEditorDlg::OnPlayStopwave(bool on)
{
    // Without a selected clip the button springs back. Signals are blocked, as unchecking it would
    // call this slot again. OnPlaywave tests the selection itself and then does nothing.
    if (m_model->GetSelection() < 0)
        if (auto* b = Widget<QAbstractButton>("playStopWave")) {
            const QSignalBlocker block(b);
            b->setChecked(false);
        }
    if (on)
        OnPlaywave();
    else
        OnStopwave();
}

void SE_SoundLevelEditorDlg::OnPlaywave()
{
    Guard([&] {
        const int sel = m_model->GetSelection();
        if (m_player || sel < 0 || !m_waveView)
            return;
        try {
            auto* stream = new MMX_SoundBufferDataIterator(m_model->GetSoundBuffer(sel), -1);
            m_player.reset(MMX_SoundPlayer::CreateSoundPlayer(stream));
            // The pointer is a time in the sound, while the player counts from the clip's start:
            // pointer 3.0 with a start time of 2.0 gives an offset of 1.0 second.
            float offset = m_waveView->GetPlaybackPointer() - m_model->GetStartTime(sel);
            // A pointer before the clip's start, or one with fewer than six samples left after it,
            // would leave nothing useful to play, so playback begins at the start.
            if (offset < 0 || float(m_player->Stream().GetSampleCount()) < float(MMX_SoundPlayer::kRate) * offset + 6) {
                m_waveView->ResetPlayBackPointer();
                offset = 0;
            }
            m_player->Seek(offset);
            m_player->Play();
        } catch (std::exception const&) {
            // A player that cannot be created or started is dropped here, before the timer runs or
            // the scrollers and buttons change.
            m_player.reset();
            return;
        }
        // Set once playback has started; OnPlaybackTimer uses it to choose the pointer to move and
        // the clean-up to run.
        m_levelPlaying = false;
        if (m_levelScroller)
            m_levelScroller->EnableScroller(false);
        if (m_waveScroller)
            m_waveScroller->EnableScroller(false);
        // Whichever play slot runs first creates the timer, and both reuse it. Connecting it again
        // each time would run the tick handler several times per tick.
        if (!m_timer) {
            m_timer = new QTimer(this);
            connect(m_timer, &QTimer::timeout, this, &SE_SoundLevelEditorDlg::OnPlaybackTimer);
        }
        m_timer->start(50);
        SetSoundPlaying(true, false);
    });
}

void SE_SoundLevelEditorDlg::OnPlayStoplevel(bool on)
{
    if (on)
        OnPlaylevel();
    else
        OnStoplevel();
}

// Mixes the element's clips into one stream and plays it from the pointer to the end of the
// playback range. The player is built and started first, so a failure leaves the playing state
// untouched.
void SE_SoundLevelEditorDlg::OnPlaylevel()
{
    Guard([&] {
        if (m_player || !m_levelView)
            return;
        long s = 0, e = 0;
        m_model->GetPlaybackRangeSelection(s, e);
        // At least 1, because it is used as a divisor below.
        const float rate = float(std::max(1L, m_model->GetFrameRate()));
        try {
            auto* mixer = new MMX_SoundTrackDataIterator(true, 22050, 16, 2, int(m_model->GetFrameRate()));
            if (AS_SoundCol* clips = m_model->InitLevelPlayBack())
                mixer->AddBuffers(*clips);
            // A negative end is raised to 0 first, as the cast to unsigned would turn it into a
            // huge frame number.
            mixer->SetStopFrame(unsigned(std::max(0L, e)));
            m_player.reset(MMX_SoundPlayer::CreateSoundPlayer(mixer));
            int p = Pointer();
            // A pointer outside the frames before the range's end starts playback at the range's
            // start. With a range from 1 to 25, a pointer left on 25 starts again at 1.
            if (p <= 0 || p >= e) {
                m_levelView->SetPlaybackPointer(0, SE_SoundLevelView::PointerScrollReveal);
                p = int(s);
            }
            // Frame p begins (p - 1) / rate seconds into the element: at 12 frames per second,
            // frame 13 starts at 1.0 second.
            m_player->Seek(float(p - 1) / rate);
            m_player->Play();
        } catch (std::exception const&) {
            m_player.reset();
            return;
        }
        // Cleared for each run, as a flag left over from an earlier stop would keep the timer from
        // looping.
        m_stoppedByUser = false;
        m_levelPlaying = true;
        if (m_levelScroller)
            m_levelScroller->EnableScroller(false);
        if (m_waveScroller)
            m_waveScroller->EnableScroller(false);
        if (!m_timer) {
            m_timer = new QTimer(this);
            connect(m_timer, &QTimer::timeout, this, &SE_SoundLevelEditorDlg::OnPlaybackTimer);
        }
        m_timer->start(50);
        SetSoundPlaying(true, true);
    });
}

// Follows the sound on each tick. A play time of 0 or more moves the pointer, and a negative one
// is taken as the end of the stream, which leads to the loop or to the clean-up. A tick that finds
// no player stops the timer.
void SE_SoundLevelEditorDlg::OnPlaybackTimer()
{
    Guard([&] {
        if (!m_player) {
            if (m_timer)
                m_timer->stop();
            return;
        }
        const float t = m_player->GetCurrentPlayTime();
        if (m_levelPlaying) {
            long s = 0, e = 0;
            m_model->GetPlaybackRangeSelection(s, e);
            const float rate = float(std::max(1L, m_model->GetFrameRate()));
            if (t >= 0) {
                if (m_levelView)
                    m_levelView->SetPlaybackPointer(int(std::min(float(e), std::floor(rate * t) + 1)),
                                                    SE_SoundLevelView::PointerScrollPage);
                return;
            }
            auto* loop = Widget<QAbstractButton>("loopLevel");
            // Looping seeks back to the range's start on the same player, so the timer and the
            // disabled controls stay as they are. The loop button is itself disabled during
            // playback, so its state dates from before the start.
            if (loop && loop->isChecked() && !m_stoppedByUser) {
                if (m_levelView)
                    m_levelView->SetPlaybackPointer(0, SE_SoundLevelView::PointerScrollReveal);
                m_player->Seek(float(s - 1) / rate);
                m_player->Play();
                return;
            }
            if (m_timer)
                m_timer->stop();
            // A run that ends by itself leaves the pointer at the range's end; after a stop by the
            // user it stays where it was.
            if (!m_stoppedByUser && m_levelView)
                m_levelView->SetPlaybackPointer(int(e), SE_SoundLevelView::PointerScrollPage);
            StopPlayer();
            if (m_levelScroller)
                m_levelScroller->EnableScroller(true);
            if (m_waveScroller)
                m_waveScroller->EnableScroller(true);
            SetSoundPlaying(false, true);
            return;
        }
        const int sel = m_model->GetSelection();
        float end = 0;
        if (sel >= 0)
            end = m_model->GetStartTime(sel) +
                  (m_model->GetStopTime(sel) - m_model->GetStartTime(sel)) * float(m_model->GetLooping(sel));
        if (t >= 0) {
            if (m_waveView && sel >= 0)
                m_waveView->SetPlaybackPointer(std::min(end, m_model->GetStartTime(sel) + t),
                                               SE_SingleWaveView::PointerScrollPage);
            return;
        }
        if (m_timer)
            m_timer->stop();
        if (m_waveView && sel >= 0)
            m_waveView->SetPlaybackPointer(end, SE_SingleWaveView::PointerScrollPage);
        StopPlayer();
        if (m_levelScroller)
            m_levelScroller->EnableScroller(true);
        if (m_waveScroller)
            m_waveScroller->EnableScroller(true);
        SetSoundPlaying(false, false);
    });
}

void SE_SoundLevelEditorDlg::OnStoplevel()
{
    // Set before anything else, so the timer handler cannot treat this stop as a natural end and
    // loop.
    m_stoppedByUser = true;
    StopPlayer();
    if (SE_SoundPlayerManagerAbstract::m_impl)
        SE_SoundPlayerManagerAbstract::m_impl->PlayerStopAll();
    if (m_levelScroller)
        m_levelScroller->EnableScroller(true);
    if (m_waveScroller)
        m_waveScroller->EnableScroller(true);
    if (m_timer)
        m_timer->stop();
    SetSoundPlaying(false, true);
}

// Ends clip playback and frees the controls. It may be called when nothing is playing, as OnDelete
// does, since each step copes with that.
void SE_SoundLevelEditorDlg::OnStopwave()
{
    StopPlayer();
    if (m_levelScroller)
        m_levelScroller->EnableScroller(true);
    if (m_waveScroller)
        m_waveScroller->EnableScroller(true);
    if (m_timer)
        m_timer->stop();
    SetSoundPlaying(false, false);
    if (m_notify) {
        // The event is posted, not sent, so the receiver handles it after this call has returned,
        // and the queue owns and deletes it. Clearing m_notify makes this a single notice per
        // request.
        QCoreApplication::postEvent(m_notify, new QEvent(QEvent::Type(1000)));
        m_notify = nullptr;
    }
}

// Switches the controls between playing and idle. When playback ends, SetFramePointer decides on
// the mouth buttons by the current frame, instead of all of them coming back on. Release the
// player before calling this with false.
void SE_SoundLevelEditorDlg::SetSoundPlaying(bool playing, bool level)
{
    if (playing) {
        for (QAbstractButton* mouth : m_mouths)
            if (mouth)
                mouth->setEnabled(false);
    } else {
        SetFramePointer();
    }
    for (const char* name : {"playStopWave", "rewindWave", "rewindLevel", "prevFrameLevel", "playStopLevel",
                             "nextFrameLevel", "gotoendLevel", "loopLevel"})
        if (auto* b = Widget<QAbstractButton>(name))
            b->setEnabled(!playing);
    auto* wave = Widget<QAbstractButton>("playStopWave");
    auto* levelButton = Widget<QAbstractButton>("playStopLevel");
    if (!playing) {
        // Signals are blocked because unchecking would call the stop slots, which call this method
        // again.
        for (QAbstractButton* b : {wave, levelButton})
            if (b) {
                const QSignalBlocker block(b);
                b->setChecked(false);
            }
    } else if (QAbstractButton* running = level ? levelButton : wave) {
        // The running button was disabled with the others just above and is enabled again, as it
        // is the way to stop. Blocking keeps setChecked from starting playback a second time.
        const QSignalBlocker block(running);
        running->setEnabled(true);
        running->setChecked(true);
    }
    if (m_volume)
        m_volume->setEnabled(!playing);
}

bool SE_SoundLevelEditorDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: a dialog torn down by its parent still sends events
    // here, and asking for it then would look at half an object.
    if (event->type() == QEvent::Hide && watched == GetDialog()) {
        if (m_player && m_levelPlaying)
            OnStoplevel();
        if (m_model->GetSelection() < 0)
            if (auto* b = Widget<QAbstractButton>("playStopWave")) {
                const QSignalBlocker block(b);
                b->setChecked(false);
            }
        // Level playback has released its player by now, so a player still here belongs to the
        // selected clip.
        if (m_player)
            OnStopwave();
        // Returning true keeps the hide event from the dialog's own handling.
        return true;
    }
    return UI_DialogController::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

SE_SimpleSoundLevelEditorDlg::SE_SimpleSoundLevelEditorDlg(QWidget* parent)
    : SE_SoundLevelEditorDlg(parent)
{}

bool SE_SimpleSoundLevelEditorDlg::HasSelection() const
{
    return m_model->GetSelection() >= 0;
}

// Selects the first clip and tells the model how many seconds the wave view shows. The selection
// goes through the level view when there is one, so view and model agree. An empty list changes
// nothing, and a view without width leaves the earlier span in place.
void SE_SimpleSoundLevelEditorDlg::SelectFirstAndFitSpan()
{
    if (m_model->GetNbOfBuffer() == 0)
        return;
    if (m_levelView)
        m_levelView->SetSelection(0);
    else
        m_model->SetSelection(0);
    if (m_waveView) {
        const float seconds = m_waveView->GetNbOfSecondWidth();
        if (seconds > 0)
            m_model->SetVisibleSpan(seconds);
        m_waveView->UpdateDisplay();
        m_waveView->Refresh(true);
    }
}

void SE_SimpleSoundLevelEditorDlg::Init()
{
    // Looked up before the base Init, because that already reaches this class's
    // EnableDisableButtons, which uses the fit button.
    m_advancedFrame = Widget<QFrame>("advancedFrame");
    m_advancedButton = Widget<QPushButton>("advancedOptions_pushButton");
    m_fitButton = Widget<QPushButton>("fit_pushButton");
    SE_SoundLevelEditorDlg::Init();
    if (QDialog* dialog = GetDialog()) {
        const QFont lcd(QStringLiteral("LCD Normal"));
        for (QLabel* label : dialog->findChildren<QLabel*>())
            label->setFont(lcd);
        for (QGroupBox* box : dialog->findChildren<QGroupBox*>())
            box->setFont(lcd);
    }
    OnAdvancedClicked();
    if (m_fitButton)
        connect(m_fitButton, &QPushButton::clicked, this, &SE_SimpleSoundLevelEditorDlg::OnFitClicked);
    if (m_advancedButton)
        connect(m_advancedButton, &QPushButton::clicked, this, &SE_SimpleSoundLevelEditorDlg::OnAdvancedClicked);
    // The level view is hidden but kept, because the pointer and the selection still work through
    // it.
    if (m_levelScroller)
        m_levelScroller->hide();
    if (auto* bar = Widget<QScrollBar>("levelScrollBar"))
        bar->hide();
    if (m_zoom)
        m_zoom->setValue(0);
    // Called directly, since the slider may be missing or already at 0 and would then emit
    // nothing.
    zoomChanged(0);
    Guard([&] { SelectFirstAndFitSpan(); });
}

void SE_SimpleSoundLevelEditorDlg::InitInterface()
{
    SE_SoundLevelEditorDlg::InitInterface();
    // The base has just set the slider to 33, so this has to come after it.
    if (m_zoom)
        m_zoom->setValue(0);
}

void SE_SimpleSoundLevelEditorDlg::OnAdvancedClicked()
{
    // Without preferences the state lasts for the run.
    static int s_advancedMode = 0;
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    const int stored =
        prefs ? prefs->LoadUserPref(UT_String("General"), UT_String("AdvancedMode"), 0) : s_advancedMode;
    // Each call flips the state: a stored 0 shows the advanced frame and stores 1, and the next
    // call reads that 1, hides the frame and stores 0.
    const bool on = stored == 0;
    s_advancedMode = on ? 1 : 0;
    if (prefs)
        prefs->StoreUserPref(UT_String("General"), UT_String("AdvancedMode"), s_advancedMode);
    QDialog* dialog = GetDialog();
    if (m_advancedFrame)
        m_advancedFrame->setVisible(on);
    if (dialog) {
        const int h = on ? 388 : 320;
        // An equal minimum and maximum fix the height, while the width stays free.
        dialog->setMinimumHeight(h);
        dialog->setMaximumHeight(h);
        dialog->resize(dialog->width(), h);
    }
    if (m_advancedButton)
        m_advancedButton->setText(on ? EditorTr("Hide advanced options") : EditorTr("Show advanced options"));
}

void SE_SimpleSoundLevelEditorDlg::OnFitClicked()
{
    Guard([&] {
        const int sel = m_model->GetSelection();
        if (sel < 0 || !m_waveView)
            return;
        PR_Preferences* prefs = PR_Preferences::GetInstance();
        // The user's animation rate is preferred, with the model's rate as the fallback without
        // preferences.
        const float rate = float(prefs ? prefs->GetAnimFrameRate() : m_model->GetFrameRate());
        // The whole frames that fit the wave view: 12 frames per second over 5.5 seconds give 66.
        // A positive visible range caps this, so a range of 48 makes it 48.
        long n = long(std::floor(rate * m_waveView->GetNbOfSecondWidth()));
        const int visible = AS_GlobalCellIteratorObservable::GetInstance().GetMaxVisibleRange();
        if (visible > 0)
            n = std::min(n, long(visible));
        m_model->SetStopFrame(sel, n);
        m_model->SetStartFrame(sel, 0);
    });
}

void SE_SimpleSoundLevelEditorDlg::OnStopTimeChange()
{
    Guard([&] {
        const int sel = m_model->GetSelection();
        if (sel < 0 || !m_stopTime)
            return;
        // Unlike the base version this also caps the entry at the sound's length: 7 seconds typed
        // for a 5 second sound asks for 5.
        m_model->SetStopTime(sel, std::clamp(m_stopTime->text().toFloat(), 0.0f, m_model->GetDuration(sel)));
    });
}

void SE_SimpleSoundLevelEditorDlg::SetStartAndStopTime(float start, float stop)
{
    SE_SoundLevelEditorDlg::SetStartAndStopTime(start, stop);
}

// Replaces the base rule, which looks at the pointer's frame: here importing is possible while
// deleting is not, and fitting goes along with deleting. A form without a delete button counts as
// having deletion off, so import stays on.
void SE_SimpleSoundLevelEditorDlg::EnableDisableButtons()
{
    const bool selected = m_model->GetSelection() >= 0;
    auto* remove = Widget<QAbstractButton>("deleteButton");
    if (remove)
        remove->setEnabled(selected);
    const bool deleteOn = remove && remove->isEnabled();
    if (auto* b = Widget<QAbstractButton>("importButton"))
        b->setEnabled(!deleteOn);
    if (m_fitButton)
        m_fitButton->setEnabled(deleteOn);
}

void SE_SimpleSoundLevelEditorDlg::OnImport()
{
    SE_SoundLevelEditorDlg::OnImport();
    Guard([&] {
        // The list can still be empty after the import, for instance when no file was chosen.
        if (m_model->GetNbOfBuffer() == 0)
            return;
        SelectFirstAndFitSpan();
        // Selecting the clip can refill the stop frame field; its number is then passed through
        // the same path as a typed entry, with the same limits.
        OnStopFrameChange();
    });
}

// Replaces the selected clip by the given file and closes the dialog as accepted. The old clip
// goes first, so that its frames are free for the new one. Accept stands outside Guard and
// therefore also runs when a clip index turned out to be gone.
void SE_SimpleSoundLevelEditorDlg::ImportRecordedFile(QString path)
{
    Guard([&] {
        OnDelete();
        m_model->ImportSoundBuffer(Pointer() - 1, GetDialog(), path);
        SetFramePointer();
        if (m_levelView)
            m_levelView->UpdateDisplay();
        SelectFirstAndFitSpan();
    });
    Accept();
}
