#pragma once

#include <QWidget>

#include "batch/reference_source.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace loopwright {

/// The reference set's microRNAs by name, to search and pick from: what is typed keeps the
/// names that hold it (letter case aside); a double click, Enter or the button picks one.
class NamesWindow final : public QWidget {
  Q_OBJECT

 public:
  /// `references` outlives the window; the set is read when the window is made.
  explicit NamesWindow(ReferenceSource& references, QWidget* parent = nullptr);

  QLineEdit* Search() const { return search_; }
  QListWidget* Names() const { return names_; }

 signals:
  /// A microRNA was picked: its name and its sequence in RNA letters.
  void Chosen(const QString& name, const QString& sequence);

 private:
  void Filter(const QString& typed);
  void Pick(const QListWidgetItem* item);

  QLineEdit* search_ = nullptr;
  QListWidget* names_ = nullptr;
  QLabel* note_ = nullptr;
};

}  // namespace loopwright
