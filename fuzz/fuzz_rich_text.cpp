// Rich text as the labels get it: table names and any markup, up to the size of a whole reply.
#include "FuzzCheck.h"
#include "platform/ui/RichText.h"

#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kReplyCap = 1 << 20;
    const std::string_view markup(reinterpret_cast<const char*>(data), size < kReplyCap ? size : kReplyCap);
    static std::vector<tp::TextRun> runs;
    tp::RichText::parse(markup, 24.0f, glm::vec4(1.0f), runs);
    std::size_t shown = 0;
    for (const auto& run : runs) shown += run.text.size();
    FUZZ_CHECK(shown <= markup.size()); // markup never adds text
    FUZZ_CHECK(tp::RichText::plain(markup).size() <= markup.size());
    glm::vec4 colour;
    tp::RichText::parseColor(markup.substr(0, 64), colour);
    return 0;
}
