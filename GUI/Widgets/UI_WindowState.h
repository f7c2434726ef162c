#pragma once

// UI_WindowState: saves and restores the look of one window: its place and
// size, whether it is hidden, minimised, normal or maximised, and the sizes
// of the splitters inside it. WindowInfo_t holds one window's state; the
// workspace record streams a list of them.

#include <QRect>

#include <vector>

class QDataStream;
class QWidget;

class UI_WindowState
{
public:
    enum Visibility_t : int {
        eHidden = 0,
        eMinimized = 1,
        eNormal = 2,
        eMaximized = 3,
    };

    struct WindowInfo_t
    {
        int windowId = 0;
        // Pixels, or percent of a reference area when `relative` is set.
        QRect geometry;
        bool relative = false;
        Visibility_t visibility = eNormal;
        // The record's capacity: saving never makes it longer. A new record
        // holds four sizes; one read from a stream holds what was stored.
        std::vector<int> splitterSizes = std::vector<int>(4, 0);
    };

    static UI_WindowState* Get();

    // The splitters are all QSplitters below the window, depth first in child
    // order; one running index walks the sizes across all of them.
    void SaveSplitterSizes(WindowInfo_t& info, QWidget* window);
    void LoadSplitterSizes(const WindowInfo_t& info, QWidget* window);

    // Corrects a planned geometry in place so that the widget can be seen:
    // a top-level window must start on a screen, a child inside its parent
    // (and below its parent's top 22 pixels).
    void EnsureWidgetIsVisible(const QWidget* widget, int& left, int& top, int& width, int& height, int defaultLeft,
                               int defaultTop, int defaultWidth, int defaultHeight);
    // Places the widget (or its MDI sub-window frame) from the record; the
    // four percentages give the fallback. The flag is not used.
    void LoadGeometry(const WindowInfo_t& info, QWidget* widget, int leftPercent, int topPercent, int widthPercent,
                      int heightPercent, bool);
    // LoadGeometry, then the record's visibility, or `visibility` when
    // `useGiven` is set.
    void LoadState(const WindowInfo_t& info, QWidget* widget, int leftPercent, int topPercent, int widthPercent,
                   int heightPercent, Visibility_t visibility, bool useGiven);

private:
    UI_WindowState() = default;
};

// Big-endian, no version of its own (the workspace record's covers it).
// Reading checks the count of splitter sizes against the bytes left: a count
// that cannot fit marks the stream corrupt and reads no sizes.
QDataStream& operator<<(QDataStream& stream, const UI_WindowState::WindowInfo_t& info);
QDataStream& operator>>(QDataStream& stream, UI_WindowState::WindowInfo_t& info);
