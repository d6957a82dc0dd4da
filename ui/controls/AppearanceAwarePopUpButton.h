#pragma once
// Appearance pieces of the settings windows' controls: the title of a pop-up menu item with a
// small tinted icon before it, the pop-up button that redraws those icons when the light or dark
// appearance changes (the mapping editor's pop-up pickers are built on it), and the background
// colour of the settings windows.

#include <vector>

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QString>

namespace corvane::ui {

// What a menu item shows: a 14-point icon, one space, the title in the 13-point regular font.
struct IconMenuItemTitle {
  QPixmap icon;
  QString title;
  QFont font;
};

// The icon is drawn for `appearance`: as a silhouette in its secondary label colour, or, with
// `preservesIconColours`, in its own colours scaled to fit 14 × 14 with its aspect ratio kept.
IconMenuItemTitle iconMenuItemTitle(const QImage& icon, const QString& title, const QPalette& appearance,
                                    bool preservesIconColours = false);

// A pop-up button whose items may carry an icon before their title. Every item added with an
// icon is remembered with what its title was built from, and a change of appearance (a new
// palette) builds those titles again; removing all items forgets them.
class AppearanceAwarePopUpButton : public QComboBox {
 public:
  struct MenuIconSource {
    int item = 0;
    QImage icon;
    QString title;
  };

  explicit AppearanceAwarePopUpButton(QWidget* parent = nullptr);

  void removeAllItems();
  void addPlainItem(const QString& title);
  // Adds the item and gives it the tinted icon title for the current appearance.
  void addIconItem(const QImage& icon, const QString& title);
  const std::vector<MenuIconSource>& menuIconSources() const { return menuIconSources_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void applyTitle(const MenuIconSource& source);
  std::vector<MenuIconSource> menuIconSources_;
};

// White in a light appearance; the window background (in sRGB) in a dark one.
QColor settingsWindowBackgroundColor(const QPalette& appearance);

}  // namespace corvane::ui
