/*
 * Swaps and hands out the one path that the box owns.
 */
#include "Service/Functions/C3DFunctionBox.h"

#include "Service/Functions/C3DFunction.h"

C3DFunctionBox::C3DFunctionBox() = default;

C3DFunctionBox::C3DFunctionBox(std::unique_ptr<C3DFunction> path)
    : m_path(std::move(path))
{}

// Defined here because deleting the path needs C3DFunction complete, and the header only declares
// it.
C3DFunctionBox::~C3DFunctionBox() = default;

void C3DFunctionBox::Set(std::unique_ptr<C3DFunction> path)
{
    m_path = std::move(path);
}

std::unique_ptr<C3DFunction> C3DFunctionBox::Release()
{
    // The box holds null after this, so Get returns null until the next Set.
    return std::move(m_path);
}
