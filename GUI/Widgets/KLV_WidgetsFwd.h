/*
 * Declares the framework's classes by name only, enough for headers that merely use pointers or
 * references to them.
 */
#pragma once

// Forward declarations of the widget framework's types.

class KLV_Animation;
class KLV_BuilderFactory;
class KLV_Button;
class KLV_InterativeAnimatedElement;
class KLV_InterativeAnimatedElementBuilder;
class KLV_Layout;
class KLV_Localizer;
class KLV_QButtonGroup;
class KLV_QFrame;
class KLV_QListBox;
class KLV_SVGButton;
class KLV_Style;
class KLV_StyleFactory;
class KLV_WidgetBuilder;
class UI_WidgetFactory;
