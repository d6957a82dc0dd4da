#pragma once
// Small helpers shared by the configuration tests.

#include <gtest/gtest.h>

#include <string>

#include "core/foundation/Json.h"

namespace corvane::testing {

template <class T>
T decodeText(const std::string& text) {
  return decodeJson<T>(parseJson(text));
}

// The description of the decoding error, or "" when decoding succeeds.
template <class T>
std::string decodeErrorText(const std::string& text) {
  try {
    decodeText<T>(text);
  } catch (const DecodingError& e) {
    return e.description().empty() ? "<error>" : e.description();
  }
  return "";
}

template <class T>
T roundTrip(const T& value) {
  return decodeJson<T>(parseJson(dumpFile(toJson(value))));
}

}  // namespace corvane::testing
