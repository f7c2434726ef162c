#pragma once

// UT_TWAIN: a connection to the scanner sources. This platform serves none
// yet, so CreateInstance answers null and the scanning commands end without
// acquiring; tests make their own sources.

#include <QStringList>

#include <memory>

class UT_TWAINListener;

class UT_TWAIN
{
public:
    virtual ~UT_TWAIN() = default;

    // The connection, or null where no scanner source is served.
    static std::unique_ptr<UT_TWAIN> CreateInstance();
    // What CreateInstance makes; tests replace it, null restores none.
    using Maker = std::unique_ptr<UT_TWAIN> (*)();
    static void UseMakerForTests(Maker maker);

    // The product names of the sources.
    virtual void getDevicesList(QStringList& names) = 0;
    // The current source's product name; empty when none is chosen.
    virtual QString getDSIdentityName() const = 0;
    virtual void setCurrentDevice(unsigned int index) = 0;
    // 0 on success; otherwise the source has reported the problem.
    virtual int openDS() = 0;
    // Runs the acquisition, each image handed to the listener; 0 on success.
    virtual int enableDS(UT_TWAINListener* listener) = 0;
    virtual void closeCurrentState() = 0;
};
