#pragma once

#include <array>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/text.h"

namespace loopwright {

/// A mature microRNA of a reference set.
struct ReferenceMirna {
  std::string name;     ///< e.g. hsa-miR-21-5p
  std::string species;  ///< the name's prefix, e.g. hsa
  Text sequence;        ///< upper-case RNA letters
};

/// Mature microRNAs in the registry's FASTA layout (">name accession species…", RNA or DNA
/// letters, any number of species), found by name or by their 3'-end letters.
class ReferenceSet {
 public:
  /// Reads the set; throws std::runtime_error naming the source and line when it is not
  /// such a file.
  static ReferenceSet Read(std::istream& in, const std::string& source_name);
  static ReferenceSet ReadFile(const std::string& path);

  const std::vector<ReferenceMirna>& Entries() const { return entries_; }
  /// The entry of that name, matched exactly or else letter case aside; null when none.
  const ReferenceMirna* Find(std::string_view name) const;
  /// Up to `count` names closest to the given one, nearest first.
  std::vector<std::string> NearestNames(std::string_view name, std::size_t count) const;
  /// Indices of the entries whose last letters equal the given ones (AnchorLength letters).
  const std::vector<std::size_t>& EndingWith(TextView last_letters) const;
  /// Indices of the entries of exactly this sequence.
  const std::vector<std::size_t>& WithSequence(TextView sequence) const;
  /// Indices of the entries that are this sequence followed by 1 or 2 more letters.
  const std::vector<std::size_t>& Extending(TextView sequence) const;

 private:
  std::vector<ReferenceMirna> entries_;
  std::unordered_map<std::string, std::size_t> by_name_;
  std::unordered_map<std::string, std::size_t> by_folded_name_;
  std::unordered_map<Text, std::vector<std::size_t>> by_ending_;
  std::unordered_map<Text, std::vector<std::size_t>> by_sequence_;
  std::unordered_map<Text, std::vector<std::size_t>>
      by_shortened_;  ///< without 1 or 2 last letters
};

/// The species prefix of a registry name: the letters before its first hyphen.
std::string SpeciesOf(std::string_view name);

/// Why a name is not in the set, with the nearest names it has:
/// "unknown microRNA name 'x'; nearest: a, b, c".
std::string UnknownNameMessage(const ReferenceSet& reference, std::string_view name);

/// The reference set that names are looked up in when none is given: the file the
/// environment's LOOPWRIGHT_MIRBASE names, else the one installed with the program.
std::string DefaultReferencePath();

}  // namespace loopwright
