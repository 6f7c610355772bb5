/*
 * Keeps one process-wide list of colour channels, a single entry per registered type, and finds
 * the first whose check accepts a component. findColorChannel() returns a pointer into that list,
 * so a later registration can leave it dangling.
 */
#include "platform/tween/FadeTargets.h"

#include <algorithm>

namespace hw {

namespace {
std::vector<ColorChannel>& channels() {
    // Built on first use, so static initialisers elsewhere can register in whatever order they
    // run.
    static std::vector<ColorChannel> list;
    return list;
}
}  // namespace

void addColorChannel(ColorChannel channel) {
    auto& list = channels();
    auto it =
        std::find_if(list.begin(), list.end(), [&](const ColorChannel& c) { return c.type == channel.type; });
    if (it != list.end())
        *it = std::move(channel);
    else
        list.push_back(std::move(channel));
}

const std::vector<ColorChannel>& colorChannels() { return channels(); }

const ColorChannel* findColorChannel(const Component& component) {
    // A component derived from two channel types takes the first one registered.
    for (const ColorChannel& c : channels())
        if (c.isInstance(&component)) return &c;
    return nullptr;
}

}  // namespace hw
