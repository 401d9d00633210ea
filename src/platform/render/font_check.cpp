/*
 * Walks a TrueType file's bytes along the paths stb_truetype will take and stops at the first
 * offset, count or outline it refuses, returned as a phrase that continues a sentence about the
 * font. `CheckTrueType` hands the bytes to a `Checker`, whose `Run` goes from the table directory
 * to the metrics, then the character map, then the glyph of each baked character. The order
 * matters: later steps read at places that earlier ones have bounded, and stb's own lookup is
 * called only once the map has passed. Glyphs made of parts are followed recursively, and finished
 * results are kept so that a shared part is walked once.
 */
#include "platform/render/font_check.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace dl::render {

namespace {

using u64 = std::uint64_t;

// A glyph made of parts made of parts: real fonts nest two or three deep.
constexpr int kMaxPartDepth = 16;
// The points of one glyph with all its parts; stb makes a vertex of each.
constexpr u64 kMaxGlyphPoints = 1u << 20;
// stb keeps a vertex's coordinates as 16-bit integers; a part moved or scaled past them would
// overflow in the conversion.
constexpr float kMaxCoordinate = 32767.0f;

// Offsets count from the start of the file, in a collection too, so they index the font's bytes
// directly.
struct Table {
    u64 offset = 0, length = 0;
};

// What the check learnt of one glyph: how far its points lie from the origin and how many there
// are (with its parts').
struct GlyphFacts {
    // One number for both axes: the largest absolute x or y. For a glyph made of parts it is an
    // upper bound worked out from the parts, not a measurement.
    float reach = 0.0f;
    u64 points = 0;
};

// Holds a view of the bytes, not a copy, so they must outlive it. Offsets are kept in 64 bits so
// that sums and products of the file's 16- and 32-bit fields do not wrap before they are compared
// with a length.
class Checker {
  public:
    explicit Checker(std::span<const std::uint8_t> d) : d_(d) {}

    std::optional<std::string> Run() {
        if (d_.size() < 12) return "is too short to be a font";
        u64 start = 0;
        if (Tag(0, "ttcf")) {
            const std::uint32_t version = U32(4);
            // `Has(8, 8)` must come before the read at 8: the length test above covers only the
            // first 12 bytes, and the first font's offset lies at 12 to 15.
            if ((version != 0x00010000 && version != 0x00020000) || !Has(8, 8) ||
                static_cast<std::int32_t>(U32(8)) < 1)
                return "is a font collection that cannot be read";
            start = U32(12);
        }
        if (!Has(start, 12) || !IsFont(start)) return "is not a TrueType font";
        const u64 tables = U16(start + 4);
        if (!Has(start + 12, tables * 16)) return "has a table directory past the end of the file";

        // stb takes the first table of each name.
        struct Wanted {
            const char* tag;
            Table* table;
            u64 minLength;
        };
        // The minimum lengths cover the fixed fields read below: head's index format at 50, hhea's
        // metric count at 34, maxp's glyph count at 4. The tables with 0 are measured later, once
        // those counts are known.
        const std::array<Wanted, 7> wanted{{{"cmap", &cmap_, 4},
                                            {"head", &head_, 54},
                                            {"hhea", &hhea_, 36},
                                            {"hmtx", &hmtx_, 0},
                                            {"loca", &loca_, 0},
                                            {"glyf", &glyf_, 0},
                                            {"maxp", &maxp_, 6}}};
        for (const Wanted& w : wanted) {
            bool found = false;
            for (u64 i = 0; i < tables && !found; ++i) {
                const u64 record = start + 12 + 16 * i;
                if (!Tag(record, w.tag)) continue;
                found = true;
                w.table->offset = U32(record + 8);
                w.table->length = U32(record + 12);
            }
            const std::string name = w.tag;
            // An offset of 0 is how stb says "not there".
            if (!found || w.table->offset == 0) {
                return name == "glyf" || name == "loca"
                           ? "has no TrueType outlines (no " + name + " table)"
                           : "has no " + name + " table";
            }
            if (!Has(w.table->offset, w.table->length))
                return "has a " + name + " table past the end of the file";
            if (w.table->length < w.minLength) return "has a " + name + " table cut short";
        }

        locFormat_ = U16(head_.offset + 50);
        if (locFormat_ > 1) return "has a head table with an unknown glyph index format";
        glyphs_ = U16(maxp_.offset + 4);
        if (glyphs_ == 0) return "has no glyphs";
        const u64 longMetrics = U16(hhea_.offset + 34);
        if (longMetrics == 0) return "has an hhea table with no glyph metrics";
        // A long metric takes 4 bytes and each glyph after the long ones takes 2: with 100 glyphs
        // and 60 long metrics, 240 + 80 = 320 bytes.
        if (hmtx_.length <
            4 * longMetrics + 2 * (glyphs_ > longMetrics ? glyphs_ - longMetrics : 0))
            return "has an hmtx table shorter than its glyphs need";
        const int ascent = S16(hhea_.offset + 4), descent = S16(hhea_.offset + 6);
        // stb divides the pixel height by this difference to get its scale. Descent is normally
        // negative, so 1900 and -500 give 2400.
        if (ascent - descent <= 0) return "has an hhea table with no line height";
        // One entry more than there are glyphs, because a glyph ends where the next begins: 100
        // glyphs need 202 bytes in the short format and 404 in the long one.
        if (loca_.length < (glyphs_ + 1) * (locFormat_ == 0 ? 2 : 4))
            return "has a loca table shorter than its glyphs need";

        if (auto why = CheckCharacterMap()) return why;
        facts_.assign(glyphs_, std::nullopt);
        state_.assign(glyphs_, State::Unseen);
        // The glyph lookup uses just these two fields, so stb's own font set-up is not run here.
        // The cast drops const because the field is not const; the lookup only reads.
        stbtt_fontinfo info{};
        info.data = const_cast<unsigned char*>(d_.data());
        info.index_map = static_cast<int>(map_);
        for (char32_t c = kFontAsciiFirst; c <= kFontLatinLast; ++c) {
            if (c > kFontAsciiLast && c < kFontLatinFirst) continue;
            const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
            // A character the map lacks comes back as glyph 0, which is in range, so that glyph's
            // outline is checked as well. The range test also keeps `CheckGlyph` within `state_`
            // and `facts_`.
            if (glyph < 0 || static_cast<u64>(glyph) >= glyphs_) {
                char line[96];
                std::snprintf(line, sizeof line, "maps U+%04X to glyph %d of %llu",
                              static_cast<unsigned>(c), glyph,
                              static_cast<unsigned long long>(glyphs_));
                return line;
            }
            GlyphFacts facts;
            if (auto why = CheckGlyph(static_cast<u64>(glyph), 0, facts)) return why;
        }
        return std::nullopt;
    }

  private:
    // Open marks a glyph whose outline is still being followed further up the recursion; meeting
    // it again means a cycle.
    enum class State : std::uint8_t { Unseen, Open, Done };

    // Subtracts rather than adding `at + n`, so a huge offset cannot wrap round and pass.
    [[nodiscard]] bool Has(u64 at, u64 n) const { return at <= d_.size() && n <= d_.size() - at; }
    // Big-endian, and without a bounds check of its own: the caller must already have established
    // that both bytes exist. The same holds for `S16` and `U32`.
    [[nodiscard]] std::uint16_t U16(u64 at) const {
        return static_cast<std::uint16_t>(d_[at] << 8 | d_[at + 1]);
    }
    [[nodiscard]] std::int16_t S16(u64 at) const { return static_cast<std::int16_t>(U16(at)); }
    [[nodiscard]] std::uint32_t U32(u64 at) const {
        return static_cast<std::uint32_t>(U16(at)) << 16 | U16(at + 2);
    }
    [[nodiscard]] bool Tag(u64 at, const char* tag) const {
        return Has(at, 4) && std::equal(tag, tag + 4, d_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Needs four bytes at `at`, which `Run` has made sure of. A font tagged OTTO passes here, but
    // is refused later if it has no glyf or loca table.
    [[nodiscard]] bool IsFont(u64 at) const {
        static constexpr std::array<std::uint8_t, 4> kTrueType1{'1', 0, 0, 0},
            kOpenType1{0, 1, 0, 0};
        const auto b = d_.begin() + static_cast<std::ptrdiff_t>(at);
        return std::equal(kTrueType1.begin(), kTrueType1.end(), b) ||
               std::equal(kOpenType1.begin(), kOpenType1.end(), b) || Tag(at, "true") ||
               Tag(at, "typ1") || Tag(at, "OTTO");
    }

    // The character map stb picks (the last Unicode one), its extent, and for the characters
    // baked, every place a lookup may read.
    std::optional<std::string> CheckCharacterMap() {
        const u64 count = U16(cmap_.offset + 2);
        if (cmap_.length < 4 + 8 * count) return "has a cmap table shorter than its directory";
        std::optional<u64> chosen;
        for (u64 i = 0; i < count; ++i) {
            const u64 record = cmap_.offset + 4 + 8 * i;
            const std::uint16_t platform = U16(record), encoding = U16(record + 2);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
                chosen = U32(record + 4);
        }
        if (!chosen) return "has no Unicode character map";
        // The two bytes needed are the map's format number; each format then tests its own header
        // against `room`.
        if (*chosen > cmap_.length || cmap_.length - *chosen < 2)
            return "has a character map past the end of its cmap table";
        map_ = cmap_.offset + *chosen;
        const u64 room = cmap_.length - *chosen;
        const std::uint16_t format = U16(map_);
        auto cut = [] { return std::optional<std::string>("has a character map cut short"); };
        switch (format) {
            case 0:
                // Format 0 is bounded by the length the map states for itself, so that length must
                // fit in the room.
                if (room < 4 || U16(map_ + 2) > room) return cut();
                return std::nullopt;
            case 6:
                // A 10-byte header and then 2 bytes per glyph index: a count of 200 needs 410
                // bytes.
                if (room < 10 || 10 + 2 * static_cast<u64>(U16(map_ + 8)) > room) return cut();
                return std::nullopt;
            case 12:
            case 13:
                // A 16-byte header and 12 bytes per group. The count is a full 32-bit number, so
                // the product is taken in 64 bits.
                if (room < 16 || 16 + 12 * static_cast<u64>(U32(map_ + 12)) > room) return cut();
                return std::nullopt;
            case 4:
                return CheckSegmentMap(room);
            default:
                return "has a character map of format " + std::to_string(format) +
                       ", which is not read";
        }
    }

    std::optional<std::string> CheckSegmentMap(u64 room) {
        if (room < 14) return "has a character map cut short";
        const u64 segX2 = U16(map_ + 6);
        if (segX2 < 2 || segX2 % 2 != 0) return "has a character map with no segments";
        // The 14-byte header, the 2-byte pad and four arrays of `segX2` bytes each.
        if (16 + 4 * segX2 > room) return "has a character map cut short";
        // stb's search follows the header's search fields: they must be the ones the segment
        // count gives, or it reads outside the segments.
        const u64 segments = segX2 / 2;
        // Finds the largest power of two not above the segment count. For 39 segments `segX2` is
        // 78, `power` 32 and `log` 5, so the fields must read 64, 5 and 14.
        u64 power = 1, log = 0;
        while (power * 2 <= segments) {
            power *= 2;
            ++log;
        }
        if (U16(map_ + 8) != 2 * power || U16(map_ + 10) != log ||
            U16(map_ + 12) != segX2 - 2 * power)
            return "has a character map whose search fields do not match its segments";
        // The ends, a pad, then the starts, the deltas and the range offsets.
        const u64 ends = map_ + 14, starts = ends + segX2 + 2, ranges = starts + 2 * segX2;
        const u64 end = map_ + room;
        for (u64 i = 0; i < segments; ++i) {
            const u64 first = U16(starts + 2 * i), last = U16(ends + 2 * i);
            const u64 rangeOffset = U16(ranges + 2 * i);
            // With no range offset the glyph is the character plus the segment's delta, so nothing
            // beyond the arrays is read.
            if (rangeOffset == 0) continue;
            for (const auto& [lo, hi] : {std::pair<u64, u64>{kFontAsciiFirst, kFontAsciiLast},
                                         std::pair<u64, u64>{kFontLatinFirst, kFontLatinLast}}) {
                // Only the overlap with the baked characters counts. The address grows with the
                // character, so testing the last one, `to`, covers the rest; a segment from 65 to
                // 90 is tested at 90.
                const u64 from = std::max(lo, first), to = std::min(hi, last);
                if (from > to) continue;
                // The farthest glyph index this segment gives for a baked character.
                if (ranges + 2 * i + rangeOffset + 2 * (to - first) + 2 > end)
                    return "has a character map pointing past its end";
            }
        }
        return std::nullopt;
    }

    // One glyph's outline, as stb will read it: simple points, or parts placed by offsets.
    std::optional<std::string> CheckGlyph(u64 glyph, int depth, GlyphFacts& out) {
        const std::string name = "glyph " + std::to_string(glyph);
        // Parts shared by several glyphs, such as a letter under many accents, are answered from
        // the first visit.
        if (state_[glyph] == State::Done) {
            out = *facts_[glyph];
            return std::nullopt;
        }
        if (state_[glyph] == State::Open) return "has " + name + " made of itself";
        if (depth > kMaxPartDepth) return "has " + name + " nested too deep";
        // The short format stores half the offset: entries 100 and 160 mean bytes 200 to 320, an
        // outline of 120 bytes.
        const u64 at1 =
            locFormat_ == 0 ? 2u * U16(loca_.offset + 2 * glyph) : U32(loca_.offset + 4 * glyph);
        const u64 at2 = locFormat_ == 0 ? 2u * U16(loca_.offset + 2 * glyph + 2)
                                        : U32(loca_.offset + 4 * glyph + 4);
        if (at1 > at2 || at2 > glyf_.length) return "has " + name + " outside its glyf table";
        GlyphFacts facts;
        // Equal offsets mean a glyph with no outline, such as a space. It passes with no points
        // and no reach.
        if (at1 != at2) {
            state_[glyph] = State::Open;
            const u64 g = glyf_.offset + at1, length = at2 - at1;
            if (length < 10) return "has " + name + " cut short";
            if (S16(g + 2) > S16(g + 6) || S16(g + 4) > S16(g + 8))
                return "has " + name + " with an upside-down box";
            const int contours = S16(g);
            auto why = contours >= 0 ? SimpleGlyph(g, length, contours, facts)
                                     : CompositeGlyph(g, length, depth, facts);
            if (why) return "has " + name + " " + *why;
        }
        state_[glyph] = State::Done;
        facts_[glyph] = facts;
        out = facts;
        return std::nullopt;
    }

    // `p` and the other positions count from the glyph's start `g`. Failures are returned as the
    // end of a phrase that `CheckGlyph` begins with the glyph's number.
    std::optional<std::string> SimpleGlyph(u64 g, u64 length, int contours, GlyphFacts& facts) {
        if (contours == 0) return std::nullopt;
        const u64 c = static_cast<u64>(contours);
        if (10 + 2 * c + 2 > length) return "cut short";
        // The contours' last-point numbers must rise strictly, since the final one is taken as the
        // highest point number and gives the count `n`.
        for (u64 j = 1; j < c; ++j) {
            if (U16(g + 10 + 2 * j) <= U16(g + 10 + 2 * (j - 1)))
                return "with contours out of order";
        }
        const u64 n = 1 + static_cast<u64>(U16(g + 10 + 2 * (c - 1)));
        // Skips the hinting instructions, whose length follows the contour ends, to reach the
        // flags.
        u64 p = 10 + 2 * c + 2 + U16(g + 10 + 2 * c);
        if (p > length) return "cut short";
        flags_.resize(n);
        for (u64 i = 0; i < n;) {
            if (p >= length) return "cut short";
            const std::uint8_t flag = d_[g + p++];
            u64 repeat = 1;
            // Bit 8 says that the next byte holds how many more times this flag applies. The copy
            // below stops at `n`, so an overlong repeat cannot write past `flags_`.
            if (flag & 8) {
                if (p >= length) return "cut short";
                repeat += d_[g + p++];
            }
            for (; repeat > 0 && i < n; --repeat) flags_[i++] = flag;
        }
        // x, then y: one byte (bit 1 or 2), none (the same as before), or two.
        for (const std::uint8_t shortBit : {std::uint8_t{2}, std::uint8_t{4}}) {
            // This bit has two meanings. Beside the short bit it gives the sign, so a byte of 5 is
            // +5 with it and -5 without; without the short bit it means that no bytes follow.
            const std::uint8_t sameBit = static_cast<std::uint8_t>(shortBit << 3);
            // Cannot overflow: there are at most 65536 points, and that many steps of -32768 come
            // to exactly the lowest 32-bit value.
            std::int32_t v = 0;
            for (u64 i = 0; i < n; ++i) {
                if (flags_[i] & shortBit) {
                    if (p + 1 > length) return "cut short";
                    const int dv = d_[g + p++];
                    v += (flags_[i] & sameBit) ? dv : -dv;
                } else if (!(flags_[i] & sameBit)) {
                    if (p + 2 > length) return "cut short";
                    v += S16(g + p);
                    p += 2;
                }
                // Narrowed as stb narrows it, so the reach describes the coordinate it will hold:
                // a sum of 40000 is stored as -25536.
                const auto stored = static_cast<std::int16_t>(v);
                facts.reach = std::max(facts.reach, std::abs(static_cast<float>(stored)));
            }
        }
        // A contour that starts off the curve is closed through its next point; the last point
        // has none.
        u64 contourStart = 0;
        for (u64 j = 0; j < c; ++j) {
            if (contourStart == n - 1 && !(flags_[contourStart] & 1))
                return "ending in a lone point off the curve";
            contourStart = 1 + static_cast<u64>(U16(g + 10 + 2 * j));
        }
        // Two spare vertices per contour, as in stb's own allowance: 20 points in 2 contours count
        // as 24. The largest simple glyph comes to 131070, under `kMaxGlyphPoints`, so only glyphs
        // with parts are tested against it.
        facts.points = n + 2 * c;
        return std::nullopt;
    }

    std::optional<std::string> CompositeGlyph(u64 g, u64 length, int depth, GlyphFacts& facts) {
        u64 p = 10;
        // Each round consumes at least 6 bytes, so the length checks end the loop even if the flag
        // for another part is set every time.
        for (bool more = true; more;) {
            if (p + 4 > length) return "cut short";
            const std::uint16_t flags = U16(g + p), part = U16(g + p + 2);
            p += 4;
            // Parts placed by matching points are not read.
            if (!(flags & 2)) return "placing a part by its points";
            float m[6] = {1, 0, 0, 1, 0, 0};
            if (flags & 1) {
                if (p + 4 > length) return "cut short";
                m[4] = S16(g + p);
                m[5] = S16(g + p + 2);
                p += 4;
            } else {
                if (p + 2 > length) return "cut short";
                m[4] = static_cast<std::int8_t>(d_[g + p]);
                m[5] = static_cast<std::int8_t>(d_[g + p + 1]);
                p += 2;
            }
            // Scales are signed fixed-point numbers with 14 fraction bits: 8192 is 0.5.
            auto scale = [&](u64 at) { return static_cast<float>(S16(g + at)) / 16384.0f; };
            if (flags & (1 << 3)) {
                if (p + 2 > length) return "cut short";
                m[0] = m[3] = scale(p);
                p += 2;
            } else if (flags & (1 << 6)) {
                if (p + 4 > length) return "cut short";
                m[0] = scale(p);
                m[3] = scale(p + 2);
                p += 4;
            } else if (flags & (1 << 7)) {
                if (p + 8 > length) return "cut short";
                m[0] = scale(p);
                m[1] = scale(p + 2);
                m[2] = scale(p + 4);
                m[3] = scale(p + 6);
                p += 8;
            }
            // Set before the `continue` below, which would otherwise go on with the previous
            // part's answer.
            more = (flags & (1 << 5)) != 0;
            // A part past the font's glyphs is drawn as nothing.
            if (part >= glyphs_) continue;
            GlyphFacts sub;
            if (auto why = CheckGlyph(part, depth + 1, sub)) return why;
            // stb multiplies the moved point, offset included, by the length of the matrix row, so
            // the bound does too. With a scale of 0.5, an offset of 100 and a reach of 1000, `rx`
            // is 0.5 * (500 + 100) = 300.
            const float sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
            const float sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
            const float rx = sx * ((std::abs(m[0]) + std::abs(m[2])) * sub.reach + std::abs(m[4]));
            const float ry = sy * ((std::abs(m[1]) + std::abs(m[3])) * sub.reach + std::abs(m[5]));
            if (!(std::max(rx, ry) < kMaxCoordinate)) return "with parts placed too far out";
            facts.reach = std::max({facts.reach, rx, ry});
            // A part counts each time it is used, even when its facts come from an earlier visit.
            // Glyphs that each use the one below twice double the total per level: 16 levels over
            // 100 points would make 6553600.
            facts.points += sub.points;
            if (facts.points > kMaxGlyphPoints) return "with too many points";
        }
        return std::nullopt;
    }

    std::span<const std::uint8_t> d_;
    // Filled by `Run` through the pointers in its `wanted` list; the other methods rely on these
    // having been bounded.
    Table cmap_, head_, hhea_, hmtx_, loca_, glyf_, maxp_;
    u64 locFormat_ = 0, glyphs_ = 0, map_ = 0;
    // Indexed by glyph, and set once that glyph's state is Done.
    std::vector<std::optional<GlyphFacts>> facts_;
    std::vector<State> state_;
    // Scratch space for `SimpleGlyph`, reused between glyphs. That method does not recurse, so no
    // outer call's flags are overwritten.
    std::vector<std::uint8_t> flags_;
};

}  // namespace

std::optional<std::string> CheckTrueType(std::span<const std::uint8_t> font) {
    return Checker(font).Run();
}

}  // namespace dl::render
