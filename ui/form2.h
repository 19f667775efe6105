#pragma once

#include <QWidget>

class QLabel;

namespace loopwright {

/// The about window: what the program is for, its version and release date, where to ask,
/// and the rights notice. It has no behaviour of its own.
class Form2 final : public QWidget {
  Q_OBJECT

 public:
  explicit Form2(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
};

}  // namespace loopwright
