// A small Qt application for the accessibility-bus tests: a main window with a menu bar whose
// items carry shortcuts, tabs and a text field, and a dialog with a default button, at fixed
// places inside their windows. Prints "ready" once both windows are shown; runs until ended.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Corvane accessibility test");
  QMenu* file = window.menuBar()->addMenu("File");
  file->addAction("New Document")->setShortcut(QKeySequence("Ctrl+N"));
  file->addAction("Save Copy")->setShortcut(QKeySequence("Ctrl+Shift+S"));
  file->addAction("Export");  // no shortcut: not listed
  QMenu* view = window.menuBar()->addMenu("View");
  view->addAction("Reload Page")->setShortcut(QKeySequence(Qt::Key_F5));
  QMenu* zoom = view->addMenu("Zoom");
  zoom->addAction("Actual Size")->setShortcut(QKeySequence("Ctrl+0"));

  auto* tabs = new QTabWidget;
  auto* general = new QLineEdit;
  general->setAccessibleName("Name field");
  tabs->addTab(general, "General");
  tabs->addTab(new QWidget, "Advanced");
  window.setCentralWidget(tabs);
  general->setFocus();  // where the keyboard goes when the window is active
  window.resize(480, 320);
  window.show();

  // Fixed places, no layout: the tests know where the buttons are inside the client area.
  QDialog dialog(&window);
  dialog.setWindowTitle("Save changes?");
  dialog.setFixedSize(320, 140);
  auto* dontSave = new QPushButton("Don't Save", &dialog);
  dontSave->setGeometry(10, 90, 100, 30);
  auto* cancel = new QPushButton("Cancel", &dialog);
  cancel->setGeometry(120, 90, 80, 30);
  auto* save = new QPushButton("Save", &dialog);
  save->setGeometry(210, 90, 100, 30);
  save->setDefault(true);
  QTimer::singleShot(0, [&] {
    dialog.show();
    QTimer::singleShot(0, [] {
      std::printf("ready\n");
      std::fflush(stdout);
    });
  });
  return app.exec();
}
