#pragma once

// Windows that fit the screen they are on, whatever its size and scale: a
// window's pages scroll rather than ask for more room than the screen has,
// and a window shown larger than the screen's free area is made to fit it
// and moved onto it, so that its buttons are always in sight.

#include <QObject>

class QScrollArea;
class QTabWidget;
class QWidget;

// Puts each page of the tab widget into a frameless scroll area that the
// page fills whenever there is room: the tab widget asks only for the room
// of its tabs. Pages keep their names and parents' names below the dialog.
void UI_ScrollPages(QTabWidget* tabs);
// The page at the tab: the one its scroll area holds, or the tab's widget.
QWidget* UI_TabPage(const QTabWidget* tabs, int index);
// The tab that shows the page (held in a scroll area or not); -1 for none.
int UI_TabOf(const QTabWidget* tabs, const QWidget* page);

// The combo boxes, spin boxes and sliders of the scroll area's page take
// the wheel only once they have the keyboard: a wheel turned over one on
// the way down the page scrolls the page, as a wheel over a label does,
// instead of changing the value. Again on the same area changes nothing.
void UI_WheelScrollsPage(QScrollArea* scroll);

// Moves and, where it is larger, shrinks the top-level window (as far as
// its minimum size allows) so that its frame lies within the free area of
// the screen it is on.
void UI_FitToScreen(QWidget* window);

// Fits every dialog to its screen as it is shown. One application-wide
// event filter; Install makes it once.
class UI_ScreenFit : public QObject
{
    Q_OBJECT

public:
    static void Install();
    static bool IsInstalled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UI_ScreenFit() = default;
    // Fits the shown dialog again once its frame is known, until it fits.
    static void FitOnceFramed(QWidget* widget);
};
