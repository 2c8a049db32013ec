/*
 * Answers questions about the device: a lasting id, the language, the platform, the app version
 * and the local time as text. The id is read from a file in the data folder, made anew when
 * missing or malformed, and cached for that folder. The language is taken from environment
 * variables and looked up in a table, with English when nothing matches. format() splits a pattern
 * into runs of equal letters, with maxRun() limiting their length and appendField() writing them.
 * Time comes through DeviceClock, which a test can fix.
 */
#include "platform/storage/Device.h"

#include "platform/core/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sys/random.h>
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace tp {
namespace {

struct LanguageEntry {
    const char* code;
    const char* name;
};

// ISO 639-1 codes (and a few three-letter ones that locales use) by English name.
constexpr LanguageEntry languages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},     {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},   {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},     {"fa", "Persian"},   {"fi", "Finnish"},    {"fo", "Faroese"},
    {"fr", "French"},     {"ga", "Irish"},     {"gl", "Galician"},   {"he", "Hebrew"},
    {"hi", "Hindi"},      {"hr", "Croatian"},  {"hu", "Hungarian"},  {"id", "Indonesian"},
    {"is", "Icelandic"},  {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},
    {"lt", "Lithuanian"}, {"lv", "Latvian"},   {"ms", "Malay"},      {"nb", "Norwegian"},
    {"nl", "Dutch"},      {"nn", "Norwegian"}, {"no", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},    {"sk", "Slovak"},
    {"sl", "Slovenian"},  {"sq", "Albanian"},  {"sr", "Serbian"},    {"sv", "Swedish"},
    {"sw", "Swahili"},    {"th", "Thai"},      {"tl", "Filipino"},   {"fil", "Filipino"},
    {"tr", "Turkish"},    {"uk", "Ukrainian"}, {"ur", "Urdu"},       {"vi", "Vietnamese"},
    {"zh", "Chinese"},    {"cy", "Welsh"},     {"bn", "Bengali"},    {"ta", "Tamil"},
};

// Indexed by tm_mon, so January is 0; the short names are the first three letters of these.
constexpr const char* monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};

// A static inside a function is built on first use, so the version can be set or read even during
// static initialisation.
std::string& appVersionText() {
    static std::string version = "unknown";
    return version;
}

// Accepts exactly what randomHexId() makes: 32 lowercase hex digits. Uppercase digits count as
// malformed.
bool isHexId(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Strips the end only, mainly for the newline uniqueId() writes after the id; a leading space
// stays and makes the id malformed.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string randomHexId() {
    std::array<unsigned char, 16> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        // getrandom may deliver fewer bytes than asked, so the loop goes on from got; an error
        // leaves the rest to the fallback below.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < bytes.size()) {
        std::random_device device;
        // Replaces all sixteen bytes, including those already received.
        for (auto& b : bytes) b = static_cast<unsigned char>(device());
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // High half first, so the byte 0xA7 becomes "a7" and sixteen bytes give 32 digits.
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    return id;
}

// Pads with zeros but never cuts: 7 with two digits gives "07", 2026 with two gives "2026".
void appendNumber(std::string& out, int value, std::size_t minDigits) {
    const std::string digits = std::to_string(value);
    if (digits.size() < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

// Appends the field for a run of `count` copies of `letter`; false when the letter is no token.
bool appendField(std::string& out, const std::tm& t, char letter, std::size_t count) {
    const int year = t.tm_year + 1900;
    const int month = t.tm_mon; // 0-11
    switch (letter) {
    case 'y':
        // For 2005, "y" gives 5, "yy" gives 05 and "yyyy" gives 2005.
        if (count == 1)
            appendNumber(out, year % 100, 1);
        else if (count == 2)
            appendNumber(out, year % 100, 2);
        else
            appendNumber(out, year, count);
        return true;
    case 'M':
        // For September (month 8), "M" gives 9, "MM" 09, "MMM" Sep and "MMMM" September. A month
        // outside 0-11 is written as a number, which keeps the index inside the table.
        if (count >= 3 && month >= 0 && month < 12) {
            const std::string name = monthNames[month];
            out += count == 3 ? name.substr(0, 3) : name;
        } else {
            appendNumber(out, month + 1, count);
        }
        return true;
    case 'd':
        appendNumber(out, t.tm_mday, count);
        return true;
    case 'H':
        appendNumber(out, t.tm_hour, count);
        return true;
    case 'h':
        // On the 12-hour clock both midnight and noon are 12, and 13 becomes 1.
        appendNumber(out, t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12, count);
        return true;
    case 'm':
        appendNumber(out, t.tm_min, count);
        return true;
    case 's':
        appendNumber(out, t.tm_sec, count);
        return true;
    default:
        return false;
    }
}

// Longest run each letter forms a field of; longer runs repeat the field.
std::size_t maxRun(char letter) {
    // With two as the limit, "ddd" is read as "dd" and then "d", so day 5 gives "055".
    if (letter == 'y') return 4;
    if (letter == 'M') return 4;
    return 2;
}

// LANGUAGE may hold a list such as "de:en", of which only the first entry counts; if that is empty
// the other variables are tried in order. An empty result ends up as English in languageNameOf().
std::string firstLocaleSetting() {
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string_view all(list);
        const std::string_view first = all.substr(0, all.find(':'));
        if (!first.empty()) return std::string(first);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

} // namespace

std::string Device::uniqueId() {
    static std::string cachedFolder;
    static std::string cachedId;
    const std::string folder = Files::dataFolder();
    // The cache is tied to its folder, so a change of data folder reads or makes the id belonging
    // to the new one.
    if (!cachedId.empty() && folder == cachedFolder) return cachedId;

    const std::string file = folder + "/device-id";
    std::string text;
    if (Files::readFile(file, text, 4096)) {
        text = trimmed(std::move(text));
        if (isHexId(text)) {
            cachedFolder = folder;
            cachedId = text;
            return cachedId;
        }
        Log::line("Device: the stored device id is malformed; making a new one");
    } else if (Files::exists(file)) {
        // Present but unreadable: never replace what may be the player's identity on the server.
        Log::once("Device: cannot read the device id in " + folder + "; using a temporary one");
        cachedFolder = folder;
        // Cached although it is not saved, so all calls in this run agree while the folder stays
        // the same.
        cachedId = randomHexId();
        return cachedId;
    }
    std::string id = randomHexId();
    // Also replaces a malformed file. If saving fails, the new id is still cached and used for
    // this run.
    if (!Files::createFolder(folder) || !Files::writeFileAtomic(file, id + "\n"))
        Log::once("Device: cannot save the device id in " + folder + "; it will change on the next start");
    cachedFolder = folder;
    cachedId = std::move(id);
    return cachedId;
}

std::string Device::languageName() {
    return languageNameOf(firstLocaleSetting());
}

std::string Device::languageNameOf(std::string_view locale) {
    // Cuts off region, encoding and modifier: "de_AT.UTF-8" becomes "de" and "pt-BR" becomes "pt".
    // Without a separator, end is npos and the whole text is the code.
    const std::size_t end = locale.find_first_of("_.@-");
    const std::string_view code = locale.substr(0, end);
    std::string lower;
    // Lowers ASCII letters by hand, so the result does not depend on the C locale in force.
    for (char c : code) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (const auto& entry : languages)
        if (lower == entry.code) return entry.name;
    // Reached for an empty setting and for "C" or "POSIX", which match no table entry.
    return "English";
}

// Android has to be tested before Linux, because its compilers define __linux__ too.
std::string Device::platformName() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "iOS";
#else
    return "macOS";
#endif
#elif defined(_WIN32)
    return "Windows";
#elif defined(__linux__)
    return "Linux";
#else
    return "Unknown";
#endif
}

void Device::setAppVersion(std::string version) {
    appVersionText() = std::move(version);
}

const std::string& Device::appVersion() {
    return appVersionText();
}

std::string Device::formatNow(std::string_view pattern) {
    const std::time_t t = now();
    std::tm local{};
    localtime_r(&t, &local);
    return format(local, pattern);
}

// For 5 September 2026, 09:07, the pattern "d MMM yyyy 'at' HH:mm" gives "5 Sep 2026 at 09:07".
std::string Device::format(const std::tm& local, std::string_view pattern) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            // '' is a literal quote; otherwise copy up to the closing quote (or the end).
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                out += '\'';
                i += 2;
                continue;
            }
            const std::size_t close = pattern.find('\'', i + 1);
            const std::size_t stop = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, stop - i - 1));
            // With no closing quote this lands one past the end, which the loop condition ends
            // cleanly.
            i = stop + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c && run < maxRun(c)) ++run;
        // A character that is no token, such as a colon or a space, is copied as often as it stood
        // in the run.
        if (!appendField(out, local, c, run)) out.append(run, c);
        i += run;
    }
    return out;
}

std::time_t Device::now() {
    return DeviceClock::now();
}

void Device::setNowForTests(std::optional<std::time_t> fixed) {
    // An empty optional hands time back to the system clock; a test that fixed the time needs this
    // call to undo it.
    if (fixed)
        DeviceClock::set(*fixed);
    else
        DeviceClock::useSystemClock();
}

} // namespace tp
