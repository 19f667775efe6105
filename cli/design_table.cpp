#include "cli/design_table.h"

namespace loopwright {

namespace {


}  // namespace

const std::vector<std::string>& DesignTableHeader() {
  static const std::vector<std::string> header = {
      "name",           "microRNA",      "length",        "RT primer",
      "forward primer", "forward Tm",    "forward length", "reverse primer",
      "reverse Tm",     "PCR template",  "forward search", "cross-reactivity"};
  return header;
}

std::string DescribeForwardSearch(const ForwardSearch& search, const Text& forward_primer) {
  const int n = search.region_length;
  const int k = search.first_success;
  std::string found;
  if (k > n) found = "Tm below 58 up to the whole " + std::to_string(n) + " nt";
  else if (k == n) found = "Tm 58 only at the whole " + std::to_string(n) + " nt";
  else found = "Tm 58 at " + std::to_string(k) + " of " + std::to_string(n) + " nt";

  const std::string tail = ToUtf8(TextView(forward_primer).substr(0, search.tail_length));
  if (k < n) {
    if (search.tail_length > 0) return found + "; A/T tail " + tail;
    if (k < static_cast<int>(MinPrimerLength)) {
      return found + "; lengthened to " + std::to_string(MinPrimerLength) + " nt";
    }
    return found;
  }
  return found + (search.tail_length > 0 ? "; G/C tail " + tail : "; no tail");
}

std::string JoinCrossReactivity(const std::vector<CrossReactivity>& cross_reactivity) {
  std::string joined;
  for (const CrossReactivity& hit : cross_reactivity) {
    if (!joined.empty()) joined += ';';
    joined += hit.name + '(' + std::to_string(hit.mismatches) + ')';
  }
  return joined;
}

std::vector<std::string> DesignTableRow(const std::string& name, const DesignWorkspace& workspace,
                                        const ForwardSearch& search,
                                        const std::vector<CrossReactivity>& cross_reactivity) {
  const Text mirna = HeldText(workspace.SavedMirna);
  return {name,
          ToUtf8(mirna),
          std::to_string(mirna.size()),
          ToUtf8(HeldText(workspace.SavedRtPrimer)),
          ToUtf8(HeldText(workspace.SavedForward)),
          ToUtf8(HeldText(workspace.SavedForwardTm)),
          std::to_string(HeldText(workspace.SavedForward).size()),
          ToUtf8(HeldText(workspace.SavedReverse)),
          ToUtf8(workspace.SavedReverseTm),
          ToUtf8(HeldText(workspace.SavedTemplate)),
          DescribeForwardSearch(search, HeldText(workspace.SavedForward)),
          JoinCrossReactivity(cross_reactivity)};
}

std::string TsvLine(const std::vector<std::string>& fields) {
  std::size_t size = fields.size();
  for (const std::string& field : fields) size += field.size();
  std::string line;
  line.reserve(size);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    const std::size_t start = line.size();
    line += fields[i];
    for (std::size_t at = line.find_first_of("\t\r\n", start); at != std::string::npos;
         at = line.find_first_of("\t\r\n", at + 1)) {
      line[at] = ' ';
    }
  }
  line += '\n';
  return line;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& field = fields[i];
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
      line += field;
      continue;
    }
    line += '"';
    for (char c : field) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line + "\r\n";
}

}  // namespace loopwright
