/*
 * Parses a text grammar into a graph of word nodes by recursive descent. PGetCh feeds characters
 * to PGetSym, which keeps one symbol of look-ahead in gParser for PExpr, PSequence and PFactor.
 * These link nodes through unlabelled glue nodes, which Compact removes at the end. The nodes
 * belong to gParser and a Network only points to them, so a parsed network is usable only until
 * ResetParser runs.
 */
#include "Service/LipSync/Recogniser/LipSyncNetwork.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

// Template for a named sub-network. Uses of the variable get copies of the chain, so these nodes
// do not end up in the final network themselves.
struct SubNetDef
{
    _Node* entry = nullptr;
    _Node* exit = nullptr;
    std::vector<_Node*> chain;
};

namespace {

enum PSym {
    kEnd, kVariable, kExternal, kOpen, kClose, kOpenRep, kCloseRep, kOpenPlus, kClosePlus, kOpenTri, kCloseTri,
    kOpenOpt, kCloseOpt, kDefine, kEndDef, kAlt, kName,
};

struct ParserState
{
    std::vector<std::unique_ptr<_Node>> nodes;       // every node ever made
    std::vector<std::unique_ptr<SubNetDef>> subnets; // definitions
    std::vector<_Node*> current;                     // nodes made since the definition began
    std::istringstream* in = nullptr;
    std::string line;
    // Index of the character after ch, which is itself already taken from the line.
    std::size_t pos = 0;
    char ch = ' ';
    PSym sym = kEnd;
    _NameCell* ident = nullptr;
};
ParserState gParser;

// Records the node twice: in nodes, which owns it, and in current, which tells what belongs to the
// definition being parsed. A null label makes it a glue node.
_Node* NewNode(_NameCell* label)
{
    gParser.nodes.push_back(std::make_unique<_Node>());
    _Node* n = gParser.nodes.back().get();
    n->label = label;
    n->extName = label;
    gParser.current.push_back(n);
    return n;
}

[[noreturn]] void ParseError(int n)
{
    static const char* const messages[] = {
        "ParseError: Unknown error number!!!", "ParseError: Unexpected EOF", "ParseError: Garbage at end of file",
        "ParseError: Factor expected", "ParseError: variable expected", "ParseError: = expected",
        "ParseError: ; expected", "ParseError: ) expected", "ParseError: ] expected", "ParseError: } expected",
        "ParseError: > expected", "ParseError: >> expected", "ParseError: External name expected",
    };
    std::fprintf(stderr, "%s\n", gParser.line.c_str());
    // With pos at 6, four spaces are printed, which puts the mark under index 4, just before the
    // look-ahead character at index 5.
    for (std::size_t i = 2; i < gParser.pos; ++i)
        std::fputc(' ', stderr);
    std::fprintf(stderr, "^  *** Error %d\n", n);
    Error(22, "%s", messages[n >= 1 && n <= 12 ? n : 0]);
    throw LipSyncRecogniserError(22, messages[0]);
}

// Moves ch on by one character, fetching the next line when the present one is used up. At the end
// of input it yields NUL on each further call.
void PGetCh()
{
    if (gParser.pos >= gParser.line.size()) {
        std::string next;
        if (!gParser.in || !std::getline(*gParser.in, next)) {
            // The resources end in a NUL after the last line feed.
            gParser.ch = '\0';
            return;
        }
        if (next.size() > 255)
            next.resize(255);
        // Each stored line ends in a blank, either in place of a trailing control character such
        // as a carriage return or added. That ends a name at the line's end and keeps an empty
        // line from having no characters.
        if (!next.empty() && static_cast<unsigned char>(next.back()) <= 31)
            next.back() = ' ';
        else
            next += ' ';
        gParser.line = next;
        gParser.pos = 0;
    }
    gParser.ch = gParser.line[gParser.pos++];
}

bool EndsName(char c)
{
    return std::strchr(" %()/;<=>[]{|}", c) != nullptr || c == '\0';
}

// Sets sym, and ident for names and variables. On return ch is the first character after the
// symbol.
void PGetSym()
{
    for (;;) {
        while (gParser.ch == ' ' || gParser.ch == '\t' || gParser.ch == '\n' || gParser.ch == '\r')
            PGetCh();
        if (gParser.ch == '/' && gParser.pos < gParser.line.size() && gParser.line[gParser.pos] == '*') {
            PGetCh();
            PGetCh();
            // Starts as a blank so that the star of the opening mark cannot also serve to close
            // the comment.
            char prev = ' ';
            while (gParser.ch != '\0' && !(prev == '*' && gParser.ch == '/')) {
                prev = gParser.ch;
                PGetCh();
            }
            if (gParser.ch == '\0')
                ParseError(1);
            PGetCh();
            // More blanks or another comment may follow, so the scan starts over.
            continue;
        }
        break;
    }
    const char c = gParser.ch;
    auto single = [](PSym s) {
        gParser.sym = s;
        PGetCh();
    };
    switch (c) {
    case '\0': gParser.sym = kEnd; return;
    case '%': single(kExternal); return;
    case '(': single(kOpen); return;
    case ')': single(kClose); return;
    case '{': single(kOpenRep); return;
    case '}': single(kCloseRep); return;
    case '[': single(kOpenOpt); return;
    case ']': single(kCloseOpt); return;
    case '=': single(kDefine); return;
    case ';': single(kEndDef); return;
    case '|': single(kAlt); return;
    case '<':
        PGetCh();
        if (gParser.ch == '<') {
            single(kOpenTri);
            return;
        }
        // The character after a lone '<' is already in ch, so nothing more is read here; single()
        // would skip it.
        gParser.sym = kOpenPlus;
        return;
    case '>':
        PGetCh();
        if (gParser.ch == '>') {
            single(kCloseTri);
            return;
        }
        gParser.sym = kClosePlus;
        return;
    default:
        break;
    }
    const bool variable = c == '$';
    if (variable)
        PGetCh();
    std::string name;
    bool first = true;
    // The first character is taken even if it is a delimiter, for instance a '/' that opens no
    // comment, so the scan moves forward.
    while (gParser.ch != '\0' && (first || !EndsName(gParser.ch))) {
        first = false;
        // The character after a backslash is taken literally: a\(b gives the name a(b.
        if (gParser.ch == '\\') {
            PGetCh();
            if (gParser.ch == '\0')
                break;
        }
        // A longer name is cut to 80 characters, but the rest is still consumed.
        if (name.size() < 80)
            name += gParser.ch;
        PGetCh();
    }
    gParser.ident = GetLabId(name.c_str(), true);
    gParser.sym = variable ? kVariable : kName;
}

void PExpr(_Node** entry, _Node** exit);

// Must list the same symbols that PFactor handles, or PSequence would stop too early or run into a
// parse error.
bool StartsFactor(PSym s)
{
    return s == kName || s == kVariable || s == kOpen || s == kOpenRep || s == kOpenPlus || s == kOpenOpt ||
           s == kOpenTri;
}

// A fresh copy of a definition's nodes and links.
void CloneNetwork(SubNetDef* def, _Node** entry, _Node** exit)
{
    std::vector<std::pair<_Node*, _Node*>> map;
    // All copies are made before any link is set, since links may point forward or back in a loop.
    // NewNode also adds them to current, so a definition that uses another one owns its own
    // copies.
    for (_Node* n : def->chain) {
        _Node* copy = NewNode(n->label);
        copy->extName = n->extName;
        map.emplace_back(n, copy);
    }
    auto copyOf = [&](_Node* n) -> _Node* {
        for (auto& p : map)
            if (p.first == n)
                return p.second;
        return nullptr;
    };
    for (auto& p : map) {
        for (_Node* s : p.first->succ)
            if (_Node* c = copyOf(s))
                p.second->succ.push_back(c);
        for (_Node* s : p.first->pred)
            if (_Node* c = copyOf(s))
                p.second->pred.push_back(c);
    }
    *entry = copyOf(def->entry);
    *exit = copyOf(def->exit);
}

void PFactor(_Node** entry, _Node** exit)
{
    switch (gParser.sym) {
    case kName: {
        _Node* n = NewNode(gParser.ident);
        PGetSym();
        if (gParser.sym == kExternal) {
            PGetSym();
            if (gParser.sym == kName) {
                n->extName = gParser.ident;
                PGetSym();
            } else if (gParser.sym == kExternal) {
                // name%% leaves the node without an external name, name%other gives it a different
                // one, and a plain name uses its label.
                n->extName = nullptr;
                PGetSym();
            } else {
                ParseError(12);
            }
        }
        *entry = *exit = n;
        return;
    }
    case kVariable: {
        // Set only once a definition is complete, so a variable used before or inside its own
        // definition is reported as undefined.
        SubNetDef* def = gParser.ident->subnet;
        if (!def)
            Error(23, "PVariable: Variable %s is undefined", gParser.ident->name);
        CloneNetwork(def, entry, exit);
        PGetSym();
        return;
    }
    case kOpen:
        PGetSym();
        PExpr(entry, exit);
        if (gParser.sym != kClose)
            ParseError(7);
        PGetSym();
        return;
    case kOpenRep: {
        PGetSym();
        _Node *e, *x;
        PExpr(&e, &x);
        if (gParser.sym != kCloseRep)
            ParseError(9);
        PGetSym();
        // Zero or more passes: one glue node is both entry and exit, with the body as a loop on
        // it. Passing straight through skips the body.
        _Node* n = NewNode(nullptr);
        JoinNodes(n, e);
        JoinNodes(x, n);
        *entry = *exit = n;
        return;
    }
    case kOpenPlus: {
        PGetSym();
        PExpr(entry, exit);
        if (gParser.sym != kClosePlus)
            ParseError(10);
        PGetSym();
        // One or more passes: the link back repeats the body, and there is no way round it.
        JoinNodes(*exit, *entry);
        return;
    }
    case kOpenOpt: {
        PGetSym();
        _Node *e, *x;
        PExpr(&e, &x);
        if (gParser.sym != kCloseOpt)
            ParseError(8);
        PGetSym();
        _Node* n = NewNode(nullptr);
        JoinNodes(x, n);
        // The entry from PExpr is a glue node, so this link goes past the whole body and makes it
        // optional.
        JoinNodes(e, n);
        *entry = e;
        *exit = n;
        return;
    }
    case kOpenTri:
        // Context loops need context-dependent models, which this
        // recogniser does not have.
        Error(22, "MakeTriLoop: context loops are not supported");
        return;
    default:
        ParseError(3);
    }
}

// Factors written side by side are chained, the exit of one to the entry of the next.
void PSequence(_Node** entry, _Node** exit)
{
    PFactor(entry, exit);
    while (StartsFactor(gParser.sym)) {
        _Node *e, *x;
        PFactor(&e, &x);
        JoinNodes(*exit, e);
        *exit = x;
    }
}

// Hangs the alternatives side by side between two shared glue nodes, so the caller sees one entry
// and one exit however many there are.
void PExpr(_Node** entry, _Node** exit)
{
    _Node* glueEntry = NewNode(nullptr);
    _Node* glueExit = NewNode(nullptr);
    do {
        if (gParser.sym == kAlt)
            PGetSym();
        _Node *e, *x;
        PSequence(&e, &x);
        JoinNodes(glueEntry, e);
        JoinNodes(x, glueExit);
    } while (gParser.sym == kAlt);
    *entry = glueEntry;
    *exit = glueExit;
}

// Removes n from its neighbours' lists. Links from n to itself go with the two clear calls.
void Unlink(_Node* n)
{
    for (_Node* p : n->pred)
        if (p != n)
            p->succ.erase(std::remove(p->succ.begin(), p->succ.end(), n), p->succ.end());
    for (_Node* s : n->succ)
        if (s != n)
            s->pred.erase(std::remove(s->pred.begin(), s->pred.end(), n), s->pred.end());
    n->succ.clear();
    n->pred.clear();
}

void Compact(Network& net)
{
    // Dead nodes.
    for (bool removed = true; removed;) {
        removed = false;
        for (auto it = net.chain.begin(); it != net.chain.end();) {
            _Node* n = *it;
            if (n != net.enter && n != net.exit && (n->pred.empty() || n->succ.empty())) {
                Unlink(n);
                it = net.chain.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
    }
    // Glue nodes: each predecessor takes over the successors.
    for (auto it = net.chain.begin(); it != net.chain.end();) {
        _Node* g = *it;
        if (g->label) {
            ++it;
            continue;
        }
        for (_Node* p : g->pred)
            if (p != g)
                for (_Node* s : g->succ)
                    if (s != g)
                        JoinNodes(p, s);
        Unlink(g);
        it = net.chain.erase(it);
    }
    for (_Node* n : net.chain) {
        n->succ.shrink_to_fit();
        n->pred.shrink_to_fit();
    }
}

} // namespace

// Links a to b in both directions at once and ignores a link that exists, so succ and pred stay in
// step and free of duplicates.
void JoinNodes(_Node* a, _Node* b)
{
    if (std::find(a->succ.begin(), a->succ.end(), b) == a->succ.end())
        a->succ.push_back(b);
    if (std::find(b->pred.begin(), b->pred.end(), a) == b->pred.end())
        b->pred.push_back(a);
}

void LipSyncModules::ResetParser()
{
    gParser.current.clear();
    gParser.subnets.clear();
    // Frees the nodes themselves, so networks parsed earlier must no longer be used.
    gParser.nodes.clear();
    gParser.in = nullptr;
    gParser.line.clear();
    gParser.pos = 0;
    gParser.ch = ' ';
    gParser.sym = kEnd;
    gParser.ident = nullptr;
}

// Reads variable definitions up to the first '(', then the main expression in parentheses, after
// which only the end of input may follow.
Network ParseNetwork(const char* name, LipSyncConfigAdaptor& adaptor)
{
    std::istringstream in;
    adaptor.get_stream(name, in);
    if (in.str().empty())
        Error(3, "InitScan: Cannot open Network Defn file %s", name);
    // Only the text up to the NUL that ends a resource is grammar.
    const std::string text = in.str();
    in.str(text.substr(0, std::min(text.find('\0'), text.size())));
    gParser.in = &in;
    gParser.line.clear();
    gParser.pos = 0;
    gParser.ch = ' ';
    // The input stream is local, so the shared pointer to it is cleared on return and on
    // exceptions alike.
    struct Detach
    {
        ~Detach() { gParser.in = nullptr; }
    } detach;
    PGetSym();

    std::vector<_NameCell*> defined;
    while (gParser.sym != kOpen) {
        if (gParser.sym != kVariable)
            ParseError(4);
        _NameCell* variable = gParser.ident;
        PGetSym();
        if (gParser.sym != kDefine)
            ParseError(5);
        PGetSym();
        // From here current gathers just this definition's nodes, which become its chain below.
        gParser.current.clear();
        gParser.subnets.push_back(std::make_unique<SubNetDef>());
        SubNetDef* def = gParser.subnets.back().get();
        PExpr(&def->entry, &def->exit);
        def->chain = gParser.current;
        if (gParser.sym != kEndDef)
            ParseError(6);
        PGetSym();
        variable->subnet = def;
        defined.push_back(variable);
    }
    // Leaves the templates out, so the network's chain holds only the nodes made from here on,
    // copies of sub-networks included.
    gParser.current.clear();
    PGetSym();
    Network net;
    net.enter = NewNode(GetLabId("ENTER", true));
    net.exit = NewNode(GetLabId("EXIT", true));
    _Node *entry, *exit;
    PExpr(&entry, &exit);
    JoinNodes(net.enter, entry);
    JoinNodes(exit, net.exit);
    if (gParser.sym != kClose)
        ParseError(7);
    PGetSym();
    if (gParser.sym != kEnd)
        ParseError(2);
    net.chain = gParser.current;
    gParser.current.clear();
    // The label cells are shared through GetLabId, so a later parse must not find these
    // definitions still attached to them.
    for (_NameCell* v : defined)
        v->subnet = nullptr;
    Compact(net);
    return net;
}
