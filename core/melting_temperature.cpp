#include "core/melting_temperature.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "core/clean_sequence.h"
#include "core/dna_letters.h"
#include "core/run_time_error.h"

namespace loopwright {

namespace {

struct NearestNeighbour {
  char16_t first;
  char16_t second;
  double enthalpy;  // kcal/mol, as a positive magnitude
  double entropy;   // cal/(K·mol), as a positive magnitude
};

// Breslauer et al. (1986) dinucleotide steps, 5' to 3'. A step and its reverse complement
// share their values.
constexpr NearestNeighbour NearestNeighbourTable[] = {
    {u'A', u'A', 9.1, 24},    {u'T', u'T', 9.1, 24},   {u'A', u'C', 6.5, 17.3},
    {u'G', u'T', 6.5, 17.3},  {u'A', u'G', 7.8, 20.8}, {u'C', u'T', 7.8, 20.8},
    {u'A', u'T', 8.6, 23.9},  {u'T', u'A', 6, 16.9},   {u'T', u'C', 5.6, 13.5},
    {u'G', u'A', 5.6, 13.5},  {u'T', u'G', 5.8, 12.9}, {u'C', u'A', 5.8, 12.9},
    {u'C', u'C', 11, 26.6},   {u'G', u'G', 11, 26.6},  {u'C', u'G', 11.9, 27.8},
    {u'G', u'C', 11.1, 26.7},
};

// The reaction the formula describes, and the constants that turn the sums into a Tm.

/// Entropy of initiating the duplex, cal/(K·mol), as a positive magnitude.
constexpr double EntropyStart = 15.1;
/// Enthalpies are tabled in kcal/mol, entropies in cal/(K·mol).
constexpr double EnthalpyScale = 1000;
/// The gas constant as the formula rounds it, cal/(K·mol). The report's Tm texts depend on
/// it, so it is not Primer3's 1.9872 that the structure checks take (thermo::GasConstant).
constexpr double FormulaGasConstant = 1.987;
/// Primer concentration 250 pM, of which a quarter counts for two non-self-complementary
/// strands: ct = 10⁻¹² × 250 / 4 mol/L.
constexpr double PrimerPicomolar = 250;
constexpr double StrandShare = 4;
/// Sodium, mM.
constexpr double SodiumMillimolar = 204.92;
/// The salt correction's denominator 1 + 0.7 [Na⁺], with [Na⁺] in mol/L.
constexpr double SaltDenominatorFactor = 0.7;
/// Slope of the salt correction, 16.6 log10(...).
constexpr double SaltFactor = 16.6;
constexpr double CelsiusOffset = 273.15;
/// The Tm text's largest magnitude: beyond it "0.0" would not be the whole number.
constexpr double LargestTm = 1e15;

struct StepTable {
  double enthalpy[4][4];
  double entropy[4][4];
};

constexpr StepTable BuildStepTable() {
  StepTable table{};
  for (const NearestNeighbour& step : NearestNeighbourTable) {
    table.enthalpy[DnaLetterIndex(step.first)][DnaLetterIndex(step.second)] = step.enthalpy;
    table.entropy[DnaLetterIndex(step.first)][DnaLetterIndex(step.second)] = step.entropy;
  }
  return table;
}

constexpr StepTable Steps = BuildStepTable();

/// The table in tenths, each value having one decimal, so that sums of tenths are exact:
/// the enthalpy in the high 32 bits, the entropy in the low ones, summed in one addition
/// (32,766 steps cannot carry past either half). Row NotADnaLetter stands before the first
/// letter: it adds nothing.
constexpr std::uint64_t PackedTenths(double enthalpy, double entropy) {
  // Rounded by adding a half, since std::lround is not constexpr: every value is positive.
  // NOLINTBEGIN(bugprone-incorrect-roundings)
  return (static_cast<std::uint64_t>(enthalpy * 10 + 0.5) << 32) |
         static_cast<std::uint64_t>(entropy * 10 + 0.5);
  // NOLINTEND(bugprone-incorrect-roundings)
}

constexpr auto StepTenths = [] {
  std::array<std::array<std::uint64_t, 4>, NotADnaLetter + 1> table{};
  for (const NearestNeighbour& step : NearestNeighbourTable) {
    table[DnaLetterIndex(step.first)][DnaLetterIndex(step.second)] =
        PackedTenths(step.enthalpy, step.entropy);
  }
  return table;
}();

/// Raises the program's run-time error for a floating-point fault.
double Checked(double value) {
  if (std::isnan(value)) throw InvalidProcedureCallError();
  if (std::isinf(value)) throw OverflowError();
  return value;
}

/// R ln(ct), the strand concentration term.
double ConcentrationTerm() {
  const double ct = Checked(std::pow(10.0, -12) * (PrimerPicomolar / StrandShare));
  return Checked(std::log(ct) * FormulaGasConstant);
}

/// Sodium correction 16.6 log10(c / (1 + 0.7 c)), c in mol/L.
double SaltTerm() {
  const double c = Checked(std::pow(10.0, -3) * SodiumMillimolar);
  const double d = Checked(std::pow(10.0, -3) * (SaltDenominatorFactor * SodiumMillimolar) + 1);
  const double ratio = Checked(c / d);
  return Checked(Checked(SaltFactor / std::log(10.0)) * std::log(ratio));
}

/// The terms of the formula that do not depend on the sequence, computed once.
struct Constants {
  double concentration = ConcentrationTerm();
  double salt = SaltTerm();
};

const Constants& ConstantTerms() {
  static const Constants constants;
  return constants;
}

/// The sums of a run of letter indices (0 to 3), in order from the 5' end, and the Tm they
/// give. The sums are taken one step after another, as the formula's order fixes their
/// rounding.
class TmSums {
 public:
  void Add(int letter) {
    if (previous_ >= 0) {
      enthalpy_ += Steps.enthalpy[previous_][letter];
      entropy_ += Steps.entropy[previous_][letter];
    }
    previous_ = letter;
  }

  double Celsius() const {
    const double q = (-EnthalpyScale * enthalpy_) / (-entropy_ + ConstantTerms().concentration);
    // An infinite or undefined step would carry through to the result: one check covers all.
    return Checked(ConstantTerms().salt + q - CelsiusOffset);
  }

 private:
  double enthalpy_ = 0;
  double entropy_ = EntropyStart;
  int previous_ = -1;
};

/// A value rounded to tenths as the Tm text shows it: halves away from zero, on the exact
/// binary value rather than on its product by ten.
struct Tenths {
  bool negative;
  long long magnitude;
};

Tenths RoundToTenths(double celsius) {
  const double magnitude = std::fabs(celsius);
  if (!(magnitude < LargestTm)) throw OverflowError();
  // tenths + error is exactly 10 |x|.
  const double tenths = magnitude * 10;
  const double error = std::fma(magnitude, 10, -tenths);
  double rounded = std::floor(tenths);
  if ((tenths - (rounded + 0.5)) + error >= 0) rounded += 1;
  return {std::signbit(celsius) && celsius != 0, static_cast<long long>(rounded)};
}

Tenths SignedTenths(long long tenths) { return {tenths < 0, tenths < 0 ? -tenths : tenths}; }

/// The value a Tm text reads back as: tenths / 10 is correctly rounded, the double a full
/// parse of the text gives.
double ValueOf(Tenths tenths) {
  const double value = static_cast<double>(tenths.magnitude) / 10;
  return tenths.negative ? -value : value;
}

/// The Tm of a text as CalcTm prints it, in signed tenths, without a workspace.
long long PrintedTenths(TextView text) {
  TmSums sums;
  if (IsCleanDna(text)) {
    // CleanSequence would keep every character: nothing to look up or skip.
    if (text.size() > 32767) throw OverflowError();
    for (char16_t letter : text) sums.Add(CleanDnaLetterIndex(letter));
  } else {
    // CleanSequence's limit: only a text longer than it can hold too many letters.
    if (text.size() > 32767) {
      long long letters = 0;
      for (char16_t c : text) letters += DnaLetterIndex(c) != NotADnaLetter;
      CheckedInt16(letters);
    }
    for (char16_t c : text) {
      if (const int letter = DnaLetterIndex(c); letter != NotADnaLetter) sums.Add(letter);
    }
  }
  const Tenths tenths = RoundToTenths(sums.Celsius());
  return tenths.negative ? -tenths.magnitude : tenths.magnitude;
}

/// A number read as std::from_chars reads it: a point for the decimal mark whatever the
/// locale, no blank or '+' in front, no hexadecimal; nothing when the whole text is not one.
/// Written without from_chars for doubles, which Emscripten's C++ library lacks.
std::optional<double> ReadNumber(std::string_view ascii) {
  const std::string_view digits = ascii.substr(ascii.starts_with('-'));
  if (digits.empty() || digits.front() == '+' || digits.find_first_of("xX") != digits.npos) {
    return std::nullopt;
  }
  const std::string text(ascii);
  double value = 0;
  if (std::isalpha(static_cast<unsigned char>(digits.front()))) {
    // inf, infinity, nan, nan(...): strtod reads these the same in every locale.
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
  }
  if (!std::isdigit(static_cast<unsigned char>(digits.front())) && digits.front() != '.') {
    return std::nullopt;
  }
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  in >> value;
  if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
  return value;
}

}  // namespace

Text FormatTm(double celsius) {
  const Tenths tenths = RoundToTenths(celsius);
  char digits[32];
  char* end = digits;
  if (tenths.negative) *end++ = '-';
  end = std::to_chars(end, digits + 24, tenths.magnitude / 10).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + tenths.magnitude % 10);
  return Text(digits, end);
}

double ReadTm(TextView tm_text) {
  // The usual "0.0" form, read digit by digit.
  const bool negative = !tm_text.empty() && tm_text.front() == u'-';
  const TextView unsigned_text = tm_text.substr(negative);
  const std::size_t point = unsigned_text.size() - 2;
  if (unsigned_text.size() >= 3 && unsigned_text.size() <= 16 && unsigned_text[point] == u'.') {
    long long tenths = 0;
    bool digits_only = true;
    for (char16_t c : unsigned_text) {
      if (c == u'.') continue;
      digits_only = digits_only && c >= u'0' && c <= u'9';
      tenths = tenths * 10 + (c - u'0');
    }
    if (digits_only && unsigned_text.find(u'.') == point) return ValueOf({negative, tenths});
  }

  char ascii[32] = {};
  const bool fits = tm_text.size() < std::size(ascii);
  if (fits) std::copy(tm_text.begin(), tm_text.end(), ascii);
  const std::optional<double> value =
      fits ? ReadNumber(std::string_view(ascii, tm_text.size())) : std::nullopt;
  if (!value) throw TypeMismatchError();
  return *value;
}

void CalcTm(DesignWorkspace& workspace, TextView text) {
  // The sums are taken in exact tenths as the letters are cleaned. The formula's sums of
  // doubles, one after another, differ from them by n rounding errors at most, some 1e-12 of
  // their size at 32,767 letters; the Tm they give differs by less than 1e-8 °C. Where
  // that cannot move the printed tenth, the exact sums give the text; only a Tm within 1e-7
  // of a rounding boundary (or of 0, whose sign shows) is computed the formula's way.
  struct PackedSums {
    std::uint64_t sums = PackedTenths(0, EntropyStart);
    int previous = NotADnaLetter;
    void Add(int letter) {
      sums += StepTenths[previous][letter];
      previous = letter;
    }
  };
  const std::uint64_t sums = CleanSequenceWith(workspace, text, PackedSums()).sums;
  // Until the new value is there, and if a fault stops the calculation, the text reads 0.
  workspace.TmText.assign(1, u'0');
  const auto enthalpy_tenths = static_cast<double>(sums >> 32);
  const auto entropy_tenths = static_cast<double>(sums & 0xFFFFFFFF);
  const double q = (-EnthalpyScale / 10 * enthalpy_tenths) /
                   (-entropy_tenths / 10 + ConstantTerms().concentration);
  const double estimate = ConstantTerms().salt + q - CelsiusOffset;
  const double tenths = std::fabs(estimate) * 10;
  if (std::fabs(tenths - std::floor(tenths) - 0.5) > 1e-6 && tenths > 1e-6) {
    workspace.TmText = FormatTm(estimate);
    return;
  }
  TmSums exact;
  for (char16_t letter : workspace.CleanSeq) exact.Add(CleanDnaLetterIndex(letter));
  workspace.TmText = FormatTm(exact.Celsius());
}

double PrintedTm(TextView text) { return ValueOf(SignedTenths(PrintedTenths(text))); }

PrintedTmTarget::PrintedTmTarget(double celsius) {
  // The smallest number of tenths whose value reaches the target: values grow with tenths.
  threshold_ = static_cast<long long>(std::ceil(celsius * 10));
  while (ValueOf(SignedTenths(threshold_ - 1)) >= celsius) --threshold_;
  while (ValueOf(SignedTenths(threshold_)) < celsius) ++threshold_;
  least_q_ = (static_cast<double>(threshold_) - 0.5) / 10 + CelsiusOffset - ConstantTerms().salt;
}

bool PrintedTmTarget::ReachedBy(TextView text) const { return PrintedTenths(text) >= threshold_; }

void GrowingTm::Prepend(char16_t c) {
  const int letter = DnaLetterIndex(c);
  if (letter == NotADnaLetter) return;
  if (first_letter_ >= 0) {
    enthalpy_ += Steps.enthalpy[letter][first_letter_];
    entropy_ += Steps.entropy[letter][first_letter_];
  }
  first_letter_ = letter;
  ++letters_;
}

bool GrowingTm::Reaches(const PrintedTmTarget& target, TextView text) const {
  // The printed Tm reaches the target when the Tm is at least its lowest value that rounds
  // to the threshold, (threshold - 0.5) / 10: when q = H / (S + R ln ct) is at least that
  // value's q, or, the denominator being negative, H is at most that q times it.
  if (letters_ > 32767) throw OverflowError();
  const double least_q = target.least_q_;
  const double enthalpy = -EnthalpyScale * enthalpy_;
  const double denominator = -(entropy_ + EntropyStart) + ConstantTerms().concentration;
  const double difference = enthalpy - least_q * denominator;
  // Summed from the other end, the sums may differ from CalcTm's by n rounding errors, some
  // 1e-12 of their size at 32,767 letters; the formula's own roundings are smaller still.
  // Within this margin the text's Tm is computed as CalcTm computes it.
  const double margin = 1e-7 * (std::fabs(enthalpy) + std::fabs(least_q * denominator)) + 1e-9;
  if (difference < -margin) return true;
  if (difference > margin) return false;
  return target.ReachedBy(text);
}

}  // namespace loopwright
