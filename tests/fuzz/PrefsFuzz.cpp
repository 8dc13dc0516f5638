// Any bytes as the prefs file. A foreign store is refused whole, with one line; a store that is
// read is written back by a save unchanged (nothing lost on the way).

#include "FuzzCheck.h"

#include "engine/core/PrefsFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PrefsValues values;
    std::string why;
    if (!engine::ParsePrefs(std::string_view(reinterpret_cast<const char*>(data), size), values, why)) {
        FUZZ_CHECK(values.empty());
        FUZZ_CHECK(!why.empty() && why.find_first_of("\r\n") == std::string::npos);
        return 0;
    }
    engine::PrefsValues reread;
    FUZZ_CHECK(engine::ParsePrefs(engine::FormatPrefs(values), reread, why));
    FUZZ_CHECK(reread == values);
    return 0;
}
