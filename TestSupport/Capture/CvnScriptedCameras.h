#pragma once

// CvnScriptedCameras installs a device table in place of the kernel's
// (PLCA_UseDeviceCallsForTests) and a node folder of its own; each camera
// plugged in is a file "videoN" there, so listing and the watcher see it.
// A test pushes the frames the camera streams. One at a time per process.

#include <linux/videodev2.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CvnScriptedCamera
{
    std::string node = "video0";
    std::string card = "Scripted camera";
    std::string bus = "usb-scripted-1";
    std::uint32_t caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    std::vector<std::uint32_t> formats{V4L2_PIX_FMT_YUYV};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes{{640, 480}};
    int refuseOpen = 0;   // an errno for open, 0: opens
    int refuseFormat = 0; // an errno for setting the format (a camera in use)
    std::uint32_t intervalNumerator = 1, intervalDenominator = 30;
};

class CvnScriptedCameras
{
public:
    CvnScriptedCameras();
    ~CvnScriptedCameras();
    CvnScriptedCameras(const CvnScriptedCameras&) = delete;
    CvnScriptedCameras& operator=(const CvnScriptedCameras&) = delete;

    std::string Folder() const { return m_folder; }
    void Plug(const CvnScriptedCamera& camera);
    void Unplug(const std::string& node);
    // The next frame the node streams (its bytes, copied into a buffer).
    void Push(const std::string& node, std::vector<unsigned char> bytes);
    // Frames pushed and not yet taken.
    std::size_t Pending(const std::string& node) const;
    // Descriptors open now.
    int OpenCount() const;

private:
    std::string m_folder;
};
