// Plug-ins are built against these headers: each virtual operation must stay
// at its slot of the virtual table. Under the Itanium C++ ABI a pointer to a
// virtual member holds 1 + the slot's byte offset; the virtual destructor
// takes the first two slots.

#include "Service/Acquisition/Interface/IMA_DeviceInterfaces.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

template <class M>
std::ptrdiff_t SlotOf(M member)
{
    static_assert(sizeof(M) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t raw[2];
    std::memcpy(raw, &member, sizeof raw);
    return (raw[0] - 1) / std::ptrdiff_t(sizeof(void*));
}

#define SLOT(Class, op, slot) {#Class "::" #op, SlotOf(&Class::op), slot}

struct Row
{
    const char* name;
    std::ptrdiff_t actual;
    std::ptrdiff_t expected;
};

} // namespace

TEST(IMA_InterfaceLayout, every_operation_stays_at_its_virtual_table_slot)
{
    const Row rows[] = {
        SLOT(IMA_Parameters, parameterType, 2),
        SLOT(IMA_Parameters, getInteger, 3),
        SLOT(IMA_Parameters, getUInteger, 4),
        SLOT(IMA_Parameters, getDouble, 5),
        SLOT(IMA_Parameters, getString, 6),
        SLOT(IMA_Parameters, getUIntegerPair, 7),
        SLOT(IMA_Parameters, getVectorSize, 8),
        SLOT(IMA_Parameters, setInteger, 9),
        SLOT(IMA_Parameters, setUInteger, 10),
        SLOT(IMA_Parameters, setDouble, 11),
        SLOT(IMA_Parameters, setString, 12),
        SLOT(IMA_Parameters, setUIntegerPair, 13),
        SLOT(IMA_Parameters, clone, 14),
        SLOT(IMA_Parameters, getStringW, 15),
        SLOT(IMA_Parameters, setStringW, 16),
        SLOT(IMA_Parameters, getNSString, 17),
        SLOT(IMA_Parameters, getNSObject, 18),

        SLOT(IMA_PixelData, incRef, 2),
        SLOT(IMA_PixelData, decRef, 3),
        SLOT(IMA_PixelData, createCompatible, 4),
        SLOT(IMA_PixelData, clone, 5),
        SLOT(IMA_PixelData, lock, 6),
        SLOT(IMA_PixelData, unlock, 7),
        SLOT(IMA_PixelData, pixelFormat, 8),
        SLOT(IMA_PixelData, pixels, 9),
        SLOT(IMA_PixelData, width, 10),
        SLOT(IMA_PixelData, height, 11),
        SLOT(IMA_PixelData, bytesPerPixel, 12),
        SLOT(IMA_PixelData, bytesPerLine, 13),
        SLOT(IMA_PixelData, setSize, 14),
        SLOT(IMA_PixelData, getObject, 15),
        SLOT(IMA_PixelData, setObject, 16),

        SLOT(IMA_ObjectInterface, queryPropertyList, 2),
        SLOT(IMA_ObjectInterface, queryProperties, 3),
        SLOT(IMA_ObjectInterface, changeProperties, 4),

        SLOT(IMA_DeviceDriverInterface, init, 5),
        SLOT(IMA_DeviceDriverInterface, start, 6),
        SLOT(IMA_DeviceDriverInterface, pool, 7),
        SLOT(IMA_DeviceDriverInterface, loopType, 8),
        SLOT(IMA_DeviceDriverInterface, threadType, 9),
        SLOT(IMA_DeviceDriverInterface, poolType, 10),
        SLOT(IMA_DeviceDriverInterface, findDevice, 11),

        SLOT(IMA_DeviceInterface, openSession, 5),

        SLOT(IMA_SessionInterface, supportedPixelFormats, 5),
        SLOT(IMA_SessionInterface, preview, 6),
        SLOT(IMA_SessionInterface, capture, 7),
        SLOT(IMA_SessionInterface, cancelCapture, 8),
        SLOT(IMA_SessionInterface, startPreviewing, 9),
        SLOT(IMA_SessionInterface, stopPreviewing, 10),
        SLOT(IMA_SessionInterface, close, 11),
        SLOT(IMA_SessionInterface, showProperties, 12),
        SLOT(IMA_SessionInterface, mediaStarded, 13),
        SLOT(IMA_SessionInterface, setMediaStarted, 14),

        SLOT(IMA_DeviceSocket, createParameters, 2),
        SLOT(IMA_DeviceSocket, reportDebugMessage, 3),
        SLOT(IMA_DeviceSocket, reportError, 4),
        SLOT(IMA_DeviceSocket, reportWarning, 5),
        SLOT(IMA_DeviceSocket, propertyChanged, 6),
        SLOT(IMA_DeviceSocket, deviceAdded, 7),
        SLOT(IMA_DeviceSocket, deviceDisconnected, 8),
        SLOT(IMA_DeviceSocket, sessionCaptureStatus, 9),
        SLOT(IMA_DeviceSocket, sessionCapture, 10),
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.name;
}

TEST(IMA_InterfaceLayout, the_interfaces_hold_no_data_and_derive_singly)
{
    EXPECT_EQ(sizeof(IMA_Parameters), sizeof(void*));
    EXPECT_EQ(sizeof(IMA_PixelData), sizeof(void*));
    EXPECT_EQ(sizeof(IMA_SessionInterface), sizeof(void*));
    EXPECT_EQ(sizeof(IMA_DeviceSocket), sizeof(void*));
    EXPECT_STREQ(kIMA_DriverEntryName, "ImageAcquisitionDriverCreate");
}
