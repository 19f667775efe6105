// The engine's bindings, loopwright._engine; the package loopwright gives them to users.
#include <pybind11/pybind11.h>

#include <charconv>

#include "cli/design_table.h"
#include "core/melting_temperature.h"
#include "python/design_value.h"
#include "python/python_text.h"
#include "python/record_designs.h"
#include "python/reference.h"
#include "version_record.h"

namespace py = pybind11;

namespace loopwright::python {

namespace {

py::str CalcTmText(std::string_view sequence) {
  thread_local DesignWorkspace workspace;
  thread_local Text letters;
  CalcTm(workspace, ToText(sequence, letters));
  return ToPython(workspace.TmText);
}

/// Table columns that hold numbers, so that a data frame can sort, filter and plot them.
py::object CellValue(DesignColumn column, const std::string& text) {
  switch (column) {
    case DesignColumn::Length:
    case DesignColumn::ForwardLength: {
      long long value = 0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      return py::int_(value);
    }
    case DesignColumn::ForwardTm:
    case DesignColumn::ReverseTm: return py::float_(ReadTm(FromUtf8(text)));
    default: return ToPython(text);
  }
}

/// The command line's design table of the designs, column by column: {title: values}.
py::dict TableColumns(const py::iterable& designs) {
  std::array<py::list, DesignColumnCount> columns;
  DesignTableRow row;
  DesignOutcome outcome;
  std::size_t index = 0;
  for (const py::handle item : designs) {
    if (!py::isinstance<DesignValue>(item)) {
      throw py::type_error("item " + std::to_string(index) +
                           " is not a loopwright.Design: " + std::string(py::repr(item)));
    }
    item.cast<const DesignValue&>().CopyTo(outcome);
    FillDesignTableRow(outcome, row);
    for (std::size_t c = 0; c < DesignColumnCount; ++c) {
      columns[c].append(CellValue(static_cast<DesignColumn>(c), row[c]));
    }
    ++index;
  }
  py::dict table;
  for (std::size_t c = 0; c < DesignColumnCount; ++c) {
    table[py::str(std::string(DesignTableHeader()[c]))] = columns[c];
  }
  return table;
}

}  // namespace

}  // namespace loopwright::python

PYBIND11_MODULE(_engine, module) {
  using namespace loopwright;
  using namespace loopwright::python;
  module.attr("__version__") = FileVersion;

  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const RunTimeError& error) {
      const py::object exception = RunTimeErrorOf(error, Describe(error));
      PyErr_SetObject(exception.get_type().ptr(), exception.ptr());
    }
  });

  BindDesign(module);
  BindReference(module);
  BindRecordDesigns(module);
  module.def("calc_tm", &CalcTmText, py::arg("sequence"),
             "The engine's nearest-neighbour Tm of a DNA sequence, as its report prints it.");
  module.def("table_columns", &TableColumns, py::arg("designs"));
}
