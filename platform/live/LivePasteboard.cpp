#include "platform/live/LivePasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace corvane::live {

void LivePasteboard::clearContents() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
}

bool LivePasteboard::setString(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(QString::fromStdString(text));
  return true;
}

std::optional<std::string> LivePasteboard::string() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return std::nullopt;
  const QMimeData* data = clipboard->mimeData();
  if (!data || !data->hasText()) return std::nullopt;
  return data->text().toStdString();
}

}  // namespace corvane::live
