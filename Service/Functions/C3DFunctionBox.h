#pragma once

#include <memory>

class C3DFunction;

// The holder through which a peg keeps one of its paths. The peg may
// replace the path; everyone else keeps the box's address and reads the
// path from it on every use.
class C3DFunctionBox
{
public:
    C3DFunctionBox();
    explicit C3DFunctionBox(std::unique_ptr<C3DFunction> path);
    ~C3DFunctionBox();
    C3DFunctionBox(const C3DFunctionBox&) = delete;
    C3DFunctionBox& operator=(const C3DFunctionBox&) = delete;

    // The path held now, or null.
    C3DFunction* Get() const { return m_path.get(); }
    // Holds another path; the one held before is deleted.
    void Set(std::unique_ptr<C3DFunction> path);
    std::unique_ptr<C3DFunction> Release();

private:
    std::unique_ptr<C3DFunction> m_path;
};
