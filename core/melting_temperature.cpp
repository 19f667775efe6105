#include "core/melting_temperature.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <iterator>

#include "core/run_time_error.h"
#include "core/strand_operations.h"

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
    {u'A', u'A', 9.1, 24},   {u'T', u'T', 9.1, 24},   {u'A', u'C', 6.5, 17.3},
    {u'G', u'T', 6.5, 17.3}, {u'A', u'G', 7.8, 20.8}, {u'C', u'T', 7.8, 20.8},
    {u'A', u'T', 8.6, 23.9}, {u'T', u'A', 6, 16.9},   {u'T', u'C', 5.6, 13.5},
    {u'G', u'A', 5.6, 13.5}, {u'T', u'G', 5.8, 12.9}, {u'C', u'A', 5.8, 12.9},
    {u'C', u'C', 11, 26.6},  {u'G', u'G', 11, 26.6},  {u'C', u'G', 11.9, 27.8},
    {u'G', u'C', 11.1, 26.7},
};

constexpr double EntropyStart = 15.1;
constexpr double EnthalpyScale = 1000;  // kcal to cal
constexpr double GasConstant = 1.987;
constexpr double SaltFactor = 16.6;
constexpr double CelsiusOffset = 273.15;

/// A distinct index for each of A, C, G and T, from bits 1 and 2 of their character codes.
constexpr int BaseIndex(char16_t c) { return (c >> 1) & 3; }

struct StepTable {
  double enthalpy[4][4];
  double entropy[4][4];
};

constexpr StepTable BuildStepTable() {
  StepTable table{};
  for (const NearestNeighbour& step : NearestNeighbourTable) {
    table.enthalpy[BaseIndex(step.first)][BaseIndex(step.second)] = step.enthalpy;
    table.entropy[BaseIndex(step.first)][BaseIndex(step.second)] = step.entropy;
  }
  return table;
}

constexpr StepTable Steps = BuildStepTable();

/// Raises the program's run-time error for a floating-point fault in a constant term.
double Checked(double value) {
  if (std::isnan(value)) throw RunTimeError(5, "Invalid procedure call or argument");
  if (std::isinf(value)) throw OverflowError();
  return value;
}

/// R ln(ct) with the strand concentration term ct = 1e-12 × 250/4 (mol/L).
double ConcentrationTerm() {
  const double ct = Checked(std::pow(10.0, -12) * (250.0 / 4));
  return Checked(std::log(ct) * GasConstant);
}

/// Sodium correction 16.6 log10(c / (1 + 0.7 c)) for c = 204.92 mM.
double SaltTerm() {
  const double c = Checked(std::pow(10.0, -3) * 204.92);
  const double d = Checked(std::pow(10.0, -3) * 143.444 + 1);
  const double ratio = Checked(c / d);
  return Checked(Checked(SaltFactor / std::log(10.0)) * std::log(ratio));
}

}  // namespace

Text FormatTm(double celsius) {
  // Round the exact binary value, not its product by ten: tenths + error is exactly 10 |x|.
  const double magnitude = std::fabs(celsius);
  if (!(magnitude < 1e15)) throw OverflowError();
  const double tenths = magnitude * 10;
  const double error = std::fma(magnitude, 10, -tenths);
  double rounded = std::floor(tenths);
  if ((tenths - (rounded + 0.5)) + error >= 0) rounded += 1;
  const auto whole = static_cast<long long>(rounded);

  char digits[32];
  char* end = digits;
  if (std::signbit(celsius) && celsius != 0) *end++ = '-';
  end = std::to_chars(end, digits + 24, whole / 10).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + whole % 10);
  return Text(digits, end);
}

double ReadTm(TextView tm_text) {
  // The usual "0.0" form: tenths / 10 is correctly rounded, the same double a full parse gives.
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
    if (digits_only && unsigned_text.find(u'.') == point) {
      const double value = static_cast<double>(tenths) / 10;
      return negative ? -value : value;
    }
  }

  char ascii[32] = {};
  double value = 0;
  const bool fits = tm_text.size() < std::size(ascii);
  if (fits) std::copy(tm_text.begin(), tm_text.end(), ascii);
  const char* const end = ascii + (fits ? tm_text.size() : 0);
  const auto [parsed_to, status] = std::from_chars(ascii, end, value);
  if (!fits || tm_text.empty() || status != std::errc() || parsed_to != end) {
    throw RunTimeError(13, "Type mismatch");
  }
  return value;
}

void CalcTm(DesignWorkspace& workspace, TextView text) {
  CleanSequence(workspace, text);
  const Text& sequence = workspace.CleanSeq;
  const std::int16_t n = workspace.SeqLen;
  workspace.TmText.assign(1, u'0');

  double enthalpy = 0;
  double entropy = EntropyStart;
  int first = n > 0 ? BaseIndex(sequence[0]) : 0;
  for (std::int16_t i = 1; i < n; ++i) {
    const int second = BaseIndex(sequence[i]);
    enthalpy += Steps.enthalpy[first][second];
    entropy += Steps.entropy[first][second];
    first = second;
  }
  enthalpy = -EnthalpyScale * enthalpy;
  entropy = -entropy;

  static const double concentration_term = ConcentrationTerm();
  static const double salt_term = SaltTerm();
  const double q = enthalpy / (entropy + concentration_term);
  const double u = salt_term + q;
  // An infinite or undefined step would carry through to the result: one check covers all.
  workspace.TmText = FormatTm(Checked(u - CelsiusOffset));
}

}  // namespace loopwright
