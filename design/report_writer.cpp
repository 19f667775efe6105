#include "design/report_writer.h"

#include <initializer_list>

namespace loopwright {

namespace {

constexpr TextView LineEnd = u"\r\n";
constexpr TextView Indent = u"  ";
constexpr TextView FivePrimeOpen = u"5'-- ";
constexpr TextView ThreePrimeOpen = u"3'-- ";
constexpr TextView ThreePrimeClose = u" --3'";
constexpr TextView FivePrimeClose = u" --5'";
constexpr TextView LengthLabel = u"长度： ";

std::int32_t Length(TextView text) { return static_cast<std::int32_t>(text.size()); }

/// One append of the report: its pieces put behind the box's text in one write.
void Append(ResultBox& box, std::initializer_list<TextView> pieces) {
  box.Append(std::span<const TextView>(pieces.begin(), pieces.size()));
}

/// The position of a sequence that the last append ended with.
std::int32_t StartOfLast(const ResultBox& box, TextView sequence) {
  return box.Length() - Length(sequence);
}

Text LengthOf(TextView sequence) { return DecimalText(static_cast<long long>(sequence.size())); }

/// A line that carries a sequence whose position is recorded: written in two appends, the
/// position taken right after the sequence.
std::int32_t WriteSequenceLine(ResultBox& box, TextView open, TextView sequence, TextView close) {
  Append(box, {Indent, open, sequence});
  const std::int32_t start = StartOfLast(box, sequence);
  Append(box, {close, LineEnd});
  return start;
}

void WriteLengthLine(ResultBox& box, TextView sequence, TextView unit) {
  Append(box, {Indent, LengthLabel, LengthOf(sequence), unit, LineEnd});
}

void WritePrimerLine(ResultBox& box, TextView primer, TextView tm_text) {
  Append(box, {Indent, FivePrimeOpen, primer, ThreePrimeClose, u"   Tm=", tm_text, u" ℃/",
               LengthOf(primer), u" nt", LineEnd});
}

}  // namespace

ReportPositions WriteReport(ResultBox& box, const DesignResult& design) {
  ReportPositions positions;

  // Block 1: the microRNA as entered, its length and the complement of its DNA form.
  Append(box, {u"miRNA序列：", LineEnd});
  WriteLengthLine(box, design.mirna, u" nt");
  positions.MirnaStart = WriteSequenceLine(box, FivePrimeOpen, design.mirna, ThreePrimeClose);
  Append(box, {Indent, ThreePrimeOpen, design.mirna_complement, FivePrimeClose, LineEnd});
  Append(box, {LineEnd});

  // Block 2: the RT primer.
  Append(box, {u"逆转录引物序列：", LineEnd});
  WriteLengthLine(box, design.rt_primer, u" nt");
  positions.RtPrimerStart =
      WriteSequenceLine(box, FivePrimeOpen, design.rt_primer, ThreePrimeClose);
  Append(box, {LineEnd});

  // Block 3: the template and its complement, whose stem-loop part starts after the
  // microRNA's length.
  Append(box, {u"PCR模板序列：", LineEnd});
  WriteLengthLine(box, design.pcr_template, u" bp");
  positions.TemplateStart =
      WriteSequenceLine(box, FivePrimeOpen, design.pcr_template, ThreePrimeClose);
  positions.StemComplementStart =
      WriteSequenceLine(box, ThreePrimeOpen, design.template_complement, FivePrimeClose) +
      Length(design.mirna);
  Append(box, {LineEnd});

  // Blocks 4 and 5: the primers with their Tm texts and lengths.
  Append(box, {u"PCR引物序列：", LineEnd});
  Append(box, {Indent, u"正向引物序列：", LineEnd});
  WritePrimerLine(box, design.forward_primer, design.forward_tm);
  Append(box, {Indent, u"反向引物序列：", LineEnd});
  WritePrimerLine(box, design.reverse_primer, design.reverse_tm);
  return positions;
}

void ColourPass(ResultBox& box, const ReportPositions& positions, const DesignResult& design) {
  constexpr std::int32_t anchor = AnchorLength;
  const std::int32_t mirna = Length(design.mirna);
  const std::int32_t dna_form = Length(design.dna_form);
  const std::int32_t stem_loop = Length(design.stem_loop);
  const std::int32_t template_complement = Length(design.template_complement);
  const auto mark = [&box](std::int32_t start, std::int32_t length, Colour colour) {
    box.SetSelStart(start);
    box.SetSelLength(length);
    box.SetSelColor(colour);
  };
  box.SetFocus();
  mark(positions.MirnaStart, mirna - anchor, Red);
  mark(positions.MirnaStart + mirna - anchor, anchor, Green);
  mark(positions.RtPrimerStart, stem_loop, Blue);
  mark(positions.RtPrimerStart + stem_loop, anchor, Green);
  mark(positions.TemplateStart, dna_form - anchor, Red);
  mark(positions.TemplateStart + dna_form - anchor, anchor, Green);
  mark(positions.StemComplementStart, template_complement - mirna, Blue);
  mark(positions.StemComplementStart - anchor, anchor, Green);
  box.SetSelStart(0);
}

void RenderReport(ResultBox& box, const DesignResult& design) {
  box.SetText(Text());
  ColourPass(box, WriteReport(box, design), design);
}

}  // namespace loopwright
