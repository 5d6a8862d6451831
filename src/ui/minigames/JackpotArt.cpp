/*
 * Paints the slot machine's pictures in code. Each public function makes a painter of the wanted
 * size, stacks filled shapes on it from back to front and turns the result into a texture. A shape
 * is a function giving the signed distance from a pixel centre to an edge, and a paint is a
 * function giving the colour at that point, so figures are built by combining small lambdas. Later
 * fills cover earlier ones, which makes the order of the calls part of each picture. Coordinates
 * are pixels with y growing upwards, and no painting state outlives a call.
 */
#include "ui/minigames/JackpotArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "host/core/Math.h"

namespace Quillora::Player::UI::JackpotArt {
namespace {

constexpr float Pi = 3.14159265358979f;

struct P {
    float x, y;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Length(P a) { return std::sqrt(Dot(a, a)); }

struct C {
    float r, g, b, a = 1;
};
// Clamping t makes a gradient hold its end colours outside its range: t = 1.3 gives exactly q.
// Alpha is mixed like the other channels, which is what lets a paint fade out to nothing.
C Mix(C p, C q, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}
// Replaces the alpha and ignores the one c had, so applying it twice does not multiply the two
// values.
C WithAlpha(C c, float a) { return {c.r, c.g, c.b, a}; }

// ---- shapes: signed distances in pixels (negative inside) ----

float Circle(P p, P c, float r) { return Length(p - c) - r; }

// Measures in a space where the ellipse is a unit circle, then scales back by the shorter radius.
// The zero line is exact, but distances along the longer axis come out short: with radii 36 and
// 27, a point 4 pixels beyond the long end measures 3. The soft edge is therefore a little wider
// there. Neither radius may be zero.
float Ellipse(P p, P c, float rx, float ry) {
    P q{(p.x - c.x) / rx, (p.y - c.y) / ry};
    return (Length(q) - 1) * std::min(rx, ry);
}

// The half size includes the rounded corners, so the radius must not exceed the smaller half. With
// half {10, 10} and radius 4, a point 12 to the right of the centre gives q = {6, -6} and a
// distance of 6 + 0 - 4 = 2.
float RoundBox(P p, P c, P half, float radius) {
    P q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    P outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(P p, P a, P b, float r) {
    P pa = p - a, ba = b - a;
    // h is the position of the nearest point along the segment, from 0 at a to 1 at b. The clamp
    // gives the line round ends, and the small floor keeps a segment whose ends coincide from
    // dividing by zero; it becomes a circle.
    float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return Length(pa - ba * h) - r;
}

// Keeps the smallest squared distance to any edge and takes a single square root at the end. The
// sign comes from counting edge crossings, so the corners may run in either direction. The list
// must not be empty, because the first corner is read before the loop.
float Polygon(P p, const std::vector<P>& v) {
    float d = Dot(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        P e = v[j] - v[i], w = p - v[i];
        P b = w - e * std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-6f), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        // Counts the edges crossed by a ray going right from p; an odd count means inside.
        // Comparing both ends with the same strict test counts a corner shared by two edges once,
        // and it skips horizontal edges, whose height difference would be a zero divisor.
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// Alternates tips and notches, so the list holds twice as many corners as the star has points:
// five points give ten corners 36 degrees apart. With a turn of 0 the first tip points straight
// up.
std::vector<P> StarPoints(P c, float outer, float inner, int points, float turn) {
    std::vector<P> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = turn + Pi / 2 + static_cast<float>(i) * Pi / static_cast<float>(points);
        float r = i % 2 == 0 ? outer : inner;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return v;
}

// ---- the painter: straight-alpha layers composited over one another ----

class Painter {
public:
    // Four floats per pixel, all zero, so the canvas starts fully transparent and whatever no
    // shape covers stays see-through.
    Painter(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w) * h * 4, 0.0f) {}

    // Fills where `shape` is inside, with soft edges of one pixel, in the colour `paint` gives.
    template <class Shape, class Paint>
    void Fill(Shape shape, Paint paint, float opacity = 1) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                P p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                // Coverage falls from 1 to 0 across the pixel the edge runs through: a distance of
                // -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0. A shape that returns -1 everywhere
                // therefore fills the whole canvas.
                float cover = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
                if (cover <= 0) continue;
                // The paint runs only for pixels the shape touches, while the shape itself is
                // evaluated for the whole canvas on each fill.
                C c = paint(p);
                Over(x, y, c, c.a * cover * opacity);
            }
    }
    template <class Shape>
    void Fill(Shape shape, C colour, float opacity = 1) {
        // A plain colour matches both overloads, and this more specialised one is chosen. It wraps
        // the colour in a lambda, which only the general overload accepts, so the call does not
        // come back here.
        Fill(shape, [colour](P) { return colour; }, opacity);
    }
    // A soft shadow or glow: coverage fades over `blur` pixels outside the shape.
    template <class Shape>
    void Soft(Shape shape, C colour, float blur) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float d = shape(P{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                // Inside the shape d is negative and the coverage stays at 1. Outside it is
                // squared below, so the glow drops quickly and then tails off: with a blur of 6, a
                // pixel 3 away gets 0.5 * 0.5 = 0.25. The blur must be above zero.
                float cover = std::clamp(1 - d / blur, 0.0f, 1.0f);
                if (cover > 0) Over(x, y, colour, colour.a * cover * cover);
            }
    }

    // Turns the floats into one byte per channel, in the same order and row layout as the buffer.
    // Callers get null when no texture could be created and pass that on.
    Host::TexturePtr Texture() const {
        auto texture = Host::Texture::Create(width, height, Host::TextureFormat::RGBA32, false);
        if (!texture) return nullptr;
        Host::PixelBuffer bytes(px.size());
        for (std::size_t i = 0; i < px.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(std::lround(std::clamp(px[i], 0.0f, 1.0f) * 255));
        texture->LoadRawTextureData(std::move(bytes));
        texture->SetWrapMode(Host::TextureWrapMode::Clamp);
        texture->Apply(false, true);
        return texture;
    }

    const int width, height;

private:
    // Source-over for straight alpha: the colours are weighted by their alphas and divided by the
    // resulting alpha, so they stay unmultiplied. White at 0.5 over opaque black gives out = 1 and
    // a grey of 0.5; over an empty pixel the new colour is kept unchanged.
    void Over(int x, int y, C c, float a) {
        float* d = &px[(static_cast<std::size_t>(y) * width + x) * 4];
        float out = a + d[3] * (1 - a);
        // Two fully transparent layers would otherwise divide by zero below.
        if (out <= 0) return;
        d[0] = (c.r * a + d[0] * d[3] * (1 - a)) / out;
        d[1] = (c.g * a + d[1] * d[3] * (1 - a)) / out;
        d[2] = (c.b * a + d[2] * d[3] * (1 - a)) / out;
        // Written last, because the three colour lines still need the old alpha.
        d[3] = out;
    }

    std::vector<float> px; // rows bottom to top
};

// Paints: a vertical gradient between two heights, and a radial one from a point.
auto Vertical(float y0, C c0, float y1, C c1) {
    // c0 belongs to y0 and c1 to y1; the two heights must differ. The closure copies its values,
    // since it is used after this function has returned.
    return [=](P p) { return Mix(c0, c1, (p.y - y0) / (y1 - y0)); };
}
auto Radial(P centre, float radius, C inner, C outer) {
    return [=](P p) { return Mix(inner, outer, Length(p - centre) / radius); };
}

constexpr C Gold{1.0f, 0.8f, 0.25f}, DeepGold{0.72f, 0.45f, 0.08f}, White{1, 1, 1}, Ink{0.12f, 0.1f, 0.14f};

// A round shine on the upper left of a shape.
void Shine(Painter& p, P c, float r) {
    // The ellipse is flattened to 0.6 of its width while the fade is circular. The shine therefore
    // vanishes at its left and right ends but still has an alpha of 0.3 where its top and bottom
    // are cut.
    p.Fill([=](P q) { return Ellipse(q, c, r, r * 0.6f); }, Radial(c, r, WithAlpha(White, 0.75f), WithAlpha(White, 0)));
}

// ---- symbols ----

void Cherry(Painter& p, float s) {
    // The stems go first so that the fruits cover their lower ends. As in the other symbols,
    // positions and sizes are fractions of the side s, so the figure scales with the texture.
    C stem{0.25f, 0.55f, 0.2f};
    p.Fill([=](P q) { return Segment(q, {0.36f * s, 0.42f * s}, {0.6f * s, 0.84f * s}, 0.03f * s); }, stem);
    p.Fill([=](P q) { return Segment(q, {0.66f * s, 0.36f * s}, {0.6f * s, 0.84f * s}, 0.03f * s); }, stem);
    p.Fill([=](P q) { return Ellipse(q, {0.72f * s, 0.84f * s}, 0.14f * s, 0.06f * s); }, C{0.35f, 0.7f, 0.25f});
    for (P c : {P{0.33f * s, 0.32f * s}, P{0.67f * s, 0.28f * s}}) {
        p.Fill([=](P q) { return Circle(q, c, 0.19f * s); }, Radial(c + P{-0.06f * s, 0.06f * s}, 0.26f * s,
                                                                     C{0.98f, 0.25f, 0.3f}, C{0.55f, 0.02f, 0.1f}));
        Shine(p, c + P{-0.07f * s, 0.07f * s}, 0.06f * s);
    }
}

void Heart(Painter& p, float s) {
    // Taking the smallest distance joins shapes into one outline. Two circles form the lobes and a
    // triangle the point, and glow and fill share the result, so no seams show between them.
    auto shape = [=](P q) {
        float lobes = std::min(Circle(q, {0.34f * s, 0.6f * s}, 0.2f * s), Circle(q, {0.66f * s, 0.6f * s}, 0.2f * s));
        float point = Polygon(q, {{0.15f * s, 0.55f * s}, {0.85f * s, 0.55f * s}, {0.5f * s, 0.13f * s}});
        return std::min(lobes, point);
    };
    // The glow also colours the inside of the heart, so it has to be painted before the opaque
    // fill covers that part.
    p.Soft(shape, WithAlpha(C{1, 0.3f, 0.5f}, 0.5f), 0.08f * s);
    p.Fill(shape, Vertical(0.15f * s, C{0.75f, 0.05f, 0.3f}, 0.8f * s, C{1, 0.4f, 0.6f}));
    Shine(p, {0.33f * s, 0.66f * s}, 0.08f * s);
}

void Lemon(Painter& p, float s) {
    // The body reaches from 0.14 to 0.86 of the width, so the small circles centred at 0.13 and
    // 0.87 stick out as the two tips.
    auto shape = [=](P q) {
        return std::min({Ellipse(q, {0.5f * s, 0.5f * s}, 0.36f * s, 0.27f * s), Circle(q, {0.13f * s, 0.5f * s}, 0.05f * s),
                         Circle(q, {0.87f * s, 0.5f * s}, 0.05f * s)});
    };
    p.Fill(shape, Radial({0.42f * s, 0.6f * s}, 0.45f * s, C{1, 0.97f, 0.45f}, C{0.85f, 0.7f, 0.05f}));
    p.Fill([=](P q) { return Ellipse(q, {0.58f * s, 0.82f * s}, 0.1f * s, 0.04f * s); }, C{0.3f, 0.65f, 0.25f});
    Shine(p, {0.4f * s, 0.62f * s}, 0.09f * s);
}

void Rabbit(Painter& p, float s) {
    C fur{0.96f, 0.94f, 0.96f}, shade{0.78f, 0.76f, 0.84f}, pink{1, 0.6f, 0.7f};
    // The ears start at 0.52 of the height and the head reaches up to 0.64, so painting the head
    // afterwards hides their roots.
    for (float x : {0.38f, 0.62f}) {
        p.Fill([=](P q) { return Ellipse(q, {x * s, 0.72f * s}, 0.08f * s, 0.2f * s); }, Vertical(0.5f * s, shade, 0.9f * s, fur));
        p.Fill([=](P q) { return Ellipse(q, {x * s, 0.73f * s}, 0.035f * s, 0.14f * s); }, pink);
    }
    p.Fill([=](P q) { return Circle(q, {0.5f * s, 0.38f * s}, 0.26f * s); }, Radial({0.44f * s, 0.46f * s}, 0.34f * s, fur, shade));
    for (float x : {0.41f, 0.59f}) p.Fill([=](P q) { return Circle(q, {x * s, 0.42f * s}, 0.035f * s); }, Ink);
    p.Fill([=](P q) { return Ellipse(q, {0.5f * s, 0.32f * s}, 0.04f * s, 0.028f * s); }, pink);
    for (float x : {0.33f, 0.67f}) p.Fill([=](P q) { return Circle(q, {x * s, 0.3f * s}, 0.05f * s); }, WithAlpha(pink, 0.5f));
}

// The house emblem: a violet gem with a "V" cut into it.
void Vorlex(Painter& p, float s) {
    std::vector<P> gem{{0.5f * s, 0.1f * s}, {0.88f * s, 0.56f * s}, {0.72f * s, 0.82f * s}, {0.28f * s, 0.82f * s}, {0.12f * s, 0.56f * s}};
    // Capturing the corner lists by reference works because each fill runs its shape to the end
    // before it returns.
    p.Soft([&](P q) { return Polygon(q, gem); }, WithAlpha(C{0.7f, 0.4f, 1}, 0.6f), 0.08f * s);
    p.Fill([&](P q) { return Polygon(q, gem); }, Vertical(0.1f * s, C{0.3f, 0.05f, 0.55f}, 0.82f * s, C{0.8f, 0.55f, 1}));
    // Shares its four corners with the upper part of the gem. The translucent white lightens the
    // gradient beneath it and so reads as a facet.
    std::vector<P> crown{{0.28f * s, 0.82f * s}, {0.72f * s, 0.82f * s}, {0.88f * s, 0.56f * s}, {0.12f * s, 0.56f * s}};
    p.Fill([&](P q) { return Polygon(q, crown); }, WithAlpha(White, 0.25f));
    std::vector<P> vee{{0.32f * s, 0.7f * s}, {0.42f * s, 0.7f * s}, {0.5f * s, 0.42f * s}, {0.58f * s, 0.7f * s},
                       {0.68f * s, 0.7f * s}, {0.54f * s, 0.3f * s}, {0.46f * s, 0.3f * s}};
    p.Fill([&](P q) { return Polygon(q, vee); }, C{1, 0.95f, 0.7f});
}

// The two mascots: round faces, a blue one with a cap and a pink one with a bow.
void Face(Painter& p, float s, C skin, C edge) {
    // Only the head and features shared by both mascots; the callers add the cap or the bow on top
    // afterwards.
    p.Fill([=](P q) { return Circle(q, {0.5f * s, 0.45f * s}, 0.32f * s); }, Radial({0.42f * s, 0.55f * s}, 0.42f * s, skin, edge));
    for (float x : {0.39f, 0.61f}) {
        p.Fill([=](P q) { return Ellipse(q, {x * s, 0.5f * s}, 0.045f * s, 0.065f * s); }, Ink);
        p.Fill([=](P q) { return Circle(q, {x * s - 0.012f * s, 0.52f * s}, 0.015f * s); }, White);
    }
    // The absolute distance to a circle, less a half width, makes a ring. Taking the larger of
    // that and a half plane keeps only the part below 0.36 of the height, which leaves the smile.
    p.Fill([=](P q) {
        float arc = std::fabs(Circle(q, {0.5f * s, 0.4f * s}, 0.12f * s)) - 0.018f * s;
        return std::max(arc, q.y - 0.36f * s);
    }, Ink);
}

void Kun(Painter& p, float s) {
    Face(p, s, C{0.6f, 0.85f, 1}, C{0.2f, 0.45f, 0.85f});
    // Keeps the part of the circle above 0.7 of the height. Its top lies at 0.62 + 0.3 = 0.92,
    // where the gradient ends as well.
    p.Fill([=](P q) { return std::max(Circle(q, {0.5f * s, 0.62f * s}, 0.3f * s), 0.7f * s - q.y); },
           Vertical(0.7f * s, C{0.1f, 0.25f, 0.6f}, 0.92f * s, C{0.3f, 0.5f, 0.95f}));
    p.Fill([=](P q) { return RoundBox(q, {0.62f * s, 0.71f * s}, {0.2f * s, 0.03f * s}, 0.03f * s); }, C{0.1f, 0.2f, 0.5f});
}

void Chan(Painter& p, float s) {
    Face(p, s, C{1, 0.85f, 0.9f}, C{0.95f, 0.45f, 0.65f});
    C bow{0.95f, 0.2f, 0.45f};
    p.Fill([=](P q) { return Polygon(q, {{0.66f * s, 0.8f * s}, {0.54f * s, 0.9f * s}, {0.54f * s, 0.7f * s}}); }, bow);
    p.Fill([=](P q) { return Polygon(q, {{0.66f * s, 0.8f * s}, {0.78f * s, 0.9f * s}, {0.78f * s, 0.7f * s}}); }, bow);
    // The knot covers the spot where the tips of the two bow triangles meet.
    p.Fill([=](P q) { return Circle(q, {0.66f * s, 0.8f * s}, 0.04f * s); }, C{1, 0.5f, 0.7f});
}

void Seven(Painter& p, float s) {
    std::vector<P> seven{{0.2f * s, 0.86f * s}, {0.8f * s, 0.86f * s}, {0.8f * s, 0.74f * s}, {0.5f * s, 0.12f * s},
                         {0.32f * s, 0.12f * s}, {0.62f * s, 0.72f * s}, {0.2f * s, 0.72f * s}};
    // Subtracting a constant from a distance grows the outline by that many pixels. The shadow is
    // grown by 0.04 and the gold by 0.03 of the side, so at 128 pixels the gold rim around the red
    // figure is about 3.8 pixels wide.
    p.Soft([&](P q) { return Polygon(q, seven) - 0.04f * s; }, WithAlpha(C{0.4f, 0, 0}, 0.8f), 0.04f * s);
    p.Fill([&](P q) { return Polygon(q, seven) - 0.03f * s; }, Gold);
    p.Fill([&](P q) { return Polygon(q, seven); }, Vertical(0.12f * s, C{0.65f, 0.02f, 0.05f}, 0.86f * s, C{1, 0.3f, 0.25f}));
    p.Fill([&](P q) { return std::max(Polygon(q, seven), 0.8f * s - q.y); }, WithAlpha(White, 0.45f));
}

} // namespace

Host::TexturePtr Symbol(std::string_view name, int size) {
    Painter p(size, size);
    const float s = static_cast<float>(size);
    if (name == "cherry") Cherry(p, s);
    else if (name == "heart") Heart(p, s);
    else if (name == "lemon") Lemon(p, s);
    else if (name == "rabbit") Rabbit(p, s);
    else if (name == "vorlex") Vorlex(p, s);
    else if (name == "kun") Kun(p, s);
    else if (name == "chan") Chan(p, s);
    else if (name == "seven") Seven(p, s);
    else p.Fill([=](P q) { return Circle(q, {0.5f * s, 0.5f * s}, 0.3f * s); }, Radial({0.45f * s, 0.55f * s}, 0.35f * s, Gold, DeepGold));
    auto texture = p.Texture();
    if (texture) texture->SetName(std::string(name));
    return texture;
}

Host::TexturePtr Cabinet(int w, int h) {
    Painter p(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    P centre{W / 2, H / 2};
    // The inset of 6 pixels leaves room for the glow painted next, whose blur of 6 fades out right
    // at the texture's edge.
    auto body = [=](P q) { return RoundBox(q, centre, {W / 2 - 6, H / 2 - 6}, 0.08f * W); };
    p.Soft(body, WithAlpha(C{1, 0.7f, 0.2f}, 0.7f), 6);
    p.Fill(body, Vertical(0, C{0.45f, 0.05f, 0.12f}, H, C{0.85f, 0.15f, 0.2f}));
    // A gold rim inside the edge.
    p.Fill([=](P q) { return std::fabs(RoundBox(q, centre, {W / 2 - 18, H / 2 - 18}, 0.07f * W)) - 4; },
           Vertical(0, DeepGold, H, Gold));
    // The marquee at the top and the inner panel behind the reels.
    p.Fill([=](P q) { return RoundBox(q, {W / 2, H * 0.86f}, {W * 0.38f, H * 0.07f}, 0.05f * W); },
           Vertical(H * 0.79f, C{0.95f, 0.6f, 0.1f}, H * 0.93f, C{1, 0.92f, 0.5f}));
    p.Fill([=](P q) { return RoundBox(q, {W / 2, H * 0.5f}, {W * 0.42f, H * 0.2f}, 0.04f * W); },
           Vertical(H * 0.3f, C{0.12f, 0.02f, 0.06f}, H * 0.7f, C{0.25f, 0.04f, 0.1f}));
    // Light bulbs along the marquee.
    for (int i = 0; i < 9; ++i) {
        // The nine bulbs run from 0.16 to 0.16 + 8 * 0.085 = 0.84 of the width, so the middle one
        // sits on the centre line.
        P c{W * (0.16f + 0.085f * static_cast<float>(i)), H * 0.965f};
        p.Fill([=](P q) { return Circle(q, c, 0.018f * W); }, Radial(c, 0.02f * W, White, C{1, 0.85f, 0.3f}));
    }
    return p.Texture();
}

Host::TexturePtr Backdrop(int w, int h) {
    Painter p(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    p.Fill([](P) { return -1.0f; }, Vertical(0, C{0.05f, 0.02f, 0.12f}, H, C{0.22f, 0.08f, 0.32f}));
    p.Fill([](P) { return -1.0f; }, Radial({W / 2, H * 0.55f}, std::max(W, H) * 0.7f, WithAlpha(C{0.6f, 0.3f, 0.7f}, 0.35f),
                                           WithAlpha(C{0, 0, 0}, 0)));
    return p.Texture();
}

Host::TexturePtr ReelDrum(int w, int h) {
    Painter p(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    p.Fill([=](P q) { return RoundBox(q, {W / 2, H / 2}, {W / 2, H / 2}, 0.08f * W); }, [=](P q) {
        // k is 0 at half height and 1 at both ends. Squaring it keeps the middle bright: a quarter
        // of the way up k is 0.5, but only 0.25 of the dark colour is mixed in.
        float k = std::fabs(q.y / H - 0.5f) * 2; // darker towards the top and bottom
        return Mix(C{1, 0.98f, 0.93f}, C{0.55f, 0.5f, 0.5f}, k * k);
    });
    return p.Texture();
}

Host::TexturePtr GlowRays(int size, int rays) {
    Painter p(size, size);
    const float s = static_cast<float>(size);
    const P c{s / 2, s / 2};
    p.Fill([=](P q) { return Circle(q, c, s / 2); }, [=](P q) {
        P d = q - c;
        float r = Length(d) / (s / 2);
        // The cosine peaks once per ray, so 12 rays stand 30 degrees apart. A whole number of rays
        // makes the pattern meet itself where the angle jumps from pi to -pi.
        float wedge = 0.5f + 0.5f * std::cos(std::atan2(d.y, d.x) * static_cast<float>(rays));
        // Stretching and clamping gives each ray a flat bright middle (wedge above 0.875) and a
        // clear gap (below 0.25). The second term adds a round core that ends at 1 / 2.2, about
        // 0.45 of the radius.
        float a = std::clamp(wedge * 1.6f - 0.4f, 0.0f, 1.0f) * (1 - r) * (1 - r) + 0.35f * std::max(0.0f, 1 - 2.2f * r);
        return WithAlpha(White, std::clamp(a, 0.0f, 1.0f));
    });
    return p.Texture();
}

Host::TexturePtr Chest(bool open, int w, int h) {
    Painter p(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    C wood{0.55f, 0.3f, 0.12f}, darkWood{0.3f, 0.15f, 0.06f};
    // The box.
    p.Fill([=](P q) { return RoundBox(q, {W / 2, H * 0.3f}, {W * 0.44f, H * 0.26f}, 0.04f * W); },
           Vertical(H * 0.04f, darkWood, H * 0.56f, wood));
    // Both poses share the box, the bands and the lock at the same places, so one picture can
    // replace the other without a jump. The bands stop lower when open, at 0.76 of the height,
    // just where the raised lid begins.
    if (open) {
        // Gold heaped inside, the lid tipped back.
        p.Fill([=](P q) { return Ellipse(q, {W / 2, H * 0.56f}, W * 0.4f, H * 0.12f); },
               Radial({W * 0.45f, H * 0.62f}, W * 0.4f, C{1, 0.95f, 0.6f}, DeepGold));
        for (int i = 0; i < 7; ++i) {
            P c{W * (0.22f + 0.09f * static_cast<float>(i)), H * (0.6f + 0.04f * std::sin(static_cast<float>(i) * 2.1f))};
            p.Fill([=](P q) { return Circle(q, c, 0.05f * W); }, Radial(c + P{-0.01f * W, 0.01f * W}, 0.06f * W, C{1, 0.95f, 0.6f}, Gold));
        }
        p.Fill([=](P q) { return RoundBox(q, {W / 2, H * 0.86f}, {W * 0.44f, H * 0.1f}, 0.04f * W); },
               Vertical(H * 0.76f, darkWood, H * 0.96f, wood));
    } else {
        // The upper half of an ellipse, cut at 0.56 of the height, which is where the box below
        // ends.
        p.Fill([=](P q) { return std::max(Ellipse(q, {W / 2, H * 0.56f}, W * 0.44f, H * 0.3f), H * 0.56f - q.y); },
               Vertical(H * 0.56f, wood, H * 0.86f, C{0.7f, 0.42f, 0.18f}));
    }
    // Gold bands and the lock.
    for (float x : {0.22f, 0.78f})
        p.Fill([=](P q) { return RoundBox(q, {W * x, H * 0.4f}, {W * 0.04f, H * (open ? 0.36f : 0.44f)}, 2); },
               Vertical(0, DeepGold, H, Gold));
    p.Fill([=](P q) { return RoundBox(q, {W / 2, H * 0.5f}, {W * 0.07f, H * 0.08f}, 4); }, Vertical(H * 0.42f, DeepGold, H * 0.58f, Gold));
    p.Fill([=](P q) { return Circle(q, {W / 2, H * 0.51f}, W * 0.02f); }, Ink);
    return p.Texture();
}

namespace {
void ButtonFace(Painter& p, float s) {
    p.Fill([=](P q) { return Circle(q, {s / 2, s / 2}, s * 0.46f); }, Vertical(0, C{0.12f, 0.1f, 0.2f}, s, C{0.35f, 0.3f, 0.5f}));
    // The ring is centred on 0.44 of the side with a half width of 0.02, so its outer edge falls
    // on the rim of the 0.46 disc.
    p.Fill([=](P q) { return std::fabs(Circle(q, {s / 2, s / 2}, s * 0.44f)) - s * 0.02f; }, Vertical(0, DeepGold, s, Gold));
}
} // namespace

Host::TexturePtr ExitIcon(int size) {
    Painter p(size, size);
    const float s = static_cast<float>(size);
    ButtonFace(p, s);
    p.Fill([=](P q) { return Segment(q, {0.33f * s, 0.33f * s}, {0.67f * s, 0.67f * s}, 0.05f * s); }, White);
    p.Fill([=](P q) { return Segment(q, {0.33f * s, 0.67f * s}, {0.67f * s, 0.33f * s}, 0.05f * s); }, White);
    return p.Texture();
}

Host::TexturePtr SpeakerIcon(int size, bool soundOn) {
    Painter p(size, size);
    const float s = static_cast<float>(size);
    ButtonFace(p, s);
    p.Fill([=](P q) {
        return Polygon(q, {{0.26f * s, 0.42f * s}, {0.36f * s, 0.42f * s}, {0.5f * s, 0.3f * s}, {0.5f * s, 0.7f * s},
                           {0.36f * s, 0.58f * s}, {0.26f * s, 0.58f * s}});
    }, White);
    if (soundOn) {
        for (float r : {0.12f, 0.2f})
            p.Fill([=](P q) {
                float arc = std::fabs(Circle(q, {0.5f * s, 0.5f * s}, r * s)) - 0.025f * s;
                // Cuts each ring down to a wedge that opens to the right. Only points right of
                // 0.56 of the side remain, and further right the more they lie above or below the
                // middle, so the waves do not run into the speaker.
                return std::max(arc, 0.56f * s - q.x + std::fabs(q.y - 0.5f * s) * 0.3f);
            }, White);
    } else {
        p.Fill([=](P q) { return Segment(q, {0.58f * s, 0.4f * s}, {0.76f * s, 0.6f * s}, 0.035f * s); }, C{1, 0.35f, 0.35f});
        p.Fill([=](P q) { return Segment(q, {0.58f * s, 0.6f * s}, {0.76f * s, 0.4f * s}, 0.035f * s); }, C{1, 0.35f, 0.35f});
    }
    return p.Texture();
}

Host::TexturePtr Plate(int w, int h) {
    Painter p(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    // Both gradient ends have an alpha of 0.85, so what lies behind the plate shows through
    // faintly.
    p.Fill([=](P q) { return RoundBox(q, {W / 2, H / 2}, {W / 2 - 1, H / 2 - 1}, H * 0.45f); },
           Vertical(0, C{0.1f, 0.05f, 0.15f, 0.85f}, H, C{0.3f, 0.15f, 0.35f, 0.85f}));
    p.Fill([=](P q) { return std::fabs(RoundBox(q, {W / 2, H / 2}, {W / 2 - 3, H / 2 - 3}, H * 0.42f)) - 1.5f; },
           WithAlpha(Gold, 0.9f));
    return p.Texture();
}

Host::TexturePtr ParticleAtlas() {
    const float s = static_cast<float>(CellSize);
    Painter p(CellSize * 2, CellSize);
    // The coin: a gold disc with a darker rim and a shine.
    P coin{s / 2, s / 2};
    // The cells' places in the atlas are fixed here, and the frames that cut it up must use the
    // same offsets.
    p.Fill([=](P q) { return Circle(q, coin, s * 0.45f); }, C{0.75f, 0.5f, 0.08f});
    p.Fill([=](P q) { return Circle(q, coin, s * 0.36f); }, Radial(coin + P{-3, 3}, s * 0.4f, C{1, 0.95f, 0.55f}, Gold));
    p.Fill([=](P q) { return RoundBox(q, coin, {s * 0.06f, s * 0.2f}, 1); }, WithAlpha(DeepGold, 0.8f));
    // The star: a soft white five-pointed star for additive blending.
    const P star{s * 1.5f, s / 2};
    auto points = StarPoints(star, s * 0.46f, s * 0.2f, 5, 0);
    p.Soft([&](P q) { return Polygon(q, points); }, WithAlpha(White, 0.5f), 3);
    p.Fill([&](P q) { return Polygon(q, points); }, Radial(star, s * 0.46f, White, C{1, 0.9f, 0.6f}));
    return p.Texture();
}

} // namespace Quillora::Player::UI::JackpotArt
