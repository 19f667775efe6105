#include "python/record_designs.h"

#include <pybind11/stl.h>
#include <sched.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "batch/design_stream.h"
#include "batch/mirna_sequence.h"
#include "python/design_value.h"
#include "python/python_text.h"
#include "python/reference.h"
#include "python/structure_checks.h"
#include "python/table_writer.h"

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

/// The (name, str) of a record that is not a str: bytes, a Biopython Seq or SeqRecord, or a
/// pair of such; TypeError, naming `index`, for anything else.
std::pair<std::optional<std::string>, std::string> RecordOf(py::handle item,
                                                            const py::object& index) {
  static const py::handle read =
      py::module_::import("loopwright._records").attr("record").cast<py::object>().release();
  const auto read_back = read(item, index).cast<py::tuple>();
  const py::object name = read_back[0];
  return {name.is_none() ? std::nullopt : std::optional(name.cast<std::string>()),
          read_back[1].cast<std::string>()};
}

/// How many processors this process may run on: no more designing threads than that, since
/// more only take turns and slow each other down.
unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return std::thread::hardware_concurrency();
  return static_cast<unsigned>(CPU_COUNT(&set));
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

py::object DesignOne(std::string sequence, const std::optional<std::string>& name,
                     const Reference* reference, std::string species,
                     const StructureArguments& structure_arguments) {
  RecordDesignSettings settings = SettingsFor(reference, std::move(species));
  const std::shared_ptr<const DesignStructureChecker> checker =
      StructureCheckerFor(structure_arguments);
  settings.structures = checker.get();
  if (reference == nullptr && LooksLikeMirnaName(sequence)) {
    settings.names = DefaultReferences().Get();
  }
  const SequenceRecord record{name.value_or(std::string()), {}, std::move(sequence)};
  // Kept from call to call, so that designing reuses its storage as a batch's outcomes do.
  thread_local DesignOutcome outcome;
  if (record.text.size() >= ReleaseFromLength) {
    py::gil_scoped_release unlocked;
    DesignRecord(record, settings, outcome);
  } else {
    DesignRecord(record, settings, outcome);
  }
  if (outcome.refusal) Raise(ExceptionOf(*outcome.refusal, outcome.refusal->message));
  return py::cast(std::make_unique<DesignValue>(outcome, reference != nullptr));
}

/// design() with its whole signature, dispatched by pybind11.
py::object& DesignWithAllArguments() {
  static auto* function = new py::object;  // never destroyed: the interpreter outlives it
  return *function;
}

/// design(): the common call, a sequence alone, skips pybind11's dispatch of the arguments,
/// which took about as long as the design itself; any other call goes through it.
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
    "structure_warning=None, rt_monovalent=None, rt_divalent=None, rt_dntp=None, "
    "rt_primer_nm=None, rt_temperature=None, pcr_monovalent=None, pcr_divalent=None, "
    "pcr_dntp=None, pcr_primer_nm=None, pcr_temperature=None, product_threshold=None, "
    "efficiency_threshold=None)\n--\n\nDesigns the assay of one microRNA."};

/// design_many's designs: pulls records from a Python iterator into the batching core's
/// chunks, as many as are free, and gives back one designed chunk per call, in input order.
/// The core designs the chunks ahead on its own threads while the interpreter turns one into
/// Python objects. An input that fails, or a record of the wrong type, ends the input: the
/// designs of every record before it come first, then its exception.
class Designs {
 public:
  Designs(py::iterator records, const py::object& reference, std::string species,
          std::optional<long> threads, const StructureArguments& structure_arguments)
      : records_(std::move(records)),
        reference_(reference),
        checker_(StructureCheckerFor(structure_arguments)),
        threads_(Threads(threads)),
        stream_(std::make_unique<DesignStream>(DesignStream::FinishDesign(), threads_)) {
    if (!reference.is_none() && !py::isinstance<Reference>(reference)) {
      throw py::type_error("reference must be a loopwright.Reference or None, not " +
                           std::string(py::repr(reference)));
    }
    RecordDesignSettings& settings = stream_->Settings();
    settings = SettingsFor(reference.is_none() ? nullptr : &reference.cast<const Reference&>(),
                           std::move(species));
    settings.structures = checker_.get();
  }

  Designs(const Designs&) = delete;
  Designs& operator=(const Designs&) = delete;

  // Releasing the interpreter lock throws only where the thread does not hold it, and a
  // destructor of a Python object's always holds it.
  ~Designs() {  // NOLINT(bugprone-exception-escape)
    // The designing threads finish their chunks while other Python threads run.
    py::gil_scoped_release unlocked;
    stream_.reset();
  }

  /// The next chunk's designs: a Design for each designed record, a DesignError for each
  /// other, and how many of those. StopIteration after the last, or the input's exception.
  py::tuple Next() {
    DesignStream::Chunk* chunk = NextChunk();
    if (chunk == nullptr) throw py::stop_iteration();
    py::tuple results = Results(*chunk);
    stream_->Release(*chunk);
    return results;
  }

  /// From now on, each design is formatted as its line of a `format` table (TableLayoutOf) on
  /// the designing threads, as loopwright-cli formats, for NextLines; before any chunk is
  /// taken. The table's header.
  py::bytes FormatAs(const std::string& format) {
    if (started_) throw py::value_error("designs already taken cannot be formatted");
    const TableLayout layout = TableLayoutOf(format, checker_ != nullptr, !reference_.is_none());
    RecordDesignSettings settings = std::move(stream_->Settings());
    stream_ = std::make_unique<DesignStream>(
        [layout](DesignOutcome& outcome) {
          outcome.formatted.clear();
          AppendTableRow(layout, outcome, outcome.formatted);
        },
        threads_);
    stream_->Settings() = std::move(settings);
    std::string header;
    AppendTableHeader(layout, header);
    return {header.data(), header.size()};
  }

  /// The next chunk's lines after FormatAs: (the designs' lines, how many records the chunk
  /// held, the exception of its first refused record or None). When `stop_at_refusal`, the
  /// lines stop before that record; otherwise refused records are left out. None after the
  /// last chunk; the input's exception after the designs before it.
  py::object NextLines(bool stop_at_refusal) {
    DesignStream::Chunk* chunk = NextChunk();
    if (chunk == nullptr) return py::none();
    lines_.clear();
    py::object refusal = py::none();
    for (std::size_t i = 0; i < chunk->Count(); ++i) {
      const DesignOutcome& outcome = chunk->Outcome(i);
      if (!outcome.refusal) {
        lines_ += outcome.formatted;
      } else if (stop_at_refusal) {
        refusal = ExceptionAt(*chunk, i);
        break;
      }
    }
    const std::size_t count = chunk->Count();
    stream_->Release(*chunk);
    return py::make_tuple(py::bytes(lines_.data(), lines_.size()), count, std::move(refusal));
  }

 private:
  static unsigned Threads(std::optional<long> threads) {
    if (threads && *threads < 1) throw py::value_error("threads must be 1 or more");
    // All usable processors design although the interpreter's thread works meanwhile: on two
    // cores 1,000,000 designs took 1.75 s so, 2.1 s with one core left to the interpreter.
    const unsigned usable = std::max(1u, UsableProcessors());
    return threads ? static_cast<unsigned>(std::min<long>(*threads, usable)) : usable;
  }

  /// Fills every free chunk from the input, until the input ends or fails.
  void Feed() {
    while (!input_done_) {
      DesignStream::Chunk* chunk = stream_->TryFill();
      if (chunk == nullptr) return;
      try {
        // Items are taken one at a time, so that none is taken before there is room for it.
        while (!chunk->Full()) {
          const auto item = py::reinterpret_steal<py::object>(PyIter_Next(records_.ptr()));
          if (!item) {
            if (PyErr_Occurred()) throw py::error_already_set();
            input_done_ = true;
            break;
          }
          Read(item, chunk->FirstIndex() + chunk->Count(), chunk->Next());
          chunk->Add();
        }
      } catch (...) {
        failure_ = std::current_exception();
        input_done_ = true;
      }
      stream_->Submit(*chunk);
      if (input_done_) stream_->Close();
    }
  }

  /// A record is a sequence or a name, or a (name, sequence) pair. Texts are assigned, so that
  /// each record's storage is reused from chunk to chunk. The default reference set is read
  /// when the first name arrives.
  void Read(py::handle item, std::uint64_t index, SequenceRecord& record) {
    record.name.clear();
    record.refusal.reset();
    if (PyUnicode_Check(item.ptr())) {
      record.text.assign(Utf8Of(item));
    } else if (PyTuple_Check(item.ptr()) && PyTuple_GET_SIZE(item.ptr()) == 2 &&
               PyUnicode_Check(PyTuple_GET_ITEM(item.ptr(), 1)) &&
               (PyTuple_GET_ITEM(item.ptr(), 0) == Py_None ||
                PyUnicode_Check(PyTuple_GET_ITEM(item.ptr(), 0)))) {
      const py::handle name = PyTuple_GET_ITEM(item.ptr(), 0);
      if (!name.is_none()) record.name.assign(Utf8Of(name));
      record.text.assign(Utf8Of(PyTuple_GET_ITEM(item.ptr(), 1)));
    } else {
      auto [name, text] = RecordOf(item, py::int_(index));
      if (name) record.name = std::move(*name);
      record.text = std::move(text);
    }
    RecordDesignSettings& settings = stream_->Settings();
    if (settings.names == nullptr && reference_.is_none() && LooksLikeMirnaName(record.text)) {
      settings.names = DefaultReferences().Get();
    }
  }

  /// The next designed chunk, to be released; null after the last, or the input's exception.
  DesignStream::Chunk* NextChunk() {
    started_ = true;
    Feed();
    if (stream_->InFlight() == 0) {
      if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
      return nullptr;
    }
    py::gil_scoped_release unlocked;
    return stream_->Take();
  }

  /// The exception of the chunk's refused record `i`, its message naming the record.
  static py::object ExceptionAt(DesignStream::Chunk& chunk, std::size_t i) {
    const SequenceRecord& record = chunk.Record(i);
    const Refusal& refusal = *chunk.Outcome(i).refusal;
    const std::uint64_t index = chunk.FirstIndex() + i;
    const std::string message = "record " + std::to_string(index) +
                                (record.name.empty() ? "" : " (" + record.name + ")") + ": " +
                                refusal.message;
    return ExceptionOf(refusal, message, index);
  }

  py::tuple Results(DesignStream::Chunk& chunk) {
    const std::size_t count = chunk.Count();
    const bool with_specificity = !reference_.is_none();
    py::list results(count);
    std::size_t failed = 0;
    for (std::size_t i = 0; i < count; ++i) {
      DesignOutcome& outcome = chunk.Outcome(i);
      if (!outcome.refusal) {
        results[i] = py::cast(std::make_unique<DesignValue>(outcome, with_specificity));
        continue;
      }
      ++failed;
      const SequenceRecord& record = chunk.Record(i);
      results[i] = ErrorsClass("DesignError")(
          chunk.FirstIndex() + i,
          record.name.empty() ? py::object(py::none()) : py::object(py::str(record.name)),
          record.text, ExceptionAt(chunk, i));
    }
    return py::make_tuple(std::move(results), failed);
  }

  py::iterator records_;
  py::object reference_;  ///< kept alive while its set is in use
  std::shared_ptr<const DesignStructureChecker> checker_;
  unsigned threads_;
  bool started_ = false;  ///< whether a chunk has been asked for
  bool input_done_ = false;
  std::exception_ptr failure_;  ///< what ended the input early, raised after its designs
  std::unique_ptr<DesignStream> stream_;
  std::string lines_;  ///< NextLines' lines, kept from chunk to chunk
};

}  // namespace

py::object ExceptionOf(const Refusal& refusal, const std::string& message,
                       std::optional<std::uint64_t> index) {
  const py::object at = index ? py::object(py::int_(*index)) : py::object(py::none());
  if (refusal.kind == RefusalKind::RunTimeError) {
    return ErrorsClass("RunTimeError")(message, refusal.number, refusal.description, at);
  }
  const py::object position =
      refusal.position > 0 ? py::object(py::int_(refusal.position)) : py::object(py::none());
  return ErrorsClass("RefusalError")(message, std::string(KindName(refusal.kind)), position, at);
}

void SetPythonError() {
  try {
    throw;
  } catch (py::error_already_set& error) {
    error.restore();
  } catch (const RefusalError& error) {
    SetError(ExceptionOf(error.Get(), error.what()));
  } catch (const RunTimeError& error) {
    SetError(ExceptionOf(RefusalOf(error), Describe(error)));
  } catch (const py::builtin_exception& error) {
    error.set_error();
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  }
}

void BindRecordDesigns(py::module_& module) {
  // pybind11 passes the exception by value.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const RefusalError&) {
      SetPythonError();
    } catch (const RunTimeError&) {
      SetPythonError();
    }
  });

  module.def(
      "design",
      [](const py::object& sequence, const std::optional<std::string>& name,
         const Reference* reference, std::string species, bool structures,
         const py::kwargs& conditions) {
        auto [own_name, text] = RecordOf(sequence, py::none());
        return DesignOne(std::move(text), name ? name : own_name, reference, std::move(species),
                         StructureArgumentsOf(structures, conditions));
      },
      py::arg("sequence"), py::pos_only(), py::kw_only(), py::arg("name") = py::none(),
      py::arg("reference") = py::none(), py::arg("species") = "hsa", py::arg("structures") = false);
  // The module's design is the quick one, which passes every other call to this.
  DesignWithAllArguments() = module.attr("design");
  module.add_object("design",
                    py::reinterpret_steal<py::object>(PyCFunction_NewEx(
                        &DesignDefinition, module.ptr(), module.attr("__name__").ptr())),
                    /*overwrite=*/true);

  py::class_<Designs>(module, "Designs")
      .def(
          py::init([](const py::iterable& records, const py::object& reference, std::string species,
                      std::optional<long> threads, bool structures, const py::dict& conditions) {
            return std::make_unique<Designs>(py::iter(records), reference, std::move(species),
                                             threads, StructureArgumentsOf(structures, conditions));
          }),
          py::arg("records"), py::arg("reference"), py::arg("species"), py::arg("threads"),
          py::arg("structures"), py::arg("conditions"))
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &Designs::Next)
      .def("format_as", &Designs::FormatAs, py::arg("format"))
      .def("next_lines", &Designs::NextLines, py::arg("stop_at_refusal"));
}

}  // namespace loopwright::python
