// What the fuzz targets share: the input decoded as the tool decodes it and
// run on the large stack, and what every result is held to, whatever the
// input: a failure is one clear line for the user, and a result is the text
// its processor promises. A violation aborts, so the fuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "report/processor.hpp"

namespace kelm::fuzz {

// Runs `work` on the large stack with the bytes decoded as the command line
// decodes them; does nothing for bytes that are not UTF-8, which the tool
// rejects before any processor sees them.
void runOnText(std::string_view bytes, const std::function<void(std::u32string_view)>& work);

// The bytes the fuzzer hands over, as a view.
std::string_view bytesOf(const std::uint8_t* data, std::size_t size);

// Aborts with the reason unless `holds`.
void require(bool holds, std::string_view what);

// A failure is one non-empty line; a result begins with one of the two
// beginnings (the second may be empty: then there is only one).
void requireReport(const ReportResult& result, std::string_view beginning, std::string_view otherBeginning = {});

}  // namespace kelm::fuzz
