// Test helpers: the kind and the exact message of an error, checked together.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ConverterErrors.h"

namespace kor {

// Runs `statement` and gives the message of the ErrorType it raises; fails the test when it
// raises nothing (giving "<nothing raised>") or another kind (giving "<another kind>").
template <typename ErrorType, typename Statement>
std::string MessageOf(Statement statement) {
  try {
    statement();
  } catch (const ErrorType& error) {
    return error.Message();
  } catch (const std::exception& other) {
    ADD_FAILURE() << "raised another kind: " << other.what();
    return "<another kind>";
  }
  ADD_FAILURE() << "raised nothing";
  return "<nothing raised>";
}

}  // namespace kor
