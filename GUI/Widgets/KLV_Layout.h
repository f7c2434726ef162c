#pragma once

// KLV_Layout: reads a "layout" element of a widget description (rows of
// cells with spans, alignments, stretch and spacers) into a grid layout of
// the container. Kept only while parsing; the grid belongs to the container.

#include <Qt>

#include <vector>

class QDomNode;
class QGridLayout;
class QWidget;

class KLV_Layout
{
public:
    // The grid becomes the container's layout, or a sub-layout of the one it has.
    KLV_Layout(QWidget* top, QWidget* container);
    virtual ~KLV_Layout();

    // False when the element is not a valid grid; what was placed stays.
    bool parse(const QDomNode& node);
    // Places one content element over the cells given; a negative last row
    // or column reaches the grid's edge.
    bool parse(const QDomNode& node, int firstRow, int lastRow, int firstCol, int lastCol, Qt::Alignment alignment);
    void setUsedCels(int firstRow, int lastRow, int firstCol, int lastCol);

    QGridLayout* grid() const { return _grid; }

    // Larger spans are refused: the used-cell matrix is sized by them.
    static constexpr int kMaxSpan = 256;
    // A cell whose corner lies farther out (rows times columns) is refused
    // too, so that many wide spans cannot add up to a huge matrix.
    static constexpr int kMaxCells = 1 << 20;

private:
    QWidget* _top;
    QWidget* _container;
    QGridLayout* _grid;
    std::vector<std::vector<int>> _usedCels;
};
