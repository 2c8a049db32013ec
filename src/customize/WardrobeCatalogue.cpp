/*
 * Reads the wardrobe items from JSON text or a file into one list per kind and checks them on the
 * way. readItem checks each entry by itself and against the items already in its list; once all
 * are read without a mistake, checkWhole tests the rules that need complete lists. Mistakes are
 * collected in the DataReader, and reading stops at the first entry that causes one. The caller's
 * catalogue is replaced only when everything passed.
 */
#include "customize/WardrobeCatalogue.h"

#include "platform/assets/DataReader.h"

#include <algorithm>
#include <cctype>

using tp::DataField;

namespace {

constexpr int kHats = 25;
constexpr int kMinPants = 11;
constexpr int kMaxPrice = 1000000;
constexpr size_t kMaxName = 24;

// The index into kGridKinds is also the index into grids; -1 means the kind has no list.
int gridOf(item_Type kind) {
    for (size_t i = 0; i < WardrobeCatalogue::kGridKinds.size(); ++i)
        if (WardrobeCatalogue::kGridKinds[i] == kind) return int(i);
    return -1;
}

bool kindFromWord(std::string_view word, item_Type& out) {
    for (item_Type k : WardrobeCatalogue::kGridKinds)
        if (itemTypeName(k) == word) return out = k, true;
    return false;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Names become parts of saved keys: printable, no key separator, not blank.
bool fitName(const std::string& name) {
    if (name.empty() || name.size() > kMaxName || name.front() == ' ' || name.back() == ' ') return false;
    // Only ASCII from space to tilde passes, so a name with an accented letter in UTF-8 is
    // refused. The length limit above counts bytes.
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~' && c != '_'; });
}

// Adds one entry to the list of its kind. The kind is taken from the file, so entries of different
// kinds may be mixed as long as each kind's own ids stay in order.
void readItem(const DataField& f, int entry, WardrobeCatalogue& cat) {
    WardrobeItemDef d;
    d.line = f.line();
    d.entry = entry;
    const DataField kindField = f["kind"];
    const std::string& word = kindField.string();
    if (kindField.present() && !kindFromWord(word, d.kind))
        kindField.requireOneOf(word, {"shirt", "pants", "facepaint", "hats", "hair", "mustache"});
    const DataField idField = f["id"];
    d.id = idField.integer();
    const DataField nameField = f["name"];
    // Upper case comes before the checks, so "Beanie" and "BEANIE" of one kind count as
    // duplicates.
    d.name = upper(nameField.string());
    if (nameField.present() && !fitName(d.name))
        nameField.fail("must be 1 to 24 printable characters without '_' or outer spaces");
    const DataField priceField = f["price"];
    d.price = priceField.integer();
    if (priceField.present()) priceField.requireRange(d.price, 0, kMaxPrice);
    d.description = f["description"].string();
    d.hidden = f["hidden"].boolean();
    d.owned = f["owned"].boolean();
    for (const DataField& c : f["colors"].list()) d.colors.push_back(c.color());
    const DataField hair = f["changeHair"];
    d.changeHair = hair.integer(0);
    if (hair.present()) hair.requireRange(d.changeHair, 0, 6);
    d.no_hair = f["no_hair"].boolean(false);
    // Without a kind or an id there is no list or place to check the item against.
    if (!kindField.present() || !idField.present()) return;
    const int grid = gridOf(d.kind);
    if (grid < 0) return;
    auto& list = cat.grids[size_t(grid)];
    // Keeps the rule that an item's id is its index in the list, which lets other code index by
    // id. With three shirts read, id 2 is reported as a duplicate and id 5 as "expected id 3".
    if (d.id != int(list.size())) {
        const bool taken = d.id >= 0 && d.id < int(list.size());
        idField.fail(taken ? "duplicate id " + std::to_string(d.id) + " for " + word
                           : "expected id " + std::to_string(list.size()) +
                                 " (ids of a kind run 0, 1, 2, ... in file order)");
        return;
    }
    for (const WardrobeItemDef& other : list)
        if (other.name == d.name) {
            nameField.fail("duplicate name " + d.name + " for " + word + " (line " +
                           std::to_string(other.line) + ")");
            return;
        }
    list.push_back(std::move(d));
}

// The rules the rest of the game builds on, checked once every item is read.
void checkWhole(tp::DataReader& reader, DataField items, const WardrobeCatalogue& cat) {
    // Points the message at the item's own line and builds a field path such as items[4].owned.
    auto fail = [&](const WardrobeItemDef& d, const char* field, const std::string& message) {
        reader.fail(d.line, "items[" + std::to_string(d.entry) + "]." + field, message);
    };
    for (item_Type kind : WardrobeCatalogue::kGridKinds) {
        const auto& list = *cat.items(kind);
        const std::string word(itemTypeName(kind));
        if (list.empty()) {
            reader.fail(items.line(), "items", "no " + word + " items");
            continue;
        }
        // Shirts, pants and hair have no "none" entry to check here; their starting item is id 1
        // and is checked below.
        const bool zeroIsNone =
            kind == item_Type::facepaint || kind == item_Type::hats || kind == item_Type::mustache;
        if (zeroIsNone && !list[0].owned) fail(list[0], "owned", word + " 0 means none and must start owned");
    }
    struct Starter {
        item_Type kind;
        const char* name;
    };
    for (Starter s : {Starter{item_Type::shirt, "SHIRT"}, Starter{item_Type::pants, "SHORT"},
                      Starter{item_Type::hair, "DEFAULT"}}) {
        const auto& list = *cat.items(s.kind);
        const std::string word(itemTypeName(s.kind));
        if (list.empty()) continue; // reported above
        // With a single item there is no id 1 to point at, so the message goes to the last item
        // instead. The size test must come first, as list[1] doesn't exist then.
        if (list.size() < 2 || list[1].name != s.name)
            fail(list.size() < 2 ? list.back() : list[1], "name", word + " 1 must be the starting " + s.name);
        else if (!list[1].owned)
            fail(list[1], "owned", "the starting " + word + " " + s.name + " must start owned");
    }
    const auto& hats = *cat.items(item_Type::hats);
    // An empty list was already reported as having no items, so only a wrong count is reported
    // here.
    if (!hats.empty() && int(hats.size()) != kHats)
        fail(hats.back(), "id", "hats run 0 to 24, found " + std::to_string(hats.size()));
    const auto& pants = *cat.items(item_Type::pants);
    if (!pants.empty() && int(pants.size()) < kMinPants)
        fail(pants.back(), "id", "at least 11 pants are needed, found " + std::to_string(pants.size()));
}

} // namespace

// The pointer refers to this catalogue's own vector, so it must not outlive the catalogue.
const std::vector<WardrobeItemDef>* WardrobeCatalogue::items(item_Type kind) const {
    const int g = gridOf(kind);
    return g < 0 ? nullptr : &grids[size_t(g)];
}

namespace {

bool readCatalogue(tp::DataReader& reader, WardrobeCatalogue& out, std::string& error) {
    // Filled separately and moved to out at the end, so a failed read leaves the caller's
    // catalogue as it was.
    WardrobeCatalogue cat;
    DataField items = reader.root()["items"];
    int entry = 0;
    for (const DataField& f : items.list()) {
        if (!reader.ok()) break;
        readItem(f, entry++, cat);
    }
    if (reader.ok()) checkWhole(reader, items, cat);
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    out = std::move(cat);
    return true;
}

} // namespace

// Takes the content from text; fileName only names the source for the reader.
bool parseWardrobeCatalogue(std::string_view text, const std::string& fileName, WardrobeCatalogue& out,
                            std::string& error) {
    tp::DataReader reader(fileName);
    if (!reader.loadText(text)) {
        error = reader.error();
        return false;
    }
    return readCatalogue(reader, out, error);
}

bool loadWardrobeCatalogue(const std::string& path, WardrobeCatalogue& out, std::string& error) {
    tp::DataReader reader(path);
    if (!reader.loadFile()) {
        error = reader.error();
        return false;
    }
    return readCatalogue(reader, out, error);
}
