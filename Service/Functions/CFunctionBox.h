#pragma once

#include <memory>

class CFunctionBase;

// The holder through which a peg, bone or camera keeps one of its
// functions. The owner may replace the function at any time; everyone else
// keeps the box's address and reads the function from it on every use.
class CFunctionBox
{
public:
    CFunctionBox();
    explicit CFunctionBox(std::unique_ptr<CFunctionBase> function);
    ~CFunctionBox();
    CFunctionBox(const CFunctionBox&) = delete;
    CFunctionBox& operator=(const CFunctionBox&) = delete;

    // The function held now, or null.
    CFunctionBase* Get() const { return m_function.get(); }
    // Holds another function; the one held before is deleted.
    void Set(std::unique_ptr<CFunctionBase> function);
    std::unique_ptr<CFunctionBase> Release();

private:
    std::unique_ptr<CFunctionBase> m_function;
};
