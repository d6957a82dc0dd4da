#pragma once
// The picture of the shown mouse on the buttons tab: which picture a device gets, where its
// controls lie (the highlight areas, also used to tell which control a point is on), the
// layout of the picture in the space it is offered, the caption under it, and the live
// feedback rule that decides which control is highlighted. Qt-free.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config/DeviceIdentity.h"
#include "core/config/WheelInputDirection.h"
#include "core/foundation/Geometry.h"

namespace corvane {

// The thumb-wheel picture (a mouse with thumb wheel, gesture and shift buttons) is an image of
// 345 × 585 with highlight areas, drawn at 136 × 193 when the image cannot be read; the generic
// picture is drawn at 104 × 182.
enum class MousePictureKind { thumbWheel, generic };

// What the picture area shows: the thumb-wheel image, its drawing in its stead, or the generic
// drawing.
enum class MousePictureSource { thumbWheelImage, thumbWheelDrawing, genericDrawing };

struct MousePreviewHotspot {
  int64_t button = 0;
  Rect rect;             // image coordinates, y down
  double corner = 0;
  double rotation = 0;   // degrees, negative is anticlockwise
  bool operator==(const MousePreviewHotspot&) const = default;
};

namespace mouse_picture {

inline constexpr double kImageWidth = 345;
inline constexpr double kImageHeight = 585;
inline constexpr double kImageMargin = 6;
inline constexpr double kDrawnThumbWheelWidth = 136;
inline constexpr double kDrawnThumbWheelHeight = 193;
// The drawing's content is drawn at this scale about the centre of its frame.
inline constexpr double kDrawnThumbWheelContentScale = 0.86;
inline constexpr double kGenericWidth = 104;
inline constexpr double kGenericHeight = 182;
inline constexpr double kCaptionHeight = 34;
inline constexpr double kCaptionBottomGap = 8;

// A thumb-wheel mouse is recognised by its name (product or display name).
MousePictureKind kind(const DeviceIdentity& device);
// A thumb-wheel mouse gets its image while the image can be read, else its drawing.
MousePictureSource source(MousePictureKind kind, bool thumbWheelImageReadable);
const std::vector<MousePreviewHotspot>& thumbWheelHotspots();
// The hotspot drawn for an active control; none when the picture does not know it.
std::optional<MousePreviewHotspot> thumbWheelHighlight(std::optional<int64_t> activeButton);

// Where the image goes in the offered size (top inset 25, feedback gap 2).
struct ImageLayout {
  double scale = 0;
  Rect imageRect;
};
ImageLayout imageLayout(Size offered, double topInset = 25, double feedbackGap = 2);
// A hotspot's frame on screen for a layout.
Rect hotspotFrame(const ImageLayout& layout, const MousePreviewHotspot& hotspot);

// The generic picture's controls in its own 104 × 182 frame (side buttons stand out left).
const std::vector<MousePreviewHotspot>& genericHotspots();
// A drawn picture's scale (the height left between the top inset and the gap over its own
// height) and its frame scaled, centred across and in that height.
struct ScaledDrawingLayout {
  double scale = 0;
  Rect shapeRect;
  bool operator==(const ScaledDrawingLayout&) const = default;
};
// The generic picture's scale and its 104 × 182 frame in the offered size (top inset 28, gap 8).
using GenericLayout = ScaledDrawingLayout;
GenericLayout genericLayout(Size offered, double topInset = 28, double feedbackGap = 8);
// The drawn thumb-wheel picture's scale and its 136 × 193 frame (top inset 25, gap 2).
using DrawnThumbWheelLayout = ScaledDrawingLayout;
DrawnThumbWheelLayout drawnThumbWheelLayout(Size offered, double topInset = 25, double feedbackGap = 2);

// The control under a point in picture coordinates (image or generic frame): the smallest
// area that holds it, so a wheel half wins over the wheel strip and the wheel over a button.
std::optional<int64_t> hitTest(MousePictureKind kind, Point point);

// The caption: "*" and the press hint without an active control, else the control's title;
// none while live feedback is off (the area stays, empty).
std::optional<std::string> caption(bool showsLiveInputFeedback, std::optional<int64_t> activeButton);

// The control id a wheel direction stands for, or the held button, of one device; with
// `matching` only that control counts.
std::optional<int64_t> activeControl(const std::string& deviceID, std::optional<int64_t> matching,
                                     const std::optional<std::string>& lastButtonDevice, int64_t lastButton,
                                     bool lastButtonIsDown, const std::optional<std::string>& lastWheelDevice,
                                     std::optional<WheelInputDirection> activeWheelDirection);

}  // namespace mouse_picture

}  // namespace corvane
