#pragma once
// The button that opens the trackpad options in a popover: a small slider symbol (or a text
// with a chevron), a transient pop-up window sized to its content (capped by the screen), kept
// inside the settings window and the screen by app/trackpadpages' TrackpadOptionsPopover, and
// closed when the button's window moves, resizes or closes. It follows its content's size as the
// content reports it, coalesced on the main queue. Only a click opens it; the owner hears every
// opening and closing.

#include <functional>
#include <optional>
#include <string>

#include "core/foundation/Geometry.h"

namespace corvane::platform {
class DispatchQueue;
}

#include <QFrame>
#include <QPointer>
#include <QToolButton>

namespace corvane::ui {

class TrackpadOptionsPopoverButton final : public QToolButton {
  Q_OBJECT

 public:
  // `content` builds the popover's content each time it opens; its size reports are delivered
  // on `mainQueue`.
  TrackpadOptionsPopoverButton(std::optional<std::string> titleKey, std::string identifier, bool showsDisclosure,
                               bool showsHoverBackground, std::function<QWidget*(QWidget* parent)> content,
                               platform::DispatchQueue& mainQueue, QWidget* parent = nullptr);
  ~TrackpadOptionsPopoverButton() override;

  // Replaces what builds the content at the next opening.
  void setContent(std::function<QWidget*(QWidget* parent)> content) { makeContent_ = std::move(content); }
  // Told true when the popover opens and false when it closes.
  std::function<void(bool)> onPresentationChange;

  // The owner's state: false closes a shown popover; true opens nothing.
  void setPresented(bool presented);
  bool isShown() const;
  QFrame* popover() const { return popover_; }
  QWidget* content() const { return content_; }
  // The button's action.
  void toggle();
  QSize sizeHint() const override;

  // Qt's global rectangles (y down) as the placement sees them (y up) and back.
  static Rect toPlacement(const QRect& rect);
  static QRect fromPlacement(const Rect& rect);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void close();
  // The content reported its size: the popover takes it while it is shown.
  void contentSizeChanged(Size size);
  // Gives the popover a content size (capped by the screen) unless it has it already.
  void resizePopover(double width, double height, bool force);
  void keepOnScreen();
  void popoverClosed();

  std::optional<std::string> titleKey_;
  bool showsDisclosure_;
  std::function<QWidget*(QWidget*)> makeContent_;
  platform::DispatchQueue& mainQueue_;
  Size viewportSize_;
  std::optional<double> lastContentHeight_;
  QPointer<QFrame> popover_;
  QPointer<QWidget> content_;
  QPointer<QWidget> observedWindow_;
};

}  // namespace corvane::ui
