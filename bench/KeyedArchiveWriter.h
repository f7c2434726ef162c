/*
 * Builds a keyed archive as a libplist tree and turns it into binary plist bytes. Records sit in
 * one flat array and refer to each other by index, so a caller adds a class first, then the
 * records that name it, and passes the root's index to Finish. Finish comes last and once, since
 * it frees the shared array.
 */
#pragma once

// Keyed archives written by libplist for the benchmarks (a benchmark-only
// peer): class records, records, arrays of references and the top
// dictionary, as the platform archiver lays them out.

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

class ArchiveWriter
{
public:
    // "$null" takes index 0, so the first item a caller adds gets 1.
    ArchiveWriter() : objects(plist_new_array()) { plist_array_append_item(objects, plist_new_string("$null")); }

    std::uint64_t Add(plist_t item)
    {
        // The array takes over the item, so the caller must not free it.
        plist_array_append_item(objects, item);
        return plist_array_get_size(objects) - 1;
    }
    std::uint64_t Class(const char* name)
    {
        plist_t d = plist_new_dict();
        plist_dict_set_item(d, "$classname", plist_new_string(name));
        plist_t chain = plist_new_array();
        plist_array_append_item(chain, plist_new_string(name));
        plist_array_append_item(chain, plist_new_string("NSObject"));
        plist_dict_set_item(d, "$classes", chain);
        return Add(d);
    }
    // The dictionary is not in the archive yet: fill it, then pass it to Add for its index.
    plist_t Record(std::uint64_t cls)
    {
        plist_t d = plist_new_dict();
        plist_dict_set_item(d, "$class", plist_new_uid(cls));
        return d;
    }
    std::uint64_t Array(std::uint64_t arrayClass, const std::vector<std::uint64_t>& items)
    {
        plist_t d = Record(arrayClass);
        plist_t list = plist_new_array();
        for (std::uint64_t i : items)
            plist_array_append_item(list, plist_new_uid(i));
        plist_dict_set_item(d, "NS.objects", list);
        return Add(d);
    }
    std::vector<char> Finish(std::uint64_t root)
    {
        plist_t top = plist_new_dict();
        plist_dict_set_item(top, "$archiver", plist_new_string("NSKeyedArchiver"));
        plist_dict_set_item(top, "$version", plist_new_uint(100000));
        plist_t tops = plist_new_dict();
        plist_dict_set_item(tops, "root", plist_new_uid(root));
        plist_dict_set_item(top, "$top", tops);
        // From here the top dictionary owns the array, and plist_free below releases every record
        // with it.
        plist_dict_set_item(top, "$objects", objects);
        char* bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(top, &bytes, &length);
        std::vector<char> out(bytes, bytes + length);
        free(bytes);
        plist_free(top);
        return out;
    }

    plist_t objects;
};
