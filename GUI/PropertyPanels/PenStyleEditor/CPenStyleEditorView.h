#pragma once

// CPenStyleEditorView: the 75 x 75 preview of the pen the drawing tools use
// now (the global current pen style), framed.

#include <QWidget>

class CPenStyleEditorView : public QWidget
{
    Q_OBJECT

public:
    CPenStyleEditorView(QWidget* parent, const char* name);

protected:
    void paintEvent(QPaintEvent* e) override;
};
