/*
 * Reads back the Calc workbooks of a running office for tests, over one UNO desktop that the
 * reader holds for its whole life. The constructor retries the connection for up to a minute.
 * After that, Titles, Read, RenameFirstSheet and Close each enumerate the desktop's components and
 * act on the spreadsheet document whose title matches. Office exceptions raised inside these steps
 * come out as std::runtime_error naming their UNO type and message. ReadWorkbook collects the
 * document's state, its window's visibility, the first sheet's name and used extent, and a fixed
 * grid of cell texts with numeric flags.
 */
#include "tests/export/calc_reader.h"

#include <chrono>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <cppuhelper/exc_hlp.hxx>
#include <stdexcept>
#include <thread>

#include "export/uno_context.h"

namespace loopwright {

namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

std::string Title(const Reference<css::sheet::XSpreadsheetDocument>& workbook) {
  // UNO_QUERY_THROW raises a RuntimeException when the document lacks XTitle, and Workbooks
  // catches exactly that kind.
  return ToUtf8String(Reference<css::frame::XTitle>(workbook, UNO_QUERY_THROW)->getTitle());
}

/// The office's workbooks with their titles. A document that an earlier test closed can
/// still be listed while it goes away; it has no title to read and is left out.
std::vector<std::pair<std::string, Reference<css::sheet::XSpreadsheetDocument>>> Workbooks(
    const Reference<css::frame::XDesktop2>& desktop) {
  std::vector<std::pair<std::string, Reference<css::sheet::XSpreadsheetDocument>>> workbooks;
  const auto components = desktop->getComponents()->createEnumeration();
  while (components->hasMoreElements()) {
    Reference<css::sheet::XSpreadsheetDocument> workbook;
    try {
      // UNO_QUERY leaves the reference empty for components that are not spreadsheets, and the
      // is() test below skips them.
      workbook.set(components->nextElement(), UNO_QUERY);
    } catch (const css::uno::Exception&) {
      break;  // the list changed under the enumeration
    }
    try {
      // A RuntimeException drops only this component; the loop goes on with the next one.
      if (workbook.is()) workbooks.emplace_back(Title(workbook), workbook);
    } catch (const css::uno::RuntimeException&) {
    }
  }
  return workbooks;
}

// Takes the first match in enumeration order, so of two workbooks with the same title the later
// one is never found. The std::runtime_error is not a UNO exception, so Readable passes it on
// unchanged.
Reference<css::sheet::XSpreadsheetDocument> Find(const Reference<css::frame::XDesktop2>& desktop,
                                                 const std::string& title) {
  for (const auto& [name, workbook] : Workbooks(desktop)) {
    if (name == title) return workbook;
  }
  throw std::runtime_error("no workbook titled " + title);
}

Reference<css::sheet::XSpreadsheet> FirstSheet(
    const Reference<css::sheet::XSpreadsheetDocument>& workbook) {
  // getByIndex(0) throws a UNO exception on a workbook without sheets, and Readable turns that
  // into a runtime_error.
  const Reference<css::container::XIndexAccess> sheets(workbook->getSheets(), UNO_QUERY_THROW);
  return Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(0), UNO_QUERY_THROW);
}

/// Runs one reading step; an office exception is no std::exception, so a test would only
/// see "unknown exception": it becomes one that names its type and message.
template <typename Step>
auto Readable(Step&& step) {
  // The return type follows the step's own, so the same wrapper serves steps that return values
  // and steps that return void.
  try {
    return step();
  } catch (const css::uno::Exception& error) {
    // getCaughtException reports the dynamic type, so a subclass such as a DisposedException is
    // named as itself rather than as the base Exception.
    throw std::runtime_error(
        "the office refused: " + ToUtf8String(cppu::getCaughtException().getValueTypeName()) +
        ": " + ToUtf8String(error.Message));
  }
}

}  // namespace

/// One connection for the reader's whole life. A connection made for each reading and
/// dropped after it is torn down by the office's bridge once its last object goes, and a
/// teardown that overlaps the next reading fails it with "bridge disposed during call".
struct CalcReader::Connection {
  // Set once by the constructor and used by every later call, so all readings share one bridge.
  Reference<css::frame::XDesktop2> desktop;
};

CalcReader::CalcReader(const std::string& pipe_name) : connection_(new Connection) {
  // The deadline is checked only after a failed attempt, so an attempt that begins just before it
  // still runs to completion.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (;;) {
    try {
      // Only UNO exceptions lead to another try; any other exception leaves the constructor at
      // once.
      connection_->desktop = css::frame::Desktop::create(ResolveOfficeContext(pipe_name));
      return;
    } catch (const css::uno::Exception&) {
      if (std::chrono::steady_clock::now() > deadline) {
        throw std::runtime_error("the test office did not answer on " + pipe_name);
      }
      // Retries every 100 ms, which allows roughly 600 attempts before the deadline passes.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
}

// Defined here because Connection is complete only in this file, and the unique_ptr needs the
// complete type to destroy it.
CalcReader::~CalcReader() = default;

std::vector<std::string> CalcReader::Titles() const {
  return Readable([&] {
    std::vector<std::string> titles;
    for (const auto& workbook : Workbooks(connection_->desktop)) titles.push_back(workbook.first);
    return titles;
  });
}

WorkbookView CalcReader::Read(const std::string& title) const {
  // All of ReadWorkbook runs inside a single try, so a failure at any step is reported in the same
  // way.
  return Readable([&] { return ReadWorkbook(title); });
}

WorkbookView CalcReader::ReadWorkbook(const std::string& title) const {
  const auto workbook = Find(connection_->desktop, title);
  WorkbookView view;
  view.title = title;
  // An empty URL counts as no location, as it is for a document that was never saved.
  view.has_location = Reference<css::frame::XModel>(workbook, UNO_QUERY_THROW)->getURL() != "";
  view.modified = Reference<css::util::XModifiable>(workbook, UNO_QUERY_THROW)->isModified();
  view.properties_title =
      ToUtf8String(Reference<css::document::XDocumentPropertiesSupplier>(workbook, UNO_QUERY_THROW)
                       ->getDocumentProperties()
                       ->getTitle());
  const Reference<css::frame::XModel> model(workbook, UNO_QUERY_THROW);
  // The window is reached through the current controller's frame, so the workbook must have a
  // controller.
  view.visible =
      Reference<css::awt::XWindow2>(model->getCurrentController()->getFrame()->getContainerWindow(),
                                    UNO_QUERY_THROW)
          ->isVisible();
  const auto sheet = FirstSheet(workbook);
  view.first_sheet_name =
      ToUtf8String(Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->getName());

  const Reference<css::sheet::XSheetCellCursor> cursor = sheet->createCursor();
  // Passing false collapses the cursor onto the last used cell instead of extending the range up
  // to it.
  Reference<css::sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
  const auto end =
      Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
  // Range addresses are 0-based. A last used cell at E10 gives EndRow 9 and EndColumn 4, so the
  // view holds 10 and 5.
  view.used_rows = end.EndRow + 1;
  view.used_columns = end.EndColumn + 1;

  // The grid is always 10 rows by 5 columns, whatever the used area is. Each row's texts and flags
  // are pushed together, so cells[r][c] and numeric[r][c] describe the same cell.
  for (sal_Int32 row = 0; row < 10; ++row) {
    auto& line = view.cells.emplace_back();
    auto& numeric = view.numeric.emplace_back();
    for (sal_Int32 column = 0; column < 5; ++column) {
      // getCellByPosition takes the column first and the row second.
      const Reference<css::table::XCell> cell = sheet->getCellByPosition(column, row);
      line.push_back(ToText(Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString()));
      // Only CellContentType_VALUE counts as numeric; text, formula and empty cells all give
      // false.
      numeric.push_back(cell->getType() == css::table::CellContentType_VALUE);
    }
  }
  return view;
}

void CalcReader::RenameFirstSheet(const std::string& title, const Text& name) const {
  Readable([&] {
    Reference<css::container::XNamed>(FirstSheet(Find(connection_->desktop, title)),
                                      UNO_QUERY_THROW)
        ->setName(ToOUString(name));
  });
}

void CalcReader::Close(const std::string& title) const {
  Readable([&] {
    // Passing true to close hands ownership to any close listener that vetoes the close.
    Reference<css::util::XCloseable>(Find(connection_->desktop, title), UNO_QUERY_THROW)
        ->close(true);
  });
}

}  // namespace loopwright
