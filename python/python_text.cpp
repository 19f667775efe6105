#include "python/python_text.h"

#include <algorithm>

namespace loopwright::python {

namespace {

bool IsAscii(std::string_view utf8) {
  return std::all_of(utf8.begin(), utf8.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

pybind11::str ToPython(TextView text) {
  // Sequences, Tm texts and names are ASCII: their letters are copied straight into a
  // one-byte string, without a UTF-8 round trip.
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
    PyObject* str = PyUnicode_New(static_cast<Py_ssize_t>(text.size()), 0x7F);
    if (str == nullptr) throw pybind11::error_already_set();
    std::copy(text.begin(), text.end(), PyUnicode_1BYTE_DATA(str));
    return pybind11::reinterpret_steal<pybind11::str>(str);
  }
  return ToPython(ToUtf8(text));
}

pybind11::str ToPython(std::string_view utf8) {
  // Malformed bytes, which the engine's texts never hold, are shown as U+FFFD.
  PyObject* str =
      PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace");
  if (str == nullptr) throw pybind11::error_already_set();
  return pybind11::reinterpret_steal<pybind11::str>(str);
}

TextView ToText(std::string_view utf8, Text& storage) {
  if (IsAscii(utf8)) {
    storage.assign(utf8.begin(), utf8.end());
  } else {
    storage = FromUtf8(utf8);
  }
  return storage;
}

std::string_view Utf8Of(pybind11::handle str) {
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(str.ptr(), &size);
  if (utf8 == nullptr) throw pybind11::error_already_set();
  return {utf8, static_cast<std::size_t>(size)};
}

}  // namespace loopwright::python
