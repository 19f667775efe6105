#include "design/report_writer.h"

#include "design/design_command.h"

namespace loopwright {

namespace {

constexpr TextView LineEnd = u"\r\n";
constexpr TextView Indent = u"  ";
constexpr TextView FivePrimeOpen = u"5'-- ";
constexpr TextView ThreePrimeOpen = u"3'-- ";
constexpr TextView ThreePrimeClose = u" --3'";
constexpr TextView FivePrimeClose = u" --5'";
constexpr TextView LengthLabel = u"长度： ";

void Append(ResultBox& box, std::initializer_list<TextView> pieces) {
  Text text = box.GetText();
  for (TextView piece : pieces) text += piece;
  box.SetText(std::move(text));
}

/// The position of a sequence that the last append ended with.
std::int32_t StartOfLast(const ResultBox& box, TextView sequence) {
  return static_cast<std::int32_t>(box.GetText().size() - sequence.size());
}

Text Length(TextView sequence) { return DecimalText(static_cast<long long>(sequence.size())); }

void WritePrimerLine(ResultBox& box, TextView primer, TextView tm_text) {
  Append(box, {Indent, FivePrimeOpen, primer, ThreePrimeClose, u"   Tm=", tm_text, u" ℃/",
               Length(primer), u" nt", LineEnd});
}

}  // namespace

std::int32_t WriteMirnaBlock(ResultBox& box, TextView mirna, TextView complement) {
  Append(box, {u"miRNA序列：", LineEnd});
  Append(box, {Indent, LengthLabel, Length(mirna), u" nt", LineEnd});
  Append(box, {Indent, FivePrimeOpen, mirna});
  const std::int32_t mirna_start = StartOfLast(box, mirna);
  Append(box, {ThreePrimeClose, LineEnd});
  Append(box, {Indent, ThreePrimeOpen, complement, FivePrimeClose, LineEnd});
  Append(box, {LineEnd});
  return mirna_start;
}

std::int32_t WriteRtPrimerBlock(ResultBox& box, TextView rt_primer) {
  Append(box, {u"逆转录引物序列：", LineEnd});
  Append(box, {Indent, LengthLabel, Length(rt_primer), u" nt", LineEnd});
  Append(box, {Indent, FivePrimeOpen, rt_primer});
  const std::int32_t rt_primer_start = StartOfLast(box, rt_primer);
  Append(box, {ThreePrimeClose, LineEnd});
  Append(box, {LineEnd});
  return rt_primer_start;
}

std::int32_t WriteTemplateBlock(ResultBox& box, TextView pcr_template) {
  Append(box, {u"PCR模板序列：", LineEnd});
  Append(box, {Indent, LengthLabel, Length(pcr_template), u" bp", LineEnd});
  Append(box, {Indent, FivePrimeOpen, pcr_template});
  const std::int32_t template_start = StartOfLast(box, pcr_template);
  Append(box, {ThreePrimeClose, LineEnd});
  return template_start;
}

std::int32_t WriteTemplateComplementBlock(ResultBox& box, TextView template_complement,
                                          std::int32_t mirna_length) {
  Append(box, {Indent, ThreePrimeOpen, template_complement});
  const std::int32_t stem_complement_start = StartOfLast(box, template_complement) + mirna_length;
  Append(box, {FivePrimeClose, LineEnd});
  Append(box, {LineEnd});
  return stem_complement_start;
}

void WriteForwardPrimerBlock(ResultBox& box, TextView forward_primer, TextView tm_text) {
  Append(box, {u"PCR引物序列：", LineEnd});
  Append(box, {Indent, u"正向引物序列：", LineEnd});
  WritePrimerLine(box, forward_primer, tm_text);
}

void WriteReversePrimerBlock(ResultBox& box, TextView reverse_primer, TextView tm_text) {
  Append(box, {Indent, u"反向引物序列：", LineEnd});
  WritePrimerLine(box, reverse_primer, tm_text);
}

void ColourPass(ResultBox& box, const ReportPositions& positions, const ColourPassLengths& lengths) {
  constexpr std::int32_t anchor = AnchorLength;
  const auto mark = [&box](std::int32_t start, std::int32_t length, Colour colour) {
    box.SetSelStart(start);
    box.SetSelLength(length);
    box.SetSelColor(colour);
  };
  box.SetFocus();
  mark(positions.MirnaStart, lengths.mirna - anchor, Red);
  mark(positions.MirnaStart + lengths.mirna - anchor, anchor, Green);
  mark(positions.RtPrimerStart, lengths.stem_loop, Blue);
  mark(positions.RtPrimerStart + lengths.stem_loop, anchor, Green);
  mark(positions.TemplateStart, lengths.dna_form - anchor, Red);
  mark(positions.TemplateStart + lengths.dna_form - anchor, anchor, Green);
  mark(positions.StemComplementStart, lengths.template_complement - lengths.mirna, Blue);
  mark(positions.StemComplementStart - anchor, anchor, Green);
  box.SetSelStart(0);
}

}  // namespace loopwright
