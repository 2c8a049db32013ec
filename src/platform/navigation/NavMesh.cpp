/*
 * Bakes triangles into a one-tile Detour mesh with Recast, keeps a copy on disk and answers
 * nearest-point and path queries. build() checks the source, hashes the inputs, tries loadCache()
 * and otherwise runs bake() followed by saveCache(). Loading and baking both fill a fresh data
 * object and move it into data_ only when it is complete, so a failure leaves the earlier mesh
 * usable. The queries read data_ and return false while it holds no query object.
 */
#include "platform/navigation/NavMesh.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/navigation/detail/NavMeshData.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tp {
namespace {

constexpr uint32_t kCacheMagic = 0x4d4e5054; // "TPNM"
// Part of both the header and the input hash. The hash covers inputs, not the baking steps, so a
// change to those steps or to the header needs a new number, or old files would still be accepted.
constexpr uint32_t kCacheVersion = 3;
constexpr int kMaxVertsPerPoly = 6;
// Recast uses area 0 for unwalkable ground, so this index is written only after the polygon mesh
// is built, when Recast no longer reads areas.
constexpr unsigned char kWalkableArea = 0; // our area index of plain ground

// Written and read as raw bytes, so the field order and types are the file format. The agent sizes
// are stored because loadCache() has no build settings to take them from.
struct CacheHeader {
    uint32_t magic;
    uint32_t version;
    uint64_t hash;
    uint64_t size;
    uint64_t checksum; // of the mesh data: a damaged file is baked again, never loaded
    float agentRadius, agentHeight, maxClimb;
};

// A running hash in the FNV-1a manner, xor then multiply per byte. Successive add() calls chain,
// so the order of the calls matters as much as the bytes.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
};

// Frees Recast build objects however the bake ends.
struct RecastObjects {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Recast's free functions accept null, so an early return from bake() can leave later members
    // unset.
    ~RecastObjects() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// bake() takes the address of the first vertex and passes the indices on to Recast, so this must
// run first. A list that passes has at least one vertex, since an index of 0 is already out of
// range for none.
bool validSource(const NavMeshSource& s) {
    if (s.indices.empty() || s.indices.size() % 3 != 0) return false;
    for (const glm::vec3& v : s.vertices)
        if (!math::isFinite(v)) return false;
    for (uint32_t i : s.indices)
        if (i >= s.vertices.size()) return false;
    return true;
}

// Takes the data in every case: a mesh that accepted it frees it, otherwise it is freed here.
bool initMesh(detail::NavMeshData& d, unsigned char* data, int size) {
    d.reset();
    d.mesh = dtAllocNavMesh();
    if (!d.mesh || dtStatusFailed(d.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        d.reset();
        return false;
    }
    d.query = dtAllocNavMeshQuery();
    // The mesh owns the data by now, so this failure path must not free it a second time. 4096 is
    // the size of the search node pool; a search that runs out of nodes gives a partial path,
    // which findPath() rejects.
    if (!d.query || dtStatusFailed(d.query->init(d.mesh, 4096))) {
        d.reset();
        return false;
    }
    return true;
}

} // namespace

NavMesh::NavMesh() : data_(std::make_unique<detail::NavMeshData>()) {}
NavMesh::~NavMesh() = default;

bool NavMesh::valid() const {
    return data_->mesh != nullptr;
}
void NavMesh::clear() {
    data_->reset();
    hash_ = 0;
}

int NavMesh::polygonCount() const {
    if (!data_->mesh) return 0;
    int n = 0;
    // The const pointer matters: Detour's public getTile() is the const overload.
    const dtNavMesh* m = data_->mesh;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        // Tile slots that hold nothing have a null header.
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

// The key depends on the order of the data, so the same geometry listed differently is baked
// again.
uint64_t NavMesh::hashInputs(const NavMeshSource& source, const NavMeshBuildSettings& settings) {
    Fnv f;
    f.add(&kCacheVersion, sizeof kCacheVersion);
    f.add(&settings, sizeof settings);
    f.add(source.vertices.data(), source.vertices.size() * sizeof(glm::vec3));
    f.add(source.indices.data(), source.indices.size() * sizeof(uint32_t));
    for (const NavObstacle& o : source.obstacles) {
        f.add(&o.center, sizeof o.center);
        f.add(&o.halfExtents, sizeof o.halfExtents);
        f.add(&o.rotation, sizeof o.rotation);
    }
    return f.h;
}

bool NavMesh::build(const NavMeshSource& source, const NavMeshBuildSettings& settings,
                    const std::string& cacheDir) {
    if (!validSource(source)) {
        Log::once("Navigation: NavMeshSource has no usable triangles (indices out of range or not finite); "
                  "mesh not "
                  "built");
        return false;
    }
    const uint64_t hash = hashInputs(source, settings);
    // Stays empty without a cache folder, which also turns off saving below.
    std::string path;
    if (!cacheDir.empty()) {
        char name[40];
        std::snprintf(name, sizeof name, "navmesh-%016llx.bin", (unsigned long long)hash);
        path = (std::filesystem::path(cacheDir) / name).string();
        // A missing, outdated or damaged file falls through to the bake.
        if (loadCache(path)) {
            hash_ = hash;
            fromCache_ = true;
            return true;
        }
    }
    if (!bake(source, settings)) return false;
    // Must be set before saveCache(), which writes it into the header.
    hash_ = hash;
    fromCache_ = false;
    if (!path.empty()) saveCache(path);
    return true;
}

bool NavMesh::bake(const NavMeshSource& source, const NavMeshBuildSettings& s) {
    const int nverts = int(source.vertices.size());
    const int ntris = int(source.indices.size() / 3);
    const float* verts = &source.vertices[0].x;
    // Recast wants signed indices, hence the copy.
    std::vector<int> tris(source.indices.begin(), source.indices.end());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so the voxel limits are no laxer than the
    // settings: with 0.2 high cells, height 1.9 becomes 10 cells (2.0) and climb 0.5 becomes 2
    // cells (0.4).
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError;
    // Region sizes are given as the side of a square in cells, while Recast wants an area: 8
    // becomes 64 cells.
    cfg.minRegionArea = int(s.minRegionSize * s.minRegionSize);
    cfg.mergeRegionArea = int(s.mergeRegionSize * s.mergeRegionSize);
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Refused before anything is allocated, as memory grows with width times height. At a cell
    // size of 0.25 the limit is 2048 units a side.
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 8192 || cfg.height > 8192) {
        Log::once("Navigation: NavMeshSource bounds give an unusable grid; mesh not built");
        return false;
    }

    rcContext ctx(false);
    RecastObjects r;
    r.hf = rcAllocHeightfield();
    if (!rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // Triangles start as unwalkable and only those within the slope limit are marked. Steep ones
    // are still rasterised, so they block as solid matter.
    std::vector<unsigned char> areas(size_t(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *r.hf,
                              cfg.walkableClimb))
        return false;
    // This pass can make low steps walkable again, so it comes before the two that only take
    // walkability away.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);

    r.chf = rcAllocCompactHeightfield();
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf)) return false;
    // Released early because the compact form replaces it; the pointer is cleared so that
    // RecastObjects does not free it again.
    rcFreeHeightField(r.hf);
    r.hf = nullptr;
    // Obstacles first, so that eroding by the agent radius also keeps agents off them.
    for (const NavObstacle& o : source.obstacles) {
        float poly[12];
        // Corners of the box's footprint at mid height, scaled and then rotated. An unrotated box
        // at x = 10 with half extent 2 covers x from 8 to 12.
        const glm::vec3 corners[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 p = o.center + o.rotation * (corners[i] * o.halfExtents);
            poly[i * 3] = p.x;
            poly[i * 3 + 1] = p.y;
            poly[i * 3 + 2] = p.z;
        }
        // The marked range reaches maxClimb below the box and agentHeight above it. Centre 1, half
        // height 1, climb 0.4 and agent height 2 give -0.4 to 4.
        const float ymin = o.center.y - std::abs(o.halfExtents.y) - s.maxClimb;
        const float ymax = o.center.y + std::abs(o.halfExtents.y) + s.agentHeight;
        rcMarkConvexPolyArea(&ctx, poly, 4, ymin, ymax, RC_NULL_AREA, *r.chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return false;
    // The region step reads this distance field, and contours, polygons and detail each build on
    // the step before, so the order is fixed.
    if (!rcBuildDistanceField(&ctx, *r.chf)) return false;
    if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    r.cset = rcAllocContourSet();
    if (!rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset)) return false;
    r.pmesh = rcAllocPolyMesh();
    if (!rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return false;
    r.dmesh = rcAllocPolyMeshDetail();
    if (!rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *r.dmesh))
        return false;
    // Polygons store 16-bit vertex indices and 0xffff means no vertex, so the count must stay
    // below it.
    if (r.pmesh->npolys == 0 || r.pmesh->nverts >= 0xffff) {
        Log::once("Navigation: the bake gave no walkable polygons (or too many vertices); mesh not built");
        return false;
    }
    for (int i = 0; i < r.pmesh->npolys; ++i) {
        r.pmesh->areas[i] = kWalkableArea;
        // One flag bit per area index, here 1. Detour's filter passes a polygon only if its flags
        // share a bit with the include mask, so flags of 0 would hide the ground from queries.
        r.pmesh->flags[i] = 1u << kWalkableArea;
    }
    // Rasterising puts a surface's top one voxel above it; lower the mesh back onto the ground
    // so agents stand on it instead of floating a cell high.
    for (int i = 0; i < r.pmesh->nverts; ++i) {
        unsigned short& y = r.pmesh->verts[i * 3 + 1];
        // Heights are unsigned cell counts here; lowering 0 would wrap to 65535.
        if (y > 0) --y;
    }
    // Detail vertices are in world units, so the same one-cell shift is cfg.ch.
    for (int i = 0; i < r.dmesh->nverts; ++i) r.dmesh->verts[i * 3 + 1] -= cfg.ch;

    dtNavMeshCreateParams params{};
    params.verts = r.pmesh->verts;
    params.vertCount = r.pmesh->nverts;
    params.polys = r.pmesh->polys;
    params.polyAreas = r.pmesh->areas;
    params.polyFlags = r.pmesh->flags;
    params.polyCount = r.pmesh->npolys;
    params.nvp = r.pmesh->nvp;
    params.detailMeshes = r.dmesh->meshes;
    params.detailVerts = r.dmesh->verts;
    params.detailVertsCount = r.dmesh->nverts;
    params.detailTris = r.dmesh->tris;
    params.detailTriCount = r.dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, r.pmesh->bmin);
    rcVcopy(params.bmax, r.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navSize)) {
        Log::once("Navigation: creating the mesh data failed; mesh not built");
        return false;
    }
    auto fresh = std::make_unique<detail::NavMeshData>();
    // initMesh() takes over navData even when it fails, so nothing is freed here.
    if (!initMesh(*fresh, navData, navSize)) return false;
    fresh->agentRadius = s.agentRadius;
    fresh->agentHeight = s.agentHeight;
    fresh->maxClimb = s.maxClimb;
    data_ = std::move(fresh);
    return true;
}

bool NavMesh::loadCache(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    CacheHeader h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
    // The size is checked before it is used to allocate. The 64 MiB limit also keeps the casts to
    // int in range.
    if (h.magic != kCacheMagic || h.version != kCacheVersion || h.size == 0 || h.size > (64u << 20))
        return false;
    auto* buf = static_cast<unsigned char*>(dtAlloc(int(h.size), DT_ALLOC_PERM));
    if (!buf) return false;
    Fnv sum;
    // The file must end right after the data; extra bytes count as damage just as missing ones do.
    const bool whole = in.read(reinterpret_cast<char*>(buf), std::streamsize(h.size)) && in.peek() == EOF;
    if (whole) sum.add(buf, size_t(h.size));
    if (!whole || sum.h != h.checksum) {
        dtFree(buf);
        Log::line("Navigation: cache file " + path + " is damaged; baking again");
        return false;
    }
    auto fresh = std::make_unique<detail::NavMeshData>();
    if (!initMesh(*fresh, buf, int(h.size))) {
        Log::line("Navigation: cache file " + path + " is damaged; baking again");
        return false;
    }
    fresh->agentRadius = h.agentRadius;
    fresh->agentHeight = h.agentHeight;
    fresh->maxClimb = h.maxClimb;
    data_ = std::move(fresh);
    return true;
}

void NavMesh::saveCache(const std::string& path) const {
    // A bake makes a single tile, so tile 0 holds the whole mesh. The cast selects the public
    // const getTile().
    const dtMeshTile* tile = data_->mesh ? static_cast<const dtNavMesh*>(data_->mesh)->getTile(0) : nullptr;
    if (!tile || !tile->data) return;
    std::error_code ec;
    // With the error code this does not throw; if the folder is missing, the failed write below
    // reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        Fnv sum;
        sum.add(tile->data, size_t(tile->dataSize));
        const CacheHeader h{
            kCacheMagic,        kCacheVersion,      hash_,          uint64_t(tile->dataSize), sum.h,
            data_->agentRadius, data_->agentHeight, data_->maxClimb};
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(tile->data), tile->dataSize);
        if (!out) {
            Log::once("Navigation: could not write the cache file " + tmp);
            return;
        }
    }
    // Written aside and renamed, so a reader never sees half a file.
    std::filesystem::rename(tmp, path, ec);
    if (ec) Log::once("Navigation: could not store the cache file " + path);
}

bool NavMesh::samplePosition(const glm::vec3& p, float maxDistance, glm::vec3& out, int areaMask) const {
    // Written as a negated comparison so that NaN is refused too.
    if (!data_->query || !math::isFinite(p) || !(maxDistance > 0.0f)) return false;
    const dtQueryFilter filter = detail::filterFor(areaMask);
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour can report success with no polygon found, so the reference is tested as well.
    if (dtStatusFailed(data_->query->findNearestPoly(&p.x, ext, &filter, &ref, nearest)) || !ref)
        return false;
    const glm::vec3 q(nearest[0], nearest[1], nearest[2]);
    // The search area is a box, whose corners lie beyond maxDistance: with 1, an offset of (0.9,
    // 0, 0.9) is inside the box but 1.27 away. out is left untouched on failure.
    if (glm::length(q - p) > maxDistance) return false;
    out = q;
    return true;
}

bool NavMesh::findPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                       int areaMask) const {
    corners.clear();
    if (!data_->query || !math::isFinite(from) || !math::isFinite(to)) return false;
    const dtQueryFilter filter = detail::filterFor(areaMask);
    // Both ends may lie off the mesh by up to 2 units sideways and 4 up or down; they are snapped
    // to it, so the corners start and end at the snapped points.
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    data_->query->findNearestPoly(&from.x, ext, &filter, &a, pa);
    data_->query->findNearestPoly(&to.x, ext, &filter, &b, pb);
    if (!a || !b) return false;
    // A route through more than 256 polygons is cut short, fails the last-polygon test below and
    // counts as no path.
    dtPolyRef polys[256];
    int npolys = 0;
    if (dtStatusFailed(data_->query->findPath(a, b, pa, pb, &filter, polys, &npolys, 256)) || npolys == 0)
        return false;
    if (polys[npolys - 1] != b) return false; // partial path: the goal is not reachable
    float straight[256 * 3];
    int n = 0;
    data_->query->findStraightPath(pa, pb, polys, npolys, straight, nullptr, nullptr, &n, 256);
    for (int i = 0; i < n; ++i)
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return n > 0;
}

} // namespace tp
