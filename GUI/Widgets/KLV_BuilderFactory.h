#pragma once

// KLV_BuilderFactory: the process-wide registry of widget builders by element
// name, the table of the application's named actions, and the record of which
// actions the built widgets bound (so that forms can connect them to the
// command-state updates).

#include <QMap>
#include <QPair>
#include <QString>

#include <memory>

class KLV_WidgetBuilder;
class QAction;
class QDomNode;
class QWidget;

class KLV_BuilderFactory
{
public:
    using ActionMap = QMap<QString, const QAction*>;
    using UsedActionMap = QMap<QString, QPair<const QAction*, QWidget*>>;

    // Stores the builder under the element name unless that name is taken;
    // a refused builder is destroyed and the first registration stays.
    static void registerBuilder(const QString& name, std::unique_ptr<KLV_WidgetBuilder> builder);
    // Registers the built-in element builders.
    static void registerBuilders();
    // Builds an element with the builder of its name (exact case); comments
    // are passed over. Null for a null node or a name without a builder.
    static QWidget* getWidget(const QDomNode& node, QWidget* top, QWidget* parent);
    // Hands a widget made elsewhere to the polish of the builder `name`.
    static void polishWidget(QWidget* widget, const QString& name);

    static void setActions(const ActionMap& actions);
    // Null for an empty id or one not in the table.
    static const QAction* getAction(const QString& id);
    // Records that `widget` is bound to the action `id`; a null widget
    // removes the record. Ids not in the table are not recorded.
    static void setActionUsed(const QString& id, QWidget* widget);
    // Moves the record into `out`: a take, not a peek.
    static void getActionUsed(UsedActionMap& out);
    static void clearActionUsed();

    // Empties the registry, so that one test process can start afresh.
    static void resetBuilders();
};
