#pragma once

// CQVXListBox: the element list beside the exposure grid. So far an empty
// drag list; it lists the scene's elements once it is grown.

#include "GUI/Widgets/UI_DragListBox.h"

class CQVXListBox : public UI_DragListBox
{
public:
    explicit CQVXListBox(QWidget* parent)
        : UI_DragListBox(parent, "CQVXListBox")
    {}
};
