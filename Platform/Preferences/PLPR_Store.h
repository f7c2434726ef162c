#pragma once

// The per-user preference store: typed values (texts, numbers, byte blocks
// and dictionaries of them) under group keys. Each group lives in its own
// file in the store's folder and is replaced atomically on every write, so
// a crash never leaves a half-written settings file. A damaged file reads
// as a missing group. Between BeginBatch and EndBatch writes are kept in
// memory (and read back from there) and each changed group is written once
// at the end, the files side by side: storing all preferences replaces a
// file per group rather than one per value. Between BeginReading and EndReading each group's file is
// read once: reading a whole group value by value (every shortcut) opens
// its file once, not once per value.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class PLPR_Value
{
public:
    enum Kind { None, Text, Number, Data, Dictionary };
    using Dict = std::map<std::u16string, PLPR_Value>;

    PLPR_Value() = default;
    static PLPR_Value FromText(std::u16string text);
    static PLPR_Value FromNumber(double number);
    static PLPR_Value FromData(std::string bytes);
    static PLPR_Value FromDictionary(Dict dict);

    Kind kind() const { return m_kind; }
    const std::u16string& text() const { return m_text; }
    double number() const { return m_number; }
    const std::string& data() const { return m_data; }
    const Dict& dictionary() const { return m_dict; }
    Dict& dictionary() { return m_dict; }

    bool operator==(const PLPR_Value& other) const;

private:
    Kind m_kind = None;
    std::u16string m_text;
    double m_number = 0;
    std::string m_data;
    Dict m_dict;
};

class PLPR_Store
{
public:
    explicit PLPR_Store(std::string folder);
    // Writes what a batch left pending.
    ~PLPR_Store();
    PLPR_Store(const PLPR_Store&) = delete;
    PLPR_Store& operator=(const PLPR_Store&) = delete;

    // The current user's store ($XDG_CONFIG_HOME/Celvane) and the
    // machine-wide one (/etc/xdg/Celvane).
    static PLPR_Store& CurrentUser();
    static PLPR_Store& AllUsers();
    // Tests point both stores at folders of their own; empty paths restore the defaults.
    static void SetFoldersForTesting(const std::string& currentUser, const std::string& allUsers);

    const std::string& Folder() const { return m_folder; }
    // Writes what a batch left pending into the old folder first.
    void SetFolder(std::string folder);

    // False (and `out` untouched) when the group has no readable value.
    bool Get(const std::u16string& group, PLPR_Value& out) const;
    // Writes the group's file anew; false when it cannot be written.
    bool Set(const std::u16string& group, const PLPR_Value& value);
    // Sets one entry of the group's dictionary (a group that holds no
    // dictionary gets a new one). Inside a batch the pending dictionary is
    // changed in place: storing a group of hundreds of entries one by one
    // (every shortcut) copies the group once, not once per entry.
    bool SetEntry(const std::u16string& group, const std::u16string& name, const PLPR_Value& value);
    bool Remove(const std::u16string& group);
    bool RemoveAll();
    std::vector<std::u16string> Keys() const;
    // Values are on disk as soon as Set returns; this only reports whether
    // the store's folder can be written.
    bool Synchronize() const;
    // The folder (or, while it is missing, the nearest existing parent) may
    // be read and written; inside a batch, as it was when the batch began.
    bool IsWritable() const;

    // Batches nest; the outermost EndBatch writes the changed groups and
    // answers whether every one of them was written.
    void BeginBatch();
    bool EndBatch();

    // Reading scopes nest. Inside one a group is answered from what its file
    // held when first read (a missing file included); what this store writes
    // or removes meanwhile is seen at once.
    void BeginReading();
    void EndReading();

    // Writes a group's file in place of the old one: 0 or the system error
    // number. The program installs its durable file replacement; until
    // then, and in tools, Qt's QSaveFile writes. Without `syncFolder` the
    // writer leaves the folder's flush to the folder syncer, which the end
    // of a batch calls once for all the groups it wrote. The end of a batch
    // calls the writer from several threads at once, one file each.
    using FileWriter = int (*)(const std::string& path, const void* data, std::size_t size, bool syncFolder);
    using FolderSyncer = int (*)(const std::string& folder);
    static void SetFileWriter(FileWriter writer, FolderSyncer syncer);

private:
    std::string FileOf(const std::u16string& group) const;
    // False when the group could not be written; a group stored as it
    // stands is left alone.
    bool WriteGroup(const std::u16string& group, const PLPR_Value& value);
    bool RemoveGroup(const std::u16string& group);
    bool Flush();
    static bool FolderWritable(const std::string& folder);

    std::string m_folder;
    int m_batchDepth = 0;
    // The folder's writability, looked at once per batch: a batch of
    // hundreds of keys asks for it with every key.
    bool m_batchWritable = false;
    // Group -> value written during the batch; a value of kind None stands
    // for a removal.
    std::map<std::u16string, PLPR_Value> m_pending;
    int m_readingDepth = 0;
    // Group -> what its file held, empty for no readable value.
    mutable std::map<std::u16string, std::optional<PLPR_Value>> m_read;
};
