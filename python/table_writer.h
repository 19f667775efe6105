#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>

#include "batch/table_text.h"

namespace loopwright {
struct DesignOutcome;
}

namespace loopwright::python {

/// How write_table lays out a table in a text format of the command line's.
struct TableLayout {
  AppendLineFunction append_line = nullptr;  ///< null for JSON Lines
  bool structures = false;                   ///< whether it has the structure columns
  bool specificity = false;                  ///< whether JSON gives cross-reactivity
  std::size_t columns = 0;                   ///< a text table's column count
};

/// The layout of `format` ("tsv", "csv" or "json"); ValueError for another format.
TableLayout TableLayoutOf(const std::string& format, bool structures, bool specificity);
/// Appends the table's header line; nothing for JSON Lines.
void AppendTableHeader(const TableLayout& layout, std::string& out);
/// Appends a design's line as loopwright-cli writes it; for JSON its report is rendered
/// first. Safe to call from several threads at once.
void AppendTableRow(const TableLayout& layout, DesignOutcome& outcome, std::string& out);

/// TableChunks, the bytes of write_table in the command line's formats.
void BindTableWriter(pybind11::module_& module);

}  // namespace loopwright::python
