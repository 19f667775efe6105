#pragma once

#include <pybind11/pybind11.h>

#include <vector>

#include "batch/record_design.h"

namespace loopwright::python {

/// One design as the Python module shows it: an immutable value. Its report is rendered the
/// first time it is asked for, so that designs nobody reads the report of cost nothing more.
class DesignValue {
 public:
  /// Takes the name, the design and the cross-reactivity out of a designed record's outcome.
  DesignValue(DesignOutcome& outcome, bool with_specificity);

  const std::string& Name() const { return outcome_.name; }
  const DesignResult& Result() const { return outcome_.design; }
  /// Whether the cross-reactivity check was run.
  bool HasSpecificity() const { return with_specificity_; }
  const std::vector<CrossReactivity>& Specificity() const { return outcome_.cross_reactivity; }
  /// The outcome as the table formats read it; its report may not be rendered yet.
  const DesignOutcome& Outcome() const { return outcome_; }
  /// The outcome with its report rendered, as the JSON format reads it.
  const DesignOutcome& Rendered() const;

  friend bool operator==(const DesignValue& a, const DesignValue& b);

 private:
  mutable DesignOutcome outcome_;
  mutable bool rendered_ = false;
  bool with_specificity_;
};

/// Design, ForwardSearch, ForwardSearchOutcome and CrossReactivity.
void BindDesign(pybind11::module_& module);

}  // namespace loopwright::python
