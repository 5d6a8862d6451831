#pragma once

#include <string_view>

#include "host/render/Texture.h"

// The slot machine's pictures, painted when the machine is built: layered shapes with soft edges
// and gradients, straight alpha, no file read.
namespace Quillora::Player::UI::JackpotArt {

// One reel symbol by its name (a square of `size` pixels); an unknown name gets a plain token.
Host::TexturePtr Symbol(std::string_view name, int size = 128);
// The machine's body: a cabinet with a lit rim, an inner panel and a marquee.
Host::TexturePtr Cabinet(int width, int height);
// The backdrop behind the machine: a dark gradient with a soft vignette.
Host::TexturePtr Backdrop(int width, int height);
// The window a reel shows through: a pale drum with shading top and bottom.
Host::TexturePtr ReelDrum(int width, int height);
// Light rays from the centre (alternating wedges fading outwards), white so a colour tints them.
Host::TexturePtr GlowRays(int size, int rays);
// The treasure chest, closed or open with gold inside.
Host::TexturePtr Chest(bool open, int width, int height);
// A round button face with a cross (exit) or a speaker with waves (on) or crossed out (off).
Host::TexturePtr ExitIcon(int size);
Host::TexturePtr SpeakerIcon(int size, bool soundOn);
// A rounded panel for labels.
Host::TexturePtr Plate(int width, int height);
// The particles' atlas: a gold coin at (0, 0) and a star at (CellSize, 0), each CellSize square.
inline constexpr int CellSize = 32;
Host::TexturePtr ParticleAtlas();

} // namespace Quillora::Player::UI::JackpotArt
