#include "batch/reference_set.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "design/primer_design.h"

namespace loopwright {

namespace {

constexpr std::size_t SuggestedNames = 3;

std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

[[noreturn]] void Malformed(const std::string& source, long line, const std::string& why) {
  throw std::runtime_error(source + ", line " + std::to_string(line) + ": " + why);
}

}  // namespace

std::string SpeciesOf(std::string_view name) { return std::string(name.substr(0, name.find('-'))); }

std::string UnknownNameMessage(const ReferenceSet& reference, std::string_view name) {
  std::string message = "unknown microRNA name '" + std::string(name) + "'; nearest: ";
  const std::vector<std::string> nearest = reference.NearestNames(name, SuggestedNames);
  for (std::size_t i = 0; i < nearest.size(); ++i) message += (i > 0 ? ", " : "") + nearest[i];
  return message;
}

std::string DefaultReferencePath() {
  if (const char* path = std::getenv("LOOPWRIGHT_MIRBASE"); path != nullptr && *path != '\0') {
    return path;
  }
  return LOOPWRIGHT_DEFAULT_MIRBASE;
}

ReferenceSet ReferenceSet::Read(std::istream& in, const std::string& source_name) {
  ReferenceSet set;
  std::string line;
  long line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '>') {
      const std::string name = line.substr(1, line.find_first_of(" \t") - 1);
      if (name.empty()) Malformed(source_name, line_number, "a header without a name");
      set.entries_.push_back({name, SpeciesOf(name), Text()});
      continue;
    }
    if (set.entries_.empty()) Malformed(source_name, line_number, "sequence before any header");
    for (char c : line) {
      switch (c) {
        case 'A':
        case 'a': set.entries_.back().sequence.push_back(u'A'); break;
        case 'C':
        case 'c': set.entries_.back().sequence.push_back(u'C'); break;
        case 'G':
        case 'g': set.entries_.back().sequence.push_back(u'G'); break;
        case 'U':
        case 'u':
        case 'T':
        case 't': set.entries_.back().sequence.push_back(u'U'); break;
        case ' ':
        case '\t': break;
        default: Malformed(source_name, line_number, "not a nucleotide sequence");
      }
    }
  }
  if (in.bad()) throw std::runtime_error("cannot read " + source_name);
  if (set.entries_.empty()) throw std::runtime_error(source_name + ": no microRNAs in it");

  for (std::size_t i = 0; i < set.entries_.size(); ++i) {
    const ReferenceMirna& entry = set.entries_[i];
    set.by_name_.emplace(entry.name, i);
    set.by_folded_name_.emplace(Folded(entry.name), i);
    if (entry.sequence.size() >= AnchorLength) {
      set.by_ending_[entry.sequence.substr(entry.sequence.size() - AnchorLength)].push_back(i);
    }
    set.by_sequence_[entry.sequence].push_back(i);
    for (std::size_t shorter = 1; shorter <= 2 && shorter < entry.sequence.size(); ++shorter) {
      set.by_shortened_[entry.sequence.substr(0, entry.sequence.size() - shorter)].push_back(i);
    }
  }
  return set;
}

ReferenceSet ReferenceSet::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Read(in, path);
}

const ReferenceMirna* ReferenceSet::Find(std::string_view name) const {
  if (const auto exact = by_name_.find(std::string(name)); exact != by_name_.end()) {
    return &entries_[exact->second];
  }
  const auto folded = by_folded_name_.find(Folded(name));
  return folded == by_folded_name_.end() ? nullptr : &entries_[folded->second];
}

std::vector<std::string> ReferenceSet::NearestNames(std::string_view name,
                                                    std::size_t count) const {
  // Names that go on from the one given (hsa-miR-21 → hsa-miR-21-5p) come first.
  const std::string wanted = Folded(name);
  std::vector<std::pair<std::size_t, const std::string*>> ranked;
  ranked.reserve(entries_.size());
  for (const ReferenceMirna& entry : entries_) {
    const std::string folded = Folded(entry.name);
    std::size_t rank = 2000 + EditDistance(wanted, folded);
    if (folded.starts_with(wanted)) {
      const bool whole_part = folded.size() == wanted.size() || folded[wanted.size()] == '-';
      rank = (whole_part ? 0 : 1000) + folded.size() - wanted.size();
    }
    ranked.emplace_back(rank, &entry.name);
  }
  count = std::min(count, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + count, ranked.end(),
                    [](const auto& a, const auto& b) {
                      return a.first != b.first ? a.first < b.first : *a.second < *b.second;
                    });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back(*ranked[i].second);
  return names;
}

namespace {

const std::vector<std::size_t>& Lookup(
    const std::unordered_map<Text, std::vector<std::size_t>>& index, TextView key) {
  static const std::vector<std::size_t> none;
  const auto found = index.find(Text(key));
  return found == index.end() ? none : found->second;
}

}  // namespace

const std::vector<std::size_t>& ReferenceSet::EndingWith(TextView last_letters) const {
  return Lookup(by_ending_, last_letters);
}

const std::vector<std::size_t>& ReferenceSet::WithSequence(TextView sequence) const {
  return Lookup(by_sequence_, sequence);
}

const std::vector<std::size_t>& ReferenceSet::Extending(TextView sequence) const {
  return Lookup(by_shortened_, sequence);
}

}  // namespace loopwright
