#pragma once

// The record keys and property names used across the capture-driver boundary.

namespace IMA_Key {
constexpr char const* properties = "properties";
constexpr char const* driverName = "driverName";
constexpr char const* deviceID = "deviceID";
constexpr char const* deviceName = "deviceName";
constexpr char const* deviceType = "deviceType";
constexpr char const* deviceNativeName = "deviceNativeName";
constexpr char const* protocolID = "protocolID";
constexpr char const* protocolName = "protocolName";
constexpr char const* maxWidth = "max_width_px";
constexpr char const* maxHeight = "max_height_px";
constexpr char const* maxDepth = "max_depth";
constexpr char const* maxFps = "max_fps";
constexpr char const* hasPropertiesDialog = "has_properties_dialog";
constexpr char const* source = "source";
constexpr char const* sources = "sources";
constexpr char const* sourceIsFeeder = "source_is_feeder";
constexpr char const* resolution = "resolution";
constexpr char const* resolutions = "resolutions";
constexpr char const* resolutionScale = "resolution_scale";
constexpr char const* defaultPreviewResolution = "default_preview_resolution";
constexpr char const* defaultCaptureResolution = "default_capture_resolution";
constexpr char const* size = "size_px";
constexpr char const* sizes = "sizes_px";
constexpr char const* pairFirst = "pair_first";
constexpr char const* pairSecond = "pair_second";
constexpr char const* captureTriggerUI = "capture_trigger_ui";
constexpr char const* previewTriggerUI = "preview_trigger_ui";
constexpr char const* errorInfo = "errorInfo";
constexpr char const* async = "async";
constexpr char const* frequence = "frequence";
constexpr char const* feederCallForMore = "feeder_call_for_more";
constexpr char const* type = "type";
constexpr char const* completion = "completion";
constexpr char const* feederWillSendMore = "feeder_will_send_more";
} // namespace IMA_Key

// deviceType values.
namespace IMA_DeviceType {
constexpr char const* scanner = "scanner";
constexpr char const* motionCamera = "motionCamera";
constexpr char const* photoCamera = "photoCamera";
} // namespace IMA_DeviceType
