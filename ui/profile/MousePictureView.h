#pragma once
// The picture of the shown mouse with its active control highlighted and the caption under it
// (values from app/profile/MousePicture). The thumb-wheel picture is an SVG of the program's
// own, drawn in layers when that file cannot be read; the generic mouse is drawn in layers.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/profile/MousePicture.h"
#include "ui/common/Appearance.h"

#include <QWidget>

class QFont;
class QPainter;
class QSvgRenderer;

namespace corvane::ui {

namespace mouse_picture_view {

// The thumb-wheel image read from `path`; null when it is missing or cannot be read.
std::unique_ptr<QSvgRenderer> readThumbWheelImage(const std::filesystem::path& path);
// The program's thumb-wheel image from the resource folder, read the first time a thumb-wheel
// picture is drawn and kept, whatever the outcome, for the life of the process; null when it
// could not be read.
QSvgRenderer* thumbWheelImage();

// Stands in for the program's thumb-wheel image while it lives (null: an image that could not
// be read); for tests.
class ScopedThumbWheelImage {
 public:
  explicit ScopedThumbWheelImage(std::unique_ptr<QSvgRenderer> image);
  ~ScopedThumbWheelImage();
  ScopedThumbWheelImage(const ScopedThumbWheelImage&) = delete;
  ScopedThumbWheelImage& operator=(const ScopedThumbWheelImage&) = delete;

 private:
  std::unique_ptr<QSvgRenderer> image_;
  bool previousReplaced_ = false;
  QSvgRenderer* previous_ = nullptr;
};

// The drawn thumb-wheel mouse in the picture area `area`, its active control in the accent;
// `font` gives the main buttons' numbers their family.
void paintDrawnThumbWheelMouse(QPainter& painter, const QRectF& area, std::optional<int64_t> activeButton,
                               const Appearance& look, const QFont& font);

}  // namespace mouse_picture_view

class MousePictureView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 242;
  static constexpr int kHeight = 368;
  explicit MousePictureView(QWidget* parent = nullptr);

  void setDevice(const DeviceIdentity& device);
  void setActiveButton(std::optional<int64_t> button);
  void setShowsLiveInputFeedback(bool shows);
  void setFlatTopTrailingCorner(bool flat);
  MousePictureKind kind() const { return kind_; }
  // The picture drawn for the device: the thumb-wheel image, its drawing, or the generic one.
  MousePictureSource source() const;
  std::optional<int64_t> activeButton() const { return activeButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintThumbWheelPicture(QPainter& painter, const QRectF& area, bool dark);
  void paintGenericPicture(QPainter& painter, const QRectF& area);
  MousePictureKind kind_ = MousePictureKind::generic;
  std::optional<int64_t> activeButton_;
  bool showsLiveInputFeedback_ = false;
  bool flatTopTrailing_ = false;
};

}  // namespace corvane::ui
