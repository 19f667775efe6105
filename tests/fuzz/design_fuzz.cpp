// Fuzz target: any UTF-16 text typed into the microRNA box, through the box's filter, the
// Design command, the report and the colour pass. Checks the invariants every design keeps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/run_time_error.h"
#include "design/design_command.h"
#include "design/memory_design_form.h"
#include "design/mirna_filter.h"

namespace loopwright {
namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool OnlyLetters(const Text& text, std::u16string_view letters) {
  return text.find_first_not_of(letters) == Text::npos;
}

std::size_t CountOf(const Text& text, std::u16string_view letters) {
  std::size_t count = 0;
  for (char16_t c : text) count += letters.find(c) != std::u16string_view::npos;
  return count;
}

void CheckDesign(const Text& typed) {
  const Text mirna = FilterMirna(typed);
  Require(OnlyLetters(mirna, u"UACG"));
  if (mirna.size() < MinDesignLength) return;

  DesignWorkspace workspace;
  MemoryDesignForm form(mirna);
  DesignResult design;
  try {
    DesignCommand(workspace, form, design);
  } catch (const RunTimeError& error) {
    // The 16-bit limits are the only way a design of filtered letters can fail.
    Require(error.Kind() == ErrorNumber::Overflow && mirna.size() >= 32723);
    Require(!form.ExportEnabled() && form.Box().TextRef().empty());
    return;
  }
  Require(mirna.size() < 32723);

  const Text& report = form.Box().TextRef();
  std::size_t lines = 0;
  for (std::size_t end = report.find(u"\r\n"); end != Text::npos;
       end = report.find(u"\r\n", end + 2)) {
    ++lines;
  }
  Require(lines == 19 && report.ends_with(u"\r\n"));
  Require(report.find(u'\r') == report.find(u"\r\n"));
  Require(form.Box().Spans().size() == 8);
  for (const ColourSpan& span : form.Box().Spans()) {
    Require(span.start >= 0 && span.length >= 0);
    Require(static_cast<std::size_t>(span.start + span.length) <= report.size());
  }
  Require(form.Box().SelStart() == 0 && form.Box().SelLength() == 0);

  // The last strands are those of the upper-cased template.
  const Text& pcr_template = *workspace.SavedTemplate;
  const std::size_t letters = CountOf(pcr_template, u"ACGT");
  Require(workspace.ComplementSeq.size() == letters && workspace.RevCompSeq.size() == letters);
  Require(OnlyLetters(workspace.ComplementSeq, u"ACGT") &&
          OnlyLetters(workspace.RevCompSeq, u"ACGT"));
  Require(Text(workspace.ComplementSeq.rbegin(), workspace.ComplementSeq.rend()) ==
          workspace.RevCompSeq);
  Require(static_cast<std::size_t>(workspace.SeqLen) == workspace.CleanSeq.size());
  Require(workspace.ForwardPrimer.size() >= MinPrimerLength);
  Require(form.ExportEnabled());
}

}  // namespace
}  // namespace loopwright

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes a character. A first byte of 0xFF repeats the rest to tens of thousands of
  // characters, to reach the 16-bit limits.
  const bool repeat = size > 2 && data[0] == 0xFF;
  if (repeat) ++data, --size;
  loopwright::Text text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  if (repeat && !text.empty()) {
    const loopwright::Text unit = text;
    while (text.size() < 33000) text += unit;
  }
  loopwright::CheckDesign(text);
  return 0;
}
