#pragma once

// The calls of the interactive-whiteboard kit that the program makes, and
// the callbacks it receives. There is no board on Linux: the kit made by
// CSBSDK2::Create reports none and never calls back. A test installs a kit
// of its own through SetFactory; a real kit calls back from a thread of its
// own, and only OnMessageReceived may be called there.

#include <cstdint>
#include <functional>
#include <memory>

// The kit's view of one window, in the kit's own four numbers.
class CSBSDKWnd
{
public:
    CSBSDKWnd(float a, float b, float c, float d);
    void SetWindowRect(float a, float b, float c, float d);
    float a() const { return m_a; }
    float b() const { return m_b; }
    float c() const { return m_c; }
    float d() const { return m_d; }

private:
    float m_a, m_b, m_c, m_d;
};

// The kit's callbacks; each does nothing unless overridden.
class CSBSDK2EventHandler
{
public:
    virtual ~CSBSDK2EventHandler() = default;
    virtual void OnXYDown(int, int, int, int) {}
    virtual void OnXYMove(int, int, int, int) {}
    virtual void OnXYUp(int, int, int, int) {}
    virtual void OnXYNonProjectedDown(int, int, int, int) {}
    virtual void OnXYNonProjectedMove(int, int, int, int) {}
    virtual void OnXYNonProjectedUp(int, int, int, int) {}
    virtual void OnNoTool(int) {}
    virtual void OnPen(int) {}
    virtual void OnEraser(int) {}
    virtual void OnClear(int) {}
    // From the kit's own thread: data waits for SBSDKProcessData.
    virtual bool OnMessageReceived() { return false; }
};

class CSBSDK2
{
public:
    using Factory = std::function<std::unique_ptr<CSBSDK2>(bool)>;

    virtual ~CSBSDK2() = default;
    // The installed factory's kit, or the platform's (no board).
    static std::unique_ptr<CSBSDK2> Create(bool flag);
    // Null restores the platform's kit.
    static void SetFactory(Factory factory);

    virtual bool SBSDKIsABoardConnected() { return false; }
    virtual void SBSDKAttach(CSBSDKWnd*, bool) {}
    virtual void SetEventHandler(CSBSDK2EventHandler*) {}
    virtual void SBSDKGetSoftwareVersion(int& major, int& minor, int& update, int& build)
    {
        major = minor = update = build = 0;
    }
    // Delivers what has arrived to the handler's callbacks, on the caller's
    // thread.
    virtual void SBSDKProcessData() {}
    // Red in the lowest byte, then green, then blue.
    virtual std::uint32_t SBSDKGetToolColor(int) { return 0; }
    virtual void SBSDKWindowMoved(CSBSDKWnd*) {}
    virtual void SBSDKWindowHasFocus(CSBSDKWnd*, bool) {}
};
