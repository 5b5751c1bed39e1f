#pragma once
// The field tables of the panel structures.
//
// ParamSchema names the bit-mapped fields of every structure (and the plain words that mark
// where each structure's bit-mapped part ends); the message describer looks writes up in it.
// FieldLayout lists every field of every structure, value fields included, with its place and
// shape; the named bits of flag, status and state words are in ParamSchema only.

#include <cstddef>
#include <cstdint>

namespace paneldata {

// Kinds of ParamSchema records.
enum ParamKind : uint32_t {
    kParamBitSet = 1,   // first = rows or bits, second = bits per row (0 for a single word)
    kParamWord = 2,     // plain word
    kParamFlag = 4,     // second = bit number, first = the flag word's number in its structure
    kParamState = 9,    // word holds exactly 1 << second; first = words in the family
    kParamStatus = 12,  // second = bit number
    kParamLearn = 40,   // first = number of elements
    kParamDelete = 41,  // first = number of elements
};

// Seven 32-bit words in the panel's own table; the two names are pointers here.
struct ParamSchemaRecord {
    uint32_t kind;
    uint32_t first;
    uint32_t second;
    uint32_t structNo;
    const char* structName;
    uint32_t offset;
    const char* name;
};

// In order of structure number, then offset (the lookups below search it).
inline constexpr size_t kParamSchemaCount = 1089;
extern const ParamSchemaRecord ParamSchema[kParamSchemaCount];

// The first record of structure structNo at offset that, for kinds 4 and 9, also has
// data == 1 << its bit; nullptr when none matches.
const ParamSchemaRecord* FindParamRecord(int structNo, uint32_t offset, uint32_t data);
// The structure name of the first record of structNo; nullptr for a structure without records
// (the working copies of the event structures, numbers outside 0..29).
const char* SchemaStructName(int structNo);

enum class FieldKind : uint8_t {
    kValue,    // u32
    kSigned,   // i32
    kValue16,  // u16
    kValues,   // count values, or count rows of columns values
    kBytes,    // count entries of stride bytes (text or data)
    kBitSet,   // count words of bits used bits
    kLearn,    // learn request set
    kDelete,   // delete request set
    kWord,     // plain word(s) named by the schema
    kFlags,    // word of named flags
    kStatus,   // word of named status bits
    kState,    // state word, or a family of count state words
};

struct FieldLayoutEntry {
    uint8_t structNo;  // event structures by their incoming copy
    FieldKind kind;
    uint32_t offset;
    uint32_t size;     // bytes, unused padding included
    uint32_t count;    // elements or rows (1 for a single one)
    uint32_t columns;  // values per row of a two-dimensional value table, else 0
    uint32_t stride;   // bytes between elements or rows
    uint32_t bits;     // used bits per word of a bit set, else 0
    bool part;         // a named part of the field before it, or a second name of it
    const char* name;
};

inline constexpr size_t kFieldLayoutCount = 682;
extern const FieldLayoutEntry FieldLayout[kFieldLayoutCount];

}  // namespace paneldata
