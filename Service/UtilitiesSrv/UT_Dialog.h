#pragma once

// UT_Dialog: what a command knows of the dialog its caller hands it
// (UT_Command::setDialog): an object of a kind the command asks for by
// casting. The dialogs themselves live in the GUI layers.
class UT_Dialog
{
public:
    virtual ~UT_Dialog() = default;
};
