#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <stop_token>
#include <string>

#include "batch/reference_source.h"
#include "core/design_workspace.h"
#include "design/design_form.h"
#include "design/primer_design.h"
#include "ui/checks_window.h"
#include "ui/form2.h"
#include "ui/input_note.h"
#include "ui/mirna_box.h"
#include "ui/names_window.h"
#include "ui/panel_window.h"
#include "ui/result_text_box.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace loopwright {

/// Writes the saved values of the last design into a spreadsheet titled, when the microRNA was
/// picked by name, by its name (UTF-8; else empty), on a worker thread; stops before its next
/// step once a stop is requested; throws RunTimeError when the spreadsheet fails.
using ExportAction =
    std::function<void(const DesignWorkspace&, const std::string& title, std::stop_token)>;

/// The main window: the microRNA and stem-loop boxes, the result box, the four command
/// buttons and the menu. It owns the design workspace and runs every rule of the window
/// as the handler of one of its controls' events.
class Form1 final : public QMainWindow, public DesignForm {
  Q_OBJECT

 public:
  explicit Form1(ExportAction export_action, QWidget* parent = nullptr);
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  Text MirnaText() const override;
  Text StemLoopText() const override;
  ResultBox& Results() override { return *Text3; }
  void ShowMessage(const Text& prompt) override;
  void SetExportEnabled(bool enabled) override;

  const DesignWorkspace& Workspace() const { return workspace_; }
  /// The about window while it is open.
  Form2* AboutWindow() const { return about_window_; }
  /// The checks, names and panel windows, once opened.
  ChecksWindow* Checks() const { return checks_window_; }
  NamesWindow* Names() const { return names_window_; }
  PanelWindow* Panel() const { return panel_window_; }
  /// The reference set's name of the microRNA in the box, while the box holds the sequence
  /// picked by that name; empty otherwise.
  QString MirnaName() const;

  MirnaBox* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;
  ResultTextBox* Text3 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command4 = nullptr;
  QAction* end = nullptr;
  QAction* about = nullptr;
  /// The checks menu after 退出 and 关于, and its actions.
  QMenu* checksMenu_ = nullptr;
  QAction* checksAction_ = nullptr;
  QAction* namesAction_ = nullptr;
  /// Opens the panel window of many microRNAs; not connected to anything yet.
  QAction* panelAction_ = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void CreateMenu();
  /// Names every control for assistive technology; the title labels name their boxes.
  void NameControls();
  void ConnectHandlers();
  void PlaceWindow();
  /// Where the laid-out place would put part of the window off the available screen, moves
  /// the window just enough to be whole on it.
  void KeepOnScreen();

  /// Runs a handler; a run-time error stops it and is reported, and the program goes on.
  void Run(void (Form1::*handler)());

  void FormLoad();
  void Text1Change();
  void Text3Change();
  void Command1Click();
  void Command2Click();
  void Command3Click();
  void ExitClick();
  void AboutClick();
  void ChecksClick();
  void NamesClick();
  void PanelClick();
  /// Puts a microRNA picked by name into the box, through the filter.
  void ChooseName(const QString& name, const QString& sequence);
  /// Enables Design at MinDesignLength letters, and says why it is off below that.
  void SetDesignEnabled(bool enabled);
  /// Shows a window of the main window's own beside it, where the screen has room.
  void PlaceBeside(QWidget* window) const;

  DesignWorkspace workspace_;
  DesignResult design_;  ///< the last design's results, whose storage the next one reuses
  ExportAction export_action_;
  QPointer<Form2> about_window_;
  ReferenceSource references_;
  QPointer<ChecksWindow> checks_window_;
  QPointer<NamesWindow> names_window_;
  QPointer<PanelWindow> panel_window_;
  InputNote* input_note_ = nullptr;
  /// The FASTA header lines the paste being filtered left out.
  QStringList headers_left_out_;
  QString mirna_name_;      ///< the name of the microRNA last picked by name
  QString named_sequence_;  ///< that microRNA's sequence as the box keeps it
  /// The window manager's frame the window was last kept on the screen with.
  QMargins kept_frame_;
};

}  // namespace loopwright
