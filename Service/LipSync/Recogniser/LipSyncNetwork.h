#pragma once

// The recognition grammar: a small text of alternatives, options and
// repetitions over mouth-shape names, compiled into a network of labelled
// nodes from ENTER to EXIT. Unlabelled glue nodes are removed at the end.

#include "Service/LipSync/Recogniser/LipSyncRuntime.h"

#include <vector>

struct _Node
{
    _NameCell* label = nullptr;   // null: a glue node
    _NameCell* extName = nullptr; // what results report; null reports nothing
    std::vector<_Node*> succ;
    std::vector<_Node*> pred;
    void* inst = nullptr; // the decoder's phone instance
};

struct Network
{
    _Node* enter = nullptr;
    _Node* exit = nullptr;
    std::vector<_Node*> chain; // every node of the network
};

// Fatal errors (status 22 for syntax, 23 for an undefined variable) throw.
Network ParseNetwork(const char* name, LipSyncConfigAdaptor& adaptor);

void JoinNodes(_Node* a, _Node* b);
