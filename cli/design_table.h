#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/record_design.h"

namespace loopwright {

/// The columns of the design tables (TSV, CSV, xlsx).
enum class DesignColumn {
  Name,
  Mirna,
  Length,
  RtPrimer,
  ForwardPrimer,
  ForwardTm,
  ForwardLength,
  ReversePrimer,
  ReverseTm,
  PcrTemplate,
  ForwardSearch,
  CrossReactivity,
  /// With the structure checks: one Tm column per check, in the order of StructureChecks,
  /// then the names of the checks that warn.
  FirstStructureTm,
  StructureWarnings = FirstStructureTm + static_cast<int>(std::size(thermo::StructureChecks)),
  Count,
};

/// The columns of a table without the structure checks, and of one with them.
inline constexpr std::size_t PlainColumnCount =
    static_cast<std::size_t>(DesignColumn::FirstStructureTm);
inline constexpr std::size_t DesignColumnCount = static_cast<std::size_t>(DesignColumn::Count);

/// What a column holds: free text (names, notes), nucleotide letters or a number.
enum class ColumnKind { Text, Sequence, Number };
ColumnKind KindOf(DesignColumn column);

/// One design as a table row, in the header's order; a table without the structure checks
/// uses its first PlainColumnCount columns.
using DesignTableRow = std::array<std::string, DesignColumnCount>;

/// The column titles of a table with or without the structure checks: a check's Tm column is
/// titled with its JSON key and " Tm".
std::span<const std::string_view> DesignTableHeader(bool structures);

/// Fills the row with the design's values; the row's strings keep their storage. The
/// forward search says where the Tm first reached the target and what was added; the
/// structure columns are empty when the design's structures were not checked.
void FillDesignTableRow(const DesignOutcome& design, DesignTableRow& row);

/// Keeps a spreadsheet from reading a text cell as a formula: a text that starts with =, +,
/// -, @, a tab or a carriage return gets an apostrophe in front, as spreadsheets write such
/// text themselves.
void NeutraliseFormula(std::string& text);

/// Cross-reactive microRNAs as "name(mismatches[+N unpaired], kind[, wobbles at positions])"
/// joined by ";", after the short-primer flag where the forward primer tells no family apart.
std::string JoinCrossReactivity(const std::vector<CrossReactivity>& cross_reactivity,
                                bool specific_forward_primer);

/// Appends the fields joined with tabs and a line end; tabs and line breaks inside a field
/// become spaces.
void AppendTsvLine(std::span<const std::string> fields, std::string& out);
/// Appends the fields joined with commas, quoted as RFC 4180 asks, and CR LF.
void AppendCsvLine(std::span<const std::string> fields, std::string& out);

}  // namespace loopwright
