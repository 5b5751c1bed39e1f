#include "paneldata/paramschema.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "paneldata/structures.h"

namespace paneldata {

namespace {

// The table is in order of structure and offset, so the records of one structure, and of one
// offset within it, stand together; a search finds the first of them.
const ParamSchemaRecord* FirstRecordAt(uint32_t structNo, uint32_t offset) {
    return std::lower_bound(std::begin(ParamSchema), std::end(ParamSchema),
                            std::pair{structNo, offset},
                            [](const ParamSchemaRecord& r, const std::pair<uint32_t, uint32_t>& at) {
                                return r.structNo != at.first ? r.structNo < at.first
                                                              : r.offset < at.second;
                            });
}

}  // namespace

const ParamSchemaRecord* FindParamRecord(int structNo, uint32_t offset, uint32_t data) {
    if (structNo < 0 || structNo >= kStructCount) return nullptr;
    for (const ParamSchemaRecord* r = FirstRecordAt(uint32_t(structNo), offset);
         r != std::end(ParamSchema) && r->structNo == uint32_t(structNo) && r->offset == offset;
         ++r) {
        if (r->kind == kParamFlag || r->kind == kParamState) {
            if (r->second < 32 && data == (1u << r->second)) return r;
            continue;
        }
        return r;
    }
    return nullptr;
}

const char* SchemaStructName(int structNo) {
    if (structNo < 0 || structNo >= kStructCount) return nullptr;
    const ParamSchemaRecord* r = FirstRecordAt(uint32_t(structNo), 0);
    return r != std::end(ParamSchema) && r->structNo == uint32_t(structNo) ? r->structName
                                                                             : nullptr;
}

}  // namespace paneldata
