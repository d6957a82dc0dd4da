#pragma once
// The bars of the main settings window: the top bar (profile strip, settings button, global
// switch, selected mouse), the tab bar of the five mapping pages and the status bar. Each is
// filled from `MainSettingsState` by `show(...)` and reports what the user does through
// callbacks; none keeps state beyond hover feedback.

#include <functional>

#include "app/settings/MainSettingsModel.h"
#include "ui/dashboard/DeviceBatteryIndicator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace corvane::ui {

class HoverFade;

// One capsule of the tab bar, 128 by 36.
class MainTabBarItem final : public QAbstractButton {
 public:
  MainTabBarItem(SettingsTab tab, QWidget* parent);
  SettingsTab tab() const { return tab_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  QSize sizeHint() const override { return {128, 36}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  SettingsTab tab_;
  bool selected_ = false;
  HoverFade* hover_ = nullptr;
};

class MainTabBar final : public QWidget {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 36;
  explicit MainTabBar(QWidget* parent);
  void display(SettingsTab selection);
  void refreshTexts();
  std::function<void(SettingsTab)> onSelect;
  const std::vector<MainTabBarItem*>& items() const { return items_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<MainTabBarItem*> items_;
};

// The gear of the top bar on its selection surface.
class SettingsGearButton final : public QAbstractButton {
 public:
  explicit SettingsGearButton(QWidget* parent);
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool selected_ = false;
};

// The selected mouse: status tile, name, battery and details; pressing it opens the device center.
class MainWindowDeviceButton final : public QAbstractButton {
 public:
  explicit MainWindowDeviceButton(QWidget* parent);
  void display(const MainWindowDeviceStatus& status, const MainWindowDeviceText& text);
  const MainWindowDeviceText& text() const { return text_; }
  // The compact battery indicator beside the name (hidden when the text shows no battery).
  DeviceBatteryIndicator* battery() const { return battery_; }
  // The font of the details line: 11 points, smaller while the line would not fit otherwise.
  QFont detailsFont() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // The name's elided width and where the battery goes after it.
  void placeBattery();

  MainWindowDeviceStatus status_;
  MainWindowDeviceText text_;
  DeviceBatteryIndicator* battery_ = nullptr;
};

class MainWindowTopActionBar final : public QWidget {
 public:
  static constexpr int kHeight = 38;
  explicit MainWindowTopActionBar(QWidget* parent);
  void display(const MainSettingsState& state);

  std::function<void()> onOpenSettings;
  std::function<void(bool)> onSetEnabled;
  std::function<void()> onOpenDeviceCenter;

  SettingsGearButton* settingsButton() const { return gear_; }
  QAbstractButton* enabledSwitch() const { return switch_; }
  // The 58 by 28 frame the switch sits in.
  QWidget* enabledSwitchFrame() const { return switchFrame_; }
  MainWindowDeviceButton* deviceButton() const { return device_; }
  // Puts the application profile strip in its place at the bar's leading end (the bar owns it).
  void setProfileStrip(QWidget* strip);
  QWidget* profileStripPlace() const { return profileStrip_; }

 private:
  QWidget* profileStrip_ = nullptr;
  SettingsGearButton* gear_ = nullptr;
  QAbstractButton* switch_ = nullptr;
  QWidget* switchFrame_ = nullptr;
  MainWindowDeviceButton* device_ = nullptr;
};

class AppStatusBar final : public QWidget {
 public:
  explicit AppStatusBar(QWidget* parent);
  void display(const StatusBarContent& content);
  std::function<void()> onButton;
  QLabel* titleLabel() const { return title_; }
  QLabel* detailLabel() const { return detail_; }
  QPushButton* button() const { return button_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void elideDetail();
  StatusBarContent content_;
  QWidget* column_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* detail_ = nullptr;
  QPushButton* button_ = nullptr;
};

}  // namespace corvane::ui
