#pragma once

// IMA_ParametersImpl: the program's parameter record, values in a QVariant
// map (a key's value is one QVariant, a QVariantList or a QStringList) and
// binary blocks beside them, shared between clones. Not thread-safe.

#include "Service/Acquisition/Interface/IMA_Parameters.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class IMA_ParametersImpl_MemoryBlockData : public UT_ShareBase
{
public:
    explicit IMA_ParametersImpl_MemoryBlockData(unsigned long long size);
    ~IMA_ParametersImpl_MemoryBlockData() override;
    IMA_ParametersImpl_MemoryBlockData(const IMA_ParametersImpl_MemoryBlockData&) = delete;
    IMA_ParametersImpl_MemoryBlockData& operator=(const IMA_ParametersImpl_MemoryBlockData&) = delete;

    void* data() const { return m_data; }
    unsigned long long size() const { return m_size; }

private:
    void* m_data = nullptr;
    unsigned long long m_size = 0;
};

struct IMA_ParametersImpl_MemoryBlock
{
    QString key;
    unsigned int index = 0;
    UT_SharedPtr<IMA_ParametersImpl_MemoryBlockData> data;
};

class IMA_ParametersImpl : public IMA_Parameters
{
public:
    IMA_ParametersImpl() = default;
    ~IMA_ParametersImpl() override = default;

    int parameterType(char const* key, unsigned int index) const override;
    long long getInteger(char const* key, unsigned int index) const override;
    unsigned long long getUInteger(char const* key, unsigned int index) const override;
    double getDouble(char const* key, unsigned int index) const override;
    char const* getString(char const* key, unsigned int index) const override;
    IMAPair<unsigned long long, unsigned long long> getUIntegerPair(char const* key,
                                                                    unsigned int index) const override;
    int getVectorSize(char const* key) const override;
    void setInteger(char const* key, long long value, unsigned int index) override;
    void setUInteger(char const* key, unsigned long long value, unsigned int index) override;
    void setDouble(char const* key, double value, unsigned int index) override;
    void setString(char const* key, char const* value, unsigned int index) override;
    void setUIntegerPair(char const* key, IMAPair<unsigned long long, unsigned long long> const& value,
                         unsigned int index) override;
    IMA_Parameters* clone(bool dropBinary) const override;
    unsigned short const* getStringW(char const* key, unsigned int index) const override;
    void setStringW(char const* key, unsigned short const* value, unsigned int index) override;
    // No platform object library here: both answer null.
    void* getNSString(char const* key, unsigned int index) const override;
    void* getNSObject(char const* key) const override;

    virtual void const* getBinaryData(char const* key, unsigned long long* size, unsigned int index) const;
    virtual void setBinaryData(char const* key, void const* data, unsigned long long size, unsigned int index);
    virtual void* createBinaryData(char const* key, unsigned long long size, unsigned int index);
    // The values (not the blocks) from a block written by save; a block
    // shorter than its length field, or not holding a map, leaves none.
    virtual void load(void const* data, unsigned long long size);
    // An 8-byte big-endian total length, then the values as one QVariant map
    // in Qt 5.15's data stream. Valid until the next getString, save or load.
    virtual void const* save(unsigned long long& size) const;

    // The program's own access, in Qt terms.
    QVariant value(const QString& key) const { return m_values.value(key); }
    void setValue(const QString& key, const QVariant& value) { m_values.insert(key, value); }
    const QMap<QString, QVariant>& values() const { return m_values; }
    int blockCount() const { return m_blocks.size(); }

private:
    QVariant element(char const* key, unsigned int index) const;
    void write(char const* key, const QVariant& value, unsigned int index);
    const IMA_ParametersImpl_MemoryBlock* block(const QString& key, unsigned int index) const;

    QMap<QString, QVariant> m_values;
    QList<IMA_ParametersImpl_MemoryBlock> m_blocks;
    mutable QByteArray m_text;
    mutable QString m_wide;
};
