#pragma once
// Whether a camera shows an object the way a player needs to see it: the object's drawn
// shape (the combined world box of its mesh renderers) lies in front of the camera and
// inside the picture, and the screen UI drawn over it does not hide most of it.
//
//     const Framing f = checkFraming(engine, *camera, *truck, rules);
//     EXPECT_TRUE(f.ok) << f.fault;   // "cut off at the bottom (box reaches 18% past the edge)"
//
// The box is a conservative stand-in for the shape: its corners stick out past the
// silhouette, so the rules allow it to reach a little past the screen's edges. What covers
// it is measured on the outlines of its drawn parts, which hug the shape.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Types.h"
#include "platform/render/MeshRenderer.h"

namespace hw {
class Camera;
}

namespace hw::test {

struct FramingRules {
    // Share of the screen's width and height by which the box may reach past an edge.
    float edgeAllowance = 0.06f;
    // The share of the box's screen rectangle that shown UI may cover.
    float maxCovered = 0.5f;
    // A control (a button, a toggle) may not sit on it: the share of it that any one control
    // covers stays below this (a tap meant for the truck's surroundings must not be needed
    // where the truck is, nor the truck hide behind a button).
    float maxCoveredByOneControl = 0.03f;
    // UI drawn fainter than this does not hide what is behind it.
    float minOpaque = 0.35f;
    // A solid object (one with a collider, not part of the subject) between the camera and
    // most of the subject hides it (checked for subjects given as objects).
    bool solidsHide = true;
    // Images under these root objects cover (their names, as "DriveCanvas"); empty: the
    // images of every shown canvas. Shown interactable controls of any canvas always cover.
    std::vector<std::string> coveringRoots;
};

struct Framing {
    bool ok = true;
    std::string fault;    // what is wrong, with this frame's figures; empty when ok
    std::string problem;  // the same without the figures, alike from frame to frame
    // The box's rectangle on the screen in pixels, origin at the bottom left, y up (as the
    // UI's rectangles); not clipped to the screen.
    Vec2 screenMin{0.f}, screenMax{0.f};
    float covered = 0.f;    // share of its on-screen outline under covering UI
    std::string coveredBy;  // the UI object covering the most of it
};

// The subject's drawn bounds (drawnBounds) against the picture, and the outlines of its drawn
// parts against the UI over them. Fails with "draws nothing" when nothing of it is drawn.
Framing checkFraming(Engine& engine, const Camera& camera, const GameObject& subject,
                     const FramingRules& rules = {});
// The same for a bare box, whose own outline then stands for the shape.
Framing checkFraming(Engine& engine, const Camera& camera, const WorldBounds& box,
                     const FramingRules& rules = {});

}  // namespace hw::test
