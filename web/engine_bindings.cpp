// The page's binding: PageEngine's calls for JavaScript (embind), each of the engine's errors
// thrown on as a JavaScript Error carrying the refusal's kind.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "core/refusal.h"
#include "design/input_notes.h"
#include "design/mirna_filter.h"
#include "design/primer_design.h"
#include "web/page_engine.h"

namespace loopwright::web {

namespace {

using emscripten::val;

/// Runs a call of the engine; an exception becomes a JavaScript Error with the refusal's
/// message, and its `kind`, `number` and `description`.
template <typename Call>
auto Guarded(Call call) -> decltype(call()) {
  try {
    return call();
  } catch (...) {
    const Refusal refusal = CurrentRefusal();
    val error = val::global("Error").new_(refusal.message);
    error.set("kind", std::string(KindName(refusal.kind)));
    error.set("number", refusal.number);
    error.set("description", refusal.description);
    error.throw_();
  }
}

PageEngine* OpenEngine() {
  return Guarded([] { return new PageEngine(); });
}

std::string FilterMirnaText(const std::string& text) { return ToUtf8(FilterMirna(FromUtf8(text))); }

std::string DroppedLettersNoteText(const std::string& text) {
  return ToUtf8(DroppedLettersNote(FromUtf8(text)));
}

/// A paste with its FASTA header lines left out: {text, note}, the note empty when none was.
val LeaveOutHeadersText(const std::string& pasted) {
  const PastedSequence left = LeaveOutHeaders(FromUtf8(pasted));
  val result = val::object();
  result.set("text", ToUtf8(left.text));
  result.set("note", ToUtf8(HeadersNote(left.headers)));
  return result;
}

std::string LoadReference(PageEngine& engine, const std::string& path, const std::string& name) {
  return Guarded([&] { return engine.LoadReference(path, name); });
}

std::string SearchNames(const PageEngine& engine, const std::string& query, unsigned count) {
  return Guarded([&] { return engine.SearchNames(query, count); });
}

std::string Design(PageEngine& engine, const std::string& text, const std::string& name) {
  return Guarded([&] { return engine.Design(text, name); });
}

std::string DesignPanel(PageEngine& engine, const std::string& list, const std::string& name) {
  return Guarded([&] { return engine.DesignPanel(list, name); });
}

std::string DesignPanelFile(PageEngine& engine, const std::string& path, const std::string& name) {
  return Guarded([&] { return engine.DesignPanelFile(path, name); });
}

std::string CheckPool(const PageEngine& engine, bool preamp, unsigned max_size) {
  return Guarded([&] { return engine.CheckPool(preamp, max_size); });
}

std::string PanelTsv(const PageEngine& engine) {
  return Guarded([&] { return engine.PanelTsv(); });
}

/// The workbook's bytes as a Uint8Array of JavaScript's own.
val PanelXlsx(const PageEngine& engine) {
  return Guarded([&] {
    const std::vector<std::uint8_t> bytes = engine.PanelXlsx("/tmp/panel.xlsx");
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(), bytes.data()))
        .call<val>("slice");
  });
}

}  // namespace

EMSCRIPTEN_BINDINGS(loopwright_web) {
  emscripten::class_<PageEngine>("PageEngine")
      .function("loadReference", &LoadReference)
      .function("searchNames", &SearchNames)
      .function("design", &Design)
      .function("designPanel", &DesignPanel)
      .function("designPanelFile", &DesignPanelFile)
      .function("checkPool", &CheckPool)
      .function("panelTsv", &PanelTsv)
      .function("panelXlsx", &PanelXlsx);
  emscripten::function("openEngine", &OpenEngine, emscripten::allow_raw_pointers());
  emscripten::function("filterMirna", &FilterMirnaText);
  emscripten::function("droppedLettersNote", &DroppedLettersNoteText);
  emscripten::function("leaveOutHeaders", &LeaveOutHeadersText);
  emscripten::constant("tooShortHint", ToUtf8(TooShortHint()));
  emscripten::constant("minDesignLength", static_cast<unsigned>(MinDesignLength));
  emscripten::constant("defaultStemLoop", ToUtf8(DefaultStemLoop));
  emscripten::constant("parameterFolder", std::string(thermo::InstalledParameterFolder));
}

}  // namespace loopwright::web
