#pragma once

// CCanvasObjAdapter: a view control (light table, onion skin, tool manager)
// as one of the view's canvas objects, drawn in the list's order. The
// control is not owned; a view without that control holds a null adapter,
// which draws nothing.

#include "Service/Canvas/CCanvasObj.h"

template <class T>
class CCanvasObjAdapter : public CCanvasObj
{
public:
    explicit CCanvasObjAdapter(T* target)
        : m_target(target)
    {}
    void Draw(CGraphicOps& ops) override
    {
        if (m_target)
            m_target->Draw(ops);
    }
    T* GetTarget() const { return m_target; }

private:
    T* m_target;
};

// The same over one drawing member function of the control (an underlay or
// an overlay pass of it).
template <class T>
class CCanvasObjFunctionAdapter : public CCanvasObj
{
public:
    using Function = void (T::*)(CGraphicOps&);
    CCanvasObjFunctionAdapter(T* target, Function function)
        : m_target(target)
        , m_function(function)
    {}
    void Draw(CGraphicOps& ops) override
    {
        if (m_target && m_function)
            (m_target->*m_function)(ops);
    }
    T* GetTarget() const { return m_target; }
    Function GetFunction() const { return m_function; }

private:
    T* m_target;
    Function m_function;
};
