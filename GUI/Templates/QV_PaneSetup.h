#pragma once

// What the library browser's tree and item list set up the same way: the
// context menu from their menu file and the drag kinds both take.

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class DB_MemFile;
class DD_DragObjectType;
class GUT_PopupMenu;
class QPoint;
class QV_Node;
class QWidget;

namespace QV_PaneSetup {

// The "context" menu of FILE, its actions bound to TARGET; null without
// accelerators, when the file does not load (the pane works without it) or
// when it has no such menu.
GUT_PopupMenu* LoadContextMenu(const char* file, QWidget* target);

// The level descriptors and the template, sound, image and movie files both
// panes take.
const std::vector<const DD_DragObjectType*>& LevelAndFileDragTypes();

// Drawing objects dragged out of the drawing view onto a pane: the pane's
// catalogue under the pointer takes them as a new template. Set on the
// pane's viewport after its drop receiver, it sees those drags first and
// lets every other drag pass.
class DrawingObjectsDrop : public QObject
{
public:
    // The catalogue (or null) at a point of the viewport.
    using CatalogueAt = std::function<QV_Node*(const QPoint&)>;
    // Makes the template of the record in the catalogue; true when made.
    using MakeTemplate = std::function<bool(QV_Node*, DB_MemFile&)>;
    DrawingObjectsDrop(QObject* parent, CatalogueAt at, MakeTemplate make);
    // Watches that viewport from now on (the list changes viewports with
    // its mode).
    void Watch(QWidget* viewport);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CatalogueAt m_at;
    MakeTemplate m_make;
    QPointer<QWidget> m_viewport;
};

} // namespace QV_PaneSetup
