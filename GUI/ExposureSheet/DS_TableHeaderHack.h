#pragma once

// DS_TableHeaderHack: the column-move marker of the exposure grid's element
// header. While the header moves a section it follows the
// pointer to the header line nearest to it and asks the grid whether the
// move to that line is allowed (GetAbsoluteColumnIndexForMove). Qt's own
// moving indicator stays for the own place and allowed moves; a refused
// move gets the red refusal box, drawn on a transparent child over the
// header's viewport. The event always continues to the header.

#include <QObject>
#include <QPointer>
#include <QRect>

class DS_DopeSheetGrid;
class QHeaderView;
class QPainter;
class QWidget;

class DS_TableHeaderHack : public QObject
{
    Q_OBJECT

public:
    // What the marker shows for the current pointer position.
    enum Mark { eNoMove, eOwnPlace, eAllowed, eRefused };

    // A child of the grid, watching its element header (frames as rows only).
    explicit DS_TableHeaderHack(DS_DopeSheetGrid* grid);
    ~DS_TableHeaderHack() override;

    Mark GetMark() const { return m_mark; }
    // The header line the move aims at, as a visual boundary index (0 before
    // the first section, the section count after the last); -1 when no move.
    int GetTargetLine() const { return m_target; }
    // The refusal box in header-viewport coordinates; empty unless refused.
    QRect GetRefusalRect() const;
    // The last pointer position along the header, shared by all markers.
    static int GetLastPosition() { return s_lastPosition; }

    void PaintMark(QPainter& painter) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(int along);
    void Clear();

    DS_DopeSheetGrid* m_grid;
    QPointer<QHeaderView> m_header;
    QPointer<QWidget> m_viewport; // the header's, watched
    QPointer<QWidget> m_overlay; // child of the header's viewport
    int m_pressedVisual = -1;
    int m_pressAlong = 0;
    bool m_moving = false;
    Mark m_mark = eNoMove;
    int m_target = -1;
    static int s_lastPosition;
};
