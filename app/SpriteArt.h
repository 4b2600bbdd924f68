// The game's art, drawn by code at start-up into one atlas: no image files.
// Sprites the game tints (tile pieces, arrow outline, grain, slot, lid) are
// white or grey so the tint gives them their colour.
//
// Board cell (sizes in world units, as the cell template lays them out):
//   "tile"                    rounded body; "tile_sand" is its sand look,
//                             blended over it by "_FadeAmount" (full at 0.59)
//   "tile_edge_up/down/left/right", "tile_fill"  solid joins of a group
//   "tile_corner_ur/ul/dr/dl" solid with a round bite at the named corner:
//                             the fillet of a concave group corner
//   "arrow", "arrow_outline"  pointing up; the outline is dark grey, so the
//                             cell's tint makes it a deep shade of the cell
//                             that sets the arrow off even on white
//   "shadow"                  soft rounded blot, white (the template dims it)
// Effects: "grain", "puff", "particle" (soft round dots).
// Tray: "slot", "slot_buffer" (a buffer slot's dashed, see-through well), "lid",
//   "form_bg" (sliced), "cap" (sliced), "praise_1..3".
// Colour-blind symbols: "symbol_1" .. "symbol_12", one shape per play colour,
//   white on a dark rim, drawn on a unit square.
// Interface (reference-screen pixels): "hand" (fingertip at the top, 38% in
//   from the left), "panel" (window, sliced), "banner" (hard-level ribbon),
//   "button" (grey pill to tint, sliced), "button_green" (sliced),
//   "slider_track", "slider_fill" (sliced pills), "slider_handle",
//   "white", "background" (the game's backdrop gradient), "star",
//   round buttons "icon_pause", "icon_resume", "icon_restart",
//   "icon_sound_on", "icon_sound_off", "icon_vibration_on",
//   "icon_vibration_off", "icon_next", "icon_previous", "icon_close",
//   "icon_hint", "icon_symbols_on", "icon_symbols_off".
#pragma once

#include <string>
#include <vector>

#include "platform/render/SpriteAtlas.h"

namespace gf {

// The name of every sprite the atlas holds.
const std::vector<std::string>& SpriteNames();

// pixelsPerUnit: atlas pixels per world unit for the board's and tray's
// sprites; interface sprites get pixelsPerUnit / 100 atlas pixels per
// reference-screen pixel (the reference shows 100 pixels per world unit).
// freeRows: rows left empty at the bottom for the renderer's glyphs.
SpriteAtlas BuildSpriteAtlas(float pixelsPerUnit = 128, int freeRows = 0);

}  // namespace gf
