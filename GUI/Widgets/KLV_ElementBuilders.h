#pragma once

// The built-in element builders of widget descriptions, one per element
// name; KLV_BuilderFactory::registerBuilders registers them.

#include "GUI/Widgets/KLV_WidgetBuilder.h"

#define KLV_DECLARE_ELEMENT_BUILDER(Class)                                                                             \
    class Class : public KLV_WidgetBuilder                                                                             \
    {                                                                                                                  \
    protected:                                                                                                         \
        QWidget* _build(const QDomNode& node, const QDomElement& element, QWidget* top, QWidget* parent,               \
                        const QString& name, Qt::WindowFlags flags, KLV_Style* style) const override;                  \
    };

// "frame": a KLV_QFrame laid out by its "layout" child.
KLV_DECLARE_ELEMENT_BUILDER(KLV_FrameBuilder)
// "button": a KLV_Button (or KLV_SVGButton) with a text, a picture or an action.
KLV_DECLARE_ELEMENT_BUILDER(KLV_ButtonBuilder)
// "buttongroup": a KLV_QButtonGroup laid out by its "layout" child.
KLV_DECLARE_ELEMENT_BUILDER(KLV_ButtonGroupBuilder)
// "image": a label showing a picture; nothing without a picture path.
KLV_DECLARE_ELEMENT_BUILDER(KLV_ImageBuilder)
// "text": a label showing a text.
KLV_DECLARE_ELEMENT_BUILDER(KLV_TextBuilder)
// "listview": a tree of items.
KLV_DECLARE_ELEMENT_BUILDER(KLV_ListViewBuilder)
// "listbox": a KLV_QListBox.
KLV_DECLARE_ELEMENT_BUILDER(KLV_ListBoxBuilder)
// "stack": a stacked widget whose pages are its children.
KLV_DECLARE_ELEMENT_BUILDER(KLV_StackBuilder)
// "tabbar": a tab bar with one tab per "tab" child.
KLV_DECLARE_ELEMENT_BUILDER(KLV_TabbarBuilder)
// "slider": a slider with its range and steps.
KLV_DECLARE_ELEMENT_BUILDER(KLV_SliderBuilder)
// "toolbutton": an icon-only KLV_ToolButton with normal, checked and hover
// pictures, bound to a named action or to a slot of the description's owner.
KLV_DECLARE_ELEMENT_BUILDER(KLV_ToolButtonBuilder)
// "combobox": a combo box.
KLV_DECLARE_ELEMENT_BUILDER(KLV_ComboBoxBuilder)
// "lineedit": a line edit; ignores the shared attribute groups.
KLV_DECLARE_ELEMENT_BUILDER(KLV_LineEditBuilder)
// "tabwidget": a tab widget whose pages are its children.
KLV_DECLARE_ELEMENT_BUILDER(KLV_TabWidgetBuilder)
// "toolbar": a tool bar whose items are its children.
KLV_DECLARE_ELEMENT_BUILDER(KLV_ToolBarBuilder)

#undef KLV_DECLARE_ELEMENT_BUILDER
