// How much memory the test program takes, for checks that an operation stays within its bounds.
#pragma once
#include <functional>

namespace testing {

// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:"); 0 when it cannot be read.
long long procStatusKb(const char* field);

// The most memory the program took while run ran, beyond what it held before, in MB: under
// AddressSanitizer (whose shadow memory and quarantine swell the resident set) the heap bytes
// allocated, counted by the sanitizer's allocation hooks; otherwise the resident set's peak.
long long peakMegabytesOf(const std::function<void()>& run);

} // namespace testing
