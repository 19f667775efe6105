#include "ui/form1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>

#include "design/design_command.h"
#include "design/input_notes.h"
#include "design/mirna_filter.h"
#include "ui/application_setup.h"
#include "ui/busy_task.h"
#include "ui/caption_label.h"
#include "ui/length_read_out.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"
#include "ui/twips.h"

namespace loopwright {

namespace {

/// How long an export waits before the user may give it up, and what tells the user so.
constexpr std::chrono::seconds GiveUpAfter{3};
constexpr char16_t GiveUpHint[] =
    u"LibreOffice Calc 尚未响应。按 Esc 键或点击窗口的关闭按钮可放弃这次导出，"
    u"已写入的单元格会保留。";

/// Where the client area, below the menu bar, opens on the screen, and its size.
constexpr TwipsRect ClientArea{6165, 4815, 10710, 7335};

/// How far a window's frame must move to lie whole on the available area: nothing when it
/// fits, otherwise just enough, and never so far that its top or left edge leaves the area.
QPoint ShiftOnto(const QRect& frame, const QRect& available) {
  const auto shift = [](int low, int high, int available_low, int available_high) {
    const int back = std::min(0, available_high - high);
    return std::max(back, available_low - low);
  };
  return {shift(frame.left(), frame.right(), available.left(), available.right()),
          shift(frame.top(), frame.bottom(), available.top(), available.bottom())};
}

template <class Widget>
Widget* Place(Widget* widget, const char* name, TwipsRect rect) {
  widget->setObjectName(name);
  widget->setGeometry(ToPixels(rect));
  return widget;
}

/// Clicks a focused push button on Enter or Return, as Space does. Outside a dialog only a
/// default button would take them, and a default button is drawn differently.
class ReturnClicks final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
      return false;
    }
    static_cast<QPushButton*>(watched)->click();
    return true;
  }
};

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, TwipsRect rect,
                       ReturnClicks* return_clicks) {
  auto* button = Place(new QPushButton(caption, parent), name, rect);
  button->setAutoDefault(false);
  button->installEventFilter(return_clicks);
  return button;
}

}  // namespace

Form1::Form1(ExportAction export_action, QWidget* parent)
    : QMainWindow(parent), export_action_(std::move(export_action)) {
  setObjectName("Form1");
  setWindowTitle(ToQString(ApplicationTitle));
  setWindowIcon(ProgramIcon());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  CreateControls();
  NameControls();
  CreateMenu();
  PlaceWindow();
  ConnectHandlers();
  Run(&Form1::FormLoad);
  Text1->setFocus();
}

Form1::~Form1() {
  delete about_window_;
  // Before the reference set they read goes: child windows would go only after it.
  delete checks_window_;
  delete names_window_;
  delete panel_window_;
}

void Form1::CreateControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  setCentralWidget(client);

  // Created in tab order, so the focus chain follows it.
  Text1 = Place(new MirnaBox(client), "Text1", {840, 600, 7815, 375});
  Label1 = AddCaptionLabel(client, "Label1", QStringLiteral("输入miRNA序列（5'至3'）："),
                           {840, 240, 2295, 255});
  Label2 = AddCaptionLabel(client, "Label2", QStringLiteral("5'-"), {360, 720, 615, 375});
  Label3 = AddCaptionLabel(client, "Label3", QStringLiteral("-3'"), {8880, 720, 375, 375});
  Label4 = AddCaptionLabel(client, "Label4", QString(), {9600, 720, 855, 375});
  Text2 = Place(new QLineEdit(client), "Text2", {840, 1560, 7815, 375});
  Text2->setEnabled(false);
  Label5 = AddCaptionLabel(client, "Label5", QStringLiteral("茎环序列（5'至3'）："),
                           {840, 1200, 2295, 255});
  Label6 = AddCaptionLabel(client, "Label6", QStringLiteral("5'-"), {360, 1680, 615, 375});
  Label7 = AddCaptionLabel(client, "Label7", QStringLiteral("-3'"), {8880, 1680, 375, 375});
  Label8 = AddCaptionLabel(client, "Label8", QString(), {9600, 1680, 855, 375});
  auto* return_clicks = new ReturnClicks(this);
  Command1 = AddButton(client, "Command1", QStringLiteral("设计引物"), {9360, 2760, 975, 615},
                       return_clicks);
  Command2 =
      AddButton(client, "Command2", QStringLiteral("清空"), {9360, 3840, 975, 615}, return_clicks);
  Command3 =
      AddButton(client, "Command3", QStringLiteral("导出"), {9360, 4920, 975, 615}, return_clicks);
  Command4 =
      AddButton(client, "Command4", QStringLiteral("退出"), {9360, 6000, 975, 615}, return_clicks);
  Text3 = Place(new ResultTextBox(client), "Text3", {840, 2280, 7815, 4815});
  input_note_ = new InputNote(Text1);

  QWidget::setTabOrder(Text1, Text2);
  QWidget::setTabOrder(Text2, Command1);
  QWidget::setTabOrder(Command1, Command2);
  QWidget::setTabOrder(Command2, Command3);
  QWidget::setTabOrder(Command3, Command4);
  QWidget::setTabOrder(Command4, Text3);
}

void Form1::NameControls() {
  // A box's title label is its name; the labels beside the boxes and the buttons are named by
  // their own text.
  Label1->setBuddy(Text1);
  Label5->setBuddy(Text2);
  Label4->setAccessibleDescription(QStringLiteral("microRNA 长度"));
  Label8->setAccessibleDescription(QStringLiteral("茎环长度"));
  Text3->setAccessibleName(QStringLiteral("设计结果"));
}

void Form1::CreateMenu() {
  end = menuBar()->addAction(QStringLiteral("退出"));
  end->setObjectName("end");
  about = menuBar()->addAction(QStringLiteral("关于"));
  about->setObjectName("about");
  checksMenu_ = menuBar()->addMenu(QStringLiteral("检查"));
  checksMenu_->setObjectName("checksMenu");
  checksAction_ = checksMenu_->addAction(QStringLiteral("检查窗口…"));
  checksAction_->setObjectName("checksAction");
  namesAction_ = checksMenu_->addAction(QStringLiteral("按名称查找…"));
  namesAction_->setObjectName("namesAction");
  panelAction_ = checksMenu_->addAction(QStringLiteral("面板…"));
  panelAction_->setObjectName("panelAction");
}

void Form1::PlaceWindow() {
  // The laid-out client area lies below the menu bar, so the window is that much taller
  // and opens that much higher.
  const QRect client = ToPixels(ClientArea);
  const int menu_height = menuBar()->sizeHint().height();
  const QRect window(client.left(), client.top() - menu_height, client.width(),
                     client.height() + menu_height);
  setFixedSize(window.size());
  setGeometry(window);
}

void Form1::KeepOnScreen() {
  if (windowHandle() != nullptr) kept_frame_ = windowHandle()->frameMargins();
  const QRect frame = frameGeometry();
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  if (screen == nullptr) screen = this->screen();
  const QPoint shift = ShiftOnto(frame, screen->availableGeometry());
  if (!shift.isNull()) setGeometry(geometry().translated(shift));
}

void Form1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) KeepOnScreen();
}

void Form1::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // The window manager adds its frame, the title bar above all, only after the window is
  // shown, and moves the window as it does: kept on the screen without the frame, the
  // window may then stick out below. It is kept whole again with each new frame.
  if (isVisible() && windowHandle() != nullptr && windowHandle()->frameMargins() != kept_frame_) {
    KeepOnScreen();
  }
}

void Form1::closeEvent(QCloseEvent* event) {
  // The checks and names windows belong to this window's microRNA box.
  if (checks_window_) checks_window_->close();
  if (names_window_) names_window_->close();
  // Closing the panel window cancels a design in flight.
  if (panel_window_) panel_window_->close();
  QMainWindow::closeEvent(event);
}

void Form1::ConnectHandlers() {
  connect(Text1, &QLineEdit::textChanged, this, [this] { Run(&Form1::Text1Change); });
  connect(Text3, &ResultTextBox::Changed, this, [this] { Run(&Form1::Text3Change); });
  connect(Command1, &QPushButton::clicked, this, [this] { Run(&Form1::Command1Click); });
  connect(Command2, &QPushButton::clicked, this, [this] { Run(&Form1::Command2Click); });
  connect(Command3, &QPushButton::clicked, this, [this] { Run(&Form1::Command3Click); });
  connect(Command4, &QPushButton::clicked, this, [this] { Run(&Form1::ExitClick); });
  connect(end, &QAction::triggered, this, [this] { Run(&Form1::ExitClick); });
  connect(about, &QAction::triggered, this, [this] { Run(&Form1::AboutClick); });
  connect(checksAction_, &QAction::triggered, this, [this] { Run(&Form1::ChecksClick); });
  connect(namesAction_, &QAction::triggered, this, [this] { Run(&Form1::NamesClick); });
  connect(panelAction_, &QAction::triggered, this, [this] { Run(&Form1::PanelClick); });
  // Said after the paste's text is filtered, beside what the filter dropped of it.
  connect(Text1, &MirnaBox::HeadersLeftOut, this, [this](const QString& headers_note) {
    const QString dropped = Text1->toolTip();
    input_note_->Show(headers_note + (dropped.isEmpty() ? QString() : u'\n' + dropped));
  });
}

void Form1::Run(void (Form1::*handler)()) {
  // Every error the program raises reaches here as a RunTimeError (the export's are made so
  // in spreadsheet_export.cpp); anything else is a fault of the program and ends it.
  try {
    (this->*handler)();
  } catch (const RunTimeError& error) {
    ShowApplicationMessage(this, RunTimeErrorPrompt(error));
  }
}

Text Form1::MirnaText() const { return Text1->text().toStdU16String(); }

Text Form1::StemLoopText() const { return Text2->text().toStdU16String(); }

void Form1::ShowMessage(const Text& prompt) { ShowApplicationMessage(this, ToQString(prompt)); }

void Form1::SetExportEnabled(bool enabled) { Command3->setEnabled(enabled); }

void Form1::FormLoad() {
  Text1->setText(QString());
  Label4->setText(ToQString(LengthReadOut(0)));
  Text2->setText(ToQString(DefaultStemLoop));
  Label8->setText(ToQString(LengthReadOut(static_cast<std::size_t>(Text2->text().size()))));
  Text3->SetText(Text());
  SetDesignEnabled(false);
  Command3->setEnabled(false);
}

// Runs inside every change of the microRNA box, also inside its own write of the filtered
// text, so each step reads the box afresh instead of keeping what an earlier step saw.
void Form1::Text1Change() {
  const QString typed = Text1->text();
  Text1->setText(ToQString(FilterMirna(typed.toStdU16String())));
  // Placing the caret collapses any selection: it stands after the last letter.
  Text1->setCursorPosition(static_cast<int>(Text1->text().size()));
  Label4->setText(ToQString(LengthReadOut(static_cast<std::size_t>(Text1->text().size()))));
  Text3->SetText(Text());
  SetDesignEnabled(static_cast<std::size_t>(Text1->text().size()) >= MinDesignLength);
  Text1->RecordText();
  // After the nested run inside the write above, which drops nothing and so says nothing.
  input_note_->Show(ToQString(DroppedLettersNote(typed.toStdU16String())));
}

void Form1::SetDesignEnabled(bool enabled) {
  Command1->setEnabled(enabled);
  Command1->setToolTip(enabled ? QString() : ToQString(TooShortHint()));
}

void Form1::Text3Change() {
  if (Text3->GetText().empty()) Command3->setEnabled(false);
}

void Form1::Command1Click() {
  DesignCommand(workspace_, *this, design_);
  if (checks_window_ && !Text3->GetText().empty())
    checks_window_->Check(Text1->text(), MirnaName());
}

void Form1::Command2Click() {
  Text1->setText(QString());
  Label4->setText(ToQString(LengthReadOut(0)));
  Text3->SetText(Text());
  SetDesignEnabled(false);
  Command3->setEnabled(false);
}

void Form1::Command3Click() {
  if (!export_action_) return;
  // An export given up that still waits for the office holds it; a second would queue
  // behind it.
  if (GivenUpTaskRunning()) throw ExportStillWaitingError();
  // The export works on copies of its own: the window goes on handling events while it
  // runs, and it may outlive a wait the user gives up.
  const BusyOutcome outcome =
      RunWhileBusy([action = export_action_, saved = workspace_, title = MirnaName().toStdString()](
                       std::stop_token stop) { action(saved, title, std::move(stop)); },
                   {this, ToQString(GiveUpHint), GiveUpAfter});
  if (outcome == BusyOutcome::GivenUp) throw ExportGivenUpError();
}

void Form1::ExitClick() {
  QApplication::closeAllWindows();
  QCoreApplication::exit(0);
}

void Form1::AboutClick() {
  // A closed about window is deleted later; until then it is hidden and is not reused.
  if (!about_window_ || !about_window_->isVisible()) {
    about_window_ = new Form2();
    about_window_->setAttribute(Qt::WA_DeleteOnClose);
  }
  about_window_->setWindowState(about_window_->windowState() & ~Qt::WindowMinimized);
  about_window_->show();
  about_window_->raise();
  about_window_->activateWindow();
}

}  // namespace loopwright

namespace loopwright {

QString Form1::MirnaName() const {
  return Text1->text() == named_sequence_ ? mirna_name_ : QString();
}

void Form1::ChecksClick() {
  if (!checks_window_) {
    checks_window_ = new ChecksWindow(references_, this);
    PlaceBeside(checks_window_);
    if (!Text3->GetText().empty()) checks_window_->Check(Text1->text(), MirnaName());
  }
  checks_window_->show();
  checks_window_->raise();
  checks_window_->activateWindow();
}

void Form1::NamesClick() {
  if (!names_window_) {
    names_window_ = new NamesWindow(references_, this);
    connect(names_window_, &NamesWindow::Chosen, this, &Form1::ChooseName);
    PlaceBeside(names_window_);
  }
  names_window_->show();
  names_window_->raise();
  names_window_->activateWindow();
  names_window_->Search()->setFocus();
}

void Form1::PanelClick() {
  if (!panel_window_) {
    panel_window_ = new PanelWindow(this);
    PlaceBeside(panel_window_);
  }
  panel_window_->show();
  panel_window_->raise();
  panel_window_->activateWindow();
}

void Form1::ChooseName(const QString& name, const QString& sequence) {
  named_sequence_ = ToQString(FilterMirna(sequence.toStdU16String()));
  mirna_name_ = name;
  Text1->setText(sequence);
}

void Form1::PlaceBeside(QWidget* window) const {
  const QRect frame = frameGeometry();
  const QRect available = screen()->availableGeometry();
  // To the right where it fits, else to the left where it fits, else on the side with more
  // room, as little over this window as the screen allows.
  QRect place(QPoint(frame.right() + 1, frame.top()), window->frameGeometry().size());
  const int room_right = available.right() - frame.right();
  const int room_left = frame.left() - available.left();
  if (place.width() > room_right && (place.width() <= room_left || room_left > room_right)) {
    place.moveRight(frame.left() - 1);
  }
  place.translate(ShiftOnto(place, available));
  window->move(place.topLeft());
}

}  // namespace loopwright
