// Prints every structure check of the designs on standard input, one "forward rt" a line, as
// tab-separated Tm values in the order of StructureChecks, for comparison with Primer3.
#include <iomanip>
#include <iostream>
#include <string>

#include "thermo/assay_structures.h"

int main(int argc, char** argv) {
  using namespace loopwright::thermo;
  const ThermoParameters parameters = ThermoParameters::Load();
  const StructureModel model(parameters);
  const AssayStructureChecker checker(model, argc > 1 ? argv[1] : "AGTGCAGGGTCCGAGGTATT");
  std::cout << std::fixed << std::setprecision(2);
  for (std::string forward, rt; std::cin >> forward >> rt;) {
    const AssayStructures structures = checker.Check(forward, rt);
    const char* separator = "";
    for (const StructureCheck& check : StructureChecks) {
      std::cout << separator << (structures.*check.member).tm;
      separator = "\t";
    }
    std::cout << '\n';
  }
}
