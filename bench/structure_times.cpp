// Times the engine's structure checks over the designs of a file, one "forward reverse rt" a
// line, and prints microseconds per design for each measure as JSON, for
// structures_vs_primer3.py: the eight checks primer3_core's check_primers computes for a primer
// pair, one hairpin, one self-dimer in any alignment, the forward primer's 3' end on the RT
// primer, and all ten checks of a design with the reverse primer's own worked out once.
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "thermo/assay_structures.h"

namespace {

struct Design {
  std::string forward, reverse, rt;
};

/// Microseconds per design of `check` over all designs, the best of three rounds.
double Time(const std::vector<Design>& designs, const std::function<double(const Design&)>& check) {
  double best = 1e300;
  double sink = 0;
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (const Design& design : designs) sink += check(design);
    const std::chrono::duration<double, std::micro> elapsed =
        std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count() / static_cast<double>(designs.size()));
  }
  // Keeps the results alive without printing them.
  if (sink == 1e300) std::cerr << sink;
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace loopwright::thermo;
  if (argc != 2) {
    std::cerr << "usage: loopwright_structure_times DESIGNS\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::vector<Design> designs;
  for (Design d; in >> d.forward >> d.reverse >> d.rt;) designs.push_back(d);
  if (designs.empty()) {
    std::cerr << "no designs in " << argv[1] << '\n';
    return 2;
  }
  const ThermoParameters parameters = ThermoParameters::Load();
  const StructureModel model(parameters);

  const double pair = Time(designs, [&](const Design& d) {
    const DimerFoldings forward = model.FoldDimerAnyAndEnd(d.forward, d.forward);
    const DimerFoldings reverse = model.FoldDimerAnyAndEnd(d.reverse, d.reverse);
    const DimerFoldings both = model.FoldDimerAnyAndEnd(d.forward, d.reverse);
    const DimerStructure forward_end =
        StructureModel::Describe(both.end, d.forward.size(), d.reverse.size());
    return model.Hairpin(d.forward).tm + model.Hairpin(d.reverse).tm + forward.any.enthalpy +
           forward.end.enthalpy + reverse.any.enthalpy + reverse.end.enthalpy + both.any.enthalpy +
           PairEnd(model, d.forward, d.reverse, forward_end).tm;
  });
  const double hairpin =
      Time(designs, [&](const Design& d) { return model.Hairpin(d.forward).tm; });
  const double self_any = Time(designs, [&](const Design& d) {
    return model.FoldDimer(d.forward, d.forward, DimerMode::Any).enthalpy;
  });
  const double forward_rt = Time(designs, [&](const Design& d) {
    return model.FoldDimer(d.forward, d.rt, DimerMode::End1).enthalpy;
  });
  // One checker per reverse primer, as a batch of designs shares it; RT self-dimers are
  // remembered from the first round on.
  const AssayStructureChecker checker(model, designs.front().reverse);
  const double all = Time(
      designs, [&](const Design& d) { return checker.Check(d.forward, d.rt).forward_rt_end.tm; });
  std::cout << "{\"pair\": " << pair << ", \"hairpin\": " << hairpin
            << ", \"self_any\": " << self_any << ", \"forward_rt\": " << forward_rt
            << ", \"all\": " << all << ", \"designs\": " << designs.size() << "}\n";
}
