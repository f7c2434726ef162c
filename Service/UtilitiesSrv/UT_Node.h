#pragma once

// UT_Node: an intrusive ordered tree. Each node links to its parent, its
// first child and its two siblings and knows its index among its siblings
// (0, 1, 2, ... without gaps). A node owns its children.
// UT_NodePosition names a node by the path of sibling indices from the root;
// positions order in depth-first (document) order.

#include <vector>

class UT_Node
{
public:
    UT_Node() = default;
    UT_Node(const UT_Node&) = delete;
    UT_Node& operator=(const UT_Node&) = delete;
    // Detaches the node, then destroys its children, first child first.
    virtual ~UT_Node();

    // The given node must be detached.
    void AppendChild(UT_Node& child);
    void PreAppendChild(UT_Node& child);
    // This node must have a parent.
    void AddBefore(UT_Node& node);
    void AddAfter(UT_Node& node);
    void DetachFromGraph();

    UT_Node* GetChildAt(unsigned n);
    const UT_Node* GetChildAt(unsigned n) const;
    unsigned CountImmediateChildren() const;
    UT_Node* GetRootnode();
    const UT_Node* GetRootnode() const;
    UT_Node* GetNextLeaf();
    const UT_Node* GetNextLeaf() const;
    UT_Node* GetPreviousLeaf();
    const UT_Node* GetPreviousLeaf() const;

    UT_Node* GetParent() const { return m_parent; }
    UT_Node* GetFirstChild() const { return m_firstChild; }
    UT_Node* GetNextSibling() const { return m_next; }
    UT_Node* GetPreviousSibling() const { return m_previous; }
    int GetIndex() const { return m_index; }

private:
    void Renumber(UT_Node* from);
    UT_Node* LastChild() const;

    UT_Node* m_parent = nullptr;
    UT_Node* m_firstChild = nullptr;
    UT_Node* m_next = nullptr;
    UT_Node* m_previous = nullptr;
    int m_index = 0;
};

class UT_NodePosition
{
public:
    UT_NodePosition() = default;
    explicit UT_NodePosition(const UT_Node* node);

    void Set(const UT_Node& node);
    void Append(unsigned index);
    UT_Node* GetNode(UT_Node& root) const;
    const UT_Node* GetNode(const UT_Node& root) const;

    bool operator==(const UT_NodePosition& other) const { return m_path == other.m_path; }
    bool operator!=(const UT_NodePosition& other) const { return m_path != other.m_path; }
    bool operator<(const UT_NodePosition& other) const { return m_path < other.m_path; }
    bool operator>(const UT_NodePosition& other) const { return other.m_path < m_path; }
    unsigned EqualityLevel(const UT_NodePosition& other) const;

    const std::vector<unsigned>& Path() const { return m_path; }

private:
    std::vector<unsigned> m_path;
};
