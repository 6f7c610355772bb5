#include "support/Framing.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace hw::test {

namespace {

// Samples per side of the box's screen rectangle when measuring what covers it.
constexpr int kCoverSamples = 32;

std::array<Vec3, 8> corners(const Vec3& lo, const Vec3& hi) {
    return {Vec3(lo.x, lo.y, lo.z), Vec3(hi.x, lo.y, lo.z), Vec3(lo.x, hi.y, lo.z), Vec3(hi.x, hi.y, lo.z),
            Vec3(lo.x, lo.y, hi.z), Vec3(hi.x, lo.y, hi.z), Vec3(lo.x, hi.y, hi.z), Vec3(hi.x, hi.y, hi.z)};
}

const GameObject& rootOf(const GameObject& o) {
    const GameObject* r = &o;
    while (r->parent()) r = r->parent();
    return *r;
}

// The control a graphic belongs to: a shown, interactable selectable on it or above it.
const Selectable* controlOf(const Graphic& g) {
    const auto* s = g.gameObject().getComponentInParent<Selectable>();
    return s && s->isInteractable() ? s : nullptr;
}

std::string percent(float share) { return fmt::format("{:.0f}%", share * 100.f); }

float cross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of the points, counter-clockwise (Andrew's monotone chain).
std::vector<Vec2> convexHull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

bool insideHull(const std::vector<Vec2>& hull, const Vec2& q) {
    if (hull.size() < 3) return false;
    for (size_t i = 0; i < hull.size(); ++i)
        if (cross(hull[i], hull[(i + 1) % hull.size()], q) < 0) return false;
    return true;
}

// The outline on the screen of one drawn part (the hull of its box's corners), with the
// rectangle around it to test against first.
struct Outline {
    std::vector<Vec2> hull;
    Vec2 min{1e9f}, max{-1e9f};
    bool contains(const Vec2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && insideHull(hull, p);
    }
};

Outline outlineOf(const std::array<Vec3, 8>& worldCorners, const glm::mat4& viewProjection, float width,
                  float height, float nearClip) {
    Outline o;
    std::vector<Vec2> points;
    for (const Vec3& c : worldCorners) {
        const glm::vec4 clip = viewProjection * glm::vec4(c, 1.f);
        if (clip.w < nearClip) return {};
        const Vec2 p((clip.x / clip.w * 0.5f + 0.5f) * width, (clip.y / clip.w * 0.5f + 0.5f) * height);
        points.push_back(p);
        o.min = glm::min(o.min, p);
        o.max = glm::max(o.max, p);
    }
    o.hull = convexHull(std::move(points));
    return o;
}

Framing check(Engine& engine, const Camera& camera, const WorldBounds& box,
              const std::vector<std::array<Vec3, 8>>* parts, const FramingRules& rules) {
    Framing f;
    // `problem` says what is wrong in words that stay the same from frame to frame; `detail`
    // adds this frame's figures.
    auto fail = [&f](std::string problem, const std::string& detail = {}) {
        f.ok = false;
        f.problem = std::move(problem);
        f.fault = detail.empty() ? f.problem : f.problem + " (" + detail + ")";
        return f;
    };
    const float width = float(camera.pixelWidth()), height = float(camera.pixelHeight());
    const glm::mat4 viewProjection = camera.projectionMatrix(camera.aspect()) * camera.viewMatrix();

    // Clip space: w is the distance in front of the camera along its view.
    int behind = 0;
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec3& c : corners(box.min, box.max)) {
        const glm::vec4 clip = viewProjection * glm::vec4(c, 1.f);
        if (clip.w < camera.nearClip) {
            ++behind;
            continue;
        }
        const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    if (behind == 8) return fail("behind the camera");
    if (behind > 0)
        return fail("too close: part of it is behind the camera's near plane",
                    fmt::format("{} of its box's 8 corners", behind));

    f.screenMin = Vec2((lo.x * 0.5f + 0.5f) * width, (lo.y * 0.5f + 0.5f) * height);
    f.screenMax = Vec2((hi.x * 0.5f + 0.5f) * width, (hi.y * 0.5f + 0.5f) * height);
    if (hi.x < -1.f || lo.x > 1.f || hi.y < -1.f || lo.y > 1.f) {
        const char* side = hi.x < -1.f ? "left" : lo.x > 1.f ? "right" : hi.y < -1.f ? "bottom" : "top";
        return fail(fmt::format("outside the view, off to the {}", side));
    }
    // How far the box reaches past each edge, as a share of the screen (NDC spans 2).
    const std::array<std::pair<float, const char*>, 4> past = {{{(-1.f - lo.x) / 2.f, "left"},
                                                                {(hi.x - 1.f) / 2.f, "right"},
                                                                {(-1.f - lo.y) / 2.f, "bottom"},
                                                                {(hi.y - 1.f) / 2.f, "top"}}};
    const auto worst =
        std::max_element(past.begin(), past.end(), [](auto& a, auto& b) { return a.first < b.first; });
    if (worst->first > rules.edgeAllowance)
        return fail(fmt::format("cut off at the {}", worst->second),
                    fmt::format("its box reaches {} of the screen past the edge", percent(worst->first)));

    // What of the UI drawn over it would hide it: opaque enough images of the covering roots,
    // and every shown control.
    struct Cover {
        UiRect rect;
        std::string path;
        bool control;
    };
    std::vector<Cover> covers;
    for (const UiDrawItem& item : engine.system<UiSystem>().drawList()) {
        const Graphic& g = *item.graphic;
        if (!dynamic_cast<const Image*>(&g) && !dynamic_cast<const RawImage*>(&g)) continue;
        if (g.color.a * item.groupAlpha < rules.minOpaque) continue;
        const bool control = controlOf(g) != nullptr;
        const std::string& root = rootOf(g.gameObject()).name();
        const bool listed = rules.coveringRoots.empty() ||
                            std::find(rules.coveringRoots.begin(), rules.coveringRoots.end(), root) !=
                                rules.coveringRoots.end();
        if (!control && !listed) continue;
        covers.push_back({item.screenRect, g.gameObject().path(), control});
    }

    // Samples over the on-screen part of the subject's outline: the outlines of its drawn
    // parts when known, else its whole box's; both hug the shape better than a rectangle.
    std::vector<Outline> outlines;
    if (parts)
        for (const auto& partCorners : *parts) {
            Outline o = outlineOf(partCorners, viewProjection, width, height, camera.nearClip);
            if (o.hull.size() >= 3) outlines.push_back(std::move(o));
        }
    if (outlines.empty())
        outlines.push_back(
            outlineOf(corners(box.min, box.max), viewProjection, width, height, camera.nearClip));
    const Vec2 a = glm::max(f.screenMin, Vec2(0.f)), b = glm::min(f.screenMax, Vec2(width, height));
    int samples = 0, hidden = 0;
    std::map<size_t, int> perCover;
    for (int j = 0; j < kCoverSamples; ++j)
        for (int i = 0; i < kCoverSamples; ++i) {
            const Vec2 p(a.x + (b.x - a.x) * (float(i) + 0.5f) / kCoverSamples,
                         a.y + (b.y - a.y) * (float(j) + 0.5f) / kCoverSamples);
            if (std::none_of(outlines.begin(), outlines.end(),
                             [&](const Outline& o) { return o.contains(p); }))
                continue;
            ++samples;
            bool any = false;
            for (size_t c = 0; c < covers.size(); ++c)
                if (covers[c].rect.contains(p)) {
                    any = true;
                    ++perCover[c];
                }
            if (any) ++hidden;
        }
    f.covered = samples ? float(hidden) / float(samples) : 0.f;
    size_t most = 0;
    int mostSamples = 0;
    for (const auto& [c, n] : perCover)
        if (n > mostSamples) most = c, mostSamples = n;
    if (mostSamples > 0) f.coveredBy = covers[most].path;
    if (f.covered > rules.maxCovered)
        return fail("hidden behind the UI, most by " + f.coveredBy, percent(f.covered) + " of it is covered");
    for (const auto& [c, n] : perCover) {
        const float share = float(n) / float(samples);
        if (covers[c].control && share > rules.maxCoveredByOneControl)
            return fail("behind a control: " + covers[c].path + " is drawn over it",
                        "it covers " + percent(share) + " of it");
    }
    return f;
}

// The solid object between the camera and most of the subject (rays to its box's middle and
// to four points around it at half height), or null when the view is clear.
const GameObject* blockerOf(Engine& engine, const Camera& camera, const GameObject& subject,
                            const WorldBounds& box) {
    PhysicsWorld& physics = engine.system<PhysicsWorld>();
    const Vec3 eye = camera.transform().position(), c = box.centre(), q = box.size() * 0.25f;
    const std::array<Vec3, 5> points = {c, c + Vec3(q.x, 0, q.z), c + Vec3(-q.x, 0, q.z),
                                        c + Vec3(q.x, 0, -q.z), c + Vec3(-q.x, 0, -q.z)};
    const GameObject* blocker = nullptr;
    int blocked = 0;
    for (const Vec3& p : points) {
        const Vec3 d = p - eye;
        const float distance = glm::length(d);
        if (distance < 1e-3f) continue;
        const std::optional<RaycastHit> hit = physics.raycast(eye, d / distance, distance);
        if (!hit) continue;
        const GameObject& o = hit->gameObject();
        if (&o == &subject || o.isChildOf(subject)) continue;
        ++blocked;
        if (!blocker) blocker = &o;
    }
    return blocked * 2 > int(points.size()) ? blocker : nullptr;
}

}  // namespace

Framing checkFraming(Engine& engine, const Camera& camera, const WorldBounds& box,
                     const FramingRules& rules) {
    return check(engine, camera, box, nullptr, rules);
}

Framing checkFraming(Engine& engine, const Camera& camera, const GameObject& subject,
                     const FramingRules& rules) {
    const std::optional<WorldBounds> box = drawnBounds(subject);
    if (!box) {
        Framing f;
        f.ok = false;
        f.problem = f.fault = "draws nothing";
        return f;
    }
    // Each drawn part's box as placed in the world (turned with its object, not squared off).
    std::vector<std::array<Vec3, 8>> parts;
    for (MeshRenderer* r : subject.getComponentsInChildren<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        const MeshFilter* filter = r->meshFilter();
        const std::shared_ptr<const Mesh> mesh = filter ? filter->mesh() : nullptr;
        if (!mesh || mesh->indices.empty()) continue;
        const glm::mat4 model = r->transform().localToWorld();
        auto place = [&](std::array<Vec3, 8> c, const glm::mat4& m) {
            for (Vec3& v : c) v = Vec3(m * glm::vec4(v, 1.f));
            parts.push_back(c);
        };
        if (filter->parts.empty()) {
            place(corners(mesh->boundsMin, mesh->boundsMax), model);
            continue;
        }
        // A mesh combined of shapes (a plane's wings, body and fin): each shape's own box, so
        // the space between them is not taken for the subject.
        for (const MeshPart& part : filter->parts) {
            const glm::mat4 m = model * glm::translate(glm::mat4(1.f), part.position) *
                                glm::mat4_cast(quatFromEuler(part.rotation));
            place(corners(-part.size * 0.5f, part.size * 0.5f), m);
        }
    }
    Framing f = check(engine, camera, *box, &parts, rules);
    if (f.ok && rules.solidsHide)
        if (const GameObject* blocker = blockerOf(engine, camera, subject, *box)) {
            f.ok = false;
            f.problem = f.fault = "hidden behind " + blocker->path();
        }
    return f;
}

}  // namespace hw::test
