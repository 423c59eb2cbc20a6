// Fuzz target: the reader of the constructor notation, at the levels where
// it reads differently (0, the prefix variants' 10 and their operands' 11)
// and as a list. Every reading leaves a tail of the text, and the readings
// come with the one that consumes the least text first.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "harness.hpp"
#include "formula/prop_reader.hpp"

namespace {

template <class Value>
void requireShortestFirst(const std::vector<kelm::parse::Reading<Value>>& readings, kelm::parse::Text text) {
  std::size_t least = 0;
  for (const auto& reading : readings) {
    kelm::fuzz::require(reading.rest.size() <= text.size() &&
                            reading.rest.data() == text.data() + (text.size() - reading.rest.size()),
                        "a reading whose rest is not a tail of the text");
    const std::size_t consumed = text.size() - reading.rest.size();
    kelm::fuzz::require(consumed >= least, "readings out of order");
    least = consumed;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelm;
  fuzz::runOnText(fuzz::bytesOf(data, size), [](parse::Text input) {
    for (const int level : {0, 10, 11}) requireShortestFirst(readPrec(level, input), input);
    requireShortestFirst(readList(input), input);
  });
  return 0;
}
