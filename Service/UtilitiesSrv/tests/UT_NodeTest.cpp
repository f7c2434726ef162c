/*
 * Exercises a tree whose nodes own their children, and the positions that describe a node by its
 * path. The first tests insert, detach and delete nodes and check that sibling links and indexes
 * stay without gaps. The others walk the leaves and turn nodes into paths and back. Children are
 * created with new and handed to a parent, which destroys them along with itself.
 */
#include "Service/UtilitiesSrv/UT_Node.h"

#include <gtest/gtest.h>

namespace {

// A node that records its destruction.
struct Probe : UT_Node
{
    // Without a counter the destruction goes unrecorded. A counter that is given must outlive the
    // node.
    explicit Probe(int* deaths = nullptr)
        : deaths(deaths)
    {}
    ~Probe() override
    {
        if (deaths)
            ++*deaths;
    }
    int* deaths;
};

std::vector<unsigned> P(const UT_Node& n)
{
    return UT_NodePosition(&n).Path();
}

// root -> (A -> (A1, A2), B)
struct Tree
{
    Probe* root = new Probe;
    Probe* a = new Probe;
    Probe* a1 = new Probe;
    Probe* a2 = new Probe;
    Probe* b = new Probe;
    Tree()
    {
        root->AppendChild(*a);
        root->AppendChild(*b);
        a->AppendChild(*a1);
        a->AppendChild(*a2);
    }
    // Deleting the root is enough, since it takes all the other nodes with it.
    ~Tree() { delete root; }
};

} // namespace

TEST(UT_Node, children_are_numbered_and_renumbered_without_gaps)
{
    Probe root;
    auto* c0 = new Probe;
    auto* c1 = new Probe;
    auto* c2 = new Probe;
    root.AppendChild(*c0);
    root.AppendChild(*c1);
    root.AppendChild(*c2);
    EXPECT_EQ(c0->GetIndex(), 0);
    EXPECT_EQ(c1->GetIndex(), 1);
    EXPECT_EQ(c2->GetIndex(), 2);

    // A detached node belongs to no one: its index returns to 0 and its links to null. Both nodes
    // detached here are inserted again below, so the root destroys them in the end.
    c1->DetachFromGraph();
    EXPECT_EQ(c2->GetIndex(), 1);
    EXPECT_EQ(c1->GetIndex(), 0);
    EXPECT_EQ(c1->GetParent(), nullptr);
    EXPECT_EQ(c1->GetNextSibling(), nullptr);
    EXPECT_EQ(c1->GetPreviousSibling(), nullptr);
    EXPECT_EQ(root.CountImmediateChildren(), 2u);

    c0->DetachFromGraph();
    EXPECT_EQ(root.GetFirstChild(), c2);
    EXPECT_EQ(c2->GetIndex(), 0);
    EXPECT_EQ(c2->GetPreviousSibling(), nullptr);

    root.PreAppendChild(*c0);
    EXPECT_EQ(c0->GetIndex(), 0);
    EXPECT_EQ(c2->GetIndex(), 1);
    // The order is now c0, c1, c2. With one node added at each end it becomes first, c0, c1, c2,
    // last, so the last index is 4 and there is no child 5.
    c2->AddBefore(*c1);
    EXPECT_EQ(root.GetChildAt(1), c1);
    EXPECT_EQ(c2->GetIndex(), 2);
    auto* first = new Probe;
    c0->AddBefore(*first);
    EXPECT_EQ(root.GetFirstChild(), first);
    auto* last = new Probe;
    c2->AddAfter(*last);
    EXPECT_EQ(last->GetIndex(), 4);
    EXPECT_EQ(root.GetChildAt(5), nullptr);
}

TEST(UT_Node, destroying_a_middle_node_takes_its_subtree_and_renumbers_its_siblings)
{
    int deaths = 0;
    Probe root;
    auto* a = new Probe(&deaths);
    auto* b = new Probe(&deaths);
    auto* c = new Probe(&deaths);
    root.AppendChild(*a);
    root.AppendChild(*b);
    root.AppendChild(*c);
    // b gets a child and that child gets one too, so deleting b counts three deaths.
    b->AppendChild(*new Probe(&deaths));
    b->GetFirstChild()->AppendChild(*new Probe(&deaths));
    delete b;
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(a->GetNextSibling(), c);
    EXPECT_EQ(c->GetPreviousSibling(), a);
    EXPECT_EQ(c->GetIndex(), 1);
}

TEST(UT_Node, leaves_are_walked_in_depth_first_order)
{
    Tree t;
    EXPECT_EQ(t.a2->GetNextLeaf(), t.b);
    EXPECT_EQ(t.a1->GetNextLeaf(), t.a2);
    EXPECT_EQ(t.b->GetNextLeaf(), nullptr);
    EXPECT_EQ(t.b->GetPreviousLeaf(), t.a2);
    EXPECT_EQ(t.a1->GetPreviousLeaf(), nullptr);
    // From an inner node both directions lead into its own subtree: next gives its first leaf,
    // previous gives its last.
    EXPECT_EQ(t.a->GetNextLeaf(), t.a1);
    EXPECT_EQ(t.a->GetPreviousLeaf(), t.a2);
    EXPECT_EQ(t.a2->GetRootnode(), t.root);
}

TEST(UT_NodePosition, paths_order_in_document_order_and_resolve_back)
{
    Tree t;
    // The leading 0 stands for the root, followed by the index at each level: a is child 0 and a2
    // is child 1 of a.
    EXPECT_EQ(P(*t.a2), (std::vector<unsigned>{0, 0, 1}));
    const UT_NodePosition pa(t.a), pa2(t.a2), pb(t.b);
    EXPECT_TRUE(pa2 > pa);
    EXPECT_TRUE(pa2 < pb);
    EXPECT_TRUE(pa < pa2) << "a node comes before its descendants";
    // {0, 0, 1} and {0, 1} agree only in their first entry, the root.
    EXPECT_EQ(pa2.EqualityLevel(pb), 1u);
    EXPECT_EQ(pa2.GetNode(*t.root), t.a2);
    EXPECT_EQ(pb.GetNode(*t.root), t.b);
    EXPECT_NE(pa, pb);
    EXPECT_EQ(UT_NodePosition(t.a2), pa2);

    // The root has no child 5, so the path breaks off there. A path that goes on below a leaf
    // gives null in the same way.
    UT_NodePosition far;
    far.Append(0);
    far.Append(5);
    far.Append(0);
    EXPECT_EQ(far.GetNode(*t.root), nullptr);
    UT_NodePosition belowLeaf(t.b);
    belowLeaf.Append(0);
    EXPECT_EQ(belowLeaf.GetNode(*t.root), nullptr);
    EXPECT_EQ(UT_NodePosition(nullptr).GetNode(*t.root), nullptr);
}
