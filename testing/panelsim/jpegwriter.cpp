/*
 * Turns an RGB picture into the bytes of a baseline JPEG. EncodeJpeg writes the headers, splits
 * the picture into one brightness and two colour planes and codes them in units of 16 x 16 pixels.
 * Each 8 x 8 block passes through the DCT, division by a quantisation table and Huffman coding,
 * and its bits go to the one BitWriter that appends to the output. The headers must announce the
 * same tables that the blocks are coded with, or a decoder reads the bits wrongly.
 */
#include "testing/panelsim/jpegwriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <span>

namespace panelsim {

namespace {

// The example quantisation tables of the standard (annex K), rows top first.
constexpr uint8_t kLumaQuantisation[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
};
constexpr uint8_t kChromaQuantisation[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
};

// The typical Huffman tables of the standard (annex K): the number of codes of each length
// from 1 to 16 bits, then the symbols in the order of their codes.
struct HuffmanTable {
    uint8_t classAndId;  // 0x00 DC or 0x10 AC, plus the table's number
    const uint8_t (&counts)[16];
    std::span<const uint8_t> symbols;
};

// A DC symbol is the size in bits of the difference that follows it, so both DC tables share this
// list.
constexpr uint8_t kDcSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr uint8_t kLumaDcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kChromaDcCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr uint8_t kLumaAcCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D};
constexpr uint8_t kChromaAcCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr uint8_t kLumaAcSymbols[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
    0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52,
    0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
    0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6,
    0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3,
    0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8,
    0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA};
constexpr uint8_t kChromaAcSymbols[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
    0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33,
    0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18,
    0x19, 0x1A, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44,
    0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63,
    0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4,
    0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA,
    0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,
    0xE8, 0xE9, 0xEA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA};

constexpr HuffmanTable kLumaDc = {0x00, kLumaDcCounts, kDcSymbols};
constexpr HuffmanTable kChromaDc = {0x01, kChromaDcCounts, kDcSymbols};
constexpr HuffmanTable kLumaAc = {0x10, kLumaAcCounts, kLumaAcSymbols};
constexpr HuffmanTable kChromaAc = {0x11, kChromaAcCounts, kChromaAcSymbols};

constexpr uint8_t kEndOfBlock = 0x00;
constexpr uint8_t kSixteenZeros = 0xF0;

// For each position of the zigzag sequence, the coefficient's index in a block (row * 8 + column):
// the diagonals from the top left, walked up to the right and down to the left in turn.
constexpr std::array<uint8_t, 64> ZigzagOrder() {
    std::array<uint8_t, 64> order{};
    int n = 0;
    for (int diagonal = 0; diagonal < 15; ++diagonal) {
        // Diagonals past the seventh would leave the block, so the rows are cut to it: diagonal 8
        // covers rows 1 to 7.
        const int first = std::max(0, diagonal - 7);
        const int last = std::min(diagonal, 7);
        for (int i = first; i <= last; ++i) {
            // An even diagonal starts at its bottom end, an odd one at its top: diagonal 1 gives
            // the indexes 1 and 8, diagonal 2 gives 16, 9 and 2.
            const int row = diagonal % 2 == 0 ? diagonal - i : i;
            order[size_t(n++)] = uint8_t(row * 8 + diagonal - row);
        }
    }
    return order;
}

constexpr std::array<uint8_t, 64> kZigzag = ZigzagOrder();

// The halved example table: the picture stays near what was drawn, small text included.
std::array<uint8_t, 64> Halved(const uint8_t (&table)[64]) {
    std::array<uint8_t, 64> halved{};
    // Rounds the half up, so 11 becomes 6 and 99 becomes 50; the floor of 1 keeps a zero divisor
    // out of EncodeBlock.
    for (size_t i = 0; i < 64; ++i) halved[i] = uint8_t(std::max(1, (table[i] + 1) / 2));
    return halved;
}

struct Code {
    uint16_t bits = 0;
    uint8_t length = 0;
};

// The codes of a table's symbols, made as the standard makes them: within each length in
// turn, consecutive values; one bit longer, twice the next value.
std::array<Code, 256> MakeCodes(const HuffmanTable& table) {
    std::array<Code, 256> codes{};
    uint16_t code = 0;
    size_t k = 0;
    for (int length = 1; length <= 16; ++length) {
        // For kLumaDc: no 1-bit code, 00 for symbol 0, then 010 to 110 for symbols 1 to 5; the
        // next value, 7, doubles to 1110 for symbol 6.
        for (int i = 0; i < table.counts[length - 1] && k < table.symbols.size(); ++i)
            codes[table.symbols[k++]] = {code++, uint8_t(length)};
        code = uint16_t(code << 1);
    }
    return codes;
}

void Segment(std::vector<uint8_t>& out, uint8_t marker, const std::vector<uint8_t>& body) {
    // The length field counts its own two bytes but not the marker: the 416 bytes of the Huffman
    // tables give 418, written 0x01 0xA2. It has 16 bits, so a body may have 65533 bytes at most.
    const size_t length = body.size() + 2;
    out.insert(out.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
    out.insert(out.end(), body.begin(), body.end());
}

// The entropy-coded bits, most significant first; a 0xFF byte is followed by a 0 so that it
// reads as no marker.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // Takes the lowest length bits; a length of 0 writes nothing, which EncodeBlock relies on for
    // a zero difference.
    void Put(uint32_t bits, int length) {
        for (int i = length - 1; i >= 0; --i) {
            byte_ = uint8_t(byte_ << 1 | ((bits >> i) & 1));
            if (++filled_ == 8)
                Emit();
        }
    }
    void Put(const Code& code) { Put(code.bits, code.length); }
    // The last byte is filled with ones.
    void Finish() {
        while (filled_ != 0) Put(1, 1);
    }

private:
    void Emit() {
        out_.push_back(byte_);
        if (byte_ == 0xFF)
            out_.push_back(0);
        byte_ = 0;
        filled_ = 0;
    }
    std::vector<uint8_t>& out_;
    uint8_t byte_ = 0;
    int filled_ = 0;
};

// One colour component sampled on a grid of whole blocks.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<float> samples;
    float At(int x, int y) const { return samples[size_t(y) * size_t(width) + size_t(x)]; }
};

// What the blocks of one colour component share. The quantisation table is in row order, not
// zigzag order, and the referenced tables must outlive the component.
struct Component {
    const std::array<uint8_t, 64>& quantisation;
    const std::array<Code, 256>& dc;
    const std::array<Code, 256>& ac;
    // The quantised DC value of the component's last coded block, 0 before its first, as a decoder
    // starts.
    int previousDc = 0;
};

// The size of a value's magnitude in bits, and the bits that stand for it (a negative value
// as its one's complement).
int Magnitude(int value) {
    int n = 0;
    for (int a = value < 0 ? -value : value; a != 0; a >>= 1) ++n;
    return n;
}
// Example: 5 has magnitude 3 and the bits 101; -5 has magnitude 3 and gives -5 + 8 - 1 = 2, so
// 010. A leading 0 thus tells a decoder that the value is negative. Zero has magnitude 0 and no
// bits.
uint32_t ValueBits(int value, int magnitude) {
    return uint32_t(value < 0 ? value + (1 << magnitude) - 1 : value);
}

// The two-dimensional DCT of the standard: out[v * 8 + u] for vertical frequency v and
// horizontal frequency u.
void ForwardDct(const float (&in)[64], float (&out)[64]) {
    static const auto basis = [] {
        std::array<std::array<float, 8>, 8> c{};
        const double pi = std::acos(-1.0);
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
                c[size_t(u)][size_t(x)] = float((u == 0 ? std::sqrt(0.5) : 1.0) / 2 *
                                                std::cos((2 * x + 1) * u * pi / 16));
        return c;
    }();
    // The transform is separable: sums along the rows, then along the columns of their result,
    // take 1024 multiplications instead of 4096. The scaling makes the DC value eight times the
    // mean sample, so an all-white block (127 once centred) gives 1016.
    float rows[64];
    for (int y = 0; y < 8; ++y)
        for (int u = 0; u < 8; ++u) {
            float sum = 0;
            for (int x = 0; x < 8; ++x) sum += basis[size_t(u)][size_t(x)] * in[y * 8 + x];
            rows[y * 8 + u] = sum;
        }
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            float sum = 0;
            for (int y = 0; y < 8; ++y) sum += basis[size_t(v)][size_t(y)] * rows[y * 8 + u];
            out[v * 8 + u] = sum;
        }
}

// Codes the 8 x 8 block at left, top, which must lie wholly within the plane. It also updates
// component.previousDc, so the blocks of a component must be coded in the order in which a decoder
// reads them.
void EncodeBlock(const Plane& plane, int left, int top, Component& component, BitWriter& bits) {
    float samples[64];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) samples[y * 8 + x] = plane.At(left + x, top + y) - 128.0f;
    float coefficients[64];
    ForwardDct(samples, coefficients);
    int quantised[64];
    for (size_t i = 0; i < 64; ++i) {
        const size_t at = kZigzag[i];
        quantised[i] = int(std::lround(coefficients[at] / component.quantisation[at]));
    }
    // For a first, all-white luma block: 1016 / 8 = 127, less 0, has size 7 and seven one bits. A
    // second white block has difference 0, size 0 and no bits after its symbol.
    const int difference = quantised[0] - component.previousDc;
    component.previousDc = quantised[0];
    const int dcSize = Magnitude(difference);
    bits.Put(component.dc[size_t(dcSize)]);
    bits.Put(ValueBits(difference, dcSize), dcSize);
    int zeros = 0;
    for (int i = 1; i < 64; ++i) {
        if (quantised[i] == 0) {
            ++zeros;
            continue;
        }
        // The symbol has four bits for the run, so 15 zeros at most, and longer runs are split.
        // With 18 zeros before a 3: one kSixteenZeros, then 2 << 4 | 2 = 0x22 and the bits 11.
        for (; zeros >= 16; zeros -= 16) bits.Put(component.ac[kSixteenZeros]);
        const int size = Magnitude(quantised[i]);
        bits.Put(component.ac[size_t(zeros << 4 | size)]);
        bits.Put(ValueBits(quantised[i], size), size);
        zeros = 0;
    }
    // When the last coefficient isn't 0, a decoder knows the end from the count of 64, and an end
    // mark would be read as part of the next block.
    if (zeros > 0)
        bits.Put(component.ac[kEndOfBlock]);
}

// Luma at full size and the two colour differences averaged over 2 x 2 pixels, over whole
// 16 x 16 units.
void MakePlanes(const RgbImage& image, Plane& luma, Plane& blue, Plane& red) {
    // Rounded up to a multiple of 16: 321 pixels become 336, so that each unit has four luma
    // blocks and one block of each colour.
    luma.width = (image.width() + 15) / 16 * 16;
    luma.height = (image.height() + 15) / 16 * 16;
    luma.samples.resize(size_t(luma.width) * size_t(luma.height));
    for (Plane* p : {&blue, &red}) {
        p->width = luma.width / 2;
        p->height = luma.height / 2;
        // Zeroed because the loop below adds to each colour sample four times.
        p->samples.assign(size_t(p->width) * size_t(p->height), 0.0f);
    }
    for (int y = 0; y < luma.height; ++y)
        for (int x = 0; x < luma.width; ++x) {
            const Rgb c = image.Get(x, y);
            const float r = c.r, g = c.g, b = c.b;
            luma.samples[size_t(y) * size_t(luma.width) + size_t(x)] =
                0.299f * r + 0.587f * g + 0.114f * b;
            const size_t half = size_t(y / 2) * size_t(blue.width) + size_t(x / 2);
            // Each of the four pixels adds a quarter, the offset of 128 included, so grey ends at
            // 128.
            blue.samples[half] += (-0.168736f * r - 0.331264f * g + 0.5f * b + 128.0f) / 4;
            red.samples[half] += (0.5f * r - 0.418688f * g - 0.081312f * b + 128.0f) / 4;
        }
}

void WriteHeaders(std::vector<uint8_t>& out, int width, int height,
                  const std::array<uint8_t, 64>& luma, const std::array<uint8_t, 64>& chroma) {
    out = {0xFF, 0xD8};
    // JFIF 1.1, no physical size: the components are Y, Cb and Cr.
    Segment(out, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    std::vector<uint8_t> tables;
    for (const auto* table : {&luma, &chroma}) {
        tables.push_back(table == &luma ? 0 : 1);
        // The file lists a quantisation table in zigzag order, while the arrays are in row order.
        for (uint8_t at : kZigzag) tables.push_back((*table)[at]);
    }
    Segment(out, 0xDB, tables);
    // The true size goes in, not the padded one, so that a decoder cuts the padding off. 0x22
    // gives luma two samples each way for one of each colour (0x11); the last number of each
    // triple picks quantisation table 0 or 1.
    Segment(out, 0xC0,
            {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), 3, 1,
             0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    std::vector<uint8_t> huffman;
    for (const HuffmanTable* table : {&kLumaDc, &kLumaAc, &kChromaDc, &kChromaAc}) {
        huffman.push_back(table->classAndId);
        huffman.insert(huffman.end(), std::begin(table->counts), std::end(table->counts));
        huffman.insert(huffman.end(), table->symbols.begin(), table->symbols.end());
    }
    Segment(out, 0xC4, huffman);
    // Y uses the DC and AC tables 0, Cb and Cr the tables 1; 0, 63, 0 stands for all coefficients
    // in one scan. The coded bits must follow this segment directly.
    Segment(out, 0xDA, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
}

}  // namespace

Rgb RgbImage::Get(int x, int y) const {
    // An empty picture is caught first, since clamp needs an upper bound that isn't below the
    // lower one.
    if (pixels_.empty())
        return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void RgbImage::Set(int x, int y, Rgb colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        pixels_[size_t(y) * size_t(width_) + size_t(x)] = colour;
}

std::vector<uint8_t> EncodeJpeg(const RgbImage& image) {
    if (image.width() == 0 || image.height() == 0 || image.width() > 0xFFFF ||
        image.height() > 0xFFFF)
        return {};
    static const std::array<uint8_t, 64> lumaTable = Halved(kLumaQuantisation);
    static const std::array<uint8_t, 64> chromaTable = Halved(kChromaQuantisation);
    static const std::array<Code, 256> lumaDc = MakeCodes(kLumaDc), lumaAc = MakeCodes(kLumaAc),
                                       chromaDc = MakeCodes(kChromaDc),
                                       chromaAc = MakeCodes(kChromaAc);
    std::vector<uint8_t> out;
    WriteHeaders(out, image.width(), image.height(), lumaTable, chromaTable);
    Plane luma, blue, red;
    MakePlanes(image, luma, blue, red);
    Component y{lumaTable, lumaDc, lumaAc};
    Component cb{chromaTable, chromaDc, chromaAc};
    Component cr{chromaTable, chromaDc, chromaAc};
    BitWriter bits(out);
    for (int top = 0; top < luma.height; top += 16)
        for (int left = 0; left < luma.width; left += 16) {
            // Top left, top right, bottom left, bottom right, then one block of each colour: the
            // order that the sampling factors in the header call for.
            for (int block = 0; block < 4; ++block)
                EncodeBlock(luma, left + block % 2 * 8, top + block / 2 * 8, y, bits);
            EncodeBlock(blue, left / 2, top / 2, cb, bits);
            EncodeBlock(red, left / 2, top / 2, cr, bits);
        }
    // The bits still held in a partial byte must be out before the end marker.
    bits.Finish();
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

}  // namespace panelsim
