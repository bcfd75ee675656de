#pragma once
// The one width unit of the windows: twips (1/1440 inch).
//
// Both grids take and report column widths and row heights in twips, and so
// do the stored widths of the grid memory; this is the one place where twips
// become screen pixels and back. Pixel positions (cell rectangles, mouse
// points) stay pixels: they belong to the screen, not to the stored layout.

namespace qz::ui {

int twipsToPixels(int twips, int dpi);
int pixelsToTwips(int pixels, int dpi);

} // namespace qz::ui
