#pragma once

namespace velmora {

// Wraps the application's style so that the standard icons a window is given
// when it is made, but shows only in rare cases (the extension button of a
// menu bar or tool bar, shown when the bar is too narrow for its menus), are
// read when first drawn. Reading the first icon file makes Qt load every
// image format plugin it finds (JPEG, TIFF, WebP, ... with their libraries),
// which is a noticeable part of starting the program. Looks and behaviour
// stay those of the style. Call once after the application object exists.
void deferStyleIcons();

} // namespace velmora
