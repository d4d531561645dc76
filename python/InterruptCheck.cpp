/*
 * Builds the stop check that runs Python's signal handlers between blocks, on the main thread
 * only, and raises whatever error they leave pending.
 */
#include "InterruptCheck.h"

#include <pybind11/pybind11.h>

namespace kor::python {

namespace py = pybind11;

namespace {

bool OnMainThread() {
  const py::object mainThread = py::module_::import("threading").attr("main_thread")();
  // Compares the main thread's ident with the calling thread's. The result is fixed when the check
  // is made.
  return mainThread.attr("ident").cast<unsigned long>() == PyThread_get_thread_ident();
}

}  // namespace

InterruptCheck::InterruptCheck() : mainThread_(OnMainThread()), check_(&Look, this) {}

bool InterruptCheck::Look(void* context) {
  if (!static_cast<InterruptCheck*>(context)->mainThread_) return false;
  const py::gil_scoped_acquire locked;
  // The error a handler raised stays pending in this thread for RaisePendingInterrupt.
  return PyErr_CheckSignals() != 0;
}

void RaisePendingInterrupt() {
  // A stop with no handler error pending still surfaces as KeyboardInterrupt.
  if (PyErr_Occurred() == nullptr) PyErr_SetNone(PyExc_KeyboardInterrupt);
  throw py::error_already_set();
}

}  // namespace kor::python
