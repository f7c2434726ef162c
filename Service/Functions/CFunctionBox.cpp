/*
 * Defines the members that may delete the held function here, where CFunctionBase is complete;
 * after Release the box holds null until Set.
 */
#include "Service/Functions/CFunctionBox.h"

#include "Service/Functions/CFunctionBase.h"

CFunctionBox::CFunctionBox() = default;

CFunctionBox::CFunctionBox(std::unique_ptr<CFunctionBase> function)
    : m_function(std::move(function))
{}

CFunctionBox::~CFunctionBox() = default;

void CFunctionBox::Set(std::unique_ptr<CFunctionBase> function)
{
    m_function = std::move(function);
}

std::unique_ptr<CFunctionBase> CFunctionBox::Release()
{
    return std::move(m_function);
}
