/*
 * Passes key renumbering and frame offsets on to the attached curve, one accessor for plain
 * functions and one for 3-D paths, testing the pointer at each call.
 */
#include "Service/Scene/SP_FunctionAccessor.h"

#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CFunctionBase.h"

void SP_FunctionAccessor::Resequence()
{
    if (function)
        function->Resequence();
}

void SP_FunctionAccessor::OffsetPoints(int fromFrame, int offset)
{
    if (function)
        function->OffsetPoints(fromFrame, offset);
}

void SP_3DFunctionAccessor::Resequence()
{
    if (function)
        function->Resequence();
}

void SP_3DFunctionAccessor::OffsetPoints(int fromFrame, int offset)
{
    if (function)
        function->OffsetPoints(fromFrame, offset);
}
