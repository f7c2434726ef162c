/*
 * Turns the bytes of a keyed archive into a graph of shared PLAR_Object instances. The bytes are
 * parsed as a binary plist, RootUid checks the archive's frame and finds the root's UID, and one
 * Reader resolves that UID and, recursively, those it leads to. A class found in the registry is
 * built by its factory, which pulls values through a RecordDecoder and so re-enters the same
 * Reader; other names fall to the built-in cases. The Reader holds the state of the read: finished
 * objects, those in progress, the depth and the first error, which ends the read.
 */
#include "Platform/Archives/PLAR_KeyedArchive.h"

#include "Platform/Archives/PLAR_BinaryPlist.h"

#include <cfloat>
#include <charconv>
#include <fstream>
#include <iterator>
#include <unordered_map>

// The virtual destructor makes the class polymorphic, which the dynamic_cast checks on decoded
// objects rely on.
PLAR_Object::~PLAR_Object() = default;
PLAR_Decoder::~PLAR_Decoder() = default;

std::int64_t PLAR_NumberObject::AsInt() const
{
    if (type != Type::Real)
        return intValue;
    // The range test comes before the cast because converting a double that int64 cannot hold is
    // undefined. The limits sit just inside the type's range of about 9.22e18 either way, and the
    // negated form also catches NaN: 1e19 and NaN give 0, -2.7 gives -2.
    if (!(realValue > -9.2e18 && realValue < 9.2e18))
        return 0;
    return std::int64_t(realValue);
}

double PLAR_NumberObject::AsReal() const { return type == Type::Real ? realValue : double(intValue); }

// Follows the key to a string object; present tells a real string, even an empty one, from the
// empty fallback. A missing key or a reference to "$null" leaves present false without failing the
// read, while an object of another type fails it.
std::string PLAR_Decoder::decodeStringForKey(std::string_view key, bool* present)
{
    if (present)
        *present = false;
    if (!containsValueForKey(key))
        return std::string();
    const std::shared_ptr<PLAR_Object> o = decodeObjectForKey(key);
    if (const auto* s = dynamic_cast<const PLAR_StringObject*>(o.get())) {
        if (present)
            *present = true;
        return s->value;
    }
    if (o)
        fail("a string value is not a string");
    return std::string();
}

PLAR_ClassRegistry& PLAR_ClassRegistry::Shared()
{
    // Built on the first call, so code that registers classes during static initialisation does
    // not depend on the order in which source files are initialised.
    static PLAR_ClassRegistry registry;
    return registry;
}

void PLAR_ClassRegistry::Register(const std::string& className, Factory factory)
{
    // A second registration under the same name replaces the first factory.
    m_factories[className] = std::move(factory);
}

// The map's transparent comparison lets a string_view be looked up without building a string. The
// pointer stays good while other classes are added, since map nodes do not move.
const PLAR_ClassRegistry::Factory* PLAR_ClassRegistry::Find(std::string_view className) const
{
    const auto it = m_factories.find(className);
    return it == m_factories.end() ? nullptr : &it->second;
}

namespace {

using Kind = PLAR_BinaryPlist::Kind;
constexpr std::uint64_t npos = PLAR_BinaryPlist::npos;

// Drops leading blanks and returns whether anything is left. Callers use the result both ways: as
// a guard before front(), and at the end of a parse as the sign of trailing text.
bool SkipSpaces(std::string_view& s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    return !s.empty();
}

bool Expect(std::string_view& s, char c)
{
    if (!SkipSpaces(s) || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

bool Number(std::string_view& s, double& out)
{
    if (!SkipSpaces(s))
        return false;
    const char* first = s.data();
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first. A
    // lone "+" leaves it an empty range, which it reports as an error.
    if (*first == '+')
        ++first;
    const auto r = std::from_chars(first, s.data() + s.size(), out);
    if (r.ec != std::errc())
        return false;
    // The distance is counted from the view's start, not from first, so a skipped plus sign is
    // consumed too: "+3," drops two characters and leaves the comma.
    s.remove_prefix(std::size_t(r.ptr - s.data()));
    return true;
}

// On failure the view stays partly consumed and a may already be written, so the callers parse
// into local copies and give up at once.
bool Pair(std::string_view& s, double& a, double& b)
{
    return Expect(s, '{') && Number(s, a) && Expect(s, ',') && Number(s, b) && Expect(s, '}');
}

// Clamps before narrowing, because converting a double beyond float's range can be undefined:
// 1e300 becomes FLT_MAX. NaN passes both tests and stays NaN.
float ToFloat(double d)
{
    if (d > double(FLT_MAX))
        return FLT_MAX;
    if (d < -double(FLT_MAX))
        return -FLT_MAX;
    return float(d);
}

// One read of one archive.
class Reader
{
public:
    // Keeps references to the plist and the registry, so both must outlive the Reader. The objects
    // argument is the plist index of the "$objects" array, whose length becomes the bound for
    // UIDs.
    Reader(const PLAR_BinaryPlist& plist, const PLAR_ClassRegistry& registry, std::uint64_t objects)
        : plist(plist), registry(registry), objects(objects), count(plist.Count(objects))
    {
    }

    std::shared_ptr<PLAR_Object> Object(std::uint64_t uid);
    // The class name of a record, empty when the object is no record.
    std::string ClassName(std::uint64_t plistObject, bool& isRecord);

    void Fail(std::string reason)
    {
        // The first reason wins. When a nested record fails, the levels above it may report a
        // failure of their own, and the message nearest the cause has to survive.
        if (!failed) {
            failed = true;
            error = std::move(reason);
        }
    }

    const PLAR_BinaryPlist& plist;
    const PLAR_ClassRegistry& registry;
    const std::uint64_t objects;
    const std::uint64_t count;
    bool failed = false;
    std::string error;

private:
    std::shared_ptr<PLAR_Object> Decode(std::uint64_t uid, std::uint64_t o);
    std::shared_ptr<PLAR_Object> DecodeRecord(std::uint64_t record, const std::string& className);
    std::shared_ptr<PLAR_Object> Uids(std::uint64_t array, bool& ok);

    // Results by UID: a record reached twice is decoded once and both holders share the object.
    // The map also keeps alive the data objects whose bytes decodeBytesForKey has handed out.
    std::unordered_map<std::uint64_t, std::shared_ptr<PLAR_Object>> done;
    // The UIDs being decoded right now, which is the path from the root to the current record.
    std::unordered_map<std::uint64_t, bool> busy;
    int depth = 0;
};

// Gives a factory its view of one record. Inline values are read straight from the plist, while
// references go back through the Reader and so share its cache, cycle check and depth. After a
// failure the value reads return empty results, so a factory can run to its end without testing
// after every call.
class RecordDecoder : public PLAR_Decoder
{
public:
    RecordDecoder(Reader& r, std::uint64_t record) : r(r), p(r.plist), record(record) {}

    // A key whose value is a reference to "$null" still counts as present.
    bool containsValueForKey(std::string_view key) const override { return p.Lookup(record, key) != npos; }

    std::int64_t decodeInt64ForKey(std::string_view key) override
    {
        const std::uint64_t v = p.Lookup(record, key);
        if (v == npos || r.failed)
            return 0;
        const Kind k = p.KindOf(v);
        if (k == Kind::Int || k == Kind::Real || k == Kind::Bool)
            return p.IntValue(v);
        fail("a number value is not a number");
        return 0;
    }

    std::int32_t decodeInt32ForKey(std::string_view key) override
    {
        // Keeps the low 32 bits instead of clamping. The plist reads four-byte integers as
        // unsigned, so a stored 0xFFFFFFFE arrives as 4294967294 and becomes -2 again here.
        return std::int32_t(std::uint32_t(std::uint64_t(decodeInt64ForKey(key))));
    }

    double decodeDoubleForKey(std::string_view key) override
    {
        const std::uint64_t v = p.Lookup(record, key);
        if (v == npos || r.failed)
            return 0.0;
        const Kind k = p.KindOf(v);
        if (k == Kind::Int || k == Kind::Real || k == Kind::Bool)
            return p.RealValue(v);
        fail("a number value is not a number");
        return 0.0;
    }

    float decodeFloatForKey(std::string_view key) override { return ToFloat(decodeDoubleForKey(key)); }

    bool decodeBoolForKey(std::string_view key) override
    {
        const std::uint64_t v = p.Lookup(record, key);
        if (v == npos || r.failed)
            return false;
        const Kind k = p.KindOf(v);
        if (k == Kind::Int || k == Kind::Real || k == Kind::Bool)
            return p.BoolValue(v);
        fail("a boolean value is not a number");
        return false;
    }

    std::shared_ptr<PLAR_Object> decodeObjectForKey(std::string_view key) override
    {
        const std::uint64_t v = p.Lookup(record, key);
        if (v == npos || r.failed)
            return nullptr;
        // Objects must be coded as UIDs; a string or number held inline under this key fails the
        // read.
        if (p.KindOf(v) != Kind::Uid) {
            fail("an object value is not a reference");
            return nullptr;
        }
        return r.Object(p.UidValue(v));
    }

    // Inline data comes back as a pointer into the parsed buffer, referenced data as one into a
    // cached data object. The caller owns neither, so a factory must copy what it wants to keep
    // after the read.
    const std::uint8_t* decodeBytesForKey(std::string_view key, std::size_t& length) override
    {
        length = 0;
        const std::uint64_t v = p.Lookup(record, key);
        if (v == npos || r.failed)
            return nullptr;
        const Kind k = p.KindOf(v);
        if (k == Kind::Data) {
            const std::string_view d = p.DataValue(v);
            length = d.size();
            return reinterpret_cast<const std::uint8_t*>(d.data());
        }
        if (k == Kind::Uid) {
            const std::shared_ptr<PLAR_Object> o = r.Object(p.UidValue(v));
            if (const auto* d = dynamic_cast<const PLAR_DataObject*>(o.get())) {
                length = d->bytes.size();
                // The local o is about to go, but the Reader's done map still holds the object, so
                // the bytes stay valid.
                return d->bytes.data();
            }
            // Null means either a reference to "$null", which reads as absent, or a failure that
            // is already recorded.
            if (!o)
                return nullptr;
        }
        fail("a bytes value is not data");
        return nullptr;
    }

    // Fetches the text behind a point or rectangle, held inline or as a reference to a string
    // object. A missing key only leaves present false; a value of another kind, a reference to
    // "$null" included, fails the read.
    std::string Text(std::string_view key, bool& present)
    {
        present = false;
        const std::uint64_t v = p.Lookup(record, key);
        if (v == npos || r.failed)
            return std::string();
        const Kind k = p.KindOf(v);
        if (k == Kind::String) {
            present = true;
            return p.StringValue(v);
        }
        if (k == Kind::Uid) {
            const std::shared_ptr<PLAR_Object> o = r.Object(p.UidValue(v));
            if (const auto* s = dynamic_cast<const PLAR_StringObject*>(o.get())) {
                present = true;
                return s->value;
            }
        }
        fail("a geometry value is not a string");
        return std::string();
    }

    PLAR_Point decodePointForKey(std::string_view key) override
    {
        bool present = false;
        const std::string text = Text(key, present);
        PLAR_Point pt;
        // Text that does not parse yields the zero point and lets the read go on.
        if (present && !PLAR_ParsePoint(text, pt))
            pt = PLAR_Point();
        return pt;
    }

    PLAR_Rect decodeRectForKey(std::string_view key) override
    {
        bool present = false;
        const std::string text = Text(key, present);
        PLAR_Rect rc;
        if (present && !PLAR_ParseRect(text, rc))
            rc = PLAR_Rect();
        return rc;
    }

    std::shared_ptr<PLAR_DataObject> decodeDataObject() override
    {
        // The order sets the preference: "$0" is looked at only when "NS.data" is absent.
        for (const char* key : {"NS.data", "$0"}) {
            if (!containsValueForKey(key))
                continue;
            std::size_t length = 0;
            const std::uint8_t* bytes = decodeBytesForKey(key, length);
            if (r.failed)
                return nullptr;
            // A key that refers to "$null" still gives a data object, with no bytes. Null is left
            // for a record with neither key and for a failed read.
            auto d = std::make_shared<PLAR_DataObject>();
            if (bytes)
                d->bytes.assign(bytes, bytes + length);
            return d;
        }
        return nullptr;
    }

    void fail(std::string reason) override { r.Fail(std::move(reason)); }
    bool failed() const override { return r.failed; }

private:
    Reader& r;
    const PLAR_BinaryPlist& p;
    std::uint64_t record;
};

// Follows the "$class" UID through the object table to the class dictionary. isRecord reports just
// that a "$class" key exists, so true with an empty name means a broken class link. No failure is
// recorded here; the callers decide what an empty name means.
std::string Reader::ClassName(std::uint64_t o, bool& isRecord)
{
    isRecord = false;
    if (plist.KindOf(o) != Kind::Dict)
        return std::string();
    const std::uint64_t classRef = plist.Lookup(o, "$class");
    if (classRef == npos)
        return std::string();
    isRecord = true;
    const std::uint64_t classUid = plist.UidValue(classRef);
    if (classUid == npos || classUid >= count)
        return std::string();
    const std::uint64_t classDict = plist.Element(objects, classUid);
    if (plist.KindOf(classDict) != Kind::Dict)
        return std::string();
    const std::uint64_t name = plist.Lookup(classDict, "$classname");
    // The lookup may have given npos. The plist's accessors take any index, so this kind test
    // covers a missing name as well as one of the wrong type.
    if (plist.KindOf(name) != Kind::String)
        return std::string();
    const std::uint64_t classes = plist.Lookup(classDict, "$classes");
    if (classes != npos && plist.KindOf(classes) != Kind::Array)
        return std::string();
    return plist.StringValue(name);
}

// Resolves a UID to its object. A finished record comes from the cache, while one still in
// progress is a cycle: if A and B both refer to C, C is decoded once and shared, but A to B and
// back to A fails the read.
std::shared_ptr<PLAR_Object> Reader::Object(std::uint64_t uid)
{
    if (failed)
        return nullptr;
    if (uid == 0)
        return nullptr; // "$null"
    if (uid >= count) {
        Fail("a reference outside the object table");
        return nullptr;
    }
    if (const auto it = done.find(uid); it != done.end())
        return it->second;
    bool& inProgress = busy[uid];
    if (inProgress) {
        Fail("a record refers to itself");
        return nullptr;
    }
    // UIDs are plain values to the plist, so its own nesting bound says nothing about chains of
    // records. This one limits the recursion: with a limit of 256, the 257th nested call fails.
    if (depth >= PLAR_KeyedUnarchiver::kMaxDepth) {
        Fail("records nested too deep");
        return nullptr;
    }
    // The mark must be set before Decode, which may come back here with the same UID, and is
    // erased by key afterwards.
    inProgress = true;
    ++depth;
    std::shared_ptr<PLAR_Object> result = Decode(uid, plist.Element(objects, uid));
    --depth;
    busy.erase(uid);
    if (failed)
        return nullptr;
    done.emplace(uid, result);
    return result;
}

// Resolves the UIDs of an array or set in order, "$null" becoming a null item. Success is told by
// ok, not by the pointer, which may be set with items missing. A wrong kind or an element that is
// no UID records no error here, so the caller must call Fail.
std::shared_ptr<PLAR_Object> Reader::Uids(std::uint64_t array, bool& ok)
{
    ok = false;
    if (plist.KindOf(array) != Kind::Array && plist.KindOf(array) != Kind::Set)
        return nullptr;
    auto out = std::make_shared<PLAR_ArrayObject>();
    const std::uint64_t n = plist.Count(array);
    out->items.reserve(std::size_t(n));
    for (std::uint64_t i = 0; i < n && !failed; ++i) {
        const std::uint64_t uid = plist.UidValue(plist.Element(array, i));
        if (uid == npos)
            return nullptr;
        out->items.push_back(Object(uid));
    }
    ok = !failed;
    return out;
}

// Builds the object for one table entry. Bare scalars become value objects and a dictionary must
// be a record; an array or a UID standing directly in the table is refused.
std::shared_ptr<PLAR_Object> Reader::Decode(std::uint64_t uid, std::uint64_t o)
{
    (void)uid;
    switch (plist.KindOf(o)) {
    case Kind::String:
        return std::make_shared<PLAR_StringObject>(plist.StringValue(o));
    case Kind::Int:
    case Kind::Bool:
    case Kind::Real: {
        auto n = std::make_shared<PLAR_NumberObject>();
        const Kind k = plist.KindOf(o);
        n->type = k == Kind::Real ? PLAR_NumberObject::Type::Real
                                  : k == Kind::Bool ? PLAR_NumberObject::Type::Bool : PLAR_NumberObject::Type::Int;
        // Both forms are stored, and type decides which one AsInt, AsReal and AsBool start from.
        n->intValue = plist.IntValue(o);
        n->realValue = plist.RealValue(o);
        return n;
    }
    case Kind::Data: {
        auto d = std::make_shared<PLAR_DataObject>();
        const std::string_view bytes = plist.DataValue(o);
        d->bytes.assign(bytes.begin(), bytes.end());
        return d;
    }
    case Kind::Dict: {
        bool isRecord = false;
        const std::string name = ClassName(o, isRecord);
        if (!isRecord || name.empty()) {
            Fail("an object without a class");
            return nullptr;
        }
        return DecodeRecord(o, name);
    }
    default:
        Fail("an object of no archived kind");
        return nullptr;
    }
}

std::shared_ptr<PLAR_Object> Reader::DecodeRecord(std::uint64_t record, const std::string& className)
{
    // The registry is asked first, so a registered factory takes the place of a built-in class of
    // the same name.
    if (const PLAR_ClassRegistry::Factory* f = registry.Find(className)) {
        RecordDecoder decoder(*this, record);
        std::shared_ptr<PLAR_Object> object = (*f)(decoder);
        // A null result without a reason counts as a refusal. An object returned after a failure
        // is dropped, since its fields may hold empty fallback values.
        if (!failed && !object)
            Fail("the record of " + className + " was refused");
        return failed ? nullptr : object;
    }
    if (className == "NSArray" || className == "NSMutableArray" || className == "NSSet" ||
        className == "NSMutableSet") {
        bool ok = false;
        const std::uint64_t items = plist.Lookup(record, "NS.objects");
        // A record without "NS.objects" is an empty array, not an error. Sets become array objects
        // too.
        std::shared_ptr<PLAR_Object> array = items == npos ? std::make_shared<PLAR_ArrayObject>() : Uids(items, ok);
        if (items != npos && !ok)
            Fail("a damaged array");
        return failed ? nullptr : array;
    }
    if (className == "NSString" || className == "NSMutableString") {
        const std::uint64_t s = plist.Lookup(record, "NS.string");
        if (s != npos && plist.KindOf(s) != Kind::String) {
            Fail("a damaged string");
            return nullptr;
        }
        return std::make_shared<PLAR_StringObject>(s == npos ? std::string() : plist.StringValue(s));
    }
    if (className == "NSData" || className == "NSMutableData") {
        const std::uint64_t s = plist.Lookup(record, "NS.data");
        auto d = std::make_shared<PLAR_DataObject>();
        if (s != npos) {
            if (plist.KindOf(s) != Kind::Data) {
                Fail("damaged data");
                return nullptr;
            }
            const std::string_view bytes = plist.DataValue(s);
            d->bytes.assign(bytes.begin(), bytes.end());
        }
        return d;
    }
    if (className == "NSDictionary" || className == "NSMutableDictionary") {
        bool okKeys = false, okValues = false;
        const std::uint64_t k = plist.Lookup(record, "NS.keys");
        const std::uint64_t v = plist.Lookup(record, "NS.objects");
        auto d = std::make_shared<PLAR_DictionaryObject>();
        // Both lists missing means an empty dictionary. If just one is missing, Uids gets npos,
        // finds no array there and the record is refused.
        if (k == npos && v == npos)
            return d;
        const auto keys = std::static_pointer_cast<PLAR_ArrayObject>(Uids(k, okKeys));
        const auto values = okKeys ? std::static_pointer_cast<PLAR_ArrayObject>(Uids(v, okValues)) : nullptr;
        if (!okKeys || !okValues || keys->items.size() != values->items.size()) {
            Fail("a damaged dictionary");
            return nullptr;
        }
        // Keys and values stay parallel by index, in archive order and with duplicate keys kept.
        d->keys = keys->items;
        d->values = values->items;
        return d;
    }
    Fail("an archive of the unknown class " + className);
    return nullptr;
}

// The root's object index in the table, or npos when the bytes are no
// keyed archive.
std::uint64_t RootUid(const PLAR_BinaryPlist& plist, std::uint64_t& objects, std::string& why)
{
    const std::uint64_t top = plist.Top();
    objects = npos;
    if (plist.KindOf(top) != Kind::Dict) {
        why = "the archive's top is not a dictionary";
        return npos;
    }
    const std::uint64_t archiver = plist.Lookup(top, "$archiver");
    if (!plist.StringEquals(archiver, "NSKeyedArchiver")) {
        why = "not a keyed archive";
        return npos;
    }
    const std::uint64_t version = plist.Lookup(top, "$version");
    if (plist.KindOf(version) != Kind::Int) {
        why = "the archive has no version";
        return npos;
    }
    objects = plist.Lookup(top, "$objects");
    // Index 0 must hold "$null" because Reader::Object answers UID 0 with null without looking at
    // the table.
    if (plist.KindOf(objects) != Kind::Array || plist.Count(objects) == 0 ||
        !plist.StringEquals(plist.Element(objects, 0), "$null")) {
        why = "the archive has no object table";
        return npos;
    }
    const std::uint64_t tops = plist.Lookup(top, "$top");
    const std::uint64_t root = plist.Lookup(tops, "root");
    const std::uint64_t uid = plist.UidValue(root);
    // The lookups above run before their inputs are checked, which the accessors allow; this test
    // then covers a missing "$top", a missing root and a UID past the table. UID 0 passes and ends
    // later as an empty root.
    if (plist.KindOf(tops) != Kind::Dict || uid == npos || uid >= plist.Count(objects)) {
        why = "the archive has no root object";
        return npos;
    }
    return uid;
}

} // namespace

std::shared_ptr<PLAR_Object> PLAR_KeyedUnarchiver::UnarchiveData(const std::uint8_t* data, std::size_t size,
                                                                 const PLAR_ClassRegistry& registry,
                                                                 std::string* error)
{
    std::string why;
    PLAR_BinaryPlist plist;
    if (!plist.Parse(data, size, &why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    std::uint64_t objects = npos;
    const std::uint64_t uid = RootUid(plist, objects, why);
    if (uid == npos) {
        if (error)
            *error = why;
        return nullptr;
    }
    Reader reader(plist, registry, objects);
    std::shared_ptr<PLAR_Object> root = reader.Object(uid);
    // A root UID of 0 gives null without a failure, so it needs a message of its own.
    if (reader.failed || !root) {
        if (error)
            *error = reader.failed ? reader.error : "the archive's root is empty";
        return nullptr;
    }
    if (error)
        error->clear();
    return root;
}

std::shared_ptr<PLAR_Object> PLAR_KeyedUnarchiver::UnarchiveFile(const std::string& path,
                                                                 const PLAR_ClassRegistry& registry,
                                                                 std::string* error, std::size_t maxBytes)
{
    // Opening at the end makes tellg return the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        if (error)
            *error = "the file cannot be opened";
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    // The sign is tested first: tellg returns -1 on failure, which would turn into a huge number
    // once unsigned.
    if (size < 0 || std::uint64_t(size) > maxBytes) {
        if (error)
            *error = "the file is too large for an archive";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file skips the read and is left for the parser to refuse.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        if (error)
            *error = "the file cannot be read";
        return nullptr;
    }
    return UnarchiveData(bytes.data(), bytes.size(), registry, error);
}

std::string PLAR_KeyedUnarchiver::RootClassName(const std::uint8_t* data, std::size_t size)
{
    PLAR_BinaryPlist plist;
    if (!plist.Parse(data, size))
        return std::string();
    std::string why;
    std::uint64_t objects = npos;
    const std::uint64_t uid = RootUid(plist, objects, why);
    if (uid == npos)
        return std::string();
    // Reader needs a registry to refer to, but ClassName does not consult it, so an empty one
    // serves.
    static const PLAR_ClassRegistry none;
    Reader reader(plist, none, objects);
    bool isRecord = false;
    return reader.ClassName(plist.Element(objects, uid), isRecord);
}

bool PLAR_ParsePoint(std::string_view text, PLAR_Point& out)
{
    std::string_view s = text;
    PLAR_Point p;
    // Blanks may follow the closing brace, other text refuses the string. The result is written
    // only after the whole text has matched.
    if (!Pair(s, p.x, p.y) || SkipSpaces(s))
        return false;
    out = p;
    return true;
}

bool PLAR_ParseRect(std::string_view text, PLAR_Rect& out)
{
    std::string_view s = text;
    PLAR_Rect r;
    // The form is an outer brace around two pairs, so a plain "{1, 2}" fails where the first inner
    // brace is expected.
    if (!Expect(s, '{') || !Pair(s, r.origin.x, r.origin.y) || !Expect(s, ',') || !Pair(s, r.width, r.height) ||
        !Expect(s, '}') || SkipSpaces(s))
        return false;
    out = r;
    return true;
}
