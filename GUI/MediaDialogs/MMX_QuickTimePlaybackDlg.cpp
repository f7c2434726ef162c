/*
 * Runs a playback dialog for one movie file, with transport buttons, a time slider, volume and an
 * optional size report. DoPlayBack checks the file and then shows the dialog, whose constructor
 * wires up whichever widgets the form holds. The movie window does the playing and keeps the
 * position; a timer started by onBtnPlay copies that position to the slider and label and notices
 * when playing has ended. Signals of the slider and the play button are blocked while code sets
 * them, because their handlers would otherwise act as if the user had moved or clicked them.
 */
#include "GUI/MediaDialogs/MMX_QuickTimePlaybackDlg.h"

#include "GUI/MediaDialogs/MMX_QuickTimeWnd.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <stdexcept>

namespace {

// 25 updates a second while the movie plays.
constexpr int kTimerMs = 40;
// Serves both as the report panel's fixed width and as the amount the dialog grows or shrinks by,
// so the movie keeps its room.
constexpr int kDrawerWidth = 250;

// Free functions have no tr() of their own, so the dialog's translation context is named here.
QString PlaybackTr(const char* text)
{
    return QCoreApplication::translate("MMX_QuickTimePlaybackDlg", text);
}

// Empty by default, in which case DoPlayBack runs the dialog itself. A runner that has been set is
// called instead of Exec.
MMX_QuickTimePlaybackDlg::Runner& PlaybackRunner()
{
    static MMX_QuickTimePlaybackDlg::Runner runner;
    return runner;
}

// Gives null for a missing dialog or widget, so each use of the result has to be tested.
template <class T>
T* Child(QDialog* dialog, const char* name)
{
    return dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

void MMX_QuickTimePlaybackDlg::SetRunner(Runner runner)
{
    PlaybackRunner() = std::move(runner);
}

// Throws std::runtime_error before any dialog is made if the file is missing, empty or unreadable,
// so callers must be ready to catch it. The dialog keeps the sizeReport pointer and not the text,
// so the report has to live until this returns.
void MMX_QuickTimePlaybackDlg::DoPlayBack(const PL_FileSpec& movie, bool autoPlay, bool, const UT_String* sizeReport,
                                          QWidget* parent, const UT_String& title)
{
    const QFileInfo info(movie.GetFilePath().ToQString());
    // Opening the file is the real test of read access; the probe is closed again before the movie
    // window opens the same path.
    QFile probe(info.absoluteFilePath());
    if (!info.isFile() || info.size() == 0 || !probe.open(QIODevice::ReadOnly))
        throw std::runtime_error("the file is missing, empty or cannot be read.");
    probe.close();
    if (sizeReport && sizeReport->empty())
        sizeReport = nullptr;
    MMX_QuickTimePlaybackDlg dialog(movie, autoPlay, sizeReport, parent, title);
    if (PlaybackRunner())
        PlaybackRunner()(dialog);
    else
        dialog.Exec();
}

UT_String MMX_QuickTimePlaybackDlg::FormatTime(float seconds)
{
    // Rounded to hundredths before the fields are taken, so that 59.999 s
    // reads one minute.
    const long long hundredths = std::llround(std::max(0.0, double(seconds)) * 100.0);
    // There are 360000 hundredths in an hour and 6000 in a minute. For 3725.5 s the count is
    // 372550, giving 1 hour, 2 minutes and 5.5 seconds.
    const long long h = hundredths / 360000;
    const long long m = hundredths / 6000 % 60;
    const double s = double(hundredths % 6000) / 100.0;
    // The fields are padded with blanks that are then turned into zeros, so the example reads
    // 01:02:05.50. Negative times were raised to 0 above and so bring no minus sign.
    QString text = QString::asprintf("%2lld:%2lld:%5.2f", h, m, s);
    text.replace(QLatin1Char(' '), QLatin1Char('0'));
    return UT_String(text);
}

// Without the form it returns early, before the movie window is made and any signal is connected.
// Widgets are looked up one by one, and an absent one merely loses its function.
MMX_QuickTimePlaybackDlg::MMX_QuickTimePlaybackDlg(const PL_FileSpec& movie, bool autoPlay,
                                                   const UT_String* sizeReport, QWidget* parent,
                                                   const UT_String& title)
    : UI_DialogController(nullptr, nullptr)
    , m_file(movie)
    , m_autoPlay(autoPlay)
    , m_sizeReport(sizeReport && !sizeReport->empty() ? sizeReport : nullptr)
{
    LoadDialog("forms/MMX_QuickTimePlaybackDlg.ui", parent);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setWindowTitle(title.empty() ? QFileInfo(movie.GetFilePath().ToQString()).fileName()
                                         : title.ToQString());
    const UT_String icon = UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eAppIconSmall);
    if (!icon.empty())
        dialog->setWindowIcon(QPixmap(RM_CoreResource::RM_GetResourcePath(icon, true).ToQString()));

    QWidget* view = Child<QWidget>(dialog, "m_quickTimeView");
    // Without the view widget the movie window becomes a direct child of the dialog, outside any
    // layout set up here.
    m_movieWnd = new MMX_QuickTimeWndMac(movie, autoPlay, view ? view : dialog);
    if (view) {
        auto* layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_movieWnd, 0);
    }
    dialog->resize(665, 590);

    m_sldTime = Child<QSlider>(dialog, "m_sldTime");
    if (m_sldTime)
        connect(m_sldTime, &QSlider::valueChanged, this, &MMX_QuickTimePlaybackDlg::onSldTimeValueChanged);
    m_btnPlayStop = Child<QToolButton>(dialog, "m_btnPlayStop");
    m_btnGoToFirst = Child<QToolButton>(dialog, "m_btnGoToFirst");
    m_btnRew = Child<QToolButton>(dialog, "m_btnRew");
    m_btnFor = Child<QToolButton>(dialog, "m_btnFor");
    m_btnGoToLast = Child<QToolButton>(dialog, "m_btnGoToLast");
    m_btnLoop = Child<QToolButton>(dialog, "m_btnLoop");

    const int side = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    const struct {
        QToolButton* button;
        const char* off;
        const char* on;
    } icons[] = {
        {m_btnPlayStop, "tools/playback/play_on.png", "tools/playback/stop_on.png"},
        {m_btnGoToFirst, "tools/playback/goto_first_on.png", nullptr},
        {m_btnRew, "tools/playback/prev_frame_on.png", nullptr},
        {m_btnFor, "tools/playback/next_frame_on.png", nullptr},
        {m_btnGoToLast, "tools/playback/goto_last_on.png", nullptr},
        {m_btnLoop, "tools/playback/loop_on.png", "tools/playback/loop_on.png"},
    };
    for (const auto& icon : icons) {
        if (!icon.button)
            continue;
        // Buttons with a second picture get a two-state icon that follows the checked state; the
        // others get a plain one.
        icon.button->setIcon(icon.on ? RM_GuiResource::RM_LoadToggleIconSet(UT_String(icon.off), UT_String(icon.on))
                                     : RM_GuiResource::RM_LoadIconSet(UT_String(icon.off)));
        icon.button->setIconSize(QSize(side, side));
    }
    if (m_btnPlayStop) {
        m_btnPlayStop->setCheckable(true);
        // toggled also fires when code changes the state, which is why onTimer blocks the button's
        // signals before resetting it.
        connect(m_btnPlayStop, &QToolButton::toggled, this, &MMX_QuickTimePlaybackDlg::onBtnPlayStop);
    }
    if (m_btnGoToFirst)
        connect(m_btnGoToFirst, &QToolButton::clicked, this, &MMX_QuickTimePlaybackDlg::onBtnGoToFirst);
    if (m_btnRew)
        connect(m_btnRew, &QToolButton::clicked, this, &MMX_QuickTimePlaybackDlg::onBtnRew);
    if (m_btnFor)
        connect(m_btnFor, &QToolButton::clicked, this, &MMX_QuickTimePlaybackDlg::onBtnFor);
    if (m_btnGoToLast)
        connect(m_btnGoToLast, &QToolButton::clicked, this, &MMX_QuickTimePlaybackDlg::onBtnGoToLast);
    if (m_btnLoop)
        connect(m_btnLoop, &QToolButton::clicked, this, &MMX_QuickTimePlaybackDlg::onBtnLoop);
    if (m_btnPlayStop)
        m_btnPlayStop->setEnabled(true);
    EnableNavigation(true);

    m_lVolume = Child<QLabel>(dialog, "m_lVolume");
    m_sldVolume = Child<QSlider>(dialog, "m_sldVolume");
    m_chMute = Child<QCheckBox>(dialog, "m_chMute");
    if (m_movieWnd->MovieContainSound()) {
        const float volume = m_movieWnd->InitVolume();
        if (m_sldVolume) {
            const QSignalBlocker block(m_sldVolume);
            // The slider counts in thousandths, so a volume of 0.5 stands at 500;
            // onSldVolumeValueChanged divides by 1000 again.
            m_sldVolume->setValue(int(volume * 1000.0f));
            connect(m_sldVolume, &QSlider::valueChanged, this, &MMX_QuickTimePlaybackDlg::onSldVolumeValueChanged);
        }
        if (m_chMute)
            connect(m_chMute, &QCheckBox::pressed, this, &MMX_QuickTimePlaybackDlg::onChMutePressed);
    } else {
        // A silent movie gets no volume controls, and their slots are left unconnected.
        for (QWidget* widget : {static_cast<QWidget*>(m_lVolume), static_cast<QWidget*>(m_sldVolume),
                                static_cast<QWidget*>(m_chMute)})
            if (widget)
                widget->hide();
    }

    m_btnShowSizeReport = Child<QPushButton>(dialog, "m_btnShowSizeReport");
    if (m_btnShowSizeReport) {
        if (!m_sizeReport) {
            m_btnShowSizeReport->hide();
        } else {
            connect(m_btnShowSizeReport, &QPushButton::clicked, this,
                    &MMX_QuickTimePlaybackDlg::onBtnShowSizeReportClicked);
            // The report starts out closed, so the button offers to show it.
            updateBtnShowSizeReportText(true);
        }
    }

    m_statusBar = Child<QStatusBar>(dialog, "m_statusBar");
    if (m_statusBar) {
        m_statusBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_statusBar->setSizeGripEnabled(false);
        // Has no text until the first updateCurrentTime; the total beside it is written once, as
        // the length does not change.
        m_timeLabel = new QLabel(m_statusBar);
        m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
        m_totalLabel = new QLabel(
            UT_FormatMessage(UT_String(PlaybackTr("Total : %S")), FormatTime(m_movieWnd->GetPlayTime())).ToQString(),
            m_statusBar);
        m_totalLabel->setObjectName(QStringLiteral("totalLabel"));
        m_statusBar->addWidget(m_timeLabel, 0);
        m_statusBar->addWidget(m_totalLabel, 0);
    }

    // Only created here; onBtnPlay starts it, and onTimer stops it once playing is over.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &MMX_QuickTimePlaybackDlg::onTimer);
    if (m_autoPlay && m_btnPlayStop) {
        QPointer<QToolButton> button(m_btnPlayStop);
        // The zero delay puts the click off until the event loop runs. Going through the button
        // gives the same path as a user's click: toggled, onBtnPlayStop, onBtnPlay. The QPointer
        // covers a button deleted in the meantime.
        QTimer::singleShot(0, this, [button] {
            if (button)
                button->animateClick();
        });
    }
}

MMX_QuickTimePlaybackDlg::~MMX_QuickTimePlaybackDlg()
{
    // Runs before the base class is torn down. Deleting a child widget also takes it off its
    // parent, so the dialog does not delete it a second time.
    delete m_movieWnd;
}

void MMX_QuickTimePlaybackDlg::EnableNavigation(bool enable)
{
    for (QToolButton* button : {m_btnRew.data(), m_btnFor.data(), m_btnGoToFirst.data(), m_btnGoToLast.data()})
        if (button)
            button->setEnabled(enable);
}

// Writes a position to the slider and the time label without moving the movie.
void MMX_QuickTimePlaybackDlg::updateCurrentTime(float seconds)
{
    const float total = m_movieWnd->GetPlayTime();
    if (m_sldTime) {
        // Without the block, each timer tick would reach onSldTimeValueChanged, which stops the
        // movie.
        const QSignalBlocker block(m_sldTime);
        // A movie of no length leaves the slider where it is.
        if (total > 0)
            m_sldTime->setValue(int(seconds / total * 1000.0f));
    }
    if (m_timeLabel)
        m_timeLabel->setText(UT_FormatMessage(UT_String(PlaybackTr("Time : %S")), FormatTime(seconds)).ToQString());
}

// Ends a run in one of two ways: the movie has reached its end without looping, or something else
// has already stopped it, such as the slider or the stop button. Both stop the timer, put the
// position back to the time just read, release the play button and allow navigation again.
void MMX_QuickTimePlaybackDlg::onTimer()
{
    const float t = m_movieWnd->GetTimePointer();
    updateCurrentTime(t);
    if (m_movieWnd->GetTimePointer() >= m_movieWnd->GetPlayTime() && !m_movieWnd->IsLooping() &&
        m_movieWnd->MovieIsPlaying()) {
        EnableNavigation(true);
        m_movieWnd->Stop();
        m_timer->stop();
        m_movieWnd->SetTimePointer(t);
        if (m_btnPlayStop) {
            // Unchecking with signals on would call onBtnPlayStop and stop the movie once more.
            const QSignalBlocker block(m_btnPlayStop);
            m_btnPlayStop->setChecked(false);
        }
        EnableNavigation(true);
        return;
    }
    // Still playing, or looping past the end: the timer goes on.
    if (m_movieWnd->MovieIsPlaying())
        return;
    m_timer->stop();
    m_movieWnd->SetTimePointer(t);
    if (m_btnPlayStop) {
        const QSignalBlocker block(m_btnPlayStop);
        m_btnPlayStop->setChecked(false);
    }
    EnableNavigation(true);
}

void MMX_QuickTimePlaybackDlg::onBtnPlay()
{
    // Stepping and jumping are barred while the movie plays. The time slider stays usable and
    // stops the movie when moved.
    EnableNavigation(false);
    m_movieWnd->Play();
    m_timer->start(kTimerMs);
}

// The timer is left running on purpose of the next tick: onTimer then finds the movie stopped,
// updates the display a last time and stops the timer.
void MMX_QuickTimePlaybackDlg::onBtnStop()
{
    EnableNavigation(true);
    m_movieWnd->Stop();
}

void MMX_QuickTimePlaybackDlg::onBtnPlayStop(bool on)
{
    if (on)
        onBtnPlay();
    else
        onBtnStop();
}

void MMX_QuickTimePlaybackDlg::onBtnGoToFirst()
{
    m_movieWnd->GoToBeginning();
    updateCurrentTime(m_movieWnd->GetTimePointer());
}

void MMX_QuickTimePlaybackDlg::onBtnRew()
{
    // The movie window decides where the step lands, so the position is read back from it for the
    // display.
    m_movieWnd->Step(-1);
    updateCurrentTime(m_movieWnd->GetTimePointer());
}

void MMX_QuickTimePlaybackDlg::onBtnFor()
{
    m_movieWnd->Step(1);
    updateCurrentTime(m_movieWnd->GetTimePointer());
}

void MMX_QuickTimePlaybackDlg::onBtnGoToLast()
{
    m_movieWnd->GoToEnd();
    updateCurrentTime(m_movieWnd->GetTimePointer());
}

void MMX_QuickTimePlaybackDlg::onBtnLoop()
{
    // The looping state is kept by the movie window, and onTimer asks for it there.
    m_movieWnd->ToggleLooping();
}

// Reached when the user moves the slider, as updateCurrentTime blocks the signal. A value of 250
// in an 8 s movie means 2 s. The play button is not touched here; the next onTimer tick releases
// it.
void MMX_QuickTimePlaybackDlg::onSldTimeValueChanged(int pValue)
{
    m_movieWnd->Stop();
    const float t = float(pValue) * m_movieWnd->GetPlayTime() / 1000.0f;
    updateCurrentTime(t);
    m_movieWnd->SetTimePointer(t);
}

void MMX_QuickTimePlaybackDlg::onSldVolumeValueChanged(int value)
{
    m_movieWnd->SetVolume(float(value) / 1000.0f);
}

// Qt sends pressed before the box changes its state, so the negated old state is the one the click
// leads to: an unticked box means mute.
void MMX_QuickTimePlaybackDlg::onChMutePressed()
{
    if (m_chMute)
        m_movieWnd->Mute(!m_chMute->isChecked());
}

// The argument tells what the next click will do, not whether the panel is open: true gives "Show
// Size Report", false "Hide Size Report".
void MMX_QuickTimePlaybackDlg::updateBtnShowSizeReportText(bool show)
{
    if (!m_sizeReport || !m_btnShowSizeReport)
        return;
    const UT_String what(PlaybackTr("Size Report"));
    m_btnShowSizeReport->setText(
        UT_FormatMessage(UT_String(show ? PlaybackTr("Show %S") : PlaybackTr("Hide %S")), what).ToQString());
}

void MMX_QuickTimePlaybackDlg::onBtnShowSizeReportClicked()
{
    QDialog* dialog = GetDialog();
    if (!m_sizeReport || !dialog)
        return;
    if (m_drawer) {
        // Read before the panel is switched, since the text, the visibility and the width all
        // depend on the old state. An open panel is closed, the button offers to show it again,
        // and a dialog 915 wide goes back to 665.
        const bool open = !m_drawer->isHidden();
        updateBtnShowSizeReportText(open);
        m_drawer->setVisible(!open);
        dialog->resize(dialog->width() + (open ? -kDrawerWidth : kDrawerWidth), dialog->height());
        return;
    }
    // The panel at the dialog's right edge, made on the first click.
    m_drawer = new QPlainTextEdit(dialog);
    m_drawer->setObjectName(QStringLiteral("sizeReportPanel"));
    m_drawer->setReadOnly(true);
    m_drawer->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text is copied once, on the first click; later clicks only show or hide the same panel.
    m_drawer->setPlainText(m_sizeReport->ToQString());
    m_drawer->setFixedWidth(kDrawerWidth);
    // The panel joins the layout only if the dialog's outermost one is a box layout; with another
    // kind it stays a plain child of the dialog.
    if (auto* outer = qobject_cast<QBoxLayout*>(dialog->layout()))
        outer->addWidget(m_drawer, 0);
    updateBtnShowSizeReportText(false);
    m_drawer->show();
    dialog->resize(dialog->width() + kDrawerWidth, dialog->height());
}
