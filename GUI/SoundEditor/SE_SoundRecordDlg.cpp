/*
 * Drives a dialog that times a new voice recording to a movie. Recording and playback share one
 * pattern: a start sets m_recording or m_playing and locks the other buttons, and onStop clears
 * both flags and derives m_hasRecording from the samples the manager holds. The end of a playback
 * arrives as a custom event and takes the same stop path. onOK stops first, then saves the samples
 * to a file, and only after that removes the old sound and gives the file to the editor.
 */
#include "GUI/SoundEditor/SE_SoundRecordDlg.h"

#include "GUI/SoundEditor/SE_MoviePreview.h"
#include "GUI/SoundEditor/SE_SoundLevelEditorDlg.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/ST_SoundRecordManager.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Held in a function so that it is built on first use. An empty runner, the initial state, makes
// Exec fall back to the modal loop.
SE_SoundRecordDlg::Runner& RecorderRunner()
{
    static SE_SoundRecordDlg::Runner runner;
    return runner;
}

UT_String RecorderTr(const char* text)
{
    return UT_String(QCoreApplication::translate("SE_SoundRecordDlg", text));
}

} // namespace

void SE_SoundRecordDlg::SetRunner(Runner runner)
{
    RecorderRunner() = std::move(runner);
}

SE_SoundRecordDlg::SE_SoundRecordDlg(QWidget* parent, const DopeSheetLevelId& level, ST_SoundRecordManager* manager,
                                     SE_SimpleSoundLevelEditorDlg* editor, PL_FileSpec movie)
    : UI_DialogController(nullptr, "SE_SoundRecordDlg")
    , m_editor(editor)
    , m_manager(manager)
    , m_level(level)
    , m_movie(std::move(movie))
{
    LoadDialog("forms/SoundRecordDlg.ui", parent);
    // CustomizeWindowHint drops the default title bar hints, and since no close hint is listed,
    // the window asks for no close button.
    if (QDialog* dialog = GetDialog())
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::CustomizeWindowHint);
    Init();
}

SE_SoundRecordDlg::~SE_SoundRecordDlg()
{
    // startPlaying was handed this object, so an open stream is closed before the object goes.
    // Deleting the dialog then takes the preview with it, as the preview is its descendant.
    if (m_manager && (m_recording || m_playing))
        m_manager->closeStream();
    delete GetDialog();
}

QAbstractButton* SE_SoundRecordDlg::Button(const char* name) const
{
    QDialog* dialog = GetDialog();
    return dialog ? dialog->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
}

void SE_SoundRecordDlg::Enable(const char* name, bool on) const
{
    if (QAbstractButton* button = Button(name))
        button->setEnabled(on);
}

void SE_SoundRecordDlg::Check(const char* name, bool on) const
{
    if (QAbstractButton* button = Button(name)) {
        // setChecked would emit toggled; the blocker lets the code correct the button without that
        // looking like a user's action.
        const QSignalBlocker block(button);
        button->setChecked(on);
    }
}

bool SE_SoundRecordDlg::EditorHasSelection() const
{
    // m_editor is a QPointer, so this also turns false once the editor is destroyed. Delete relies
    // on that before it uses the editor.
    return m_editor && m_editor->HasSelection();
}

void SE_SoundRecordDlg::Init()
{
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    // Not named "holder": clang's QStringLiteral declares one in the same scope.
    if (auto* player = dialog->findChild<QWidget*>(QStringLiteral("videoPlayer"))) {
        auto* layout = new QVBoxLayout(player);
        layout->setContentsMargins(0, 0, 0, 0);
        m_preview = new SE_MoviePreview(player);
        layout->addWidget(m_preview);
    }
    // A missing placeholder or a failed load is reported but does not end the dialog, so later
    // steps test m_preview before they use it.
    const QString path = m_movie.IsValid() ? m_movie.GetFilePath().ToQString() : QString();
    if (!m_preview || !m_preview->Load(path))
        UT_MessageBox(UT_MessageHandler::MessageType(0), UT_String(),
                      RecorderTr("There was an error loading the preview. Please try again.\n[E1261]"));
    m_hasRecording = false;
    Enable("playButton", EditorHasSelection());
    Enable("cancelButton", EditorHasSelection());
    const std::pair<const char*, void (SE_SoundRecordDlg::*)()> buttons[] = {
        {"recordButton", &SE_SoundRecordDlg::onRecord},
        {"playButton", &SE_SoundRecordDlg::onPlay},
        {"quitButton", &SE_SoundRecordDlg::onOK},
        {"cancelButton", &SE_SoundRecordDlg::OnDelete},
    };
    for (const auto& [name, slot] : buttons)
        if (QAbstractButton* button = Button(name))
            connect(button, &QAbstractButton::clicked, this, slot);
    // Dismissing the dialog, for example with Escape, takes the same path as quitButton, so a
    // finished recording is still handed over and the movie file removed.
    connect(dialog, &QDialog::rejected, this, &SE_SoundRecordDlg::onOK);
}

int SE_SoundRecordDlg::Exec()
{
    if (!RecorderRunner())
        return UI_DialogController::Exec();
    // -1 marks that the dialog has set no result. If the runner returns 0 after the dialog set 1,
    // the 1 stands; the runner's value counts only while -1 is still there.
    SetResult(-1);
    const int result = RecorderRunner()(*this);
    if (Result() == -1)
        SetResult(result);
    return Result();
}

void SE_SoundRecordDlg::onRecord()
{
    if (m_playing || m_recording) {
        onStop();
        return;
    }
    // Once the old sound has been deleted the question is skipped. Declining also has to clear the
    // check mark that the click may have set.
    if (!m_soundDeleted && (EditorHasSelection() || m_hasRecording) &&
        !UT_AnnoyingQuestionMessage(RecorderTr("This will overwrite the current sound. Do you want to continue?"),
                                    RecorderTr("Yes"), RecorderTr("Cancel"))) {
        Check("recordButton", false);
        return;
    }
    // recordButton stays enabled, because pressing it again is how a recording is stopped.
    Enable("quitButton", false);
    Enable("playButton", false);
    Enable("cancelButton", false);
    m_recording = true;
    if (m_preview) {
        m_preview->Rewind();
        m_preview->Play();
    }
    // Without an input device nothing is recorded; stopping says so.
    if (m_manager)
        m_manager->startRecording();
}

void SE_SoundRecordDlg::onStop()
{
    // The stream is closed before the samples are looked at. Zero samples count as no recording:
    // the editor's own playback is then stopped, and Play depends on the editor's selection.
    if (m_manager)
        m_manager->closeStream();
    if (m_preview)
        m_preview->Stop();
    m_hasRecording = m_manager && !m_manager->getRecording().samples.empty();
    if (!m_hasRecording && m_editor)
        m_editor->OnPlayStopwave(false);
    Enable("playButton", m_hasRecording || EditorHasSelection());
    Enable("quitButton", true);
    Enable("cancelButton", true);
    Enable("recordButton", true);
    m_recording = false;
    m_playing = false;
    Check("recordButton", false);
    Check("playButton", false);
}

void SE_SoundRecordDlg::onPlay()
{
    if (m_playing || m_recording) {
        onStop();
        return;
    }
    if (m_preview) {
        m_preview->Rewind();
        m_preview->Play();
    }
    // Without a new recording the editor plays its own sound, and this object is registered first
    // so that the end can reach customEvent. If the manager cannot start, the preview already
    // running is stopped and m_playing stays false.
    if (!m_hasRecording) {
        if (m_editor) {
            m_editor->SetObjectToNotify(this);
            m_editor->OnRewindwave();
            m_editor->OnPlayStopwave(true);
        }
    } else if (!m_manager || !m_manager->startPlaying(this)) {
        if (m_preview)
            m_preview->Stop();
        Check("playButton", false);
        return;
    }
    Enable("quitButton", false);
    Enable("recordButton", false);
    Enable("cancelButton", false);
    m_playing = true;
}

void SE_SoundRecordDlg::customEvent(QEvent*)
{
    // The end of a playback, from the recording manager or the editor.
    if (Result() != 0)
        onStop();
}

void SE_SoundRecordDlg::OnDelete()
{
    if (UT_MessageBox(UT_MessageHandler::MessageType(2), UT_String(),
                      RecorderTr("This will delete the current sound. Do you want to continue?"), RecorderTr("Yes"),
                      RecorderTr("No")) != 1)
        return;
    if (m_manager)
        m_manager->Init();
    Delete();
    m_hasRecording = false;
    Enable("cancelButton", false);
    Enable("playButton", false);
}

void SE_SoundRecordDlg::Delete()
{
    // m_soundDeleted keeps this to one undo step: after a delete by button, quitting with a new
    // recording removes nothing more. It is set only once the command has run, so an early return
    // leaves a later call free to try again.
    if (!EditorHasSelection() || m_soundDeleted)
        return;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    if (!scene || !undo)
        return;
    // The clip the editor shows, wherever it starts.
    long frame = 0;
    try {
        SE_SoundLevelDlgData& model = m_editor->GetModel();
        frame = model.GetStartFrame(model.GetSelection());
    } catch (std::out_of_range const&) {
        frame = 0;
    }
    DC_RemoveSoundCommand remove(project, true, AS_GlobalCellIteratorObservable::GetInstance(), int(frame),
                                 scene->GetId(), m_level);
    undo->ExecuteBorrowed(remove, RecorderTr("Remove Sound"));
    m_soundDeleted = true;
}

void SE_SoundRecordDlg::onOK()
{
    onStop();
    bool recorded = false;
    if (m_hasRecording && m_manager) {
        // Saved before the old sound goes, so a failed save loses nothing.
        const int id = int(UT_Id().GetLowWord() & 0x7fffffffu);
        // Masking off the top bit keeps the id from turning negative: a low word of 0x80000005
        // gives 5.
        const QString path = m_manager->saveRecordingToFile(id);
        if (path.isEmpty()) {
            UT_ErrorMessage(RecorderTr("The recording could not be saved, so the sound was not changed."));
        } else if (m_editor) {
            Delete();
            m_editor->ImportRecordedFile(path);
            recorded = true;
        }
        // The file only carries the recording to the editor, so it is removed whether or not an
        // editor was there to import it.
        if (!path.isEmpty())
            QFile::remove(path);
        m_manager->Init();
        m_hasRecording = false;
    }
    // The movie file is used up by this dialog and goes on either outcome; onStop has already
    // stopped the preview that plays it.
    if (m_movie.IsValid())
        QFile::remove(m_movie.GetFilePath().ToQString());
    if (recorded)
        Accept();
    else
        Reject();
}
