#pragma once

// The acyclic visitor through which renderers and pickers reach a level's
// own class: a visitor implements Visitor<T> for each visit class it
// handles, and a level's Accept calls it only when it implements the
// level's visit class (no fallback to a base class).

class BaseVisitor
{
public:
    virtual ~BaseVisitor() = default;
};

template <class T, class R = void>
class Visitor
{
public:
    virtual ~Visitor() = default;
    virtual R Visit(T& visited) = 0;
};

class BaseVisitable
{
public:
    virtual ~BaseVisitable() = default;
    virtual void Accept(BaseVisitor& visitor) = 0;

protected:
    template <class T>
    static void AcceptAs(T& visited, BaseVisitor& visitor)
    {
        if (auto* v = dynamic_cast<Visitor<T>*>(&visitor))
            v->Visit(visited);
    }
};
