#pragma once

// GUT_DeferredPanel: stands in a window for a panel that nobody sees at
// start-up. The panel is made, and fills it, when it first comes into view
// or when a caller asks for it; until then the window holds nothing to
// build, measure or polish. A dock tabbed behind another is shown by Qt out
// of the window's sight: its panel waits until its tab is raised.

#include <QWidget>

#include <functional>

class QDockWidget;
class QVBoxLayout;

class GUT_DeferredPanel : public QWidget
{
    Q_OBJECT

public:
    // `make` builds the panel (without a parent); it is called once.
    explicit GUT_DeferredPanel(std::function<QWidget*()> make, QWidget* parent = nullptr);

    // The panel, made now if it was not yet; null when it could not be made.
    QWidget* Panel();
    bool IsMade() const { return m_made; }

    // Whether `dock` sits behind another dock's tab (placed out of sight).
    static bool IsBehindATab(const QDockWidget* dock);

    // Runs `then` from the event loop once `window` has painted (at once
    // from the loop when it is not shown), unless `context` went first.
    // For panels nobody sees yet that must still follow the project.
    static void AfterFirstPaint(QWidget* window, QObject* context, std::function<void()> then);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDockWidget* Dock() const;

    std::function<QWidget*()> m_make;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_panel = nullptr;
    QDockWidget* m_watched = nullptr;
    bool m_made = false;
};
