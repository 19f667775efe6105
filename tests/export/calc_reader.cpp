#include "tests/export/calc_reader.h"

#include <chrono>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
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
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <stdexcept>
#include <thread>

#include "export/uno_context.h"

namespace loopwright {

namespace {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

Reference<css::frame::XDesktop2> Desktop(const std::string& pipe_name) {
  return css::frame::Desktop::create(ResolveOfficeContext(pipe_name));
}

std::string Title(const Reference<css::sheet::XSpreadsheetDocument>& workbook) {
  return ToUtf8String(Reference<css::frame::XTitle>(workbook, UNO_QUERY_THROW)->getTitle());
}

/// The office's workbooks with their titles. A document that an earlier test closed can
/// still be listed while it goes away; it has no title to read and is left out.
std::vector<std::pair<std::string, Reference<css::sheet::XSpreadsheetDocument>>> Workbooks(
    const std::string& pipe_name) {
  std::vector<std::pair<std::string, Reference<css::sheet::XSpreadsheetDocument>>> workbooks;
  const auto components = Desktop(pipe_name)->getComponents()->createEnumeration();
  while (components->hasMoreElements()) {
    Reference<css::sheet::XSpreadsheetDocument> workbook;
    try {
      workbook.set(components->nextElement(), UNO_QUERY);
    } catch (const css::uno::Exception&) {
      break;  // the list changed under the enumeration
    }
    try {
      if (workbook.is()) workbooks.emplace_back(Title(workbook), workbook);
    } catch (const css::uno::RuntimeException&) {
    }
  }
  return workbooks;
}

Reference<css::sheet::XSpreadsheetDocument> Find(const std::string& pipe_name,
                                                 const std::string& title) {
  for (const auto& [name, workbook] : Workbooks(pipe_name)) {
    if (name == title) return workbook;
  }
  throw std::runtime_error("no workbook titled " + title);
}

Reference<css::sheet::XSpreadsheet> FirstSheet(
    const Reference<css::sheet::XSpreadsheetDocument>& workbook) {
  const Reference<css::container::XIndexAccess> sheets(workbook->getSheets(), UNO_QUERY_THROW);
  return Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(0), UNO_QUERY_THROW);
}

}  // namespace

CalcReader::CalcReader(const std::string& pipe_name) : pipe_name_(pipe_name) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (;;) {
    try {
      ResolveOfficeContext(pipe_name_);
      return;
    } catch (const css::uno::Exception&) {
      if (std::chrono::steady_clock::now() > deadline) {
        throw std::runtime_error("the test office did not answer on " + pipe_name_);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
}

std::vector<std::string> CalcReader::Titles() const {
  std::vector<std::string> titles;
  for (const auto& workbook : Workbooks(pipe_name_)) titles.push_back(workbook.first);
  return titles;
}

WorkbookView CalcReader::Read(const std::string& title) const {
  const auto workbook = Find(pipe_name_, title);
  WorkbookView view;
  view.title = title;
  view.has_location = Reference<css::frame::XModel>(workbook, UNO_QUERY_THROW)->getURL() != "";
  view.modified = Reference<css::util::XModifiable>(workbook, UNO_QUERY_THROW)->isModified();
  const Reference<css::frame::XModel> model(workbook, UNO_QUERY_THROW);
  view.visible =
      Reference<css::awt::XWindow2>(model->getCurrentController()->getFrame()->getContainerWindow(),
                                    UNO_QUERY_THROW)
          ->isVisible();
  const auto sheet = FirstSheet(workbook);
  view.first_sheet_name =
      ToUtf8String(Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->getName());

  const Reference<css::sheet::XSheetCellCursor> cursor = sheet->createCursor();
  Reference<css::sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
  const auto end =
      Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
  view.used_rows = end.EndRow + 1;
  view.used_columns = end.EndColumn + 1;

  for (sal_Int32 row = 0; row < 10; ++row) {
    auto& line = view.cells.emplace_back();
    for (sal_Int32 column = 0; column < 5; ++column) {
      const Reference<css::text::XTextRange> cell(sheet->getCellByPosition(column, row),
                                                  UNO_QUERY_THROW);
      line.push_back(ToText(cell->getString()));
    }
  }
  return view;
}

void CalcReader::RenameFirstSheet(const std::string& title, const Text& name) const {
  Reference<css::container::XNamed>(FirstSheet(Find(pipe_name_, title)), UNO_QUERY_THROW)
      ->setName(ToOUString(name));
}

void CalcReader::Close(const std::string& title) const {
  Reference<css::util::XCloseable>(Find(pipe_name_, title), UNO_QUERY_THROW)->close(true);
}

}  // namespace loopwright
