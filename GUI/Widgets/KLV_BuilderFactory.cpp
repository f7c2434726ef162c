/*
 * Turns a node of a widget description into a widget by looking up a builder under the node's
 * name, and keeps the action tables that those builders consult. One Registry instance holds the
 * builders, the named actions and the record of bound actions. The application sets the actions
 * before it builds anything that names them; builders then call getAction and setActionUsed, and a
 * form collects the record afterwards with getActionUsed.
 */
#include "GUI/Widgets/KLV_BuilderFactory.h"

#include "GUI/Widgets/KLV_ElementBuilders.h"
#include "GUI/Widgets/KLV_InterativeAnimatedElementBuilder.h"
#include "GUI/Widgets/KLV_WidgetBuilder.h"

#include <QDomNode>

#include <map>

namespace {

struct Registry
{
    std::map<QString, std::unique_ptr<KLV_WidgetBuilder>> builders;
    KLV_BuilderFactory::ActionMap actions;
    KLV_BuilderFactory::UsedActionMap usedActions;
};

Registry& registry()
{
    // Created on the first call, so it does not depend on the order in which static objects of
    // other files are set up.
    static Registry instance;
    return instance;
}

const KLV_WidgetBuilder* builderFor(const QString& name)
{
    // The built-in builders are added on lookup only while the registry is empty. Code that
    // registers a builder of its own before the first lookup has to call registerBuilders itself;
    // its builder then keeps the name, since emplace does not replace an entry.
    if (registry().builders.empty())
        KLV_BuilderFactory::registerBuilders();
    auto it = registry().builders.find(name);
    return it == registry().builders.end() ? nullptr : it->second.get();
}

} // namespace

void KLV_BuilderFactory::registerBuilder(const QString& name, std::unique_ptr<KLV_WidgetBuilder> builder)
{
    if (builder)
        registry().builders.emplace(name, std::move(builder));
}

void KLV_BuilderFactory::registerBuilders()
{
    registerBuilder(QStringLiteral("frame"), std::make_unique<KLV_FrameBuilder>());
    registerBuilder(QStringLiteral("button"), std::make_unique<KLV_ButtonBuilder>());
    registerBuilder(QStringLiteral("buttongroup"), std::make_unique<KLV_ButtonGroupBuilder>());
    registerBuilder(QStringLiteral("image"), std::make_unique<KLV_ImageBuilder>());
    registerBuilder(QStringLiteral("text"), std::make_unique<KLV_TextBuilder>());
    registerBuilder(QStringLiteral("listview"), std::make_unique<KLV_ListViewBuilder>());
    registerBuilder(QStringLiteral("listbox"), std::make_unique<KLV_ListBoxBuilder>());
    registerBuilder(QStringLiteral("stack"), std::make_unique<KLV_StackBuilder>());
    registerBuilder(QStringLiteral("tabbar"), std::make_unique<KLV_TabbarBuilder>());
    registerBuilder(QStringLiteral("slider"), std::make_unique<KLV_SliderBuilder>());
    registerBuilder(QStringLiteral("toolbutton"), std::make_unique<KLV_ToolButtonBuilder>());
    registerBuilder(QStringLiteral("animatedElement"), std::make_unique<KLV_InterativeAnimatedElementBuilder>());
    registerBuilder(QStringLiteral("combobox"), std::make_unique<KLV_ComboBoxBuilder>());
    registerBuilder(QStringLiteral("lineedit"), std::make_unique<KLV_LineEditBuilder>());
    registerBuilder(QStringLiteral("tabwidget"), std::make_unique<KLV_TabWidgetBuilder>());
    registerBuilder(QStringLiteral("toolbar"), std::make_unique<KLV_ToolBarBuilder>());
}

QWidget* KLV_BuilderFactory::getWidget(const QDomNode& start, QWidget* top, QWidget* parent)
{
    QDomNode node = start;
    // A comment stands for the next sibling that is not one. A caller that walks siblings itself
    // must therefore skip comments, or the element after a comment is built twice.
    while (!node.isNull() && node.isComment())
        node = node.nextSibling();
    if (node.isNull())
        return nullptr;
    const KLV_WidgetBuilder* builder = builderFor(node.nodeName());
    return builder ? builder->build(node, top, parent) : nullptr;
}

void KLV_BuilderFactory::polishWidget(QWidget* widget, const QString& name)
{
    if (const KLV_WidgetBuilder* builder = builderFor(name))
        builder->polish(widget);
}

void KLV_BuilderFactory::setActions(const ActionMap& actions)
{
    registry().actions = actions;
}

const QAction* KLV_BuilderFactory::getAction(const QString& id)
{
    if (id.isEmpty())
        return nullptr;
    return registry().actions.value(id, nullptr);
}

void KLV_BuilderFactory::setActionUsed(const QString& id, QWidget* widget)
{
    const QAction* action = getAction(id);
    if (!action)
        return;
    // There is one record per id: when two widgets bind the same action, the later one replaces
    // the earlier.
    if (widget)
        registry().usedActions.insert(id, qMakePair(action, widget));
    else
        registry().usedActions.remove(id);
}

void KLV_BuilderFactory::getActionUsed(UsedActionMap& out)
{
    // Copied before the clear, so the caller keeps the entries while the next form starts with an
    // empty record.
    out = registry().usedActions;
    registry().usedActions.clear();
}

void KLV_BuilderFactory::clearActionUsed()
{
    registry().usedActions.clear();
}

void KLV_BuilderFactory::resetBuilders()
{
    registry().builders.clear();
}
