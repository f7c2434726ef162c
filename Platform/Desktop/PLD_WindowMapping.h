#pragma once

// PLD_WindowMapping: what the X server and the window manager make of the
// top-level window of one widget. It tells when the server has mapped the
// window since the widget last showed (under a window manager: once the
// manager has taken it), and it keeps the window on the screen while the
// widget is shown: a window manager that withdraws the window unasked has it
// mapped again. An unmap and a map sent close together can read to a window
// manager as the withdrawal of the window it has only just taken, and the
// map that followed is then lost.
//
// Off X11 it watches nothing, and a shown window counts as mapped.

#include <QObject>
#include <QTimer>

class QWidget;

class PLD_WindowMapping : public QObject
{
    Q_OBJECT

public:
    // Watches the widget's window for the widget's lifetime (a child of it),
    // whatever window the widget is given in that time.
    explicit PLD_WindowMapping(QWidget* widget);
    ~PLD_WindowMapping() override;

    // Whether the windows of this program are X11 windows, and so watched.
    static bool Watching();
    // Whether the server has mapped the window since the widget last showed.
    bool MappedSinceShown() const;

    // What the window's withdrawal watch waits for quiet before it looks
    // (ms): a window manager that re-takes the window itself does so first.
    static constexpr int kSettleMs = 150;

signals:
    // The server has mapped the window as it was last shown.
    void mapped();
    // The window manager withdrew the window of the shown widget; it has
    // been mapped again.
    void remapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PLD_WindowMappingEvents;
    void OnMapped();
    void OnStateMayChange();
    void RemapIfWithdrawn();
    bool Shown() const;

    QWidget* m_widget;
    bool m_mappedSinceShown = false;
    // The window manager changed the window's state: look whether it
    // withdrew the window once its events go quiet.
    bool m_withdrawalWatch = false;
    QTimer m_settle;
};
