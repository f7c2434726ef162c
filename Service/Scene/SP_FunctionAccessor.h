#pragma once

// What the scene model's frame insertion and key renumbering reach of a
// curve: its key points renumbered after an edit, and the keys from a frame
// on moved by a number of frames. The curve is not owned; without one both
// do nothing.

class C3DFunction;
class CFunctionBase;

class SP_FunctionAccessor
{
public:
    void Resequence();
    void OffsetPoints(int fromFrame, int offset);

    // Set before each call.
    CFunctionBase* function = nullptr;
};

class SP_3DFunctionAccessor
{
public:
    SP_3DFunctionAccessor() = default;
    explicit SP_3DFunctionAccessor(C3DFunction* path)
        : function(path)
    {}

    void Resequence();
    void OffsetPoints(int fromFrame, int offset);

    C3DFunction* function = nullptr;
};
