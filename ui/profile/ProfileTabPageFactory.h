#pragma once
// The profile page draws its buttons and chords tabs itself; the wheel, cursor and trackpad
// tabs are pages of their own, made through this factory so the profile page does not depend on
// their widgets. The program's factory captures what those pages need beyond the context
// (the application model); the default one shows a neutral placeholder.

#include "app/profile/ProfilePage.h"
#include "platform/Host.h"

class QWidget;

namespace corvane {
class ConfigStore;
}

namespace corvane::ui {

// What the tab's page shows: one profile of one device.
struct ProfileTabPageContext {
  platform::Host& host;
  ConfigStore& store;
  ProfilePageModelPort& model;
  const Profile& profile;
  const DeviceIdentity& device;
  ProfilePageTab tab;
};

class ProfileTabPageFactory {
 public:
  virtual ~ProfileTabPageFactory() = default;
  // The page for `context.tab` (never buttons or chords), filling the profile page (748 by
  // 368). The profile page keeps it while its profile, device and tab stay the same, so a page
  // follows the store itself rather than being rebuilt at every change.
  virtual QWidget* makeTabPage(const ProfileTabPageContext& context, QWidget* parent) = 0;
};

// A centred note that the tab's page is on its way.
class PlaceholderProfileTabPageFactory final : public ProfileTabPageFactory {
 public:
  QWidget* makeTabPage(const ProfileTabPageContext& context, QWidget* parent) override;
  // The process's one instance, for owners that plug in no factory.
  static PlaceholderProfileTabPageFactory& shared();
};

}  // namespace corvane::ui
