#pragma once

// The keyed object archive over a binary property list: a top dictionary
// with "$archiver", "$version", "$top" (whose "root" names the root object)
// and "$objects", the table of every archived object, "$null" first. A
// record is a dictionary of the table whose "$class" names a class
// dictionary ("$classname", "$classes"); its other keys are its coded
// values, inline (numbers, bytes, point and rectangle strings) or as UIDs
// into the table (objects). Records are decoded through a registry of class
// names to factories; the platform's own value classes (arrays, strings,
// numbers, data, dictionaries) are built in. An unknown class name, a
// record that refers to itself while it is being decoded, or a factory's
// refusal fails the whole read: the caller gets no root object.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PLAR_BinaryPlist;

// Everything an archive decodes to.
class PLAR_Object
{
public:
    virtual ~PLAR_Object();
};

class PLAR_ArrayObject : public PLAR_Object
{
public:
    // "$null" elements are null.
    std::vector<std::shared_ptr<PLAR_Object>> items;
};

class PLAR_StringObject : public PLAR_Object
{
public:
    explicit PLAR_StringObject(std::string v) : value(std::move(v)) {}
    std::string value; // UTF-8
};

class PLAR_NumberObject : public PLAR_Object
{
public:
    enum class Type { Int, Real, Bool };
    Type type = Type::Int;
    std::int64_t intValue = 0;
    double realValue = 0.0;
    std::int64_t AsInt() const;
    double AsReal() const;
    bool AsBool() const { return type == Type::Real ? realValue != 0.0 : intValue != 0; }
};

class PLAR_DataObject : public PLAR_Object
{
public:
    std::vector<std::uint8_t> bytes;
};

class PLAR_DictionaryObject : public PLAR_Object
{
public:
    std::vector<std::shared_ptr<PLAR_Object>> keys;
    std::vector<std::shared_ptr<PLAR_Object>> values;
};

struct PLAR_Point
{
    double x = 0.0;
    double y = 0.0;
};

struct PLAR_Rect
{
    PLAR_Point origin;
    double width = 0.0;
    double height = 0.0;
};

// The keyed reads a factory has on the record it decodes. An absent key
// reads as 0, null, empty or the zero point; a value of the wrong type
// fails the read (fail()), as does anything a factory finds wrong.
class PLAR_Decoder
{
public:
    virtual ~PLAR_Decoder();
    virtual bool containsValueForKey(std::string_view key) const = 0;
    virtual std::int32_t decodeInt32ForKey(std::string_view key) = 0;
    virtual std::int64_t decodeInt64ForKey(std::string_view key) = 0;
    virtual float decodeFloatForKey(std::string_view key) = 0;
    virtual double decodeDoubleForKey(std::string_view key) = 0;
    virtual bool decodeBoolForKey(std::string_view key) = 0;
    virtual std::shared_ptr<PLAR_Object> decodeObjectForKey(std::string_view key) = 0;
    // Inline bytes (or a data object); null with length 0 when absent. The
    // bytes live as long as the read.
    virtual const std::uint8_t* decodeBytesForKey(std::string_view key, std::size_t& length) = 0;
    // The archiver's "{x, y}" and "{{x, y}, {w, h}}" strings.
    virtual PLAR_Point decodePointForKey(std::string_view key) = 0;
    virtual PLAR_Rect decodeRectForKey(std::string_view key) = 0;
    // The record's one unkeyed data object; null when it has none.
    virtual std::shared_ptr<PLAR_DataObject> decodeDataObject() = 0;
    // A string object (or a value that is one), empty when absent.
    std::string decodeStringForKey(std::string_view key, bool* present = nullptr);

    // Ends the read with the reason; later reads answer their empty values.
    virtual void fail(std::string reason) = 0;
    virtual bool failed() const = 0;
};

class PLAR_ClassRegistry
{
public:
    using Factory = std::function<std::shared_ptr<PLAR_Object>(PLAR_Decoder&)>;

    // The process-wide registry the program's readers share.
    static PLAR_ClassRegistry& Shared();

    void Register(const std::string& className, Factory factory);
    const Factory* Find(std::string_view className) const;
    bool Knows(std::string_view className) const { return Find(className) != nullptr; }

private:
    std::map<std::string, Factory, std::less<>> m_factories;
};

class PLAR_KeyedUnarchiver
{
public:
    // Nested records decoded at once at most.
    static constexpr int kMaxDepth = 256;

    // The root object of the archive in the bytes, or null with the reason.
    static std::shared_ptr<PLAR_Object> UnarchiveData(const std::uint8_t* data, std::size_t size,
                                                      const PLAR_ClassRegistry& registry,
                                                      std::string* error = nullptr);
    // The same from a file (UTF-8 path); a file larger than maxBytes is refused.
    static std::shared_ptr<PLAR_Object> UnarchiveFile(const std::string& path, const PLAR_ClassRegistry& registry,
                                                      std::string* error = nullptr,
                                                      std::size_t maxBytes = std::size_t(1) << 30);
    // The class name of the root record, without decoding anything; empty
    // when the bytes are no keyed archive.
    static std::string RootClassName(const std::uint8_t* data, std::size_t size);
};

// Parses the archiver's point and rectangle strings; false on anything else.
bool PLAR_ParsePoint(std::string_view text, PLAR_Point& out);
bool PLAR_ParseRect(std::string_view text, PLAR_Rect& out);
