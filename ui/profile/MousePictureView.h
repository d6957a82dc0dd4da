#pragma once
// The picture of the shown mouse with its active control highlighted and the caption under it
// (values from app/profile/MousePicture). The thumb-wheel picture is an SVG of the program's
// own; the generic mouse is drawn in layers.

#include <cstdint>
#include <optional>

#include "app/profile/MousePicture.h"

#include <QWidget>

namespace corvane::ui {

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
