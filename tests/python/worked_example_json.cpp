// Prints the shared worked example as JSON for the Python module's tests: the microRNA, the
// report, its spans with the characters each covers, and the export's cells.
#include <iostream>
#include <nlohmann/json.hpp>

#include "tests/support/worked_example.h"

int main() {
  using namespace loopwright;
  using namespace loopwright::test;
  nlohmann::ordered_json example;
  example["mirna"] = ToUtf8(WorkedMirna);
  example["report"] = ToUtf8(WorkedReport());
  for (const ExpectedSpan& expected : WorkedSpans()) {
    example["spans"].push_back({{"start", expected.span.start},
                                {"length", expected.span.length},
                                {"color", expected.span.colour},
                                {"covers", ToUtf8(expected.covers)}});
  }
  for (const ExpectedCell& cell : WorkedCells()) {
    example["cells"].push_back(
        {{"row", cell.row}, {"column", cell.column}, {"value", ToUtf8(cell.value)}});
  }
  std::cout << example.dump() << '\n';
}
