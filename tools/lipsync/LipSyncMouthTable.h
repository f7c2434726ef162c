#pragma once

// The project's phoneme-to-mouth table, shared by the lip-sync trainer and
// the recognition tests. Phoneme names are the speech synthesiser's
// mnemonics; frozen together with the trained models.

#include <cstring>
#include <string>

namespace LipSyncMouthTable {

struct Row
{
    char mouth;
    const char* phonemes; // blank-separated
};

inline const Row kRows[] = {
    {'A', "p b m"},
    {'B', "t d k g n N s z S Z tS dZ T D h j r i: I"},
    {'C', "E e eI a @ V 3: l"},
    {'D', "A: aI aU a#"},
    {'E', "O: o@ OI 0"},
    {'F', "u: U w oU"},
    {'G', "f v"},
};

inline bool InList(const char* list, const std::string& name)
{
    const std::size_t n = name.size();
    for (const char* p = list; *p;) {
        const char* end = std::strchr(p, ' ');
        const std::size_t len = end ? std::size_t(end - p) : std::strlen(p);
        if (len == n && std::strncmp(p, name.c_str(), n) == 0)
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

// The mouth of one phoneme name; pauses and silence are X. Variants the
// synthesiser marks with a trailing digit or stress ("@2", "i@3") fall back
// to the base name, then to the first vowel or consonant class.
inline char MouthOf(const char* phoneme)
{
    std::string name = phoneme ? phoneme : "";
    if (name.empty() || name[0] == '_')
        return 'X';
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (const Row& r : kRows)
            if (InList(r.phonemes, name))
                return r.mouth;
        while (!name.empty() && ((name.back() >= '0' && name.back() <= '9') || name.back() == '#' ||
                                 name.back() == ';' || name.back() == '\''))
            name.pop_back();
        if (attempt == 1 && name.size() > 1)
            name.resize(1);
    }
    if (name.empty())
        return 'X';
    return std::strchr("aeiouAEIOU@V03", name[0]) ? 'C' : 'B';
}

} // namespace LipSyncMouthTable
