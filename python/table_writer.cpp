#include "python/table_writer.h"

#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "batch/design_json.h"
#include "batch/design_table.h"
#include "batch/table_text.h"
#include "design/report_writer.h"
#include "python/design_value.h"
#include "xlsx/design_workbook.h"

namespace py = pybind11;

namespace loopwright::python {

namespace {

/// How many bytes a chunk gathers before it is handed to Python to write: large enough that
/// the write calls cost nothing, small enough that memory stays flat.
constexpr std::size_t ChunkBytes = 1 << 20;

/// The item of write_table's designs at `index` as a Design; TypeError for anything else.
const DesignValue& DesignAt(const py::handle& item, std::size_t index) {
  if (!py::isinstance<DesignValue>(item)) {
    throw py::type_error("item " + std::to_string(index) +
                         " is not a loopwright.Design: " + std::string(py::repr(item)));
  }
  return item.cast<const DesignValue&>();
}

/// Whether a table has the structure columns: as its first design has structures or not, as
/// --structures decides for the command line. A later design with structures in a table
/// without them raises ValueError; one without in a table with them has those cells empty.
class StructureColumns {
 public:
  /// Whether the table has them; decided by the first design it is asked for.
  bool For(const DesignValue& design, std::size_t index) {
    const bool checked = design.Structures().has_value();
    if (!decided_) decided_ = checked;
    if (checked && !*decided_) {
      throw py::value_error("item " + std::to_string(index) +
                            " has structures, and the table's first design has none: design "
                            "them all with structures=True, or all without");
    }
    return *decided_;
  }
  bool Decided() const { return decided_.has_value(); }

 private:
  std::optional<bool> decided_;
};

/// The bytes of a table of designs in a text format of the command line's, a chunk at a time:
/// the same bytes loopwright-cli writes for the same designs.
class TableChunks {
 public:
  TableChunks(const py::iterable& designs, const std::string& format)
      : designs_(py::iter(designs)),
        format_(format),
        layout_(TableLayoutOf(format, false, false)) {}

  py::bytes Next() {
    if (done_) throw py::stop_iteration();
    chunk_.clear();
    while (chunk_.size() < ChunkBytes) {
      const auto item = py::reinterpret_steal<py::object>(PyIter_Next(designs_.ptr()));
      if (!item) {
        if (PyErr_Occurred()) throw py::error_already_set();
        if (!columns_.Decided()) AppendTableHeader(layout_, chunk_);
        done_ = true;
        break;
      }
      Append(DesignAt(item, index_));
      ++index_;
    }
    return {chunk_.data(), chunk_.size()};
  }

 private:
  void Append(const DesignValue& design) {
    const bool first = !columns_.Decided();
    const bool structures = columns_.For(design, index_);
    if (first) {
      layout_ = TableLayoutOf(format_, structures, false);
      AppendTableHeader(layout_, chunk_);
    }
    layout_.specificity = design.HasSpecificity();
    design.CopyTo(outcome_);
    AppendTableRow(layout_, outcome_, chunk_);
  }

  py::iterator designs_;
  std::string format_;
  TableLayout layout_;
  StructureColumns columns_;
  std::size_t index_ = 0;
  bool done_ = false;
  std::string chunk_;
  DesignOutcome outcome_;  ///< reused from design to design
};

/// Writes the designs as the command line's xlsx workbook at `path`, its rows kept meanwhile
/// in a temporary file in `temporary_folder`. OSError when the workbook cannot be written.
void WriteXlsx(const py::iterable& designs, const std::filesystem::path& path,
               const std::filesystem::path& temporary_folder) {
  std::optional<DesignWorkbook> workbook;
  StructureColumns columns;
  DesignOutcome outcome;
  std::string row;
  std::size_t index = 0;
  const auto open = [&](bool structures) {
    workbook.emplace(path, temporary_folder, structures);
    workbook->Begin();
  };
  try {
    for (const py::handle item : designs) {
      const DesignValue& design = DesignAt(item, index);
      const bool first = !columns.Decided();
      const bool structures = columns.For(design, index);
      if (first) open(structures);
      design.CopyTo(outcome);
      row.clear();
      workbook->FormatRow(outcome, row);
      workbook->WriteRow(row);
      ++index;
    }
    if (!workbook) open(false);
    workbook->Finish();
  } catch (const WorkbookError& error) {
    PyErr_SetString(PyExc_OSError, ("cannot write " + path.string() + ": " + error.what()).c_str());
    throw py::error_already_set();
  }
}

}  // namespace

TableLayout TableLayoutOf(const std::string& format, bool structures, bool specificity) {
  TableLayout layout{.structures = structures, .specificity = specificity};
  if (format == "tsv") {
    layout.append_line = &AppendTsvLine;
  } else if (format == "csv") {
    layout.append_line = &AppendCsvLine;
  } else if (format != "json") {
    throw py::value_error("format must be 'tsv', 'csv', 'json' or 'xlsx', not '" + format + "'");
  }
  if (layout.append_line != nullptr) layout.columns = DesignTableHeader(structures).size();
  return layout;
}

void AppendTableHeader(const TableLayout& layout, std::string& out) {
  if (layout.append_line != nullptr) {
    loopwright::AppendTableHeader(layout.structures, layout.append_line, out);
  }
}

void AppendTableRow(const TableLayout& layout, DesignOutcome& outcome, std::string& out) {
  if (layout.append_line != nullptr) {
    AppendTableLine(outcome, layout.columns, layout.append_line, out);
    return;
  }
  RenderReport(outcome.report, outcome.design);
  AppendDesignJson(outcome, layout.specificity, out);
  out += '\n';
}

void BindTableWriter(py::module_& module) {
  py::class_<TableChunks>(module, "TableChunks")
      .def(py::init<const py::iterable&, const std::string&>(), py::arg("designs"),
           py::arg("format"))
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &TableChunks::Next);
  module.def("write_xlsx", &WriteXlsx, py::arg("designs"), py::arg("path"),
             py::arg("temporary_folder"));
}

}  // namespace loopwright::python
