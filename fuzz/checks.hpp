// What the fuzz targets hold every result to, whatever the input: a failure
// is one clear line for the user, and a result is the text its processor
// promises. A violation aborts, so the fuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "report/processor.hpp"

namespace kelm::fuzz {

// The input bytes as UTF-8 text, decoded as the command line decodes them;
// none when they are not UTF-8, which the tool rejects before any processor.
std::optional<std::u32string> decodedInput(std::string_view bytes);

// The bytes the fuzzer hands over, as a view.
std::string_view bytesOf(const std::uint8_t* data, std::size_t size);

// Aborts with the reason unless `holds`.
void require(bool holds, std::string_view what);

// A failure is one non-empty line; a result begins with one of the two
// beginnings (the second may be empty: then there is only one).
void requireReport(const ReportResult& result, std::string_view beginning, std::string_view otherBeginning = {});

}  // namespace kelm::fuzz
