#pragma once

// UT_List<T*>: an intrusive circular doubly linked list with its sentinel
// inside the list object. Elements derive from UT_List<T*>::Node; a node
// links to itself while it is in no list, and unlinks itself when destroyed.
// The list owns nothing: callers delete what they unlink.

#include <cstddef>
#include <iterator>

template <class T>
class UT_List
{
public:
    class Node
    {
    public:
        Node() = default;
        // A copy is a new node in no list.
        Node(const Node&) {}
        Node& operator=(const Node&) { return *this; }
        virtual ~Node() { Unlink(); }

        bool IsLinked() const { return m_next != this; }
        Node* GetNext() const { return m_next; }
        Node* GetPrevious() const { return m_previous; }

    private:
        friend class UT_List;
        void Unlink()
        {
            m_previous->m_next = m_next;
            m_next->m_previous = m_previous;
            m_next = m_previous = this;
        }
        Node* m_next = this;
        Node* m_previous = this;
    };

    class const_iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;

        const_iterator() = default;
        explicit const_iterator(const Node* node)
            : m_node(node)
        {}
        T operator*() const { return static_cast<T>(const_cast<Node*>(m_node)); }
        const_iterator& operator++()
        {
            m_node = m_node->GetNext();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        const_iterator& operator--()
        {
            m_node = m_node->GetPrevious();
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_node == o.m_node; }
        bool operator!=(const const_iterator& o) const { return m_node != o.m_node; }

    private:
        const Node* m_node = nullptr;
    };

    UT_List() = default;
    UT_List(const UT_List&) = delete;
    UT_List& operator=(const UT_List&) = delete;
    // Unlinks every node; deletes none.
    ~UT_List() { Clear(); }

    bool IsEmpty() const { return !m_sentinel.IsLinked(); }
    T Front() const { return static_cast<T>(m_sentinel.GetNext()); }
    T Back() const { return static_cast<T>(m_sentinel.GetPrevious()); }
    const_iterator begin() const { return const_iterator(m_sentinel.GetNext()); }
    const_iterator end() const { return const_iterator(&m_sentinel); }

    // The node must be in no list.
    void PushBack(Node& node) { InsertBefore(node, m_sentinel); }
    void PushFront(Node& node) { InsertBefore(node, *m_sentinel.m_next); }
    // The node must be in this list.
    static void Remove(Node& node) { node.Unlink(); }
    void Clear()
    {
        while (m_sentinel.IsLinked())
            m_sentinel.m_next->Unlink();
    }

private:
    static void InsertBefore(Node& node, Node& at)
    {
        node.m_next = &at;
        node.m_previous = at.m_previous;
        at.m_previous->m_next = &node;
        at.m_previous = &node;
    }

    Node m_sentinel;
};
