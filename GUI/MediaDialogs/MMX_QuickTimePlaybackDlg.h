#pragma once

// MMX_QuickTimePlaybackDlg: the modal player of a movie an export has just
// written: the movie window over a transport bar (play/stop, first, step
// back and forward, last, loop), a time slider, volume and mute for movies
// with sound, the export's size report in a read-only panel at the right
// edge, and the current and total times in the status bar.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QPointer>

#include <functional>

class MMX_QuickTimeWndInterf;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStatusBar;
class QTimer;
class QToolButton;

class MMX_QuickTimePlaybackDlg : public UI_DialogController
{
    Q_OBJECT

public:
    // Raises std::runtime_error when the file cannot be read at all
    // (missing or unreadable); a file the movie layer cannot decode plays
    // as an empty movie. The second flag is not used; an empty report is
    // no report. The window is titled `title` (what was played: a scene's
    // name), or the movie's file name without one.
    static void DoPlayBack(const PL_FileSpec& movie, bool autoPlay, bool, const UT_String* sizeReport,
                           QWidget* parent, const UT_String& title = UT_String());

    // Runs in place of the modal loop when set (tests); it gets the dialog.
    using Runner = std::function<void(MMX_QuickTimePlaybackDlg&)>;
    static void SetRunner(Runner runner);

    // The report is borrowed and must outlive the dialog.
    MMX_QuickTimePlaybackDlg(const PL_FileSpec& movie, bool autoPlay, const UT_String* sizeReport,
                             QWidget* parent, const UT_String& title = UT_String());
    ~MMX_QuickTimePlaybackDlg() override;

    const PL_FileSpec& Movie() const { return m_file; }
    MMX_QuickTimeWndInterf* MovieWindow() const { return m_movieWnd; }
    // The size-report panel, null until first shown.
    QPlainTextEdit* SizeReportPanel() const { return m_drawer; }

    // "hh:mm:ss.ss", hours as many digits as they need.
    static UT_String FormatTime(float seconds);

public slots:
    void onSldTimeValueChanged(int pValue);
    void onBtnPlay();
    void onBtnStop();
    void onBtnPlayStop(bool on);
    void onBtnGoToFirst();
    void onBtnRew();
    void onBtnFor();
    void onBtnGoToLast();
    void onBtnLoop();
    void onSldVolumeValueChanged(int value);
    void onChMutePressed();
    void onBtnShowSizeReportClicked();
    void onTimer();

private:
    void updateCurrentTime(float seconds);
    void updateBtnShowSizeReportText(bool show);
    void EnableNavigation(bool enable);

    PL_FileSpec m_file;
    bool m_autoPlay;
    MMX_QuickTimeWndInterf* m_movieWnd = nullptr;
    QPointer<QSlider> m_sldTime;
    QPointer<QToolButton> m_btnPlayStop;
    QPointer<QToolButton> m_btnGoToFirst;
    QPointer<QToolButton> m_btnRew;
    QPointer<QToolButton> m_btnFor;
    QPointer<QToolButton> m_btnGoToLast;
    QPointer<QToolButton> m_btnLoop;
    QPointer<QLabel> m_lVolume;
    QPointer<QSlider> m_sldVolume;
    QPointer<QCheckBox> m_chMute;
    QPointer<QPushButton> m_btnShowSizeReport;
    QPointer<QStatusBar> m_statusBar;
    QLabel* m_timeLabel = nullptr;
    QLabel* m_totalLabel = nullptr;
    QTimer* m_timer = nullptr;
    QPlainTextEdit* m_drawer = nullptr;
    const UT_String* m_sizeReport;
};
