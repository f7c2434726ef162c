#pragma once

// CPenStyleSelection: which row of the project's pen list holds the current
// pen, followed from the project's start whether or not the Pen panel is
// made; the panel shows it and changes it. A project's start makes its first
// pen current and chooses the eraser; a tablet-pressure toggle gives the
// current pen the widths of the first row drawn like it, or of the row
// selected; while a line tool is chosen the line style is edited.

#include "Service/Drawing/GR_PenStyleObservable.h"

#include <QObject>
#include <QPointer>

class CPenStyle;
class CPenStyleList;
class DT_DrawingToolManager;
class QUI_DocumentInterface;

class CPenStyleSelection : public QObject, public GR_PenStyleObserverInterface
{
    Q_OBJECT

public:
    // Observes the pens just before `before` (last without one).
    explicit CPenStyleSelection(GR_PenStyleObserverInterface* before = nullptr);
    ~CPenStyleSelection() override;

    // A project's start (see above); null: no list, nothing selected.
    void SetWorkingDoc(QUI_DocumentInterface* doc);
    void OnUpdatePenstyleEditor(const OB_PenStyleUpdateData& data) override;

    // The row selected, -1 for none.
    int GetCurrentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(int row) { m_currentIndex = row; }
    // The user chose a row: the next update that finds no row for the
    // current pen keeps it selected once.
    void Choose(int row);
    bool IsLineStyleMode() const { return m_lineStyleMode; }
    // The row's pen, the nearest row's for one out of range; null without
    // pens.
    const CPenStyle* RowPen(int row) const;

    // The manager whose tool decides line-style mode; without one
    // OnDrawingToolChanged does nothing.
    void SetDrawingToolManager(DT_DrawingToolManager* manager);
    DT_DrawingToolManager* GetDrawingToolManager() const;
    // The pencil, ellipse, rectangle and line tools draw line styles.
    static bool IsLineStyleTool(int toolId);
    // Publishes the pen's attributes as the current pen's (an edit, its row
    // to be selected).
    static void Notify(const CPenStyle& pen);

public slots:
    void OnDrawingToolChanged();

private:
    void ChangeCurrentPos();

    CPenStyleList* m_penList = nullptr;
    QPointer<DT_DrawingToolManager> m_toolManager;
    int m_currentIndex = 0;
    bool m_userSelection = false;
    bool m_lineStyleMode = false;
};
