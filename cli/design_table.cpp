#include "cli/design_table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace loopwright {

namespace {

/// The Tm target as the descriptions print it: 58, or 58.5 were it that.
const std::string& TargetText() {
  static const std::string text = [] {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%g", TmTarget);
    return std::string(digits);
  }();
  return text;
}

void AppendNumber(std::string& out, std::size_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

/// Appends a text of the engine's. Its sequences and Tm texts are ASCII, which is UTF-8
/// unit for unit; anything else goes through AppendUtf8.
void AppendEngineText(std::string& out, TextView text) {
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* const narrow = out.data() + start;
  const char16_t* const units = text.data();
  char16_t all_units = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    all_units |= units[i];
    narrow[i] = static_cast<char>(units[i]);
  }
  if (all_units >= 0x80) {
    out.resize(start);
    AppendUtf8(out, text);
  }
}

void AppendNucleotides(std::string& out, std::size_t count) {
  AppendNumber(out, count);
  out += " nt";
}

/// "A/T tail " for the letters "AT".
void AppendTailName(std::string& out, const char16_t (&letters)[3]) {
  AppendUtf8(out, TextView(letters, 1));
  out += '/';
  AppendUtf8(out, TextView(letters + 1, 1));
  out += " tail ";
}

void AppendForwardSearch(std::string& out, const ForwardSearch& search, TextView forward_primer) {
  const auto n = static_cast<std::size_t>(search.region_length);
  const auto k = static_cast<std::size_t>(search.first_success);
  if (k > n) {
    out += "Tm below ";
    out += TargetText();
    out += " up to the whole ";
  } else if (k == n) {
    out += "Tm ";
    out += TargetText();
    out += " only at the whole ";
  } else {
    out += "Tm ";
    out += TargetText();
    out += " at ";
    AppendNumber(out, k);
    out += " of ";
  }
  AppendNucleotides(out, n);

  switch (search.outcome) {
    case ForwardSearchOutcome::FoundAsIs: break;
    case ForwardSearchOutcome::LastMinimumLength:
      out += "; lengthened to ";
      AppendNucleotides(out, MinPrimerLength);
      break;
    case ForwardSearchOutcome::AtTail:
    case ForwardSearchOutcome::GcTail:
      out += "; ";
      AppendTailName(
          out, search.outcome == ForwardSearchOutcome::AtTail ? AtTailLetters : GcTailLetters);
      AppendUtf8(out, forward_primer.substr(0, search.tail_length));
      break;
    case ForwardSearchOutcome::WholeRegion: out += "; no tail"; break;
  }
}

}  // namespace

std::span<const std::string_view> DesignTableHeader(bool structures) {
  static const std::array<std::string, std::size(thermo::StructureChecks)> structure_titles = [] {
    std::array<std::string, std::size(thermo::StructureChecks)> titles;
    for (std::size_t i = 0; i < titles.size(); ++i) {
      titles[i] = std::string(thermo::StructureChecks[i].name) + " Tm";
    }
    return titles;
  }();
  static const std::array<std::string_view, DesignColumnCount> header = [] {
    std::array<std::string_view, DesignColumnCount> titles = {
        "name",           "microRNA",     "length",         "RT primer",
        "forward primer", "forward Tm",   "forward length", "reverse primer",
        "reverse Tm",     "PCR template", "forward search", "cross-reactivity"};
    std::copy(structure_titles.begin(), structure_titles.end(), titles.begin() + PlainColumnCount);
    titles.back() = "warnings";
    return titles;
  }();
  return std::span(header).first(structures ? DesignColumnCount : PlainColumnCount);
}

ColumnKind KindOf(DesignColumn column) {
  switch (column) {
    case DesignColumn::Length:
    case DesignColumn::ForwardTm:
    case DesignColumn::ForwardLength:
    case DesignColumn::ReverseTm: return ColumnKind::Number;
    case DesignColumn::Name:
    case DesignColumn::ForwardSearch:
    case DesignColumn::CrossReactivity:
    case DesignColumn::StructureWarnings:
    case DesignColumn::Count: return ColumnKind::Text;
    default:
      return column >= DesignColumn::FirstStructureTm ? ColumnKind::Number : ColumnKind::Sequence;
  }
}

std::string JoinCrossReactivity(const std::vector<CrossReactivity>& cross_reactivity,
                                bool specific_forward_primer) {
  std::string joined = specific_forward_primer ? "" : NoSpecificForwardPrimer;
  for (const CrossReactivity& hit : cross_reactivity) {
    if (!joined.empty()) joined += ';';
    joined += hit.name + '(' + std::to_string(hit.mismatches);
    if (hit.unpaired > 0) joined += '+' + std::to_string(hit.unpaired) + " unpaired";
    joined += ", ";
    joined += KindName(hit.kind);
    if (hit.length_difference != 0) {
      joined += (hit.length_difference > 0 ? " +" : " ") + std::to_string(hit.length_difference);
    }
    for (std::size_t i = 0; i < hit.wobbles.size(); ++i) {
      joined += (i == 0 ? ", wobbles at " : ",") + std::to_string(hit.wobbles[i]);
    }
    joined += ')';
  }
  return joined;
}

void FillDesignTableRow(const DesignOutcome& outcome, DesignTableRow& row) {
  const DesignResult& design = outcome.design;
  const auto field = [&row](DesignColumn column) -> std::string& {
    std::string& value = row[static_cast<std::size_t>(column)];
    value.clear();
    return value;
  };
  field(DesignColumn::Name) = outcome.name;
  AppendEngineText(field(DesignColumn::Mirna), design.mirna);
  AppendNumber(field(DesignColumn::Length), design.mirna.size());
  AppendEngineText(field(DesignColumn::RtPrimer), design.rt_primer);
  AppendEngineText(field(DesignColumn::ForwardPrimer), design.forward_primer);
  AppendEngineText(field(DesignColumn::ForwardTm), design.forward_tm);
  AppendNumber(field(DesignColumn::ForwardLength), design.forward_primer.size());
  AppendEngineText(field(DesignColumn::ReversePrimer), design.reverse_primer);
  AppendEngineText(field(DesignColumn::ReverseTm), design.reverse_tm);
  AppendEngineText(field(DesignColumn::PcrTemplate), design.pcr_template);
  AppendForwardSearch(field(DesignColumn::ForwardSearch), design.search, design.forward_primer);
  if (outcome.specificity_checked) {
    field(DesignColumn::CrossReactivity) = JoinCrossReactivity(
        outcome.cross_reactivity, HasSpecificForwardPrimer({design.ForwardMirnaLength()}));
  } else {
    field(DesignColumn::CrossReactivity).clear();
  }
  for (std::size_t i = 0; i < std::size(thermo::StructureChecks); ++i) {
    std::string& tm = row[PlainColumnCount + i];
    tm.clear();
    if (outcome.structures) {
      AppendStructureNumber(tm, ((*outcome.structures).*thermo::StructureChecks[i].member).tm);
    }
  }
  std::string& warnings = field(DesignColumn::StructureWarnings);
  for (const std::string_view name : outcome.structure_warnings) {
    if (!warnings.empty()) warnings += ';';
    warnings += name;
  }
}

void NeutraliseFormula(std::string& text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    text.insert(text.begin(), '\'');
  }
}

void AppendTsvLine(std::span<const std::string> fields, std::string& out) {
  std::size_t length = fields.size();  // the tabs between the fields and the line end
  for (const std::string& field : fields) length += field.size();
  const std::size_t start = out.size();
  out.resize(start + length);
  char* line = out.data() + start;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) *line++ = '\t';
    const char* const field = fields[i].data();
    const std::size_t size = fields[i].size();
    for (std::size_t j = 0; j < size; ++j) {
      const char c = field[j];
      line[j] = c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    }
    line += size;
  }
  *line = '\n';
}

void AppendCsvLine(std::span<const std::string> fields, std::string& out) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    const std::string_view field = fields[i];
    if (std::none_of(field.begin(), field.end(),
                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; })) {
      out += field;
      continue;
    }
    out += '"';
    for (char c : field) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += "\r\n";
}

}  // namespace loopwright
