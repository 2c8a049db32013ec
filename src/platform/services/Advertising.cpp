/*
 * Keeps the one pointer behind the service the game asks for, with a null service to fall back on,
 * and turns results into words and back.
 */
#include "platform/services/Advertising.h"

#include "platform/services/NullAdvertising.h"

namespace tp {
namespace {

Advertising* g_installed = nullptr;

} // namespace

const char* adResultName(AdResult result) {
    switch (result) {
    case AdResult::Failed:
        return "failed";
    case AdResult::Skipped:
        return "skipped";
    case AdResult::Finished:
        return "finished";
    }
    return "failed";
}

bool parseAdResult(const std::string& word, AdResult& out) {
    // Compares with adResultName, so both directions share one word list; out stays untouched when
    // nothing matches.
    for (AdResult r : {AdResult::Failed, AdResult::Skipped, AdResult::Finished})
        if (word == adResultName(r)) return out = r, true;
    return false;
}

Advertising& Advertising::current() {
    static NullAdvertising none;
    return g_installed ? *g_installed : none;
}

void Advertising::install(Advertising* service) {
    g_installed = service;
}

} // namespace tp
