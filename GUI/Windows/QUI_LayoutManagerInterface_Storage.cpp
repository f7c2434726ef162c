// Where the workspaces live: the system workspaces in the workspace file of
// the resource folder, the user's own, the last full-screen arrangement and
// the main window's place in the preferences ("UserPosition/").

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_WindowState.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_LayoutManager_p.h"
#include "Platform/Files/PLF_Durable.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QMainWindow>

#include <cerrno>
#include <cstring>

namespace {

// Every key below is stored under this section, so renaming it would orphan the workspaces users
// have already saved.
const UT_String kPositionSection("UserPosition/");

// Keys count up from zero without gaps, "userposition0" for the first workspace. The loader stops
// at the first key without a value, so the writer must not skip an index.
UT_String UserPositionKey(int index)
{
    return UT_FormatMessage("userposition%d", index);
}

// Serialises one workspace with the same stream operator the workspace file uses, so a preference
// value holds the same kind of record as the file. FromBytes is its inverse.
QByteArray RecordBytes(const QUI_Layout& layout)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << layout;
    return bytes;
}

// A record read from stored bytes; not valid when they are damaged.
QUI_Layout FromBytes(const std::string& bytes)
{
    QByteArray data(bytes.data(), int(bytes.size()));
    QDataStream stream(&data, QIODevice::ReadOnly);
    QUI_Layout layout(-1);
    stream >> layout;
    return layout;
}

// The length is passed explicitly because the records are binary: a conversion from a plain C
// string would stop at the first zero byte.
std::string ToStd(const QByteArray& bytes)
{
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

// Appends to the list without clearing it, so what the caller already put there stays. A path that
// is empty, missing or unreadable adds nothing, and records read before a damaged one are kept.
void QUI_LayoutManagerInterface::LoadPresetLayoutFromFile(const UT_String& path, LayoutList& list) const
{
    QFile file(path.ToQString());
    if (path.empty() || !file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    QDataStream stream(&file);
    qint32 count = 0;
    // The count is checked against the bytes left before any record is read. A count of 100 needs
    // at least 400 more bytes; with only 50 left the file is rejected at once. The product is
    // taken in 64 bits so that a huge count cannot overflow it. A negative count passes the check
    // but gives the loop nothing to do.
    stream >> count;
    // Every record takes at least its four-byte magic.
    if (stream.status() != QDataStream::Ok || qint64(count) * 4 > file.bytesAvailable()) {
        qCDebug(cvnDiagnostics) << "workspace file" << file.fileName() << "is damaged: it cannot hold" << count
                                << "workspaces";
        return;
    }
    for (qint32 i = 0; i < count; ++i) {
        QUI_Layout layout(-1);
        stream >> layout;
        // A truncated or damaged record ends the file: what follows cannot be trusted.
        if (stream.status() != QDataStream::Ok) {
            qCDebug(cvnDiagnostics) << "workspace file" << file.fileName() << "is damaged after" << i << "workspaces";
            return;
        }
        // A record that reads well but is not valid is merely skipped: the stream already stands
        // at the next one.
        if (layout.IsValid())
            list.push_back(layout);
    }
}

// Builds the whole file in memory first, the count and then the records in list order, which is
// the sequence LoadPresetLayoutFromFile expects. Nothing touches the disk until the bytes are
// complete.
void QUI_LayoutManagerInterface::SavePresetLayoutInFile(const UT_String& path, const LayoutList& list) const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(list.size());
    for (const QUI_Layout& layout : list) {
        stream << layout;
        const QString name = layout.GetName().ToQString();
        qCDebug(cvnDiagnostics).noquote() << "Stream (in char) of layout " + name + " --> ";
        // The record is serialised a second time just for this log line. qCDebug does not evaluate
        // what is streamed to it while its category is off, so that work is then not done.
        qCDebug(cvnDiagnostics).noquote() << ToHex(ToStd(RecordBytes(layout))).ToQString();
        qCDebug(cvnDiagnostics).noquote() << "Stream of the mainwindow state of " + name + " --> ";
        qCDebug(cvnDiagnostics).noquote() << ToHex(ToStd(layout.GetMainWindowState())).ToQString();
    }
    // Replaced whole or not at all.
    const int error = path.empty() ? ENOENT
                                   : PLF_Durable::WriteFile(QFile::encodeName(path.ToQString()).toStdString(),
                                                            bytes.constData(), std::size_t(bytes.size()));
    // An empty path arrives here as ENOENT without any write having been tried. A failure is
    // logged and not passed on, since the method returns nothing.
    if (error != 0)
        qCDebug(cvnDiagnostics) << "workspace file" << path.ToQString() << "was not written:" << std::strerror(error);
}

void QUI_LayoutManagerInterface::LoadPresetLayoutFromPref(LayoutList& list) const
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    const int count = prefs->LoadUserPref(kPositionSection, UT_String("layoutCount"), 0);
    // A missing value ends the list whatever the count says, so a damaged
    // count costs at most one look-up too many.
    for (int i = 0; i < count; ++i) {
        const std::string bytes = prefs->LoadUserBinaryPref(kPositionSection, UserPositionKey(i));
        if (bytes.empty())
            return;
        // Here a damaged record costs only itself, unlike in the workspace file: each one has its
        // own key, so the next can be read whatever happened to this one.
        const QUI_Layout layout = FromBytes(bytes);
        if (layout.IsValid())
            list.push_back(layout);
    }
}

// Records beyond the new count are not deleted. After a list of five shrinks to three,
// "userposition3" and "userposition4" stay stored, but the loader stops at the count and does not
// read them.
void QUI_LayoutManagerInterface::SavePresetLayoutInPref(const LayoutList& list) const
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    prefs->StoreUserPref(kPositionSection, UT_String("layoutCount"), int(list.size()));
    prefs->SetSartingLayoutID(m_currentLayout.GetID());
    int index = 0;
    for (const QUI_Layout& layout : list)
        prefs->StoreUserBinaryPref(kPositionSection, UserPositionKey(index++), ToStd(RecordBytes(layout)));
    // Without a full-screen arrangement nothing is stored, so the next start
    // falls back on the workspace file's.
    auto it = m_modeLayouts.find(QUI_Layout::eFullScreenDocking);
    if (it == m_modeLayouts.end() || !it->second.IsValid())
        prefs->DeleteUserPref(kPositionSection, UT_String("fullScreenDock"));
    else
        prefs->StoreUserBinaryPref(kPositionSection, UT_String("fullScreenDock"), ToStd(RecordBytes(it->second)));
}

// A stored record wins over the system workspaces even when it turns out damaged; they are
// searched only when nothing is stored. Either way the result may not be valid, so callers have to
// test IsValid before applying it.
QUI_Layout QUI_LayoutManagerInterface::GetLastFullScreenDockingLayout() const
{
    const std::string bytes = PR_Preferences::GetInstance()->LoadUserBinaryPref(kPositionSection, UT_String("fullScreenDock"));
    if (!bytes.empty())
        return FromBytes(bytes);
    return QUI_LayoutManager_p::getFirst(m_systemLayouts, true);
}

namespace {

// One key for each workspace id, such as "smallScreenFit12" for id 12.
UT_String SmallScreenFitKey(int layoutId)
{
    return UT_FormatMessage("smallScreenFit%d", layoutId);
}

} // namespace

// Zero means that no system workspace is recorded for this id.
int QUI_LayoutManagerInterface::SmallScreenFitOf(int layoutId) const
{
    return PR_Preferences::GetInstance()->LoadUserPref(kPositionSection, SmallScreenFitKey(layoutId), 0);
}

// An id of zero or less clears the record, which matches the zero that SmallScreenFitOf returns
// for none. The deletion is asked for only when a non-zero value is stored.
void QUI_LayoutManagerInterface::SetSmallScreenFitOf(int layoutId, int systemLayoutId) const
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    if (systemLayoutId > 0)
        prefs->StoreUserPref(kPositionSection, SmallScreenFitKey(layoutId), systemLayoutId);
    else if (prefs->LoadUserPref(kPositionSection, SmallScreenFitKey(layoutId), 0) != 0)
        prefs->DeleteUserPref(kPositionSection, SmallScreenFitKey(layoutId));
}

// saveGeometry covers the window's place, size and maximised or full-screen state, but not its
// docks and toolbars; those belong to the workspaces.
void QUI_LayoutManagerInterface::SaveMainWindowState() const
{
    if (m_mainWindow)
        PR_Preferences::GetInstance()->StoreUserBinaryPref(kPositionSection, UT_String("mainWindowPos"),
                                                           ToStd(m_mainWindow->saveGeometry()));
}

void QUI_LayoutManagerInterface::RestoreMainWindowState()
{
    if (!m_mainWindow)
        return;
    const std::string bytes = PR_Preferences::GetInstance()->LoadUserBinaryPref(kPositionSection, UT_String("mainWindowPos"));
    // restoreGeometry returns false for bytes it does not recognise, so a damaged value leads to
    // the first-run place just as a missing one does.
    if (!bytes.empty() && m_mainWindow->restoreGeometry(QByteArray(bytes.data(), int(bytes.size()))))
        return;
    UI_WindowState::WindowInfo_t first;
    first.windowId = QUI_Window::GetMainWindowID();
    // QRect counts both corner points, so 10 to 89 is 80 wide and 80 high, the same rectangle as
    // the 10, 10, 80, 80 handed to LoadState below. Change the two together.
    first.geometry = QRect(QPoint(10, 10), QPoint(89, 89));
    first.relative = true;
    first.visibility = UI_WindowState::eNormal;
    UI_WindowState::Get()->LoadState(first, m_mainWindow, 10, 10, 80, 80, UI_WindowState::eNormal, false);
}
