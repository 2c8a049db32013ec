/*
 * Turns the text of a park layout into a ParkLayout and checks it on the way. parseParkLayout()
 * runs one reader per section over a shared, partly filled park; later sections are checked
 * against what earlier ones stored, first the size and the pond, then barriers and decor. A failed
 * check does not stop the reading: the code goes on with the value it has, and reader.ok() decides
 * at the end whether the layout is accepted. Ground positions are vec2, whose y is the world's z.
 */
#include "park/world/ParkLayout.h"

#include "platform/assets/DataReader.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

using tp::DataField;

namespace {

// Limit per axis for positions that may lie outside the park, such as backdrop trees.
constexpr float kMaxCoordinate = 1000.0f;
// How far a start point keeps from a barrier, a tree trunk or the pond's rim: the character's
// body is about a metre across.
constexpr float kStartClearance = 0.8f;

// Projects p on the line and clamps to the ends: for p = (3, 4) and a segment (0, 0) to (2, 0), t
// is 1.5, clamped to 1, and the distance is 4.12. A segment of no length counts as the point a,
// which avoids dividing by zero.
float distanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

// Lawns are painted over the ground and would cover the pond's hole.
bool lawnReachesPond(const ParkLawn& l, const ParkPond& pond) {
    // Turning the offset back by the yaw makes the lawn an axis-aligned box. A 4 by 20 lawn with
    // yaw 90 and a pond centre 10 further along z gives local (-10, 0) and nearest point (-2, 0),
    // so a distance of 8. Without the turn it would be 0. The rounding of the drawn corners is
    // ignored, so the test is slightly strict.
    const float a = glm::radians(l.yaw);
    const glm::vec2 d = pond.center - l.center;
    // The pond's centre in the lawn's own frame (x across, z along).
    const glm::vec2 local(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
    const glm::vec2 nearest = glm::clamp(local, -l.size * 0.5f, l.size * 0.5f);
    return glm::length(local - nearest) < pond.radius;
}

// For a field without a default. The range is checked only if the field is present, so an absent
// one gets no range message on top. An out-of-range value is still returned, so callers may go on
// computing with it.
double ranged(const DataField& f, double lo, double hi) {
    const double v = f.number();
    if (f.present()) f.requireRange(v, lo, hi);
    return v;
}

// As ranged(), but an absent field yields the fallback, which is not checked against the range
// itself.
double rangedOr(const DataField& f, double fallback, double lo, double hi) {
    const double v = f.number(fallback);
    if (f.present()) f.requireRange(v, lo, hi);
    return v;
}

// Reads a point that must lie in the park, at least margin from the edge. It relies on park.size,
// so readGround() must have run.
glm::vec2 groundPoint(const DataField& f, const ParkLayout& park, float margin = 0.0f) {
    const glm::vec2 p = f.vec2();
    if (f.present() && !park.insidePark(p, margin)) f.fail("lies outside the park");
    return p;
}

glm::vec2 positiveSize(const DataField& f, float hi) {
    const glm::vec2 s = f.vec2();
    if (f.present() && (s.x <= 0.0f || s.y <= 0.0f || s.x > hi || s.y > hi))
        f.fail("both sizes must lie in 0..." + std::to_string(int(hi)));
    return s;
}

// Position and yaw in degrees. The position is only kept within kMaxCoordinate here; callers that
// need a place in the park or on open ground check that themselves.
ParkPose pose(const DataField& f) {
    ParkPose p;
    const DataField pos = f["pos"];
    p.position = pos.vec3();
    if (pos.present() && (std::abs(p.position.x) > kMaxCoordinate || std::abs(p.position.y) > kMaxCoordinate ||
                          std::abs(p.position.z) > kMaxCoordinate || !std::isfinite(p.position.x)))
        pos.fail("lies too far from the park");
    p.yaw = float(rangedOr(f["yaw"], 0.0, -360.0, 360.0));
    return p;
}

// Drops the height: world x and z become x and y, as the ground checks expect.
glm::vec2 flat(const glm::vec3& p) { return {p.x, p.z}; }

void readGround(DataField root, ParkLayout& park) {
    const DataField size = root["size"];
    park.size = size.vec2();
    if (size.present() && (park.size.x < 20.0f || park.size.y < 20.0f || park.size.x > 1000.0f ||
                           park.size.y > 1000.0f))
        size.fail("both sizes must lie in 20..1000");
    park.boundaryHeight = float(rangedOr(root["boundary_height"], 4.0, 1.0, 50.0));
    // The current value of the field is passed as the fallback, so an absent colour keeps the
    // default of ParkLayout.
    park.grassColor = root["grass_color"].color(park.grassColor);
    park.pathColor = root["path_color"].color(park.pathColor);
}

void readSurfaces(DataField root, ParkLayout& park) {
    for (const DataField& f : root["lawns"].list()) {
        ParkLawn l;
        l.center = groundPoint(f["center"], park);
        l.size = positiveSize(f["size"], 1000.0f);
        l.yaw = float(rangedOr(f["yaw"], 0.0, -360.0, 360.0));
        l.color = f["color"].color(l.color);
        // Skipped when the size is absent, since the lawn's extent is then unknown. The message
        // goes to the centre, although a smaller size could solve it too.
        if (f["size"].present() && lawnReachesPond(l, park.pond)) f["center"].fail("the lawn reaches into the pond");
        park.lawns.push_back(l);
    }
    for (const DataField& f : root["paths"].list()) {
        ParkPath p;
        p.width = float(ranged(f["width"], 0.5, 20.0));
        const DataField points = f["points"];
        for (const DataField& q : points.list()) p.points.push_back(groundPoint(q, park));
        if (points.present() && p.points.size() < 2) points.fail("a path needs at least two points");
        // Measured from the centre line, so half the width is added: a pond of radius 5 and a path
        // 2 wide need 6 between them. The message points at the segment's end point, and the break
        // limits it to one per path. With fewer than two points the loop does not run.
        for (size_t i = 0; i + 1 < p.points.size(); ++i)
            if (distanceToSegment(park.pond.center, p.points[i], p.points[i + 1]) < park.pond.radius + p.width * 0.5f) {
                points.list()[i + 1].fail("the path runs into the pond");
                break;
            }
        park.paths.push_back(std::move(p));
    }
}

void readWater(DataField root, ParkLayout& park) {
    const DataField pond = root["pond"];
    // The radius comes first because the centre's margin uses it. The extra 1 matches the square
    // makeGround() leaves around the hole, which has to fit in the ground: in a park of 120 a pond
    // of radius 10 must have its centre within 49 of the middle on both axes.
    park.pond.radius = float(ranged(pond["radius"], 1.0, 40.0));
    park.pond.center = groundPoint(pond["center"], park, park.pond.radius + 1.0f);
    park.pond.depth = float(ranged(pond["depth"], 0.5, 20.0));
    for (const DataField& f : root["mud"].list()) {
        ParkMud m;
        m.radius = float(ranged(f["radius"], 0.5, 20.0));
        const DataField c = f["center"];
        m.center = groundPoint(c, park);
        // The patch's own radius is the margin, so the two circles may touch but not overlap.
        // Against the park's edge just the centre is checked.
        if (c.present() && park.inPond(m.center, m.radius)) c.fail("mud must not reach into the pond");
        park.mud.push_back(m);
    }
}

void readBarriers(DataField root, ParkLayout& park) {
    for (const DataField& f : root["barriers"].list()) {
        ParkBarrier b;
        const DataField kind = f["kind"];
        b.kind = kind.string();
        if (kind.present()) kind.requireOneOf(b.kind, {"wall", "fence", "hedge"});
        b.from = groundPoint(f["from"], park);
        const DataField to = f["to"];
        b.to = groundPoint(to, park);
        // Both ends lie in the park, and so does the centre line between them, as the park is a
        // rectangle. The minimum length also keeps the barrier's direction defined.
        if (to.present() && glm::length(b.to - b.from) < 0.5f) to.fail("a barrier must be at least 0.5 long");
        b.height = float(rangedOr(f["height"], 1.2, 0.2, 10.0));
        b.thickness = float(rangedOr(f["thickness"], 0.4, 0.05, 5.0));
        park.barriers.push_back(std::move(b));
    }
    for (const DataField& f : root["decor"].list()) {
        ParkDecor d;
        const DataField kind = f["kind"];
        d.kind = kind.string();
        if (kind.present()) kind.requireOneOf(d.kind, {"tree", "pine", "bush", "flowers"});
        const DataField pos = f["pos"];
        d.position = pos.vec2();
        // Decor may stand beyond the park's edge as a backdrop, so it gets the wide limit and not
        // groundPoint().
        if (pos.present() && (std::abs(d.position.x) > kMaxCoordinate || std::abs(d.position.y) > kMaxCoordinate))
            pos.fail("lies too far from the park");
        if (pos.present() && park.inPond(d.position)) pos.fail("stands in the pond");
        d.scale = float(rangedOr(f["scale"], 1.0, 0.2, 5.0));
        d.yaw = float(rangedOr(f["yaw"], 0.0, -360.0, 360.0));
        park.decor.push_back(std::move(d));
    }
}

// A start point must be on open ground: in the park, out of the pond, clear of barriers and
// trunks, so a character dropped there lands on its feet.
void checkStartPoint(const DataField& pos, const ParkPose& p, const ParkLayout& park) {
    // Reports the first problem and leaves, so one point gives one message. Barriers count from
    // their centre line: 0.4 thick means 0.2 + 0.8 = 1.0 away. Trunks grow with the scale: at 1.5
    // the distance is 0.6 + 0.8 = 1.4. Bushes and flowers are passed over because they have no
    // collider. Barriers and decor must already be read, or nothing is found here.
    if (!pos.present()) return;
    const glm::vec2 g = flat(p.position);
    if (!park.insidePark(g, 1.0f)) return pos.fail("lies outside the park");
    if (park.inPond(g, kStartClearance)) return pos.fail("lies in the pond");
    for (const ParkBarrier& b : park.barriers)
        if (distanceToSegment(g, b.from, b.to) < b.thickness * 0.5f + kStartClearance)
            return pos.fail("lies inside a " + b.kind);
    for (const ParkDecor& d : park.decor)
        if ((d.kind == "tree" || d.kind == "pine") && glm::length(g - d.position) < 0.4f * d.scale + kStartClearance)
            return pos.fail("lies inside a " + d.kind);
    if (p.position.y < 0.0f || p.position.y > 5.0f) pos.fail("height must lie in 0..5");
}

// Reads a list of poses. onGround adds the start point checks to each entry, minimum is the least
// number of entries a present list must have, and required is passed on to the list's reader. With
// a minimum of 0 an empty list passes.
std::vector<ParkPose> poses(const DataField& list, const ParkLayout& park, bool onGround, size_t minimum,
                            bool required = true) {
    std::vector<ParkPose> out;
    for (const DataField& f : list.list(required)) {
        out.push_back(pose(f));
        if (onGround) checkStartPoint(f["pos"], out.back(), park);
    }
    if (list.present() && out.size() < minimum)
        list.fail("needs at least " + std::to_string(minimum) + " entries, found " + std::to_string(out.size()));
    return out;
}

void readPoints(DataField root, ParkLayout& park) {
    park.startPoints = poses(root["start_points"], park, true, 5);
    park.policeSpawns = poses(root["police_spawns"], park, true, 1);
    park.droneSpawns = poses(root["drone_spawns"], park, true, 1);
    // Birds skip the ground checks, so they may start higher than 5, over the pond or outside the
    // park.
    park.birdSpawns = poses(root["bird_spawns"], park, false, 1);
    const DataField pools = root["pools"];
    const DataField banners = pools["score_banners"], warnings = pools["warnings"];
    park.scoreBannerPool = banners.integer();
    if (banners.present()) banners.requireRange(park.scoreBannerPool, 1, 64);
    park.warningPool = warnings.integer();
    if (warnings.present()) warnings.requireRange(park.warningPool, 1, 64);
}

// The kind is only checked for not being empty, and the position only against the wide limit. The
// line in the file is kept with each entry, so a later message can still point to it.
std::vector<ParkPlacement> placements(const DataField& list) {
    std::vector<ParkPlacement> out;
    for (const DataField& f : list.list(false)) {
        ParkPlacement p;
        const DataField kind = f["kind"];
        p.kind = kind.string();
        if (kind.present() && p.kind.empty()) kind.fail("must not be empty");
        p.pose = pose(f);
        p.line = f.line();
        out.push_back(std::move(p));
    }
    return out;
}

// Shared by balls, goals and bowling lanes; kinds is the list allowed for the one being read.
std::vector<ParkToy> toys(const DataField& list, const ParkLayout& park,
                          std::initializer_list<std::string_view> kinds) {
    std::vector<ParkToy> out;
    for (const DataField& f : list.list(false)) {
        ParkToy t;
        t.line = f.line();
        const DataField kind = f["kind"];
        t.kind = kind.string();
        if (kind.present()) kind.requireOneOf(t.kind, kinds);
        t.pose = pose(f);
        if (f["pos"].present() && !park.insidePark(flat(t.pose.position), 1.0f)) f["pos"].fail("lies outside the park");
        const DataField size = f["size"];
        t.size = float(size.number(0.0));
        // An absent size stays 0, which a given size can never be, so 0 tells later code that none
        // was set. The negated form also refuses NaN.
        if (size.present() && !(t.size > 0.0 && t.size <= 20.0)) size.fail("must be more than 0 and at most 20");
        t.pins = int(rangedOr(f["pins"], 10, 1, 10));
        out.push_back(std::move(t));
    }
    return out;
}

// Each person and animal is a ragdoll with a navigation agent: a few hundred keep a frame on a
// phone's budget, thousands would stall the start for minutes.
constexpr size_t kMaxPeople = 250;
constexpr size_t kMaxAnimals = 60;

// The defaults take part in the checks between fields: without a movement the person stands
// (staan), so giving a path or a seat then fails. A walker without a path is accepted. Empty seat
// and tied strings mean that none was given.
std::vector<ParkPerson> people(const DataField& list, const ParkLayout& park) {
    std::vector<ParkPerson> out;
    for (const DataField& f : list.list(false, kMaxPeople)) {
        ParkPerson p;
        p.line = f.line();
        const DataField kind = f["kind"];
        p.character = kind.string();
        if (kind.present()) kind.requireOneOf(p.character, {"jongen", "meisje", "man", "vrouw", "opa", "oma"});
        const DataField movement = f["movement"];
        p.movement = movement.string("staan");
        if (movement.present())
            movement.requireOneOf(p.movement, {"lopen", "joggen", "zitten", "liggen", "staan", "dansen", "yoga",
                                               "dronken", "leunen", "dronken_idle", "boos", "rennen", "praten",
                                               "zitten_wip"});
        p.pose = pose(f);
        if (f["pos"].present() && !park.insidePark(flat(p.pose.position), 1.0f)) f["pos"].fail("lies outside the park");
        const DataField path = f["path"];
        // Path points must lie in the park but are not tested against the pond or barriers.
        for (const DataField& q : path.list(false)) p.path.push_back(groundPoint(q, park));
        if (path.present() && p.path.size() < 3) path.fail("a walking path needs at least three points");
        const bool walker = p.movement == "lopen" || p.movement == "joggen" || p.movement == "rennen" ||
                            p.movement == "dronken";
        if (path.present() && !walker) path.fail("only walkers (lopen, joggen, rennen, dronken) follow a path");
        const DataField end = f["end"];
        p.end = end.string("loop");
        if (end.present()) end.requireOneOf(p.end, {"loop", "reverse", "stop"});
        p.speed = float(rangedOr(f["speed"], 2.0, 0.1, 20.0));
        const DataField seat = f["seat"];
        p.seat = seat.string("");
        if (seat.present()) seat.requireOneOf(p.seat, {"bench"});
        if (seat.present() && p.movement != "zitten") seat.fail("only a sitter (zitten) has a seat");
        const DataField tied = f["tied"];
        p.tied = tied.string("");
        if (tied.present())
            tied.requireOneOf(p.tied, {"food", "sign", "trashcan", "lamp", "fonteintje", "tent", "table", "ton"});
        out.push_back(std::move(p));
    }
    return out;
}

void readHazards(DataField root, ParkLayout& park) {
    const DataField h = root["hazards"];
    // Leaves park.hazards at its defaults. Once the section is there, its lists are read as
    // required ones, though each may be empty.
    if (!h.present()) return; // a park without hazards
    park.hazards.wormHoles = poses(h["worm_holes"], park, true, 0);
    park.hazards.wormArcs = poses(h["worm_arcs"], park, true, 0);
    park.hazards.meteorZones = poses(h["meteor_zones"], park, true, 0);
    park.hazards.bearTraps = poses(h["bear_traps"], park, true, 0);
    const DataField birds = h["birds"];
    park.hazards.birds = birds.integer(2);
    if (birds.present()) birds.requireRange(park.hazards.birds, 1, 8);
}

std::vector<ParkAnimal> animals(const DataField& list, const ParkLayout& park) {
    std::vector<ParkAnimal> out;
    for (const DataField& f : list.list(false, kMaxAnimals)) {
        ParkAnimal a;
        a.line = f.line();
        const DataField kind = f["kind"];
        a.kind = kind.string();
        if (kind.present()) kind.requireOneOf(a.kind, {"goose", "swine", "bear"});
        const DataField life = f["life"];
        a.life = life.string("idle");
        if (life.present()) life.requireOneOf(a.life, {"idle", "walk", "wander"});
        a.pose = pose(f);
        const DataField pos = f["pos"];
        if (pos.present() && !park.insidePark(flat(a.pose.position), 1.0f)) pos.fail("lies outside the park");
        if (pos.present() && park.inPond(flat(a.pose.position), 1.0f)) pos.fail("lies in the pond");
        const DataField path = f["path"];
        for (const DataField& q : path.list(false)) a.path.push_back(groundPoint(q, park));
        if (path.present() && a.life != "walk") path.fail("only a walking animal (life walk) follows a path");
        // The counterpart of the check above: walk and path belong together. The message goes to
        // the path if there is one, otherwise to life, the field that asked for it.
        if (a.life == "walk" && a.path.size() < 3) (path.present() ? path : life).fail("a walking animal needs a path of at least three points");
        out.push_back(std::move(a));
    }
    return out;
}

void readViews(DataField root, ParkLayout& park) {
    const DataField menu = root["menu"];
    park.menuCameraPosition = menu["camera"].vec3();
    park.menuCameraTarget = menu["look_at"].vec3();
    const DataField look = menu["look_at"];
    // With camera and target in one spot there would be no viewing direction.
    if (look.present() && glm::length(park.menuCameraTarget - park.menuCameraPosition) < 0.5f)
        look.fail("the menu camera needs a target away from itself");
    park.menuCharacter = pose(menu["character"]);
    const DataField tut = root["tutorial"];
    park.tutorialCenter = groundPoint(tut["center"], park);
    park.tutorialSize = positiveSize(tut["size"], 60.0f);
    const DataField start = tut["start"];
    park.tutorialStart = pose(start);
    checkStartPoint(start["pos"], park.tutorialStart, park);
    // The tutorial area is an axis-aligned rectangle: with centre (30, 0) and size 20 by 10 the
    // start must have x in 20..40 and z in -5..5. Height plays no part.
    const glm::vec2 d = glm::abs(flat(park.tutorialStart.position) - park.tutorialCenter);
    if (start.present() && (d.x > park.tutorialSize.x * 0.5f || d.y > park.tutorialSize.y * 0.5f))
        start["pos"].fail("lies outside the tutorial area");
    // A layout without the tutorial's content still loads (a set without props); what is given
    // must be enough for the steps to be done.
    park.tutorialFirstCandy = poses(tut["candy_first"], park, true, 1, false);
    park.tutorialCandy = poses(tut["candy"], park, true, ParkLayout::kTutorialCandyMinimum, false);
    park.tutorialTrees = poses(tut["trees"], park, true, 5, false);
    park.tutorialPowerups = poses(tut["powerups"], park, true, 1, false);
    const DataField spawner = tut["police_spawner"];
    park.tutorialPoliceSpawner = pose(spawner);
    // The pose alone cannot show whether a spawner was given, so this flag must be read first.
    park.hasTutorialPoliceSpawner = spawner.present();
    checkStartPoint(spawner["pos"], park.tutorialPoliceSpawner, park);
    park.tutorialHintTriggers = poses(tut["hint_triggers"], park, true, 0, false);
    park.tutorialItems = poses(tut["items"], park, true, 2, false);
}

} // namespace

// A positive margin widens the pond, while in insidePark() it narrows the park; both ways a larger
// margin is stricter for whoever must stay clear. A point exactly on the widened rim is outside.
bool ParkLayout::inPond(glm::vec2 p, float margin) const {
    return glm::length(p - pond.center) < pond.radius + margin;
}

// The park is centred on the origin, so the absolute value tests two edges at once. The edge
// itself counts as inside.
bool ParkLayout::insidePark(glm::vec2 p, float margin) const {
    return std::abs(p.x) <= size.x * 0.5f - margin && std::abs(p.y) <= size.y * 0.5f - margin;
}

// Returns false with the reader's message in error if loading or a check fails. out is then left
// as it was, because everything is read into a local park that is moved over at the very end.
bool parseParkLayout(std::string_view text, const std::string& fileName, ParkLayout& out, std::string& error) {
    tp::DataReader reader(fileName);
    if (!reader.loadText(text)) {
        error = reader.error();
        return false;
    }
    ParkLayout park;
    DataField root = reader.root();
    // Order matters: lawns, paths and start points are checked against the pond, barriers and trees.
    readGround(root, park);
    readWater(root, park);
    readSurfaces(root, park);
    readBarriers(root, park);
    readPoints(root, park);
    park.props = placements(root["props"]);
    park.people = people(root["people"], park);
    park.moles = poses(root["moles"], park, true, 0);
    park.animals = animals(root["animals"], park);
    readHazards(root, park);
    // Gets the park as filled so far, so the sections above are available to it.
    readStuntLayout(root, park, park.stunts);
    park.balls = toys(root["balls"], park, {"football", "basketball", "boulder", "boulder_small"});
    park.goals = toys(root["goals"], park, {"football", "basket"});
    park.bowling = toys(root["bowling"], park, {"lane"});
    readViews(root, park);
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    // Unknown fields only warn and do not reject the layout. This has to come after the readers,
    // as a field counts as known through being read.
    reader.warnUnknownFields();
    out = std::move(park);
    return true;
}

// This reader only fetches the text; parsing uses a second one, which gets the path as the name
// for its messages.
bool loadParkLayout(const std::string& path, ParkLayout& out, std::string& error) {
    tp::DataReader file(path);
    std::string text;
    if (!file.readText(text)) {
        error = file.error();
        return false;
    }
    return parseParkLayout(text, path, out, error);
}
