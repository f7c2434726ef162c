#pragma once

// QUI_Layout: one workspace: which panel is the central widget, the main
// window's dock arrangement (QMainWindow::saveState), the splitter sizes of
// the panels, the floating tool bars' places and whether it is meant for
// full screen. Stored big-endian in the form the workspace file and the
// preferences share; a record ends where its last field ends.

#include "GUI/Widgets/UI_WindowState.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QByteArray>
#include <QString>

#include <list>

class QDataStream;

class QUI_Layout
{
public:
    enum LayoutMode_t : int {
        eFullScreen = 1, // a bit of the mode
        eDocking = 4,    // a bit of the mode; without it a record is not valid
        eFullScreenDocking = 5,
    };

    struct FloatingBarState_t
    {
        int left = 0;
        int top = 0;
        bool visible = false;
        QString name;
    };

    static constexpr qint32 kMagic = qint32(0xA0B0C0D0);
    static constexpr qint32 kVersion = 76;

    // The window placed in the centre of a workspace that names no other.
    static int DefaultCentralWindowID() { return 2; }

    explicit QUI_Layout(int id);
    QUI_Layout(const QUI_Layout&) = default;
    QUI_Layout& operator=(const QUI_Layout&) = default;
    virtual ~QUI_Layout();

    int GetID() const { return m_id; }
    bool IsValid() const { return m_valid; }
    LayoutMode_t GetLayoutMode() const { return m_layoutMode; }
    // Exactly mode 5.
    bool IsFullScreenMode() const { return m_layoutMode == eFullScreenDocking; }
    UT_String GetName() const { return UT_String(m_name); }
    void SetName(const UT_String& name) { m_name = name.ToQString(); }
    int centralWindow() const { return m_centralWindow; }
    void setCentralWindow(int id) { m_centralWindow = id; }
    const QByteArray& GetMainWindowState() const { return m_mainWindowState; }
    void SetMainWindowState(const QByteArray& state) { m_mainWindowState = state; }
    int GetOverWritedLayout() const { return m_overwritedLayout; }
    void SetOverWritedLayout(int id) { m_overwritedLayout = id; }
    const std::list<UI_WindowState::WindowInfo_t>& WindowInfos() const { return m_windowInfos; }
    const std::list<FloatingBarState_t>& FloatingBarStates() const { return m_floatingBars; }

    // Every field but the id.
    void CopyLayoutInfo(const QUI_Layout& other);

    // The first record of the window; false, and `info` untouched, without one.
    bool GetWindowInfo(int windowId, UI_WindowState::WindowInfo_t& info) const;
    // Replaces the window's record or appends one.
    void SetWindowInfo(const UI_WindowState::WindowInfo_t& info);
    // (5, 50, hidden) for a bar the record does not hold.
    void GetFloatingBarState(const UT_String& name, int& left, int& top, bool& visible) const;
    void SetFloatingBarState(const UT_String& name, int left, int top, bool visible);

    // Tests and the shipped workspaces build records by hand.
    void SetValid(bool valid) { m_valid = valid; }
    void SetLayoutMode(LayoutMode_t mode) { m_layoutMode = mode; }

private:
    friend QDataStream& operator<<(QDataStream&, const QUI_Layout&);
    friend QDataStream& operator>>(QDataStream&, QUI_Layout&);

    int m_id;
    bool m_valid = false;
    QString m_name;
    LayoutMode_t m_layoutMode = eDocking;
    std::list<UI_WindowState::WindowInfo_t> m_windowInfos;
    int m_centralWindow = DefaultCentralWindowID();
    QByteArray m_mainWindowState;
    int m_overwritedLayout = -1;
    std::list<FloatingBarState_t> m_floatingBars;
};

QDataStream& operator<<(QDataStream& stream, const QUI_Layout& layout);
// A wrong magic consumes four bytes and only clears the valid flag. A count
// that cannot fit in the bytes left, or any read error, leaves the stream in
// error and the record not valid.
QDataStream& operator>>(QDataStream& stream, QUI_Layout& layout);
