#pragma once

// SE_SoundRecordDlg: records the voice of a sound element while a preview
// movie of the scene plays silently, so the voice can be timed to the
// picture. Record (pressed again: stop) replaces the element's sound, Play
// plays the new recording or the element's sound with the movie, Delete
// removes the element's sound as its own undo step, and Done hands the new
// recording to the simple editor, which becomes the element's clip when the
// caller commits the edit. Done without a new recording rejects.

#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "GUI/Widgets/UI_DialogController.h"

#include <QPointer>

#include <functional>

class QAbstractButton;
class SE_MoviePreview;
class SE_SimpleSoundLevelEditorDlg;
class ST_SoundRecordManager;

class SE_SoundRecordDlg : public UI_DialogController
{
    Q_OBJECT

public:
    SE_SoundRecordDlg(QWidget* parent, const DopeSheetLevelId& level, ST_SoundRecordManager* manager,
                      SE_SimpleSoundLevelEditorDlg* editor, PL_FileSpec movie);
    ~SE_SoundRecordDlg() override;

    // 1 when a new recording was handed to the editor.
    int Exec() override;
    // Runs in place of the modal loop when set (tests); it gets the dialog
    // and returns the result when the dialog gave none.
    using Runner = std::function<int(SE_SoundRecordDlg&)>;
    static void SetRunner(Runner runner);
    // What the recorders say when the system has no input to record from.
    static UT_String NoInputText();

    void Init();
    // Removes the element's sound once, as the undo step "Remove Sound".
    void Delete();

    bool HasRecording() const { return m_hasRecording; }
    bool IsRecording() const { return m_recording; }
    bool IsPlaying() const { return m_playing; }
    bool SoundDeleted() const { return m_soundDeleted; }
    SE_MoviePreview* GetPreview() const { return m_preview; }
    const ST_SoundRecordManager* GetRecordManager() const { return m_manager; }
    QAbstractButton* Button(const char* name) const;

public slots:
    void onRecord();
    void onStop();
    void onPlay();
    void onOK();
    void OnDelete();

protected:
    void customEvent(QEvent* event) override;

private:
    void Enable(const char* name, bool on) const;
    void Check(const char* name, bool on) const;
    bool EditorHasSelection() const;

    QPointer<SE_SimpleSoundLevelEditorDlg> m_editor;
    ST_SoundRecordManager* m_manager = nullptr;
    SE_MoviePreview* m_preview = nullptr;
    bool m_hasRecording = false;
    bool m_playing = false;
    bool m_recording = false;
    bool m_soundDeleted = false;
    DopeSheetLevelId m_level;
    PL_FileSpec m_movie;
};
