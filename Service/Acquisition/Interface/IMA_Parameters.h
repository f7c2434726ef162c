#pragma once

// IMA_Parameters: the typed key/value record of every call across the
// capture-driver boundary. Keys are UTF-8; a key holds one value or a
// vector addressed by index (0xFFFFFFFF appends). Records handed over in a
// call stay the caller's; whoever keeps one clones it.
// The declaration order is the virtual-table order plug-ins are built with.

template <class T1, class T2>
struct IMAPair
{
    T1 first;
    T2 second;
};

class IMA_Parameters
{
public:
    virtual ~IMA_Parameters() {}
    // 0 absent, 1 text, 2 signed, 3 unsigned, 4 double.
    virtual int parameterType(char const* key, unsigned int index) const = 0;
    virtual long long getInteger(char const* key, unsigned int index) const = 0;
    virtual unsigned long long getUInteger(char const* key, unsigned int index) const = 0;
    virtual double getDouble(char const* key, unsigned int index) const = 0;
    // Valid until the next getString, save or load on this record; null when absent.
    virtual char const* getString(char const* key, unsigned int index) const = 0;
    virtual IMAPair<unsigned long long, unsigned long long> getUIntegerPair(char const* key,
                                                                            unsigned int index) const = 0;
    virtual int getVectorSize(char const* key) const = 0;
    virtual void setInteger(char const* key, long long value, unsigned int index) = 0;
    virtual void setUInteger(char const* key, unsigned long long value, unsigned int index) = 0;
    virtual void setDouble(char const* key, double value, unsigned int index) = 0;
    virtual void setString(char const* key, char const* value, unsigned int index) = 0;
    virtual void setUIntegerPair(char const* key, IMAPair<unsigned long long, unsigned long long> const& value,
                                 unsigned int index) = 0;
    // A new record owned by the caller; with dropBinary true it holds no binary block.
    virtual IMA_Parameters* clone(bool dropBinary) const = 0;
    virtual unsigned short const* getStringW(char const* key, unsigned int index) const = 0;
    virtual void setStringW(char const* key, unsigned short const* value, unsigned int index) = 0;
    // Platform string and object slots; null where there is no such object library.
    virtual void* getNSString(char const* key, unsigned int index) const = 0;
    virtual void* getNSObject(char const* key) const = 0;
};

// The vector index that appends.
constexpr unsigned int kIMA_Append = 0xFFFFFFFFu;
