#pragma once
// The radial and grid slot editor sheet and its canvas: the canvas draws the wheel or the grid
// with the panels' own views and turns pointer and keys into RadialEditorCanvasModel calls; the
// sheet draws RadialWheelEditorModel (title, canvas column with page dots and slot menu, the
// embedded mapping editor, footer) and asks its alerts.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/RadialEditorCanvasModel.h"
#include "app/panels/RadialWheelEditorModel.h"
#include "app/panels/WindowManagementPanelModel.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace corvane::ui {

class MappingEditorPageFactory;
class WindowManagementPanelContent;
class WindowRadialView;

class RadialEditorCanvas final : public QWidget {
  Q_OBJECT
 public:
  explicit RadialEditorCanvas(QWidget* parent = nullptr);
  ~RadialEditorCanvas() override;

  struct Values {
    std::vector<RadialSlotPresentation> items;
    int selected = 0;
    bool compact = false;
    bool grid = false;
    bool showsLabels = true;
    std::string customName;
  };
  // Pushes the editor's values and callbacks; a changed selection first commits a typed name.
  void update(const Values& values, std::function<void(int)> select, std::function<void(int, int)> swap,
              std::function<void(const std::string&)> rename);

  RadialEditorCanvasModel& model() { return model_; }
  QLineEdit* nameField() const { return nameField_; }
  void beginNameEditing();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  Size bounds() const { return Size{static_cast<double>(width()), static_cast<double>(height())}; }
  void rebuild();
  void showSelection();
  void layoutChildren();
  void endNameEditing(bool cancel);
  void showNameField();

  RadialEditorCanvasModel model_;
  WindowRadialView* wheel_ = nullptr;
  std::unique_ptr<panels::WindowManagementPanelModel> gridModel_;
  WindowManagementPanelContent* gridView_ = nullptr;
  QLineEdit* nameField_ = nullptr;
};

class RadialWheelEditorView final : public QWidget {
  Q_OBJECT
 public:
  RadialWheelEditorView(RadialWheelEditorModel& model, MappingEditorPageFactory& editors, QWidget* parent = nullptr);
  ~RadialWheelEditorView() override;

  RadialEditorCanvas* canvas() const { return canvas_; }
  void refresh();

 private:
  QWidget* buildCanvasFrame();
  QWidget* buildFooter();
  void rebuildEditor();
  void showAlerts();

  RadialWheelEditorModel& model_;
  MappingEditorPageFactory& editors_;
  RadialEditorCanvas* canvas_ = nullptr;
  QWidget* canvasFrame_ = nullptr;
  QWidget* editorHost_ = nullptr;
  QWidget* editor_ = nullptr;
  std::string editorIdentity_;
  std::vector<QPushButton*> pageDots_;
  QLabel* selection_ = nullptr;
  QLabel* incompleteMark_ = nullptr;
  QPushButton* done_ = nullptr;
  QMessageBox* alert_ = nullptr;
};

}  // namespace corvane::ui
