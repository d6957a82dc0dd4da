#include "app/profile/MousePicture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <numbers>

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"
#include "core/titles/ActionTitles.h"

namespace corvane::mouse_picture_detail {

std::string lowered(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

// Whether a point lies in a rectangle turned by `rotation` degrees about its centre.
bool rotatedRectContains(const MousePreviewHotspot& h, Point p) {
  const double cx = h.rect.x + h.rect.width / 2;
  const double cy = h.rect.y + h.rect.height / 2;
  const double a = -h.rotation * std::numbers::pi / 180.0;
  const double dx = p.x - cx;
  const double dy = p.y - cy;
  const double ux = dx * std::cos(a) - dy * std::sin(a);
  const double uy = dx * std::sin(a) + dy * std::cos(a);
  return std::abs(ux) <= h.rect.width / 2 && std::abs(uy) <= h.rect.height / 2;
}

}  // namespace corvane::mouse_picture_detail

namespace corvane::mouse_picture {

MousePictureKind kind(const DeviceIdentity& device) {
  const std::string needle = "mx master";
  std::string display = device.customName && !device.customName->empty() ? *device.customName : device.productName;
  bool named = mouse_picture_detail::lowered(device.productName).find(needle) != std::string::npos ||
               mouse_picture_detail::lowered(display).find(needle) != std::string::npos;
  return named ? MousePictureKind::thumbWheel : MousePictureKind::generic;
}

MousePictureSource source(MousePictureKind kind, bool thumbWheelImageReadable) {
  if (kind == MousePictureKind::generic) return MousePictureSource::genericDrawing;
  return thumbWheelImageReadable ? MousePictureSource::thumbWheelImage : MousePictureSource::thumbWheelDrawing;
}

const std::vector<MousePreviewHotspot>& thumbWheelHotspots() {
  static const std::vector<MousePreviewHotspot> table{
      {1, Rect(54, 18, 133, 170), 30, 0},   {2, Rect(195, 18, 120, 170), 30, 0},
      {3, Rect(176, 99, 29, 114), 14, 0},   {101, Rect(176, 99, 29, 55), 14, 0},
      {102, Rect(176, 158, 29, 55), 14, 0}, {4, Rect(23, 294, 24, 58), 12, 0},
      {5, Rect(21, 221, 24, 58), 12, 0},    {17, Rect(15, 367, 34, 38), 19, 0},
      {18, Rect(174, 261, 35, 39), 10, 0},  {31, Rect(16, 172, 35, 26), 12, -10},
      {32, Rect(49, 162, 44, 32), 12, -10},
  };
  return table;
}

std::optional<MousePreviewHotspot> thumbWheelHighlight(std::optional<int64_t> activeButton) {
  if (!activeButton) return std::nullopt;
  for (const auto& h : thumbWheelHotspots()) {
    if (h.button == *activeButton) return h;
  }
  return std::nullopt;
}

ImageLayout imageLayout(Size offered, double topInset, double feedbackGap) {
  const double available = std::max(0.0, offered.height - topInset - feedbackGap);
  ImageLayout layout;
  layout.scale = available / (kImageHeight - 2 * kImageMargin);
  const double s = layout.scale;
  layout.imageRect = Rect((offered.width - kImageWidth * s) / 2, topInset - kImageMargin * s, kImageWidth * s,
                          kImageHeight * s);
  return layout;
}

Rect hotspotFrame(const ImageLayout& layout, const MousePreviewHotspot& h) {
  const double s = layout.scale;
  return Rect(layout.imageRect.x + s * h.rect.x, layout.imageRect.y + s * h.rect.y, s * h.rect.width,
              s * h.rect.height);
}

const std::vector<MousePreviewHotspot>& genericHotspots() {
  // The layers of the drawn generic mouse: two main buttons 58 high sharing the width (1 apart),
  // the wheel's two capsules (9 × 32 together, 1 apart) 37 above the centre, and the side
  // buttons 7 × 20 at 54 left of the centre (5 level with it, 4 27 below).
  static const std::vector<MousePreviewHotspot> table{
      {1, Rect(0, 0, 51.5, 58), 40, 0},
      {2, Rect(52.5, 0, 51.5, 58), 40, 0},
      {101, Rect(47.5, 38, 9, 15.5), 4.5, 0},
      {102, Rect(47.5, 54.5, 9, 15.5), 4.5, 0},
      {5, Rect(-5.5, 81, 7, 20), 3.5, 0},
      {4, Rect(-5.5, 108, 7, 20), 3.5, 0},
  };
  return table;
}

namespace {

// A drawing of `width` × `height` scaled to the height left between the top inset and the gap
// (none when there is no room), centred across the offered width and standing on the inset.
ScaledDrawingLayout scaledDrawing(double width, double height, Size offered, double topInset, double feedbackGap) {
  const double available = std::max(0.0, offered.height - topInset - feedbackGap);
  ScaledDrawingLayout layout;
  layout.scale = available / height;
  const double w = width * layout.scale;
  layout.shapeRect = Rect(offered.width / 2 - w / 2, topInset, w, available);
  return layout;
}

}  // namespace

GenericLayout genericLayout(Size offered, double topInset, double feedbackGap) {
  return scaledDrawing(kGenericWidth, kGenericHeight, offered, topInset, feedbackGap);
}

DrawnThumbWheelLayout drawnThumbWheelLayout(Size offered, double topInset, double feedbackGap) {
  return scaledDrawing(kDrawnThumbWheelWidth, kDrawnThumbWheelHeight, offered, topInset, feedbackGap);
}

std::optional<int64_t> hitTest(MousePictureKind kind, Point point) {
  const auto& table = kind == MousePictureKind::thumbWheel ? thumbWheelHotspots() : genericHotspots();
  std::optional<int64_t> best;
  double bestArea = 0;
  for (const auto& h : table) {
    if (!mouse_picture_detail::rotatedRectContains(h, point)) continue;
    const double area = h.rect.width * h.rect.height;
    if (!best || area < bestArea) {
      best = h.button;
      bestArea = area;
    }
  }
  return best;
}

std::optional<std::string> caption(bool showsLiveInputFeedback, std::optional<int64_t> activeButton) {
  if (!showsLiveInputFeedback) return std::nullopt;
  if (!activeButton) return "*" + localizedString("device.pressToIdentify");
  static const ButtonNameKeys kNames{{17, "button.gesture"},
                                     {18, "button.smartShift"},
                                     {31, "button.thumbWheelLeft"},
                                     {32, "button.thumbWheelRight"},
                                     {101, "wheel.direction.verticalUp"},
                                     {102, "wheel.direction.verticalDown"}};
  return mouseButtonTitle(*activeButton, kNames);
}

std::optional<int64_t> activeControl(const std::string& deviceID, std::optional<int64_t> matching,
                                     const std::optional<std::string>& lastButtonDevice, int64_t lastButton,
                                     bool lastButtonIsDown, const std::optional<std::string>& lastWheelDevice,
                                     std::optional<WheelInputDirection> activeWheelDirection) {
  std::optional<int64_t> candidate;
  if (activeWheelDirection && lastWheelDevice && *lastWheelDevice == deviceID) {
    candidate = controlID(*activeWheelDirection);
  } else if (lastButtonDevice && *lastButtonDevice == deviceID && lastButtonIsDown) {
    candidate = lastButton;
  }
  if (!matching) return candidate;
  return candidate == matching ? matching : std::nullopt;
}

}  // namespace corvane::mouse_picture
