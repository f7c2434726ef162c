/*
 * Joins the whiteboard kit to the application's drawing tools. InitializePlugin attaches the kit
 * to a widget's window, registers the handler and filters the widget's events to keep the kit's
 * rectangle and focus current. When the kit has data, the handler signals the plugin, whose
 * SBSDKProcessDataSlot lets the kit work through it; tool callbacks then return through the
 * handler's signals and leave as the plugin's own. Until InitializePlugin has succeeded there is
 * no window, and the event filter only passes events on.
 */
#include "GUI/Windows/GUT_SmartBoardPlugin.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>
#include <QEvent>
#include <QWidget>

GUT_SmartBoardPlugin* GUT_SmartBoardPlugin::s_instance = nullptr;

namespace {
void Position(const char* name, int x, int y, int z, int pointerId)
{
    // Goes to the diagnostics category, so the output is governed by that category's logging
    // rules.
    qCDebug(cvnDiagnostics).noquote() << name << x << y << z << pointerId;
}
} // namespace

void GUT_SmartBoardEventHandler::OnXYDown(int x, int y, int z, int pointerId)
{
    Position("OnXYDown", x, y, z, pointerId);
}

void GUT_SmartBoardEventHandler::OnXYMove(int x, int y, int z, int pointerId)
{
    Position("OnXYMove", x, y, z, pointerId);
}

void GUT_SmartBoardEventHandler::OnXYUp(int x, int y, int z, int pointerId)
{
    Position("OnXYUp", x, y, z, pointerId);
}

void GUT_SmartBoardEventHandler::OnXYNonProjectedDown(int x, int y, int z, int pointerId)
{
    Position("OnXYNonProjectedDown", x, y, z, pointerId);
}

void GUT_SmartBoardEventHandler::OnXYNonProjectedMove(int x, int y, int z, int pointerId)
{
    Position("OnXYNonProjectedMove", x, y, z, pointerId);
}

void GUT_SmartBoardEventHandler::OnXYNonProjectedUp(int x, int y, int z, int pointerId)
{
    Position("OnXYNonProjectedUp", x, y, z, pointerId);
}

void GUT_SmartBoardEventHandler::OnNoTool(int pointerId)
{
    qCDebug(cvnDiagnostics).noquote() << "OnNoTool" << pointerId;
    emit noToolSelected(pointerId);
}

void GUT_SmartBoardEventHandler::OnPen(int pointerId)
{
    qCDebug(cvnDiagnostics).noquote() << "OnPen" << pointerId;
    emit penSelected(pointerId);
}

void GUT_SmartBoardEventHandler::OnEraser(int pointerId)
{
    qCDebug(cvnDiagnostics).noquote() << "OnEraser" << pointerId;
    emit eraserSelected(pointerId);
}

void GUT_SmartBoardEventHandler::OnClear(int pointerId)
{
    qCDebug(cvnDiagnostics).noquote() << "OnClear" << pointerId;
}

bool GUT_SmartBoardEventHandler::OnMessageReceived()
{
    // Runs on the kit's own thread, so it only emits: processing the data here would run the tool
    // callbacks outside the GUI thread.
    emit SBSDKProcessDataSignal();
    return true;
}

GUT_SmartBoardPlugin* GUT_SmartBoardPlugin::GetInstance()
{
    // The thread that makes the first call becomes the plugin's thread, and so the one where the
    // queued kit data is processed.
    if (!s_instance)
        s_instance = new GUT_SmartBoardPlugin;
    return s_instance;
}

GUT_SmartBoardPlugin::GUT_SmartBoardPlugin()
    : m_handler(std::make_unique<GUT_SmartBoardEventHandler>())
    , m_kit(CSBSDK2::Create(false))
{
    // Automatic connections: the handler lives in this thread, so the data
    // signal emitted on the kit's thread arrives queued.
    connect(m_handler.get(), &GUT_SmartBoardEventHandler::eraserSelected, this,
            &GUT_SmartBoardPlugin::OnEraserSelected);
    connect(m_handler.get(), &GUT_SmartBoardEventHandler::penSelected, this, &GUT_SmartBoardPlugin::OnPenSelected);
    connect(m_handler.get(), &GUT_SmartBoardEventHandler::noToolSelected, this,
            &GUT_SmartBoardPlugin::OnNoToolSelected);
    connect(m_handler.get(), &GUT_SmartBoardEventHandler::SBSDKProcessDataSignal, this,
            &GUT_SmartBoardPlugin::SBSDKProcessDataSlot);
}

GUT_SmartBoardPlugin::~GUT_SmartBoardPlugin()
{
    // Cleared so that a later GetInstance makes a new plugin instead of returning a dangling
    // pointer.
    if (s_instance == this)
        s_instance = nullptr;
    // A QPointer turns null by itself when the widget dies first.
    if (m_widget)
        m_widget->removeEventFilter(this);
    // The kit was given raw pointers to the handler and the window, so it goes before both; the
    // order of the members alone would destroy the window first.
    m_kit.reset();
    m_handler.reset();
    m_window.reset();
}

void GUT_SmartBoardPlugin::UpdateWindowRect()
{
    const QRect g = m_widget->geometry();
    m_window->SetWindowRect(float(g.height() - 1), 0.0f, float(g.width()), float(g.height()));
}

bool GUT_SmartBoardPlugin::InitializePlugin(QWidget* widget)
{
    if (!m_kit)
        return false;
    // Tested before anything is stored or attached, so a refusal leaves the plugin as it was.
    if (!widget || !m_kit->SBSDKIsABoardConnected()) {
        qCDebug(cvnDiagnostics).noquote() << "No SMART Board detected.";
        return false;
    }
    m_widget = widget;
    const QRect g = widget->geometry();
    m_window = std::make_unique<CSBSDKWnd>(float(g.height() - 1), 0.0f, float(g.width()), float(g.height()));
    m_kit->SBSDKAttach(m_window.get(), false);
    widget->installEventFilter(this);
    m_kit->SetEventHandler(m_handler.get());
    int major = 0, minor = 0, update = 0, build = 0;
    m_kit->SBSDKGetSoftwareVersion(major, minor, update, build);
    qCDebug(cvnDiagnostics).noquote()
        << QStringLiteral("SMART Board Driver Version = %1.%2.%3.%4.").arg(major).arg(minor).arg(update).arg(build);
    return true;
}

void GUT_SmartBoardPlugin::SBSDKProcessDataSlot()
{
    if (m_kit)
        m_kit->SBSDKProcessData();
}

void GUT_SmartBoardPlugin::OnPenSelected(int iPointerID)
{
    qCDebug(cvnDiagnostics).noquote() << "OnPen" << iPointerID;
    // The kit packs red in the lowest byte: 0x336699 gives red 0x99 = 153, green 0x66 = 102 and
    // blue 0x33 = 51. Without a kit the colour is 0, opaque black.
    const std::uint32_t colour = m_kit ? m_kit->SBSDKGetToolColor(iPointerID) : 0;
    emit penSelected(qRgba(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF), 255));
}

void GUT_SmartBoardPlugin::OnEraserSelected(int)
{
    emit eraserSelected();
}

void GUT_SmartBoardPlugin::OnNoToolSelected(int)
{
    emit noToolSelected();
}

bool GUT_SmartBoardPlugin::eventFilter(QObject* watched, QEvent* event)
{
    if (m_window && m_kit && watched == m_widget) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // The rectangle is renewed first, so that m_window holds the new values when the kit
            // hears of the move.
            UpdateWindowRect();
            m_kit->SBSDKWindowMoved(m_window.get());
            break;
        case QEvent::WindowActivate:
            m_kit->SBSDKWindowHasFocus(m_window.get(), true);
            break;
        case QEvent::WindowDeactivate:
            m_kit->SBSDKWindowHasFocus(m_window.get(), false);
            break;
        default:
            break;
        }
    }
    // The base class answers false, so the widget still receives the events looked at here.
    return QObject::eventFilter(watched, event);
}
