/*
 * Turns the stunt lists of the park file into plain structs, checking values on the way.
 * readStuntLayout walks the lists one after another, and props with a heading go through
 * groundPose, which needs the already loaded park for its bounds and pond tests. A mistake is
 * reported on the field that holds it, and the range checks run only on fields that are present.
 * Entries are appended in file order; the output is not cleared first.
 */
#include "park/world/StuntLayout.h"

#include "park/world/ParkLayout.h"
#include "platform/assets/DataReader.h"

#include <cctype>
#include <cmath>

using tp::DataField;

namespace {

// A prop stands on the park's ground: inside it, out of the pond, at most 5 m up.
StuntPose groundPose(const DataField& f, const ParkLayout& park) {
    StuntPose p;
    p.line = f.line();
    const DataField pos = f["pos"];
    p.position = pos.vec3();
    // One NaN or infinite component makes the sum non-finite. Without that test a NaN height would
    // pass, since both of its comparisons are false.
    if (pos.present()) {
        const glm::vec2 g(p.position.x, p.position.z);
        if (!std::isfinite(p.position.x + p.position.y + p.position.z) || !park.insidePark(g, 1.0f))
            pos.fail("lies outside the park");
        else if (park.inPond(g, 1.0f))
            pos.fail("lies in the pond");
        else if (p.position.y < 0.0f || p.position.y > 5.0f)
            pos.fail("height must lie in 0..5");
    }
    const DataField yaw = f["yaw"];
    p.yaw = float(yaw.number(0.0));
    if (yaw.present()) yaw.requireRange(p.yaw, -360.0, 360.0);
    return p;
}

// The fallback itself is not checked. A ring size of 12 is tested against 1.5..10, while a missing
// one simply gives 3.2.
double optionalIn(const DataField& f, double fallback, double lo, double hi) {
    const double v = f.number(fallback);
    if (f.present()) f.requireRange(v, lo, hi);
    return v;
}

// The name goes into a saved key: nothing but letters, digits and underscores.
bool plainName(const std::string& s) {
    if (s.empty() || s.size() > 40) return false;
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

ParkSeesaw seesaw(const DataField& f, const ParkLayout& park) {
    ParkSeesaw s;
    s.pose = groundPose(f, park);
    const DataField rider = f["rider"];
    s.rider = rider.string("jongen");
    if (rider.present()) rider.requireOneOf(s.rider, {"jongen", "meisje", "none"});
    s.power = int(optionalIn(f["power"], 1000, 0, 100000));
    s.powerVertical = int(optionalIn(f["power_vertical"], 1000, 0, 100000));
    return s;
}

ParkCapsule capsule(const DataField& f, const ParkLayout& park) {
    ParkCapsule c;
    c.pose = groundPose(f, park);
    const DataField hat = f["hat"];
    c.hat = hat.integer(-1);
    // Leaves before the range check, which the -1 for "no hat" would fail; hat_name is then not
    // read and hatName stays empty.
    if (!hat.present()) return c;
    hat.requireRange(c.hat, 0, 63);
    const DataField name = f["hat_name"];
    c.hatName = name.string();
    if (name.present() && !plainName(c.hatName))
        name.fail("must be 1 to 40 letters, digits or underscores");
    return c;
}

} // namespace

void readStuntLayout(const DataField& root, const ParkLayout& park, StuntLayout& out) {
    for (const DataField& f : root["seesaws"].list(false)) out.seesaws.push_back(seesaw(f, park));
    for (const DataField& f : root["jumppads"].list(false)) out.jumpPads.push_back(groundPose(f, park));
    for (const DataField& f : root["rings"].list(false)) {
        ParkRing r;
        r.pose = groundPose(f, park);
        r.size = float(optionalIn(f["size"], 3.2, 1.5, 10.0));
        out.rings.push_back(r);
    }
    for (const DataField& f : root["stunts"].list(false)) {
        ParkStunt s;
        s.pose = groundPose(f, park);
        s.score = int(optionalIn(f["score"], 125, 0, 100000));
        s.width = float(optionalIn(f["width"], 4.0, 1.0, 20.0));
        out.stunts.push_back(s);
    }
    for (const DataField& f : root["capsules"].list(false)) out.capsules.push_back(capsule(f, park));
    for (const DataField& f : root["targets"].list(false)) {
        // Targets may hang up to 50 m high and may lie over the pond, so groundPose does not fit
        // them.
        const DataField pos = f["pos"];
        const glm::vec3 p = pos.vec3();
        if (pos.present() && (!std::isfinite(p.x + p.y + p.z) || !park.insidePark({p.x, p.z}) || p.y < 0.0f ||
                              p.y > 50.0f))
            pos.fail("lies outside the park");
        out.targets.push_back(p);
    }
}
