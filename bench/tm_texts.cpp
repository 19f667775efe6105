// Prints the Tm text of each sequence of a file (one per line), then times CalcTm over the
// whole set and reports nanoseconds per call on stderr, for comparison with other tools.
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/melting_temperature.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: loopwright_tm_texts SEQUENCES\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::vector<loopwright::Text> sequences;
  for (std::string line; std::getline(in, line);) sequences.push_back(loopwright::FromUtf8(line));

  loopwright::DesignWorkspace workspace;
  for (const loopwright::Text& sequence : sequences) {
    loopwright::CalcTm(workspace, sequence);
    std::cout << loopwright::ToUtf8(workspace.TmText) << '\n';
  }

  constexpr int Rounds = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < Rounds; ++round) {
    for (const loopwright::Text& sequence : sequences) loopwright::CalcTm(workspace, sequence);
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  std::cerr << elapsed.count() / (Rounds * static_cast<double>(sequences.size())) << '\n';
}
