#pragma once
// What every option panel of the mapping editor is made of: the context a panel edits through,
// the panel's base, the card behind its content, the execute row and the shared colours and
// texts. The panels themselves and the registry that makes them build on it
// (`MappingEditorPanels.h`).

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/editor/MappingEditorModel.h"
#include "core/windows/WindowLayoutSettings.h"

#include <QLabel>
#include <QWidget>

namespace corvane {
class AppActionProvider;
class ConfigStore;
class MacroRecorder;
}  // namespace corvane

namespace corvane::platform {
class DispatchQueue;
class Host;
class EventSystem;
class SymbolicHotKeys;
}  // namespace corvane::platform

namespace corvane::ui {

class MappingEditorPageFactory;
class SummaryIcon;

// The host services a panel may need (the shortcut recorder's); any may be absent in a test
// that never records.
struct MappingEditorServices {
  platform::EventSystem* events = nullptr;
  const platform::SymbolicHotKeys* hotKeys = nullptr;
  platform::DispatchQueue* mainQueue = nullptr;
  // The program's one macro recorder; none: the recording control refuses to start.
  MacroRecorder* macroRecorder = nullptr;
  // The configuration whose macro library an editor edits when its request brings none.
  ConfigStore* store = nullptr;
  // The application-actions panel needs the provider and the host; without both its kind
  // shows an empty area.
  AppActionProvider* appActions = nullptr;
  platform::Host* host = nullptr;
  // An application bundle's identifier, for the open panel's application chooser.
  std::function<std::optional<std::string>(const std::filesystem::path&)> bundleIdentifier = {};
  // The editors the radial-wheel sheet embeds for its slots (the factory that made this
  // editor); none: the style popover offers no customisation of the wheel.
  MappingEditorPageFactory* editors = nullptr;
};

struct MappingEditorPanelContext {
  editor::MappingEditorModel& model;
  MappingEditorServices services;
  std::function<void()> changed;
  // The window-layout settings the layout panel operation's style popover edits; none when the
  // presenter gave none. Stored only when the layout panel operation is committed.
  std::shared_ptr<std::optional<WindowLayoutSettings>> windowLayoutSettings =
      std::make_shared<std::optional<WindowLayoutSettings>>();
};

class MappingEditorPanel : public QWidget {
 public:
  static constexpr int kWidth = 440;
  static constexpr int kHeight = 286;

  MappingEditorPanel(MappingEditorPanelContext& context, QWidget* parent);
  // Shows the model's current state; never writes back.
  virtual void refresh() {}

 protected:
  editor::MappingEditorModel& model() const { return context_.model; }
  const MappingEditorServices& services() const { return context_.services; }
  // Tells the editor that this panel changed the model.
  void edited() const;

 private:
  MappingEditorPanelContext& context_;
};

// A row over its divider along the bottom edge, the settings lists' divider (or none). Drawn rather
// than styled: a style sheet would fix the row's palette where it is made, and its texts would
// keep that appearance's colours.
class DividedRow : public QWidget {
 public:
  explicit DividedRow(QWidget* parent, bool divided = true) : QWidget(parent), divided_(divided) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool divided_;
};

// The rounded card behind a panel's content: the label colour at 3 % (or the given opacity).
class MappingEditorCard : public QWidget {
 public:
  explicit MappingEditorCard(QWidget* parent, int cornerRadius = 16, double fillOpacity = 0.03)
      : QWidget(parent), cornerRadius_(cornerRadius), fillOpacity_(fillOpacity) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int cornerRadius_;
  double fillOpacity_;
};

// The no-action box: the symbol and the two explanations, centred in a card.
MappingEditorCard* makeNoActionBox(QWidget* parent, QSize size);

// Where the option panels place their execute row: 16 points in from each side, 8 above the
// bottom edge of the option area.
QRect mappingEditorExecuteRowRect();

// One line saying what the mapping will do: the summary's icon, the execute sentence, and at
// the right end the control that belongs to the choice (may be none). Drawn in the placeholder
// colour while nothing is chosen.
class ExecuteRowView : public MappingEditorCard {
 public:
  // `applicationIcons` gives an application action's summary its application's icon; none
  // leaves the symbol.
  ExecuteRowView(int horizontalPadding, AppActionProvider* applicationIcons, QWidget* parent);
  // `trailing` replaces the previous trailing control (owned by the row); none removes it.
  // `showsTitle` false leaves the sentence out (the recorder takes its place).
  void show(const editor::ActionSummary& summary, const std::string& toolTip, bool unset, bool showsTitle);
  void setTrailing(QWidget* trailing);
  QWidget* trailing() const { return trailing_; }
  QLabel* titleLabel() const { return title_; }
  SummaryIcon* icon() const { return icon_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutParts();
  int padding_;
  AppActionProvider* applicationIcons_;
  SummaryIcon* icon_;
  QLabel* title_;
  QWidget* trailing_ = nullptr;
};

// The placeholder colour: white or black at 68 % by appearance.
QColor mappingEditorPlaceholderColor(const QPalette& palette);
// The label colour of the palette at an opacity.
QColor mappingEditorLabelColor(const QPalette& palette, double opacity);
// The text of a key, the key itself when no table has it.
QString mappingEditorText(const std::string& key);
// A label of the panels' text style: the pixel size, medium or regular weight, the label
// colour at an opacity.
QLabel* mappingEditorLabel(QWidget* parent, const QString& content, int pixelSize, bool medium, double opacity);

}  // namespace corvane::ui
