#include "cli/design_table.h"

#include <cstdio>

namespace loopwright {

namespace {

/// The Tm target as the descriptions print it: 58, or 58.5 were it that.
std::string TargetText() {
  char text[16];
  std::snprintf(text, sizeof text, "%g", TmTarget);
  return text;
}

/// "A/T" for the letters "AT".
std::string TailName(const char16_t (&letters)[3]) {
  return ToUtf8(TextView(letters, 1)) + '/' + ToUtf8(TextView(letters + 1, 1));
}

std::string Nucleotides(std::size_t count) { return std::to_string(count) + " nt"; }

}  // namespace

const std::array<std::string_view, DesignColumnCount>& DesignTableHeader() {
  static constexpr std::array<std::string_view, DesignColumnCount> header = {
      "name",           "microRNA",     "length",         "RT primer",
      "forward primer", "forward Tm",   "forward length", "reverse primer",
      "reverse Tm",     "PCR template", "forward search", "cross-reactivity"};
  return header;
}

std::string DescribeForwardSearch(const ForwardSearch& search, TextView forward_primer) {
  const int n = search.region_length;
  const int k = search.first_success;
  const std::string target = TargetText();
  std::string found;
  if (k > n)
    found = "Tm below " + target + " up to the whole " + Nucleotides(n);
  else if (k == n)
    found = "Tm " + target + " only at the whole " + Nucleotides(n);
  else
    found = "Tm " + target + " at " + std::to_string(k) + " of " + Nucleotides(n);

  const std::string tail = ToUtf8(forward_primer.substr(0, search.tail_length));
  switch (search.outcome) {
    case ForwardSearchOutcome::FoundAsIs: return found;
    case ForwardSearchOutcome::LastMinimumLength:
      return found + "; lengthened to " + Nucleotides(MinPrimerLength);
    case ForwardSearchOutcome::AtTail:
      return found + "; " + TailName(AtTailLetters) + " tail " + tail;
    case ForwardSearchOutcome::GcTail:
      return found + "; " + TailName(GcTailLetters) + " tail " + tail;
    case ForwardSearchOutcome::WholeRegion: return found + "; no tail";
  }
  return found;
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
  AppendUtf8(field(DesignColumn::Mirna), design.mirna);
  field(DesignColumn::Length) = std::to_string(design.mirna.size());
  AppendUtf8(field(DesignColumn::RtPrimer), design.rt_primer);
  AppendUtf8(field(DesignColumn::ForwardPrimer), design.forward_primer);
  AppendUtf8(field(DesignColumn::ForwardTm), design.forward_tm);
  field(DesignColumn::ForwardLength) = std::to_string(design.forward_primer.size());
  AppendUtf8(field(DesignColumn::ReversePrimer), design.reverse_primer);
  AppendUtf8(field(DesignColumn::ReverseTm), design.reverse_tm);
  AppendUtf8(field(DesignColumn::PcrTemplate), design.pcr_template);
  field(DesignColumn::ForwardSearch) = DescribeForwardSearch(design.search, design.forward_primer);
  field(DesignColumn::CrossReactivity) =
      outcome.specificity_checked
          ? JoinCrossReactivity(outcome.cross_reactivity,
                                HasSpecificForwardPrimer({design.ForwardMirnaLength()}))
          : std::string();
}

void AppendTsvLine(std::span<const std::string> fields, std::string& out) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += '\t';
    const std::size_t start = out.size();
    out += fields[i];
    for (std::size_t at = out.find_first_of("\t\r\n", start); at != std::string::npos;
         at = out.find_first_of("\t\r\n", at + 1)) {
      out[at] = ' ';
    }
  }
  out += '\n';
}

void AppendCsvLine(std::span<const std::string> fields, std::string& out) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    const std::string_view field = fields[i];
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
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
