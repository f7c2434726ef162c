// A thumbnail file that another program (the tablet app, a sync client)
// put beside a project in a cloud container or the Documents folder, read
// as the dashboard reads it: a PNG within 4096 pixels a side, or nothing.

#include "Nimbrel/IC.h"

#include "fuzz/FuzzSupport.h"

#include <QImage>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CvnFuzz::EnsureApplication();
    if (size > 256 * 1024)
        return 0;
    const std::string path = CvnFuzz::Scratch() + "/p.wdpi.thumb";
    CvnFuzz::WriteFile(path, data, size);
    const QImage image = ConvertIpadThumbImage(path.c_str());
    if (!image.isNull() && (image.width() > 4096 || image.height() > 4096))
        CvnFuzz::Fail("a thumbnail larger than 4096 pixels a side was decoded");
    volatile int sum = image.isNull() ? 0 : image.pixel(0, 0) & 1;
    (void)sum;
    return 0;
}
