#include "python/record_designs.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "batch/mirna_sequence.h"
#include "batch/record_design.h"
#include "python/design_value.h"
#include "python/python_text.h"
#include "python/reference.h"
#include "python/structure_checks.h"

namespace py = pybind11;

namespace loopwright::python {

namespace {

/// What a name's refusal says when there is no reference set to look it up in.
constexpr char MissingNamesHint[] = "pass reference=loopwright.Reference.load(PATH)";
/// From this length on, design() lets other Python threads run while it designs; below it,
/// releasing and taking back the interpreter lock would cost more than the design.
constexpr std::size_t ReleaseFromLength = 256;

/// A class of the package's pure-Python part.
py::object ErrorsClass(const char* name) {
  static const py::handle errors = py::module_::import("loopwright._errors").release();
  return errors.attr(name);
}

py::object RunTimeErrorOf(const RunTimeError& error, const std::string& message) {
  return ErrorsClass("RunTimeError")(message, error.Number(), error.Description());
}

/// The exception a record's refusal or run-time error raises.
py::object ErrorOf(const DesignOutcome& outcome, const std::string& message) {
  if (outcome.run_time_error) return RunTimeErrorOf(*outcome.run_time_error, message);
  return py::reinterpret_borrow<py::object>(PyExc_ValueError)(message);
}

void SetError(const py::object& exception) {
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
}

[[noreturn]] void Raise(const py::object& exception) {
  SetError(exception);
  throw py::error_already_set();
}

/// The settings of designs with or without a reference set of the caller's.
RecordDesignSettings SettingsFor(const Reference* reference, std::string species) {
  RecordDesignSettings settings;
  settings.species = std::move(species);
  settings.missing_names_hint = MissingNamesHint;
  if (reference != nullptr) settings.names = settings.specificity = &reference->set;
  return settings;
}

py::object DesignOne(std::string sequence, std::optional<std::string> name,
                     const Reference* reference, std::string species,
                     const StructureArguments& structure_arguments) {
  RecordDesignSettings settings = SettingsFor(reference, std::move(species));
  const std::shared_ptr<const DesignStructureChecker> checker =
      StructureCheckerFor(structure_arguments);
  settings.structures = checker.get();
  if (reference == nullptr && LooksLikeMirnaName(sequence)) settings.names = DefaultNames();
  const SequenceRecord record{name.value_or(std::string()), {}, std::move(sequence)};
  // Kept from call to call, so that designing reuses its storage as a batch's outcomes do.
  thread_local DesignOutcome outcome;
  if (record.text.size() >= ReleaseFromLength) {
    py::gil_scoped_release unlocked;
    DesignRecord(record, settings, outcome);
  } else {
    DesignRecord(record, settings, outcome);
  }
  if (!outcome.error.empty()) Raise(ErrorOf(outcome, outcome.error));
  return py::cast(std::make_unique<DesignValue>(outcome, reference != nullptr));
}

/// design() with its whole signature, dispatched by pybind11.
py::object& DesignWithAllArguments() {
  static auto* function = new py::object;  // never destroyed: the interpreter outlives it
  return *function;
}

/// design(): the common call, a sequence alone, skips pybind11's dispatch of the eleven
/// arguments, which took about as long as the design itself; any other call goes through it.
PyObject* DesignFunction(PyObject*, PyObject* const* arguments, Py_ssize_t count,
                         PyObject* keywords) {
  if (count != 1 || keywords != nullptr || !PyUnicode_Check(arguments[0])) {
    return PyObject_Vectorcall(DesignWithAllArguments().ptr(), arguments, count, keywords);
  }
  try {
    return DesignOne(std::string(Utf8Of(arguments[0])), std::nullopt, nullptr, "hsa", {})
        .release()
        .ptr();
  } catch (...) {
    SetPythonError();
  }
  return nullptr;
}

PyMethodDef DesignDefinition = {
    "design", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&DesignFunction)),
    METH_FASTCALL | METH_KEYWORDS,
    "design(sequence, /, *, name=None, reference=None, species='hsa', structures=False, "
    "monovalent=None, divalent=None, dntp=None, oligo_nm=None, structure_temperature=None, "
    "structure_warning=None)\n--\n\nDesigns the assay of one microRNA."};

/// Designs design_many's records chunk by chunk: reads a chunk's records, designs them on
/// all cores with the interpreter lock released, and gives back each one's design or error.
/// A chunk is designed in the background while the one before it becomes Python objects, so
/// the interpreter's share of the work overlaps the designs.
class Batch {
 public:
  Batch(const py::object& reference, std::string species, std::optional<long> threads,
        const StructureArguments& structure_arguments)
      : reference_(reference), checker_(StructureCheckerFor(structure_arguments)) {
    if (!reference.is_none() && !py::isinstance<Reference>(reference)) {
      throw py::type_error("reference must be a loopwright.Reference or None, not " +
                           std::string(py::repr(reference)));
    }
    if (threads && *threads < 1) throw py::value_error("threads must be 1 or more");
    settings_ = SettingsFor(reference.is_none() ? nullptr : &reference.cast<const Reference&>(),
                            std::move(species));
    // All cores design although the interpreter's thread works meanwhile: on two cores
    // 1,000,000 designs took 1.75 s so, 2.1 s with one core left to the interpreter.
    if (threads) settings_.threads = static_cast<unsigned>(*threads);
    settings_.structures = checker_.get();
  }

  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  /// Starts designing a chunk whose first record has the given index, and gives back the
  /// designs of the chunk started before it (none at the first): a Design for each designed
  /// record, a DesignError for each other, and how many of those, in input order.
  py::tuple Design(const py::list& chunk, std::size_t first_index) {
    Chunk& next = chunks_[next_];
    Read(chunk, first_index, next);
    Wait();  // the settings are the designing thread's until it ends
    if (settings_.names == nullptr && reference_.is_none() &&
        std::any_of(next.records.begin(), next.records.end(),
                    [](const SequenceRecord& record) { return LooksLikeMirnaName(record.text); })) {
      settings_.names = DefaultNames();
    }
    designing_ = std::jthread([this, &next] {
      try {
        next.outcomes.resize(std::max(next.outcomes.size(), next.records.size()));
        DesignRecords(next.records, settings_,
                      std::span(next.outcomes.data(), next.records.size()));
      } catch (...) {
        failure_ = std::current_exception();
      }
    });
    next_ = 1 - next_;
    return Results(chunks_[next_]);
  }

  /// The designs of the last chunk started.
  py::tuple Finish() {
    Wait();
    return Results(chunks_[1 - next_]);
  }

 private:
  struct Chunk {
    std::vector<SequenceRecord> records;
    std::vector<DesignOutcome> outcomes;
    std::size_t first_index = 0;
    bool designed = false;
  };

  /// Waits for the chunk being designed, letting other Python threads run meanwhile.
  void Wait() {
    if (!designing_.joinable()) return;
    {
      py::gil_scoped_release unlocked;
      designing_.join();
    }
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    chunks_[1 - next_].designed = true;
  }

  py::tuple Results(Chunk& chunk) {
    if (!chunk.designed) return py::make_tuple(py::list(), 0);
    chunk.designed = false;
    const std::size_t count = chunk.records.size();
    py::list results(count);
    std::size_t failed = 0;
    for (std::size_t i = 0; i < count; ++i) {
      DesignOutcome& outcome = chunk.outcomes[i];
      if (outcome.error.empty()) {
        results[i] =
            py::cast(std::make_unique<DesignValue>(outcome, settings_.specificity != nullptr));
        continue;
      }
      ++failed;
      const SequenceRecord& record = chunk.records[i];
      const std::size_t index = chunk.first_index + i;
      const std::string message = "record " + std::to_string(index) +
                                  (record.name.empty() ? "" : " (" + record.name + ")") + ": " +
                                  outcome.error;
      const py::object error = ErrorOf(outcome, message);
      error.attr("index") = index;
      results[i] = ErrorsClass("DesignError")(
          index, record.name.empty() ? py::object(py::none()) : py::object(py::str(record.name)),
          record.text, error);
    }
    return py::make_tuple(std::move(results), failed);
  }

  /// A record is a sequence or a name, or a (name, sequence) pair.
  static void Read(const py::list& chunk, std::size_t first_index, Chunk& into) {
    into.first_index = first_index;
    std::vector<SequenceRecord>& records = into.records;
    records.resize(chunk.size());
    // Texts are assigned, so that each record's storage is reused from chunk to chunk.
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      const py::handle item = PyList_GET_ITEM(chunk.ptr(), static_cast<Py_ssize_t>(i));
      SequenceRecord& record = records[i];
      record.name.clear();
      if (PyUnicode_Check(item.ptr())) {
        record.text.assign(Utf8Of(item));
        continue;
      }
      if (PyTuple_Check(item.ptr()) && PyTuple_GET_SIZE(item.ptr()) == 2) {
        const py::handle name = PyTuple_GET_ITEM(item.ptr(), 0);
        const py::handle text = PyTuple_GET_ITEM(item.ptr(), 1);
        if (PyUnicode_Check(text.ptr()) && (name.is_none() || PyUnicode_Check(name.ptr()))) {
          if (!name.is_none()) record.name.assign(Utf8Of(name));
          record.text.assign(Utf8Of(text));
          continue;
        }
      }
      throw py::type_error("record " + std::to_string(first_index + i) +
                           ": expected a sequence or a (name, sequence) pair of str, not " +
                           std::string(py::repr(item)));
    }
  }

  py::object reference_;  ///< kept alive while its set is in use
  std::shared_ptr<const DesignStructureChecker> checker_;
  RecordDesignSettings settings_;
  Chunk chunks_[2];
  std::size_t next_ = 0;        ///< the chunk the next records go into
  std::exception_ptr failure_;  ///< what ended the designing thread early, if anything
  std::jthread designing_;      ///< last member: joined before the rest goes
};

}  // namespace

void SetPythonError() {
  try {
    throw;
  } catch (py::error_already_set& error) {
    error.restore();
  } catch (const RunTimeError& error) {
    SetError(RunTimeErrorOf(error, Describe(error)));
  } catch (const py::builtin_exception& error) {
    error.set_error();
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  }
}

void BindRecordDesigns(py::module_& module) {
  module.def(
      "design",
      [](std::string sequence, std::optional<std::string> name, const Reference* reference,
         std::string species, bool structures, std::optional<double> monovalent,
         std::optional<double> divalent, std::optional<double> dntp, std::optional<double> oligo_nm,
         std::optional<double> structure_temperature, std::optional<double> structure_warning) {
        return DesignOne(std::move(sequence), std::move(name), reference, std::move(species),
                         {structures, monovalent, divalent, dntp, oligo_nm, structure_temperature,
                          structure_warning});
      },
      py::arg("sequence"), py::pos_only(), py::kw_only(), py::arg("name") = py::none(),
      py::arg("reference") = py::none(), py::arg("species") = "hsa", py::arg("structures") = false,
      py::arg("monovalent") = py::none(), py::arg("divalent") = py::none(),
      py::arg("dntp") = py::none(), py::arg("oligo_nm") = py::none(),
      py::arg("structure_temperature") = py::none(), py::arg("structure_warning") = py::none());
  // The module's design is the quick one, which passes every other call to this.
  DesignWithAllArguments() = module.attr("design");
  module.add_object("design",
                    py::reinterpret_steal<py::object>(PyCFunction_NewEx(
                        &DesignDefinition, module.ptr(), module.attr("__name__").ptr())),
                    /*overwrite=*/true);

  py::class_<Batch>(module, "Batch")
      .def(
          py::init([](const py::object& reference, std::string species, std::optional<long> threads,
                      bool structures, std::optional<double> monovalent,
                      std::optional<double> divalent, std::optional<double> dntp,
                      std::optional<double> oligo_nm, std::optional<double> structure_temperature,
                      std::optional<double> structure_warning) {
            return std::make_unique<Batch>(
                reference, std::move(species), threads,
                StructureArguments{structures, monovalent, divalent, dntp, oligo_nm,
                                   structure_temperature, structure_warning});
          }),
          py::arg("reference"), py::arg("species"), py::arg("threads"), py::arg("structures"),
          py::arg("monovalent"), py::arg("divalent"), py::arg("dntp"), py::arg("oligo_nm"),
          py::arg("structure_temperature"), py::arg("structure_warning"))
      .def("design", &Batch::Design, py::arg("chunk"), py::arg("first_index"))
      .def("finish", &Batch::Finish);
}

}  // namespace loopwright::python
