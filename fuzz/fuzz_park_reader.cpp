// The park file: anything a modder or a broken download may leave in assets/park.json.
#include "FuzzCheck.h"
#include "park/world/ParkLayout.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ParkLayout park;
    std::string error;
    if (!parseParkLayout(text, "park.json", park, error)) {
        // A refusal always says where: "park.json:LINE: ..." or "park.json: ...".
        FUZZ_CHECK(error.rfind("park.json", 0) == 0);
    }
    return 0;
}
