// The tweens of each kind, as TweenRunner hands them out: values and counters, transforms,
// colours, punches and shakes. Each sets what its kind needs; TweenRunner.cpp runs them.

#include <memory>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/FadeTargets.h"
#include "platform/tween/NumberFormat.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/TweenState.h"
#include "platform/ui/Text.h"

namespace hw {

namespace tween_detail {

// Fades (colourOnly false) take the object's group opacity alone when it has one: fading its
// graphics as well would fade them twice over.
void collectChannels(GameObject& o, bool children, bool colourOnly, std::vector<ChannelTarget>& out) {
    // The group opacity is looked for in a pass of its own, because a graphic may come before the
    // group in component order and would already have been collected.
    bool hasOpacity = false;
    if (!colourOnly)
        for (const auto& c : o.components())
            if (const ColorChannel* ch = c->isDestroyed() ? nullptr : findColorChannel(*c);
                ch && ch->alphaOnly)
                hasOpacity = true;
    for (const auto& c : o.components()) {
        if (c->isDestroyed()) continue;
        const ColorChannel* ch = findColorChannel(*c);
        // Tinting drops opacity-only channels; fading keeps the group alone if there is one, else
        // the colour channels. An object with a group and an image thus gives one channel for a
        // fade, the group's, and one for a tint, the image's.
        if (!ch || (colourOnly && ch->alphaOnly) || (hasOpacity && !ch->alphaOnly)) continue;
        ChannelTarget t;
        t.channel = ch;
        t.component = c.get();
        // Both ends start as the present colour, so a caller changes just the end it needs: a fade
        // to alpha 0 leaves red, green and blue as they are.
        t.start = t.end = ch->get(*c);
        out.push_back(t);
    }
    // Each child makes its own choice between group and graphics; a group on the parent does not
    // keep the children's graphics out.
    if (children)
        for (GameObject* child : o.children()) collectChannels(*child, true, colourOnly, out);
}

}  // namespace tween_detail

using namespace tween_detail;

// ---- value tweens ------------------------------------------------------------------

TweenBuilder TweenRunner::value(float from, float to, float seconds, std::function<void(float)> setter) {
    // No object is given, so the tween is not tied to one unless target() does so later. The
    // setter's argument type has to match the kind, since apply looks the setter up by that type.
    TweenBuilder b = create(int(Kind::Float), nullptr, seconds);
    Tween& t = slot(b.handle().index);
    t.a.x = from;
    t.b.x = to;
    t.setter = std::move(setter);
    return b;
}

TweenBuilder TweenRunner::value(Vec2 from, Vec2 to, float seconds, std::function<void(Vec2)> setter) {
    TweenBuilder b = create(int(Kind::Vector2), nullptr, seconds);
    Tween& t = slot(b.handle().index);
    // The unused components are zero at both ends, so the length that start takes over all four is
    // the plain 2D distance.
    t.a = glm::vec4(from, 0, 0);
    t.b = glm::vec4(to, 0, 0);
    t.setter = std::move(setter);
    return b;
}

TweenBuilder TweenRunner::value(Vec3 from, Vec3 to, float seconds, std::function<void(Vec3)> setter) {
    TweenBuilder b = create(int(Kind::Vector3), nullptr, seconds);
    Tween& t = slot(b.handle().index);
    t.a = glm::vec4(from, 0);
    t.b = glm::vec4(to, 0);
    t.setter = std::move(setter);
    return b;
}

TweenBuilder TweenRunner::value(Color from, Color to, float seconds, std::function<void(Color)> setter) {
    TweenBuilder b = create(int(Kind::Colour), nullptr, seconds);
    Tween& t = slot(b.handle().index);
    t.a = asVec4(from);
    t.b = asVec4(to);
    t.setter = std::move(setter);
    return b;
}

TweenBuilder TweenRunner::value(int from, int to, float seconds, std::function<void(int)> setter) {
    TweenBuilder b = create(int(Kind::Integer), nullptr, seconds);
    Tween& t = slot(b.handle().index);
    // Whole numbers stay out of the float vectors a and b, which would round large ones: 16777217
    // becomes 16777216 as a float.
    t.ia = from;
    t.ib = to;
    t.setter = std::move(setter);
    return b;
}

TweenBuilder TweenRunner::counter(int from, int to, float seconds,
                                  std::function<void(const std::string&)> write) {
    // Writes only when the shown number changes: labels re-lay out their text on each write.
    auto last = std::make_shared<long long>(static_cast<long long>(from) - 1);
    // `last` is shared because std::function may copy the lambda, and the copies must agree on
    // what was written. It begins at from - 1, worked out in long long so the lowest int does not
    // overflow, which lets a first value of from through.
    return value(from, to, seconds, [write = std::move(write), last](int v) {
        if (v == *last || !write) return;
        *last = v;
        write(formatThousands(v));
    });
}

TweenBuilder TweenRunner::counter(Text& label, int from, int to, float seconds) {
    // The setter looks the label up through a Ref on each write, and target() below ends the tween
    // with the label's object.
    Ref<Text> ref(&label);
    return counter(from, to, seconds,
                   [ref](const std::string& s) {
                       if (Text* t = ref.get()) t->text = s;
                   })
        .target(label.gameObject());
}

// ---- object tweens -----------------------------------------------------------------

TweenBuilder TweenRunner::moveTo(GameObject& object, Vec3 to, float seconds, TweenSpace space) {
    // The start position is left open here: start reads it once the delay is over, so moves made
    // in the meantime count.
    TweenBuilder b = create(int(Kind::Move), &object, seconds);
    Tween& t = slot(b.handle().index);
    t.space = space;
    t.b = glm::vec4(to, 0);
    return b;
}

TweenBuilder TweenRunner::moveFrom(GameObject& object, Vec3 from, float seconds, TweenSpace space) {
    // The present position is read as the goal before setPosition below overwrites it; the other
    // way round the tween would have the same start and goal.
    TweenBuilder b = moveTo(object, positionOf(object.transform(), space), seconds, space);
    Tween& t = slot(b.handle().index);
    // Tells start to keep the `a` set here instead of reading it from the object.
    t.from = true;
    t.a = glm::vec4(from, 0);
    setPosition(object.transform(), space, from);
    return b;
}

TweenBuilder TweenRunner::rotateTo(GameObject& object, Vec3 euler, float seconds, TweenSpace space) {
    TweenBuilder b = create(int(Kind::Rotate), &object, seconds);
    Tween& t = slot(b.handle().index);
    t.space = space;
    t.b = glm::vec4(euler, 0);
    return b;
}

TweenBuilder TweenRunner::rotateFrom(GameObject& object, Vec3 euler, float seconds, TweenSpace space) {
    const Vec3 now = eulerOf(object.transform(), space);
    TweenBuilder b = rotateTo(object, now, seconds, space);
    Tween& t = slot(b.handle().index);
    t.from = true;
    t.a = glm::vec4(euler, 0);
    // Replaces the goal by the same angle reached the short way. With euler 350 and now 10 the
    // difference is +20, so b becomes 370 and the angle runs from 350 to 370 instead of back
    // through 180.
    for (int i = 0; i < 3; ++i) t.b[i] = euler[i] + shortestDelta(euler[i], now[i]);
    setEuler(object.transform(), space, euler);
    return b;
}

TweenBuilder TweenRunner::rotateBy(GameObject& object, Vec3 euler, float seconds, TweenSpace space) {
    TweenBuilder b = rotateTo(object, euler, seconds, space);
    // Until start adds the object's angles, b holds the amount to turn by, not a goal.
    slot(b.handle().index).relative = true;
    return b;
}

TweenBuilder TweenRunner::scaleTo(GameObject& object, Vec3 to, float seconds) {
    TweenBuilder b = create(int(Kind::Scale), &object, seconds);
    slot(b.handle().index).b = glm::vec4(to, 0);
    return b;
}

TweenBuilder TweenRunner::scaleFrom(GameObject& object, Vec3 from, float seconds) {
    TweenBuilder b = scaleTo(object, object.transform().localScale(), seconds);
    Tween& t = slot(b.handle().index);
    t.from = true;
    t.a = glm::vec4(from, 0);
    object.transform().setLocalScale(from);
    return b;
}

TweenBuilder TweenRunner::lookAt(GameObject& object, Vec3 worldPoint, float seconds) {
    TweenBuilder b = create(int(Kind::Look), &object, seconds);
    // b holds a point here, not a rotation; start works the rotation out from where the object
    // stands by then.
    slot(b.handle().index).b = glm::vec4(worldPoint, 0);
    return b;
}

TweenBuilder TweenRunner::lookFrom(GameObject& object, Vec3 worldPoint, float seconds) {
    TweenBuilder b = lookAt(object, worldPoint, seconds);
    Tween& t = slot(b.handle().index);
    Transform& tr = object.transform();
    t.from = true;
    // Both rotations are fixed at the call, so start leaves them alone and later moves of the
    // object do not change them. The goal has to be read before setRotation below.
    t.qb = tr.rotation();
    t.qa = lookRotation(worldPoint - tr.position(), Vec3(0, 1, 0), t.qb);
    tr.setRotation(t.qa);
    return b;
}

TweenBuilder TweenRunner::fadeTo(GameObject& object, float alpha, float seconds, bool includeChildren) {
    TweenBuilder b = create(int(Kind::Fade), &object, seconds);
    Tween& t = slot(b.handle().index);
    t.b.w = alpha;
    t.includeChildren = includeChildren;
    return b;
}

TweenBuilder TweenRunner::fadeFrom(GameObject& object, float alpha, float seconds, bool includeChildren) {
    TweenBuilder b = fadeTo(object, alpha, seconds, includeChildren);
    Tween& t = slot(b.handle().index);
    t.from = true;
    // Channels are collected now, not at start, because their present colours are the goal and the
    // loop below overwrites them.
    collectChannels(object, includeChildren, false, t.channels);
    for (ChannelTarget& c : t.channels) {
        // Only the start's alpha changes; the end keeps the colour just read, so channels at alpha
        // 1 and 0.5 each return to their own.
        c.start.a = alpha;
        c.channel->set(*c.component.get(), c.start);
    }
    return b;
}

TweenBuilder TweenRunner::colorTo(GameObject& object, Color to, float seconds, bool includeChildren) {
    TweenBuilder b = create(int(Kind::Tint), &object, seconds);
    Tween& t = slot(b.handle().index);
    t.b = asVec4(to);
    t.includeChildren = includeChildren;
    return b;
}

TweenBuilder TweenRunner::colorFrom(GameObject& object, Color from, float seconds, bool includeChildren) {
    // colorTo stores `from` in b, but start does not use b for a from tween: the goal is the end
    // colour held by each channel.
    TweenBuilder b = colorTo(object, from, seconds, includeChildren);
    Tween& t = slot(b.handle().index);
    t.from = true;
    collectChannels(object, includeChildren, true, t.channels);
    for (ChannelTarget& c : t.channels) {
        c.start = from;
        c.channel->set(*c.component.get(), from);
    }
    return b;
}

TweenBuilder TweenRunner::punchPosition(GameObject& object, Vec3 amount, float seconds, int vibrato,
                                        float elasticity, TweenSpace space) {
    TweenBuilder b = create(int(Kind::PunchPosition), &object, seconds);
    Tween& t = slot(b.handle().index);
    t.a = glm::vec4(amount, 0);
    // Zero half-swings would make the sine in apply zero throughout, so at least one is kept.
    t.vibrato = std::max(vibrato, 1);
    t.elasticity = std::clamp(elasticity, 0.f, 1.f);
    t.space = space;
    return b;
}

TweenBuilder TweenRunner::punchRotation(GameObject& object, Vec3 degrees, float seconds, int vibrato,
                                        float elasticity) {
    // Built as a position punch and then switched: create treats both kinds alike, and nothing
    // acts on the kind until the tween starts. The space goes unused, as apply turns the local
    // rotation.
    TweenBuilder b = punchPosition(object, degrees, seconds, vibrato, elasticity);
    slot(b.handle().index).kind = Kind::PunchRotation;
    return b;
}

TweenBuilder TweenRunner::punchScale(GameObject& object, Vec3 amount, float seconds, int vibrato,
                                     float elasticity) {
    TweenBuilder b = punchPosition(object, amount, seconds, vibrato, elasticity);
    slot(b.handle().index).kind = Kind::PunchScale;
    return b;
}

TweenBuilder TweenRunner::shakePosition(GameObject& object, float seconds, Vec3 strength, int vibrato,
                                        float randomness, bool fadeOut, TweenSpace space) {
    TweenBuilder b = create(int(Kind::ShakePosition), &object, seconds);
    Tween& t = slot(b.handle().index);
    t.a = glm::vec4(strength, 0);
    t.vibrato = std::max(vibrato, 1);
    // start passes this on as the half-width of an angle range, so it must not be negative.
    t.randomness = std::max(randomness, 0.f);
    t.fadeOut = fadeOut;
    t.space = space;
    // Drawn now, so a shake's path depends only on the order tweens are created in.
    t.seed = engine_.random().nextBits();
    return b;
}

TweenBuilder TweenRunner::shakePosition(GameObject& object, float seconds, float strength, int vibrato,
                                        float randomness, bool fadeOut, TweenSpace space) {
    return shakePosition(object, seconds, Vec3(strength), vibrato, randomness, fadeOut, space);
}

TweenBuilder TweenRunner::shakeRotation(GameObject& object, float seconds, Vec3 degrees, int vibrato,
                                        float randomness, bool fadeOut) {
    // The seed is drawn once, inside shakePosition, so each kind of shake takes the same single
    // number from the engine's random sequence.
    TweenBuilder b = shakePosition(object, seconds, degrees, vibrato, randomness, fadeOut);
    slot(b.handle().index).kind = Kind::ShakeRotation;
    return b;
}

TweenBuilder TweenRunner::shakeScale(GameObject& object, float seconds, Vec3 strength, int vibrato,
                                     float randomness, bool fadeOut) {
    TweenBuilder b = shakePosition(object, seconds, strength, vibrato, randomness, fadeOut);
    slot(b.handle().index).kind = Kind::ShakeScale;
    return b;
}

}  // namespace hw
