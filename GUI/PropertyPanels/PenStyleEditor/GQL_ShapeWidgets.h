#pragma once

// The brush-tip pickers and previews of the pen-style editor. Every shape of
// GR_ShapeBuilderList is shown in ascending kind order, so a shape's place
// in a picker is its kind: the combo box's row and the table's cell number
// are the CPenStyle::PenStyleEnum the user chose. All of them paint through
// GUT_PenStyleRender::DrawInEditor.

#include "Service/Drawing/CPenStyle.h"

#include <QComboBox>
#include <QIcon>
#include <QListWidget>
#include <QTableWidget>
#include <QWidget>

#include <vector>

// A 25 x 25 picture of one shape (the drop-down's entries).
class GQL_BrushShapePreview : public QWidget
{
    Q_OBJECT

public:
    GQL_BrushShapePreview(CPenStyle::PenStyleEnum kind, QWidget* parent);
    CPenStyle::PenStyleEnum GetKind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CPenStyle::PenStyleEnum m_kind;
};

// The drop-down list of the shape combo box: a selected entry is
// highlighted over its whole area.
class PenShapeListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit PenShapeListWidget(QWidget* parent);

protected:
    QStyleOptionViewItem viewOptions() const override;
};

// A 50 x 50 combo box whose face shows the current pen and whose drop-down
// is a grid of the shapes, two rows of five for ten shapes.
class GQL_ShapeComboBox : public QComboBox
{
    Q_OBJECT

public:
    GQL_ShapeComboBox(QWidget* parent, const char* name);

    // Line styles have no shape to choose: the box is disabled and its face
    // shows the pen without a minimum in shape 0.
    void setLinStyleMode(bool on);
    bool IsLinStyleMode() const { return m_linStyleMode; }
    PenShapeListWidget* GetShapeList() const { return m_list; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool m_linStyleMode = false;
    PenShapeListWidget* m_list = nullptr;
};

// The 2 x 5 table of shape icons placed in the panel; each cell's display
// data is its number, which is the kind.
class GQL_ShapeTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit GQL_ShapeTableWidget(QWidget* parent);

    static QIcon GetIconForItem(CPenStyle::PenStyleEnum kind);
};

// The kinds of the registered shapes, ascending.
std::vector<CPenStyle::PenStyleEnum> GQL_RegisteredShapes();

// A sample pen of the shape, both widths 100.
CPenStyle GQL_ShapeSample(CPenStyle::PenStyleEnum kind);
