// The JSON format: one object per design and line (JSON Lines).
#include "batch/design_json.h"
#include "cli/output_format.h"

namespace loopwright {

namespace {

class JsonWriter final : public StreamWriter {
 public:
  explicit JsonWriter(const WriterSettings& settings)
      : StreamWriter(settings), specificity_(settings.specificity) {}

  bool NeedsReport() const override { return true; }

  void Format(const DesignOutcome& outcome, std::string& out) const override {
    AppendDesignJson(outcome, specificity_, out);
    out += '\n';
  }

 private:
  bool specificity_;
};

}  // namespace

extern const OutputFormat JsonFormat{
    "json", ".json .jsonl", "JSON Lines: one object per design with the report, colours and cells",
    false, MakeWriter<JsonWriter>};

}  // namespace loopwright
