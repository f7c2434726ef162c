#pragma once

// Frames as full stage snapshots (depth -> placed object) and the writer
// that turns consecutive snapshots into the fewest control tags: a
// definition the first time a character is placed, PlaceObject2 or
// PlaceObject3 for new objects, moves for changed matrices, RemoveObject2
// for objects that leave or change identity, the background colour, the
// sprite control actions and ShowFrame.

#include "Service/Swf/Model/FL_Action.h"
#include "Service/Swf/Model/FL_Matrix.h"
#include "Service/Swf/Model/FL_Sound.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class flaDump;

class flaCharacter
{
public:
    explicit flaCharacter(int id = -1) : m_id(id) {}
    virtual ~flaCharacter();
    virtual bool IsSprite() const { return false; }
    // Bakes a matrix into the character.
    virtual void SetTransformation(const flaMatrix& m) = 0;
    // The definition tag.
    virtual void DumpCharacterInFile(flaDump& writer) const = 0;

    // The definition, the first time only, charged to the cost code.
    void DumpInFile(flaDump& writer) const;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int GetCostCode() const { return m_costCode; }
    void SetCostCode(int code) { m_costCode = code; }
    bool IsWritten() const { return m_written; }

protected:
    int m_id;
    int m_costCode = 0;
    mutable bool m_written = false;
};

class flaCharacterBase : public flaCharacter
{
public:
    using flaCharacter::flaCharacter;
};

class flaCharacterInfo
{
public:
    flaCharacterInfo(flaCharacter* character, int depth)
        : m_character(character), m_depth(depth), m_sprite(character && character->IsSprite())
    {
    }
    flaCharacterInfo(flaCharacter* character, int depth, const flaMatrix& matrix, int spriteFrame)
        : m_character(character), m_matrix(matrix), m_spriteFrame(spriteFrame), m_depth(depth),
          m_sprite(character && character->IsSprite())
    {
    }
    // The same when the caller knows whether the character is a sprite and
    // its id (a file's placement names it).
    flaCharacterInfo(flaCharacter* character, int depth, const flaMatrix& matrix, int spriteFrame, bool sprite, int id)
        : m_character(character), m_matrix(matrix), m_spriteFrame(spriteFrame), m_depth(depth),
          m_placedId(PlacedId(character, id)), m_sprite(character && sprite)
    {
    }

    const flaMatrix& GetMatrix() const { return m_matrix; }
    flaMatrix& GetMatrix() { return m_matrix; }
    void SetMatrix(const flaMatrix& m) { m_matrix = m; }
    const flaColorXForm& GetColorTransform() const { return m_extras ? m_extras->cx : NoColorChange(); }
    void SetColorTransform(const flaColorXForm& cx);
    flaCharacter* GetCharacter() const { return m_character; }
    void SetCharacter(flaCharacter* character)
    {
        m_character = character;
        m_placedId = kIdUnknown;
        m_sprite = character && character->IsSprite();
    }
    void SetCharacter(flaCharacter* character, bool sprite, int id)
    {
        m_character = character;
        m_placedId = PlacedId(character, id);
        m_sprite = character && sprite;
    }
    // The character's id, known without visiting it when the placement
    // named it (a read movie's ids never change after the read): -1 for none.
    int GetCharacterId() const
    {
        if (m_placedId != kIdUnknown)
            return m_placedId;
        return m_character ? m_character->GetId() : -1;
    }
    // Whether the character is a sprite, known without visiting it: walks
    // over a million placements would otherwise visit every character.
    bool ShowsSprite() const { return m_sprite; }
    int GetDepth() const { return m_depth; }
    int GetSpriteFrame() const { return m_spriteFrame; }
    void SetSpriteFrame(int frame) { m_spriteFrame = frame; }
    int GetClipDepth() const { return m_clipDepth; }
    // Kept as the file keeps it, in 16 bits.
    void SetClipDepth(int depth) { m_clipDepth = std::uint16_t(depth); }
    int GetAge() const { return m_age; }
    void SetAge(int age) { m_age = age; }
    const UT_String& GetName() const;
    void SetName(const UT_String& name);

    const std::vector<flaFilter>& FilterList() const;
    bool HasFilterList() const { return m_extras && !m_extras->filters.empty(); }
    // Appends every filter of the list.
    void SetFilterList(const std::vector<flaFilter>& filters);
    // A count byte (at most 255) and that many filters.
    void DumpfilterListInFile(flaDump& writer) const;

private:
    // Colour transforms, names and filters are rare, and a read copies every
    // placement into every frame: copies share them until one changes. A
    // movie is read and built on one thread, so the count is a plain one.
    struct Extras
    {
        int references = 1;
        flaColorXForm cx;
        UT_String name;
        std::vector<flaFilter> filters;
    };
    class ExtrasRef
    {
    public:
        ExtrasRef() = default;
        ExtrasRef(const ExtrasRef& other) : m_p(other.m_p)
        {
            if (m_p)
                ++m_p->references;
        }
        ExtrasRef(ExtrasRef&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
        ExtrasRef& operator=(ExtrasRef other) noexcept
        {
            std::swap(m_p, other.m_p);
            return *this;
        }
        ~ExtrasRef() { Release(); }
        explicit operator bool() const { return m_p != nullptr; }
        Extras* operator->() const { return m_p; }
        // This copy's own extras, made or unshared first.
        Extras& Own();

    private:
        void Release()
        {
            if (m_p && --m_p->references == 0)
                delete m_p;
        }
        Extras* m_p = nullptr;
    };
    static const flaColorXForm& NoColorChange();
    // No id noted: the character is asked.
    static constexpr std::uint16_t kIdUnknown = 0xFFFF;
    static std::uint16_t PlacedId(const flaCharacter* character, int id)
    {
        return character && id >= 0 && id < kIdUnknown ? std::uint16_t(id) : kIdUnknown;
    }

    flaCharacter* m_character;
    flaMatrix m_matrix;
    int m_spriteFrame = -1;
    int m_depth;
    // A clip depth and a character id are 16 bits in a file: they share a
    // word, and the flag shares the age's, so that a frame entry keeps its
    // size.
    std::uint16_t m_clipDepth = 0;
    std::uint16_t m_placedId = kIdUnknown;
    int m_age : 31 = 0;
    bool m_sprite : 1 = false;
    ExtrasRef m_extras;
};

// The objects on stage while a file is read, in placement order.
class flaDisplayList
{
public:
    void Add(const flaCharacterInfo& info) { m_list.push_back(info); }
    flaCharacterInfo* Get(int depth);
    void Remove(int depth);
    std::vector<flaCharacterInfo>& Entries() { return m_list; }

private:
    std::vector<flaCharacterInfo> m_list;
    std::size_t m_next = 0;
};

class flaSprite;

// What a read learns of each character's placements anywhere in a movie
// (the main timeline and, once each, the frames of the sprites placed in
// it, as deep as flaMovie::kMaxSpriteNesting): the first placement's matrix
// and whether every other one equals it.
class flaCharacterMatrices
{
public:
    enum class Kind
    {
        // Not decided (or not one of the movie's characters): left alone.
        eUntouched,
        // Baked into the character: its placements become plain.
        eStatic,
        // Moves its origin on the main timeline.
        eMoving,
    };
    struct Placements
    {
        const flaMatrix* first = nullptr;
        bool same = true;
        Kind kind = Kind::eUntouched;
    };

    void Add(flaCharacter* character, const flaMatrix* matrix, int level);
    // The same for the main timeline's frames, remembering which character
    // each place of a frame held: the next frame mostly shows the same one
    // there.
    void AddAt(std::size_t place, flaCharacter* character, const flaMatrix* matrix)
    {
        if (!character)
            return;
        if (place < m_places.size() && m_places[place].first == character)
            Note(*m_places[place].second, matrix);
        else
            Note(*Remember(place, character, Insert(character, 0)), matrix);
    }
    // Null when the character was never placed.
    Placements* Find(const flaCharacter* character);
    // Find through the place cache of AddAt, for a second walk over the
    // main timeline.
    Placements* FindAt(std::size_t place, const flaCharacter* character)
    {
        if (!character)
            return nullptr;
        if (place < m_places.size() && m_places[place].first == character)
            return m_places[place].second;
        return Remember(place, character, Find(character));
    }
    // The sprites whose frames were walked, in the order met.
    const std::vector<flaSprite*>& WalkedSprites() const { return m_walked; }

private:
    Placements* Insert(flaCharacter* character, int level);
    Placements* Remember(std::size_t place, const flaCharacter* character, Placements* placements);
    static void Note(Placements& placements, const flaMatrix* matrix)
    {
        if (!placements.first)
            placements.first = matrix;
        else if (placements.same && *matrix != *placements.first)
            placements.same = false;
    }

    std::unordered_map<const flaCharacter*, Placements> m_placements;
    std::vector<std::pair<const flaCharacter*, Placements*>> m_places;
    std::vector<flaSprite*> m_walked;
};

class flaFrame
{
public:
    // Placements by depth, one a depth, in increasing depth: a sorted
    // block, as frames are copied whole from the stage as a file is read.
    using Display = std::vector<std::pair<int, flaCharacterInfo>>;
    using IterPair = std::pair<Display::const_iterator, Display::const_iterator>;

    flaFrame(int = 0, double = 0);
    ~flaFrame();
    flaFrame(const flaFrame&) = delete;
    flaFrame& operator=(const flaFrame&) = delete;

    void SetBackGroundColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    const unsigned char* GetBackGroundColor() const { return m_background; }
    // The frame keeps the block and deletes it.
    void PlaceStreamedSoundInFrame(const flaBuffer* block);
    const flaBuffer* GetStreamedSound() const { return m_stream.get(); }
    void PlaceSoundInFrame(const flaSoundInfo& info) { m_sounds.push_back(info); }
    const flaSoundInfo& GetSound(int i) const { return m_sounds[std::size_t(i)]; }
    int GetSoundCount() const { return int(m_sounds.size()); }
    int GetCharacterCount() const { return int(m_display.size()); }
    int GetMinDepth() const { return m_display.empty() ? 0 : m_display.begin()->first; }
    IterPair CharacterBeginIter() const { return {m_display.begin(), m_display.end()}; }
    const Display& GetDisplay() const { return m_display; }
    Display& GetDisplay() { return m_display; }
    const flaCharacterInfo* GetAt(int depth) const;
    void SetCostCode(unsigned code) { m_costCode = code; }
    unsigned GetCostCode() const { return m_costCode; }

    // Preloader frames: records not owned.
    // Takes the record: the preloader's tags, written ahead of the frames.
    void PlaceNewActionInFrame(flaActionRecord* record) { m_actions.emplace_back(record); }
    int GetActionCount() const { return int(m_actions.size()); }
    void DumpActionsToBuffer(flaDump& writer) const;

    // Keeps an object already placed at the depth.
    void PlaceNewCharacterInFrame(const flaCharacterInfo& info);
    // The whole stage at once (placement order), as PlaceNewCharacterInFrame
    // of each in turn.
    void PlaceCharactersInFrame(const std::vector<flaCharacterInfo>& placed);
    void TransformAllPlaceObjects(const flaMatrix& m);
    void AssociateCharacterMatrices(flaCharacterMatrices& matrices, int level);
    // Through nested sprites, as deep as flaMovie::kMaxSpriteNesting and
    // over at most flaCharacterInfoIterator::kMaxVisits placements.
    void GetAllSoundEvent(std::vector<const flaSoundInfo*>& out) const;
    void DumpAllCharactersInFile(flaDump& writer) const;
    // True when an object of this frame needs PlaceObject3 (filters).
    bool UsesFilters() const;

    // The frame's tags against the frame written before (null for the first).
    void DumpFrameInFile(flaDump& writer, const flaFrame* previous, bool writeBackground) const;
    static void DumpMatrixCharacterInFrame(flaDump& writer, const flaCharacterInfo& info, bool move,
                                           bool colourChanged);
    static void SetSpriteFrame(const flaCharacterInfo& info, const flaCharacterInfo* previous, flaAction& action);
    static void BuiltAndDumpDoAction(flaAction& action, int frame, const std::string& name);

private:
    void CollectSoundEvents(std::vector<const flaSoundInfo*>& out, int level, long& budget) const;

    Display m_display;
    std::unique_ptr<const flaBuffer> m_stream;
    std::vector<flaSoundInfo> m_sounds;
    unsigned char m_background[4] = {0, 0, 0, 0};
    unsigned m_costCode = 0;
    std::vector<std::unique_ptr<flaActionRecord>> m_actions;
};

// The objects of a frame with nested sprites expanded.
class flaCharacterInfoIterator
{
public:
    template <class T>
    struct Holder
    {
        const T* pointer = nullptr;
        T value;
        const T& Get() const { return pointer ? *pointer : value; }
    };

    // Placements one walk visits at most: sprites that each show the one
    // before twice would otherwise double the walk at every level.
    static constexpr long kMaxVisits = 100000;

    explicit flaCharacterInfoIterator(const flaFrame::IterPair& range);
    bool End() const;
    void Next();
    const flaCharacterInfo& Get() const { return m_current->second; }
    int GetIndex() const { return m_index; }
    void GetMatrix(Holder<flaMatrix>& out) const;
    void GetColorTransform(Holder<flaColorXForm>& out) const;

private:
    struct Level
    {
        flaFrame::Display::const_iterator entry;
        flaFrame::Display::const_iterator end;
        const flaCharacterInfo* sprite;
    };
    void Settle();

    flaFrame::Display::const_iterator m_current;
    flaFrame::Display::const_iterator m_end;
    std::vector<Level> m_stack;
    int m_index = 0;
    flaFrame::Display::const_iterator m_outerEnd;
    long m_visits = 0;
};
