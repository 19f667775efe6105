#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "thermo/structure_conditions.h"
#include "thermo/thermo_parameters.h"

namespace loopwright::thermo {

/// Which duplexes of two oligos count: any, or only those in which the 3'-terminal base of
/// the first (End1) or of the second (End2) oligo is paired.
enum class DimerMode { Any, End1, End2 };

/// Paired bases: (first, second) oligo positions for a duplex, (5', 3') for a hairpin.
using BasePairs = std::vector<std::pair<int, int>>;

/// A structure as a primer check reports it, with the folding behind the numbers so that its
/// stability can be weighed in another reaction and the structure drawn.
struct Structure {
  double tm = 0;             ///< °C; 0 when nothing forms or the Tm is below zero
  double dg = 0;             ///< kcal/mol at the structure temperature
  bool three_prime = false;  ///< one of the oligo's three 3'-terminal bases is paired
  BasePairs pairs;           ///< none when nothing forms
  double enthalpy = 0;       ///< cal/mol
  /// cal/(K·mol), with `salt_steps` salt corrections of the conditions it was folded in
  double entropy = 0;
  int salt_steps = 0;
  /// The pairs are of the oligos' complements, not of the oligos (the primer pair's check on
  /// the product strands).
  bool complements = false;

  friend bool operator==(const Structure&, const Structure&) = default;
};

/// A duplex of two oligos, with each oligo's own 3'-end flag.
struct DimerStructure {
  Structure duplex;  ///< three_prime unused: the flags below tell each oligo's
  bool first_three_prime = false;
  bool second_three_prime = false;

  double Tm() const { return duplex.tm; }
  Structure First() const { return Flagged(first_three_prime); }
  Structure Second() const { return Flagged(second_three_prime); }
  /// For two copies of one oligo: a 3' end of either copy paired.
  Structure Either() const { return Flagged(first_three_prime || second_three_prime); }

 private:
  Structure Flagged(bool three_prime) const {
    Structure structure = duplex;
    structure.three_prime = three_prime;
    return structure;
  }
};

/// The chosen structure in full, as ntthal prints it.
struct Folding {
  bool found = false;
  double enthalpy = 0;     ///< cal/mol
  double entropy = 0;      ///< cal/(K·mol), salt correction included
  double celsius = 0;      ///< the melting temperature, negative when the structure never forms
  double free_energy = 0;  ///< cal/mol at the structure temperature
  int salt_steps = 0;      ///< how many salt corrections the entropy holds
  BasePairs pairs;
};

/// The best duplex of two oligos in any alignment and the best one that pairs the first
/// oligo's 3'-terminal base, found in one computation.
struct DimerFoldings {
  Folding any;
  Folding end;
};

/// Primer3's thermodynamic alignment: nearest-neighbour stacks, single mismatches, bulges,
/// internal and hairpin loops, terminal mismatches and dangling ends, without multiloops.
/// Duplexes are the most stable at the structure temperature; hairpins follow Primer3's own
/// choice by melting temperature. Oligos are DNA letters A, C, G and T, upper case; any other
/// letter is refused (a RefusalError of kind InvalidArgument).
/// Thread-safe.
class StructureModel {
 public:
  explicit StructureModel(const ThermoParameters& parameters,
                          const StructureConditions& conditions = {});

  /// The oligo folded on itself.
  Folding FoldHairpin(std::string_view oligo) const;
  /// Two oligos paired antiparallel: the first 5'→3' over the second 3'→5'.
  Folding FoldDimer(std::string_view first, std::string_view second, DimerMode mode) const;
  DimerFoldings FoldDimerAnyAndEnd(std::string_view first, std::string_view second) const;
  /// The temperature its structures are folded at (°C), as the conditions gave it.
  double Celsius() const { return celsius_; }

  Structure Hairpin(std::string_view oligo) const;
  DimerStructure Dimer(std::string_view first, std::string_view second, DimerMode mode) const;
  /// A folding of two oligos of these lengths as the checks report it.
  static DimerStructure Describe(const Folding& folding, std::size_t first_length,
                                 std::size_t second_length);
  /// A folding as a check reports it, with the given 3'-end flag; nothing when none formed.
  static Structure Reported(const Folding& folding, bool three_prime);

 private:
  /// The exhaustive search that the tests hold the programmes to reads the same energies.
  friend class ExhaustiveStructureSearch;

  /// Loops hold at most this many unpaired bases, as in Primer3's default.
  static constexpr int MaxLoop = 30;
  /// The neighbour of a pair beyond an oligo's end.
  static constexpr int NoBase = 4;
  /// Where the end of a duplex at pair p·q with neighbours x and y is in duplex_ends_.
  static constexpr int EndIndex(int p, int q, int x, int y) {
    return ((p * 4 + q) * 5 + x) * 5 + y;
  }
  static constexpr int EndStates = 4 * 4 * 5 * 5;

  /// An energy with its free energy at 37 °C, at which Primer3 weighs one structure against
  /// another, salt aside.
  struct Term {
    double enthalpy = 0;
    double entropy = 0;
    double free_energy = 0;
  };
  /// A pair that closes a loop, with the neighbour of each of its bases inside the loop
  /// (NoBase beyond an oligo's end). `first` is on the strand read 5'→3' from the outer pair
  /// to the inner one (the first oligo, or a hairpin's 5' side), `second` on the other.
  struct LoopPair {
    int first, second, first_inside, second_inside;

    /// The pair and its neighbours as a four-base motif of the tables (5'-ab-3' over
    /// 3'-cd-5'), read from the pair into the loop: along the first strand for the loop's
    /// outer pair...
    int FromOuter() const {
      return ThermoParameters::Index(first, first_inside, second, second_inside);
    }
    /// ...and along the second strand for its inner pair.
    int FromInner() const {
      return ThermoParameters::Index(second, second_inside, first, first_inside);
    }
  };
  /// A loop between two pairs, with its unpaired bases on each strand.
  struct Loop {
    LoopPair outer, inner;
    int first_unpaired = 0, second_unpaired = 0;
  };
  struct Matrix;
  /// A duplex cell being filled.
  struct DuplexCell;
  /// The most stable structure of a duplex cell so far.
  struct DuplexChoice;
  static Matrix& Scratch();

  Term MakeTerm(Energy energy) const;
  void TabulateLoopSizes();
  void TabulateDuplexEnds();
  Term ChooseDuplexEnd(int kind, int p, int q, int x, int y) const;
  Term LoopBetween(const Loop& loop) const;
  Energy HairpinLoop(const int* s, int i, int j) const;
  static bool HairpinLoopReplaces(Energy loop, Energy inner);
  Energy ExteriorHelix(Energy stem, const int* s, int i, int j, bool dangle5, bool dangle3) const;

  void FillDuplex(Matrix& m, std::string_view first, std::string_view second) const;
  void FillDuplexCell(Matrix& m, int i, int j) const;
  DuplexChoice WithStackOrSingleLoop(const Matrix& m, const DuplexCell& cell,
                                     DuplexChoice best) const;
  DuplexChoice WithLongBulge(const Matrix& m, const DuplexCell& cell, DuplexChoice best) const;
  DuplexChoice WithInternalLoop(const Matrix& m, const DuplexCell& cell, DuplexChoice best) const;
  void StoreDuplexCell(Matrix& m, const DuplexCell& cell, const DuplexChoice& best) const;
  Folding BestDuplex(const Matrix& m, bool end_only) const;
  /// The duplex of these pairs whose energy, initiation and salt aside, is `energy`; `kind`
  /// tells two different strands (0) from two copies of a palindrome (1).
  Folding FinishDuplex(std::vector<std::pair<int, int>> pairs, Energy energy, int kind) const;

  void FillHairpinCell(Matrix& m, int i, int j) const;
  void FoldExteriorLoop(Matrix& m) const;
  void ConsiderExteriorHelix(Matrix& m, int end, int i, int j, bool dangle3) const;
  /// The hairpin of these pairs of an oligo of `length` bases whose energy, salt aside, is
  /// `total`: none when it is unstable at the structure temperature.
  Folding FinishHairpin(std::vector<std::pair<int, int>> pairs, Energy total, int length) const;

  ThermoParameters parameters_;
  double celsius_;
  double kelvin_;
  double salt_entropy_;
  /// R ln c of the mass action: two different strands, or two copies of a palindrome.
  double concentration_entropy_[2];
  std::array<Term, 256> stack_, stack_mismatch_, terminal_mismatch_;
  std::array<Term, MaxLoop + 1> bulge_, interior_, asymmetry_;
  // Free energies at 37 °C for the duplex programme: the A·T penalty of each pair, a bulge of
  // one base with the stack across it, the size part of an internal loop by its sizes u and v
  // (index u·31 + v; see FillDuplex), and for the loop bounds the least size part of a bulge
  // of two bases or more and of an internal loop of each u, of each u and beyond, and of all.
  std::array<double, 16> at_penalty_;
  std::array<double, 256> single_bulge_;
  double least_bulge_;
  std::vector<double> internal_;
  std::array<double, MaxLoop + 1> least_internal_, least_internal_from_;
  double least_internal_all_;
  /// The chosen end of a duplex for each pair and neighbours, per concentration kind.
  std::array<Term, EndStates> duplex_ends_[2];
};

}  // namespace loopwright::thermo
