#include "Service/UtilitiesSrv/UT_Node.h"

#include <algorithm>
#include <cassert>

UT_Node::~UT_Node()
{
    DetachFromGraph();
    while (m_firstChild)
        delete m_firstChild; // each child detaches itself
}

void UT_Node::Renumber(UT_Node* from)
{
    int index = from && from->m_previous ? from->m_previous->m_index + 1 : 0;
    for (UT_Node* n = from; n; n = n->m_next)
        n->m_index = index++;
}

UT_Node* UT_Node::LastChild() const
{
    UT_Node* n = m_firstChild;
    while (n && n->m_next)
        n = n->m_next;
    return n;
}

void UT_Node::AppendChild(UT_Node& child)
{
    assert(!child.m_parent && !child.m_next && !child.m_previous);
    UT_Node* last = LastChild();
    child.m_parent = this;
    child.m_previous = last;
    if (last)
        last->m_next = &child;
    else
        m_firstChild = &child;
    Renumber(&child);
}

void UT_Node::PreAppendChild(UT_Node& child)
{
    assert(!child.m_parent && !child.m_next && !child.m_previous);
    child.m_parent = this;
    child.m_next = m_firstChild;
    if (m_firstChild)
        m_firstChild->m_previous = &child;
    m_firstChild = &child;
    Renumber(&child);
}

void UT_Node::AddBefore(UT_Node& node)
{
    assert(m_parent && !node.m_parent && !node.m_next && !node.m_previous);
    node.m_parent = m_parent;
    node.m_previous = m_previous;
    node.m_next = this;
    if (m_previous)
        m_previous->m_next = &node;
    else
        m_parent->m_firstChild = &node;
    m_previous = &node;
    Renumber(&node);
}

void UT_Node::AddAfter(UT_Node& node)
{
    assert(m_parent && !node.m_parent && !node.m_next && !node.m_previous);
    node.m_parent = m_parent;
    node.m_previous = this;
    node.m_next = m_next;
    if (m_next)
        m_next->m_previous = &node;
    m_next = &node;
    Renumber(&node);
}

void UT_Node::DetachFromGraph()
{
    UT_Node* following = m_next;
    if (m_parent && m_parent->m_firstChild == this)
        m_parent->m_firstChild = m_next;
    if (m_previous)
        m_previous->m_next = m_next;
    if (m_next)
        m_next->m_previous = m_previous;
    m_parent = nullptr;
    m_next = nullptr;
    m_previous = nullptr;
    m_index = 0;
    Renumber(following);
}

UT_Node* UT_Node::GetChildAt(unsigned n)
{
    return const_cast<UT_Node*>(static_cast<const UT_Node*>(this)->GetChildAt(n));
}

const UT_Node* UT_Node::GetChildAt(unsigned n) const
{
    const UT_Node* c = m_firstChild;
    while (c && n--)
        c = c->m_next;
    return c;
}

unsigned UT_Node::CountImmediateChildren() const
{
    unsigned count = 0;
    for (const UT_Node* c = m_firstChild; c; c = c->m_next)
        ++count;
    return count;
}

UT_Node* UT_Node::GetRootnode()
{
    return const_cast<UT_Node*>(static_cast<const UT_Node*>(this)->GetRootnode());
}

const UT_Node* UT_Node::GetRootnode() const
{
    const UT_Node* n = this;
    while (n->m_parent)
        n = n->m_parent;
    return n;
}

UT_Node* UT_Node::GetNextLeaf()
{
    return const_cast<UT_Node*>(static_cast<const UT_Node*>(this)->GetNextLeaf());
}

const UT_Node* UT_Node::GetNextLeaf() const
{
    const UT_Node* n = this;
    if (!n->m_firstChild) {
        while (n && !n->m_next)
            n = n->m_parent;
        if (!n)
            return nullptr;
        n = n->m_next;
    }
    while (n->m_firstChild)
        n = n->m_firstChild;
    return n;
}

UT_Node* UT_Node::GetPreviousLeaf()
{
    return const_cast<UT_Node*>(static_cast<const UT_Node*>(this)->GetPreviousLeaf());
}

const UT_Node* UT_Node::GetPreviousLeaf() const
{
    const UT_Node* n = this;
    if (!n->m_firstChild) {
        while (n && !n->m_previous)
            n = n->m_parent;
        if (!n)
            return nullptr;
        n = n->m_previous;
    }
    while (n->m_firstChild)
        n = n->LastChild();
    return n;
}

UT_NodePosition::UT_NodePosition(const UT_Node* node)
{
    if (node)
        Set(*node);
}

void UT_NodePosition::Set(const UT_Node& node)
{
    m_path.clear();
    for (const UT_Node* n = &node; n; n = n->GetParent())
        m_path.push_back(unsigned(n->GetIndex()));
    std::reverse(m_path.begin(), m_path.end());
}

void UT_NodePosition::Append(unsigned index)
{
    m_path.push_back(index);
}

UT_Node* UT_NodePosition::GetNode(UT_Node& root) const
{
    return const_cast<UT_Node*>(GetNode(static_cast<const UT_Node&>(root)));
}

const UT_Node* UT_NodePosition::GetNode(const UT_Node& root) const
{
    if (m_path.empty())
        return nullptr;
    const UT_Node* n = &root;
    for (std::size_t i = 0; i < m_path.size(); ++i) {
        if (i > 0) {
            n = n->GetFirstChild();
            if (!n)
                return nullptr;
        }
        for (unsigned steps = m_path[i]; steps > 0; --steps) {
            n = n->GetNextSibling();
            if (!n)
                return nullptr;
        }
    }
    return n;
}

unsigned UT_NodePosition::EqualityLevel(const UT_NodePosition& other) const
{
    unsigned level = 0;
    while (level < m_path.size() && level < other.m_path.size() && m_path[level] == other.m_path[level])
        ++level;
    return level;
}
