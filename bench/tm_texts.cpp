// Prints the Tm text of each sequence of a file (one per line), then times CalcTm over the
// whole set, round after round, and reports the fastest round's nanoseconds per call on
// stderr, for comparison with other tools.
#include <algorithm>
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

  // The fastest of the rounds, as the comparison takes the fastest of Biopython's: a round
  // that other work on the machine interrupted says nothing about CalcTm.
  constexpr int Rounds = 200;
  std::chrono::duration<double, std::nano> fastest = std::chrono::hours(1);
  for (int round = 0; round < Rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (const loopwright::Text& sequence : sequences) loopwright::CalcTm(workspace, sequence);
    fastest = std::min<std::chrono::duration<double, std::nano>>(
        fastest, std::chrono::steady_clock::now() - start);
  }
  std::cerr << fastest.count() / static_cast<double>(sequences.size()) << '\n';
}
