#pragma once

#include <cstdint>
#include <vector>

#include "core/design_workspace.h"

namespace loopwright {

/// The microRNA whose design the export tests write.
inline constexpr char16_t WorkedMirna[] = u"UAGCUUAUCAGACUGAUGUUGA";

/// The workspace after designing WorkedMirna with the default stem-loop.
DesignWorkspace WorkedDesign();

struct ExpectedCell {
  int row;
  int column;
  const char16_t* value;
};

/// The 27 cells an export of the worked design writes, in the order it writes them.
inline const std::vector<ExpectedCell> WorkedDesignCells = {
    {1, 1, u"miRNA序列："},
    {2, 1, u"5'-"},
    {2, 2, u"UAGCUUAUCAGACUGAUGUUGA"},
    {2, 3, u"-3'"},
    {2, 4, u"22 nt"},
    {3, 1, u"逆转录引物序列："},
    {4, 1, u"5'-"},
    {4, 2, u"GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGACTCAACA"},
    {4, 3, u"-3'"},
    {4, 4, u"50 nt"},
    {5, 1, u"PCR模板序列："},
    {6, 1, u"5'-"},
    {6, 2, u"TAGCTTATCAGACTGATGTTGAGTCGTATCCAGTGCGAATACCTCGGACCCTGCACTGGATACGAC"},
    {6, 3, u"-3'"},
    {6, 4, u"66 nt"},
    {7, 1, u"正向PCR引物序列："},
    {8, 1, u"5'-"},
    {8, 2, u"GCGCGTAGCTTATCAGACTGA"},
    {8, 3, u"-3'"},
    {8, 4, u"21 nt"},
    {8, 5, u"Tm= 58.5 ℃"},
    {9, 1, u"反向PCR引物序列："},
    {10, 1, u"5'-"},
    {10, 2, u"AGTGCAGGGTCCGAGGTATT"},
    {10, 3, u"-3'"},
    {10, 4, u"20 nt"},
    {10, 5, u"Tm= 58.5 ℃"},
};

}  // namespace loopwright
