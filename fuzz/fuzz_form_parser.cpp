// The server's form parser: every request body a client may send.
#include "FormParser.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto form = tp::hs::Form::parse(body, error);
    FUZZ_CHECK(form.has_value() == error.empty());
    if (form) {
        for (const char* name : {"player_uid", "score", "recent_score", "player_display_name"}) {
            const auto v = form->get(name);
            FUZZ_CHECK(!v || v->size() <= body.size()); // decoding never grows a value
        }
    }
    return 0;
}
