/*
 * Keeps the screen at 1 pixel or more per side, so that aspect() never divides by zero.
 */
#include "platform/render/Screen.h"

#include "platform/core/Log.h"

namespace hw {

Screen::Screen(Engine&) {}

void Screen::setSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::warning("screen size {}x{} ignored; keeping {}x{}", width, height, width_, height_);
        return;
    }
    width_ = width;
    height_ = height;
}

}  // namespace hw
