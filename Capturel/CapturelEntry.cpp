// The plug-in's only exported symbol: the host calls it once for a driver.

#include "Capturel/Core/IMAQT_DeviceDriver.h"

extern "C" __attribute__((visibility("default"))) IMA_DeviceDriverInterface* ImageAcquisitionDriverCreate()
{
    return new IMAQT_DeviceDriver();
}
