// The status bar's fields and the titles of the main window.

#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Application/MainApplication.h"
#include "GUI/Views/CInteractivePlaybackControl.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Documents/CVNDocument.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Platform/Desktop/PLD_Opener.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QUrl>

#include <cmath>

namespace {

QString TrStatus(const char* text)
{
    return QCoreApplication::translate("MainApplication", text);
}

// The bar becomes the label's parent and so owns it. Permanent widgets sit at the right end and
// stay visible while showMessage() shows a passing text.
QLabel* AddLabel(QStatusBar* bar, const char* name, int minimumWidth)
{
    auto* label = new QLabel(bar);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(minimumWidth);
    bar->addPermanentWidget(label, 0);
    return label;
}

void SetText(QLabel* label, const UT_String& text)
{
    if (label)
        label->setText(text.ToQString());
}

} // namespace

// The order of the calls is the order of the fields from left to right. Run this once for a status
// bar and before ApplyStatusBarState or ShowPlaybackStatusFields, which use the labels and the
// progress bar unchecked once m_statusBar is set.
void MainApplication::SetupStatusBar()
{
    if (!m_statusBar)
        return;
    m_longMessage = AddLabel(m_statusBar, "long message", 300);
    m_progress = new QProgressBar(m_statusBar);
    m_progress->setMinimumWidth(300);
    m_progress->setMaximumWidth(300);
    m_statusBar->addPermanentWidget(m_progress, 0);
    m_progress->hide();
    m_shortMessage1 = AddLabel(m_statusBar, "short message 1", 80);
    m_shortMessage2 = AddLabel(m_statusBar, "short message 2", 80);
    m_frameRateMessage = AddLabel(m_statusBar, "Frame Rate", 120);
    m_frameRateMessage->hide();
}

void MainApplication::SetStatusBarLongMessage(const UT_String& text)
{
    SetText(m_longMessage, text);
}

void MainApplication::ShowHint(const QString& text)
{
    // A hint for the moment: it gives way to the status bar's own fields.
    constexpr int kHintMs = 8000;
    if (m_statusBar)
        m_statusBar->showMessage(text, kHintMs);
}

// The paths are taken to be in order and in one folder: with several files only the first and last
// are named, and the folder comes from the first. An empty list leaves an earlier notice standing.
void MainApplication::ShowFilesWritten(const QStringList& paths)
{
    if (!m_statusBar || paths.isEmpty())
        return;
    // The label is made at the first export and then reused, so its link is connected once and a
    // click opens the folder once.
    if (!m_fileWritten) {
        m_fileWritten = new QLabel(m_statusBar);
        m_fileWritten->setObjectName(QStringLiteral("file written"));
        m_fileWritten->setTextFormat(Qt::RichText);
        m_fileWritten->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        m_statusBar->addWidget(m_fileWritten, 1);
        // The link carries the folder as a file URL, which toLocalFile() turns back into a path.
        // The inner callback holds its own copy of that path.
        connect(m_fileWritten, &QLabel::linkActivated, this, [](const QString& link) {
            const QString folder = QUrl(link).toLocalFile();
            PLD_Opener::OpenFolder(folder, [folder](bool shown) {
                if (!shown)
                    UT_MessageBox(UT_MessageHandler::eWarning, UT_String(),
                                  UT_String(TrStatus("No file manager could be started to show %1.")
                                                .arg(QDir::toNativeSeparators(folder))));
            });
        });
    }
    const QFileInfo file(paths.front());
    const QFileInfo last(paths.back());
    const QString folder = file.absolutePath();
    QString names;
    // One file gives "a.png", two give "a.png and b.png", five give "a.png to e.png (5 files)".
    // The names are escaped because the label reads rich text, where a "<" in a name could start a
    // tag.
    if (paths.size() == 1)
        names = file.fileName().toHtmlEscaped();
    else if (paths.size() == 2)
        names = TrStatus("%1 and %2").arg(file.fileName().toHtmlEscaped(), last.fileName().toHtmlEscaped());
    else
        names = TrStatus("%1 to %2 (%3 files)")
                    .arg(file.fileName().toHtmlEscaped(), last.fileName().toHtmlEscaped())
                    .arg(paths.size());
    // The encoded URL can hold sequences such as %20 for a blank. This form of arg() fills the
    // three markers in one pass, so it does not take those for markers.
    m_fileWritten->setText(TrStatus("Exported %1 to %2. <a href=\"%3\">Open Folder</a>")
                               .arg(names, folder.toHtmlEscaped(),
                                    QString::fromUtf8(QUrl::fromLocalFile(folder).toEncoded()).toHtmlEscaped()));
    m_fileWritten->setToolTip(file.absoluteFilePath());
    m_fileWritten->show();
}

// The label is emptied, not deleted, so the next ShowFilesWritten finds it with its link still
// connected.
void MainApplication::ClearFileWritten()
{
    if (m_fileWritten) {
        m_fileWritten->clear();
        m_fileWritten->setToolTip(QString());
        m_fileWritten->hide();
    }
}

void MainApplication::SetStatusBarFirstShortMessage(const UT_String& text)
{
    SetText(m_shortMessage1, text);
}

void MainApplication::SetStatusBarSecondShortMessage(const UT_String& text)
{
    SetText(m_shortMessage2, text);
}

void MainApplication::SetStatusBarFrameRateMessage(const UT_String& text)
{
    SetText(m_frameRateMessage, text);
}

void MainApplication::ClearStatusBar()
{
    for (QLabel* label : {m_longMessage, m_shortMessage1, m_shortMessage2, m_frameRateMessage})
        SetText(label, UT_String());
}

// Takes a snapshot and changes nothing on screen. The rate is 0.0 outside playback or without a
// playback control, and the thumbnail fields keep their defaults when there is no template browser
// or it has no list.
MainApplication::StatusBarState MainApplication::GetStatusBarState() const
{
    StatusBarState state;
    state.playing = InPlayback();
    state.frameRate = m_playback && state.playing ? m_playback->GetFrameRate() : 0.0;
    if (QV_RightListCtrl* list = m_templateBrowser ? m_templateBrowser->GetItemList() : nullptr) {
        state.generatingThumbnails = list->IsGeneratingThumbnails();
        state.thumbnailCount = list->GetThumbnailTotal();
        state.thumbnailDone = list->GetThumbnailPosition();
    }
    return state;
}

void MainApplication::RefreshStatusBar()
{
    ApplyStatusBarState(GetStatusBarState());
}

// Without a spline point, out is left as it came, so the caller's message stays empty.
void MainApplication::GetSplinePointPos(UT_String& out, const UT_String& levelName, const StatusBarState& state)
{
    if (!state.hasSplinePoint)
        return;
    // A first key frame of 4 and a time of 2.5 give 7.5, shown as "7.50"; a time of 2 gives 7,
    // shown as "7". Going through float rounds off a tiny double error, so 6.9999999999 also shows
    // as "7".
    const float frame = float(state.firstKeyFrame + state.splinePointTime + 1.0);
    const QString frameText =
        frame != std::floor(frame) ? QString::asprintf("%.2f", double(frame)) : QString::number(qint64(frame));
    out = UT_String(TrStatus("%1 : %2 (Frame %3)").arg(TrStatus("Peg"), levelName.ToQString(), frameText));
}

// Builds the texts first, then picks one of three layouts: queued deformations win over
// thumbnails, and thumbnails over the ordinary fields. The fields are written last, so a progress
// text replaces the selection's.
void MainApplication::ApplyStatusBarState(const StatusBarState& state)
{
    if (!m_statusBar)
        return;
    UT_String message;
    // Indexed by selectionType: 1, 2, 4 and 8 have a name, and an empty slot gives no message. The
    // test keeps the index within the nine entries. Type 4 with level "Main" gives "Camera :
    // Main".
    const char* kinds[] = {nullptr, "Drawing", "Peg", nullptr, "Camera", nullptr, nullptr, nullptr, "Sound"};
    if (state.selectionType > 0 && state.selectionType < 9 && kinds[state.selectionType])
        message = UT_String(TrStatus("%1 : %2").arg(TrStatus(kinds[state.selectionType]), state.levelName.ToQString()));
    else if (state.selectionType == 16)
        message = UT_String(TrStatus("%1 : %2").arg(TrStatus("Media"), state.levelName.ToQString()));
    else if (state.selectionType == 512)
        GetSplinePointPos(message, state.levelName, state);

    UT_String frameRate;
    if (state.playing)
        frameRate = UT_String(QString("%1 %2").arg(TrStatus("Frame Rate:"), QString::asprintf("%.2f", state.frameRate)));

    // The range is set before the value because QProgressBar ignores a value outside its range.
    // repaint() draws at once, without waiting for the event loop. A maximum of 0 makes Qt show a
    // busy indicator.
    const auto showProgress = [this](int maximum, int value) {
        m_shortMessage1->hide();
        m_shortMessage2->hide();
        m_progress->show();
        m_progress->setRange(0, maximum);
        m_progress->setValue(value);
        m_progress->repaint();
    };
    if (state.queuedDeformations == 0 && state.generatingThumbnails) {
        showProgress(state.thumbnailCount, state.thumbnailDone);
        message = UT_String(TrStatus("Generating Thumbnails    "));
        m_longMessage->setAlignment(Qt::Alignment(130));
    } else if (state.queuedDeformations == 0) {
        // Nothing is queued, so the count starts again from 0 for the next run of deformations.
        m_deformationSteps = 0;
        m_shortMessage1->setVisible(!state.playing);
        m_shortMessage2->setVisible(!state.playing);
        m_progress->hide();
        m_longMessage->setPalette(QPalette());
        m_longMessage->setAlignment(Qt::Alignment(1));
    } else {
        // Steps done plus steps queued make the total. With 5 queued the first call shows 0 of 5;
        // with 4 left the next shows 1 of 5. Work added meanwhile raises the total.
        showProgress(m_deformationSteps + state.queuedDeformations, m_deformationSteps);
        ++m_deformationSteps;
        message = UT_String(TrStatus("Processing Bones Deformation    "));
        m_longMessage->setAlignment(Qt::Alignment(130));
    }
    SetStatusBarLongMessage(message);
    SetStatusBarFirstShortMessage(UT_String());
    SetStatusBarSecondShortMessage(UT_String());
    SetStatusBarFrameRateMessage(frameRate);
}

// Swaps the two short fields for the frame rate while playing. The rate is emptied at the end, so
// the next playback does not begin with the old figure.
void MainApplication::ShowPlaybackStatusFields(bool playing)
{
    if (!m_statusBar)
        return;
    m_shortMessage1->setVisible(!playing);
    m_shortMessage2->setVisible(!playing);
    m_frameRateMessage->setVisible(playing);
    if (!playing)
        SetStatusBarFrameRateMessage(UT_String());
}

void MainApplication::ShowHide(QWidget* widget)
{
    if (!widget)
        return;
    if (widget->isHidden())
        widget->show();
    else if (widget->isMinimized())
        widget->showNormal();
    else {
        widget->hide();
        return;
    }
    widget->raise();
}

void MainApplication::OnLanguageEnglish()
{
    // Nothing to change: English is what the program shows, which the
    // status bar says. The menu's choices keep it checked.
    if (m_statusBar)
        m_statusBar->showMessage(
            QCoreApplication::translate("MainApplication",
                                        "The program is in English, the one language this copy ships."),
            8000);
}

void MainApplication::OnUpdateLanguageEnglish(GUT_CmdUI* cmdUI)
{
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(true, true);
}

void MainApplication::OnShowStatusBar()
{
    if (m_statusBar)
        ShowHide(m_statusBar);
}

// With an animation set the title is "Product - Name[*]", or "Product[*]" for an empty name;
// without one it is the product's name alone.
void MainApplication::SetupMainWindowTitle()
{
    if (!m_mainWindow)
        return;
    QString title = UT_ConfigCore::GetInstance()->BuildProductNameTextForDisplay().ToQString();
    if (m_workingDoc && m_workingDoc->GetAnimationSet()) {
        const UT_String name = m_workingDoc->GetAnimationSet()->Get_AnimationSet_Name();
        // Qt writes "*" in place of "[*]" while the window is modified.
        title += (name.empty() ? QString() : " - " + name.ToQString()) + QStringLiteral("[*]");
    }
    m_mainWindow->setWindowTitle(title);
    // Comes after the title, because Qt warns when a window is marked modified and its title has
    // no "[*]".
    ShowUnsavedChanges();
}

// No document counts as unmodified. This changes the mark alone, without building the title again.
void MainApplication::ShowUnsavedChanges()
{
    if (m_mainWindow)
        m_mainWindow->setWindowModified(m_workingDoc && m_workingDoc->IsDocumentDirty());
}

// The notice that the current scene is changing is passed over; eCurrentSceneChanged is the one
// that refreshes the titles and the status bar.
void MainApplication::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    if (data.kind == AS_DopeSheetUpdateData::eCurrentSceneChanging || !m_workingDoc)
        return;
    switch (int(data.kind)) {
    case AS_DopeSheetUpdateData::eSceneDeleted:
    case 3:
    case AS_DopeSheetUpdateData::eCurrentSceneChanged:
    case 8:
        UpdateTimelineTitle();
        UpdateExposureSheetTitle();
        RefreshStatusBar();
        SetupMainWindowTitle();
        return;
    default:
        break;
    }
    if (data.subject == AS_DopeSheetUpdateData::eSceneElementSubject && (int(data.kind) == 30 || int(data.kind) == 31))
        RefreshStatusBar();
}

// During playback each notice refreshes the status bar, which keeps the frame rate current.
// Otherwise only a changed selection does; a moved position updates just the timeline's title.
void MainApplication::OnUpdateCellIterator(const AS_CellIteratorObserverData& data)
{
    if (!m_workingDoc)
        return;
    if (InPlayback())
        RefreshStatusBar();
    switch (data.state) {
    case AS_CellIteratorObserverData::ePositionMoved:
    case AS_CellIteratorObserverData::eGeneralUpdate:
    case AS_CellIteratorObserverData::ePlaybackControlsStep:
    case AS_CellIteratorObserverData::ePlaybackStopped:
        UpdateTimelineTitle();
        break;
    case AS_CellIteratorObserverData::eSelectionChanged:
        RefreshStatusBar();
        UpdateTimelineTitle();
        break;
    default:
        break;
    }
}
